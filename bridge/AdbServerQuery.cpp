#include "bridge/AdbServerQuery.h"

#include <winsock2.h>

#include "bridge/LocalSocket.h"

namespace {

// Waits until the socket can be read or written, at most until the deadline.
bool WaitSocket(SOCKET s, bool forWriting, ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  if (now >= deadline) return false;
  const ULONGLONG left = deadline - now;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval timeout = {static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000};
  return select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &timeout) > 0;
}

}  // namespace

HostQueryResult AskLocalServer(int port, const std::string& service) {
  HostQueryResult result;
  const WinsockSession winsock;
  if (!winsock.started()) return result;
  const Socket s = ConnectLocal(port, kServerConnectWaitMs);
  if (!s) return result;
  result.listening = true;
  const ULONGLONG deadline = GetTickCount64() + kServerAnswerWaitMs;

  const std::string request = HostRequest(service);
  for (size_t sent = 0; sent < request.size();) {
    const int n = send(s.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK && WaitSocket(s.get(), true, deadline)) {
      continue;
    } else {
      return result;
    }
  }
  std::string received;
  char buffer[4096];
  while (WaitSocket(s.get(), false, deadline)) {
    const int n = recv(s.get(), buffer, sizeof buffer, 0);
    if (n <= 0) {
      if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) continue;
      break;  // ended before a whole answer
    }
    received.append(buffer, static_cast<size_t>(n));
    result.answer = ParseHostAnswer(received);
    if (result.answer.kind != HostAnswer::Kind::Incomplete) return result;
  }
  result.answer = HostAnswer{};
  return result;
}

ServerAnswer AskServerVersion(int port) {
  const HostQueryResult result = AskLocalServer(port, "host:version");
  ServerAnswer answer;
  if (!result.listening) return answer;
  const int version = result.answer.kind == HostAnswer::Kind::Okay ? ParseServerVersion(result.answer.payload) : 0;
  answer.kind = version > 0 ? ServerAnswer::Kind::Adb : ServerAnswer::Kind::NotAdb;
  answer.version = version;
  return answer;
}
