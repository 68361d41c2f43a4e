/*
 * Keeps a registry of enabled colliders and turns their overlaps into enter and exit calls by
 * comparing the contacts of successive steps. Colliders add and remove themselves; a removal
 * leaves a null in the registry, so the other stored indices hold until Step compacts it. Step
 * takes one shape snapshot per collider, sweeps them along x, and calls handlers last, when it no
 * longer walks the registry or the contact list. OverlapCircleAll works from the registry and
 * current transforms, so it does not depend on a step having run.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace engine {
namespace {
struct Contact {
  // Ordering the two serials gives a pair a single representation whichever collider the sweep
  // meets first, which the merge in Step relies on.
  uint64_t first, second;  // collider serials, first < second
  Ref<Collider2D> a, b;    // a has serial `first`
  bool operator<(const Contact& o) const { return first != o.first ? first < o.first : second < o.second; }
};
struct Entry {
  Collider2D::WorldShape shape;
  Collider2D* collider;
};
struct State {
  std::vector<Collider2D*> registry;  // registration order; nulls compacted at the step
  size_t holes = 0;
  std::vector<Contact> contacts;  // sorted
  std::vector<Entry> entries;     // scratch, kept for its capacity
  std::vector<Contact> current;   // scratch
};
State& state() {
  static State s;
  return s;
}

bool Live(Collider2D* c) { return c && c->isActiveAndEnabled(); }

template <class Fn>
void Deliver(Collider2D& to, Collider2D& other, Fn call) {
  // By index: a handler may add components.
  const auto& comps = to.gameObject().components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (Component* c = comps[i].get(); !c->isPendingDestroy()) call(*c, other);
}

void Both(const Contact& k, bool enter) {
  Collider2D* a = k.a.get();
  Collider2D* b = k.b.get();
  auto call = [enter](Component& c, Collider2D& other) {
    if (enter) {
      c.OnTriggerEnter2D(other);
    } else {
      c.OnTriggerExit2D(other);
    }
  };
  if (!Live(a) || !Live(b)) return;
  Deliver(*a, *b, call);
  // Handlers on the first object may have switched off either collider; the second object then
  // gets no call.
  if (!Live(a) || !Live(b)) return;
  Deliver(*b, *a, call);
}
}  // namespace

void Physics2D::Add(Collider2D& c) {
  State& s = state();
  c.registryIndex_ = static_cast<int>(s.registry.size());
  s.registry.push_back(&c);
}

void Physics2D::Remove(Collider2D& c) {
  State& s = state();
  // An index of -1 means not registered, so a repeated removal changes nothing.
  if (c.registryIndex_ < 0) return;
  s.registry[static_cast<size_t>(c.registryIndex_)] = nullptr;
  c.registryIndex_ = -1;
  ++s.holes;
  const uint64_t serial = c.serial();
  std::erase_if(s.contacts, [serial](const Contact& k) { return k.first == serial || k.second == serial; });
}

size_t Physics2D::ContactCount() { return state().contacts.size(); }

void Physics2D::Step() {
  State& s = state();
  if (s.holes) {
    size_t out = 0;
    for (Collider2D* c : s.registry)
      if (c) {
        // Survivors keep their order: [A, null, C] becomes [A, C] and C's index drops from 2 to 1.
        c->registryIndex_ = static_cast<int>(out);
        s.registry[out++] = c;
      }
    s.registry.resize(out);
    s.holes = 0;
  }

  s.entries.clear();
  for (Collider2D* c : s.registry)
    if (!c->isPendingDestroy()) s.entries.push_back({c->ComputeWorldShape(), c});
  // The order among equal minX values is unspecified, but harmless, since the contacts found are
  // sorted by serial afterwards.
  std::sort(s.entries.begin(), s.entries.end(),
            [](const Entry& x, const Entry& y) { return x.shape.bounds.minX < y.shape.bounds.minX; });

  s.current.clear();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const Entry& p = s.entries[i];
    // With entries sorted by minX, the first one starting beyond p's right edge ends the search.
    // For p spanning 0 to 2, an entry starting at 2 is still tested and one starting at 3 stops
    // the loop.
    for (size_t j = i + 1; j < s.entries.size() && s.entries[j].shape.bounds.minX <= p.shape.bounds.maxX; ++j) {
      const Entry& q = s.entries[j];
      if (!p.collider->isTrigger && !q.collider->isTrigger) continue;
      if (&p.collider->gameObject() == &q.collider->gameObject()) continue;
      if (!Collider2D::Overlap(p.shape, q.shape)) continue;
      const bool pFirst = p.collider->serial() < q.collider->serial();
      Collider2D* a = pFirst ? p.collider : q.collider;
      Collider2D* b = pFirst ? q.collider : p.collider;
      s.current.push_back({a->serial(), b->serial(), a, b});
    }
  }
  std::sort(s.current.begin(), s.current.end());

  // Local copies, because a handler that disables a collider makes Remove erase from s.contacts
  // while these lists are being walked.
  std::vector<Contact> began, ended;
  {
    auto prev = s.contacts.begin();
    auto cur = s.current.begin();
    while (prev != s.contacts.end() || cur != s.current.end()) {
      // Merges two sorted lists. Previous {1-2, 1-3} against current {1-3, 2-3} ends 1-2, keeps
      // 1-3 without a call and begins 2-3.
      if (cur == s.current.end() || (prev != s.contacts.end() && *prev < *cur)) {
        ended.push_back(*prev++);
      } else if (prev == s.contacts.end() || *cur < *prev) {
        began.push_back(*cur++);
      } else {
        ++prev;
        ++cur;
      }
    }
  }
  // Must precede the handlers, so that a Remove they cause edits the new contact list and not the
  // outdated one.
  s.contacts.swap(s.current);

  // Handlers may destroy or disable bodies; Both re-checks before each side.
  for (const Contact& k : ended) Both(k, false);
  for (const Contact& k : began) Both(k, true);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) {
  Collider2D::WorldShape probe{};
  probe.shape = Collider2D::Shape::Circle;
  probe.center = center;
  probe.radius = radius;
  probe.bounds = {center.x - radius, center.y - radius, center.x + radius, center.y + radius};
  std::vector<Collider2D*> out;
  // Live also skips the nulls left by removals since the last step.
  for (Collider2D* c : state().registry)
    if (Live(c) && Collider2D::Overlap(c->ComputeWorldShape(), probe)) out.push_back(c);
  return out;
}

}  // namespace engine
