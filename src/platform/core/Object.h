// Base of everything that lives in a scene, and the generation-checked slot table behind Ref<T>.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// {index, generation} of a live object. Index 0 is never used, so a default Handle is null.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Unique per process and increasing with creation: the order find-by-tag and update lists use.
  uint64_t serial() const { return serial_; }

 private:
  Handle handle_;
  uint64_t serial_;
};

// Resolves handles to live objects. Slots are reused with a new generation, so a handle kept past its
// object's destruction resolves to null instead of to whatever took the slot.
class ObjectRegistry {
 public:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Inline: every use of a Ref reads through here, many times a frame.
  static Object* Resolve(Handle h) {
    if (h.index == 0 || h.index >= size_) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }

 private:
  friend class Object;
  static Handle Acquire(Object* obj);
  static void Release(Handle h);
  // The slot table's storage (owned by Object.cpp), kept up to date as it grows.
  static inline const Slot* slots_ = nullptr;
  static inline size_t size_ = 0;
};

}  // namespace engine
