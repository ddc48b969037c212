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

// True when one of the serials (adb's device list, any state) is the entry
// that adb's own server makes for the emulator on this port: it attaches
// every emulator whose adb port is 5555, 5557 ... 5585 as "emulator-" + the
// port below (its console port). Attaching such a port again would list one
// emulator twice.
bool AttachedByAdbServer(int port, const std::vector<std::wstring>& listedSerials);

// "adb connect 127.0.0.1:PORT".
std::wstring ConnectPortCommand(int port);
