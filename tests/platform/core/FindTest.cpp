// GameObject::Find and the tag finds, through their indices, answer what a full scan of the object store
// answers: the objects of that name (tag) that are active in the hierarchy and not being destroyed, in
// creation order (Find: the first of them); and their answers, and those of GetComponentInChildren,
// change only with the epoch.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace {
using namespace engine;

// The look-up as it was before the index: every object, filtered, the smallest serial wins.
GameObject* ScanFind(const std::string& name) {
  GameObject* best = nullptr;
  for (const auto& o : World::Get().objects())
    if (!o->isPendingDestroy() && o->name() == name && o->activeInHierarchy() &&
        (!best || o->serial() < best->serial()))
      best = o.get();
  return best;
}

std::vector<GameObject*> ScanWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (const auto& o : World::Get().objects())
    if (!o->isPendingDestroy() && o->CompareTag(tag) && o->activeInHierarchy()) out.push_back(o.get());
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->serial() < b->serial(); });
  return out;
}

const std::vector<std::string> kNames = {"a", "b", "c", "a(Clone)"};
struct Brain : Component {};
const std::vector<std::string> kTags = {"Untagged", "Enemy", "Arrow"};

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    SceneManager::Register(1, {"Main", {}, [](Scene& s) {
                                 s.Create("a");
                                 s.Create("b").transform().SetParent(&s.Create("a").transform());
                               }});
    Templates::Register(Template("a", [](GameObject& root, const Template&) {
      root.SetTag("Enemy");
      Scene::Active().Create("b", &root.transform()).SetTag("Arrow");
    }));
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Tick(1.0 / 60); }
  static void ExpectSameAsScan(const std::string& step) {
    for (const auto& n : kNames) EXPECT_EQ(GameObject::Find(n), ScanFind(n)) << "name " << n << " after " << step;
    for (const auto& t : kTags) {
      const auto scanned = ScanWithTag(t);
      EXPECT_EQ(GameObject::FindGameObjectsWithTag(t), scanned) << "tag " << t << " after " << step;
      EXPECT_EQ(*GameObject::LiveWithTag(t), scanned) << "kept tag list " << t << " after " << step;
      EXPECT_EQ(GameObject::FindWithTag(t), scanned.empty() ? nullptr : scanned.front()) << "tag " << t << " after " << step;
    }
  }
};

TEST_F(Find, DuplicatesRenamesParentingAndDestructionPickTheScansObject) {
  GameObject& first = Scene::Active().Create("a");
  GameObject& second = Scene::Active().Create("a");
  GameObject& later = Scene::Active().Create("b");
  EXPECT_EQ(GameObject::Find("a"), &first);

  first.SetActive(false);  // an inactive earlier one gives way to the next
  EXPECT_EQ(GameObject::Find("a"), &second);
  first.SetActive(true);
  EXPECT_EQ(GameObject::Find("a"), &first);

  later.SetName("a");  // renamed into the name: its age, not the rename, decides
  EXPECT_EQ(GameObject::Find("a"), &first);
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  first.SetName("c");
  EXPECT_EQ(GameObject::Find("a"), &second);
  EXPECT_EQ(GameObject::Find("c"), &first);

  GameObject& hidden = Scene::Active().Create("holder");
  hidden.SetActive(false);
  second.transform().SetParent(&hidden.transform());  // inactive through its parent
  EXPECT_EQ(GameObject::Find("a"), &later);
  second.transform().SetParent(nullptr);
  EXPECT_EQ(GameObject::Find("a"), &second);

  Destroy(&second);  // pending until the end of the frame, and already not found
  EXPECT_EQ(GameObject::Find("a"), &later);
  Frame();
  EXPECT_EQ(GameObject::Find("a"), &later);
  ExpectSameAsScan("the sequence");
}

TEST_F(Find, SceneLoadsReplaceTheIndexedObjectsAndKeepSurvivors) {
  SceneManager::LoadSceneNow(1);
  Frame();
  GameObject& keeper = Scene::Active().Create("a");
  DontDestroyOnLoad(keeper);
  GameObject* builtFirst = GameObject::Find("a");
  ASSERT_NE(builtFirst, &keeper);
  SceneManager::ReloadActiveScene();
  Frame();
  // The scene's own "a" objects are new and younger than the survivor.
  EXPECT_EQ(GameObject::Find("a"), &keeper);
  keeper.SetActive(false);
  ASSERT_NE(GameObject::Find("a"), nullptr);
  EXPECT_EQ(GameObject::Find("a")->transform().parent(), nullptr);
  ExpectSameAsScan("a reload");
  Engine::Reset();
  for (const auto& n : kNames) EXPECT_EQ(GameObject::Find(n), nullptr);
}

