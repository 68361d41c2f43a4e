// Trigger contacts: begin once per contact on both bodies, end on separation, shapes in world space,
// silent ends for bodies that go away, and the sweep agrees with testing every pair.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"

namespace {
using namespace engine;

// Builds small scenes of circles and boxes, steps whole engine frames and checks which trigger
// contacts begin and end. Contacts components append their callbacks to this shared log, and Take
// hands it over and empties it, so a check sees just what came since the last one. An entry such
// as "hero+arrow@2" says that the listener labelled hero was told in frame 2 that arrow entered;
// "-" marks an exit. Frames count from the last reset, so an added Frame call shifts the numbers
// expected after it.
std::vector<std::string> g_log;

class Contacts : public Component {
 public:
  explicit Contacts(std::string who) : who_(std::move(who)) {}
  std::function<void(Collider2D&)> onEnter;
  void OnTriggerEnter2D(Collider2D& other) override {
    g_log.push_back(who_ + "+" + other.gameObject().name() + "@" + std::to_string(Time::frameCount()));
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override {
    g_log.push_back(who_ + "-" + other.gameObject().name() + "@" + std::to_string(Time::frameCount()));
  }

 private:
  std::string who_;
};

class PhysicsTriggers : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    g_log.clear();
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Tick(1.0 / 60); }
  static std::vector<std::string> Take() { return std::exchange(g_log, {}); }
  static GameObject& Body(const char* name, Vector3 at, float radius, bool trigger = true) {
    GameObject& go = Scene::Active().Create(name);
    go.transform().SetPosition(at);
    auto& c = go.AddComponent<CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    go.AddComponent<Contacts>(name);
    return go;
  }
};
using Log = std::vector<std::string>;

