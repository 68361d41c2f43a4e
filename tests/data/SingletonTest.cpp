// Singleton: one instance, initialised once, and stored before Initialize so re-entrant access (also
// through a cycle of singletons) finds the instance under construction.
#include "data/Singleton.h"

#include <gtest/gtest.h>

namespace {
using Kelvaran::Singleton;

class Second;

class First : public Singleton<First> {
 public:
  int initializeCount = 0;
  bool initialized = false;
  First* seenFromOwnInitialize = nullptr;
  Second* second = nullptr;
  void Initialize() override;

 private:
  friend class Singleton<First>;
  First() = default;
};

// Reached from First::Initialize; reaches back to First while First is still initialising.
class Second : public Singleton<Second> {
 public:
  int initializeCount = 0;
  First* firstSeen = nullptr;
  bool firstWasInitialized = true;
  void Initialize() override {
    Singleton::Initialize();
    ++initializeCount;
    firstSeen = &First::Instance();
    firstWasInitialized = firstSeen->initialized;
  }

 private:
  friend class Singleton<Second>;
  Second() = default;
};

void First::Initialize() {
  Singleton::Initialize();
  ++initializeCount;
  seenFromOwnInitialize = &First::Instance();
  second = &Second::Instance();
  initialized = true;
}

TEST(Singleton, ReentrantAccessGetsTheInstanceUnderConstruction) {
  First& first = First::Instance();
  EXPECT_EQ(&First::Instance(), &first);
  EXPECT_EQ(first.initializeCount, 1);
  EXPECT_TRUE(first.initialized);
  EXPECT_EQ(first.seenFromOwnInitialize, &first);

  Second& second = Second::Instance();
  EXPECT_EQ(first.second, &second);
  EXPECT_EQ(second.initializeCount, 1);
  EXPECT_EQ(second.firstSeen, &first) << "the cycle back to First made a second First";
  EXPECT_FALSE(second.firstWasInitialized);
}

}  // namespace
