// The back-key stack: the most recently opened participant takes the back key. With none open the key
// pauses a run or offers to quit on the main screen. An open alert or activity indicator swallows it.
//
// The stack does not own its entries; a participant is on it while its panel is enabled, provided panels
// close in the reverse order of their opening (a disable always removes the top entry).
#pragma once
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "platform/core/Ref.h"
#include "screens/BackButtonInterface.h"

namespace Kelvaran {

class BackButtonController : public Singleton<BackButtonController> {
 public:
  // What a press does while no participant is open.
  enum class FALLBACK { NOTHING, PAUSE, QUIT };

  void Initialize() override;

  void Push(engine::Ref<BackButtonInterface> bb);
  // Removes the top entry, whoever calls it; nothing on an empty stack.
  void Pop();
  // The back-key step, once per frame (the battle controller's Update runs it).
  void Tick();
  // Nothing while the mission or the game-over panel ends a run, the pause panel during a run, the quit
  // panel on the main screen.
  FALLBACK NoParticipantAction() const;

  // Names of the entries' scene objects, bottom first (the top entry last).
  std::vector<std::string> StackNames() const;
  // Forgets every entry (test fixtures).
  void Clear() { backStack.clear(); }

  std::vector<engine::Ref<BackButtonInterface>> backStack;

 private:
  friend class Singleton<BackButtonController>;
  BackButtonController() = default;
};

}  // namespace Kelvaran
