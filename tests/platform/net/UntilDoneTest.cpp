// A routine's wait for an operation finished elsewhere: it resumes on the frame after the operation is
// done, whether the operation says so by a method or a flag, and it never owns the operation.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/net/UntilDone.h"

namespace {
using namespace engine;

class Host : public Component {};

struct FlagOperation {
  bool isDone = false;
  void Finish() { isDone = true; }
};
struct MethodOperation {
  bool done = false;
  bool isDone() const { return done; }
  void Finish() { done = true; }
};

// Keeps the operation alive as a caller's local does.
template <class Operation>
Routine Wait(std::shared_ptr<Operation> operation, bool* resumed) {
  co_await net::UntilDone(operation);
  *resumed = true;
}

template <class Operation>
class UntilDoneTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
using Operations = ::testing::Types<FlagOperation, MethodOperation>;
TYPED_TEST_SUITE(UntilDoneTest, Operations);

TYPED_TEST(UntilDoneTest, ResumesOnceDoneAndNeverOwnsTheOperation) {
  Host& host = Scene::Active().Create("host").AddComponent<Host>();
  auto operation = std::make_shared<TypeParam>();
  std::weak_ptr<TypeParam> watch = operation;
  bool resumed = false;
  host.StartRoutine(Wait(operation, &resumed));
  for (int i = 0; i < 5; ++i) Engine::Tick(1.0 / 60);
  EXPECT_FALSE(resumed);
  // This test and the routine's parameter: the wait itself holds none.
  EXPECT_EQ(watch.use_count(), 2);
  operation->Finish();
  Engine::Tick(1.0 / 60);
  EXPECT_TRUE(resumed);
}

}  // namespace
