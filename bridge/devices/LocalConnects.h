#pragma once
// The connect step after a first device list without a ready device: the
// plain "adb connect 127.0.0.1" and one connect per emulator port that
// accepts, side by side. adb and the port probe come in as functions, so the
// rules and the thread handling hold the same for the program and its tests.
#include <functional>
#include <string>
#include <vector>

struct LocalConnectSteps {
  std::function<void()> connectPlain;                                        // "adb connect 127.0.0.1"
  std::function<std::vector<int>(const std::vector<int>& ports)> listening;  // those of the ports that accept
  std::function<void(int port)> connectPort;                                 // "adb connect 127.0.0.1:PORT"
  // Ports beyond the table that are worth a connect without a probe (those
  // another program's adb server holds); none when not set.
  std::function<std::vector<int>()> morePorts;
};

// The plain connect runs while the emulator ports are probed; every port
// that accepts then gets its connect, all at once, each on a thread of its
// own (or on the caller's, one after another, when no thread can be had).
// An emulator that the first list already holds, in any state, is neither
// probed nor connected again. Returns once every connect has ended, whatever
// failed meanwhile; nothing is thrown.
void ConnectLocalEmulators(const std::vector<std::wstring>& listedSerials, const LocalConnectSteps& steps);
