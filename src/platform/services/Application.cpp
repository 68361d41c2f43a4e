/*
 * Answers questions about the process's environment from one shared State: setters store a value,
 * getters read it back, and the frame rate, sleep timeout and quit flag have no further effect
 * here. Folder paths left empty are worked out on first read, and the streaming assets folder
 * follows the data folder. OpenURL is the one call that can start another process, and that needs
 * SetOpenUrlsWithSystem(true) first.
 */
#include "platform/services/Application.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
struct State {
  std::string persistent;
  std::string data;
  int fps = 60;
  int sleep = 0;
  bool quit = false;
  bool openWithSystem = false;
  std::vector<std::string> urls;
  std::optional<bool> developmentBuild;  // a test's choice, in place of the build's
};
State& S() {
  static State s;
  return s;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string DefaultDataFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zorblast";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zorblast";
  return "./zorblast-data";
}

std::string ExecutableFolder() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}
}  // namespace

const std::string& Application::persistentDataPath() {
  State& s = S();
  if (s.persistent.empty()) s.persistent = DefaultDataFolder();
  // Runs on each call, so the folder exists again after SetPersistentDataPath or a deletion. A
  // failure stays silent here and surfaces when a caller opens a file in it.
  std::error_code ec;
  std::filesystem::create_directories(s.persistent, ec);
  return s.persistent;
}

void Application::SetPersistentDataPath(std::string path) { S().persistent = std::move(path); }

const std::string& Application::dataPath() {
  State& s = S();
  if (s.data.empty()) s.data = ExecutableFolder() + "/data";
  return s.data;
}

void Application::SetDataPath(std::string path) { S().data = std::move(path); }

std::string Application::streamingAssetsPath() { return dataPath() + "/StreamingAssets"; }

bool Application::isDevelopmentBuild() {
#ifdef ZORBLAST_DEV_BUILD
  constexpr bool kBuilt = true;
#else
  constexpr bool kBuilt = false;
#endif
  return S().developmentBuild.value_or(kBuilt);
}

void Application::SetDevelopmentBuildForTests(bool on) { S().developmentBuild = on; }

std::string Application::systemLanguage() {
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string code;
  for (const char* v : vars)
    if (const char* val = std::getenv(v); val && *val && std::string(val) != "C" && std::string(val) != "POSIX") {
      code = val;
      break;
    }
  // "ko_KR.UTF-8" is cut at the underscore to "ko", and the list "de:en" to "de". Without a
  // separator find_first_of gives npos and the whole text stays.
  code = code.substr(0, code.find_first_of("_.:@"));
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"ko", "Korean"}, {"ja", "Japanese"}, {"zh", "Chinese"}, {"de", "German"},
      {"fr", "French"},  {"es", "Spanish"}, {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"}};
  for (const auto& [c, n] : names)
    if (code == c) return n;
  // No usable variable means English; a code missing from the table, such as "sv", gives
  // "Unknown".
  return code.empty() ? "English" : "Unknown";
}

void Application::SetTargetFrameRate(int fps) { S().fps = fps; }
int Application::targetFrameRate() { return S().fps; }
void Application::SetSleepTimeout(int timeout) { S().sleep = timeout; }
int Application::sleepTimeout() { return S().sleep; }

void Application::OpenURL(const std::string& url) {
  S().urls.push_back(url);
  Trace::Event("open_url", {{"url", url}});
  if (!S().openWithSystem) return;
  // Hand the address to the desktop's opener without a shell, so no character of it is interpreted.
  // The opener runs in a grandchild that init adopts, so no finished child is left behind.
  const pid_t child = fork();
  if (child == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  // Collects the middle child, which exits right after its own fork, so the wait does not last as
  // long as the opener.
  if (child > 0) waitpid(child, nullptr, 0);
}

const std::vector<std::string>& Application::openedUrls() { return S().urls; }
void Application::SetOpenUrlsWithSystem(bool open) { S().openWithSystem = open; }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }

void Application::ResetForTests() {
  // Both folders and the SetOpenUrlsWithSystem choice survive the reset.
  State& s = S();
  s.quit = false;
  s.urls.clear();
  s.fps = 60;
  s.sleep = 0;
  s.developmentBuild.reset();
}

}  // namespace engine
