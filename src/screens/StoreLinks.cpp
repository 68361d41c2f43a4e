/*
 * Builds an address at each call, so a changed setting counts from the next press. A game's
 * setting holds just the package id, which StorePage completes; the developer's setting holds the
 * whole address.
 */
#include "screens/StoreLinks.h"

#include "platform/services/Application.h"
#include "platform/services/Settings.h"

namespace Kelvaran {
namespace {

// The key comes without its section: "developerPage" is read as "links.developerPage".
std::string Link(const char* key, const char* fallback) {
  // An empty entry would open a page of nothing; treat it like a missing one.
  std::string value = engine::Settings::GetString(std::string("links.") + key);
  return value.empty() ? fallback : value;
}

}  // namespace

namespace StoreLinks {

// The id is appended unescaped, so it must already be fit for an address.
std::string StorePage(const std::string& package) { return "market://details?id=" + package; }

std::string OrvendelPage() { return StorePage(Link("orvendelPackage", "com.zorblast.orvendel")); }

std::string QuabbitPage() { return StorePage(Link("quabbitPackage", "com.zorblast.quabbit")); }

std::string DeveloperPage() {
  return Link("developerPage", "https://play.example.com/store/apps/dev?id=zorblast-team");
}

void OpenOrvendel() { engine::Application::OpenURL(OrvendelPage()); }
void OpenQuabbit() { engine::Application::OpenURL(QuabbitPage()); }
void OpenDeveloperPage() { engine::Application::OpenURL(DeveloperPage()); }

}  // namespace StoreLinks

}  // namespace Kelvaran
