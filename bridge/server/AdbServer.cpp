#include "bridge/server/AdbServer.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "bridge/adb/AdbPath.h"
#include "bridge/adb/AdbRunner.h"
#include "bridge/devices/EmulatorPorts.h"
#include "bridge/server/AdbHostProtocol.h"
#include "bridge/server/AdbServerInstances.h"
#include "bridge/server/AdbServerQuery.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

namespace {

constexpr wchar_t kPortVariable[] = L"ANDROID_ADB_SERVER_PORT";

std::wstring OwnEnvironment() {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  if (!strings) return block;
  const wchar_t* end = strings;
  while (*end) end += wcslen(end) + 1;
  block.assign(strings, static_cast<size_t>(end + 1 - strings));
  FreeEnvironmentStringsW(strings);
  return block;
}

struct UserPort {
  int port = kDefaultAdbServerPort;
  // The user's value is no port at all, which adb refuses for every command.
  bool invalid = false;
  // ADB_SERVER_SOCKET names the server, before any port: adb's runs stay as they are.
  bool socketNamed = false;

  bool operator==(const UserPort& other) const {
    return port == other.port && invalid == other.invalid && socketNamed == other.socketNamed;
  }
};

UserPort ReadUserPort() {
  UserPort user;
  user.socketNamed = GetEnvironmentVariableW(L"ADB_SERVER_SOCKET", nullptr, 0) > 1;
  wchar_t value[32] = {};
  const DWORD length = GetEnvironmentVariableW(kPortVariable, value, 32);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return user;
  const int port = length < 32 ? AdbServerPortValue(value) : 0;
  if (port == 0) {
    user.invalid = true;
  } else {
    user.port = port;
  }
  return user;
}

std::wstring EnvironmentForPort(const UserPort& user, int port) {
  if (user.socketNamed || (port == user.port && !user.invalid)) return std::wstring();
  return EnvironmentWith(OwnEnvironment(), kPortVariable, std::to_wstring(port));
}

std::wstring RunOurAdb(const UserPort& user, int port, const std::wstring& commandLine) {
  return RunCapturedWithEnvironment(AdbPath, commandLine, ExtractFilePath(AdbPath), EnvironmentForPort(user, port));
}

// What the program knows of the servers, shared by the main thread and the
// workers; no adb run happens while its lock is held.
struct Servers {
  std::mutex mutex;
  ServerDecisions decisions;
  UserPort user;
  std::wstring environment;      // for the decision's port
  int ourVersion = 0;            // our adb's version, once known
  std::vector<int> failedPorts;  // private ports where our server could not start
};

Servers& TheServers() {
  static Servers servers;
  return servers;
}

// The job's hold on this thread, if any.
thread_local std::shared_ptr<AdbServerHold> threadHold;

// Our adb's own version from "adb version", which needs no server; asked
// until it is known.
int OurAdbVersion(const UserPort& user) {
  Servers& servers = TheServers();
  {
    const std::lock_guard<std::mutex> lock(servers.mutex);
    if (servers.ourVersion != 0) return servers.ourVersion;
  }
  const int version = ParseClientVersion(RunOurAdb(user, user.port, L"adb version"));
  const std::lock_guard<std::mutex> lock(servers.mutex);
  servers.ourVersion = version;
  return version;
}

ServerQuestions Questions(const UserPort& user) {
  return {AskServerVersion, [user] { return OurAdbVersion(user); }, CanBindLocalPort};
}

// Ends our server on a private port that nothing of ours uses any more,
// unless another instance of the program still does. Only a server of our
// own version is ours: anything else that came to the port stays.
void EndOurServer(const UserPort& user, int port) {
  const AdbServerInstanceLock lock(port);
  if (!UncountThisInstanceWasLast(port)) return;
  const ServerAnswer answer = AskServerVersion(port);
  const int version = OurAdbVersion(user);
  if (answer.kind != ServerAnswer::Kind::Adb || version == 0 || answer.version != version) return;
  RunOurAdb(user, port, L"adb kill-server");
}

void EndOurServers(const UserPort& user, const std::vector<int>& ports) {
  for (const int port : ports) EndOurServer(user, port);
}

// The choice from the user's port's answer now, leaving out the ports where
// our server could not start.
ServerChoice Choose(const UserPort& user, const ServerAnswer& userNow) {
  if (user.socketNamed) return ServerChoice{user.port, false, false};
  std::vector<int> skipped;
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    if (servers.user == user) skipped = servers.failedPorts;
  }
  return ChooseAdbServerPort(user.port, userNow, Questions(user), skipped);
}

