// An empty profile per test (ProfileFixture) with the trace collected, a fresh collection of costumes
// read from it, and local times in a named zone turned into timestamps.
#pragma once
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "costumes/ItemManager.h"
#include "costumes/ProfileFixture.h"
#include "platform/core/Trace.h"
#include "support/ScopedEnv.h"

namespace daily_test {

class DailyFixture : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Kelvaran::ItemManager::Instance().Initialize();  // the collection of this test's profile
    Lines().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { Lines().push_back(line); });
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    ProfileFixture::TearDown();
  }
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : Lines())
      if (l["event"] == name) out.push_back(l);
    return out;
  }

  // "2024-03-10 23:59" (seconds optional) on the wall clock of zone, as seconds since 1970.
  static long long At(const char* zone, const char* local) {
    testsupport::ScopedEnv env({{"TZ", zone}});
    std::tm tm{};
    int sec = 0;
    const int n = std::sscanf(local, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &sec);
    EXPECT_GE(n, 5) << local;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;
    return static_cast<long long>(mktime(&tm));
  }

  static std::vector<nlohmann::json>& Lines() {
    static std::vector<nlohmann::json> lines;
    return lines;
  }
};

}  // namespace daily_test
