// The zorblast-server binary as a child process: start-up refusal, signals, the admin commands; and
// TLS with a certificate made for the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "CouponCode.h"
#include "ServerTestSupport.h"
#include "TestCertificate.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Starts the server program as a child process with its own temporary directory and judges it from
// outside: exit status, standard output and error, HTTP answers, the log and the messages to
// systemd. Most server tests write a configuration, start a Child on port 0, wait for its port,
// send signals and read what it says before asking again. RunTo is the short form for commands
// that end by themselves. Across these tests status 0 is success, 1 a refusal while working and 2
// a malformed command line. The TLS test with a matching certificate uses RunningService instead
// of a Child.
int RunTo(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
  return Child(dir, name, std::move(args)).Wait();
}

// Starts from the shipped document, so that a test changes just the part it is about and the rest
// stays valid.
json ConfigWith(int64_t version) {
  json doc = json::parse(ReadFile(ShippedConfig()));
  doc["wave_version"] = version;
  return doc;
}

// Asks as the game would, naming version -5, which none of these tests serves. Gives -1 when there
// is no answer or the answer has no version; no test uses -1 as a version, so a failure cannot
// pass for one.
int64_t ServedVersion(int port) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_default_headers({{"User-Agent", contract::ConfigRequest::kAgent}});
  auto res = cli.Get("/config?wave_ver=-5");
  return res ? json::parse(res->body).value("wave_version", int64_t(-1)) : -1;
}

TEST(ServerBinary, RefusesToStartOnAnInvalidConfigurationAndNamesTheFault) {
  TempDir dir;
  json doc = ConfigWith(1);
  // The same place as the path looked for in the error text below: pattern 0, element 1, entry 0,
  // term.
  doc["wave_pattern"][0][1][0]["term"] = 1;  // an integer where the game reads a real
  WriteFile(dir / "bad.json", doc.dump());
  // Port 0 lets the system pick a free port, so tests can run side by side; Port() then tells
  // which one it was.
  Child child(dir, "bad", {"--port", "0", "--config", dir / "bad.json", "--db", dir / "c.db", "--create-db"});
  // No port: the process refused before it served anything.
  EXPECT_EQ(child.Port(), -1);
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_NE(ReadFile(child.err).find("/wave_pattern/0/1/0/term"), std::string::npos) << ReadFile(child.err);
  // A configuration file that does not exist ends with the same status as an invalid one.
  EXPECT_EQ(RunTo(dir, "missing", {"--port", "0", "--config", dir / "none.json", "--db", dir / "c.db", "--create-db"}), 1);
}

