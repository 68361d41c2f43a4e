// The window's texture preload and frame log: sprites asked for through the engine's preload interface
// are decoded off the main thread and uploaded a slice per frame, the progress reaches 1 only when all of
// them are textures (an unreadable one counts as done), later draws decode nothing; texts asked for are
// rendered ahead and kept until drawn; and a short window run with --frame-log writes one line per
// presented frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlTextRenderer.h"
#include "platform/backend/sdl/SdlTextureCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TexturePreload.h"
#include "platform/core/Transform.h"
#include "platform/media/Camera.h"
#include "platform/media/PngWriter.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/PackFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/RunBinary.h"

namespace {
using namespace engine;

PackEntry Square(const std::string& name, int size, uint8_t red) {
  RasterImage img{size, size, 4, std::vector<uint8_t>(static_cast<size_t>(size * size * 4), 255)};
  for (size_t i = 0; i < img.pixels.size(); i += 4) img.pixels[i + 1] = img.pixels[i + 2] = 0, img.pixels[i] = red;
  const nlohmann::json meta{{"width", size}, {"height", size}, {"pixelsPerUnit", size / 2.0f}, {"pivot", {0.5, 0.5}},
                            {"border", {0, 0, 0, 0}}};
  return {name, "sprite", meta.dump(), *PngWriter::Encode(img)};
}

class Preload : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    std::vector<PackEntry> entries;
    for (int i = 0; i < 6; ++i) names.push_back("square_" + std::to_string(i));
    for (int i = 0; i < 6; ++i) entries.push_back(Square(names[static_cast<size_t>(i)], 8 + 4 * i, static_cast<uint8_t>(100 + 20 * i)));
    entries.push_back({"notes", "text", "", "not a picture"});
    entries.push_back({"broken", "sprite", Square("x", 8, 1).meta, "not a png"});
    std::string error;
    auto bytes = PackFile::Write(std::move(entries), &error);
    ASSERT_TRUE(bytes) << error;
    bundle = AssetBundle::LoadFromMemory(std::move(*bytes), &error);
    ASSERT_TRUE(bundle) << error;
  }
  void TearDown() override {
    Engine::Reset();
    backend.reset();
  }
  void Open(double budgetMs) {
    SdlBackend::Config config;
    config.offscreen = true;
    config.width = config.height = 100;
    config.uploadBudgetMs = budgetMs;
    backend = std::make_unique<SdlBackend>(config);
    std::string error;
    ASSERT_EQ(backend->Open(&error), SdlBackend::OpenResult::kOpen) << error;
    backend->SetSpriteSource([b = bundle](std::string_view name) { return b->LoadAsset<Sprite>(name); });
    GameObject& cam = Scene::Active().Create("camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
  }
  void Frame() {
    Engine::Tick(1.0 / 60);
    backend->Render();
  }

  std::shared_ptr<AssetBundle> bundle;
  std::unique_ptr<SdlBackend> backend;
  std::vector<std::string> names;
};

TEST_F(Preload, EverySpriteBecomesATextureBeforeProgressReachesOneAndDrawsDecodeNothing) {
  Open(0);  // a budget of nothing: one level a frame, the smallest slice
  EXPECT_FLOAT_EQ(TexturePreload::Progress(), 1.0f) << "nothing asked for yet";
  TexturePreload::Begin(bundle->GetAllAssetNames());
  EXPECT_LT(TexturePreload::Progress(), 1.0f);
  float last = 0;
  int frames = 0;
  while (!TexturePreload::IsDone() && frames < 2000) {
    Frame();
    ++frames;
    const float p = TexturePreload::Progress();
    ASSERT_GE(p, last);
    // One level per frame: at most one of the seven sprites finishes in a frame.
    ASSERT_LE(p - last, 1.0f / 7.0f + 1e-6f);
    last = p;
  }
  ASSERT_TRUE(TexturePreload::IsDone()) << "the preload never completed";
  EXPECT_GE(frames, 7) << "seven sprites in one-level slices";
  EXPECT_EQ(backend->textureStats().preloadAsked, 7u) << "the text entry is no sprite";
  EXPECT_EQ(backend->textureStats().textures, 6u);

  for (const auto& n : names) Scene::Active().Create(n).AddComponent<SpriteRenderer>().SetSprite(n);
  RasterImage shot;
  backend->capture().RequestImage([&](RasterImage img) { shot = std::move(img); });
  Frame();
  EXPECT_EQ(backend->textureStats().decodedOnDraw, 0) << "a preloaded sprite was decoded again for its draw";
  EXPECT_EQ(backend->lastFrameStats().sprites, 6);
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.at(50, 50)[0], 90) << "the preloaded squares are drawn";
}

