// Registry of the main scene's long-lived components. The scene's builder fills every slot at the end
// of the build, so each is reachable from the first frame, also for an object built inactive; each
// component registers itself again at creation (the same value), and a scene reload simply overwrites
// the slots. A slot whose component was destroyed reads as null.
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
class CouponPanel;
class SettingPanel;
class ServerConfigCenter;

// The slots the main scene fills: what its builder collects as it builds, then hands to the registry.
struct MainSceneSlots {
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
  // The coupon entry, which the configuration client hands the server's answers to.
  engine::Ref<CouponPanel> couponPanel;
  // The settings, which a coupon that grants a costume closes.
  engine::Ref<SettingPanel> settingPanel;

  // Calls fn(name, slot) for every slot above, in their order: a new slot is added here too.
  template <class Slots, class Fn>
  static void ForEach(Slots& slots, Fn&& fn) {
    fn("gameController", slots.gameController);
    fn("uiController", slots.uiController);
    fn("hero", slots.hero);
    fn("prefebsController", slots.prefebsController);
    fn("background", slots.background);
    fn("emitController", slots.emitController);
    fn("mainPanel", slots.mainPanel);
    fn("ingamePanel", slots.ingamePanel);
    fn("audioController", slots.audioController);
    fn("informText", slots.informText);
    fn("boostController", slots.boostController);
    fn("battleScreens", slots.battleScreens);
    fn("killFeedback", slots.killFeedback);
    fn("strikeMarker", slots.strikeMarker);
    fn("couponPanel", slots.couponPanel);
    fn("settingPanel", slots.settingPanel);
  }
};

class RuntimeGameobject : public Singleton<RuntimeGameobject>, public MainSceneSlots {
 public:
  // The loading scene's configuration client, which outlives that scene (startup/ServerConfigCenter.h).
  engine::Ref<ServerConfigCenter> serverConfigCenter;
};

}  // namespace Kelvaran
