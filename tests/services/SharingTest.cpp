// Screenshot and sharing: the capture of the frame, the share file, the two intents with their extras in
// order and the texts by system language, the review flow, and the headless trace of the services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "AdsFixture.h"
#include "data/GameProperty.h"
#include "platform/core/Input.h"
#include "platform/media/PngReader.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/ReviewService.h"
#include "platform/services/Settings.h"
#include "services/ScreenShot.h"
#include "services/ShareImage.h"
#include "support/RunBinary.h"
#include "support/ScopedEnv.h"

namespace {
using namespace Kelvaran;
using engine::android::Activity;
using engine::android::Intent;
using Extras = std::vector<std::pair<std::string, std::string>>;

// Follows a picture from the captured frame to the share intent: ScreenShot writes a PNG,
// ShareImage builds the intent, and Activity keeps each started intent in memory and in a log
// file. The tests decode the written file and compare the recorded intents, so nothing is really
// shared. The review test works the rating dialog through its overlay buttons. The last test uses
// no fixture; it runs the game binary with a script and judges it by the trace it leaves.
constexpr const char* kStore = "https://store.example/zorblast";
// Expected for both greetings, whereas the two English greetings differ in the name of the game.
const std::string kKorean =
    "날이좋아서, 날이 좋지 않아서, 몽둥이가 적당해서,  모든 몽둥이가 좋았다. 어서와. 이런 몽둥이는 처음이지?";

class Sharing : public zorblast_test::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    engine::Settings::Override("links.store", kStore);
    // A small size that differs from the usual one, so the picture's dimensions show that the
    // current screen size was used.
    engine::Screen::SetSize(180, 320);
    shot = &Object("Shot", true).AddComponent<ScreenShot>();
  }
  void TearDown() override {
    // Puts back the size that SetUp changed.
    engine::Screen::SetSize(1080, 1920);
    AdsFixture::TearDown();
  }
  ScreenShot* shot = nullptr;
};

TEST_F(Sharing, BothIntentsPutTheirExtrasInOrderWithTheSystemLanguagesTexts) {
  struct Case {
    const char* lang;
    std::string subject, imageGreeting, linkGreeting;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", "[GRUMVALD]", "Welocom to the Zorblast. Would you enjoy game?",
       "Welocom to the Grumvald. Would you enjoy game?"},
      {"ko_KR.UTF-8", "[그룸발드]", kKorean, kKorean},
  };
  // The game's own language does not choose the texts.
  GameProperty::Instance().SetLanguageCode("en");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // All three variables get the same value, so the result does not depend on which of them is
    // looked up first.
    testsupport::ScopedEnv env({{"LANGUAGE", c.lang}, {"LC_ALL", c.lang}, {"LANG", c.lang}});
    // Empties the list of started intents, so each language expects exactly two. The log file is
    // not emptied and holds four lines after both.
    Activity::ResetForTests();
    ShareImage::Instance().ShareOsContentTypeImage("/data/screentoshare.png");
    ShareImage::Instance().ShareOsContentTypeText();
    ASSERT_EQ(Activity::started().size(), 2u);
    const Intent& image = Activity::started()[0];
    EXPECT_EQ(image.action(), Intent::ACTION_SEND);
    // The extras are compared as a list of pairs, so their order counts as well as their content.
    // The link follows the greeting on a line of its own.
    EXPECT_EQ(image.extras(), (Extras{{Intent::EXTRA_SUBJECT, c.subject},
                                      {Intent::EXTRA_TEXT, c.imageGreeting + "\n" + kStore},
                                      {Intent::EXTRA_STREAM, "file:///data/screentoshare.png"}}));
    EXPECT_EQ(image.type(), "image/png");
    const Intent& text = Activity::started()[1];
    EXPECT_EQ(text.extras(), (Extras{{Intent::EXTRA_SUBJECT, c.subject}, {Intent::EXTRA_TEXT, c.linkGreeting + "\n" + kStore}}));
    EXPECT_EQ(text.type(), "text/plain");
  }
  // Recorded, one line per intent, with the extras as ordered pairs.
  std::ifstream in(Activity::logPath());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2]["type"], "image/png");
  EXPECT_EQ(lines[2]["extras"][2][0], Intent::EXTRA_STREAM);
  EXPECT_EQ(lines[3]["extras"][0][1], "[그룸발드]");
}

TEST_F(Sharing, TakeNowWritesAPictureOfTheScreensSizeAndSharesItASecondLater) {
  shot->TakeNow();
  Frames(1);
  ASSERT_TRUE(shot->hasSaved());
  const auto decoded = engine::PngReader::ReadFile(ScreenShot::getPath());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 180);
  EXPECT_EQ(decoded->height, 320);
  EXPECT_EQ(ScreenShot::getPath(), dataDir_ + "/screentoshare.png");
  // The file is already written here but the intent has not gone out, which separates the save
  // from the delayed share.
  EXPECT_TRUE(Activity::started().empty());
  RealSeconds(1.0);  // game time runs at 1 while no run shows
  Frames(2);
  ASSERT_EQ(Activity::started().size(), 1u);
  EXPECT_EQ(Activity::started()[0].extra(Intent::EXTRA_STREAM), "file://" + ScreenShot::getPath());
}

