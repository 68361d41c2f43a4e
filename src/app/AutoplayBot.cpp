#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "battle/AIBase.h"
#include "battle/AIEagle.h"
#include "battle/AIMole.h"
#include "battle/AttackCue.h"
#include "battle/EnemyRoster.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/Tags.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "screens/RetryPanel.h"
#include "platform/services/Overlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/ui/EventSystem.h"

namespace app {
namespace {
using Kelvaran::RuntimeGameobject;

constexpr const char* kWatched[] = {"TapToStartButton", "Panel - tutorial", "GameoverPanel", "MissionPanel",
                                    "ClickToStartPanel", "RetryPanel", "InGamePanel", "MainPanel", "AlertView",
                                    "AttendancePanel"};

// How long a person looks at a screen before pressing on.
constexpr double kScreenPause = 0.8;
}  // namespace

AutoplayBot::AutoplayBot(const BotSettings& settings) : settings_(settings), rng_(settings.seed ^ 0xb07b07b07ull) {
  settings_.skill = std::clamp(settings_.skill, 0.0f, 1.0f);
}

double AutoplayBot::Uniform(double lo, double hi) {
  // Our own mapping of the generator's bits, so the bot decides the same with every standard library.
  return lo + (hi - lo) * static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
}
bool AutoplayBot::Chance(double p) { return Uniform(0, 1) < p; }

engine::GameObject* AutoplayBot::Watch(Watched which) const {
  engine::Ref<engine::GameObject>& kept = watched_[static_cast<size_t>(which)];
  const char* name = kWatched[static_cast<size_t>(which)];
  // Any active object of the name means the same screen; only a miss needs the look-up (another
  // object of that name may be the active one).
  if (engine::GameObject* o = kept.get(); o && !o->isPendingDestroy() && o->name() == name && o->activeInHierarchy())
    return o;
  engine::GameObject* found = engine::GameObject::Find(name);
  if (found) kept = found;
  return found;
}

bool AutoplayBot::CanAffordRetry() const {
  const engine::GameObject* panel = Watch(kRetry);
  const auto* retry = panel ? panel->GetComponent<Kelvaran::RetryPanel>() : nullptr;
  return retry && Kelvaran::GameProperty::Instance().GetRubi() >= retry->requiredRubi;
}

AutoplayBot::Screen AutoplayBot::CurrentScreen() const {
  const uint64_t epoch = engine::GameObject::FindEpoch();
  const int scene = engine::SceneManager::GetActiveScene().buildIndex();
  if (epoch != seenEpoch_ || scene != seenScene_) {
    seen_ = LookAtScreen();
    seenEpoch_ = epoch;
    seenScene_ = scene;
  }
  return seen_;
}

AutoplayBot::Screen AutoplayBot::LookAtScreen() const {
  // The tap to start belongs to the loading scene (scene 0) alone.
  if (engine::SceneManager::GetActiveScene().buildIndex() == 0 && Shown(kTapToStart)) return Screen::Loading;
  // An alert (the day's attendance reward, ...) is read and confirmed before anything under it.
  if (Shown(kAlert)) return Screen::Alert;
  // Then the day's calendar over the home screen, which a person closes before playing.
  if (Shown(kAttendance)) return Screen::Attendance;
  if (Shown(kTutorial)) return Screen::Tutorial;
  if (Shown(kGameOver)) return Screen::GameOver;
  if (Shown(kMissions)) return Screen::Missions;
  // The prompt after a paid retry lies over the offer.
  if (Shown(kClickToStart)) return Screen::ClickToStart;
  if (Shown(kRetry)) return Screen::Retry;
  if (Shown(kInGame)) return Screen::Battle;
  if (Shown(kMain)) return Screen::Home;
  return Screen::None;
}

void AutoplayBot::Press(const std::string& button) {
  engine::MainThreadDispatcher::Enqueue([button] { engine::ui::EventSystem::PressButtonByName(button); });
}

void AutoplayBot::Tap(bool left) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 pos{left ? w * 0.25f : w * 0.75f, h * 0.4f};
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  engine::Input::QueuePointer({engine::PointerEvent::Type::Down, 0, pos, now});
  engine::Input::QueuePointer({engine::PointerEvent::Type::Up, 0, pos, now});
}

