// POST /score, GET /leaderboard and GET /daily against the real service, with the replayer double in
// the worker processes: only a score the worker reached is boarded, a run counts once, and no
// submission, however hostile, takes the service down.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "DailySeed.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using json = nlohmann::json;
constexpr char kVersion[] = "ab12";
const std::string kAlice(32, 'a');
const std::string kBob(32, 'b');

std::string Replay(int score, int claimed, uint64_t seed = 7, const std::string& version = kVersion,
                const std::string& extra = "") {
  return extra + "score=" + std::to_string(score) + "\nclaimed=" + std::to_string(claimed) +
         "\nseed=" + std::to_string(seed) + "\nframes=3600\ndata_version=" + version + "\n";
}

ServiceOptions Options() {
  ServiceOptions options;
  options.dataVersions = {kVersion};
  options.replay.wallMilliseconds = 1500;
  options.replay.cpuSeconds = 1;
  return options;
}

struct Reply {
  int status = 0;
  json body;
};

Reply Submit(const RunningService& svc, const std::string& replay, const std::string& install = kAlice,
             const std::string& name = "Alice") {
  auto cli = svc.Client(contract::ScoreRequest::kAgent);
  auto res = cli.Post(("/score?install=" + Encode(install) + "&name=" + Encode(name)).c_str(), replay,
                      "application/octet-stream");
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

Reply Get(const RunningService& svc, const std::string& target) {
  auto cli = svc.Client(contract::ScoreRequest::kAgent);
  auto res = cli.Get(target.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

std::string Reason(const Reply& reply) { return reply.body.value("reason", "(" + reply.body.dump() + ")"); }

TEST(ScoreService, BoardsTheScoreTheWorkerReachedAndRanksPlayersByTheirBest) {
  RunningService svc(Options());
  Reply first = Submit(svc, Replay(40, 40));
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body, json::parse(R"({"result":"accepted","score":40,"best":40,"rank":1,"duplicate":false})"));
  // A lower run keeps the best; another player above takes rank 1.
  EXPECT_EQ(Submit(svc, Replay(10, 10, 8)).body["best"], 40);
  EXPECT_EQ(Submit(svc, Replay(90, 90, 9), kBob, "Bob").body["rank"], 1);
  const Reply board = Get(svc, "/leaderboard?board=all&install=" + kAlice);
  ASSERT_EQ(board.status, 200);
  EXPECT_EQ(board.body, json::parse(R"({"board":"all","top":[{"rank":1,"name":"Bob","score":90},
    {"rank":2,"name":"Alice","score":40}],"you":{"rank":2,"name":"Alice","score":40}})"));
  EXPECT_TRUE(Get(svc, "/leaderboard?board=all").body["you"].is_null());
}

TEST(ScoreService, ATamperedOrForeignReplayIsRefusedWithItsReasonAndBoardsNothing) {
  struct Case {
    const char* what;
    std::string replay;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"claimed score edited", Replay(40, 4000), contract::ScoreRefusal::kScoreMismatch},
      {"data the server does not know", Replay(40, 40, 7, "ffff"), contract::ScoreRefusal::kUnknownDataVersion},
      {"refused by the replayer", "act=invalid\nfield=frames\n", contract::ScoreRefusal::kInvalidReplay},
      {"a replayer that hangs", "act=hang\n", contract::ScoreRefusal::kNotChecked},
      {"a replayer that floods", "act=flood\n", contract::ScoreRefusal::kNotChecked},
      {"a replayer that crashes", "act=crash\n", contract::ScoreRefusal::kNotChecked},
  };
  ServiceOptions options = Options();
  options.invalidLimit = 0;
  RunningService svc(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = Submit(svc, c.replay);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.value("result", ""), "refused");
    EXPECT_EQ(Reason(reply), c.reason);
    EXPECT_TRUE(HealthAnswers(svc.port(), {2, 0}));
  }
  EXPECT_EQ(Get(svc, "/leaderboard?board=all").body["top"], json::array());
}

TEST(ScoreService, TheSameReplayCountsOnceWhoeverSendsIt) {
  RunningService svc(Options());
  const std::string replay = Replay(55, 55);
  ASSERT_EQ(Submit(svc, replay).body["duplicate"], false);
  const Reply again = Submit(svc, replay, kBob, "Bob");
  EXPECT_EQ(again.body.value("result", ""), "accepted");
  EXPECT_EQ(again.body["duplicate"], true);
  EXPECT_EQ(again.body["score"], 55);
  const json top = Get(svc, "/leaderboard?board=all").body["top"];
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["name"], "Alice");
}

TEST(ScoreService, TheDailySeedPutsARunOnThatDaysBoard) {
  RunningService svc(Options());
  const Reply daily = Get(svc, "/daily");
  ASSERT_EQ(daily.status, 200);
  const std::string day = DailySeed::Day(svc.clock.load());
  EXPECT_EQ(daily.body["date"], day);
  const uint64_t seed = daily.body["seed"].get<uint64_t>();
  ASSERT_EQ(Submit(svc, Replay(30, 30, seed)).status, 200);
  ASSERT_EQ(Submit(svc, Replay(70, 70, seed + 1), kBob, "Bob").status, 200);
  const Reply board = Get(svc, "/leaderboard?board=daily&date=" + day);
  EXPECT_EQ(board.body["date"], day);
  ASSERT_EQ(board.body["top"].size(), 1u);
  EXPECT_EQ(board.body["top"][0]["score"], 30);
  // Today's is the default day; the next day's board starts empty, and its seed is another.
  EXPECT_EQ(Get(svc, "/leaderboard?board=daily").body["top"].size(), 1u);
  svc.clock += 86400;
  EXPECT_EQ(Get(svc, "/leaderboard?board=daily").body["top"], json::array());
  EXPECT_NE(Get(svc, "/daily").body["seed"].get<uint64_t>(), seed);
}

