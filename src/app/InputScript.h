// Timed input for headless and window runs: taps, buttons by object name, the back key and keys, each
// at a moment of real time (simulated in headless runs), and captures of the presented frame. A wait
// holds the script until an object is on screen; the commands after it keep their spacing from it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
  enum class Kind { kTapSide, kTapPoint, kButton, kType, kBack, kKey, kCapture, kWait, kQuit };
  double at = 0;  // seconds of real time since start
  Kind kind = Kind::kBack;
  bool left = false;           // kTapSide
  float x = 0, y = 0;          // kTapPoint: pixels, origin top-left
  std::string name;            // kButton, kType, kWait: object name; kKey: key name; kCapture: PNG file
  std::string text;            // kType: what is typed into the field
  double limit = 0;            // kWait: seconds it holds the script before giving up
  int line = 0;
};

// Seconds a wait holds the script when its line names no limit of its own.
inline constexpr double kDefaultWaitSeconds = 30;

class InputScript {
 public:
  // Parses a script; on failure returns false and error names the line.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
  // Queues every command due by the end of a frame that ends at realTime.
  void QueueDue(double realTime);
  bool finished() const { return next_ >= commands_.size(); }
  // Not empty once a wait has given up: which line, and for what. The script then queues nothing more.
  const std::string& failure() const { return failure_; }
  const std::vector<ScriptCommand>& commands() const { return commands_; }

  // What a capture command does: a window run captures the next presented frame into the PNG file.
  // Without a handler (headless runs) captures write nothing, and the first one says so.
  using CaptureHandler = std::function<void(const std::string& pngPath)>;
  static void SetCaptureHandler(CaptureHandler handler);

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  double delay_ = 0;  // seconds the waits have held the script so far
  double dueSince_ = -1;  // when the current wait fell due; -1 while no wait holds the script
  std::string failure_;
};

}  // namespace app
