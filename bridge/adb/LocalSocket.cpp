#include "bridge/adb/LocalSocket.h"

#include <ws2tcpip.h>

WinsockSession::WinsockSession() {
  WSADATA data;
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
  if (started_) WSACleanup();
}

bool StartLocalConnect(const Socket& socket, int port) {
  if (socket.get() == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  if (ioctlsocket(socket.get(), FIONBIO, &nonBlocking) != 0) return false;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  return WSAGetLastError() == WSAEWOULDBLOCK;
}

ConnectState WaitConnect(const Socket& socket, int waitMs) {
  // Windows reports a finished connect as writable, a failed one as an exception.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket.get(), &writable);
  FD_SET(socket.get(), &failed);
  timeval timeout = {waitMs / 1000, (waitMs % 1000) * 1000};
  const int ready = select(0, nullptr, &writable, &failed, &timeout);
  if (ready == 0) return ConnectState::Pending;
  if (ready < 0 || !FD_ISSET(socket.get(), &writable)) return ConnectState::Failed;
  int error = 0;
  int length = sizeof error;
  const bool ok =
      getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
  return ok ? ConnectState::Connected : ConnectState::Failed;
}