TEST_F(PhysicsTriggers, ContactBeginsOnceOnBothBodiesAndAgainAfterLeaving) {
  GameObject& hero = Body("hero", {0, 0, 0}, 0.5f);
  hero.AddComponent<Contacts>("hero2");
  GameObject& arrow = Scene::Active().Create("arrow");
  arrow.transform().SetPosition({3, 0, 0});
  arrow.AddComponent<BoxCollider2D>().size = {1, 0.2f};
  arrow.AddComponent<Contacts>("arrow");
  Frame();
  EXPECT_TRUE(Take().empty());
  arrow.transform().SetPosition({0.9f, 0, 0});  // the box's left edge enters the circle
  Frame();
  // The left edge is at 0.9 - 0.5 = 0.4, inside the radius of 0.5. Both listeners on hero are
  // told, in the order they were added, then the one on arrow.
  EXPECT_EQ(Take(), (Log{"hero+arrow@2", "hero2+arrow@2", "arrow+hero@2"}));
  // Frames 3 to 7 move the box from 0.9 to 0.4 while it stays in touch; a contact that merely
  // lasts logs nothing.
  for (int i = 0; i < 5; ++i) {
    arrow.transform().Translate({-0.1f, 0, 0});
    Frame();
  }
  EXPECT_TRUE(Take().empty());
  arrow.transform().SetPosition({3, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (Log{"hero-arrow@8", "hero2-arrow@8", "arrow-hero@8"}));
  arrow.transform().SetPosition({0, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (Log{"hero+arrow@9", "hero2+arrow@9", "arrow+hero@9"}));
  EXPECT_EQ(Physics2D::ContactCount(), 1u);
}

struct Shape {
  bool circle;
  Vector2 size;  // box size, or radius in x
  Vector3 at;
  Vector3 scale{1, 1, 1};
  float rotationZ = 0;
  Vector2 offset{};
  bool trigger = true;
};
struct PairCase {
  const char* what;
  Shape a, b;
  bool touching;
};

TEST_F(PhysicsTriggers, ShapesOverlapInWorldSpace) {
  // Scale applies to size and offset alike: offset 1 under scale 2 centres the box at 2, spanning
  // 1 to 3, which covers 2.5. A circle takes the larger axis scale: radius 1 plus 0.5 reaches past
  // 1.4, while the smaller scale would stop at 1. Turned by 90 degrees, the 2 by 0.2 box reaches 1
  // upwards and just 0.1 sideways.
  const PairCase cases[] = {
      {"boxes sharing an edge", {false, {1, 1}, {0, 0, 0}}, {false, {1, 1}, {1, 0, 0}}, true},
      {"boxes apart", {false, {1, 1}, {0, 0, 0}}, {false, {1, 1}, {1.01f, 0, 0}}, false},
      {"circles overlapping", {true, {0.5f, 0}, {0, 0, 0}}, {true, {0.5f, 0}, {0.99f, 0, 0}}, true},
      {"circles with overlapping bounds only", {true, {0.5f, 0}, {0, 0, 0}}, {true, {0.5f, 0}, {0.72f, 0.72f, 0}}, false},
      {"circle on a box corner", {false, {1, 1}, {0, 0, 0}}, {true, {0.5f, 0}, {0.85f, 0.85f, 0}}, true},
      {"circle beside a box corner", {false, {1, 1}, {0, 0, 0}}, {true, {0.5f, 0}, {0.9f, 0.9f, 0}}, false},
      {"scaled box", {false, {1, 1}, {0, 0, 0}, {3, 3, 1}}, {false, {1, 1}, {1.9f, 0, 0}}, true},
      {"circle under a non-uniform scale", {true, {0.5f, 0}, {0, 0, 0}, {2, 1, 1}}, {true, {0.5f, 0}, {1.4f, 0, 0}}, true},
      {"offset box", {false, {1, 1}, {0, 0, 0}, {2, 2, 1}, 0, {1, 0}}, {false, {0.2f, 0.2f}, {2.5f, 0, 0}}, true},
      {"box turned upright reaches up", {false, {2, 0.2f}, {0, 0, 0}, {1, 1, 1}, 90}, {false, {0.1f, 0.1f}, {0, 0.9f, 0}}, true},
      {"box turned upright no longer reaches sideways", {false, {2, 0.2f}, {0, 0, 0}, {1, 1, 1}, -90}, {false, {0.1f, 0.1f}, {0.5f, 0, 0}}, false},
      {"two solid bodies", {true, {0.5f, 0}, {0, 0, 0}, {1, 1, 1}, 0, {}, false}, {true, {0.5f, 0}, {0, 0, 0}, {1, 1, 1}, 0, {}, false}, false},
      {"one trigger suffices", {true, {0.5f, 0}, {0, 0, 0}, {1, 1, 1}, 0, {}, false}, {true, {0.5f, 0}, {0, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    // A fresh scene for each case, so the count below covers this pair alone.
    Engine::Reset();
    for (const Shape* s : {&c.a, &c.b}) {
      GameObject& go = Scene::Active().Create("body");
      go.transform().SetPosition(s->at);
      go.transform().SetLocalScale(s->scale);
      go.transform().SetLocalEulerAngles({0, 0, s->rotationZ});
      Collider2D* col;
      if (s->circle) {
        auto& circle = go.AddComponent<CircleCollider2D>();
        circle.radius = s->size.x;
        col = &circle;
      } else {
        auto& box = go.AddComponent<BoxCollider2D>();
        box.size = s->size;
        col = &box;
      }
      col->offset = s->offset;
      col->isTrigger = s->trigger;
    }
    Frame();
    EXPECT_EQ(Physics2D::ContactCount(), c.touching ? 1u : 0u) << c.what;
  }
}

TEST_F(PhysicsTriggers, BodiesThatGoAwayEndContactsSilently) {
  GameObject& hero = Body("hero", {0, 0, 0}, 1);
  GameObject& a = Body("a", {0.5f, 0, 0}, 0.2f);
  GameObject& b = Body("b", {-0.5f, 0, 0}, 0.2f);
  GameObject& c = Body("c", {0, 0.5f, 0}, 0.2f);
  Frame();
  EXPECT_EQ(Take().size(), 6u);

  // Disabled: no exit, and touching again begins anew, also when re-enabled before the next step.
  a.GetComponent<Collider2D>()->SetEnabled(false);
  a.GetComponent<Collider2D>()->SetEnabled(true);
  Frame();
  // Switching off drops the contact even though no step ran in between, so frame 2 logs a new
  // begin and no exit.
  EXPECT_EQ(Take(), (Log{"hero+a@2", "a+hero@2"}));
  a.GetComponent<Collider2D>()->SetEnabled(false);
  Frame();
  a.GetComponent<Collider2D>()->SetEnabled(true);
  Frame();
  EXPECT_EQ(Take(), (Log{"hero+a@4", "a+hero@4"}));

  b.SetActive(false);
  Destroy(&c);
  Frame();
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Physics2D::ContactCount(), 1u);

  // Pending destruction is skipped, and a body destroyed by the first side's handler is not told.
  GameObject& d = Body("d", {0, -0.5f, 0}, 0.2f);
  Destroy(&d);
  hero.GetComponent<Contacts>()->onEnter = [](Collider2D& other) { Destroy(&other.gameObject()); };
  Body("e", {0, -0.6f, 0}, 0.2f);
  Frame();
  Frame();
  // Hero is told first and its handler destroys e, so e's own entry is missing. The body d,
  // destroyed before the step, appears nowhere.
  EXPECT_EQ(Take(), (Log{"hero+e@7"}));

  // Two colliders of one object never touch each other.
  auto& inner = hero.AddComponent<CircleCollider2D>();
  // Lies wholly inside hero's own circle and does not reach a, so a count above 1 would mean that
  // the object touched itself.
  inner.radius = 0.1f;
  inner.isTrigger = true;
  Frame();
  EXPECT_EQ(Physics2D::ContactCount(), 1u);
}

TEST_F(PhysicsTriggers, SweepFindsExactlyThePairsThatOverlap) {
  Random::InitState(42);
  std::vector<Collider2D*> all;
  for (int i = 0; i < 250; ++i) {
    GameObject& go = Scene::Active().Create("n");
    go.transform().SetPosition({Random::Range(-10.0f, 10.0f), Random::Range(-10.0f, 10.0f), 0});
    Collider2D* c;
    if (i % 5 == 0) {
      auto& circle = go.AddComponent<CircleCollider2D>();
      circle.radius = Random::Range(0.1f, 1.0f);
      c = &circle;
    } else {
      auto& box = go.AddComponent<BoxCollider2D>();
      box.size = {Random::Range(0.1f, 2.0f), Random::Range(0.1f, 2.0f)};
      c = &box;
    }
    // Every third collider is solid, so pairs of two solids occur and must stay out of the count.
    c->isTrigger = i % 3 != 0;
    all.push_back(c);
  }
  for (int round = 0; round < 3; ++round) {
    Frame();
    size_t expected = 0;
    // Tests all 250 * 249 / 2 = 31125 pairs at the positions the frame has just used. Moving the
    // colliders before this count would compare two different layouts.
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j)
        if ((all[i]->isTrigger || all[j]->isTrigger) &&
            Collider2D::Overlap(all[i]->ComputeWorldShape(), all[j]->ComputeWorldShape()))
          ++expected;
    EXPECT_GT(expected, 20u);
    EXPECT_EQ(Physics2D::ContactCount(), expected) << "round " << round;
    for (Collider2D* c : all) c->transform().Translate({Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), 0});
  }

  // The query sees triggers and solids alike, but not a disabled collider.
  Collider2D::WorldShape probe{};
  probe.shape = Collider2D::Shape::Circle;
  probe.radius = 3;
  // Filled in by hand, since no collider computes it: the bounds have to match the centre (0, 0)
  // and the radius 3.
  probe.bounds = {-3, -3, 3, 3};
  all.front()->SetEnabled(false);
  std::vector<Collider2D*> inside;
  for (Collider2D* c : all)
    if (c != all.front() && Collider2D::Overlap(c->ComputeWorldShape(), probe)) inside.push_back(c);
  EXPECT_FALSE(inside.empty());
  // The last round moved the colliders after its frame and no step has run since, so the query has
  // to use their current transforms. Comparing the vectors also fixes the order of the result: as
  // created.
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 3), inside);
}

}  // namespace
