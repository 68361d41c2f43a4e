// The process-wide instance of a manager, parser or controller class, created at first use and kept
// until the process ends.
//
//   class ItemManager : public Singleton<ItemManager> {
//     friend class Singleton<ItemManager>;
//     ItemManager() = default;
//    public:
//     void Initialize() override { Singleton::Initialize(); ... }
//   };
//
// The instance is stored before Initialize runs, so an Initialize that reaches Instance() of its own
// class, directly or through other singletons, gets the instance under construction instead of a second
// one. If Initialize throws, the instance stays as far as it got and the error reaches the caller that
// first touched Instance(); later calls return that instance without initialising it again.
//
// Main thread only: there is no locking.
//
// A tool that plays many runs in one process (the balance simulator) needs each run to start as a fresh
// process would: SingletonRegistry::DestroyAll() deletes every instance, newest first, and the next
// Instance() builds a new one.
#pragma once
#include <vector>

namespace Kelvaran {

class SingletonRegistry {
 public:
  // Deletes every live instance, newest first. Nothing may hold a pointer to one across this call.
  static void DestroyAll() {
    auto& all = Destroyers();
    while (!all.empty()) {
      void (*destroy)() = all.back();
      all.pop_back();
      destroy();
    }
  }

 private:
  template <class T>
  friend class Singleton;
  static std::vector<void (*)()>& Destroyers() {
    static std::vector<void (*)()> d;
    return d;
  }
};

template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) {
      instance_ = new T();  // deleted only by SingletonRegistry::DestroyAll
      SingletonRegistry::Destroyers().push_back(&Destroy);
      instance_->Initialize();
    }
    return *instance_;
  }

  // The instance if one was made, without making it (resets of process state).
  static T* InstanceIfCreated() { return instance_; }

  // Derived classes override it and call the base first.
  virtual void Initialize() {}

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  static void Destroy() {
    delete instance_;
    instance_ = nullptr;
  }
  static inline T* instance_ = nullptr;
};

}  // namespace Kelvaran
