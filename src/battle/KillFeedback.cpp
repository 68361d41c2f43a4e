/*
 * Turns battle events into moving screen elements drawn from fixed pools of slots. OnKill and
 * OnDrop map a world point onto the layer, claim a slot through FreeSlot and pass it to Launch,
 * which appends a Flight. Update then ages the flights, lets Place work out position, scale and
 * fade from the age, and switches the slot off when its time is up. An active slot counts as in
 * the air, and flights_ runs oldest first; FreeSlot depends on both. The hit streak is kept apart
 * from the flights and shares only the settling step in Update.
 */
#include "battle/KillFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/media/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Kelvaran {
namespace {

constexpr float kPopRise = 150;      // layer units over the pop's life
constexpr float kFadeFrom = 0.55f;   // share of the life after which a pop fades
constexpr float kBigPopStartScale = 1.6f;
constexpr float kFlightArc = 260;    // how far a drop's path bows upward
constexpr float kDropEndScale = 0.55f;
// The combo and the ruby counter swell when they change and settle back.
constexpr float kBumpSeconds = 0.15f;
constexpr float kBumpScale = 1.3f;
constexpr float kBladeReach = 0.35f;  // from an enemy's root toward the hero
constexpr float kPopMargin = 120;     // half a pop's width, from the layer's side edges
constexpr float kBigPopMargin = 300;  // half the width of a kill count's pop

engine::ui::RectTransform* Rect(engine::GameObject& o) { return o.GetComponent<engine::ui::RectTransform>(); }

void SetScale(engine::GameObject& o, float s) { o.transform().SetLocalScale(engine::Vector3(s, s, 1)); }

}  // namespace

void KillFeedback::Awake() { RuntimeGameobject::Instance().killFeedback = this; }

void KillFeedback::OnDisable() { DropAll(); }

// Place overwrites the text's colour while it fades, so the first colour seen is cached per
// graphic; a slot taken over in mid-fade would otherwise start its next flight half transparent.
engine::Color KillFeedback::BaseColor(const engine::ui::Graphic& g) {
  // A slot's own colour is read the first time it flies, before any fade touched it.
  for (const auto& [who, c] : baseColors_)
    if (who == &g) return c;
  baseColors_.emplace_back(&g, g.color());
  return g.color();
}

// Slots are switched off before the list is cleared, so FreeSlot finds them again and none
// reappears frozen when the layer is next shown.
void KillFeedback::DropAll() {
  for (Flight& f : flights_)
    if (f.object) f.object->SetActive(false);
  flights_.clear();
}

int KillFeedback::InFlight() const { return static_cast<int>(flights_.size()); }

// The hero stands at x = 0, so the near side is toward zero: a grounded enemy at (3, 0) gives
// (2.65, 1.1), one at (-3, 0) gives (-2.65, 1.1).
engine::Vector3 KillFeedback::BladePoint(engine::Vector3 target) {
  const float towardHero = target.x > 0 ? -kBladeReach : kBladeReach;
  const float up = target.y < GROUNDED_BELOW ? BLADE_HEIGHT : 0.0f;
  return {target.x + towardHero, target.y + up, target.z};
}

bool KillFeedback::ToLayer(engine::Vector3 world, engine::Vector2& out) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  const engine::ui::LayoutFrame frame = engine::ui::RectTransform::FrameOf(gameObject());
  if (frame.scale.x == 0 || frame.scale.y == 0) return false;
  // Undoes the layer's offset and scale: screen x 700 with origin 540 and scale 0.5 gives 320
  // layer units. The zero check above protects this division.
  out = {(screen.x - frame.origin.x) / frame.scale.x, (screen.y - frame.origin.y) / frame.scale.y};
  return true;
}