// Random operations on a small world, compared with the scan after each one.
TEST_F(Find, RandomOperationsAgreeWithTheScan) {
  std::mt19937 rng(5);
  std::vector<Ref<GameObject>> live;
  auto pick = [&]() -> GameObject* {
    std::erase_if(live, [](const Ref<GameObject>& r) { return !r; });
    if (live.empty()) return nullptr;
    return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)].get();
  };
  auto name = [&] { return kNames[std::uniform_int_distribution<size_t>(0, kNames.size() - 1)(rng)]; };
  for (int step = 0; step < 3000; ++step) {
    // An answer kept from before the step is still good while the epoch stays the same.
    const uint64_t epoch = GameObject::FindEpoch();
    std::vector<GameObject*> before;
    for (const auto& n : kNames) before.push_back(GameObject::Find(n));
    std::vector<std::pair<Ref<GameObject>, Brain*>> brains;
    for (const auto& r : live)
      if (r) brains.emplace_back(r, r->GetComponentInChildren<Brain>());
    const int op = std::uniform_int_distribution<int>(0, 11)(rng);
    GameObject* o = pick();
    std::string what;
    if (op <= 2 || !o) {
      live.emplace_back(&Scene::Active().Create(name()));
      what = "create";
    } else if (op == 3) {
      if (std::uniform_int_distribution<int>(0, 1)(rng)) {
        o->SetName(name());
      } else {
        o->SetTag(kTags[std::uniform_int_distribution<size_t>(0, kTags.size() - 1)(rng)]);
      }
      what = "rename or retag";
    } else if (op == 4) {
      o->SetActive(!o->activeSelf());
      what = "activation";
    } else if (op == 5) {
      GameObject* p = pick();
      bool cycle = false;  // a parent under its own child is refused; keep the tree a tree
      for (Transform* t = p ? &p->transform() : nullptr; t; t = t->parent()) cycle = cycle || t == &o->transform();
      o->transform().SetParent(p && !cycle ? &p->transform() : nullptr);
      what = "parenting";
    } else if (op == 6) {
      Destroy(o);
      what = "destroy";
    } else if (op == 7) {
      live.emplace_back(&Instantiate("a", std::uniform_int_distribution<int>(0, 1)(rng) ? &o->transform() : nullptr));
      what = "copy";
    } else if (op == 8) {
      Frame();
      what = "frame";
    } else if (op == 9) {
      o->AddComponent<Brain>();
      what = "component added";
    } else if (op == 10) {
      if (Brain* b = o->GetComponent<Brain>()) {
        Destroy(b);
        what = "component destroyed";
      } else {
        o->transform().SetAsFirstSibling();
        what = "moved first among siblings";
      }
    } else if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) {
      SceneManager::LoadSceneNow(1);
      what = "scene load";
    } else {
      DontDestroyOnLoad(o->transform().root().gameObject());
      what = "survive loads";
    }
    ExpectSameAsScan(what + " at step " + std::to_string(step));
    if (GameObject::FindEpoch() == epoch) {
      for (size_t i = 0; i < kNames.size(); ++i)
        EXPECT_EQ(GameObject::Find(kNames[i]), before[i]) << "name " << kNames[i] << " changed under the same epoch after "
                                                          << what << " at step " << step;
      for (const auto& [o, brain] : brains) {
        if (!o) continue;
        EXPECT_EQ(o->GetComponentInChildren<Brain>(), brain)
            << "the brain under " << o->name() << " changed under the same epoch after " << what << " at step " << step;
      }
    }
    if (HasFailure()) break;
  }
}

}  // namespace

// GetComponentInChildren walks the subtree without collecting it; it must answer the first of what
// GetComponentsInChildren collects: depth first, a child's descendants before its next sibling, the
// object itself first, inactive subtrees skipped unless asked.
struct Marker : Component {};

TEST(ComponentInChildren, IsTheFirstOfTheCollectedComponentsInRandomTrees) {
  Engine::Reset();
  std::mt19937 rng(9);
  for (int round = 0; round < 20; ++round) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 30; ++i) {
      Transform* parent = objects.empty() || rng() % 4 == 0 ? nullptr : &objects[rng() % objects.size()]->transform();
      GameObject& o = Scene::Active().Create("o" + std::to_string(i), parent);
      if (rng() % 3 == 0) o.AddComponent<Marker>();
      objects.push_back(&o);
    }
    for (GameObject* o : objects)
      if (rng() % 5 == 0) o->SetActive(false);
    for (GameObject* o : objects)
      for (bool inactive : {false, true}) {
        const auto all = o->GetComponentsInChildren<Marker>(inactive);
        EXPECT_EQ(o->GetComponentInChildren<Marker>(inactive), all.empty() ? nullptr : all.front())
            << o->name() << (inactive ? " with inactive" : "");
      }
    for (GameObject* o : objects) Destroy(o);
    Engine::Tick(1.0 / 60);
  }
  // Depth first: the first child's grandchild comes before the second child.
  GameObject& root = Scene::Active().Create("root");
  GameObject& first = Scene::Active().Create("first", &root.transform());
  Marker& deep = Scene::Active().Create("deep", &first.transform()).AddComponent<Marker>();
  Scene::Active().Create("second", &root.transform()).AddComponent<Marker>();
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &deep);
  first.SetActive(false);
  EXPECT_NE(root.GetComponentInChildren<Marker>(), &deep);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &deep);
  root.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  Engine::Reset();
}