TEST(ScoreService, PlayersAndQueriesAreCheckedBeforeAnyReplayRuns) {
  RunningService svc(Options());
  struct Case {
    const char* install;
    const char* name;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"", "Alice", contract::ScoreRefusal::kBadInstall},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "Alice", contract::ScoreRefusal::kBadInstall},
      {"aaaa", "Alice", contract::ScoreRefusal::kBadInstall},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "A", contract::ScoreRefusal::kBadName},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "<b>x</b>", contract::ScoreRefusal::kBadName},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "thirteen chars", contract::ScoreRefusal::kBadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.install) + " / " + c.name);
    // A replay that would hang: refused at once means it never ran.
    const Reply reply = Submit(svc, "act=hang\n", c.install, c.name);
    EXPECT_EQ(Reason(reply), c.reason);
    EXPECT_FALSE(reply.body.value("detail", "").empty());
  }
  for (const char* target : {"/leaderboard", "/leaderboard?board=week", "/leaderboard?board=all&board=all",
                             "/leaderboard?board=daily&date=2027-02-30", "/leaderboard?board=all&date=2027-01-01",
                             "/leaderboard?board=all&install=xyz"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Get(svc, target).status, 400);
  }
  auto wrong = svc.Client("curl/8");
  EXPECT_EQ(wrong.Post("/score?install=" + kAlice + "&name=Alice", Replay(1, 1), "application/octet-stream")->status, 403);
  EXPECT_EQ(wrong.Get("/daily")->status, 403);
  EXPECT_EQ(svc.Client(contract::ScoreRequest::kAgent).Get("/score")->status, 405);
}

TEST(ScoreService, ABodyOverTheBoundIsRefusedBeforeItIsRead) {
  RunningService svc(Options());
  const std::string head = "POST /score?install=" + kAlice + "&name=Alice HTTP/1.1\r\nHost: x\r\nUser-Agent: " +
                           contract::ScoreRequest::kAgent + "\r\n";
  // Only the headers are sent: an answer proves the server did not wait for the 10 MB.
  const std::string declared = RawExchange(svc.port(), head + "Content-Length: 10485760\r\n\r\n");
  EXPECT_EQ(declared.rfind("HTTP/1.1 413", 0), 0u) << declared;
  const std::string chunked = RawExchange(svc.port(), head + "Transfer-Encoding: chunked\r\n\r\nA00000\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 413", 0), 0u) << chunked;
  EXPECT_EQ(Submit(svc, std::string(contract::ScoreRequest::kMaxReplayBytes + 1, 'x')).status, 413);
  // The bound is the replay's only: other requests keep theirs.
  const std::string get = RawExchange(svc.port(), "GET /daily HTTP/1.1\r\nHost: x\r\nUser-Agent: zinkpow\r\n"
                                                  "Content-Length: 8000\r\n\r\n");
  EXPECT_EQ(get.rfind("HTTP/1.1 413", 0), 0u) << get;
}

TEST(ScoreService, SubmissionsPastTheWorkersAndTheQueueAreTurnedAwayAtOnce) {
  ServiceOptions options = Options();
  options.replayWorkers = 1;
  options.replayQueue = 0;
  options.invalidLimit = 0;
  options.scoreLimit = 0;
  RunningService svc(options);
  auto hanging = std::async(std::launch::async, [&] { return Submit(svc, "act=hang\n"); });
  // The worker is taken once its check has a folder in the scratch folder.
  const std::filesystem::path scratch = svc.dir / "scratch";
  for (int i = 0; i < 2000 && std::filesystem::is_empty(scratch); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const Reply busy = Submit(svc, Replay(1, 1));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, json::parse(R"({"error":"busy"})"));
  EXPECT_TRUE(HealthAnswers(svc.port(), {2, 0}));
  EXPECT_EQ(Reason(hanging.get()), contract::ScoreRefusal::kNotChecked);
  EXPECT_EQ(Submit(svc, Replay(1, 1, 99)).status, 200);
}

TEST(ScoreService, TheRateLimitCountsEverySubmissionOfAnAddress) {
  ServiceOptions options = Options();
  options.scoreLimit = 3;
  RunningService svc(options);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Submit(svc, Replay(i, i, uint64_t(i))).status, 200);
  auto cli = svc.Client(contract::ScoreRequest::kAgent);
  auto limited = cli.Post("/score?install=" + kAlice + "&name=Alice", Replay(5, 5, 5), "application/octet-stream");
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  EXPECT_EQ(limited->get_header_value("Retry-After"), "60");
  // Refused submissions count as guesses too: the coupon limit stops an address that sends them.
  ServiceOptions guesses = Options();
  guesses.invalidLimit = 2;
  RunningService other(guesses);
  EXPECT_EQ(Reason(Submit(other, Replay(1, 99))), contract::ScoreRefusal::kScoreMismatch);
  EXPECT_EQ(Reason(Submit(other, Replay(1, 99, 2))), contract::ScoreRefusal::kScoreMismatch);
  EXPECT_EQ(Submit(other, Replay(1, 1)).status, 429);
  EXPECT_EQ(other.Verify("ANY"), R"({"error":"rate_limited"})");
}

}  // namespace
}  // namespace zorblast::server::test
