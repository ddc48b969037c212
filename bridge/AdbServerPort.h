#pragma once
// Which adb server our adb runs use. Emulators and phone tools run adb
// servers of their own, often of another version, on the same default port;
// an adb client ends a server of another version and starts its own, and
// the other tool then ends ours in turn. So we never share a port with a
// server of another version (or with a program that is not adb): our runs
// get a port of their own instead, through ANDROID_ADB_SERVER_PORT in their
// environment. Pure rules; the sockets and adb runs come in as functions.
#include <functional>
#include <string>
#include <vector>

constexpr int kDefaultAdbServerPort = 5037;

// The port of ANDROID_ADB_SERVER_PORT's value (null: not set): a decimal
// number 1-65535, or 0 when the value is not one (adb itself refuses it).
int AdbServerPortValue(const wchar_t* value);

// Our own ports, tried in this order when the user's port is held by
// something else; none is a port any emulator uses.
const std::vector<int>& PrivateAdbServerPorts();

// What answered "host:version" on a port.
struct ServerAnswer {
  enum class Kind { Nothing, Adb, NotAdb };
  Kind kind = Kind::Nothing;
  int version = 0;  // Adb: the server's version
};

struct ServerChoice {
  int port = kDefaultAdbServerPort;
  bool ownPort = false;     // one of PrivateAdbServerPorts, not the user's
  bool foreignAdb = false;  // an adb server of another version holds the user's port
};

// userPort: the port our adb would use anyway. ask: what answers on a port.
// ourVersion: our adb's version (0: unknown), asked for only when something
// listens on userPort. Nothing there, or a server of our version: userPort,
// as adb would. Else the first of our own ports where a server of our
// version answers (shared) or nothing listens (taken); when every one of
// them is held by something else, userPort all the same.
ServerChoice ChooseAdbServerPort(int userPort, const std::function<ServerAnswer(int port)>& ask,
                                 const std::function<int()>& ourVersion);

// The ports of a foreign server's loopback devices that the connect step
// must attach itself: those it does not try anyway (5555 and the table).
std::vector<int> ForeignDevicePortsToConnect(const std::vector<int>& foreignPorts, const std::vector<int>& tablePorts);

// An environment block (each "NAME=VALUE" ended by NUL, the block by a
// further NUL, as GetEnvironmentStringsW gives it) with name set to value:
// an entry of that name (any case) is replaced, else one is added in order
// of names ignoring case, as Windows keeps them. Entries of the drive
// folders ("=C:=C:\...") stay first.
std::wstring EnvironmentWith(const std::wstring& block, const std::wstring& name, const std::wstring& value);
