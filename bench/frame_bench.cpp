// One headless frame of the engine under a battle-sized load. Run with --benchmark_repetitions=N to get
// the median; targets: 0.5 ms for the mixed frame, 1 ms for the collider frame, on one core.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"

namespace {
using namespace engine;

// A bit of per-frame work, like an enemy stepping toward the hero.
class Worker : public Component {
 public:
  float phase = 0;

 protected:
  void Update() override {
    phase += 0.05f;
    Vector3 p = transform().localPosition();
    p.y = std::sin(phase) * 0.5f;
    transform().SetLocalPosition(p);
  }
};

// Sweeps its object back and forth along x so contacts begin and end.
class Mover : public Component {
 public:
  float speed = 1, range = 4, origin = 0, t = 0;

 protected:
  void Start() override { origin = transform().position().x; }
  void Update() override {
    t += 1.0f / 60;
    transform().SetPosition({origin + std::sin(t * speed) * range, transform().position().y, 0});
  }
};

class Waiter : public Component {};

Routine EveryFrame() {
  while (true) co_await NextFrame{};
}
Routine EveryHalfSecond() {
  while (true) co_await Seconds(0.5f);
}

void AddCollider(GameObject& go, bool circle, float size) {
  if (circle) {
    go.AddComponent<CircleCollider2D>().radius = size * 0.5f;
  } else {
    go.AddComponent<BoxCollider2D>().size = {size, size};
  }
  go.GetComponent<Collider2D>()->isTrigger = true;
}

void MovingBodies(int boxes, int circles) {
  for (int i = 0; i < boxes + circles; ++i) {
    GameObject& go = Scene::Active().Create("body");
    go.transform().SetPosition({Random::Range(-10.0f, 10.0f), Random::Range(-5.0f, 5.0f), 0});
    AddCollider(go, i >= boxes, Random::Range(0.3f, 1.2f));
    auto& m = go.AddComponent<Mover>();
    m.speed = Random::Range(0.5f, 3.0f);
    m.range = Random::Range(1.0f, 6.0f);
  }
}

void RunFrames(benchmark::State& state) {
  for (int i = 0; i < 10; ++i) Engine::Tick(1.0 / 60);  // starts and first contacts out of the way
  for (auto _ : state) Engine::Tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations());
}

void BM_FrameMixed(benchmark::State& state) {
  Engine::Reset();
  Random::InitState(1);
  MovingBodies(70, 30);  // 100 colliders, each with a Mover
  for (int i = 0; i < 900; ++i) {
    GameObject& go = Scene::Active().Create("worker");
    go.AddComponent<Worker>().phase = static_cast<float>(i);
  }
  for (int i = 0; i < 200; ++i) {
    auto& w = Scene::Active().Create("waiter").AddComponent<Waiter>();
    w.StartRoutine(i % 2 ? EveryFrame() : EveryHalfSecond());
  }
  RunFrames(state);
  Engine::Reset();
}
BENCHMARK(BM_FrameMixed)->Unit(benchmark::kMicrosecond);

void BM_FrameColliders(benchmark::State& state) {
  Engine::Reset();
  Random::InitState(2);
  MovingBodies(200, 50);
  RunFrames(state);
  Engine::Reset();
}
BENCHMARK(BM_FrameColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
