// One language the player can choose: its name as shown in the list and the code the localisation
// service and the profile ("language_code") use.
#pragma once
#include <string>

namespace Kelvaran {

class LanguageInfo {
 public:
  std::string title;
  std::string code;
};

}  // namespace Kelvaran
