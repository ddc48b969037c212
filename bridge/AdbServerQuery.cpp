#include "bridge/AdbServerQuery.h"

#include <winsock2.h>
// After winsock2.h.
#include <iphlpapi.h>

#include <vector>

#include "bridge/LocalSocket.h"

namespace {

// A local server accepts at once; a connect still open after this is most
// likely one that Windows is about to refuse (it takes about a second).
constexpr int kQuickConnectMs = 5;

// False only when the system's table of listening TCP sockets has none on
// the port for 127.0.0.1, which spares the common case of nothing there the
// wait for Windows' refusal. When the table cannot be read, the connect decides.
bool MayListen(int port) {
  std::vector<unsigned char> buffer(16 * 1024);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD result = GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_BASIC_LISTENER, 0);
    if (result == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(size + 4096);
      continue;
    }
    if (result != NO_ERROR) return true;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_TCPROW& row = table->table[i];
      // Both in network order; the port in the low 16 bits.
      if ((row.dwLocalPort & 0xFFFF) == htons(static_cast<u_short>(port)) &&
          (row.dwLocalAddr == htonl(INADDR_ANY) || row.dwLocalAddr == htonl(INADDR_LOOPBACK))) {
        return true;
      }
    }
    return false;
  }
  return true;
}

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
  const Socket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!StartLocalConnect(s, port)) return result;
  ConnectState state = WaitConnect(s, kQuickConnectMs);
  if (state == ConnectState::Pending && MayListen(port)) state = WaitConnect(s, kServerConnectWaitMs);
  if (state != ConnectState::Connected) return result;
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