// Takes the choice for the searches to come (this instance counted on its
// private port) and ends the private server it left behind.
void Adopt(const UserPort& user, const ServerAnswer& userNow, const ServerChoice& choice) {
  if (choice.ownPort) {
    const AdbServerInstanceLock lock(choice.port);
    CountThisInstance(choice.port);
  }
  std::vector<int> ended;
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    ended = servers.decisions.Adopt(userNow, servers.ourVersion, choice);
    // The ports that failed are remembered for the user's setting they failed beside.
    if (!(servers.user == user)) servers.failedPorts.clear();
    servers.user = user;
    servers.environment = EnvironmentForPort(user, choice.port);
  }
  EndOurServers(user, ended);
}

// The last decision's environment, deciding first when none was made yet.
std::wstring CurrentEnvironment() {
  Servers& servers = TheServers();
  {
    const std::lock_guard<std::mutex> lock(servers.mutex);
    if (servers.decisions.decided()) return servers.environment;
  }
  PrepareAdbServerForSearch();
  const std::lock_guard<std::mutex> lock(servers.mutex);
  return servers.environment;
}

struct ForeignServer {
  bool there = false;  // another version's server held the user's port at the last decision
  UserPort user;
};

ForeignServer LastForeignServer(bool besideOnly) {
  Servers& servers = TheServers();
  const std::lock_guard<std::mutex> lock(servers.mutex);
  const ServerDecisions& d = servers.decisions;
  return {besideOnly ? d.besideForeignAdb() : d.decided() && d.current().foreignAdb, servers.user};
}

// What the other version's server lists, asked over its socket.
HostDevices ForeignDevices(const UserPort& user) {
  const HostQueryResult result = AskLocalServer(user.port, "host:devices");
  if (result.answer.kind != HostAnswer::Kind::Okay) return HostDevices();
  return ParseHostDevices(result.answer.payload);
}

// The servers to end as the program ends, on a thread of their own.
struct Ending {
  UserPort user;
  std::vector<int> ports;
};

DWORD WINAPI EndingThread(void* parameter) {
  const std::unique_ptr<Ending> ending(static_cast<Ending*>(parameter));
  try {
    EndOurServers(ending->user, ending->ports);
  } catch (...) {
  }
  return 0;
}

}  // namespace

ServerChoice PrepareAdbServerForSearch() {
  const UserPort user = ReadUserPort();
  const ServerAnswer userNow = user.socketNamed ? ServerAnswer{} : AskServerVersion(user.port);
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    if (servers.user == user && servers.decisions.Stands(userNow)) return servers.decisions.current();
  }
  const ServerChoice choice = Choose(user, userNow);
  Adopt(user, userNow, choice);
  return choice;
}

bool MoveToNextAdbServerPort(const std::wstring& devicesOutput) {
  if (!AdbServerDidNotStart(devicesOutput)) return false;
  ServerChoice failed;
  UserPort user;
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    if (!servers.decisions.decided() || !servers.decisions.current().ownPort) return false;
    failed = servers.decisions.current();
    user = servers.user;
    servers.failedPorts.push_back(failed.port);
  }
  const ServerAnswer userNow = AskServerVersion(user.port);
  const ServerChoice next = Choose(user, userNow);
  // None of ours left: staying is better than our adb ending the other server.
  if (!next.ownPort) return false;
  Adopt(user, userNow, next);
  return true;
}

