// /verifyCoupon against the real service: redemption races, exact matching, bad input, the rate
// limit and what the access log keeps of a code.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "CouponCode.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;

// Every thread asks for the same code at once, each on its own connection; returns the count of
// each "result".
std::map<std::string, int> RedeemConcurrently(const RunningService& s, const std::string& code, int threads) {
  // The latch is sized to the thread count and opens when the last thread arrives, so the requests
  // start together. If a thread failed to arrive, the others would wait forever.
  std::latch go(threads);
  // The vector has its full size before any thread starts, and each thread writes only its own
  // element, so no lock is needed. The bodies are read after the joins.
  std::vector<std::string> bodies(static_cast<size_t>(threads));
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([&, i] {
      auto cli = s.Client(contract::CouponRequest::kAgent);
      go.arrive_and_wait();
      auto res = cli.Get(("/verifyCoupon?coupon=" + Encode(code)).c_str());
      // A failed request becomes an empty object and is counted as "none" below, so the counts
      // still add up to the number of threads.
      bodies[size_t(i)] = res && res->status == 200 ? res->body : "{}";
    });
  for (auto& t : pool) t.join();
  std::map<std::string, int> counts;
  for (const auto& body : bodies) counts[json::parse(body).value("result", std::string("none"))]++;
  return counts;
}

TEST(CouponService, ConcurrentRequestsRedeemEachUseExactlyOnce) {
  RunningService s;
  s.Add(MakeCoupon("SINGLE", 100, 0, 0, 1));
  s.Add(MakeCoupon("TRIPLE", 5, 50, 0, 3));
  // Each round uses a new single-use code, which gives a race three chances to show.
  for (int round = 0; round < 3; ++round) {
    const std::string single = "ONCE" + std::to_string(round);
    s.Add(MakeCoupon(single, 1, 0, 0, 1));
    const auto counts = RedeemConcurrently(s, single, 32);
    // 1 and 31 make up all 32 requests, so no thread failed or got another answer. at() throws if
    // a result never occurred, which fails the test as well.
    EXPECT_EQ(counts.at("success"), 1) << single;
    EXPECT_EQ(counts.at("used_coupon"), 31) << single;
  }
  const auto counts = RedeemConcurrently(s, "TRIPLE", 32);
  EXPECT_EQ(counts.at("success"), 3);
  EXPECT_EQ(counts.at("used_coupon"), 29);
  // The stored count has to agree with the answers: 3 uses, although 32 requests asked.
  for (const Coupon& c : s.store->List())
    if (c.code == "TRIPLE") {
      EXPECT_EQ(c.uses, 3);
    }
}

TEST(CouponService, SuccessCarriesTheGrants) {
  RunningService s;
  // The numbers after the code are rubi, coin, costume id and allowed uses; an expiry time may
  // follow, as in the next test.
  s.Add(MakeCoupon("COSTUME7", 100, 0, 7, 1));
  s.Add(MakeCoupon("COINS", 0, 500, 0, 1));
  EXPECT_EQ(json::parse(s.Verify("COSTUME7")),
            json::parse(R"({"result":"success","rubi":100,"coin":0,"costume_id":7})"));
  const json coins = json::parse(s.Verify("COINS"));
  EXPECT_EQ(coins["result"], "success");
  EXPECT_EQ(coins["coin"], 500);
  // The default of 0 lets the answer either leave out a grant of nothing or send it as zero.
  EXPECT_EQ(coins.value("rubi", 0), 0);
  EXPECT_EQ(coins.value("costume_id", 0), 0);
  EXPECT_EQ(json::parse(s.Verify("COINS"))["result"], "used_coupon");
}

TEST(CouponService, ExpiredAndRevokedCouponsAreInvalid) {
  RunningService s;
  s.clock = 1'000'000;
  // With the clock at 1'000'000, an expiry one second later still redeems, while an expiry equal
  // to the clock is already too late: a coupon is good only while the clock is below its expiry.
  s.Add(MakeCoupon("LASTSECOND", 1, 0, 0, 1, 1'000'001));
  s.Add(MakeCoupon("ATEXPIRY", 1, 0, 0, 1, 1'000'000));
  s.Add(MakeCoupon("REVOKED", 1, 0, 0, 1));
  ASSERT_TRUE(s.store->Revoke("REVOKED"));
  // Revoke tells by its result whether it found the code.
  EXPECT_FALSE(s.store->Revoke("NOSUCHCODE"));
  EXPECT_EQ(json::parse(s.Verify("LASTSECOND"))["result"], "success");
  EXPECT_EQ(json::parse(s.Verify("ATEXPIRY"))["result"], "invalid");
  EXPECT_EQ(json::parse(s.Verify("REVOKED"))["result"], "invalid");
  // A used-up coupon that also expired is no longer "used": the code is simply dead.
  s.clock = 2'000'000;
  EXPECT_EQ(json::parse(s.Verify("LASTSECOND"))["result"], "invalid");
}

