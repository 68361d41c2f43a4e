#include "platform/core/Object.h"

namespace engine {
namespace {
using Slot = ObjectRegistry::Slot;
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
  std::vector<uint32_t> freeList;
  uint64_t nextSerial = 1;
};
// Never destroyed: objects still alive at process exit release their slots during static destruction.
Table& table() {
  static Table& t = *new Table;
  return t;
}
}  // namespace

Object::Object() : handle_(ObjectRegistry::Acquire(this)), serial_(table().nextSerial++) {}
Object::~Object() { ObjectRegistry::Release(handle_); }

Handle ObjectRegistry::Acquire(Object* obj) {
  Table& t = table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    slots_ = t.slots.data();
    size_ = t.slots.size();
  }
  t.slots[index].object = obj;
  return {index, t.slots[index].generation};
}

void ObjectRegistry::Release(Handle h) {
  Table& t = table();
  Slot& s = t.slots[h.index];
  s.object = nullptr;
  ++s.generation;
  t.freeList.push_back(h.index);
}

}  // namespace engine
