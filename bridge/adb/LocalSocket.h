#pragma once
// TCP sockets to 127.0.0.1 for the port probe and the adb server queries.
// Windows only (winsock2); FD_SETSIZE is set before it by whoever needs more
// sockets in one select() than the default.
#include <winsock2.h>

#include "support/qvHandles.h"

// Winsock for as long as this object lives.
class WinsockSession {
 public:
  WinsockSession();
  ~WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

struct SocketKind {
  using Value = SOCKET;
  static Value None() { return INVALID_SOCKET; }
  static bool IsSet(Value s) { return s != INVALID_SOCKET; }
  static bool Close(Value s) { return closesocket(s) == 0; }
};
using Socket = HandleOwner<SocketKind>;

// Makes the socket non-blocking and starts a connect to 127.0.0.1:port
// without waiting for it; false when it cannot even start.
bool StartLocalConnect(const Socket& socket, int port);

enum class ConnectState { Connected, Failed, Pending };
// Waits at most waitMs for a started connect to end.
ConnectState WaitConnect(const Socket& socket, int waitMs);