engine::Vector2 KillFeedback::CounterPoint() const {
  if (!rubyCounter) return {};
  const engine::ui::LayoutFrame layer = engine::ui::RectTransform::FrameOf(gameObject());
  const engine::ui::LayoutFrame counter = engine::ui::RectTransform::FrameOf(*rubyCounter);
  if (layer.scale.x == 0 || layer.scale.y == 0) return {};
  return {(counter.origin.x - layer.origin.x) / layer.scale.x, (counter.origin.y - layer.origin.y) / layer.scale.y};
}

template <class Slot>
Slot* KillFeedback::FreeSlot(const std::vector<engine::Ref<Slot>>& slots) {
  // An inactive slot is preferred. The takeover below removes the old flight first, so two flights
  // never move one object.
  for (const auto& s : slots)
    if (s && !s->gameObject().activeSelf()) return s.get();
  // All in the air: the oldest one is taken over.
  for (auto it = flights_.begin(); it != flights_.end(); ++it)
    for (const auto& s : slots)
      if (s && it->object.get() == &s->gameObject()) {
        flights_.erase(it);
        return s.get();
      }
  return nullptr;
}

KillFeedback::Flight* KillFeedback::Launch(engine::GameObject& slot, engine::Vector2 from, engine::Vector2 to,
                                           float seconds, bool isDrop, engine::Color color) {
  Flight f;
  f.object = &slot;
  f.from = from;
  f.to = to;
  f.seconds = seconds;
  f.isDrop = isDrop;
  f.color = color;
  slot.SetActive(true);
  // Appending keeps the list in launch order. The returned pointer holds only until flights_ next
  // changes.
  flights_.push_back(f);
  Place(flights_.back());
  return &flights_.back();
}

void KillFeedback::OnKill(engine::Vector3 enemyPosition, int score) {
  if (!isActiveAndEnabled()) return;
  // Without the first test a score of 0 would count as a multiple of five.
  const bool big = score > 0 && score % BIG_POP_EVERY == 0;
  engine::Vector2 at;
  if (!ToLayer(enemyPosition + engine::Vector3(0, POP_HEIGHT, 0), at)) return;
  // A skill kills enemies at the picture's edges too: their pops stay whole on screen.
  const float halfWidth =
      engine::ui::RectTransform::FrameOf(gameObject()).rect.width * 0.5f - (big ? kBigPopMargin : kPopMargin);
  // On a layer 1080 wide a small pop stays within 420 of the centre and a big one within 240. A
  // layer narrower than the margins skips this, since std::clamp needs its low bound not above its
  // high one.
  if (halfWidth > 0) at.x = std::clamp(at.x, -halfWidth, halfWidth);
  engine::ui::Text* text = big ? FreeSlot(bigPops) : FreeSlot(pops);
  if (!text) return;
  // The fifth kill still adds one point: its pop counts the kills, so it is not read as points.
  text->SetText(big ? Util::Format(Util::LocalizedText("kill_milestone"), {std::to_string(score)}) : "+1");
  const engine::Color base = BaseColor(*text);
  Launch(text->gameObject(), at, at + engine::Vector2(0, kPopRise), POP_SECONDS, false, base)->big = big;
  if (engine::Trace::IsOpen())
    engine::Trace::Event("kill_pop", {{"text", text->text()}, {"score", score}});
}

void KillFeedback::OnHit(engine::Vector3 targetPosition) {
  if (sparkPrefebs) engine::Instantiate(*sparkPrefebs, BladePoint(targetPosition), engine::Quaternion::identity());
  ++combo_;
  ShowCombo();
}

void KillFeedback::OnMiss() { ResetCombo(); }

void KillFeedback::ResetCombo() {
  // Read before the reset, so a miss with no streak running records no event.
  const bool had = combo_ > 0;
  combo_ = 0;
  ShowCombo();
  if (had) engine::Trace::Event("combo", {{"count", 0}});
}

void KillFeedback::ShowCombo() {
  const bool shown = combo_ >= COMBO_SHOWN_FROM;
  if (comboRoot) comboRoot->SetActive(shown);
  if (!shown) return;
  if (comboText) comboText->SetText(std::to_string(combo_));
  if (comboRoot) SetScale(*comboRoot, kBumpScale);
  if (engine::Trace::IsOpen())
    engine::Trace::Event("combo", {{"count", combo_}});
}

