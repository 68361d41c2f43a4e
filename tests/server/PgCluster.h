// A throw-away PostgreSQL cluster for the tests: initdb and pg_ctl in a temporary folder, listening
// on a free loopback port only. PostgreSQL refuses to run as root, so under root the binaries run
// as the unprivileged user "nobody", owning the folder. Started once per test process, at the first
// test that asks, and removed when the process ends.
#pragma once
#include <string>
#include <vector>

namespace zorblast::server::test {

class PgCluster {
 public:
  // The cluster, or nullptr when it cannot be started; then Failure() says why (for GTEST_SKIP).
  static PgCluster* Shared();
  static const std::string& Failure();

  // A new empty database; its postgresql:// URI.
  std::string NewDatabase();
  // Runs one SQL command as the cluster's superuser on the database of `uri`; "" or the error.
  std::string Exec(const std::string& uri, const std::string& sql);

  // Stops (fast: open sessions are ended) and starts again on the same port, for outage tests.
  bool Stop();
  bool Start();
  int port() const { return port_; }

  ~PgCluster();

 private:
  PgCluster() = default;
  bool Init(std::string* why);
  int RunAsOwner(const std::vector<std::string>& argv, const std::string& log);

  std::string bin_, dir_, data_, log_;
  int port_ = 0;
  bool running_ = false;
  int databases_ = 0;
  unsigned uid_ = 0, gid_ = 0;
  bool dropPrivileges_ = false;
};

// In a test body: skips the test, saying why, when no cluster can be had.
#define ZORBLAST_REQUIRE_POSTGRES(cluster)                                                       \
  ::zorblast::server::test::PgCluster* cluster = ::zorblast::server::test::PgCluster::Shared(); \
  if (!cluster) GTEST_SKIP() << "PostgreSQL cannot be started here: " << PgCluster::Failure()

}  // namespace zorblast::server::test
