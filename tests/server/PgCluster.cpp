#include "PgCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "ServerTestSupport.h"

namespace fs = std::filesystem;

namespace zorblast::server::test {
namespace {

std::unique_ptr<PgCluster> shared;
std::string failure;
bool tried = false;

// Stops the cluster when the tests are over, also when they end by a failed assertion.
class StopAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { shared.reset(); }
};
[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new StopAtEnd);

std::string FindBinDir() {
  if (const char* env = std::getenv("ZORBLAST_PG_BIN"); env && *env) return env;
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best) best = bin.string();
  }
  return best;
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

std::string Tail(const std::string& path) {
  std::string text = ReadFile(path);
  if (text.size() > 1500) text = "..." + text.substr(text.size() - 1500);
  return text;
}

}  // namespace

PgCluster* PgCluster::Shared() {
  if (!tried) {
    tried = true;
    std::unique_ptr<PgCluster> cluster(new PgCluster);
    if (cluster->Init(&failure))
      shared = std::move(cluster);
  }
  return shared.get();
}

const std::string& PgCluster::Failure() { return failure; }

int PgCluster::RunAsOwner(const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    if (dropPrivileges_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PgCluster::Init(std::string* why) {
  bin_ = FindBinDir();
  if (bin_.empty()) {
    *why = "no initdb and pg_ctl under /usr/lib/postgresql/*/bin (apt-get install postgresql, or set ZORBLAST_PG_BIN)";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "zorblast-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *why = "cannot make a temporary folder";
    return false;
  }
  dir_ = pattern;
  data_ = dir_ + "/data";
  log_ = dir_ + "/postgres.log";
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
      *why = "running as root and there is no user 'nobody' to run PostgreSQL as";
      return false;
    }
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    dropPrivileges_ = true;
    if (chown(dir_.c_str(), uid_, gid_) != 0) {
      *why = "cannot give " + dir_ + " to nobody";
      return false;
    }
  }
  const int init = RunAsOwner({bin_ + "/initdb", "-D", data_, "-U", "zorblast", "--auth=trust", "-E", "UTF8",
                               "--no-sync", "--no-instructions"},
                              dir_ + "/initdb.log");
  if (init != 0) {
    *why = "initdb failed (status " + std::to_string(init) + "):\n" + Tail(dir_ + "/initdb.log");
    return false;
  }
  port_ = FreePort();
  if (!Start()) {
    *why = "pg_ctl start failed:\n" + Tail(log_);
    return false;
  }
  return true;
}

bool PgCluster::Start() {
  // Loopback TCP only (no socket file in a system folder), and no fsync: the tests need no
  // durability across a machine crash, only across a database restart.
  const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                              " -c unix_socket_directories='' -c fsync=off -c max_connections=300";
  running_ = RunAsOwner({bin_ + "/pg_ctl", "-D", data_, "-l", log_, "-w", "-t", "60", "-o", options, "start"},
                        dir_ + "/pg_ctl.log") == 0;
  return running_;
}

bool PgCluster::Stop() {
  const bool ok = RunAsOwner({bin_ + "/pg_ctl", "-D", data_, "-m", "fast", "-w", "-t", "60", "stop"},
                             dir_ + "/pg_ctl.log") == 0;
  if (ok) running_ = false;
  return ok;
}

PgCluster::~PgCluster() {
  if (running_) Stop();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PgCluster::Exec(const std::string& uri, const std::string& sql) {
  PGconn* conn = PQconnectdb(uri.c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
  } else {
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) error = PQerrorMessage(conn);
    PQclear(r);
  }
  PQfinish(conn);
  return error;
}

std::string PgCluster::NewDatabase() {
  const std::string base = "postgresql://zorblast@127.0.0.1:" + std::to_string(port_) + "/";
  const std::string name = "t" + std::to_string(++databases_);
  const std::string error = Exec(base + "postgres", "CREATE DATABASE " + name);
  if (!error.empty()) throw std::runtime_error("CREATE DATABASE " + name + ": " + error);
  return base + name;
}

}  // namespace zorblast::server::test
