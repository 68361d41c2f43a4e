// What the window backend makes of SDL's events: pointer presses in engine coordinates with their
// timestamps, the latency figure, and the back key on a lost focus or a hidden window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Engine.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"

namespace {
using namespace engine;

// Each test gets its own offscreen 300 x 400 backend and steps it by hand through Frame(), so
// injected events wait until the test asks for the next frame.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    SdlBackend::Config config;
    config.offscreen = true;
    config.width = 300;
    config.height = 400;
    config.pace = false;
    backend_ = std::make_unique<SdlBackend>(config);
    std::string error;
    ASSERT_EQ(backend_->Open(&error), SdlBackend::OpenResult::kOpen) << error;
    Engine::SetRenderer([this] { backend_->Render(); });
  }
  void TearDown() override {
    // The renderer callback dereferences backend_, so it is detached before the backend is
    // destroyed.
    Engine::SetRenderer(nullptr);
    Engine::Reset();
    backend_.reset();
  }
  // Pumps before ticking, so what was injected since the last call is the input of this tick. A
  // failed assertion here leaves only this helper, not the test that called it.
  void Frame() {
    ASSERT_TRUE(backend_->PumpEvents());
    Engine::Tick(backend_->NextFrameDelta());
  }
  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(Events, TheScreenIsTheDrawableSize) {
  EXPECT_EQ(Screen::width(), 300);
  EXPECT_EQ(Screen::height(), 400);
}

TEST_F(Events, ATapArrivesInTheNextFrameBottomUpWithItsTimestampAndIsTimedToThePresent) {
  Frame();
  backend_->InjectTap(30, 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  backend_->InjectTap(250, 390);
  Frame();
  const auto& events = Input::pointerEvents();
  // Two taps of a Down and an Up each: index 0 is the first tap's Down, index 2 the second's.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(events[1].type, PointerEvent::Type::Up);
  EXPECT_EQ(events[0].id, 0);
  // SDL counts y from the top, the engine from the bottom: 400 - 100 = 300, and 400 - 390 = 10 for
  // the second tap.
  EXPECT_EQ(events[0].position, (Vector2{30, 300}));
  EXPECT_EQ(events[2].position, (Vector2{250, 10}));
  // Stamped when they were posted, on the backend's clock in seconds.
  EXPECT_GE(events[2].timestamp - events[0].timestamp, 0.014);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  const auto latency = backend_->tapLatency();
  EXPECT_EQ(latency.samples, 2);
  EXPECT_GE(latency.medianMs, 0);
  // A frame without input empties the event list, while the latency samples stay counted.
  Frame();
  EXPECT_TRUE(Input::pointerEvents().empty());
  EXPECT_EQ(backend_->tapLatency().samples, 2);
}

TEST_F(Events, LosingTheFocusPressesBackOnceUntilTheFocusComesBack) {
  backend_->InjectFocus(true);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  backend_->InjectFocus(false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // pressed and released
  // A second loss with no gain in between is not a new one, so no press follows.
  backend_->InjectFocus(false);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // Both changes reach the same pump: the gain arms the press again even though no frame ran
  // between them.
  backend_->InjectFocus(true);
  backend_->InjectFocus(false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(Events, AHiddenWindowPressesBackOnceAsALostFocusDoes) {
  // SDL_PushEvent copies the event into the queue, so the local may go out of scope.
  auto post = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  backend_->InjectFocus(true);
  Frame();
  post(SDL_WINDOWEVENT_HIDDEN);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // A browser tab put in the background loses the focus too: still one back.
  backend_->InjectFocus(true);
  Frame();
  post(SDL_WINDOWEVENT_HIDDEN);
  backend_->InjectFocus(false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // A second press held over from the pair of events would show up in this frame.
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
