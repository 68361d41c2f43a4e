// The asset bundle: asynchronous open with its completion on the main thread, and typed loads.
#include "platform/store/AssetBundle.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/media/Sprite.h"
#include "platform/store/AssetBundleCreateRequest.h"
#include "platform/store/PackFile.h"
#include "platform/store/ScratchFolder.h"

namespace {
using engine::AssetBundle;
using engine::Sprite;
using engine::Template;
using testing_support::ScratchFolder;

// Writes a small pack into a scratch folder before each test, then opens it through the
// asynchronous or the direct call and checks what comes back. An asynchronous open is done only
// once a Tick delivers it, and waiting callbacks run in that same tick. A template load needs both
// an entry in the pack and a builder registered under its name, so SetUp prepares one name with
// both and one name with each alone.
class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::MainThreadDispatcher::SetDeterministic(true);
    tutorial = engine::Templates::Register(Template("Panel - tutorial", nullptr));
    engine::Templates::Register(Template("Only in the scene", nullptr));
    // An entry is name, kind, metadata and data. The sprite carries its layout in the metadata and
    // its image bytes in the data; the templates keep their JSON in the data.
    Write(bundlePath(), {{"hero", "sprite",
                          R"({"width": 64, "height": 32, "pixelsPerUnit": 50, "pivot": [0.5, 0], "border": [1, 2, 3, 4]})",
                          "png bytes"},
                         {"Panel - tutorial", "template", "", R"({"steps": 3})"},
                         {"Not registered", "template", "", "{}"},
                         {"story", "text", "", text}});
  }
  void TearDown() override {
    engine::MainThreadDispatcher::SetDeterministic(false);
    engine::Engine::Reset();
  }
  static void Write(const std::string& path, std::vector<engine::PackEntry> entries) {
    testing_support::WriteAll(path, engine::PackFile::Write(std::move(entries), nullptr).value());
  }
  std::string bundlePath() const { return folder / "newbundle"; }
  ScratchFolder folder;
  const Template* tutorial = nullptr;
  // Several read chunks, the last one partial.
  const std::string text = std::string(200'003, 'z') + "end";
};

TEST_F(AssetBundleTest, CompletionArrivesOnTheMainThreadAtTheReservedFrame) {
  auto request = AssetBundle::LoadFromFileAsync(bundlePath());
  int calls = 0;
  std::shared_ptr<AssetBundle> delivered;
  request->OnCompleted([&](const std::shared_ptr<AssetBundle>& b) {
    ++calls;
    delivered = b;
  });
  // Held back until the next frame, even if the file has already been read.
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->assetBundle(), nullptr);

  engine::Engine::Tick(1.0 / 60);
  EXPECT_EQ(engine::Time::frameCount(), 1);
  ASSERT_TRUE(request->isDone());
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  ASSERT_NE(request->assetBundle(), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(delivered, request->assetBundle());
  // All 200003 repeated letters and the closing "end" must survive being read in several chunks.
  EXPECT_EQ(request->assetBundle()->LoadText("story"), text);

  int late = 0;
  // Registering after completion runs the callback at once, inside the call, so late is 1 without
  // another frame.
  request->OnCompleted([&](const std::shared_ptr<AssetBundle>& b) { late += b == delivered; });
  EXPECT_EQ(late, 1);
  engine::Engine::Tick(1.0 / 60);
  EXPECT_EQ(calls, 1);
}

TEST_F(AssetBundleTest, CompletionCallbacksRunEvenAfterTheRequestIsReleased) {
  std::shared_ptr<AssetBundle> delivered;
  {
    auto request = AssetBundle::LoadFromFileAsync(bundlePath());
    // The test's hold on the request ends with this scope, so the pending delivery has to keep the
    // callback alive itself. The variable delivered sits outside because it is written later.
    request->OnCompleted([&](const std::shared_ptr<AssetBundle>& b) { delivered = b; });
  }
  engine::Engine::Tick(1.0 / 60);
  ASSERT_NE(delivered, nullptr);
  EXPECT_TRUE(delivered->Contains("hero"));
}

TEST_F(AssetBundleTest, FailedOpenCompletesWithoutABundleAndSaysWhy) {
  testing_support::WriteAll(folder / "garbage", "definitely not a pack");
  const struct {
    std::string path;
    const char* says;
  } cases[] = {{folder / "absent", "cannot open it"}, {folder / "garbage", "bad magic"}};
  for (const auto& c : cases) {
    auto request = AssetBundle::LoadFromFileAsync(c.path);
    // Captured around the tick, so the message has to appear while the failure is being delivered,
    // with both the path and the reason.
    testing::internal::CaptureStderr();
    engine::Engine::Tick(1.0 / 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(request->isDone()) << c.path;
    // Progress reaches 1 on failure too, so a caller polling it comes to an end; the null bundle
    // tells the difference.
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(request->assetBundle(), nullptr);
    EXPECT_NE(err.find(c.path), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST_F(AssetBundleTest, TypedLoadsByName) {
  std::string error;
  auto bundle = AssetBundle::LoadFromFile(bundlePath(), &error);
  ASSERT_NE(bundle, nullptr) << error;

  auto hero = bundle->LoadAsset<Sprite>("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "hero");
  EXPECT_EQ(hero->width, 64);
  EXPECT_EQ(hero->height, 32);
  EXPECT_FLOAT_EQ(hero->pixelsPerUnit, 50);
  EXPECT_EQ(hero->pivot, engine::Vector2(0.5f, 0));
  EXPECT_EQ(hero->border, (Sprite::Border{1, 2, 3, 4}));
  EXPECT_EQ(hero->png, "png bytes");
  EXPECT_EQ(bundle->LoadAsset<Sprite>("hero"), hero) << "a sprite is decoded once";

  // The registered builder with the bundle's data, made once.
  const Template* fromBundle = bundle->LoadAsset<Template>("Panel - tutorial");
  ASSERT_NE(fromBundle, nullptr);
  EXPECT_EQ(fromBundle->name(), "Panel - tutorial");
  EXPECT_EQ(fromBundle->data(), nlohmann::json({{"steps", 3}}));
  EXPECT_EQ(bundle->LoadAsset<Template>("Panel - tutorial"), fromBundle);
  // The raw text of a template entry stays readable, whereas the sprite entry below gives no text.
  EXPECT_EQ(bundle->LoadText("Panel - tutorial"), R"({"steps": 3})");

  // Each miss: wrong kind, not in the bundle, or listed but never registered by the scene wiring.
  EXPECT_EQ(bundle->LoadAsset<Sprite>("Panel - tutorial"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Template>("hero"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Sprite>("villain"), nullptr);
  // Registered but not packed; the next line is the reverse. Neither half is enough alone.
  EXPECT_EQ(bundle->LoadAsset<Template>("Only in the scene"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Template>("Not registered"), nullptr);
  EXPECT_EQ(bundle->LoadText("hero"), std::nullopt);
  EXPECT_EQ(bundle->LoadText("villain"), std::nullopt);
  // Sorted by byte value, so capitals come before small letters, whatever the order of writing.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Not registered", "Panel - tutorial", "hero", "story"}));
}

}  // namespace
