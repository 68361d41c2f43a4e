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
#pragma once

namespace Kelvaran {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) {
      instance_ = new T();  // never deleted: singletons live as long as the process
      instance_->Initialize();
    }
    return *instance_;
  }

  // Derived classes override it and call the base first.
  virtual void Initialize() {}

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace Kelvaran
