// A self-signed certificate for 127.0.0.1, made with the OpenSSL API for the TLS tests.
#pragma once
#include <string>

namespace zorblast::server::test {

// Writes a P-256 key to keyPath and a certificate for it (CN and subjectAltName IP 127.0.0.1, valid
// for two days) to certPath, both PEM. False when OpenSSL fails.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath);
// Writes a fresh P-256 key only.
bool MakeKey(const std::string& keyPath);

}  // namespace zorblast::server::test
