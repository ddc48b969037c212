#pragma once
// One host request to whatever listens on 127.0.0.1:port, read over the
// socket: never through an adb client, which would end a server of another
// version.
#include <string>

#include "bridge/server/AdbHostProtocol.h"
#include "bridge/server/AdbServerPort.h"

// A local server accepts within a millisecond; a refused connect takes
// about a second on Windows, which this bounds when the table of listening
// sockets cannot be read.
constexpr int kServerConnectWaitMs = 100;
// An adb server answers at once, a busy one (a loaded machine, a server
// scanning USB) within this; a port known to listen (the table of
// listening sockets says so, or the connect succeeded) gets this long for
// its connect and its answer. A listener that answered nothing in time is
// asked once more on a second connection, while the first may still
// answer, for as long again: a program that accepts and never answers costs
// this twice.
constexpr int kServerAnswerWaitMs = 1000;

struct HostQueryResult {
  bool listening = false;
  HostAnswer answer;  // Incomplete: no whole answer in time, or the connection ended first
};
HostQueryResult AskLocalServer(int port, const std::string& service);

// Whether a socket can be bound to 127.0.0.1:port now (it is closed again
// at once): false for a port another socket holds, or one in a range
// Windows keeps for itself (Hyper-V, WSL 2, Docker).
bool CanBindLocalPort(int port);

// "host:version" on the port: nothing listening, an adb server and its
// version, or something that is not an adb server.
ServerAnswer AskServerVersion(int port);
