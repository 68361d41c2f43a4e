// Ref<T>: a weak, generation-checked handle to a scene object or component. It reads as null once its
// target is destroyed (at the end of the frame Destroy was called in), never as a dangling pointer.
#pragma once
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: lets `ref = nullptr` read naturally
  Ref(T* p) : ptr_(p), handle_(p ? AsObject(p)->handle() : Handle{}) {}  // NOLINT: implicit by design
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  // The target, or nullptr once it has been destroyed.
  T* get() const { return (handle_ && ObjectRegistry::Resolve(handle_)) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }
  Handle handle() const { return handle_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  static Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<Object*>(p);
    } else {
      return dynamic_cast<Object*>(p);  // interfaces implemented by components
    }
  }
  T* ptr_ = nullptr;
  Handle handle_;
};

}  // namespace engine
