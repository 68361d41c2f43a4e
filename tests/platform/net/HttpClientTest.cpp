// The HTTP client against a loopback server: what counts as an answer, the size and time limits, the
// request it sends, delivery on the main thread (at a fixed frame in deterministic runs) and TLS.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "HttpClientFixture.h"
#include "support/LoopbackServer.h"

namespace {
using engine::net::HttpClient;
using testsupport::LoopbackServer;

// Results are read after Await, which ticks the engine until the answer is delivered. The HTTP
// handlers run on the server's own threads and capture test locals by reference, so those locals
// must outlive the server and are declared before it.
class HttpClientTest : public testsupport::HttpClientFixture {};

TEST_F(HttpClientTest, OnlyAWhole2xxAnswerWithinTheSizeLimitSucceeds) {
  // The two bodies differ by one byte, which pins the limit as inclusive: MAX_BODY_BYTES still
  // succeeds, one byte more fails.
  const std::string exact(HttpClient::MAX_BODY_BYTES, 'x');
  const std::string over(HttpClient::MAX_BODY_BYTES + 1, 'x');
  // Atomic because a server thread increments it while the test thread reads it.
  std::atomic<int> okHits = 0;
  LoopbackServer loop;
  auto& s = loop.server();
  s.Get("/ok", [&](const httplib::Request&, httplib::Response& r) {
    ++okHits;
    r.set_content("hello", "text/plain");
  });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
  s.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
    r.status = 500;
    r.set_content("oops", "text/plain");
  });
  s.Get("/exact", [&](const httplib::Request&, httplib::Response& r) { r.set_content(exact, "text/plain"); });
  s.Get("/over", [&](const httplib::Request&, httplib::Response& r) { r.set_content(over, "text/plain"); });
  // No length announced: the limit has to hold while the body streams in.
  s.Get("/over-chunked", [](const httplib::Request&, httplib::Response& r) {
    // The library calls the provider repeatedly with the number of bytes sent so far. The test is
    // a strict greater-than, so at an offset of exactly MAX_BODY_BYTES one more 64 KiB block goes
    // out and the total is sure to pass the limit. The stream does end, so a client without a
    // limit would report a 200 and fail the table instead of hanging.
    r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      if (offset > HttpClient::MAX_BODY_BYTES) {
        sink.done();
        return true;
      }
      const std::string block(64 * 1024, 'y');
      return sink.write(block.data(), block.size());
    });
  });
  loop.Start();

  struct Case {
    const char* path;
    bool ok;
    int status;
    size_t bodySize;
  };
  // A complete answer outside 2xx keeps its status but loses its body: /broken sends the four
  // bytes of "oops" and still expects size 0. An oversized body gives status 0 although the server
  // said 200.
  const Case cases[] = {
      {"/ok", true, 200, 5},        {"/missing", false, 404, 0}, {"/moved", false, 302, 0},
      {"/broken", false, 500, 0},   {"/exact", true, 200, exact.size()},
      {"/over", false, 0, 0},       {"/over-chunked", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = HttpClient::Get(loop.base(), c.path, {});
    Await(request);
    EXPECT_EQ(request->result().ok, c.ok) << request->result().error;
    EXPECT_EQ(request->result().status, c.status);
    EXPECT_EQ(request->result().body.size(), c.bodySize);
    if (!c.ok) {
      EXPECT_FALSE(request->result().error.empty());
    }
  }
  // The one hit comes from the table's own /ok row; following /moved would make it two.
  EXPECT_EQ(okHits.load(), 1) << "the redirect must not be followed";
}

