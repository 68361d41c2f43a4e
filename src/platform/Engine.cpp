#include "platform/Engine.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Tween.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/Overlay.h"
#include "platform/ui/EventSystem.h"

namespace engine {
namespace {
std::function<void()> g_render;
}

void Engine::Tick(double realDeltaSeconds) {
  World& world = World::Get();
  // A platform surface over the game (an advertisement) holds the game's time still.
  Overlay::BeforeFrame();
  // Clocks first: everything in this frame sees the same time.
  Time::BeginFrame(realDeltaSeconds);
  // Input and the back key: latch the queued events; a platform surface takes them all while it shows,
  // else the UI claims pointer presses.
  Input::BeginFrame();
  Overlay::TakeInput();
  ui::EventSystem::Process();
  // Work that other threads handed over, in order.
  MainThreadDispatcher::RunPending();
  // Presses on a platform surface run after the queue, so what they hand to threads is answered in a
  // later frame's queue and never in this one's.
  Overlay::RunPresses();
  // Components created or enabled since the last frame start before their first Update.
  world.RunStarts();
  world.RunUpdates();
  // Routines waiting for the next frame or for a time that has passed.
  Scheduler::RunDue();
  // Animators advance and raise their events.
  AnimationSystem::Step();
  // Trigger contacts that began this frame.
  Physics2D::Step();
  // Tweens after animators so a tween can override a pose; ones started this frame begin next frame.
  Tween::StepAll();
  // Render what this frame produced.
  if (g_render) g_render();
  // Screenshots and other after-render work.
  Scheduler::RunEndOfFrame();
  // Destruction is deferred to here so references stay valid for the whole frame.
  world.FlushDestroyed();
  // Scene changes last: the next frame starts in the new scene.
  SceneManager::ProcessPending();
}

void Engine::SetRenderer(std::function<void()> render) { g_render = std::move(render); }

void Engine::Reset() {
  World::Get().Reset();
  SceneManager::Reset();
  MainThreadDispatcher::Clear();
  Overlay::ResetForTests();
  Tween::KillAll();
  Input::Reset();
  ui::EventSystem::Reset();
  Time::Reset();
}

}  // namespace engine