void KillFeedback::OnDrop(engine::Vector3 position, bool ruby) {
  if (!isActiveAndEnabled() || !rubyCounter) return;
  engine::Vector2 at;
  if (!ToLayer(position, at)) return;
  engine::ui::Image* image = FreeSlot(drops);
  if (!image) return;
  image->SetSprite(ruby ? rubySprite : coinSprite);
  const engine::Color base = BaseColor(*image);
  // The counter's position is taken once, at launch; the drop does not follow a counter that moves
  // later.
  Launch(image->gameObject(), at, CounterPoint(), FLIGHT_SECONDS, true, base);
}

void KillFeedback::Place(Flight& f) {
  if (!f.object) return;
  const float t = std::clamp(f.age / f.seconds, 0.0f, 1.0f);
  engine::GameObject& o = *f.object;
  engine::Vector2 p;
  if (f.isDrop) {
    // Slow out of the drop, fast into the counter, bowing upward on the way.
    const float e = t * t;
    // 4t(1 - t) is 0 at both ends and 1 halfway, so the bow peaks at 260 units. At t = 0.5 the
    // drop has covered a quarter of the straight path.
    p = engine::Vector2::Lerp(f.from, f.to, e) + engine::Vector2(0, kFlightArc * 4 * t * (1 - t));
    SetScale(o, 1 + (kDropEndScale - 1) * e);
  } else {
    // Fast at first, then easing out: at half its life a pop has risen three quarters of the way,
    // 112.5 of 150 units.
    const float rise = 1 - (1 - t) * (1 - t);
    p = engine::Vector2::Lerp(f.from, f.to, rise);
    // A big pop shrinks from 1.6 to 1 during the first quarter of its life; at t = 0.125 it is at
    // 1.3.
    SetScale(o, f.big ? kBigPopStartScale + (1 - kBigPopStartScale) * std::min(1.0f, t * 4) : 1.0f);
    engine::Color c = f.color;
    // Multiplies the slot's own alpha: full up to t = 0.55, half at 0.775, zero at 1.
    c.a *= t < kFadeFrom ? 1.0f : 1 - (t - kFadeFrom) / (1 - kFadeFrom);
    if (auto* text = o.GetComponent<engine::ui::Text>()) text->SetColor(c);
  }
  if (auto* rect = Rect(o)) rect->anchoredPosition = p;
}

void KillFeedback::Update() {
  const float dt = engine::Time::deltaTime();
  for (auto it = flights_.begin(); it != flights_.end();) {
    it->age += dt;
    if (!it->object || it->age >= it->seconds) {
      if (it->object) {
        it->object->SetActive(false);
        if (auto* text = it->object->GetComponent<engine::ui::Text>()) text->SetColor(it->color);
        // The counter answers the drop's arrival.
        if (it->isDrop && rubyCounter) SetScale(*rubyCounter, kBumpScale);
      }
      // erase returns the following flight, so the loop continues without a further step.
      it = flights_.erase(it);
      continue;
    }
    Place(*it);
    ++it;
  }
  if (rubyCounter) {
    const float s = rubyCounter->transform().localScale().x;
    // Settles by 2 per second, so 1.3 is back to 1 after 0.15 seconds; the max keeps a long frame
    // from shrinking the counter below its normal size.
    if (s > 1) SetScale(*rubyCounter, std::max(1.0f, s - dt * (kBumpScale - 1) / kBumpSeconds));
  }
  if (comboRoot && comboRoot->activeSelf()) {
    const float s = comboRoot->transform().localScale().x;
    if (s > 1) SetScale(*comboRoot, std::max(1.0f, s - dt * (kBumpScale - 1) / kBumpSeconds));
  }
}

}  // namespace Kelvaran