void AutoplayBot::BeforeFrame() {
  if (done_) return;
  // A platform surface over the game: an advertisement plays out and closes by itself in headless runs;
  // the review dialog and the games service's screens are dismissed.
  if (const auto top = engine::Overlay::Top()) {
    if (top->kind != "ad" && !top->backButton.empty()) engine::Overlay::PressButton(top->backButton);
    return;
  }
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  const Screen screen = CurrentScreen();
  if (screen != screen_) {
    screen_ = screen;
    screenSince_ = now;
    pending_ = skillPending_ = false;
    answers_.clear();
    if (screen == Screen::GameOver) ++finishedRuns_;
  }
  const bool settled = now - screenSince_ >= kScreenPause;
  switch (screen) {
    case Screen::Loading:
      if (settled) Press("TapToStartButton");
      break;
    case Screen::Home:
      if (settled) Press("StartButton");
      break;
    case Screen::Retry:
      // A person pays only when the balance on screen covers the price.
      if (settled) Press(settings_.retryWithRubies && CanAffordRetry() ? "RetryRubyButton" : "RetryDeclineButton");
      break;
    case Screen::ClickToStart:
      if (settled) Press("ClickToStartPanel");
      break;
    case Screen::Tutorial:
      // Reads each page, then presses on; the last page's press closes it.
      if (settled) Press("TutorialNextButton");
      break;
    case Screen::Alert:
      if (settled) Press("AlertOkButton");
      break;
    case Screen::Attendance:
      if (settled) Press("AttendanceCloseButton");
      break;
    case Screen::Missions:
      if (settled) Press("MissionNextButton");
      break;
    case Screen::GameOver:
      if (!settled) break;
      if (finishedRuns_ >= settings_.runs) {
        done_ = true;
        engine::Trace::Event("bot_done", {{"runs", finishedRuns_}});
        engine::Application::Quit();
      } else {
        Press("PlayAgainButton");
      }
      break;
    case Screen::Battle:
      PlayBattle(now);
      break;
    case Screen::None:
      break;
  }
  if (screen != Screen::Battle && settled) screenSince_ = now;  // press again a moment later if it did not take
}

const std::vector<AutoplayBot::Enemy>& AutoplayBot::Enemies() {
  // The roster's answer holds while the scene's structure does.
  const uint64_t epoch = engine::GameObject::FindEpoch();
  if (enemiesKept_ && epoch == enemiesEpoch_) return enemies_;
  // Both lists are in creation order: one pass pairs each enemy with the kind found for it before.
  enemiesScratch_.clear();
  auto kept = enemies_.begin();
  for (const auto& [root, ai] : Kelvaran::EnemyRoster::Live()) {
    while (kept != enemies_.end() && kept->serial < root->serial()) ++kept;
    Enemy enemy;
    enemy.serial = root->serial();
    enemy.root = root;
    enemy.ai = ai;
    if (kept != enemies_.end() && kept->serial == enemy.serial && kept->ai.get() == ai) {
      enemy.kind = kept->kind;
    } else if (dynamic_cast<Kelvaran::AIEagle*>(ai)) {
      enemy.kind = Enemy::Kind::Eagle;
    } else if (dynamic_cast<Kelvaran::AIMole*>(ai)) {
      enemy.kind = Enemy::Kind::Mole;
    }
    enemiesScratch_.push_back(std::move(enemy));
  }
  enemies_.swap(enemiesScratch_);
  enemiesKept_ = true;
  enemiesEpoch_ = epoch;
  return enemies_;
}

