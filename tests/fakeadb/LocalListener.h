#pragma once
// A real listening socket on 127.0.0.1, so that the program's own port probe
// finds the simulated emulator there (link ws2_32). Connections are left in
// the backlog: the probe only needs its connect accepted.
//
//   fakeadb::LocalListener nox(fakeadb::EmulatorTablePorts());   // the first free port of the table
//   scenario.emulatorPorts = {nox.port()};
// Link tarvel_bridge_pure for the table.
#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "bridge/devices/EmulatorPorts.h"

namespace fakeadb {

// The program's emulator ports, Nox's 62001 first: the one users met first.
inline std::vector<int> EmulatorTablePorts() {
  std::vector<int> ports = EmulatorPorts();
  std::stable_partition(ports.begin(), ports.end(), [](int p) { return p == 62001; });
  return ports;
}

class LocalListener {
 public:
  // Listens on the first port of the list that nobody else holds (0: any
  // free port); port() is 0 when every one is taken.
  explicit LocalListener(const std::vector<int>& candidates) {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    for (const int candidate : candidates) {
      if (!started_ || Listen(candidate)) break;
    }
  }
  ~LocalListener() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    if (started_) WSACleanup();
  }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  int port() const { return port_; }
  // For a test that accepts and answers itself.
  SOCKET handle() const { return socket_; }
  // One connection that is closed at once: wakes a thread waiting in accept.
  void Knock() const {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    closesocket(s);
  }

 private:
  bool Listen(int candidate) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(candidate));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(s, SOMAXCONN) != 0) {
      closesocket(s);
      return false;
    }
    int length = sizeof address;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      closesocket(s);
      return false;
    }
    socket_ = s;
    port_ = ntohs(address.sin_port);
    return true;
  }

  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

}  // namespace fakeadb