TEST(CouponService, ACouponGrantingMoreThanTheGamePaysIsInvalidAndTheLogSaysWhy) {
  RunningService s;
  // One above the bound is the smallest amount that must be refused. Three uses are allowed, so
  // the refusal cannot come from the coupon being used up.
  s.Add(MakeCoupon("TOO-MUCH", kMaxCouponAmount + 1, 0, 0, 3));
  EXPECT_EQ(s.Verify("TOO-MUCH"), R"({"result":"invalid"})");
  // Stop comes before Flush, and both before the read: a request's line is written after its
  // answer has gone out, so reading earlier could miss it.
  s.Stop();
  s.log.Flush();
  const std::string text = ReadFile(s.dir / "access.log");
  EXPECT_NE(text.find("coupon=#" + CouponCode::LogTag(s.store->LogKey(), "TOO-MUCH") + " 200 "), std::string::npos)
      << text;
  // The client sees a plain "invalid"; only the log gives over_bound as the reason.
  EXPECT_NE(text.find("\"zinkpow\" over_bound"), std::string::npos) << text;
  EXPECT_EQ(s.store->List().at(0).uses, 0);
}

// An install is 32 lower-case hexadecimal digits. The bad-parameter cases further down break this
// form by length, by case and by one wrong digit.
const std::string kInstall = "0123456789abcdef0123456789abcdef";

TEST(CouponService, TheInstallThatRedeemedACouponGetsTheSameSuccessAgain) {
  RunningService s;
  // The allowed uses are left to the default, which the used_coupon answers below show to be a
  // single use.
  s.Add(MakeCoupon("KEPT", 100, 20, 10003));
  auto cli = s.Client(contract::CouponRequest::kAgent);
  const auto ask = [&](const std::string& query) {
    auto res = cli.Get(("/verifyCoupon?" + query).c_str());
    return res && res->status == 200 ? res->body : "no answer";
  };
  const std::string first = ask("coupon=KEPT&install=" + kInstall);
  EXPECT_EQ(json::parse(first), json::parse(R"({"result":"success","rubi":100,"coin":20,"costume_id":10003})"));
  // The answer must be the same text as the first one, and the order of the parameters must not
  // matter.
  EXPECT_EQ(ask("install=" + kInstall + "&coupon=KEPT"), first);
  EXPECT_EQ(ask("coupon=KEPT&install=" + std::string(32, 'b')), R"({"result":"used_coupon"})");
  // Without an install the service cannot tell that this is the same player, so the coupon counts
  // as used.
  EXPECT_EQ(ask("coupon=KEPT"), R"({"result":"used_coupon"})");
  // The repeated success did not take a second use.
  EXPECT_EQ(s.store->List().at(0).uses, 1);

  s.Stop();
  s.log.Flush();
  const std::string text = ReadFile(s.dir / "access.log");
  // The install is kept out of the log just as a code is; only its tag, made with the store's key,
  // may appear.
  EXPECT_EQ(text.find(kInstall), std::string::npos) << text;
  const std::string install = "install=#" + CouponCode::LogTag(s.store->LogKey(), kInstall);
  EXPECT_NE(text.find(install + " 200 "), std::string::npos) << text;
  std::istringstream lines(text);
  std::map<std::string, int> outcomes;
  // The outcome is the last word of a line, so the text after the final space is counted. The four
  // requests give one success, one repeat and two used_coupon; "repeat" exists only in the log, as
  // the client was told "success".
  for (std::string line; std::getline(lines, line);) outcomes[line.substr(line.rfind(' ') + 1)]++;
  EXPECT_EQ(outcomes, (std::map<std::string, int>{{"success", 1}, {"repeat", 1}, {"used_coupon", 2}})) << text;
}

