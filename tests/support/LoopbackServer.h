// A tiny HTTP(S) server for tests: httplib on a free loopback port, served from its own thread until the
// object goes. Handlers are set on server() before Start().
#pragma once
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {}
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Binds a free port and serves; returns once requests are accepted.
  void Start(const std::string& scheme = "http") {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    base_ = scheme + "://127.0.0.1:" + std::to_string(port_);
  }
  void Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }
  // "http://127.0.0.1:PORT" (or https).
  const std::string& base() const { return base_; }
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::string base_;
};

// The base address of a loopback port nobody listens on (it was free a moment ago).
inline std::string DeadBase() {
  LoopbackServer probe;
  probe.Start();
  const std::string base = probe.base();
  probe.Stop();
  return base;
}

}  // namespace testsupport
