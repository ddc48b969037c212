#include "bridge/devices/LocalConnects.h"

#include <thread>
#include <utility>

#include "bridge/devices/EmulatorPorts.h"

namespace {

// The one port "adb connect 127.0.0.1" reaches.
constexpr int kPlainPort = 5555;

// Nothing the work throws leaves its thread: that would end the program.
void RunGuarded(const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

// Owns every thread it started and joins them all when it goes, also while
// an exception passes: a joinable std::thread that is destroyed ends the
// program.
class JoinedThreads {
 public:
  JoinedThreads() = default;
  ~JoinedThreads() {
    for (auto& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }
  JoinedThreads(const JoinedThreads&) = delete;
  JoinedThreads& operator=(const JoinedThreads&) = delete;

  // Runs the work on a thread of its own, or here when no thread (or no room
  // to keep one) can be had.
  void Run(const std::function<void()>& work) noexcept {
    try {
      threads_.reserve(threads_.size() + 1);  // a thread once started is always kept
      threads_.emplace_back([work] { RunGuarded(work); });
      return;
    } catch (...) {
    }
    RunGuarded(work);
  }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

void ConnectLocalEmulators(const std::vector<std::wstring>& listedSerials, const LocalConnectSteps& steps) {
  try {
    JoinedThreads connects;
    if (!AttachedByAdbServer(kPlainPort, listedSerials)) connects.Run(steps.connectPlain);
    std::vector<int> unlisted;
    for (const int port : EmulatorPorts()) {
      if (!AttachedByAdbServer(port, listedSerials)) unlisted.push_back(port);
    }
    for (const int port : steps.listening(unlisted)) {
      connects.Run([&steps, port] { steps.connectPort(port); });
    }
    if (steps.morePorts) {
      for (const int port : steps.morePorts()) {
        if (!AttachedByAdbServer(port, listedSerials)) connects.Run([&steps, port] { steps.connectPort(port); });
      }
    }
  } catch (...) {
    // Every connect has ended here; what they attached shows in the next list.
  }
}
