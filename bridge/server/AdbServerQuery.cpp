#include "bridge/server/AdbServerQuery.h"

#include <winsock2.h>
// After winsock2.h.
#include <iphlpapi.h>

#include <vector>

#include "bridge/adb/LocalSocket.h"

namespace {

// A local server accepts at once; a connect still open after this is most
// likely one that Windows is about to refuse (it takes about a second).
constexpr int kQuickConnectMs = 5;

enum class Listed { No, Yes, Unknown };

// The system's table of listening TCP sockets on 127.0.0.1 (or any address)
// for the port: it spares the common case of nothing there the wait for
// Windows' refusal, and tells a slow listener from none.
Listed ListenerTable(int port) {
  std::vector<unsigned char> buffer(16 * 1024);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD result = GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_BASIC_LISTENER, 0);
    if (result == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(size + 4096);
      continue;
    }
    if (result != NO_ERROR) return Listed::Unknown;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_TCPROW& row = table->table[i];
      // Both in network order; the port in the low 16 bits.
      if ((row.dwLocalPort & 0xFFFF) == htons(static_cast<u_short>(port)) &&
          (row.dwLocalAddr == htonl(INADDR_ANY) || row.dwLocalAddr == htonl(INADDR_LOOPBACK))) {
        return Listed::Yes;
      }
    }
    return Listed::No;
  }
  return Listed::Unknown;
}

int MsUntil(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

timeval Timeout(int ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

// One request on a connection of its own, and what came back on it.
struct Asking {
  Socket socket;
  std::string received;
  bool open = true;
};

// Sends the whole request; false when the connection ended first or the deadline passed.
bool SendRequest(const Asking& asking, const std::string& request, ULONGLONG deadline) {
  for (size_t sent = 0; sent < request.size();) {
    const int n = send(asking.socket.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(asking.socket.get(), &set);
    timeval timeout = Timeout(MsUntil(deadline));
    if (select(0, nullptr, &set, nullptr, &timeout) <= 0) return false;
  }
  return true;
}

// A new connection to a port known to listen, with the request sent.
bool AskAgain(std::vector<Asking>& asks, int port, const std::string& request, ULONGLONG deadline) {
  Asking asking;
  asking.socket = Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!StartLocalConnect(asking.socket, port) ||
      WaitConnect(asking.socket, MsUntil(deadline)) != ConnectState::Connected ||
      !SendRequest(asking, request, deadline)) {
    return false;
  }
  asks.push_back(std::move(asking));
  return true;
}

enum class Reading { Answered, Ended, TimedOut };

// Reads every open connection until one holds a whole answer (or garbage),
// every one has ended, or the deadline passes.
Reading ReadAnswers(std::vector<Asking>& asks, ULONGLONG deadline, HostAnswer& answer) {
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    bool anyOpen = false;
    for (const auto& asking : asks) {
      if (!asking.open) continue;
      FD_SET(asking.socket.get(), &set);
      anyOpen = true;
    }
    if (!anyOpen) return Reading::Ended;
    timeval timeout = Timeout(MsUntil(deadline));
    if (select(0, &set, nullptr, nullptr, &timeout) <= 0) return Reading::TimedOut;
    for (auto& asking : asks) {
      if (!asking.open || !FD_ISSET(asking.socket.get(), &set)) continue;
      char buffer[4096];
      const int n = recv(asking.socket.get(), buffer, sizeof buffer, 0);
      if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) continue;
      if (n <= 0) {
        asking.open = false;  // ended before a whole answer
        continue;
      }
      asking.received.append(buffer, static_cast<size_t>(n));
      answer = ParseHostAnswer(asking.received);
      if (answer.kind != HostAnswer::Kind::Incomplete) return Reading::Answered;
    }
  }
}

}  // namespace

HostQueryResult AskLocalServer(int port, const std::string& service) {
  HostQueryResult result;
  const WinsockSession winsock;
  if (!winsock.started()) return result;
  Asking first;
  first.socket = Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!StartLocalConnect(first.socket, port)) return result;
  ConnectState state = WaitConnect(first.socket, kQuickConnectMs);
  Listed listed = Listed::Unknown;
  if (state == ConnectState::Pending) {
    listed = ListenerTable(port);
    if (listed == Listed::No) return result;
    state = WaitConnect(first.socket, listed == Listed::Yes ? kServerAnswerWaitMs : kServerConnectWaitMs);
  }
  // A listener the table names that has not accepted in time is slow, not absent.
  const bool slowToAccept = state == ConnectState::Pending && listed == Listed::Yes;
  if (state != ConnectState::Connected && !slowToAccept) return result;
  result.listening = true;

  const std::string request = HostRequest(service);
  ULONGLONG deadline = GetTickCount64() + kServerAnswerWaitMs;
  std::vector<Asking> asks;
  HostAnswer answer;
  Reading reading = Reading::TimedOut;
  if (!slowToAccept) {
    if (SendRequest(first, request, deadline)) asks.push_back(std::move(first));
    reading = ReadAnswers(asks, deadline, answer);
  }
  if (reading == Reading::TimedOut) {
    // Slow is not absent: asked once more, while the first may still answer.
    deadline = GetTickCount64() + kServerAnswerWaitMs;
    AskAgain(asks, port, request, deadline);
    reading = ReadAnswers(asks, deadline, answer);
  }
  if (reading == Reading::Answered) result.answer = answer;
  return result;
}

bool CanBindLocalPort(int port) {
  const WinsockSession winsock;
  if (!winsock.started()) return true;  // no socket to judge by: adb's own start decides
  const Socket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s) return true;
  // Exclusively, so that a socket that would merely share the port (SO_REUSEADDR) is found too.
  BOOL exclusive = TRUE;
  setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return bind(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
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
