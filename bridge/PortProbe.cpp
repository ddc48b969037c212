// Non-blocking connects to 127.0.0.1, waited for together with select().
// Room for every port of the emulator table in one set.
#define FD_SETSIZE 256
#include <winsock2.h>
#include <ws2tcpip.h>

#include "bridge/PortProbe.h"
#include "support/qvHandles.h"

namespace {

class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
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

struct Attempt {
  int port;
  Socket socket;
  bool accepted = false;
};

// Starts a connect without waiting for it; false when it cannot even start.
bool StartConnect(const Socket& socket, int port) {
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

}  // namespace

std::vector<int> ListeningLocalPorts(const std::vector<int>& ports, int waitMs) {
  std::vector<int> listening;
  if (ports.size() > FD_SETSIZE) {
    // More than one set holds: the rest in a wait of its own.
    listening = ListeningLocalPorts(std::vector<int>(ports.begin(), ports.begin() + FD_SETSIZE), waitMs);
    const std::vector<int> rest =
        ListeningLocalPorts(std::vector<int>(ports.begin() + FD_SETSIZE, ports.end()), waitMs);
    listening.insert(listening.end(), rest.begin(), rest.end());
    return listening;
  }
  const WinsockSession winsock;
  if (!winsock.started()) return listening;

  std::vector<Attempt> pending;
  for (const int port : ports) {
    Attempt attempt{port, Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))};
    if (StartConnect(attempt.socket, port)) pending.push_back(std::move(attempt));
  }
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMs);
  size_t open = pending.size();
  while (open > 0) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    // Windows reports a finished connect as writable, a failed one as an exception.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    for (const auto& a : pending) {
      if (a.socket.get() == INVALID_SOCKET) continue;
      FD_SET(a.socket.get(), &writable);
      FD_SET(a.socket.get(), &failed);
    }
    const ULONGLONG left = deadline - now;
    timeval timeout = {static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000};
    if (select(0, nullptr, &writable, &failed, &timeout) <= 0) break;
    for (auto& a : pending) {
      const SOCKET s = a.socket.get();
      if (s == INVALID_SOCKET) continue;
      const bool done = FD_ISSET(s, &writable);
      if (!done && !FD_ISSET(s, &failed)) continue;
      if (done) {
        int error = 0;
        int length = sizeof error;
        a.accepted = getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
      }
      a.socket.close();
      --open;
    }
  }
  for (const auto& a : pending) {
    if (a.accepted) listening.push_back(a.port);
  }
  return listening;
}
