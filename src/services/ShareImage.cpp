/*
 * Builds a send intent for the current Android activity, with a subject and a greeting that ends
 * in the store link. Both share methods ask for the system language once and pass the answer to
 * the static text builders, so subject and greeting cannot differ in language. Nothing is reported
 * back to the caller.
 */
#include "services/ShareImage.h"

#include "platform/services/Application.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/Settings.h"

namespace Kelvaran {
namespace {
using engine::android::Intent;

// Both kinds of share use this one Korean text; only their English greetings differ.
constexpr const char* kKoreanGreeting =
    "날이좋아서, 날이 좋지 않아서, 몽둥이가 적당해서,  모든 몽둥이가 좋았다. 어서와. 이런 몽둥이는 처음이지?";

std::string StoreLink() { return engine::Settings::GetString("links.store"); }
}  // namespace

// An exact match: every other language name gets the English texts.
bool ShareImage::SystemIsKorean() { return engine::Application::systemLanguage() == "Korean"; }

std::string ShareImage::Subject(bool korean) { return korean ? "[그룸발드]" : "[GRUMVALD]"; }

std::string ShareImage::ImageText(bool korean) {
  return std::string(korean ? kKoreanGreeting : "Welocom to the Zorblast. Would you enjoy game?") + "\n" + StoreLink();
}

std::string ShareImage::LinkText(bool korean) {
  return std::string(korean ? kKoreanGreeting : "Welocom to the Grumvald. Would you enjoy game?") + "\n" + StoreLink();
}

// The picture must already be written at path, since only its location goes into the intent.
void ShareImage::ShareOsContentTypeImage(const std::string& path) {
  const bool korean = SystemIsKorean();
  Intent intent;
  intent.setAction(Intent::ACTION_SEND);
  intent.putExtra(Intent::EXTRA_SUBJECT, Subject(korean));
  intent.putExtra(Intent::EXTRA_TEXT, ImageText(korean));
  intent.putExtra(Intent::EXTRA_STREAM, engine::android::Uri::parse("file://" + path));
  // The file holds PNG data, and receivers that trust the type decode it as such.
  intent.setType("image/png");
  engine::android::Activity::current().startActivity(intent);
}

void ShareImage::ShareOsContentTypeText() {
  const bool korean = SystemIsKorean();
  Intent intent;
  intent.setAction(Intent::ACTION_SEND);
  intent.setType("text/plain");
  intent.putExtra(Intent::EXTRA_SUBJECT, Subject(korean));
  intent.putExtra(Intent::EXTRA_TEXT, LinkText(korean));
  engine::android::Activity::current().startActivity(intent);
}

}  // namespace Kelvaran
