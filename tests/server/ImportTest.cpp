// `coupon import`: the CSV reader's faults name their line, and the command adds a whole file or
// nothing, on both stores, through the real binary.
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "CouponCsv.h"
#include "PgCouponStore.h"
#include "StoreFixture.h"

namespace zorblast::server::test {
namespace {

TEST(CouponCsv, ReadsColumnsInAnyOrderWithDefaultsAndQuotes) {
  const CsvCoupons parsed = ParseCouponCsv(
      "uses,code,rubi,expires,costume,coin\r\n"
      "3,PLAIN,100,2030-01-31,,\r\n"
      "\r\n"
      ",\"with,comma\",5,,7,20\n"
      ",\"q\"\"uote\",0,,,\n"
      ",MOST,1000000,,,1000000\n");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.coupons.size(), 4u);
  EXPECT_EQ(parsed.lines, (std::vector<int>{2, 4, 5, 6}));
  const Coupon& plain = parsed.coupons[0];
  EXPECT_EQ(plain.code, "PLAIN");
  EXPECT_EQ(plain.rubi, 100);
  EXPECT_EQ(plain.maxUses, 3);
  EXPECT_EQ(plain.costumeId, 0);
  EXPECT_EQ(plain.expiresAt, EndOfDay("2030-01-31"));
  EXPECT_EQ(parsed.coupons[1].code, "with,comma");
  EXPECT_EQ(parsed.coupons[1].costumeId, 7);
  EXPECT_EQ(parsed.coupons[1].coin, 20);
  EXPECT_EQ(parsed.coupons[1].maxUses, 1);
  EXPECT_EQ(parsed.coupons[1].expiresAt, std::nullopt);
  EXPECT_EQ(parsed.coupons[2].code, "q\"uote");
  EXPECT_EQ(parsed.coupons[3].rubi, 1'000'000);
  EXPECT_EQ(parsed.coupons[3].coin, 1'000'000);
}

// Spreadsheets save "UTF-8 CSV" with a byte order mark before the header; it is not part of the first column.
TEST(CouponCsv, ReadsAFileThatStartsWithAByteOrderMark) {
  const CsvCoupons parsed = ParseCouponCsv("\xEF\xBB\xBF" "code,rubi\r\nSPREAD,5\r\n");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.coupons.size(), 1u);
  EXPECT_EQ(parsed.coupons[0].code, "SPREAD");
  EXPECT_EQ(parsed.lines, (std::vector<int>{2}));
  // Only before the header: a mark inside a code stays part of it, and fails the code's check.
  EXPECT_NE(ParseCouponCsv("code,rubi\n\xEF\xBB\xBF" "A,1\n").error, "");
}

TEST(CouponCsv, AFaultNamesItsLineAndKeepsNothing) {
  const std::string header = "code,rubi,coin,costume,uses,expires\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1: no header"},
      {"code,rubies\nA,1\n", "line 1: unknown column 'rubies'"},
      {"code,coin\nA,1\n", "line 1: the header must name the columns code and rubi"},
      {"code,rubi,code\n", "line 1: column 'code' twice"},
      {header + "A,1,,,,\nB,1,,\n", "line 3: 4 fields, the header names 6"},
      {header + "A,1,,,,\n\nA,2,,,,\n", "line 4: the code A is already on line 2"},
      {header + "has space,1,,,,\n", "line 2: the code must be"},
      {header + ",1,,,,\n", "line 2: the code must be"},
      {header + "A,,,,,\n", "line 2: rubi must be"},
      {header + "A,-1,,,,\n", "line 2: rubi must be"},
      {header + "A,1x,,,,\n", "line 2: rubi must be"},
      {header + "A,1000001,,,,\n", "line 2: rubi must be a whole number in 0..1000000"},
      {header + "A,1,1000001,,,\n", "line 2: coin must be a whole number in 0..1000000"},
      {header + "A,0,,7,,\n", "line 2: a costume coupon needs rubi above 0"},
      {header + "A,1,,,0,\n", "line 2: uses must be"},
      {header + "A,1,,,,2030-02-30\n", "line 2: expires must be a date"},
      {header + "\"A,1,,,,\n", "line 2: unbalanced quotes"},
      {header + "\"A\"x,1,,,,\n", "line 2: unbalanced quotes"},
  };
  for (const auto& c : cases) {
    const CsvCoupons parsed = ParseCouponCsv(c.text);
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.text << " -> " << parsed.error;
    EXPECT_TRUE(parsed.coupons.empty()) << c.text;
  }
}