TEST_F(Preload, PrefetchedSpritesAreDrawnFromTheWorkersPixelsWhetherAskedBeforeOrAfterOpen) {
  for (const bool afterOpen : {false, true}) {
    SCOPED_TRACE(afterOpen ? "prefetched after Open" : "prefetched before Open");
    Engine::Reset();
    std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>> sprites;
    for (const auto& n : names) sprites.emplace_back(n, bundle->LoadAsset<Sprite>(n));
    SdlBackend::Config config;
    config.offscreen = true;
    config.width = config.height = 100;
    backend = std::make_unique<SdlBackend>(config);
    if (!afterOpen) backend->Prefetch(sprites);
    std::string error;
    ASSERT_EQ(backend->Open(&error), SdlBackend::OpenResult::kOpen) << error;
    if (afterOpen) backend->Prefetch(sprites);
    backend->SetSpriteSource([b = bundle](std::string_view name) { return b->LoadAsset<Sprite>(name); });
    GameObject& cam = Scene::Active().Create("camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    for (const auto& n : names) Scene::Active().Create(n).AddComponent<SpriteRenderer>().SetSprite(n);
    Frame();
    EXPECT_EQ(backend->textureStats().preloadAsked, names.size());
    EXPECT_EQ(backend->textureStats().decodedOnDraw, 0) << "a prefetched sprite was decoded again for its draw";
    EXPECT_EQ(backend->lastFrameStats().sprites, 6);
    backend.reset();
  }
}

TEST_F(Preload, ATallWaitingLevelIsUploadedInBandsOverFramesAndADrawPartWayGetsAllItsRows) {
  // 16 x 1024 (two levels: the full size and 8 x 512), the last 64 rows brighter. Either drawn first at
  // its small level, the full size then waiting, or preloaded and drawn by nobody yet: either way its
  // levels are uploaded a band of rows a frame (budget 0).
  RasterImage img{16, 1024, 3, {}};
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 16; ++x) img.pixels.insert(img.pixels.end(), {static_cast<uint8_t>(y >= 960 ? 200 : 50), 0, 0});
  const nlohmann::json meta{{"width", 16}, {"height", 1024}, {"pixelsPerUnit", 10}, {"pivot", {0.5, 0.5}}, {"border", {0, 0, 0, 0}}};
  std::vector<PackEntry> entries{{"tall", "sprite", meta.dump(), *PngWriter::Encode(img)}};
  std::string error;
  auto bytes = PackFile::Write(std::move(entries), &error);
  ASSERT_TRUE(bytes) << error;
  bundle = AssetBundle::LoadFromMemory(std::move(*bytes), &error);
  ASSERT_TRUE(bundle) << error;
  for (const bool preloaded : {false, true})
  for (const bool drawPartWay : {false, true}) {
    SCOPED_TRACE(std::string(preloaded ? "preloaded, " : "drawn small first, ") +
                 (drawPartWay ? "full size drawn part-way" : "full size drawn once uploaded"));
    Engine::Reset();
    Open(0);
    SdlTextureCache& textures = backend->renderer().textures();
    GameObject& tall = Scene::Active().Create("tall");
    const int wait = drawPartWay ? 12 : 200;
    int frames = 0;
    if (preloaded) {
      TexturePreload::Begin({"tall"});
      for (int i = 0; i < 500 && textures.preloadDecoded() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_EQ(textures.preloadDecoded(), 1u) << "the worker never decoded the sprite";
      // Find would take it off the preload: the progress tells when it is a texture.
      while (frames < wait && !TexturePreload::IsDone()) {
        Frame();
        ++frames;
      }
      if (!drawPartWay) {
        ASSERT_TRUE(TexturePreload::IsDone()) << "the preload never completed";
        EXPECT_GE(frames, 16 + 8) << "1024 and 512 rows in bands of 64 take a frame each";
      } else {
        ASSERT_FALSE(TexturePreload::IsDone()) << "the levels came whole";
      }
      tall.AddComponent<SpriteRenderer>().SetSprite("tall");
    } else {
      backend->Prefetch({{"tall", bundle->LoadAsset<Sprite>("tall")}});
      tall.AddComponent<SpriteRenderer>().SetSprite("tall");
      tall.transform().SetLocalScale({0.1f, 0.1f, 1});  // a tenth: the small level
      Frame();
      ASSERT_NE(textures.Find("tall"), nullptr);
      while (frames < wait && !textures.Find("tall")->levels[0]) {
        Frame();
        ++frames;
      }
      if (!drawPartWay) {
        ASSERT_NE(textures.Find("tall")->levels[0], nullptr) << "the full size never arrived";
        // The first band may come with the frame that drew it small, when the decode was ready for it.
        EXPECT_GE(frames, 15) << "1024 rows in bands of 64 take a frame each";
      } else {
        ASSERT_EQ(textures.Find("tall")->levels[0], nullptr) << "the full size came whole";
      }
    }
    // At full size, its bottom 90 rows on screen: the last band, and rows of the one before.
    tall.transform().SetLocalScale({1, 1, 1});
    tall.transform().SetPosition({0, 47.2f, 0});
    RasterImage shot;
    backend->capture().RequestImage([&](RasterImage i) { shot = std::move(i); });
    Frame();
    ASSERT_TRUE(shot.valid());
    EXPECT_NEAR(shot.at(50, 80)[0], 200, 8) << "a row of the last band";
    EXPECT_NEAR(shot.at(50, 20)[0], 50, 8) << "a row above it";
    backend.reset();
  }
}

TEST_F(Preload, TextsAskedForAheadAreRenderedBeforeTheirScreenAndKeptUntilItDrawsThem) {
  Open(4);
  const SdlTextRenderer& text = backend->renderer().text();
  TexturePreload::BeginTexts({{"PLAY", 30, true, false}, {"Shop", 17, false, false}, {"PLAY", 30, true, false}});
  EXPECT_LT(TexturePreload::Progress(), 1.0f);
  for (int i = 0; i < 10 && !TexturePreload::IsDone(); ++i) Frame();
  ASSERT_TRUE(TexturePreload::IsDone()) << "the texts were never rendered";
  EXPECT_EQ(text.textsRendered(), 2) << "each text once";
  const long long fonts = text.fontsOpened();
  // Longer than a text nobody draws is kept (120 frames): the loading screen may wait for its tap.
  for (int i = 0; i < 130; ++i) Frame();

  GameObject& canvas = Scene::Active().Create("Canvas");
  canvas.AddComponent<ui::Canvas>().referenceResolution = {100, 100};
  canvas.AddComponent<ui::RectTransform>().StretchToParent();
  const auto label = [&](const char* words, int size, ui::FontStyle style) {
    GameObject& o = Scene::Active().Create(words, &canvas.transform());
    o.AddComponent<ui::RectTransform>().StretchToParent();
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(words);
    t.fontSize = size;
    t.fontStyle = style;
  };
  label("PLAY", 30, ui::FontStyle::Bold);
  label("Shop", 17, ui::FontStyle::Normal);
  Frame();
  EXPECT_EQ(text.textsRendered(), 2) << "the screen's first draw rendered a text again";
  EXPECT_EQ(text.fontsOpened(), fonts) << "the screen's first draw opened a font";
}

TEST_F(Preload, APreloadUploadsASpritesSmallLevelBeforeItsFullSize) {
  // 16 x 1024: the full size and 8 x 512, in bands of 64 rows a frame (budget 0). A draw at half size
  // reads the small level, which is there after its 8 bands while the full size still waits.
  RasterImage img{16, 1024, 3, std::vector<uint8_t>(16 * 1024 * 3, 90)};
  const nlohmann::json meta{{"width", 16}, {"height", 1024}, {"pixelsPerUnit", 10}, {"pivot", {0.5, 0.5}}, {"border", {0, 0, 0, 0}}};
  std::vector<PackEntry> entries{{"tall", "sprite", meta.dump(), *PngWriter::Encode(img)}};
  std::string error;
  auto bytes = PackFile::Write(std::move(entries), &error);
  ASSERT_TRUE(bytes) << error;
  bundle = AssetBundle::LoadFromMemory(std::move(*bytes), &error);
  ASSERT_TRUE(bundle) << error;
  Open(0);
  SdlTextureCache& textures = backend->renderer().textures();
  TexturePreload::Begin({"tall"});
  for (int i = 0; i < 500 && textures.preloadDecoded() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(textures.preloadDecoded(), 1u) << "the worker never decoded the sprite";
  for (int i = 0; i < 8; ++i) Frame();
  SpriteTexture* tall = textures.Find("tall");  // drawn now: takes the upload under way as it stands
  ASSERT_NE(tall, nullptr);
  ASSERT_EQ(tall->levels.size(), 2u);
  EXPECT_NE(tall->levels[1], nullptr) << "the small level is not uploaded after its 8 bands";
  EXPECT_EQ(tall->levels[0], nullptr) << "the full size came first";
  EXPECT_NE(textures.Level(*tall, 0), nullptr) << "the full size is not uploaded when a draw reads it";
}

TEST_F(Preload, ADrawBeforeItsTurnDecodesItOnceAndThePreloadStillCompletes) {
  Open(4);
  TexturePreload::Begin(names);
  Scene::Active().Create("early").AddComponent<SpriteRenderer>().SetSprite(names.back());
  Frame();
  for (int i = 0; i < 600 && !TexturePreload::IsDone(); ++i) Frame();
  EXPECT_TRUE(TexturePreload::IsDone());
  EXPECT_LE(backend->textureStats().decodedOnDraw, 1);
  EXPECT_EQ(backend->textureStats().textures, names.size());
}

TEST_F(Preload, ASpriteDrawnWhileItsUploadIsUnderWayIsDrawnFromItsDecodedPixels) {
  // 128 px of stripes (a plain square is drawn as a filled rectangle, from no level): five levels, of
  // which a draw at a quarter of the size reads the third.
  PackEntry stripes = Square("big", 128, 200);
  RasterImage img{128, 128, 3, {}};
  for (int i = 0; i < 128 * 128; ++i) img.pixels.insert(img.pixels.end(), {static_cast<uint8_t>(180 + i % 64), 0, 0});
  stripes.data = *PngWriter::Encode(img);
  std::vector<PackEntry> entries{stripes};
  std::string error;
  auto bytes = PackFile::Write(std::move(entries), &error);
  ASSERT_TRUE(bytes) << error;
  bundle = AssetBundle::LoadFromMemory(std::move(*bytes), &error);
  ASSERT_TRUE(bundle) << error;
  Open(0);  // one level a frame
  SdlTextureCache& textures = backend->renderer().textures();
  TexturePreload::Begin({"big"});
  for (int i = 0; i < 500 && textures.preloadDecoded() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(textures.preloadDecoded(), 1u) << "the worker never decoded the sprite";

  // This frame uploads the first level, then draws the sprite small.
  GameObject& big = Scene::Active().Create("big");
  big.AddComponent<SpriteRenderer>().SetSprite("big");
  big.transform().SetLocalScale({1.6f, 1.6f, 1});  // 32 px on screen
  RasterImage shot;
  backend->capture().RequestImage([&](RasterImage img) { shot = std::move(img); });
  Frame();
  EXPECT_EQ(backend->textureStats().decodedOnDraw, 0) << "decoded again on the main thread for its draw";
  ASSERT_TRUE(shot.valid());
  EXPECT_GT(shot.at(50, 50)[0], 150) << "the sprite is drawn in its first frame";
  SpriteTexture* t = textures.Find("big");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->levels.size(), 5u);
  EXPECT_NE(t->levels[2], nullptr) << "the level the draw read";

  // The levels no draw asked for follow, a slice a frame.
  for (int i = 0; i < 10 && t->pending; ++i) Frame();
  EXPECT_EQ(t->pending, nullptr);
  for (SDL_Texture* level : t->levels) EXPECT_NE(level, nullptr);
  EXPECT_TRUE(TexturePreload::IsDone());
  EXPECT_EQ(backend->textureStats().decodedOnDraw, 0);
}

// Prepared pixels are the PNG's as ARGB, and each smaller level the mean of the 2x2 texels
// above it weighted by their alpha (rounded), for pictures with and without alpha, small and big
// enough to be converted in slices on several threads.
TEST(PreparedSprite, LevelsAreTheAlphaWeightedMeansOfThePicturesPixels) {
  std::mt19937 rng(3);
  for (const auto& [width, height] : {std::pair{37, 21}, std::pair{1031, 1017}})
  for (int channels : {3, 4}) {
    SCOPED_TRACE("channels " + std::to_string(channels) + ", width " + std::to_string(width));
    RasterImage img{width, height, channels, {}};
    for (int i = 0; i < img.width * img.height; ++i) {
      for (int c = 0; c < 3; ++c) img.pixels.push_back(static_cast<uint8_t>(rng()));
      const int kind = static_cast<int>(rng() % 4);  // opaque runs, translucent and invisible texels
      if (channels == 4) img.pixels.push_back(kind < 2 ? 255 : kind == 2 ? static_cast<uint8_t>(rng()) : 0);
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "noise";
    sprite->png = *PngWriter::Encode(img);
    const PreparedSprite p = SdlTextureCache::Prepare(sprite);
    ASSERT_GE(p.levels.size(), 2u);

    std::vector<uint32_t> argb;  // the picture as ARGB
    for (size_t i = 0; i < img.pixels.size(); i += static_cast<size_t>(channels)) {
      const uint32_t alpha = channels == 4 ? img.pixels[i + 3] : 255;
      argb.push_back(alpha << 24 | uint32_t{img.pixels[i]} << 16 | uint32_t{img.pixels[i + 1]} << 8 | img.pixels[i + 2]);
    }
    const auto& level0 = p.levels[0].pixels;
    ASSERT_EQ(level0.size(), argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
      // Invisible texels take their neighbours' colour; everything else is the picture's pixel.
      if (argb[i] >> 24) ASSERT_EQ(level0[i], argb[i]) << "texel " << i;
      else ASSERT_EQ(level0[i] >> 24, 0u) << "texel " << i;
    }

    const auto& l1 = p.levels[1];
    ASSERT_EQ(l1.w, (width + 1) / 2);
    ASSERT_EQ(l1.h, (height + 1) / 2);
    for (int y = 0; y < l1.h; ++y)
      for (int x = 0; x < l1.w; ++x) {
        const int xs[2] = {2 * x, std::min(2 * x + 1, img.width - 1)}, ys[2] = {2 * y, std::min(2 * y + 1, img.height - 1)};
        uint32_t a = 0, r = 0, g = 0, b = 0;
        for (int yy : ys)
          for (int xx : xs) {
            const uint32_t q = level0[static_cast<size_t>(yy * img.width + xx)], qa = q >> 24;
            a += qa;
            r += ((q >> 16) & 0xff) * qa;
            g += ((q >> 8) & 0xff) * qa;
            b += (q & 0xff) * qa;
          }
        if (a == 0) continue;  // invisible: its colour is a bleed, not a mean
        const uint32_t want = ((a + 2) / 4) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | ((b + a / 2) / a);
        ASSERT_EQ(l1.pixels[static_cast<size_t>(y * l1.w + x)], want) << x << "," << y;
      }
  }
}

TEST(FrameLog, AShortWindowRunWritesOneLinePerPresentedFrame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir dir("frame-log");
  const auto log = dir.path() / "frames.txt";
  const std::string cmd = "env SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                          "xvfb-run -a -s '-screen 0 720x1280x24 -noreset' " +
                          std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game --server none --frames 40 --data-dir " +
                          (dir.path() / "data").string() + " --frame-log " + log.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << output;
  EXPECT_NE(output.find("40 frames presented"), std::string::npos) << output;

  std::ifstream in(log);
  const std::regex line(
      R"(frame=(\d+) work_ms=\d+\.\d\d gap_ms=\d+\.\d\d late=[01] uploaded=\d+ decoded=\d+ copies=\d+ texts=\d+ fonts=\d+ wait_ms=\d+\.\d\d present_ms=\d+\.\d\d upload_ms=\d+\.\d\d draw_ms=\d+\.\d\d)");
  int count = 0;
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    EXPECT_EQ(std::stoi(m[1]), ++count);
  }
  EXPECT_EQ(count, 40);
}

}  // namespace