TEST(CouponService, CodesMatchExactlyAndBadParametersAreInvalid) {
  ServiceOptions options;
  options.invalidLimit = 0;  // this test makes many invalid attempts on purpose
  RunningService s(options);
  s.Add(MakeCoupon("Exact-Code", 1, 0, 0, 1000));
  // This code is itself made of SQL metacharacters, so it can be found only if the text reaches
  // the store as data.
  s.Add(MakeCoupon("'OR'1'='1'--", 2, 0, 0, 1000));
  // 64 characters is the longest code accepted; the cases below try 65.
  s.Add(MakeCoupon(std::string(64, 'L'), 3, 0, 0, 1000));

  // Each entry pairs a request target with the words shown on failure. Some targets are encoded by
  // hand because the encoding is the point: %2D is a hyphen, so two spellings give one code, %00
  // would cut the text short if it were handled as a C string, and %25 is the percent sign, a
  // wildcard in LIKE.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/verifyCoupon", "missing parameter"},
      {"/verifyCoupon?coupon=", "empty"},
      {"/verifyCoupon?other=Exact-Code", "other parameter"},
      {"/verifyCoupon?coupon=Exact-Code&coupon=Other", "repeated parameter"},
      {"/verifyCoupon?coupon=Exact-Code&coupon=Exact-Code", "the same code twice"},
      {"/verifyCoupon?coupon=Exact-Code&coupon=Exact%2DCode", "the same code twice, written two ways"},
      {"/verifyCoupon?coupon=" + std::string(65, 'L'), "65 characters"},
      {"/verifyCoupon?coupon=" + std::string(5000, 'L'), "huge"},
      {"/verifyCoupon?coupon=exact-code", "other case"},
      {"/verifyCoupon?coupon=Exact-Code%20", "trailing space"},
      {"/verifyCoupon?coupon=Exact%00-Code", "embedded NUL"},
      {"/verifyCoupon?coupon=Exact-Cod%25", "LIKE wildcard"},
      {"/verifyCoupon?coupon=" + Encode("' OR 1=1 --"), "SQL injection"},
      {"/verifyCoupon?coupon=" + Encode("'OR'1'='1"), "SQL injection without spaces"},
      {"/verifyCoupon?coupon=" + Encode("x'OR'1'='1'--"), "SQL injection around a known code"},
      {"/verifyCoupon?coupon=" + Encode("'; DROP TABLE coupons; --"), "SQL statement"},
      {"/verifyCoupon?coupon=%C3%A9", "non-ASCII"},
      {"/verifyCoupon?coupon=Exact-Code&install=", "empty install"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + kInstall.substr(1), "install of 31 characters"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + kInstall + "0", "install of 33 characters"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + std::string(32, 'A'), "upper-case install"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + kInstall.substr(1) + "g", "install not hexadecimal"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + kInstall + "&install=" + kInstall, "the same install twice"},
      {"/verifyCoupon?coupon=Exact-Code&install=" + kInstall + "&install=" + std::string(32, 'b'), "two installs"},
  };
  auto cli = s.Client(contract::CouponRequest::kAgent);
  for (const auto& [target, what] : cases) {
    auto res = cli.Get(target.c_str());
    ASSERT_TRUE(res) << what;
    EXPECT_EQ(res->status, 200) << what;
    // The status and body are the same for every case, so the answer does not reveal which rule
    // was broken.
    EXPECT_EQ(res->body, R"({"result":"invalid"})") << what;
  }
  // The metacharacters are data: the code made of them is found, and nothing else was touched.
  EXPECT_EQ(json::parse(s.Verify("'OR'1'='1'--"))["rubi"], 2);
  EXPECT_EQ(json::parse(s.Verify("Exact-Code"))["rubi"], 1);
  // The three coupons grant 1, 2 and 3 rubi, so the amount shows which one was matched.
  EXPECT_EQ(json::parse(s.Verify(std::string(64, 'L')))["rubi"], 3);
  // All three coupons are still stored, so the DROP TABLE text was not run.
  EXPECT_EQ(s.store->List().size(), 3u);
}

