// Starts the headless game as a child process that a test can kill at a moment of its choosing.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace crash_test {

// Starts build/bin/zorblast-game with the arguments; returns its pid. The game's output goes to
// outputPath, so a run that ends by itself can say why.
inline pid_t LaunchGame(const std::vector<std::string>& args, const std::string& outputPath) {
  const std::string binary = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace crash_test
