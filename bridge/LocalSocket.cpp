#include "bridge/LocalSocket.h"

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

Socket ConnectLocal(int port, int waitMs) {
  Socket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!StartLocalConnect(s, port)) return Socket();
  // Windows reports a finished connect as writable, a failed one as an exception.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s.get(), &writable);
  FD_SET(s.get(), &failed);
  timeval timeout = {waitMs / 1000, (waitMs % 1000) * 1000};
  if (select(0, nullptr, &writable, &failed, &timeout) <= 0 || !FD_ISSET(s.get(), &writable)) return Socket();
  int error = 0;
  int length = sizeof error;
  if (getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 || error != 0)
    return Socket();
  return s;
}
