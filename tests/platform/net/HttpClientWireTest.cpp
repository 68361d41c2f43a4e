// What the client puts on the wire, and where it sends it when the environment names a proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "HttpClientFixture.h"
#include "RawPeer.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackServer.h"

namespace {
using engine::net::HttpClient;
using testsupport::PeerConnection;
using testsupport::RawPeer;

class HttpClientWireTest : public testsupport::HttpClientFixture {
 protected:
  static constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY",
                                                    "all_proxy",  "ALL_PROXY",   "no_proxy",    "NO_PROXY"};
  void SetUp() override {
    HttpClientFixture::SetUp();
    for (const char* name : kProxyVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    HttpClientFixture::TearDown();  // no worker reads the environment past this
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reads the request and answers with answer.
RawPeer::Script Answer(std::string answer) {
  return [answer](PeerConnection& c) {
    c.ReadHead();
    c.Send(answer);
  };
}

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";

TEST_F(HttpClientWireTest, TheRequestCarriesTheGivenHeadersAndNoOther) {
  RawPeer peer(Answer(kOk));
  auto request = HttpClient::Get(peer.base(), "/config?wave_ver=3", {{"User-Agent", "gxjnxnp_7"}});
  Await(request);
  ASSERT_TRUE(request->result().ok) << request->result().error;
  EXPECT_EQ(request->result().body, "{}");
  peer.Stop();
  EXPECT_EQ(peer.lastHead(), "GET /config?wave_ver=3 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) +
                                 "\r\nUser-Agent: gxjnxnp_7\r\n\r\n");
}

// The proxy is a raw peer that records the first line it is asked; the server's name does not resolve, so
// a request that goes direct fails without reaching it.
TEST_F(HttpClientWireTest, ProxyVariablesApplyAsCurlReadsThemButNeverToLoopback) {
  engine::Settings::Override("server.timeoutSeconds", 2);
  const std::string dead = testsupport::DeadBase();
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;  // "PROXY" stands for the proxy's address
    std::string base;
    const char* askedLine;  // what the proxy is asked; null when it must not be asked
    bool ok;
  };
  const Case cases[] = {
      {"http_proxy for http", {{"http_proxy", "PROXY"}}, "http://config.zorblast.invalid:8080",
       "GET http://config.zorblast.invalid:8080/config HTTP/1.1", true},
      {"all_proxy for http", {{"all_proxy", "PROXY"}}, "http://config.zorblast.invalid",
       "GET http://config.zorblast.invalid/config HTTP/1.1", true},
      {"https_proxy tunnels https", {{"https_proxy", "PROXY"}}, "https://config.zorblast.invalid",
       "CONNECT config.zorblast.invalid:443 HTTP/1.1", false},
      {"HTTPS_PROXY tunnels https", {{"HTTPS_PROXY", "PROXY"}}, "https://config.zorblast.invalid",
       "CONNECT config.zorblast.invalid:443 HTTP/1.1", false},
      {"no_proxy exempts a host", {{"http_proxy", "PROXY"}, {"no_proxy", ".zorblast.invalid"}},
       "http://config.zorblast.invalid", nullptr, false},
      {"upper-case HTTP_PROXY is not read", {{"HTTP_PROXY", "PROXY"}}, "http://config.zorblast.invalid", nullptr,
       false},
      {"loopback is always direct", {{"http_proxy", "PROXY"}, {"all_proxy", "PROXY"}}, dead, nullptr, false},
      {"a name that starts like a loopback address is not one", {{"http_proxy", "PROXY"}},
       "http://127.0.0.1.zorblast.invalid", "GET http://127.0.0.1.zorblast.invalid/config HTTP/1.1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A tunnel is refused: what matters is that it was asked for.
    RawPeer proxy(Answer(c.base.rfind("https", 0) == 0 ? "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n" : kOk));
    for (const auto& [name, value] : c.environment)
      ::setenv(name, std::string(value) == "PROXY" ? proxy.base().c_str() : value, 1);
    auto request = HttpClient::Get(c.base, "/config", {});
    Await(request);
    ASSERT_TRUE(HttpClient::WaitIdle(10));
    for (const auto& [name, value] : c.environment) ::unsetenv(name);
    proxy.Stop();
    EXPECT_EQ(request->result().ok, c.ok) << request->result().error;
    if (c.askedLine) {
      EXPECT_EQ(proxy.lastHead().substr(0, proxy.lastHead().find("\r\n")), c.askedLine);
    } else {
      EXPECT_EQ(proxy.connections(), 0) << proxy.lastHead();
    }
  }
}

}  // namespace
