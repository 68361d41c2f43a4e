// Application services: folders, quit, opening addresses, frame rate, screen sleep, system language and
// the development-build flag. Headless runs record what a phone would do instead of doing it.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Where the profile, the analytics log and shared files live. Set from --data-dir, else
  // $XDG_DATA_HOME/zorblast (~/.local/share/zorblast); created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Read-only game files installed beside the binary: the packed resources and the settings file.
  static const std::string& dataPath();
  static void SetDataPath(std::string path);
  // The folder holding the asset bundle "newbundle".
  static std::string streamingAssetsPath();

  // The build's flag (the ZORBLAST_DEV_BUILD option, off for players): development builds open the
  // advertising test screen, strike with keys A and L and log missing text keys.
  static bool isDevelopmentBuild();
  // Tests of development behaviour choose the flag whatever the build; ResetForTests gives it back.
  static void SetDevelopmentBuildForTests(bool on);
  // The system language as an English name ("English", "Korean", ...), from LANGUAGE/LC_ALL/LANG.
  static std::string systemLanguage();

  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  // Screen dimming: -1 never sleeps, as the game asks at start.
  static void SetSleepTimeout(int timeout);
  static int sleepTimeout();

  // Opens an address with the system's opener (window builds) and records it.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static void SetOpenUrlsWithSystem(bool open);
  // Asks the frame loop to stop after this frame.
  static void Quit();
  static bool quitRequested();
  static void ResetForTests();
};

}  // namespace engine
