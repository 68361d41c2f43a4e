// Scene loading, reload, surviving objects, templates and transforms.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/SceneManager.h"

namespace {
using namespace engine;

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // The counter is static, so the build callbacks can use it without a capture, but it outlives
    // each test and has to be zeroed here.
    builds = 0;
    SceneManager::Register(0, {"Loading", {}, [](Scene& s) { s.Create("loader"); ++builds; }});
    // The three empty steps set the pace of an asynchronous load: progress climbs by 0.3 a frame
    // and reaches 0.9 after the third.
    SceneManager::Register(1, {"Main", {[] {}, [] {}, [] {}}, [](Scene& s) { s.Create("hero"); ++builds; }});
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Tick(1.0 / 60); }
  static inline int builds = 0;
};

TEST_F(Scenes, ReloadKeepsObjectsThatSurviveLoadsAndReplacesTheRest) {
  SceneManager::LoadSceneNow(1);
  GameObject& keeper = Scene::Active().Create("keeper");
  DontDestroyOnLoad(keeper);
  // A Ref turns false once its object is gone, so the test can ask about the old hero after the
  // reload without touching a dead object.
  Ref<GameObject> keeperRef(&keeper);
  Ref<GameObject> hero(GameObject::Find("hero"));
  ASSERT_TRUE(hero);
  SceneManager::ReloadActiveScene();
  EXPECT_TRUE(hero);  // the load happens at the end of the frame
  Frame();
  EXPECT_FALSE(hero);
  EXPECT_TRUE(keeperRef);
  EXPECT_NE(GameObject::Find("hero"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  // One build from LoadSceneNow and one from the reload.
  EXPECT_EQ(builds, 2);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  // Set before the first tick; frames four to six then show the load holding at 0.9 with the old
  // scene still active.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    Frame();
    progress.push_back(op->progress());
  }
  EXPECT_NEAR(progress[0], 0.3f, 1e-5);
  EXPECT_NEAR(progress[2], 0.9f, 1e-5);
  EXPECT_FLOAT_EQ(progress[5], 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
  EXPECT_EQ(GameObject::Find("loader"), nullptr);
}

TEST_F(Scenes, InstantiateBuildsATemplateWithItsComponentsAwake) {
  struct Marker : Component {
    int value = 0;
    bool awokeWithValue = false;
    // Records whether value was already set when Awake ran. The builder assigns it after
    // AddComponent returns, so an Awake called inside AddComponent would still see 0 and leave the
    // flag false.
    void Awake() override { awokeWithValue = value == 7; }
  };
  Templates::Register(Template("enemy", [](GameObject& root, const Template& self) {
    root.SetTag("Enemy");
    root.AddComponent<Marker>().value = self.data().value("value", 0);
    Scene::Active().Create("body", &root.transform());
  }, {{"value", 7}}));
  GameObject& a = Instantiate("enemy");
  GameObject& b = Instantiate(*Templates::Find("enemy"), Vector3{2, 0}, Quaternion::identity());
  EXPECT_TRUE(a.GetComponent<Marker>()->awokeWithValue);
  EXPECT_NE(a.transform().Find("body"), nullptr);
  EXPECT_EQ(b.transform().position(), (Vector3{2, 0}));
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
}

TEST_F(Scenes, ReparentingKeepsWorldOrLocalPlacement) {
  GameObject& p = Scene::Active().Create("p");
  p.transform().SetPosition({10, 0});
  p.transform().SetLocalScale({2, 2, 1});
  p.transform().SetLocalEulerAngles({0, 0, 90});
  GameObject& c = Scene::Active().Create("c");
  c.transform().SetPosition({10, 2});

  // Keeping the world placement: the offset from p is (0, 2), turning it back by 90 degrees gives
  // (2, 0), and dividing by p's scale of 2 gives (1, 0). The local scale halves to cancel the
  // parent's.
  c.transform().SetParent(&p.transform(), true);
  const Vector3 local = c.transform().localPosition();
  EXPECT_NEAR(local.x, 1.0f, 1e-5);  // 2 units up = 1 local unit along the rotated x axis
  EXPECT_NEAR(local.y, 0.0f, 1e-5);
  EXPECT_NEAR(c.transform().position().y, 2.0f, 1e-5);
  EXPECT_NEAR(c.transform().localScale().x, 0.5f, 1e-5);

  GameObject& d = Scene::Active().Create("d");
  d.transform().SetLocalPosition({1, 0});
  // Keeping the local placement: (1, 0) is doubled by p's scale, turned to (0, 2) and added to
  // (10, 0), so d moves to a world y of 2 and takes on the parent's rotation.
  d.transform().SetParent(&p.transform(), false);
  EXPECT_EQ(d.transform().localPosition(), (Vector3{1, 0}));
  EXPECT_NEAR(d.transform().position().y, 2.0f, 1e-5);
  EXPECT_NEAR(d.transform().eulerAngles().z, 90.0f, 1e-3);
}

TEST(EulerAngles, RoundTripThroughQuaternions) {
  const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {0, 0, 270}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}};
  for (const Vector3& e : cases) {
    const Vector3 back = Quaternion::Euler(e).eulerAngles();
    // Compares the rotations and not the angles, since different Euler triples can describe the
    // same rotation.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.0f, 0.05f)
        << e.x << "," << e.y << "," << e.z;
  }
  EXPECT_NEAR(Quaternion::Euler(0, 0, 90).eulerAngles().z, 90.0f, 1e-3);
}

}  // namespace
