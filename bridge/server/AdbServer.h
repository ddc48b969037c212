#pragma once
// The adb server our adb runs use, decided before every device search: the
// user's own port (ANDROID_ADB_SERVER_PORT, else 5037) unless another
// program's server (another version, or not adb at all) holds it; then one of
// our own ports (AdbServerPort.h). Users start the emulator before or after
// the program, so each search asks the user's port again. The other
// program's server is never asked to end; ours on a private port is ended
// when the last running instance of the program ends, or when nothing of
// ours uses it any more (it would claim USB phones). A server on the user's
// port stays as adb leaves it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/server/AdbServerPort.h"

// Before a device search: asks the user's port again and keeps the last
// decision when nothing changed there, or decides anew (ending a private
// server that nothing of ours uses any more). The decision in use.
ServerChoice PrepareAdbServerForSearch();

// After a first device list in which adb said our server could not start on
// the chosen private port: the next of our ports (that port is left out from
// then on). True when it moved; never to the user's port, where our adb
// would end the other server.
bool MoveToNextAdbServerPort(const std::wstring& devicesOutput);

// The environment block for an adb run on this thread: the job's own (see
// UseAdbServer), else the last decision's; empty for the program's own.
std::wstring AdbRunEnvironment();

// A job's hold on the server its device search used: it keeps that server
// (a later search may move elsewhere) until the hold goes.
class AdbServerHold {
 public:
  AdbServerHold(int port, std::wstring environment);
  ~AdbServerHold();
  AdbServerHold(const AdbServerHold&) = delete;
  AdbServerHold& operator=(const AdbServerHold&) = delete;
  int port() const { return port_; }
  const std::wstring& environment() const { return environment_; }

 private:
  int port_;
  std::wstring environment_;
};
// The server of the last device search, held for a job.
std::shared_ptr<AdbServerHold> HoldAdbServer();

// While it lives, this thread's adb runs use the held server; the hold is
// let go when it goes (on this thread), unless someone else keeps it.
class UseAdbServer {
 public:
  explicit UseAdbServer(std::shared_ptr<AdbServerHold> hold);
  ~UseAdbServer();
  UseAdbServer(const UseAdbServer&) = delete;
  UseAdbServer& operator=(const UseAdbServer&) = delete;

 private:
  std::shared_ptr<AdbServerHold> hold_;
  std::shared_ptr<AdbServerHold> outer_;
};
// The server this thread's adb runs use (see UseAdbServer); null for the last
// decision's. Workers that serve a job take it on, so all its runs stay there.
std::shared_ptr<AdbServerHold> ThisThreadsAdbServer();

// The loopback devices that another version's server on the user's port
// holds and that the connect step does not try by itself: attached to our
// server too, so an emulator on a port of its own is found. Empty when our
// runs share the user's server.
std::vector<int> ForeignServerDevicePorts();

// After the connect step: when the other version's server holds a USB device
// (in any state) and ours has none ready (ourServerHasNone), our runs go
// back to the user's port, where our adb replaces that server, so a
// plugged-in phone still gets its install; our private server is ended
// first, so that it lets go of the phone. True when it switched.
bool ShareUserPortForForeignUsbDevice(const std::function<bool()>& ourServerHasNone);

// The states of the USB devices that another version's server on the user's
// port lists ("unauthorized", ...), for the hints of the no-device boxes;
// empty when no such server was there at the last decision.
std::vector<std::wstring> OtherServerUsbStates();

// At the program's end: our private servers that no other running instance
// uses are ended, waiting at most waitMs for it.
void EndOurAdbServers(unsigned waitMs);

// The decision itself, made anew as a run's first one is (our adb's version
// asked again) and kept nowhere, for measuring it.
ServerChoice ChooseAdbServer();
