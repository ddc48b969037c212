// The host request to whatever listens on a local port, over real sockets: a
// scripted listener answers in pieces, with garbage, or not at all.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bridge/server/AdbServerQuery.h"
#include "tests/fakeadb/LocalListener.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Listens on a free local port; the first connection gets the pieces, each
// after a pause, then the connection ends (or is held open while this lives).
class ScriptedListener {
 public:
  // The thread takes its own copies of pieces and holdOpen, because it goes on running after the
  // constructor's arguments are gone.
  ScriptedListener(std::vector<std::string> pieces, bool holdOpen) : listener_({0}) {
    thread_ = std::thread([this, pieces, holdOpen] {
      client_ = accept(listener_.handle(), nullptr, nullptr);
      // The destructor's knock also ends the accept; done_ tells it from a real caller. A socket
      // accepted that way stays in client_ for the destructor to close.
      if (client_ == INVALID_SOCKET || done_) return;
      char buffer[256];
      const int n = recv(client_, buffer, sizeof buffer, 0);
      // The request is stored before the first piece goes out, so it is there by the time a caller
      // has an answer.
      if (n > 0) request_.assign(buffer, static_cast<size_t>(n));
      for (const auto& piece : pieces) {
        // Without the pause the pieces could arrive together, and the caller would not be made to
        // put short reads together.
        Sleep(20);
        send(client_, piece.data(), static_cast<int>(piece.size()), 0);
      }
      if (!holdOpen) {
        closesocket(client_);
        client_ = INVALID_SOCKET;
      }
    });
  }
  // done_ has to be set before the knock, or the woken thread would take the knock for a caller.
  // The join comes before client_ is looked at, because the thread still writes it.
  ~ScriptedListener() {
    done_ = true;
    listener_.Knock();  // in case nobody came
    thread_.join();
    if (client_ != INVALID_SOCKET) closesocket(client_);
  }
  int port() const { return listener_.port(); }
  const std::string& request() const { return request_; }

 private:
  fakeadb::LocalListener listener_;
  std::atomic<bool> done_{false};
  SOCKET client_ = INVALID_SOCKET;
  std::string request_;
  std::thread thread_;
};

// A port where nothing listens: one that was just free.
int FreePort() { return fakeadb::LocalListener({0}).port(); }

}  // namespace

// Kind::Adb takes a complete answer with a readable version. A proper FAIL is therefore NotAdb as
// well, and so is an answer whose connection ends one digit short.
TEST(ServerQuery, WhatAnswersOnThePort) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    ServerAnswer::Kind kind;
    int version;
  } cases[] = {
      {"adb 1.0.41", {"OKAY00040029"}, ServerAnswer::Kind::Adb, 41},
      {"adb 1.0.40, a byte at a time",
       {"O", "K", "A", "Y", "0", "0", "0", "4", "0", "0", "2", "8"},
       ServerAnswer::Kind::Adb,
       40},
      {"a web server", {"HTTP/1.1 400 Bad Request\r\n\r\n"}, ServerAnswer::Kind::NotAdb, 0},
      {"adb refusing", {"FAIL0007unknown"}, ServerAnswer::Kind::NotAdb, 0},
      {"an answer cut short", {"OKAY0004002"}, ServerAnswer::Kind::NotAdb, 0},
      {"closed at once", {}, ServerAnswer::Kind::NotAdb, 0},
  };
  for (const auto& c : cases) {
    const ScriptedListener server(c.pieces, false);
    const auto start = Clock::now();
    const ServerAnswer answer = AskServerVersion(server.port());
    EXPECT_EQ(answer.kind, c.kind) << c.what;
    EXPECT_EQ(answer.version, c.version) << c.what;
    // Each ends with its connection, never with the wait for an answer.
    EXPECT_LT(SecondsSince(start), kServerAnswerWaitMs / 2000.0) << c.what;
    if (!c.pieces.empty()) {
      EXPECT_EQ(server.request(), "000chost:version") << c.what;
    }
  }
}

TEST(ServerQuery, NothingListeningCostsNextToNothing) {
  const int port = FreePort();
  const auto start = Clock::now();
  const ServerAnswer answer = AskServerVersion(port);
  EXPECT_EQ(answer.kind, ServerAnswer::Kind::Nothing);
  EXPECT_LT(SecondsSince(start), kServerConnectWaitMs / 1000.0 + 0.1);
}

TEST(ServerQuery, AListenerThatNeverAnswersIsAskedOnceMore) {
  // No pieces and held open: the caller can connect but gets neither an answer nor an end of the
  // connection, so only its own wait brings it back.
  const ScriptedListener silent({}, true);
  const auto start = Clock::now();
  const ServerAnswer answer = AskServerVersion(silent.port());
  const double seconds = SecondsSince(start);
  EXPECT_EQ(answer.kind, ServerAnswer::Kind::NotAdb);
  // Two full waits show that it was asked twice. The 0.05 s allow for timers that fire a little
  // early, the 1.0 s below for a busy machine.
  EXPECT_GE(seconds, 2 * kServerAnswerWaitMs / 1000.0 - 0.05);
  EXPECT_LT(seconds, 2 * kServerAnswerWaitMs / 1000.0 + 1.0);
}

