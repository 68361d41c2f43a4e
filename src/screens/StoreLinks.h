// The store and web pages the side panels open, from the deployment settings (section "links"): a
// sibling game's store page by its package id, and the developer's page. A missing or empty setting
// falls back to the shipped value.
#pragma once
#include <string>

namespace Kelvaran {

namespace StoreLinks {
// "market://details?id=" and the package id: the store app's page of that game.
std::string StorePage(const std::string& package);
std::string OrvendelPage();
std::string QuabbitPage();
std::string DeveloperPage();

void OpenOrvendel();
void OpenQuabbit();
void OpenDeveloperPage();
}  // namespace StoreLinks

}  // namespace Kelvaran
