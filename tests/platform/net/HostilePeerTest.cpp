// The client against peers that break HTTP on purpose: floods of header or body bytes, answers dripped a
// byte at a time, silence, redirects. Each request must fail on its own limit while the peer is still
// playing (the peer notices the client leaving), and the game's frames and process exit go on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "HttpClientFixture.h"
#include "RawPeer.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"

namespace {
using engine::net::HttpClient;
using testsupport::PeerConnection;
using testsupport::RawPeer;
using namespace std::chrono_literals;

class HostilePeerTest : public testsupport::HttpClientFixture {};

// What any flood may cost at most: the caps plus what the kernel buffers on both ends. An unbounded
// client takes the whole flood.
constexpr size_t FLOOD_BYTES = 64u << 20;
constexpr size_t BOUNDED_BYTES = 16u << 20;

// Sends head once, then repeats unit until the client goes or the flood is spent.
RawPeer::Script Flood(std::string head, std::string unit) {
  return [head, unit](PeerConnection& c) {
    c.ReadHead();
    if (!c.Send(head)) return;
    while (c.bytesSent() < FLOOD_BYTES && c.Send(unit)) {
    }
  };
}

TEST_F(HostilePeerTest, FloodsAreCutAtTheirCapAndNothingIsFollowed) {
  const std::string pad(1000, 'a');
  struct Case {
    const char* name;
    RawPeer::Script script;
    int status;
    const char* error;  // part of the reason given
  };
  const Case cases[] = {
      {"endless header lines", Flood("HTTP/1.1 200 OK\r\n", "X-Pad: " + pad + "\r\n"), 0, "headers above"},
      {"one header line without end", Flood("HTTP/1.1 200 OK\r\nX-Pad: ", pad), 0, "headers above"},
      {"a status line without end", Flood("HTTP/1.1 200 ", pad), 0, "headers above"},
      {"a body over its announced cap", Flood("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n", pad), 0,
       "body above"},
      {"a body without length", Flood("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", pad), 0, "body above"},
      {"an endless chunked body", Flood("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "3e8\r\n" + pad + "\r\n"),
       0, "body above"},
      {"a redirect with an endless body",
       Flood("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nConnection: close\r\n\r\n", pad), 302, "HTTP status 302"},
      {"a refusal with an endless body", Flood("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n", pad), 404,
       "HTTP status 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(c.script);
    auto request = HttpClient::Get(peer.base(), "/config?wave_ver=0", {{"User-Agent", "gxjnxnp_7"}});
    Await(request);
    ASSERT_TRUE(HttpClient::WaitIdle(10));
    peer.Stop();
    EXPECT_FALSE(request->result().ok);
    EXPECT_EQ(request->result().status, c.status);
    EXPECT_TRUE(request->result().body.empty());
    EXPECT_NE(request->result().error.find(c.error), std::string::npos) << request->result().error;
    EXPECT_TRUE(peer.clientLeft()) << "the client took the whole flood";
    EXPECT_LT(peer.bytesSent(), BOUNDED_BYTES);
    EXPECT_EQ(peer.connections(), 1) << "the client came back (a redirect followed?)";
  }
}

// Each script takes far longer than the budget; the client has to give up on its own.
TEST_F(HostilePeerTest, SlowAndSilentPeersFailAtTheDeadline) {
  engine::Settings::Override("server.timeoutSeconds", 0.3);
  // Whole, these are good answers: only the budget makes them fail.
  const std::string statusLine = "HTTP/1.1 200 OK\r\n";
  const std::string headers = "Content-Length: 0\r\nX-Slow: " + std::string(150, 's') + "\r\n\r\n";
  const std::string body(150, ' ');
  struct Case {
    const char* name;
    const char* scheme;
    RawPeer::Script script;
  };
  const Case cases[] = {
      {"the status line dripped", "http", [&](PeerConnection& c) {
         c.ReadHead();
         c.Drip(statusLine + headers, 100ms);
       }},
      {"the headers dripped", "http",
       [&](PeerConnection& c) {
         c.ReadHead();
         if (c.Send(statusLine)) c.Drip(headers, 100ms);
       }},
      {"the body dripped", "http",
       [&](PeerConnection& c) {
         c.ReadHead();
         if (c.Send("HTTP/1.1 200 OK\r\nContent-Length: 150\r\n\r\n")) c.Drip(body, 100ms);
       }},
      {"the request never read", "http", [](PeerConnection& c) { c.Hold(15s); }},
      {"the request read, never answered", "http",
       [](PeerConnection& c) {
         c.ReadHead();
         c.Hold(15s);
       }},
      {"the TLS handshake never answered", "https", [](PeerConnection& c) { c.Hold(15s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(c.script);
    auto request = HttpClient::Get(peer.base(c.scheme), "/config?wave_ver=0", {});
    Await(request);
    ASSERT_TRUE(HttpClient::WaitIdle(10));
    peer.Stop();
    EXPECT_FALSE(request->result().ok);
    EXPECT_EQ(request->result().status, 0);
    EXPECT_NE(request->result().error.find("300 ms"), std::string::npos) << request->result().error;
    EXPECT_TRUE(peer.clientLeft()) << "the client waited for the peer";
  }
}

// A headless run waits at the delivery frame for an answer still on its way; a dripping peer must not hold
// it there past the budget.
TEST_F(HostilePeerTest, ADeterministicRunDeliversADrippedAnswerAsAFailureAtItsFrame) {
  engine::Settings::Override("server.timeoutSeconds", 0.3);
  engine::MainThreadDispatcher::SetDeterministic(true);
  RawPeer peer([](PeerConnection& c) {
    c.ReadHead();
    c.Drip("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Slow: " + std::string(150, 's') + "\r\n\r\n", 100ms);
  });
  engine::Engine::Tick(1.0 / 60);
  const int64_t asked = engine::Time::frameCount();
  auto request = HttpClient::Get(peer.base(), "/config?wave_ver=0", {});
  while (!request->isDone() && engine::Time::frameCount() < asked + 2 * HttpClient::HEADLESS_LATENCY_FRAMES)
    engine::Engine::Tick(1.0 / 60);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(engine::Time::frameCount(), asked + HttpClient::HEADLESS_LATENCY_FRAMES);
  peer.Stop();
  EXPECT_FALSE(request->result().ok);
  EXPECT_TRUE(peer.clientLeft());
}

// A process that ends with a request open must end, not wait for the request's (long) budget. The child
// exits once the peer holds its request; it is given a bound far below that budget.
TEST_F(HostilePeerTest, TheProcessExitsWhileARequestIsOpen) {
  RawPeer peer([](PeerConnection& c) {
    c.ReadHead();
    c.Hold(60s);
  });
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    engine::Settings::Override("server.timeoutSeconds", 300);
    auto request = HttpClient::Get(peer.base("https"), "/config?wave_ver=0", {});
    char byte;
    const bool told = ::read(go[0], &byte, 1) == 1;
    std::exit(told && !request->isDone() && HttpClient::InFlight() == 1 ? 0 : 3);
  }
  ::close(go[0]);
  for (int i = 0; i < 10000 && peer.connections() == 0; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(peer.connections(), 1);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ::close(go[1]);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 2000 && ended == 0; ++i) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(10ms);
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the process did not end while its request was open";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the process ended on a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
