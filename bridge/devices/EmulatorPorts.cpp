/*
 * Turns a table of port families into one flat list for the connect step, which drops the ports
 * that adb's own server has already attached, probes the rest and connects those that accept.
 */
#include "bridge/devices/EmulatorPorts.h"

#include <algorithm>

#include "bridge/adb/AdbQuoting.h"

const std::vector<EmulatorPortFamily>& EmulatorPortFamilies() {
  static const std::vector<EmulatorPortFamily> families = {
      {5555, 5557, 2, 15},     // Android Studio's emulator and LDPlayer (雷电): adb port 5555 + 2k
      {5555, 5565, 10, 8},     // BlueStacks 5: 5555, then 5565, 5575, ...
      {62001, 62025, 1, 8},    // Nox (夜神): 62001, then 62025, 62026, ...
      {59865, 0, 0, 0},        // Nox on Android 9
      {7555, 0, 0, 0},         // MuMu 6 (网易MuMu)
      {16384, 16416, 32, 15},  // MuMu 12: 16384 + 32k
      {21503, 21513, 10, 15},  // MEmu (逍遥): 21503 + 10k
      {58526, 0, 0, 0},        // Windows Subsystem for Android
  };
  return families;
}

std::vector<int> EmulatorPorts() {
  std::vector<int> ports;
  const auto add = [&ports](int port) {
    // Families overlap: 5565, 5575 and 5585 come from the first row (5557 + 2k, k up to 14) and
    // again from the second (5565 + 10k); the earlier place in the list is kept.
    if (port != 5555 && std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
  };
  for (const auto& family : EmulatorPortFamilies()) {
    add(family.firstPort);
    for (int k = 0; family.secondPort != 0 && k < family.moreInstances; ++k) {
      add(family.secondPort + family.step * k);
    }
  }
  return ports;
}

bool AttachedByAdbServer(int port, const std::vector<std::wstring>& listedSerials) {
  constexpr int kFirstScanned = 5555, kLastScanned = 5585;
  // Even ports and those outside the range, such as 5595, give false whatever the list holds; 5565
  // passes and is looked up as "emulator-5564".
  if (port < kFirstScanned || port > kLastScanned || (port - kFirstScanned) % 2 != 0) return false;
  const std::wstring serial = L"emulator-" + std::to_wstring(port - 1);
  return std::find(listedSerials.begin(), listedSerials.end(), serial) != listedSerials.end();
}

std::wstring ConnectPortCommand(int port) {
  return JoinCommandLine({L"adb", L"connect", L"127.0.0.1:" + std::to_wstring(port)});
}
