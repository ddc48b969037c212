// The program's adb runs beside another version's server, in one process
// (the choice is made once per run of the program): a scripted server on
// the user's port answers "host:version" with 41 and lists a USB phone and an
// emulator on a port of no table; the simulated adb is our adb (1.0.40).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "PackageFixture.h"
#include "bridge/AdbServer.h"
#include "bridge/AdbServerPort.h"
#include "tests/fakeadb/LocalListener.h"

namespace {

// Answers each connection's request from the table, as an adb server would.
class OtherVersionServer {
 public:
  explicit OtherVersionServer(std::map<std::string, std::string> answers)
      : listener_({0}), answers_(std::move(answers)) {
    thread_ = std::thread([this] {
      for (;;) {
        const SOCKET client = accept(listener_.handle(), nullptr, nullptr);
        if (client == INVALID_SOCKET || done_) {
          if (client != INVALID_SOCKET) closesocket(client);
          return;
        }
        char buffer[256];
        const int n = recv(client, buffer, sizeof buffer, 0);
        const std::string request = n > 4 ? std::string(buffer + 4, static_cast<size_t>(n - 4)) : "";
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          ++asked_[request];
        }
        const auto it = answers_.find(request);
        char length[5];
        const std::string payload = it == answers_.end() ? "unknown" : it->second;
        snprintf(length, sizeof length, "%04x", static_cast<unsigned>(payload.size()));
        const std::string answer = (it == answers_.end() ? "FAIL" : "OKAY") + std::string(length) + payload;
        send(client, answer.data(), static_cast<int>(answer.size()), 0);
        closesocket(client);
      }
    });
  }
  ~OtherVersionServer() {
    done_ = true;
    listener_.Knock();
    thread_.join();
  }
  int port() const { return listener_.port(); }
  int Asked(const std::string& service) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return asked_[service];
  }

 private:
  fakeadb::LocalListener listener_;
  std::map<std::string, std::string> answers_;
  std::mutex mutex_;
  std::map<std::string, int> asked_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class ServerChoiceTest : public PackageFixture {};

}  // namespace

TEST_F(ServerChoiceTest, OwnPortBesideTheOtherServerThenTheSharedPortForItsUsbPhone) {
  OtherVersionServer other(
      {{"host:version", "0029"},
       {"host:devices", "0123456789ABCDEF\tdevice\n127.0.0.1:40999\tdevice\nemulator-5554\tdevice\n"}});
  ASSERT_NE(other.port(), 0);
  const std::wstring userPort = std::to_wstring(other.port());
  SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", userPort.c_str());
  const std::wstring variable = L"ANDROID_ADB_SERVER_PORT=";
  const auto portOfRun = [&variable] {
    const std::wstring out = RunAdb(L"adb fake env:ANDROID_ADB_SERVER_PORT");
    return out.compare(0, variable.size(), variable) == 0 ? _wtoi(out.c_str() + variable.size()) : 0;
  };

  // Our runs: a port of our own; the other server was asked, never told to end.
  const int own = portOfRun();
  const auto& ours = PrivateAdbServerPorts();
  EXPECT_NE(std::find(ours.begin(), ours.end(), own), ours.end()) << own;
  EXPECT_EQ(other.Asked("host:version"), 1);
  EXPECT_EQ(portOfRun(), own);
  EXPECT_EQ(other.Asked("host:version"), 1);  // decided once
  // Its emulator on a port of no table is for the connect step to attach;
  // emulator-5554 (5555) it tries anyway.
  EXPECT_EQ(ForeignServerDevicePorts(), std::vector<int>{40999});

  // While ours has a ready device, its USB phone changes nothing.
  EXPECT_FALSE(ShareUserPortForForeignUsbDevice([] { return false; }));
  EXPECT_EQ(portOfRun(), own);
  // Ours has none: back to the user's port, for the phone.
  EXPECT_TRUE(ShareUserPortForForeignUsbDevice([] { return true; }));
  EXPECT_EQ(portOfRun(), other.port());
  EXPECT_TRUE(ForeignServerDevicePorts().empty());
  EXPECT_EQ(other.Asked("host:kill"), 0);
  SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", nullptr);
}
