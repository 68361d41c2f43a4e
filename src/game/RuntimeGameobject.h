// Registry of the main scene's long-lived components. Each registers itself at creation; a scene reload
// simply overwrites the slots, and a slot whose component was destroyed reads as null.
#pragma once
#include "data/Singleton.h"
#include "platform/core/Ref.h"

namespace Kelvaran {

class GameController;
class UIController;
class Hero;
class PrefebsController;
class Background;
class EmitController;
class MainPanel;
class InGamePanel;
class AudioController;
class InformText;
class BoostController;
class BattleScreens;
class KillFeedback;
class StrikeMarker;

class RuntimeGameobject : public Singleton<RuntimeGameobject> {
 public:
  engine::Ref<GameController> gameController;
  engine::Ref<UIController> uiController;
  engine::Ref<Hero> hero;
  engine::Ref<PrefebsController> prefebsController;
  engine::Ref<Background> background;
  engine::Ref<EmitController> emitController;
  engine::Ref<MainPanel> mainPanel;
  engine::Ref<InGamePanel> ingamePanel;
  engine::Ref<AudioController> audioController;
  engine::Ref<InformText> informText;
  engine::Ref<BoostController> boostController;
  // The screens of a run as the battle sees them (battle/BattleScreens.h).
  engine::Ref<BattleScreens> battleScreens;
  // The run's display of blows: pops, sparks, flying drops, hits in a row (battle/KillFeedback.h).
  engine::Ref<KillFeedback> killFeedback;
  // The strike's target ring and its out-of-range flick (battle/StrikeMarker.h).
  engine::Ref<StrikeMarker> strikeMarker;
};

}  // namespace Kelvaran
