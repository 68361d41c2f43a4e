// What the server's TLS accepts (1.2 with forward-secret AEAD suites, and 1.3) and how long it waits
// for a handshake, checked with an OpenSSL client that offers one thing at a time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServerTestSupport.h"
#include "TestCertificate.h"

namespace zorblast::server::test {
namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether a handshake offering only `version` and, for 1.2 and below, only `ciphers` succeeds.
bool Handshakes(int port, int version, const char* ciphers) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_security_level(ctx, 0);  // the client offers what it is told; the server must refuse
  SSL_CTX_set_min_proto_version(ctx, version);
  SSL_CTX_set_max_proto_version(ctx, version);
  if (ciphers) SSL_CTX_set_cipher_list(ctx, ciphers);
  const int fd = Connect(port);
  bool ok = false;
  if (fd >= 0) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    ok = SSL_connect(ssl) == 1;
    SSL_free(ssl);
    close(fd);
  }
  SSL_CTX_free(ctx);
  return ok;
}

struct TlsService {
  TempDir keys;
  std::unique_ptr<RunningService> service;
  explicit TlsService(ServiceOptions options = {}) {
    if (!MakeCertificate(keys / "cert.pem", keys / "key.pem")) throw std::runtime_error("no certificate");
    options.certFile = keys / "cert.pem";
    options.keyFile = keys / "key.pem";
    service = std::make_unique<RunningService>(options);
  }
  int port() const { return service->port(); }
};

TEST(TlsPolicy, OnlyForwardSecretAeadSuitesAndTls13AreAccepted) {
  TlsService s;
  struct Case {
    int version;
    const char* ciphers;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {TLS1_3_VERSION, nullptr, true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES256-GCM-SHA384", true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", true},
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA", false},     // CBC with SHA-1
      {TLS1_2_VERSION, "ECDHE-ECDSA-AES256-SHA384", false},  // CBC
      {TLS1_1_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
      {TLS1_VERSION, "ECDHE-ECDSA-AES128-SHA", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Handshakes(s.port(), c.version, c.ciphers), c.accepted)
        << std::hex << c.version << " " << (c.ciphers ? c.ciphers : "default");
}

// Connections that never send a ClientHello are closed at the deadline, and meanwhile others are
// served.
TEST(TlsPolicy, SilentConnectionsAreClosedAtTheHandshakeDeadline) {
  ServiceOptions options;
  options.handshakeSeconds = 1;
  TlsService s(options);
  std::vector<int> silent;
  for (int i = 0; i < 300; ++i) silent.push_back(Connect(s.port()));
  httplib::SSLClient cli("127.0.0.1", s.port());
  cli.enable_server_certificate_verification(false);
  cli.set_read_timeout(2, 0);
  auto res = cli.Get("/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  size_t closed = 0;
  for (int fd : silent) {
    char byte;
    if (fd >= 0 && recv(fd, &byte, 1, 0) == 0) ++closed;  // the socket waits up to 5 s
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(closed, silent.size());
}

}  // namespace
}  // namespace zorblast::server::test
