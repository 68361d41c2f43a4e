// The main scene's sound sources: each lasts and loops as the clip its sound description renders, so a
// headless run ends and wraps every sound where the audible backend does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Synth.h"
#include "platform/store/Resources.h"
#include "support/MainSceneFixture.h"

namespace {
using engine::PcmClip;
using engine::Synth;

class SceneSounds : public testsupport::MainSceneFixture {};

TEST_F(SceneSounds, EverySourceLastsAndLoopsAsItsDescriptionRenders) {
  Start();  // the hero puts its costume's avatar on as it starts
  std::set<std::string> played, packed;
  for (const std::string& name : engine::Resources::Names(engine::Resources::kJson))
    if (name.ends_with(".sound")) packed.insert(name.substr(0, name.size() - 6));
  for (engine::GameObject* root : engine::Scene::Active().GetRootGameObjects()) {
    for (engine::AudioSource* source : root->GetComponentsInChildren<engine::AudioSource>(true)) {
      SCOPED_TRACE(source->clip);
      if (!played.insert(source->clip).second) continue;
      const auto text = engine::Resources::LoadText(source->clip + ".sound");
      ASSERT_TRUE(text);
      const auto parsed = Synth::Parse(*text, source->clip);
      ASSERT_TRUE(parsed) << parsed.error;
      const PcmClip rendered = Synth::Render(*parsed.sound);
      EXPECT_NEAR(source->clipLength, rendered.seconds(), 1.0 / PcmClip::kSampleRate);
      EXPECT_EQ(source->loop, rendered.loop);
    }
  }
  EXPECT_EQ(played, packed) << "every sound of the game has a source in the scene";
}

}  // namespace
