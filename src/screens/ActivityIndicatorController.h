// The activity indicator shown while the game waits for the network. It gives up by itself after 15 s
// of game time; the screen controller ticks it while its view shows. Without a screen controller it
// shows nothing and reports itself closed, so it never blocks the back key.
#pragma once
#include "data/Singleton.h"

namespace Kelvaran {

class ActivityIndicatorView;

class ActivityIndicatorController : public Singleton<ActivityIndicatorController> {
 public:
  static constexpr float TIMEOUT = 15.0f;

  void Show();
  void Hide();
  bool Opened() const;
  // The timeout step, every frame while the view shows.
  void Tick();

  // Seconds of game time since last shown.
  float elapseTime = 0;

 private:
  friend class Singleton<ActivityIndicatorController>;
  ActivityIndicatorController() = default;
  // The registered screen controller's view, or null.
  static ActivityIndicatorView* View();
};

}  // namespace Kelvaran