void AutoplayBot::PlayBattle(double now) {
  auto& registry = RuntimeGameobject::Instance();
  Kelvaran::Hero* hero = registry.hero.get();
  Kelvaran::GameController* game = registry.gameController.get();
  if (!hero || !game || hero->status == Kelvaran::Hero::DEAD) return;

  const double s = settings_.skill;
  // A stored charge is spent when the arena gets busy, after a moment's thought.
  if (game->SkillActiveInventoryCount() > 0 && hero->status == Kelvaran::Hero::IDLE) {
    int near = 0;
    const auto live = engine::GameObject::LiveWithTag(Kelvaran::Tags::ENEMY);
    for (engine::GameObject* e : *live)
      if (std::fabs(e->transform().position().x) < 4.0f) ++near;
    if (near >= 3 && !skillPending_) {
      skillPending_ = true;
      nextActionAt_ = now + Uniform(0.3, 0.9) * (1.5 - s);
    }
    if (skillPending_ && now >= nextActionAt_) {
      skillPending_ = false;
      Press("SkillButton");
      return;
    }
  }

  if (settings_.reaction) {
    AnswerCues(now);
    return;
  }
  if (pending_) {
    if (now < pendingAt_) return;
    pending_ = false;
    Tap(pendingLeft_);
    return;
  }
  if (hero->status != Kelvaran::Hero::IDLE) return;

  // A person reacts after a moment and aims at where the enemy will be when the finger lands.
  const double reaction = Uniform(0.10, 0.22) + 0.35 * (1.0 - s);
  const float ahead = static_cast<float>(reaction * engine::Time::timeScale());  // game seconds
  float nearest[2] = {100, 100};
  for (const Enemy& enemy : Enemies()) {
    Kelvaran::AIBase* ai = enemy.ai.get();
    if (!ai || ai->bDie) continue;
    const float d = std::fabs(enemy.root->transform().position().x);
    float predicted = d;
    if (enemy.kind == Enemy::Kind::Eagle && ai->didAttack) {
      predicted = d - Kelvaran::AIEagle::DIVE_SPEED * 0.7f * ahead;  // the dive comes in at a slant
    } else if (enemy.kind == Enemy::Kind::Mole && ai->didAttack) {
      predicted = d - ai->attackRange / Kelvaran::AIMole::JUMP_TIME * ahead;  // the jump's mean approach
    } else if (!ai->didAttack) {
      predicted = std::max(d - ai->speed * ahead, std::min(d, ai->attackRange));  // walkers stop at their range
    }
    float& slot = nearest[ai->left ? 0 : 1];
    slot = std::min(slot, predicted);
  }
  // A strong player judges the reach well; a weak one misjudges it both ways.
  const float reach = static_cast<float>(Kelvaran::Hero::ATTACK_RANGE - 0.15 + Uniform(-0.6, 0.6) * (1.0 - s));
  const bool inLeft = nearest[0] < reach, inRight = nearest[1] < reach;
  if (!inLeft && !inRight) return;
  bool left = inLeft && (!inRight || nearest[0] <= nearest[1]);
  if (Chance(0.04 * (1.0 - s))) left = !left;  // a slip of the finger, rarely
  pending_ = true;
  pendingLeft_ = left;
  pendingAt_ = now + reaction;
}

void AutoplayBot::AnswerCues(double now) {
  const std::vector<Enemy>& enemies = Enemies();
  const auto showing = [&](uint64_t serial) {
    for (const Enemy& enemy : enemies)
      if (enemy.serial == serial) {
        const Kelvaran::AIBase* ai = enemy.ai.get();
        return ai && ai->attackCue && ai->attackCue->IsShowing();
      }
    return false;
  };
  // A cue no longer on screen needs no answer; a new one gets one after the reaction.
  std::erase_if(answers_, [&](const Answer& a) { return !showing(a.serial); });
  for (const Enemy& enemy : enemies) {
    const Kelvaran::AIBase* ai = enemy.ai.get();
    if (!ai || !ai->attackCue || !ai->attackCue->IsShowing()) continue;
    if (std::none_of(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.serial == enemy.serial; }))
      answers_.push_back({enemy.serial, ai->left, now + *settings_.reaction});
  }
  // One finger: the earliest answer due lands; a cue still showing after it is answered again.
  auto due = std::min_element(answers_.begin(), answers_.end(), [](const Answer& a, const Answer& b) { return a.at < b.at; });
  if (due == answers_.end() || now < due->at) return;
  Tap(due->left);
  due->at = now + *settings_.reaction;
}

}  // namespace app
