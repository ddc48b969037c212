#pragma once
// Another program's adb server as far as the host protocol goes: it listens
// on 127.0.0.1 and answers each connection's request from a table
// ("host:version" -> "0029" is adb 1.0.41), FAIL for anything else, and
// counts what it was asked. Link ws2_32.
//
//   fakeadb::ScriptedAdbServer other({{"host:version", "0029"}, {"host:devices", "R58M\tunauthorized\n"}});
#include <winsock2.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "tests/fakeadb/LocalListener.h"

namespace fakeadb {

class ScriptedAdbServer {
 public:
  // port 0: any free port; port() is 0 when it could not listen.
  explicit ScriptedAdbServer(std::map<std::string, std::string> answers, int port = 0)
      : listener_({port}), answers_(std::move(answers)) {
    if (listener_.port() == 0) return;
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedAdbServer() {
    done_ = true;
    listener_.Knock();
    if (thread_.joinable()) thread_.join();
  }
  ScriptedAdbServer(const ScriptedAdbServer&) = delete;
  ScriptedAdbServer& operator=(const ScriptedAdbServer&) = delete;

  int port() const { return listener_.port(); }
  int Asked(const std::string& service) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return asked_[service];
  }

 private:
  void Serve() {
    for (;;) {
      const SOCKET client = accept(listener_.handle(), nullptr, nullptr);
      if (client == INVALID_SOCKET || done_) {
        if (client != INVALID_SOCKET) closesocket(client);
        return;
      }
      // The request: four hex digits of length, then the text.
      std::string received;
      char buffer[256];
      while (received.size() < 4 || received.size() < 4 + std::stoul(received.substr(0, 4), nullptr, 16)) {
        const int n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
      }
      const std::string request = received.size() > 4 ? received.substr(4) : "";
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++asked_[request];
      }
      const auto it = answers_.find(request);
      const std::string payload = it == answers_.end() ? "unknown host service" : it->second;
      char length[5];
      std::snprintf(length, sizeof length, "%04x", static_cast<unsigned>(payload.size()));
      const std::string answer = (it == answers_.end() ? "FAIL" : "OKAY") + std::string(length) + payload;
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
      closesocket(client);
    }
  }

  LocalListener listener_;
  std::map<std::string, std::string> answers_;
  std::mutex mutex_;
  std::map<std::string, int> asked_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace fakeadb