TEST(CouponService, RequestsWithoutTheGameAgentAreForbidden) {
  RunningService s;
  s.Add(MakeCoupon("AGENT", 1, 0, 0, 1));
  // The agent has to match in full and in case, and each path has its own: the agent that one path
  // accepts is refused by the other.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"/verifyCoupon?coupon=AGENT", "curl/8.0"},
      {"/verifyCoupon?coupon=AGENT", "gxjnxnp_7"},  // the configuration's agent
      {"/verifyCoupon?coupon=AGENT", "zinkpow2"},
      {"/config?wave_ver=1", "zinkpow"},
      {"/config?wave_ver=1", "GXJNXNP_7"},
  };
  for (const auto& [target, agent] : cases) {
    auto cli = s.Client(agent);
    auto res = cli.Get(target.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << target << " as " << agent;
  }
  // These requests are written to the socket by hand so that they carry no User-Agent header at
  // all.
  for (const char* target : {"/verifyCoupon?coupon=AGENT", "/config?wave_ver=1"}) {
    const std::string answer =
        RawExchange(s.port(), std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << target << " without an agent: " << answer;
  }
  // None of the refused requests used the coupon.
  EXPECT_EQ(json::parse(s.Verify("AGENT"))["result"], "success");
}

TEST(CouponService, RepeatedInvalidAttemptsAreSlowedPerAddress) {
  ServiceOptions options;
  options.invalidLimit = 3;
  // The window runs in real time: the test sleeps it out below and never moves s.clock. One second
  // keeps that wait short, but the guesses and the limited request must all fall within it.
  options.invalidWindowSeconds = 1;
  RunningService s(options);
  s.Add(MakeCoupon("VALID", 1, 0, 0, 1));
  s.Add(MakeCoupon("USEDUP", 1, 0, 0, 1));
  EXPECT_EQ(json::parse(s.Verify("USEDUP"))["result"], "success");
  // Answers about real codes are not guesses and do not count.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(json::parse(s.Verify("USEDUP"))["result"], "used_coupon");
  // Three wrong guesses use up the limit, so the next request is refused even though its code is
  // real.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(json::parse(s.Verify("GUESS" + std::to_string(i)))["result"], "invalid");

  auto cli = s.Client(contract::CouponRequest::kAgent);
  auto limited = cli.Get("/verifyCoupon?coupon=VALID");
  ASSERT_TRUE(limited);
  // The refusal is sent with status 200, so a client has to look for "error" in the body instead
  // of relying on the status.
  EXPECT_EQ(limited->status, 200);
  EXPECT_EQ(limited->body, R"({"error":"rate_limited"})");
  EXPECT_EQ(limited->get_header_value("Retry-After"), "1");
  // The refused request did not consume the use; once the window passes the code works.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(json::parse(s.Verify("VALID"))["result"], "success");
}

// Behind a balancer every request comes from its address: trusted, it names the client in the
// last X-Forwarded-For entry; otherwise the header is the client's own claim and is ignored.
TEST(CouponService, TheRateLimitFollowsTheClientNamedByATrustedProxy) {
  // Sends the given number of wrong guesses with one forwarded header and returns the last body,
  // which shows whether the limit was reached by then.
  const auto guesses = [](const RunningService& s, const std::string& forwarded, int count) {
    auto cli = s.Client(contract::CouponRequest::kAgent);
    std::string last;
    for (int i = 0; i < count; ++i) {
      auto res = cli.Get(("/verifyCoupon?coupon=GUESS" + std::to_string(i)).c_str(), {{"X-Forwarded-For", forwarded}});
      last = res ? res->body : "transport error";
    }
    return last;
  };
  ServiceOptions options;
  // With a limit of 2, the first two guesses are answered "invalid" and the third is refused. That
  // is why 3 guesses must end in rate_limited below and 2 must not.
  options.invalidLimit = 2;
  // The test's own connections come from this address, so here the test client plays the balancer.
  options.trustedProxy = "127.0.0.1";
  RunningService behind(options);
  EXPECT_EQ(guesses(behind, "198.51.100.7", 3), R"({"error":"rate_limited"})");
  // Another player behind the same balancer, even one who claims the first player's address.
  EXPECT_EQ(guesses(behind, "198.51.100.8", 2), R"({"result":"invalid"})");
  // The first entry names a player who is already limited. Were it used in place of the last one,
  // this would come back as rate_limited.
  EXPECT_EQ(guesses(behind, "198.51.100.7, 198.51.100.9", 2), R"({"result":"invalid"})");
  behind.Stop();
  behind.log.Flush();
  const std::string text = ReadFile(behind.dir / "access.log");
  // The log also names the forwarded client and not the balancer.
  EXPECT_NE(text.find("Z 198.51.100.9 GET"), std::string::npos) << text;

  options.trustedProxy = "";
  RunningService direct(options);
  EXPECT_EQ(guesses(direct, "198.51.100.1", 2), R"({"result":"invalid"})");
  // The header changed but the connection's address did not, so this is the third guess from one
  // address and it is refused.
  EXPECT_EQ(guesses(direct, "198.51.100.2", 1), R"({"error":"rate_limited"})");
}

// The balancer checks /health every second on its own behalf: those checks stay out of the log,
// while whatever it forwards for a client (always with X-Forwarded-For) is logged as before.
TEST(CouponService, TheTrustedProxysOwnHealthChecksAreNotLogged) {
  ServiceOptions options;
  options.trustedProxy = "127.0.0.1";
  RunningService s(options);
  auto cli = s.Client("haproxy-check");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cli.Get("/health"));
  ASSERT_TRUE(cli.Get("/health", {{"X-Forwarded-For", "198.51.100.4"}}));
  // Only /health is left out of the log: a request for another path from the proxy's address gets
  // its line, even when it is refused for its agent.
  ASSERT_TRUE(cli.Get("/config"));
  auto game = s.Client(contract::CouponRequest::kAgent);
  ASSERT_TRUE(game.Get("/verifyCoupon?coupon=NONE"));
  s.Stop();
  s.log.Flush();
  const std::string text = ReadFile(s.dir / "access.log");
  // Six requests were sent and the three plain health checks are left out, so three lines remain.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_NE(text.find("Z 198.51.100.4 GET /health - 200 "), std::string::npos) << text;
  EXPECT_NE(text.find("Z 127.0.0.1 GET /config - 403 "), std::string::npos) << text;
  EXPECT_NE(text.find("Z 127.0.0.1 GET /verifyCoupon coupon=#"), std::string::npos) << text;
}