std::wstring AdbRunEnvironment() { return threadHold ? threadHold->environment() : CurrentEnvironment(); }

AdbServerHold::AdbServerHold(int port, std::wstring environment) : port_(port), environment_(std::move(environment)) {
  Servers& servers = TheServers();
  const std::lock_guard<std::mutex> lock(servers.mutex);
  servers.decisions.JobStarts(port_);
}

AdbServerHold::~AdbServerHold() {
  Servers& servers = TheServers();
  std::vector<int> ended;
  UserPort user;
  {
    const std::lock_guard<std::mutex> lock(servers.mutex);
    ended = servers.decisions.JobEnds(port_);
    user = servers.user;
  }
  EndOurServers(user, ended);
}

std::shared_ptr<AdbServerHold> HoldAdbServer() {
  const std::wstring environment = CurrentEnvironment();  // decides when nothing was decided yet
  Servers& servers = TheServers();
  int port = 0;
  {
    const std::lock_guard<std::mutex> lock(servers.mutex);
    port = servers.decisions.current().port;
  }
  return std::make_shared<AdbServerHold>(port, environment);
}

UseAdbServer::UseAdbServer(std::shared_ptr<AdbServerHold> hold) : hold_(std::move(hold)), outer_(threadHold) {
  if (hold_) threadHold = hold_;
}

std::shared_ptr<AdbServerHold> ThisThreadsAdbServer() { return threadHold; }

UseAdbServer::~UseAdbServer() {
  threadHold = outer_;
  hold_.reset();
}

std::vector<int> ForeignServerDevicePorts() {
  const ForeignServer foreign = LastForeignServer(true);
  if (!foreign.there) return {};
  return ForeignDevicePortsToConnect(ForeignDevices(foreign.user).loopbackPorts, EmulatorPorts());
}

bool ShareUserPortForForeignUsbDevice(const std::function<bool()>& ourServerHasNone) {
  const ForeignServer foreign = LastForeignServer(true);
  if (!foreign.there || ForeignDevices(foreign.user).usbStates.empty() || !ourServerHasNone()) return false;
  std::vector<int> ended;
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    ended = servers.decisions.ShareUserPort(foreign.user.port);
    servers.environment = EnvironmentForPort(foreign.user, foreign.user.port);
  }
  EndOurServers(foreign.user, ended);
  return true;
}

std::vector<std::wstring> OtherServerUsbStates() {
  const ForeignServer foreign = LastForeignServer(false);
  std::vector<std::wstring> states;
  if (!foreign.there) return states;
  for (const auto& state : ForeignDevices(foreign.user).usbStates) states.push_back(Utf8ToWide(state));
  return states;
}

void EndOurAdbServers(unsigned waitMs) {
  std::vector<int> ports;
  UserPort user;
  {
    Servers& servers = TheServers();
    const std::lock_guard<std::mutex> lock(servers.mutex);
    ports = servers.decisions.AtEnd();
    user = servers.user;
  }
  if (ports.empty()) return;
  // The program is ending: a kill that hangs must not keep it, so it runs on
  // a thread of its own that the process's end cuts off.
  auto* ending = new (std::nothrow) Ending{user, ports};
  if (!ending) return;
  const UniqueHandle thread(CreateThread(nullptr, 0, EndingThread, ending, 0, nullptr));
  if (!thread) {
    delete ending;  // no thread to be had: our server stays, as adb's do
    return;
  }
  WaitForSingleObject(thread.get(), waitMs);
}

ServerChoice ChooseAdbServer() {
  const UserPort user = ReadUserPort();
  if (user.socketNamed) return ServerChoice{user.port, false, false};
  // As the first decision of a run makes it: our version asked too.
  const auto ourVersion = [user] { return ParseClientVersion(RunOurAdb(user, user.port, L"adb version")); };
  return ChooseAdbServerPort(user.port, AskServerVersion(user.port), {AskServerVersion, ourVersion, CanBindLocalPort});
}