TEST_F(HttpClientTest, SendsTheGivenHeaderAndAnEncodedQueryValue) {
  std::string agent, coupon, rawQuery;
  LoopbackServer loop;
  loop.server().Get("/verifyCoupon", [&](const httplib::Request& q, httplib::Response& r) {
    agent = q.get_header_value("User-Agent");
    coupon = q.get_param_value("coupon");
    r.set_content("{}", "application/json");
  });
  loop.Start();
  // Left raw, the & would start a new parameter, the # would end the query and the + would be
  // decoded as a space. The two escaped bytes are one UTF-8 character.
  const std::string typed = "A b&c=d/%+\xc3\xa9#?";
  auto request = HttpClient::Get(loop.base(), "/verifyCoupon?coupon=" + HttpClient::EncodeQueryValue(typed),
                                 {{"User-Agent", "zinkpow"}});
  Await(request);
  // Stops here on failure, since the captured strings may then still be empty and the comparisons
  // below would hide the real error.
  ASSERT_TRUE(request->result().ok) << request->result().error;
  EXPECT_EQ(agent, "zinkpow");
  EXPECT_EQ(coupon, typed);
}

TEST_F(HttpClientTest, QueryValueEncodingAndBaseAddresses) {
  EXPECT_EQ(HttpClient::EncodeQueryValue("AZaz09-._~"), "AZaz09-._~");
  // A space becomes %20 rather than +, and a literal + becomes %2B, so the two cannot be confused
  // when decoded.
  EXPECT_EQ(HttpClient::EncodeQueryValue("a b+c&d=e/f?g#h%"), "a%20b%2Bc%26d%3De%2Ff%3Fg%23h%25");
  // One three-byte UTF-8 character is encoded byte by byte. These bytes are above 0x7F, so they
  // are negative where char is signed and must be treated as unsigned.
  EXPECT_EQ(HttpClient::EncodeQueryValue("\xea\xb0\x80"), "%EA%B0%80");

  for (const char* good : {"http://127.0.0.1:8765", "https://config.example.com", "http://[::1]:80", "http://h:65535"})
    EXPECT_TRUE(HttpClient::IsValidBase(good)) << good;
  // Ports run from 1 to 65535, so 0 and 65536 are refused. Even a lone trailing slash is refused,
  // as the path is passed to Get separately.
  for (const char* bad : {"", "none", "ftp://host", "http://", "http://host/", "http://host/path", "http://host:0",
                          "http://host:65536", "http://host:port", "http://user@host", "http://ho st", "host:80"})
    EXPECT_FALSE(HttpClient::IsValidBase(bad)) << bad;

  // A bad address fails like a dead server, through the main thread, without a worker.
  auto request = HttpClient::Get("ftp://127.0.0.1", "/config", {});
  // Get must not complete the request before it returns, even for an address it can reject at
  // once; callers see the result in a later frame.
  EXPECT_FALSE(request->isDone());
  Await(request);
  EXPECT_FALSE(request->result().ok);
}