TEST(CouponService, TheAccessLogHasOneLinePerRequestAndNoCodeInTheClear) {
  RunningService s;
  s.Add(MakeCoupon("SECRETCODE42", 1, 0, 0, 1));
  EXPECT_EQ(json::parse(s.Verify("SECRETCODE42"))["result"], "success");
  EXPECT_EQ(json::parse(s.Verify("SECRETCODE42"))["result"], "used_coupon");
  // A quote and a line break would spoil the layout of the log if the code were written as
  // received.
  EXPECT_EQ(json::parse(s.Verify("SECRET\"CODE\n99"))["result"], "invalid");
  auto cli = s.Client(contract::CouponRequest::kAgent);
  ASSERT_TRUE(cli.Get("/verifyCoupon/SECRETCODE42"));  // a code in the wrong place: 404
  ASSERT_TRUE(cli.Get("/health"));

  // A line is written after its answer is sent, by the thread that served it, so two requests in a
  // row may reach the log in either order: stopping the service waits for every line, and the lines
  // are matched by what they say, not by their place.
  s.Stop();
  s.log.Flush();
  const std::string text = ReadFile(s.dir / "access.log");
  // This one search covers both codes and also the path that had a code in the wrong place.
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  const std::string tag = "coupon=#" + CouponCode::LogTag(s.store->LogKey(), "SECRETCODE42");
  std::istringstream lines(text);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // The health check is counted here, since these options name no trusted proxy.
  ASSERT_EQ(all.size(), 5u) << text;
  // Each row lists the pieces that one line must contain. The first two share a tag because the
  // same code gives the same tag, so only the outcome tells them apart.
  const std::vector<std::vector<std::string>> expected = {
      {"GET /verifyCoupon " + tag + " 200 ", "\"zinkpow\" success"},
      {"GET /verifyCoupon " + tag + " 200 ", "\"zinkpow\" used_coupon"},
      {"GET /verifyCoupon coupon=#", "\"zinkpow\" invalid"},
      {" 404 ", "\"zinkpow\" -"},
      {"GET /health - 200", "\"zinkpow\" ok"},
  };
  for (const auto& parts : expected) {
    const auto matches = std::count_if(all.begin(), all.end(), [&](const std::string& line) {
      return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; });
    });
    // Exactly one match per row means that no line is missing or written twice.
    EXPECT_EQ(matches, 1) << parts[0] << " ... " << parts[1] << " in\n" << text;
  }
}

}  // namespace
}  // namespace zorblast::server::test
