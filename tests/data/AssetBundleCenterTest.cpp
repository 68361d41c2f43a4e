// The bundle centre opens this build's "newbundle" and reports done only once the bundle is stored.
#include "data/AssetBundleCenter.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/media/Sprite.h"
#include "platform/services/Application.h"

namespace {
using Kelvaran::AssetBundleCenter;

TEST(AssetBundleCenter, OpensTheBuiltBundleAndIsDoneOnceItIsStored) {
  engine::Engine::Reset();
  engine::MainThreadDispatcher::SetDeterministic(true);
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");

  AssetBundleCenter& center = AssetBundleCenter::Instance();
  ASSERT_NE(center.request, nullptr);
  EXPECT_FALSE(center.IsDone());
  EXPECT_EQ(center.assetBundle, nullptr);
  EXPECT_EQ(center.LoadAsset<engine::Sprite>("anything"), nullptr);

  engine::Engine::Tick(1.0 / 60);
  ASSERT_TRUE(center.IsDone());
  ASSERT_NE(center.assetBundle, nullptr);
  EXPECT_EQ(center.assetBundle, center.request->assetBundle());
  // The loading scene lets go of the request once it no longer watches it.
  center.request = nullptr;
  EXPECT_TRUE(center.IsDone());
  EXPECT_EQ(center.LoadAsset<engine::Sprite>("no such sprite"), nullptr);
  EXPECT_EQ(center.LoadAsset<engine::Template>("no such template"), nullptr);

  engine::MainThreadDispatcher::SetDeterministic(false);
  engine::Engine::Reset();
}

}  // namespace