TEST_F(HttpClientTest, ASlowServerFailsAtTheTimeLimitAndTheFramesGoOnMeanwhile) {
  engine::Settings::Override("server.timeoutSeconds", 0.2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer loop;
  loop.server().Get("/config", [released](const httplib::Request&, httplib::Response& r) {
    // The wait is far longer than the 0.2 s budget, so the answer cannot win the race, yet
    // bounded, so the handler returns even if release is never set.
    released.wait_for(std::chrono::seconds(10));
    r.set_content("{}", "application/json");
  });
  loop.Start();
  auto request = HttpClient::Get(loop.base(), "/config", {});
  // The server holds the answer until released, so these frames run while the request is open.
  const int64_t before = engine::Time::frameCount();
  for (int i = 0; i < 30; ++i) engine::Engine::Tick(1.0 / 60);
  EXPECT_EQ(engine::Time::frameCount(), before + 30);
  Await(request);
  EXPECT_FALSE(request->result().ok);
  EXPECT_EQ(request->result().status, 0);
  // Set only after the checks; it lets the handler return at once instead of sitting out its 10 s.
  release.set_value();
}

TEST_F(HttpClientTest, ADeadServerFails) {
  auto request = HttpClient::Get(testsupport::DeadBase(), "/config", {});
  Await(request);
  EXPECT_FALSE(request->result().ok);
  EXPECT_EQ(request->result().status, 0);
}

// A headless run gets every answer, good or bad, exactly HEADLESS_LATENCY_FRAMES frames after asking.
TEST_F(HttpClientTest, DeterministicRunsDeliverAtAFixedFrame) {
  engine::MainThreadDispatcher::SetDeterministic(true);
  LoopbackServer loop;
  loop.server().Get("/config", [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "text/plain"); });
  loop.Start();
  engine::Engine::Tick(1.0 / 60);
  // No tick happens between this line and the two calls below, so both requests are counted from
  // the same frame.
  const int64_t asked = engine::Time::frameCount();
  auto good = HttpClient::Get(loop.base(), "/config", {});
  auto dead = HttpClient::Get(testsupport::DeadBase(), "/config", {});
  ASSERT_TRUE(HttpClient::WaitIdle(10));  // both answers are already in; they still wait for their frame
  std::vector<int64_t> deliveredAt;
  // Twice the latency leaves room for a late delivery to show up as a wrong frame number, while a
  // lost one ends the loop.
  for (int i = 0; i < 2 * HttpClient::HEADLESS_LATENCY_FRAMES && deliveredAt.size() < 2; ++i) {
    engine::Engine::Tick(1.0 / 60);
    // Records every frame in which both are done, not just the first, so front() is the delivery
    // frame.
    if (good->isDone() && dead->isDone()) deliveredAt.push_back(engine::Time::frameCount());
    if (good->isDone() != dead->isDone()) ADD_FAILURE() << "delivered in different frames";
  }
  ASSERT_FALSE(deliveredAt.empty());
  EXPECT_EQ(deliveredAt.front(), asked + HttpClient::HEADLESS_LATENCY_FRAMES);
  EXPECT_TRUE(good->result().ok);
  EXPECT_FALSE(dead->result().ok);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
struct TestCertificate {
  std::filesystem::path dir, cert, key;
  TestCertificate() {
    // The process id keeps test processes running at the same time apart; two instances within one
    // process would share the directory.
    dir = std::filesystem::temp_directory_path() / ("zorblast-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    cert = dir / "cert.pem";
    key = dir / "key.pem";
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starts a minute in the past, so the certificate is already valid when the handshake checks
    // it.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes it self-signed.
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // The address is listed as an IP entry because clients match an IP host against that type, not
    // against DNS names. CA:TRUE lets the same certificate serve as the configured authority.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(x, ext, -1);
      // X509_add_ext stores a copy, so this one is still ours to free.
      X509_EXTENSION_free(ext);
    }
    // The signature covers the fields set above, so signing has to come last.
    X509_sign(x, pkey, EVP_sha256());
    FILE* f = std::fopen(cert.c_str(), "w");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(key.c_str(), "w");
    // Without a cipher the key is written unencrypted, so the server can load it with no
    // passphrase.
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(pkey);
  }
  ~TestCertificate() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(HttpClientTest, HttpsVerifiesTheServerAgainstTheConfiguredAuthority) {
  // Declared before the server so that the PEM files are removed only after it is gone.
  TestCertificate tls;
  LoopbackServer loop(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()));
  ASSERT_TRUE(loop.server().is_valid());
  loop.server().Get("/config", [](const httplib::Request&, httplib::Response& r) { r.set_content("{\"a\":1}", "application/json"); });
  loop.Start("https");

  auto untrusted = HttpClient::Get(loop.base(), "/config", {});
  Await(untrusted);
  EXPECT_FALSE(untrusted->result().ok) << "a certificate outside every trusted store was accepted";

  // Server and certificate stay the same as in the refused request; only this setting changes the
  // outcome.
  engine::Settings::Override("server.caFile", tls.cert.string());
  auto trusted = HttpClient::Get(loop.base(), "/config", {});
  Await(trusted);
  EXPECT_TRUE(trusted->result().ok) << trusted->result().error;
  EXPECT_EQ(trusted->result().body, "{\"a\":1}");

  // The same authority does not vouch for another name.
  auto otherName = HttpClient::Get("https://localhost:" + std::to_string(loop.port()), "/config", {});
  Await(otherName);
  EXPECT_FALSE(otherName->result().ok);
}

}  // namespace
