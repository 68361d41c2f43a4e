// GameObject::GetComponent, GetComponents and ForEachComponent keep what they learnt of an object's
// component types; they must answer what a dynamic_cast over every component answers, whatever was added
// or destroyed since the last look-up, for derived types, for interfaces and for types whose Component
// base is not the first.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
using namespace engine;

struct Talker {
  virtual ~Talker() = default;
  virtual int Say() const = 0;
};
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Speaker : Component, Talker {
  int Say() const override { return 1; }
};
struct TalkerFirst : Talker, Component {  // its Component part is not at the start of the object
  int Say() const override { return 2; }
};

// The look-up without any memory: every component, the ones being destroyed skipped.
template <class T>
std::vector<T*> Scan(const GameObject& o) {
  std::vector<T*> out;
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !(c->isPendingDestroy() && !o.isPendingDestroy())) out.push_back(t);
  return out;
}

template <class T>
void ExpectSameAsScan(const GameObject& o, const std::string& step) {
  const auto scanned = Scan<T>(o);
  EXPECT_EQ(o.GetComponents<T>(), scanned) << typeid(T).name() << " after " << step;
  EXPECT_EQ(o.GetComponent<T>(), scanned.empty() ? nullptr : scanned.front()) << typeid(T).name() << " after " << step;
  // ForEachComponent: the same walk with the ones being destroyed kept.
  std::vector<T*> all, walked;
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
  o.ForEachComponent<T>([&](T& t) { walked.push_back(&t); });
  EXPECT_EQ(walked, all) << typeid(T).name() << ", every one, after " << step;
}

void ExpectAllSameAsScan(const GameObject& o, const std::string& step) {
  ExpectSameAsScan<Base>(o, step);
  ExpectSameAsScan<Derived>(o, step);
  ExpectSameAsScan<Other>(o, step);
  ExpectSameAsScan<Speaker>(o, step);
  ExpectSameAsScan<TalkerFirst>(o, step);
  ExpectSameAsScan<Talker>(o, step);
  ExpectSameAsScan<Component>(o, step);
}

void AddOneOf(GameObject& o, unsigned kind) {
  switch (kind % 5) {
    case 0: o.AddComponent<Base>(); break;
    case 1: o.AddComponent<Derived>(); break;
    case 2: o.AddComponent<Other>(); break;
    case 3: o.AddComponent<Speaker>(); break;
    default: o.AddComponent<TalkerFirst>(); break;
  }
}

class ComponentLookup : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(ComponentLookup, AnswersAsAScanThroughAddsAndDestructions) {
  std::mt19937 rng(5);
  for (int round = 0; round < 10; ++round) {
    GameObject& o = Scene::Active().Create("o");
    for (int step = 0; step < 60; ++step) {
      const std::string name = "round " + std::to_string(round) + " step " + std::to_string(step);
      switch (rng() % 3) {
        case 0:
          AddOneOf(o, rng());
          break;
        case 1:
          // Destroyed at the end of the frame; skipped by the look-ups from now on.
          if (o.components().size() > 1) Destroy(o.components()[1 + rng() % (o.components().size() - 1)].get());
          break;
        default:
          Engine::Tick(1.0 / 60);
          break;
      }
      ExpectAllSameAsScan(o, name);
    }
    Destroy(&o);
    Engine::Tick(1.0 / 60);
  }
}

TEST_F(ComponentLookup, ATypeFirstMissingIsFoundOnceAdded) {
  GameObject& o = Scene::Active().Create("o");
  EXPECT_EQ(o.GetComponent<Talker>(), nullptr);
  EXPECT_EQ(o.GetComponent<Base>(), nullptr);
  auto& speaker = o.AddComponent<TalkerFirst>();
  auto& derived = o.AddComponent<Derived>();
  EXPECT_EQ(o.GetComponent<Talker>(), static_cast<Talker*>(&speaker));
  EXPECT_EQ(o.GetComponent<Talker>()->Say(), 2);
  EXPECT_EQ(o.GetComponent<TalkerFirst>(), &speaker);
  EXPECT_EQ(o.GetComponent<Base>(), &derived);
  Destroy(&derived);
  EXPECT_EQ(o.GetComponent<Base>(), nullptr);
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(o.GetComponent<Base>(), nullptr);
  EXPECT_EQ(o.GetComponent<TalkerFirst>(), &speaker);
}

TEST_F(ComponentLookup, AnObjectWithMoreComponentsThanTheMemoryHoldsIsStillAnswered) {
  GameObject& o = Scene::Active().Create("o");
  for (unsigned i = 0; i < 80; ++i) {
    AddOneOf(o, i);
    ExpectAllSameAsScan(o, std::to_string(i + 1) + " components");
  }
  Destroy(o.components()[70].get());
  Engine::Tick(1.0 / 60);
  ExpectAllSameAsScan(o, "a destruction among 80");
  while (o.components().size() > 10) {
    Destroy(o.components().back().get());
    Engine::Tick(1.0 / 60);
  }
  ExpectAllSameAsScan(o, "back to 10");
}

}  // namespace
