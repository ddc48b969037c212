#pragma once
// The adb server our adb runs use, decided once, before the first run:
// the user's own port (ANDROID_ADB_SERVER_PORT, else 5037) unless another
// program's server (another version, or not adb at all) holds it; then one of
// our own ports (AdbServerPort.h). The other program's server is never asked
// to end, and ours stays running when the program ends, as adb's servers do.
#include <functional>
#include <string>
#include <vector>

#include "bridge/AdbServerPort.h"

// The environment block for every adb run: empty for the program's own.
std::wstring AdbRunEnvironment();

// The loopback devices that another version's server on the user's port
// holds and that the connect step does not try by itself: attached to our
// server too, so an emulator on a port of its own is found. Empty when our
// runs share the user's server.
std::vector<int> ForeignServerDevicePorts();

// After the connect step: when only the other version's server holds a USB
// device and ours has none ready (ourServerHasNone), our runs go back to the
// user's port, where our adb replaces that server, so a plugged-in phone
// still gets its install. True when it switched.
bool ShareUserPortForForeignUsbDevice(const std::function<bool()>& ourServerHasNone);

// The decision itself, made anew (AdbRunEnvironment makes it once).
ServerChoice ChooseAdbServer();
