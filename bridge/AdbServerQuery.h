#pragma once
// One host request to whatever listens on 127.0.0.1:port, read over the
// socket: never through an adb client, which would end a server of another
// version.
#include <string>

#include "bridge/AdbHostProtocol.h"
#include "bridge/AdbServerPort.h"

// A local server accepts within a millisecond; a refused connect takes
// about a second on Windows, which this bounds when the table of listening
// sockets cannot rule the port out.
constexpr int kServerConnectWaitMs = 100;
// An adb server answers at once; a program that accepts and never answers
// costs this once.
constexpr int kServerAnswerWaitMs = 1000;

struct HostQueryResult {
  bool listening = false;
  HostAnswer answer;  // Incomplete: no whole answer in time, or the connection ended first
};
HostQueryResult AskLocalServer(int port, const std::string& service);

// "host:version" on the port: nothing listening, an adb server and its
// version, or something that is not an adb server.
ServerAnswer AskServerVersion(int port);
