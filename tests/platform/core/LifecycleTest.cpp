// Locks the lifecycle truth table of Component.h with a recording component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Scene.h"

namespace {
using namespace engine;

// Shared by all recorders, so the order of callbacks across different components is kept too.
std::vector<std::string> g_log;

// Logs each callback as "id.Callback", so a test can state the exact sequence it expects,
// including callbacks that must not come.
class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}

 protected:
  void Awake() override { g_log.push_back(id_ + ".Awake"); }
  void OnEnable() override { g_log.push_back(id_ + ".OnEnable"); }
  void Start() override { g_log.push_back(id_ + ".Start"); }
  void Update() override { g_log.push_back(id_ + ".Update"); }
  void OnDisable() override { g_log.push_back(id_ + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id_ + ".OnDestroy"); }

 private:
  std::string id_;
};

class Lifecycle : public ::testing::Test {
 protected:
  // The log is cleared after the reset, so callbacks from objects the reset tears down can't show
  // up in the test.
  void SetUp() override {
    Engine::Reset();
    g_log.clear();
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Tick(1.0 / 60); }
  // Empties the log as it returns it, so each check sees just the callbacks since the previous
  // Take().
  static std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(Lifecycle, AddOnActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
  GameObject& go = Scene::Active().Create("a");
  go.AddComponent<Recorder>("r");
  // Awake and OnEnable have run by the time AddComponent returns, before any tick. Start waits for
  // the next frame, comes right before the first Update and is not repeated.
  EXPECT_EQ(Take(), (Log{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"r.Start", "r.Update"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"r.Update"}));
}

TEST_F(Lifecycle, InactiveObjectDefersEverythingToActivation) {
  GameObject& go = Scene::Active().Create("a");
  go.SetActive(false);
  // On an inactive object even Awake is held back, so code that adds a component here can't rely
  // on what its Awake sets up.
  go.AddComponent<Recorder>("r");
  Frame();
  EXPECT_TRUE(Take().empty());
  go.SetActive(true);
  EXPECT_EQ(Take(), (Log{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"r.Start", "r.Update"}));
}

TEST_F(Lifecycle, DeactivatingAnAncestorDisablesTheSubtreeAndReactivationDoesNotRestart) {
  GameObject& parent = Scene::Active().Create("p");
  GameObject& child = Scene::Active().Create("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  Frame();
  // Drops the callbacks of the first frame, so the checks below see only what the parent's
  // switching causes.
  Take();
  parent.SetActive(false);
  EXPECT_EQ(Take(), (Log{"c.OnDisable"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  // Coming back gives OnEnable alone: Awake and Start run once in a component's life, so
  // per-activation work belongs in OnEnable.
  EXPECT_EQ(Take(), (Log{"c.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"c.Update"}));
}

TEST_F(Lifecycle, ChildInactiveOnItsOwnStaysInactiveWhenParentReturns) {
  GameObject& parent = Scene::Active().Create("p");
  GameObject& child = Scene::Active().Create("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  // The child's own flag is separate from its parent's. Turning the parent on again leaves that
  // flag off, so the child gets no OnEnable.
  child.SetActive(false);
  parent.SetActive(false);
  Take();
  parent.SetActive(true);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentAwakesButIsNotEnabledUntilEnabled) {
  GameObject& go = Scene::Active().Create("a");
  Recorder* added = nullptr;
  {
    BuildScope scope;  // lets us disable the component before its callbacks run
    added = &go.AddComponent<Recorder>("r");
    added->SetEnabled(false);
  }
  Recorder& r = *added;
  // Awake depends on the object being active, not on the component being enabled. OnEnable, Start
  // and Update wait for SetEnabled(true).
  EXPECT_EQ(Take(), (Log{"r.Awake"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  r.SetEnabled(true);
  EXPECT_EQ(Take(), (Log{"r.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"r.Start", "r.Update"}));
}

TEST_F(Lifecycle, BuildScopeDefersAwakeUntilTheTreeIsWired) {
  std::string seen;
  // Awake writes through out, which is null until the test sets it. Were Awake to run inside
  // AddComponent, it would dereference that null pointer, so the wiring must happen before the
  // scope closes.
  struct Reader : Component {
    std::string* out = nullptr;
    std::string value;
    void Awake() override { *out = value; }
  };
  {
    BuildScope scope;
    GameObject& go = Scene::Active().Create("a");
    auto& r = go.AddComponent<Reader>();
    r.out = &seen;
    r.value = "wired";
    // Still inside the scope, so Awake has not copied the value yet.
    EXPECT_EQ(seen, "");
  }
  EXPECT_EQ(seen, "wired");
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject& go = Scene::Active().Create("a");
  go.AddComponent<Recorder>("r");
  Frame();
  Take();
  Ref<GameObject> ref(&go);
  Destroy(&go);
  EXPECT_TRUE(ref);  // still there until the flush
  Frame();           // no Update once marked
  // The frame that flushes the object gives OnDisable before OnDestroy and no Update. Afterwards
  // the Ref reads null instead of dangling.
  EXPECT_EQ(Take(), (Log{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndTheirRefsReadNull) {
  GameObject& parent = Scene::Active().Create("p");
  GameObject& child = Scene::Active().Create("c", &parent.transform());
  auto& rc = child.AddComponent<Recorder>("c");
  // A Ref to the component must go null along with the one to its object, though only the parent
  // was passed to Destroy.
  Ref<Recorder> compRef(&rc);
  Ref<GameObject> childRef(&child);
  Destroy(&parent);
  Frame();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  // A new object may take the freed slot; the old handle must still read null.
  Scene::Active().Create("new");
  EXPECT_FALSE(childRef);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject& go = Scene::Active().Create("a");
  auto& r = go.AddComponent<Recorder>("r");
  Frame();
  Take();
  Destroy(&r);
  // The look-up stops returning the component as soon as it is marked, while its OnDisable and
  // OnDestroy wait for the end of the frame.
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  Frame();
  EXPECT_EQ(Take(), (Log{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(go.components().size(), 1u);  // the Transform
}

TEST_F(Lifecycle, DelayedDestroyFollowsGameTime) {
  GameObject& go = Scene::Active().Create("a");
  Ref<GameObject> ref(&go);
  Destroy(&go, 0.5f);
  for (int i = 0; i < 25; ++i) Frame();  // 0.4167 s
  EXPECT_TRUE(ref);
  // Six more make 31 frames, about 0.517 s, just past the 0.5 s delay.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FindByTagIsInCreationOrderAndSkipsInactive) {
  GameObject& a = Scene::Active().Create("a");
  GameObject& b = Scene::Active().Create("b");
  GameObject& c = Scene::Active().Create("c");
  // Tagged in the order c, a, b, so a result in tagging order would differ from the expected
  // creation order a, c.
  for (GameObject* g : {&c, &a, &b}) g->SetTag("Enemy");
  b.SetActive(false);
  const auto found = GameObject::FindGameObjectsWithTag("Enemy");
  // ASSERT ends the test here on a wrong size, before the elements are indexed.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &c);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), &a);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  // Creates its object from inside an Update, once only; the flag keeps the second frame from
  // adding another.
  struct Spawner : Component {
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      Scene::Active().Create("late").AddComponent<Recorder>("late");
    }
  };
  Scene::Active().Create("s").AddComponent<Spawner>();
  Frame();
  // The new object wakes at once within the running frame, but gets neither Start nor Update until
  // the next one.
  EXPECT_EQ(Take(), (Log{"late.Awake", "late.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Log{"late.Start", "late.Update"}));
}

}  // namespace