struct Ran {
  int status;
  std::string output;
};
Ran RunServer(const std::string& args) {
  Ran ran{-1, ""};
  std::FILE* pipe = popen((ServerBinary() + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
  const int raw = pclose(pipe);
  ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return ran;
}

class ImportCommand : public BothStores {};

TEST_P(ImportCommand, AddsTheWholeFileOrNothing) {
  const std::string db = "--db '" + spec() + "'";
  WriteFile(dir_ / "good.csv", "code,rubi,uses\nSPRING-1,100,1\nSPRING-2,100,1\nTEAM,50,10\n");
  Ran ran = RunServer("coupon import " + (dir_ / "good.csv") + " " + db + " --create-db");
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "imported 3 coupons\n");

  // A code that exists already, on line 3: named, and the new codes around it are not added.
  WriteFile(dir_ / "clash.csv", "code,rubi\nNEW-1,1\nSPRING-2,1\nNEW-2,1\n");
  ran = RunServer("coupon import " + (dir_ / "clash.csv") + " " + db);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.output.find("clash.csv: line 3: a coupon with the code SPRING-2 exists; no coupon added"),
            std::string::npos)
      << ran.output;
  WriteFile(dir_ / "bad.csv", "code,rubi\nNEW-3,1\nNEW-4,lots\n");
  ran = RunServer("coupon import " + (dir_ / "bad.csv") + " " + db);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.output.find("bad.csv: line 3: rubi must be"), std::string::npos) << ran.output;
  // A costume the game does not have, after one it has.
  WriteFile(dir_ / "costume.csv", "code,rubi,costume\nNEW-5,100,10003\nNEW-6,100,99999\n");
  ran = RunServer("coupon import " + (dir_ / "costume.csv") + " " + db);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.output.find("costume.csv: line 3: costume 99999 is not a costume of the game"), std::string::npos)
      << ran.output;

  ran = RunServer("coupon list " + db);
  ASSERT_EQ(ran.status, 0) << ran.output;
  for (const char* code : {"SPRING-1", "SPRING-2", "TEAM"}) EXPECT_NE(ran.output.find(code), std::string::npos) << code;
  for (const char* code : {"NEW-1", "NEW-2", "NEW-3", "NEW-5"}) EXPECT_EQ(ran.output.find(code), std::string::npos) << code;
  EXPECT_NE(ran.output.find("0/10"), std::string::npos) << ran.output;

  ran = RunServer("coupon revoke TEAM " + db);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_NE(RunServer("coupon list " + db).output.find("revoked"), std::string::npos);
  EXPECT_EQ(RunServer("coupon import " + (dir_ / "missing.csv") + " " + db).status, 1);
}

ZORBLAST_ON_BOTH_STORES(ImportCommand);

TEST(PgSchema, IsMadeOnceEvenWhenInstancesStartTogetherAndANewerOneIsRefused) {
  ZORBLAST_REQUIRE_POSTGRES(cluster);
  const std::string uri = cluster->NewDatabase();
  std::vector<std::thread> starts;
  std::atomic<int> opened{0};
  for (int i = 0; i < 6; ++i)
    starts.emplace_back([&] {
      std::string error;
      if (OpenCouponStore(uri, {}, &error)) ++opened;
      else ADD_FAILURE() << error;
    });
  for (auto& t : starts) t.join();
  EXPECT_EQ(opened, 6);
  const std::string latest = std::to_string(PgCouponStore::SchemaVersion());
  EXPECT_EQ(cluster->Exec(uri, "DO $$ BEGIN IF (SELECT count(*) FROM schema_version) <> 1 OR "
                               "(SELECT version FROM schema_version) <> " + latest +
                                   " THEN RAISE 'not one row of the latest version'; END IF; END $$"),
            "");
  ASSERT_EQ(cluster->Exec(uri, "UPDATE schema_version SET version = 99"), "");
  std::string error;
  EXPECT_EQ(OpenCouponStore(uri, {}, &error), nullptr);
  EXPECT_NE(error.find("schema version 99, newer than this server's " + latest), std::string::npos) << error;
  EXPECT_EQ(error.find("postgresql://zorblast@127.0.0.1:"), 0u) << error;
}

TEST(PgSchema, AnUnreachableDatabaseStopsTheStartWithTheReason) {
  std::string error;
  // A port nothing listens on (the cluster's own, when there is none, is as good as any).
  EXPECT_EQ(OpenCouponStore("postgresql://u:secret@127.0.0.1:1/none", {}, &error), nullptr);
  EXPECT_NE(error.find("postgresql://u:***@127.0.0.1:1/none: "), std::string::npos) << error;
  EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

}  // namespace
}  // namespace zorblast::server::test
