// Non-blocking connects to 127.0.0.1, waited for together with select().
// Room for every port of the emulator table in one set.
#define FD_SETSIZE 256
#include <winsock2.h>

#include "bridge/adb/LocalSocket.h"
#include "bridge/devices/PortProbe.h"

namespace {

struct Attempt {
  int port;
  Socket socket;
  bool accepted = false;
};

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
    if (StartLocalConnect(attempt.socket, port)) pending.push_back(std::move(attempt));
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