namespace {

// An adb server that answers "host:version" late: each connection 1.5 s
// after it came (a server busy with each), or everything 1.5 s after the
// first came (a server whose loop was held up).
class SlowServer {
 public:
  explicit SlowServer(bool eachLate) : listener_({0}) {
    thread_ = std::thread([this, eachLate] {
      Clock::time_point first{};
      for (;;) {
        const SOCKET client = accept(listener_.handle(), nullptr, nullptr);
        if (client == INVALID_SOCKET || done_) {
          if (client != INVALID_SOCKET) closesocket(client);
          break;
        }
        ++connections_;
        const auto now = Clock::now();
        if (first == Clock::time_point{}) first = now;
        // With eachLate a second connection made 1 s after the first is due at 2.5 s; without it
        // both are due at 1.5 s. A connection that comes after the common moment is answered at
        // once.
        const auto due = (eachLate ? now : first) + std::chrono::milliseconds(1500);
        // Each connection waits in a thread of its own, so that the loop can accept the next one
        // while the earlier answer is still due.
        answers_.emplace_back([client, due] {
          char buffer[64];
          recv(client, buffer, sizeof buffer, 0);
          std::this_thread::sleep_until(due);
          send(client, "OKAY00040028", 12, 0);
          closesocket(client);
        });
      }
      // Answers still due are waited for, so destroying the server can take up to the rest of
      // their 1.5 s.
      for (auto& answer : answers_) answer.join();
    });
  }
  ~SlowServer() {
    done_ = true;
    listener_.Knock();
    thread_.join();
  }
  int port() const { return listener_.port(); }
  int connections() const { return connections_; }

 private:
  fakeadb::LocalListener listener_;
  std::atomic<bool> done_{false};
  // Atomic because the test reads it while the accepting thread is still running.
  std::atomic<int> connections_{0};
  std::vector<std::thread> answers_;
  std::thread thread_;
};

}  // namespace

// One unanswered wait must not count as "no adb here": the late 0028 still has to be read as
// version 40, and within two waits in all.
TEST(ServerQuery, SlowIsNotAbsent) {
  for (const bool eachLate : {true, false}) {
    const SlowServer server(eachLate);
    const auto start = Clock::now();
    const ServerAnswer answer = AskServerVersion(server.port());
    EXPECT_EQ(answer.kind, ServerAnswer::Kind::Adb) << eachLate;
    EXPECT_EQ(answer.version, 40) << eachLate;
    EXPECT_EQ(server.connections(), 2) << "asked once more: " << eachLate;
    EXPECT_LT(SecondsSince(start), 2 * kServerAnswerWaitMs / 1000.0) << eachLate;
  }
}

TEST(ServerQuery, APortThatCannotBeBound) {
  const fakeadb::LocalListener listening({0});
  EXPECT_FALSE(CanBindLocalPort(listening.port()));
  // Bound and never listening: nothing answers there, and still no server of ours could start.
  const SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  int length = sizeof address;
  // The bind asked for port 0, which lets the system pick one; only this call tells which it was.
  ASSERT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  // An empty answer alone does not show that a server could start here, which is why the bind
  // check exists beside the question.
  EXPECT_EQ(AskServerVersion(port).kind, ServerAnswer::Kind::Nothing);
  EXPECT_FALSE(CanBindLocalPort(port));
  closesocket(bound);
  EXPECT_TRUE(CanBindLocalPort(port));
  EXPECT_TRUE(CanBindLocalPort(FreePort()));
}

TEST(ServerQuery, TheDeviceListComesWhole) {
  std::string list;
  for (int i = 0; i < 200; ++i) list += "127.0.0.1:" + std::to_string(40000 + i) + "\tdevice\n";
  char length[5];
  // Each line has 23 characters, so the list has 200 * 23 = 4600, which is 11f8 in hex. The fifth
  // char of the buffer is for the terminating null.
  snprintf(length, sizeof length, "%04x", static_cast<unsigned>(list.size()));
  const std::string answer = "OKAY" + std::string(length) + list;
  // The first piece carries the 8 header bytes and 992 bytes of the list, so it ends in the middle
  // of the payload and the reader has to go on to the stated length.
  const ScriptedListener server({answer.substr(0, 1000), answer.substr(1000)}, false);
  const HostQueryResult result = AskLocalServer(server.port(), "host:devices");
  EXPECT_TRUE(result.listening);
  ASSERT_EQ(result.answer.kind, HostAnswer::Kind::Okay);
  EXPECT_EQ(result.answer.payload, list);
  EXPECT_EQ(server.request(), "000chost:devices");
}