TEST_F(Sharing, TheShareFileIsReplacedThroughARenameNeverRewrittenInPlace) {
  shot->tex.width = 2;
  shot->tex.height = 1;
  // Two RGB pixels, red and green: 2 x 1 x 3 gives the six bytes.
  shot->tex.pixels = {255, 0, 0, 0, 255, 0};
  ASSERT_TRUE(shot->saveAsFile());
  // A reader holding the old file (a share target reading it) keeps a whole picture.
  const std::string held = dataDir_ + "/held.png";
  // A hard link is a second name for the same file data. Rewriting in place would change the held
  // copy too, while a rename only points the share path at new data.
  std::filesystem::create_hard_link(ScreenShot::getPath(), held);
  const std::string before = testsupport::Slurp(held);
  shot->tex.pixels = {0, 0, 255, 255, 255, 255};
  ASSERT_TRUE(shot->saveAsFile());
  EXPECT_EQ(testsupport::Slurp(held), before);
  const auto now = engine::PngReader::ReadFile(ScreenShot::getPath());
  ASSERT_TRUE(now);
  // Index 2 is the blue value of the first pixel: 0 in the old picture and 255 in the new one.
  EXPECT_EQ(now->pixels[2], 255);
  // The temporary file must be gone after the rename, so no name in the folder may contain ".tmp".
  for (const auto& f : std::filesystem::directory_iterator(dataDir_))
    EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
}

TEST_F(Sharing, SaveToGalleryWritesScreenshotPng) {
  shot->SaveToGallery();
  Frames(1);
  // The gallery picture has a file name of its own, apart from screentoshare.png.
  const auto decoded = engine::PngReader::ReadFile(dataDir_ + "/Screenshot.png");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 180);
}

TEST_F(Sharing, TheReviewFlowShowsTheRatingDialogAndRecordsTheAnswer) {
  game->ShowAndroidReview();
  // The request is answered over time, so the dialog is looked for only after half a second.
  RealSeconds(0.5);
  ASSERT_TRUE(engine::Overlay::IsShowing());
  EXPECT_EQ(engine::Overlay::Top()->kind, "review");
  ASSERT_TRUE(engine::Overlay::PressButton("ReviewStar4"));
  Frames(2);
  EXPECT_FALSE(engine::Overlay::IsShowing());
  EXPECT_FALSE(game->reviewInfo.has_value()) << "forgotten once launched";
  std::ifstream in(engine::review::ReviewManager::logPath());
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(nlohmann::json::parse(line)["stars"], 4);

  // A request with an error ends the flow: no dialog.
  engine::Settings::Override("review.requestError", 2);
  // The first dialog is already closed, so an overlay seen after this call could only come from
  // the failed request.
  game->ShowAndroidReview();
  RealSeconds(0.5);
  EXPECT_FALSE(engine::Overlay::IsShowing());
  // Clears the error, so that later review requests are not affected.
  engine::Settings::Override("review.requestError", 0);
}

TEST(ServicesHeadless, TheTraceShowsTheServicesAndTheOptionsSetThem) {
  testsupport::TempDir dir("services-trace");
  const auto trace = dir.path() / "t.jsonl";
  const auto script = dir.path() / "s.txt";
  // Each line is a time in seconds and a command. The waits hold a press back until its button is
  // there, and the quit at 3.0 ends the run.
  std::ofstream(script) << "0.2 wait TapToStartButton\n0.3 button TapToStartButton\n0.5 wait StartButton\n"
                          "0.6 button GrayRankButton\n3.0 quit\n";
  // A fill of 0 makes every ad load fail, and the failing sign-in still leaves an event in the
  // trace, so both services can be followed without a network.
  const auto r = testsupport::RunBinary(
      "zorblast-game", "--headless --server none --ads-fill 0 --ads-latency 0.25 --gpg-sign-in failure --data-dir " +
                           (dir.path() / "d").string() + " --script " + script.string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  int noFill = 0, signIns = 0;
  std::map<std::string, int> firstAnswer;
  for (const auto& e : testsupport::ReadTrace(trace)) {
    if (e["event"] == "ad" && e.contains("loaded")) {
      EXPECT_FALSE(e["loaded"].get<bool>());
      EXPECT_EQ(e["error"], "No fill");
      // try_emplace keeps the first frame for each kind, so later retries do not overwrite it.
      firstAnswer.try_emplace(e["kind"], e["frame"].get<int>());
      ++noFill;
    }
    if (e["event"] == "gpg" && e.contains("sign-in")) {
      EXPECT_FALSE(e["sign-in"].get<bool>());
      ++signIns;
    }
  }
  // At least one failure for each of the three kinds; retries may add more.
  EXPECT_GE(noFill, 3);
  // A quarter second after the first loads at start; the rewarded one loads once the network started.
  EXPECT_EQ(firstAnswer, (std::map<std::string, int>{{"banner", 15}, {"interstitial", 15}, {"rewarded", 30}}));
  // One at the main scene's start (the attendance check signs in, unforced), one from the rank button.
  EXPECT_EQ(signIns, 2);
}

}  // namespace
