/*
 * Steps the registered components in creation order while letting them come and go in the middle
 * of a step. OnEnable and OnDisable feed the registry; during a step, a removal nulls its entry
 * and an addition waits in a second list, so the indexes being walked don't shift. Step then drops
 * the holes and merges the newcomers, which first advance in the next step.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/anim/AnimatedComponent.h"

namespace engine {
namespace {
struct Entry {
  uint64_t serial;
  AnimatedComponent* component;  // null once removed; compacted after the step
};
struct Registry {
  std::vector<Entry> entries;  // sorted by serial, i.e. creation order
  std::vector<Entry> added;    // registered during a step: they join after it
  bool stepping = false;
  size_t holes = 0;
};
Registry& reg() {
  static Registry r;
  return r;
}
bool BySerial(const Entry& e, uint64_t serial) { return e.serial < serial; }

// Keeps v sorted. A component enabled after younger ones goes in the middle: serial 5 into 3, 7, 9
// lands before 7.
void Insert(std::vector<Entry>& v, Entry e) {
  if (v.empty() || v.back().serial < e.serial) {
    v.push_back(e);
  } else {
    v.insert(std::lower_bound(v.begin(), v.end(), e.serial, BySerial), e);
  }
}
}  // namespace

void AnimatedComponent::OnEnable() { AnimationSystem::Add(*this); }
void AnimatedComponent::OnDisable() { AnimationSystem::Remove(*this); }

void AnimationSystem::Add(AnimatedComponent& c) {
  Registry& r = reg();
  const Entry e{c.serial(), &c};
  if (r.stepping) {
    r.added.push_back(e);
  } else {
    Insert(r.entries, e);
  }
}

void AnimationSystem::Remove(AnimatedComponent& c) {
  Registry& r = reg();
  auto it = std::lower_bound(r.entries.begin(), r.entries.end(), c.serial(), BySerial);
  // A component disabled and enabled again within one step has a hole here and a live entry in
  // added; the null check sends a second removal on to that one.
  if (it != r.entries.end() && it->serial == c.serial() && it->component) {
    if (r.stepping) {
      it->component = nullptr;
      ++r.holes;
    } else {
      r.entries.erase(it);
    }
    return;
  }
  std::erase_if(r.added, [&](const Entry& e) { return e.component == &c; });
}

size_t AnimationSystem::RegisteredCount() {
  const Registry& r = reg();
  return r.entries.size() - r.holes + r.added.size();
}

void AnimationSystem::Step() {
  Registry& r = reg();
  r.stepping = true;
  for (size_t i = 0; i < r.entries.size(); ++i)
    if (AnimatedComponent* c = r.entries[i].component) c->StepFrame();
  r.stepping = false;
  if (r.holes) {
    std::erase_if(r.entries, [](const Entry& e) { return e.component == nullptr; });
    r.holes = 0;
  }
  for (const Entry& e : r.added) Insert(r.entries, e);
  r.added.clear();
}

}  // namespace engine
