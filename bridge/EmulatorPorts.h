#pragma once
// The local ports on which PC emulators let adb in, beyond the 5555 that
// "adb connect 127.0.0.1" reaches, and the command that attaches one of them.
#include <string>
#include <vector>

// One emulator family: its first instance's port and, where the family
// numbers its further instances, the port of the second and the step to the
// next.
struct EmulatorPortFamily {
  int firstPort;
  int secondPort;  // 0: the family runs one instance per port number only
  int step;
  int moreInstances;  // instances after the first
};

// The table, one row per family.
const std::vector<EmulatorPortFamily>& EmulatorPortFamilies();

// Every port of the table once, in table order, without 5555 (the plain
// "adb connect 127.0.0.1" tries that one).
std::vector<int> EmulatorPorts();

// "adb connect 127.0.0.1:PORT".
std::wstring ConnectPortCommand(int port);