TEST(ServerBinary, HangUpReloadsAGoodFileAndKeepsTheServedOneForABadFile) {
  TempDir dir;
  const std::string config = dir / "config.json";
  WriteFile(config, ConfigWith(1).dump());
  Child server(dir, "server", {"--port", "0", "--config", config, "--db", dir / "c.db", "--create-db"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  EXPECT_EQ(ServedVersion(port), 1);

  WriteFile(config, ConfigWith(2).dump());
  kill(server.pid, SIGHUP);
  // The signal returns at once, while the reload happens later in the child. Waiting for its
  // message keeps the next request from being answered with the old version.
  ASSERT_TRUE(server.SaysOnStderr("reloaded " + config + " (wave_version 2)")) << ReadFile(server.err);
  EXPECT_EQ(ServedVersion(port), 2);

  // The bad file carries version 3, so an answer of 2 shows that nothing of it was taken over.
  json broken = ConfigWith(3);
  broken["emit_delays"] = json::parse("[1, 1, 1]");
  WriteFile(config, broken.dump());
  kill(server.pid, SIGHUP);
  ASSERT_TRUE(server.SaysOnStderr("kept the served configuration")) << ReadFile(server.err);
  EXPECT_NE(ReadFile(server.err).find("/emit_delays"), std::string::npos);
  EXPECT_EQ(ServedVersion(port), 2);

  kill(server.pid, SIGTERM);
  // A stop by signal is an orderly end with status 0, not a death by the signal.
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_NE(ReadFile(server.err).find("stopped"), std::string::npos);
}

// A document whose answer the game would drop unread (over 1 MiB) is refused at start and at a
// reload, with the reason; a valid one just under the bound is served.
TEST(ServerBinary, RefusesAConfigurationLargerThanTheGameReads) {
  TempDir dir;
  const std::string config = dir / "config.json";
  json large = ConfigWith(1);
  // The padding alone is as long as the bound, so the document around it must go over. The key
  // itself does no harm, as the smaller document with the same key is served.
  large["padding"] = std::string(ConfigDocument::kMaxAnswerBytes, 'x');
  WriteFile(config, large.dump());
  Child refused(dir, "refused", {"--port", "0", "--config", config, "--db", dir / "c.db", "--create-db"});
  ASSERT_EQ(refused.Port(), -1);  // a server that started is killed, not waited for
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(ReadFile(refused.err).find("over 1 MiB"), std::string::npos) << ReadFile(refused.err);

  json fits = ConfigWith(1);
  // The key, its quotes, colon and comma add 13 bytes to the compact text, so the document ends 64
  // - 13 = 51 bytes under the bound.
  fits["padding"] = std::string(ConfigDocument::kMaxAnswerBytes - fits.dump().size() - 64, 'x');
  WriteFile(config, fits.dump());
  Child server(dir, "server", {"--port", "0", "--config", config, "--db", dir / "c.db", "--create-db"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  // The oversized document gets another version, so that the answer tells which of the two is
  // served.
  large["wave_version"] = 2;
  WriteFile(config, large.dump());
  kill(server.pid, SIGHUP);
  ASSERT_TRUE(server.SaysOnStderr("kept the served configuration")) << ReadFile(server.err);
  EXPECT_NE(ReadFile(server.err).find("over 1 MiB"), std::string::npos) << ReadFile(server.err);
  EXPECT_EQ(ServedVersion(port), 1);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerBinary, StartsAndReloadsWithAnEmptyInterstitialPeriod) {
  TempDir dir;
  const std::string config = dir / "config.json";
  json doc = ConfigWith(1);
  // An empty list is a value of its own: it must be accepted and come out as an empty list,
  // neither dropped nor replaced.
  doc["interstitial_period"] = json::array();
  WriteFile(config, doc.dump());
  Child server(dir, "server", {"--port", "0", "--config", config, "--db", dir / "c.db", "--create-db"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  doc["wave_version"] = 2;
  WriteFile(config, doc.dump());
  kill(server.pid, SIGHUP);
  ASSERT_TRUE(server.SaysOnStderr("reloaded " + config + " (wave_version 2)")) << ReadFile(server.err);
  httplib::Client cli("127.0.0.1", port);
  cli.set_default_headers({{"User-Agent", contract::ConfigRequest::kAgent}});
  // The request names the version already served, and the answer must still carry the period.
  auto res = cli.Get("/config?wave_ver=2");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["interstitial_period"], json::array());
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerBinary, RequestsDuringReloadsAreAllAnswered) {
  TempDir dir;
  const std::string config = dir / "config.json";
  WriteFile(config, ConfigWith(1).dump());
  Child server(dir, "server", {"--port", "0", "--config", config, "--db", dir / "c.db", "--create-db"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  // Shared between the four client threads and this one, hence atomic.
  std::atomic<bool> done{false};
  std::atomic<int> failures{0}, answers{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t)
    clients.emplace_back([&] {
      // One client, and so one connection, for each thread.
      httplib::Client cli("127.0.0.1", port);
      cli.set_default_headers({{"User-Agent", contract::ConfigRequest::kAgent}});
      while (!done) {
        auto res = cli.Get("/config?wave_ver=0");
        // An answer counts only when it is complete: status 200 and a document with its wave
        // pattern. Version 0 is below the versions served here, 1 to 11.
        if (!res || res->status != 200 || !json::parse(res->body).contains("wave_pattern")) failures++;
        answers++;
      }
    });
  for (int i = 2; i < 12; ++i) {
    WriteFile(config + ".new", ConfigWith(i).dump());
    // A rename within one directory replaces the file in one step, so a reload reads either the
    // old document or the new one, never half of it.
    std::filesystem::rename(config + ".new", config);
    kill(server.pid, SIGHUP);
    // Waits for each reload before the next signal: pending signals of the same kind are merged,
    // so hang-ups sent in a row could lead to fewer reloads.
    ASSERT_TRUE(server.SaysOnStderr("(wave_version " + std::to_string(i) + ")"));
  }
  // Must come before the joins, as the clients loop until they see it.
  done = true;
  for (auto& c : clients) c.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(answers, 0);
  // SIGINT is held to the same orderly end as SIGTERM in the other tests.
  kill(server.pid, SIGINT);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerBinary, AMissingDatabaseIsRefusedUnlessAskedToCreateIt) {
  TempDir dir;
  const std::string db = dir / "typo.db";
  WriteFile(dir / "one.csv", "code,rubi\nONE,1\n");
  const std::vector<std::vector<std::string>> commands = {
      {"serve", "--port", "0"},
      {"coupon", "create", "--rubi", "1"},
      {"coupon", "import", dir / "one.csv"},
      {"coupon", "list"},
      {"coupon", "revoke", "ONE"},
  };
  for (auto args : commands) {
    // Each command is pointed at the same missing file.
    args.insert(args.end(), {"--db", db});
    Child refused(dir, "refused", args);
    if (args[0] == "serve" && refused.Port() > 0) kill(refused.pid, SIGTERM);  // it served the empty file
    EXPECT_EQ(refused.Wait(), 1) << args[1];
    EXPECT_NE(ReadFile(refused.err).find("no coupon database at " + db + " (--create-db makes a new one)"),
              std::string::npos)
        << args[1] << ": " << ReadFile(refused.err);
    // A refusal must not leave an empty file behind, or the next command would find a database and
    // go ahead.
    EXPECT_FALSE(std::filesystem::exists(db)) << args[1];
  }
  // Asked to, each command that adds coupons or serves them makes the file; list and revoke do not
  // take the option.
  EXPECT_EQ(RunTo(dir, "made", {"coupon", "import", dir / "one.csv", "--db", db, "--create-db"}), 0);
  // Works without the option now, because the import has made the file.
  EXPECT_EQ(RunTo(dir, "listed", {"coupon", "list", "--db", db}), 0);
  // Status 2, not 1: the option is unknown to this command, although the database is there.
  EXPECT_EQ(RunTo(dir, "flag", {"coupon", "list", "--db", db, "--create-db"}), 2);
  // The directory sub does not exist yet, so making the database includes making its directory.
  const std::string other = (dir.path / "sub" / "other.db").string();
  EXPECT_EQ(RunTo(dir, "made2", {"coupon", "create", "--rubi", "1", "--db", other, "--create-db"}), 0);
  EXPECT_TRUE(std::filesystem::exists(other));
  Child server(dir, "server", {"serve", "--port", "0", "--db", dir / "third.db", "--create-db"});
  EXPECT_GT(server.Port(), 0) << ReadFile(server.err);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerBinary, HangUpReopensTheAccessLogSoThatARotatedFileIsLeftAlone) {
  TempDir dir;
  const std::string log = dir / "access.log", rotated = dir / "access.log.1";
  Child server(dir, "server", {"--port", "0", "--db", dir / "c.db", "--create-db", "--access-log", log});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  httplib::Client cli("127.0.0.1", port);
  cli.set_default_headers({{"User-Agent", contract::ConfigRequest::kAgent}});
  ASSERT_TRUE(cli.Get("/health?at=before"));
  // The line is written after the answer is sent and flushed within 50 ms: rotate once it is there,
  // as a line still on its way at the hang-up may go to either file.
  bool logged = false;
  // Looks up to 500 times, 10 ms apart, so it gives up after about five seconds.
  for (int i = 0; i < 500 && !logged; ++i) {
    logged = ReadFile(log).find("/health at=before") != std::string::npos;
    if (!logged) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(logged) << ReadFile(log);

  // An open file follows the rename: without reopening, the server would go on writing to
  // access.log.1.
  std::filesystem::rename(log, rotated);
  kill(server.pid, SIGHUP);
  ASSERT_TRUE(server.SaysOnStderr("reloaded ")) << ReadFile(server.err);
  ASSERT_TRUE(cli.Get("/health?at=after"));
  kill(server.pid, SIGTERM);
  // Both files are read only after the server has ended, when its last line has been written out.
  EXPECT_EQ(server.Wait(), 0);
  const std::string before = ReadFile(rotated), after = ReadFile(log);
  EXPECT_NE(before.find("/health at=before"), std::string::npos) << before;
  EXPECT_EQ(before.find("after"), std::string::npos) << before;
  EXPECT_NE(after.find("/health at=after"), std::string::npos) << after;
}

// systemd's end of a Type=notify service: the datagrams the server sends to $NOTIFY_SOCKET.
struct NotifySocket {
  // Datagrams keep their borders, so one receive gives one notification, even when several are
  // waiting.
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  std::string path;
  explicit NotifySocket(std::string at) : path(std::move(at)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path field has a fixed size; snprintf cuts a longer path and keeps the closing zero.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // After ten seconds without a message a receive fails, so a notification that is never sent
    // fails the test instead of hanging it.
    const timeval patience{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  }
  ~NotifySocket() { close(fd); }
  // Gives the next notification in the order sent, or the word nothing when the wait ran out,
  // which then appears in the failed comparison.
  std::string Next() {
    char text[512];
    const ssize_t n = recv(fd, text, sizeof text, 0);
    return n < 0 ? "nothing" : std::string(text, size_t(n));
  }
};

TEST(ServerBinary, TellsSystemdWhenItIsReadyReloadingAndStopping) {
  TempDir dir;
  NotifySocket systemd(dir / "notify");
  // Set only while the child is started, which inherits it; removed at once so that later children
  // do not report to this socket.
  setenv("NOTIFY_SOCKET", systemd.path.c_str(), 1);
  Child server(dir, "server", {"--port", "0", "--db", dir / "c.db", "--create-db"});
  unsetenv("NOTIFY_SOCKET");
  EXPECT_EQ(systemd.Next(), "READY=1");
  // Ready means serving: the port is bound by then.
  ASSERT_GT(server.Port(), 0) << ReadFile(server.err);
  kill(server.pid, SIGHUP);
  // A reload is announced as a pair, and the second READY=1 tells that it is over.
  EXPECT_EQ(systemd.Next(), "RELOADING=1");
  EXPECT_EQ(systemd.Next(), "READY=1");
  kill(server.pid, SIGTERM);
  EXPECT_EQ(systemd.Next(), "STOPPING=1");
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerBinary, AdminCommandsCreateListAndRevoke) {
  TempDir dir;
  const std::string db = dir / "c.db";
  Child made(dir, "create", {"coupon", "create", "--rubi", "100", "--count", "50", "--db", db, "--create-db"});
  ASSERT_EQ(made.Wait(), 0) << ReadFile(made.err);
  std::istringstream lines(ReadFile(made.out));
  // A set drops duplicates, so a size of 50 also proves that the 50 codes differ.
  std::set<std::string> codes;
  for (std::string code; std::getline(lines, code);) {
    EXPECT_EQ(code.size(), CouponCode::kGeneratedLength);
    EXPECT_EQ(code.find_first_not_of(CouponCode::kAlphabet), std::string::npos) << code;
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 50u);
  // Characters that are easily mistaken for one another must not be in the alphabet of generated
  // codes.
  for (char ambiguous : std::string("0O1IL")) EXPECT_EQ(std::string(CouponCode::kAlphabet).find(ambiguous), std::string::npos);

  EXPECT_EQ(RunTo(dir, "named", {"coupon", "create", "--code", "SPRING", "--rubi", "5", "--coin", "7", "--uses", "3",
                               "--expires", "2031-12-31", "--db", db}),
            0);
  // The command is well formed but the code is taken: status 1, where the malformed ones below
  // give 2.
  EXPECT_EQ(RunTo(dir, "again", {"coupon", "create", "--code", "SPRING", "--rubi", "5", "--db", db}), 1);
  // Refused arguments make nothing.
  const std::vector<std::vector<std::string>> refused = {
      {"coupon", "create", "--db", db},                                         // no --rubi
      {"coupon", "create", "--rubi", "-1", "--db", db},                         // negative
      {"coupon", "create", "--rubi", "0", "--costume", "4", "--db", db},        // a costume needs rubies
      {"coupon", "create", "--rubi", "1", "--uses", "0", "--db", db},
      {"coupon", "create", "--rubi", "1", "--expires", "2031-02-30", "--db", db},
      {"coupon", "create", "--rubi", "1", "--code", "has space", "--db", db},
      {"coupon", "create", "--rubi", "1", "--code", "X", "--count", "2", "--db", db},
      {"coupon", "create", "--rubi", "1", "--bogus", "1", "--db", db},
      // What the game would not pay: more than 1,000,000, a costume it does not have.
      {"coupon", "create", "--rubi", "1000001", "--db", db},
      {"coupon", "create", "--rubi", "1", "--coin", "1000001", "--db", db},
      {"coupon", "create", "--rubi", "1", "--costume", "99999", "--db", db},
  };
  // That these runs added no coupon is settled by the line count of the list further down.
  for (const auto& args : refused) EXPECT_EQ(RunTo(dir, "refused", args), 2) << args[3] << " " << args[4];
  Child over(dir, "over", {"coupon", "create", "--rubi", "1000001", "--db", db});
  EXPECT_EQ(over.Wait(), 2);
  EXPECT_NE(ReadFile(over.err).find("--rubi must be a whole number in 0..1000000"), std::string::npos)
      << ReadFile(over.err);
  Child unknown(dir, "unknown", {"coupon", "create", "--rubi", "1", "--costume", "99999", "--db", db});
  EXPECT_EQ(unknown.Wait(), 2);
  EXPECT_NE(ReadFile(unknown.err).find("--costume 99999 is not a costume of the game"), std::string::npos)
      << ReadFile(unknown.err);
  // The bounds themselves, and a costume of the catalogue installed beside the binary.
  EXPECT_EQ(RunTo(dir, "top", {"coupon", "create", "--code", "TOP", "--rubi", "1000000", "--coin", "1000000",
                               "--costume", "10003", "--db", db}),
            0);

  EXPECT_EQ(RunTo(dir, "revoke", {"coupon", "revoke", "SPRING", "--db", db}), 0);
  // Revoking a code that does not exist is reported as a failure, not passed over.
  EXPECT_EQ(RunTo(dir, "revoke2", {"coupon", "revoke", "NOSUCH", "--db", db}), 1);
  Child list(dir, "list", {"coupon", "list", "--db", db});
  ASSERT_EQ(list.Wait(), 0);
  const std::string table = ReadFile(list.out);
  EXPECT_NE(table.find("SPRING"), std::string::npos);
  // From left to right: 5 rubies, 7 coins, no costume, none of 3 uses taken, the last day and the
  // revoked mark. A revoked coupon stays in the list.
  EXPECT_TRUE(std::regex_search(table, std::regex("SPRING +5 +7 +0 +0/3 +2031-12-31 revoked +#[0-9a-f]{8}")))
      << table;
  // Made without --uses, so 0/1 shows that a coupon is good for one use unless told otherwise.
  EXPECT_TRUE(std::regex_search(table, std::regex("TOP +1000000 +1000000 +10003 +0/1 "))) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 53);  // header, 50 made, SPRING, TOP

  for (const char* command : {"create", "list", "revoke"})
    EXPECT_EQ(RunTo(dir, "help", {"coupon", command, "--help"}), 0);
  EXPECT_EQ(RunTo(dir, "help", {"serve", "--help"}), 0);
}

TEST(ServerBinary, ServesCouponsMadeByTheAdminCommandWhileRunning) {
  TempDir dir;
  const std::string db = dir / "c.db";
  Child server(dir, "server", {"serve", "--port", "0", "--db", db, "--create-db", "--access-log", dir / "access.log"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  // A second process writes to the database the server has open, and the server must find the
  // coupon without a restart or a hang-up.
  Child made(dir, "create", {"coupon", "create", "--rubi", "9", "--db", db});
  ASSERT_EQ(made.Wait(), 0);
  std::string code = ReadFile(made.out);
  // The command prints one code to a line; the newline must not get into the address.
  code.pop_back();
  httplib::Client cli("127.0.0.1", port);
  cli.set_default_headers({{"User-Agent", contract::CouponRequest::kAgent}});
  auto res = cli.Get(("/verifyCoupon?coupon=" + code).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["rubi"], 9);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
  const std::string log = ReadFile(dir / "access.log");
  EXPECT_NE(log.find("success"), std::string::npos);
  // The log tells the outcome of the request but must not contain the code itself.
  EXPECT_EQ(log.find(code), std::string::npos);
}

TEST(ServerTls, ServesOverTlsWithACertificateTheClientVerifies) {
  TempDir dir;
  ASSERT_TRUE(MakeCertificate(dir / "cert.pem", dir / "key.pem"));
  ServiceOptions options;
  options.certFile = dir / "cert.pem";
  options.keyFile = dir / "key.pem";
  RunningService s(options);
  s.Add(MakeCoupon("OVERTLS", 3, 0, 0, 1));

  httplib::SSLClient tls("127.0.0.1", s.port());
  // The test's certificate is its own authority here: the client is told to trust just this file.
  tls.set_ca_cert_path((dir / "cert.pem").c_str());
  tls.enable_server_certificate_verification(true);
  tls.set_default_headers({{"User-Agent", contract::CouponRequest::kAgent}});
  auto res = tls.Get("/verifyCoupon?coupon=OVERTLS");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(json::parse(res->body)["result"], "success");

  // A client that does not trust the certificate gets nothing; a plain client neither.
  httplib::SSLClient untrusting("127.0.0.1", s.port());
  // Nothing can be loaded from this path, so the client has no authority to check the certificate
  // against and breaks off.
  untrusting.set_ca_cert_path("/nonexistent");
  untrusting.enable_server_certificate_verification(true);
  EXPECT_FALSE(untrusting.Get("/health"));
  httplib::Client plain("127.0.0.1", s.port());
  // A TLS port may leave a plain request unanswered; two seconds bound the wait.
  plain.set_read_timeout(2, 0);
  auto refused = plain.Get("/health");
  // Either no answer or one with another status will do, as long as the plain request is not
  // served.
  EXPECT_TRUE(!refused || refused->status != 200);
}

TEST(ServerTls, RefusesAKeyThatDoesNotMatch) {
  TempDir dir;
  ASSERT_TRUE(MakeCertificate(dir / "c1.pem", dir / "k1.pem"));
  // A valid key, but not the one the certificate was made with, so only the pairing is wrong.
  ASSERT_TRUE(MakeKey(dir / "k2.pem"));
  Child child(dir, "tls", {"--port", "0", "--cert", dir / "c1.pem", "--key", dir / "k2.pem", "--db", dir / "c.db", "--create-db"});
  EXPECT_EQ(child.Port(), -1);
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_NE(ReadFile(child.err).find("certificate"), std::string::npos);
}

}  // namespace
}  // namespace zorblast::server::test

namespace zorblast::server::test {
namespace {

TEST(ServerBinary, BoardsRunsOfTheDataVersionsItIsGivenInAnyCase) {
  TempDir dir;
  // The option takes a comma-separated list and may be repeated: two versions from the first and
  // one from the second make the three in the start message.
  Child server(dir, "server", {"--port", "0", "--db", dir / "c.db", "--create-db", "--replayer", ReplayerDouble(),
                               "--data-version", "AB12,cd", "--data-version", "0e"});
  const int port = server.Port();
  ASSERT_GT(port, 0) << ReadFile(server.err);
  EXPECT_TRUE(server.SaysOnStderr("scores checked by " + ReplayerDouble() + " (3 data versions)"));
  httplib::Client cli("127.0.0.1", port);
  cli.set_default_headers({{"User-Agent", contract::ScoreRequest::kAgent}});
  int seed = 0;
  // AB12 was given and ab12 is sent, cd was given and CD is sent: case must not matter in either
  // direction. The version ef was never given, so its run is refused.
  for (const auto& [version, result] : std::vector<std::pair<std::string, std::string>>{
           {"ab12", "accepted"}, {"CD", "accepted"}, {"0e", "accepted"}, {"ef", "refused"}}) {
    SCOPED_TRACE(version);
    // The seed goes from 1 to 4, so that no run repeats an earlier one and the result depends on
    // the data version.
    const std::string run = "score=5\nclaimed=5\nseed=" + std::to_string(++seed) + "\nframes=9\ndata_version=" + version;
    auto res = cli.Post("/score?install=" + std::string(32, 'c') + "&name=Cy", run, "application/octet-stream");
    ASSERT_TRUE(res);
    EXPECT_EQ(json::parse(res->body).value("result", ""), result) << res->body;
  }
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
  // Not hexadecimal: a malformed option.
  EXPECT_EQ(RunTo(dir, "bad", {"--port", "0", "--db", dir / "c.db", "--data-version", "xyz"}), 2);
  // Without the replayer the boards are served, and the start says no run can be checked.
  Child bare(dir, "bare", {"--port", "0", "--db", dir / "c.db", "--replayer", dir / "none"});
  ASSERT_GT(bare.Port(), 0) << ReadFile(bare.err);
  // A replayer that cannot be started is no reason to refuse the start, but the operator must be
  // told of it.
  EXPECT_TRUE(bare.SaysOnStderr("it cannot be run, so no run can be checked"));
}

}  // namespace
}  // namespace zorblast::server::test
