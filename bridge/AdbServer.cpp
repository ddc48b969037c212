/*
 * Works out which port our adb runs talk to and hands callers the environment block that puts it
 * into effect. ReadUserPort reads the user's settings, Choose asks the ports, and Decided keeps
 * the result together with two ready-made blocks. After that, only sharingUserPort changes, from
 * false to true and never back. Once it is set, AdbRunEnvironment returns the block for the user's
 * port and ForeignServerDevicePorts returns nothing.
 */
#include "bridge/AdbServer.h"

#include <windows.h>

#include <atomic>

#include "bridge/AdbHostProtocol.h"
#include "bridge/AdbServerQuery.h"
#include "bridge/EmulatorPorts.h"
#include "bridge/UnitAdb.h"
#include "support/qvPaths.h"

namespace {

constexpr wchar_t kPortVariable[] = L"ANDROID_ADB_SERVER_PORT";

std::wstring OwnEnvironment() {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  if (!strings) return block;
  const wchar_t* end = strings;
  while (*end) end += wcslen(end) + 1;
  // The loop leaves end on the block's closing NUL, and the + 1 copies that NUL too: "A=1", "B=2"
  // gives 4 + 4 + 1 = 9 characters.
  block.assign(strings, static_cast<size_t>(end + 1 - strings));
  FreeEnvironmentStringsW(strings);
  return block;
}

struct UserPort {
  int port = kDefaultAdbServerPort;
  // The user's value is no port at all, which adb refuses for every command.
  bool invalid = false;
  // ADB_SERVER_SOCKET names the server, before any port: adb's runs stay as they are.
  bool socketNamed = false;
};

UserPort ReadUserPort() {
  UserPort user;
  // Without a buffer the call returns the size needed including the NUL, so an empty value gives 1
  // and counts as not named.
  user.socketNamed = GetEnvironmentVariableW(L"ADB_SERVER_SOCKET", nullptr, 0) > 1;
  wchar_t value[32] = {};
  const DWORD length = GetEnvironmentVariableW(kPortVariable, value, 32);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return user;
  // A value of 32 characters or more does not fit and leaves nothing usable in the buffer, so it
  // counts as invalid unparsed.
  const int port = length < 32 ? AdbServerPortValue(value) : 0;
  if (port == 0) {
    user.invalid = true;
  } else {
    user.port = port;
  }
  return user;
}

std::wstring EnvironmentForPort(const UserPort& user, int port) {
  // An empty block lets the child inherit our environment unchanged. An invalid value has to be
  // overwritten even for port 5037: user.port still holds that default while the variable holds
  // text adb refuses.
  if (user.socketNamed || (port == user.port && !user.invalid)) return std::wstring();
  return EnvironmentWith(OwnEnvironment(), kPortVariable, std::to_wstring(port));
}

// Our adb's own version from "adb version", which needs no server.
int OurAdbVersion(const UserPort& user) {
  return ParseClientVersion(RunCapturedWithEnvironment(AdbPath, L"adb version", ExtractFilePath(AdbPath),
                                                       EnvironmentForPort(user, user.port)));
}

ServerChoice Choose(const UserPort& user) {
  if (user.socketNamed) return ServerChoice{user.port, false, false};
  return ChooseAdbServerPort(user.port, AskServerVersion, [&user] { return OurAdbVersion(user); });
}

struct Decision {
  UserPort user;
  ServerChoice choice;
  std::wstring ownEnvironment;
  std::wstring sharedEnvironment;
};

const Decision& Decided() {
  // The static runs this once, and threads arriving meanwhile wait for it. Later changes to the
  // variables are not seen. The blocks come last because they need the chosen port.
  static const Decision decision = [] {
    Decision d;
    d.user = ReadUserPort();
    d.choice = Choose(d.user);
    d.ownEnvironment = EnvironmentForPort(d.user, d.choice.port);
    d.sharedEnvironment = EnvironmentForPort(d.user, d.user.port);
    return d;
  }();
  return decision;
}

// Set once our runs have gone back to the user's port for a USB device.
std::atomic<bool> sharingUserPort{false};

bool OnOwnPortBesideForeignAdb() {
  const Decision& d = Decided();
  // When the user's port is held by something that is not adb, foreignAdb is false, so no device
  // list is asked of it.
  return d.choice.ownPort && d.choice.foreignAdb && !sharingUserPort.load();
}

// What the other version's server lists, asked over its socket.
HostDevices ForeignDevices() {
  const HostQueryResult result = AskLocalServer(Decided().user.port, "host:devices");
  if (result.answer.kind != HostAnswer::Kind::Okay) return HostDevices();
  return ParseHostDevices(result.answer.payload);
}

}  // namespace

ServerChoice ChooseAdbServer() { return Choose(ReadUserPort()); }

std::wstring AdbRunEnvironment() {
  const Decision& d = Decided();
  return sharingUserPort.load() ? d.sharedEnvironment : d.ownEnvironment;
}

std::vector<int> ForeignServerDevicePorts() {
  if (!OnOwnPortBesideForeignAdb()) return {};
  return ForeignDevicePortsToConnect(ForeignDevices().loopbackPorts, EmulatorPorts());
}

bool ShareUserPortForForeignUsbDevice(const std::function<bool()>& ourServerHasNone) {
  // The tests run from cheap to costly: the stored decision, then a socket query, and the caller's
  // check only when a foreign USB device is ready.
  if (!OnOwnPortBesideForeignAdb() || !ForeignDevices().readyUsbDevice || !ourServerHasNone()) return false;
  sharingUserPort.store(true);
  return true;
}
