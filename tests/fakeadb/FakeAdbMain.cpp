// The simulated adb client: answers the command lines the program sends like
// the real client does, against devices whose storage is a folder, and records
// every run. The scenario and the log are described in README.md.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/qvString.h"
#include "tests/fakeadb/FakeAdbFormat.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/fakeadb/MsArgv.h"
#include "tests/fakeadb/ShellWords.h"

using namespace fakeadb;

namespace {

constexpr UINT kCrashCode = 0xC0000005;  // an access violation's exit code

struct ScenarioData {
  std::wstring stateFolder;
  std::vector<std::pair<std::wstring, std::wstring>> devices;  // serial, state
  std::wstring connect = L"nothing";
  bool installFails = false;
  std::wstring installFailure;                        // the package manager's answer, "CODE" or "CODE: detail"
  std::vector<std::pair<std::wstring, int>> android;  // serial, Android version (default 10)
  std::vector<std::wstring> installedOn;              // serials that have the game already
  std::vector<std::pair<std::wstring, std::wstring>> pushErrors;  // local file name, adb's error
  std::vector<std::pair<std::wstring, std::wstring>> free;        // "SERIAL\tMOUNT", free bytes
  std::vector<std::pair<std::wstring, std::wstring>> dfDrift;     // serial, bytes written between df runs
  std::vector<std::wstring> failingPushes;
  std::vector<std::wstring> refusing;               // serials that refuse every push
  std::vector<std::pair<std::wstring, long>> gone;  // serial, pushes after which it is gone
  bool daemonRunning = false;
  std::wstring eol = L"\r\n";
  std::vector<std::wstring> script;
  std::vector<std::pair<std::wstring, std::wstring>> onCommand;  // verb, action
  long vanishAfter = -1;
  bool storePushes = true;
  std::vector<std::wstring> emulatorPorts;  // "adb connect 127.0.0.1:PORT" attaches these
  std::vector<std::wstring> silentPorts;    // these accept and never answer
  unsigned long silentMs = 10000;
  bool progressLines = false;   // adb 1.0.40: "[ NN%] REMOTE" per chunk, also into a pipe
  bool client40 = false;        // adb 1.0.40's summaries ("1 file pushed. R"), else 1.0.41's
  unsigned long long rate = 0;  // bytes per second a push may take; 0: no limit
};

// The system time in 100 ns units, for the benchmarks' timing of runs.
std::wstring Now() {
  FILETIME t;
  GetSystemTimePreciseAsFileTime(&t);
  return std::to_wstring((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

std::wstring ExePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size())));
  return path;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The name adb.exe gives a local file that goes into a device folder, as
// 1.0.40 measured under Wine (code page 936): its C runtime's basename()
// reads the UTF-8 path in the ANSI code page, finds the name's start by that
// reading and ends it at that reading's length in characters. Right for a
// path of ASCII; past a non-ASCII character the name comes out cut short,
// shifted into the folder part, or empty.
std::wstring AdbBasename(const std::wstring& local) {
  const std::string utf8 = WideToUtf8(local);
  const int length = MultiByteToWideChar(936, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring read(static_cast<size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(936, 0, utf8.data(), static_cast<int>(utf8.size()), &read[0], length);
  const size_t slash = read.find_last_of(L"\\/");
  const size_t start = slash == std::wstring::npos
                           ? 0
                           : static_cast<size_t>(WideCharToMultiByte(936, 0, read.data(), static_cast<int>(slash + 1),
                                                                     nullptr, 0, nullptr, nullptr));
  const size_t end = std::min(read.size(), utf8.size());
  return end <= start ? std::wstring() : Utf8ToWide(utf8.substr(start, end - start));
}

ScenarioData LoadScenario(const std::wstring& exeFolder) {
  ScenarioData s;
  std::wstring file(32768, L'\0');
  file.resize(GetEnvironmentVariableW(L"FAKEADB_SCENARIO", &file[0], static_cast<DWORD>(file.size())));
  if (file.empty()) file = exeFolder + L"fakeadb.ini";
  for (const auto& line : SplitLines(Utf8ToWide(harness::ReadAll(file)))) {
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    const std::wstring key = line.substr(0, eq);
    const std::wstring raw = line.substr(eq + 1);
    if (key == L"state")
      s.stateFolder = UnescapeField(raw);
    else if (key == L"device") {
      const auto f = SplitFields(raw);
      s.devices.emplace_back(f[0], f.size() > 1 ? f[1] : L"device");
    } else if (key == L"connect")
      s.connect = raw;
    else if (key == L"install")
      s.installFails = raw == L"fail";
    else if (key == L"installfail")
      s.installFailure = UnescapeField(raw);
    else if (key == L"android") {
      const auto f = SplitFields(raw);
      s.android.emplace_back(f[0], f.size() > 1 ? _wtoi(f[1].c_str()) : 10);
    } else if (key == L"installed")
      s.installedOn.push_back(UnescapeField(raw));
    else if (key == L"pusherror") {
      const auto f = SplitFields(raw);
      s.pushErrors.emplace_back(f[0], f.size() > 1 ? f[1] : L"");
    } else if (key == L"free") {
      const auto f = SplitFields(raw);
      if (f.size() > 2) s.free.emplace_back(f[0] + L"\t" + f[1], f[2]);
    } else if (key == L"dfdrift") {
      const auto f = SplitFields(raw);
      if (f.size() > 1) s.dfDrift.emplace_back(f[0], f[1]);
    } else if (key == L"pushfail")
      s.failingPushes.push_back(UnescapeField(raw));
    else if (key == L"refuse")
      s.refusing.push_back(UnescapeField(raw));
    else if (key == L"gone") {
      const auto f = SplitFields(raw);
      if (f.size() > 1) s.gone.emplace_back(f[0], std::wcstol(f[1].c_str(), nullptr, 10));
    } else if (key == L"daemon")
      s.daemonRunning = raw == L"running";
    else if (key == L"eol")
      s.eol = UnescapeField(raw);
    else if (key == L"script")
      s.script.push_back(UnescapeField(raw));
    else if (key == L"on") {
      const std::wstring value = UnescapeField(raw);
      const size_t blank = value.find(L' ');
      if (blank != std::wstring::npos) s.onCommand.emplace_back(value.substr(0, blank), value.substr(blank + 1));
    } else if (key == L"vanish")
      s.vanishAfter = std::wcstol(raw.c_str(), nullptr, 10);
    else if (key == L"store")
      s.storePushes = raw != L"no";
    else if (key == L"emulator")
      s.emulatorPorts.push_back(raw);
    else if (key == L"silent")
      s.silentPorts.push_back(raw);
    else if (key == L"silentms")
      s.silentMs = std::wcstoul(raw.c_str(), nullptr, 10);
    else if (key == L"progress")
      s.progressLines = raw == L"lines";
    else if (key == L"client")
      s.client40 = raw == L"40";
    else if (key == L"rate")
      s.rate = std::wcstoull(raw.c_str(), nullptr, 10);
  }
  if (s.stateFolder.empty()) s.stateFolder = exeFolder + L"fakeadb-state\\";
  if (s.stateFolder.back() != L'\\') s.stateFolder += L'\\';
  return s;
}

// A file's place in a folder's push: the bytes before it and of the whole
// folder (0: a push of files, whose lines show the file's own percent).
struct RunShare {
  unsigned long long before = 0;
  unsigned long long total = 0;
  std::wstring Bracket(unsigned long long sent, int filePercent) const {
    wchar_t text[16];
    swprintf(text, 16, L"[%3d%%] ", total > 0 ? static_cast<int>((before + sent) * 100 / total) : filePercent);
    return text;
  }
};

class FakeAdb {
 public:
  FakeAdb(ScenarioData scenario, std::vector<std::wstring> args) : s_(std::move(scenario)), args_(std::move(args)) {}

  void Record(const std::wstring& key, const std::wstring& value) { log_ += key + L"\t" + EscapeField(value) + L"\n"; }

  int Main();
  void WriteLog(int exitCode);

 private:
  // Output goes straight to the handles, unbuffered, so stdout and stderr
  // reach a shared pipe in the order of writing.
  void Write(DWORD which, const std::string& bytes) {
    HANDLE h = GetStdHandle(which);
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr)) return;
      done += put;
    }
  }
  void Out(const std::wstring& line) { Write(STD_OUTPUT_HANDLE, WideToUtf8(line + s_.eol)); }
  void Err(const std::wstring& line) { Write(STD_ERROR_HANDLE, WideToUtf8(line + s_.eol)); }

  int RunAction(const std::wstring& action);
  void StartServer();
  std::vector<std::pair<std::wstring, std::wstring>> Devices();
  long PushesDone();
  // The pushes that reached one device, for a device that goes away alone.
  std::wstring DevicePushesFile(const std::wstring& serial) const {
    return s_.stateFolder + L"pushes-" + StorageName(serial);
  }
  bool Gone(const std::wstring& serial) {
    for (const auto& [s, after] : s_.gone)
      if (s == serial && std::strtol(harness::ReadAll(DevicePushesFile(serial)).c_str(), nullptr, 10) >= after)
        return true;
    return false;
  }
  bool CopyToDevice(const std::wstring& local, const std::wstring& host, const std::wstring& remote,
                    const RunShare& share = RunShare());
  std::wstring Deliver(const std::wstring& serial, const std::vector<std::wstring>& parts, const std::wstring& local,
                       const std::wstring& name, const RunShare& share = RunShare());
  // 0: every file went, 1: the folder failed, 2: adb died (1.0.40 writing to a closed connection).
  int PushTree(const std::wstring& serial, const std::wstring& local, const std::wstring& deviceFolder,
               bool& connectionLost, int& arrived, unsigned long long& sentBytes);
  int ChooseDevice(std::wstring& serial);
  std::wstring ConnectedMark(const std::wstring& port) const { return s_.stateFolder + L"connected-" + port; }
  int ConnectPort(const std::wstring& target, const std::wstring& port);

  std::wstring Host(const std::wstring& serial, const std::vector<std::wstring>& parts) {
    return DeviceRoot(s_.stateFolder, serial) + StorageRelative(JoinDevicePath(parts));
  }
  static bool Writable(const std::vector<std::wstring>& parts) { return parts.size() >= 2 && parts[0] == L"sdcard"; }
  bool IsFolder(const std::wstring& serial, const std::vector<std::wstring>& parts) {
    const DWORD a = GetFileAttributesW(Host(serial, parts).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool Exists(const std::wstring& serial, const std::vector<std::wstring>& parts) {
    return GetFileAttributesW(Host(serial, parts).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void MakeParents(const std::wstring& serial, const std::vector<std::wstring>& parts) {
    for (size_t i = 1; i < parts.size(); ++i) {
      CreateDirectoryW(Host(serial, std::vector<std::wstring>(parts.begin(), parts.begin() + i)).c_str(), nullptr);
    }
  }

  int Devices(size_t at);
  int Connect(size_t at);
  int Shell(const std::wstring& serial, size_t at);
  int Mkdir(const std::wstring& serial, const std::vector<std::wstring>& words);
  int Df(const std::wstring& serial, const std::vector<std::wstring>& words);
  int AndroidVersion(const std::wstring& serial) const {
    for (const auto& [s, version] : s_.android)
      if (s == serial) return version;
    return 10;
  }
  // The game is there from the scenario or from an earlier install.
  bool HasGame(const std::wstring& serial) {
    for (const auto& s : s_.installedOn)
      if (s == serial) return true;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((DeviceRoot(s_.stateFolder, serial) + L"data\\app\\*.apk").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  }
  int Push(const std::wstring& serial, size_t at);
  int Install(const std::wstring& serial, size_t at);

  ScenarioData s_;
  std::vector<std::wstring> args_;
  std::wstring log_;
  std::wstring serialOption_;
};

int FakeAdb::RunAction(const std::wstring& action) {
  const size_t colon = action.find(L':');
  const std::wstring verb = action.substr(0, colon);
  const std::wstring value = colon == std::wstring::npos ? std::wstring() : action.substr(colon + 1);
  if (verb == L"out") {
    Out(value);
  } else if (verb == L"err") {
    Err(value);
  } else if (verb == L"part") {
    Write(STD_OUTPUT_HANDLE, WideToUtf8(value));  // no line end: output cut short
  } else if (verb == L"hex") {
    std::string bytes;
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
      bytes.push_back(static_cast<char>(std::wcstoul(value.substr(i, 2).c_str(), nullptr, 16)));
    }
    Write(STD_OUTPUT_HANDLE, bytes);
  } else if (verb == L"mb") {
    // Numbered 64-byte lines, so a lost or doubled piece shows.
    const unsigned long lines = std::wcstoul(value.c_str(), nullptr, 10) * (1048576 / 64);
    std::string chunk;
    for (unsigned long i = 0; i < lines; ++i) {
      char line[65];
      std::snprintf(line, sizeof line, "%010lu%052d", i, 0);
      line[62] = '\r';
      line[63] = '\n';
      chunk.append(line, 64);
      if (chunk.size() >= 1048576 || i + 1 == lines) {
        Write(STD_OUTPUT_HANDLE, chunk);
        chunk.clear();
      }
    }
  } else if (verb == L"sleep") {
    Sleep(std::wcstoul(value.c_str(), nullptr, 10));
  } else if (verb == L"holder") {
    // A background process that keeps our stdout and stderr open, like
    // the adb server that the first client starts.
    std::wstring cmd = L"\"" + ExePath() + L"\" fake-holder " + value;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(si.hStdOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(si.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(ExePath().c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  } else if (verb == L"cwd") {
    std::wstring cwd(32768, L'\0');
    cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), &cwd[0]));
    Out(cwd);
  } else if (verb == L"env") {
    // The value of one environment variable, for the runner's tests.
    const wchar_t* got = _wgetenv(value.c_str());
    Out(value + (got ? L"=" + std::wstring(got) : L" unset"));
  } else if (verb == L"probe") {
    // Signals the event of that handle value if it was inherited: the
    // runner's tests check that nothing but the pipe gets through.
    SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoull(value.c_str(), nullptr, 16))));
  } else if (verb == L"crash") {
    // Dies like a faulting process, with no chance to flush or clean up;
    // the record of the run is written first so the test sees it.
    WriteLog(static_cast<int>(kCrashCode));
    TerminateProcess(GetCurrentProcess(), kCrashCode);
  } else if (verb == L"exit") {
    return _wtoi(value.c_str());
  } else {
    Err(L"fakeadb: unknown action " + action);
    return 1;
  }
  return 0;
}

void FakeAdb::StartServer() {
  if (s_.daemonRunning) return;
  const std::wstring mark = s_.stateFolder + L"daemon";
  if (GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  HANDLE h = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  Err(L"* daemon not running; starting now at tcp:5037");
  Err(L"* daemon started successfully");
}

long FakeAdb::PushesDone() { return std::strtol(harness::ReadAll(s_.stateFolder + L"pushes").c_str(), nullptr, 10); }

std::vector<std::pair<std::wstring, std::wstring>> FakeAdb::Devices() {
  // A device that went away (cable pulled, emulator closed) is not listed.
  if (s_.vanishAfter >= 0 && PushesDone() >= s_.vanishAfter) return {};
  auto list = s_.devices;
  // Attached network devices follow, in the order of their serials.
  std::vector<std::wstring> attached;
  if (GetFileAttributesW((s_.stateFolder + L"connected").c_str()) != INVALID_FILE_ATTRIBUTES) {
    attached.push_back(L"127.0.0.1:5555");
  }
  for (const auto& port : s_.emulatorPorts) {
    if (GetFileAttributesW(ConnectedMark(port).c_str()) != INVALID_FILE_ATTRIBUTES) {
      attached.push_back(L"127.0.0.1:" + port);
    }
  }
  std::sort(attached.begin(), attached.end());
  for (const auto& serial : attached) list.emplace_back(serial, L"device");
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& d) { return Gone(d.first); }), list.end());
  return list;
}

// Finds the device a command addresses; 0 and its serial, or adb's error.
int FakeAdb::ChooseDevice(std::wstring& serial) {
  const auto list = Devices();
  if (!serialOption_.empty()) {
    for (const auto& d : list) {
      if (d.first != serialOption_) continue;
      if (d.second == L"device") {
        serial = d.first;
        return 0;
      }
      Err(d.second == L"unauthorized" ? L"adb: device unauthorized." : L"adb: device offline");
      return 1;
    }
    Err(L"adb: device '" + serialOption_ + L"' not found");
    return 1;
  }
  std::vector<std::wstring> ready;
  for (const auto& d : list)
    if (d.second == L"device") ready.push_back(d.first);
  if (ready.size() == 1) {
    serial = ready[0];
    return 0;
  }
  Err(ready.empty() ? L"adb: no devices/emulators found" : L"adb: more than one device/emulator");
  return 1;
}

int FakeAdb::Devices(size_t) {
  StartServer();
  Out(L"List of devices attached");
  for (const auto& d : Devices()) Out(d.first + L"\t" + d.second);
  Out(L"");
  return 0;
}

int FakeAdb::Connect(size_t at) {
  if (at >= args_.size()) {
    Err(L"adb: usage: adb connect <host>[:<port>]");
    return 1;
  }
  StartServer();
  std::wstring target = args_[at];
  if (target.find(L':') == std::wstring::npos) target += L":5555";
  if (target.compare(0, 10, L"127.0.0.1:") == 0 && target != L"127.0.0.1:5555") {
    return ConnectPort(target, target.substr(10));
  }
  const std::wstring mark = s_.stateFolder + L"connected";
  if (target != L"127.0.0.1:5555" || s_.connect == L"fails") {
    Out(L"failed to connect to " + target);
  } else if (s_.connect == L"appears") {
    if (GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES) {
      Out(L"already connected to " + target);
    } else {
      HANDLE h = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      Out(L"connected to " + target);
    }
  } else {
    Out(L"cannot connect to " + target + L": 由于目标计算机积极拒绝，无法连接。 (10061)");
  }
  return 0;  // adb connect exits 0 whatever happened
}

// Another local port: an emulator that answers like a device, a program that
// accepts and never answers (adb gives up after its own wait), or nothing.
int FakeAdb::ConnectPort(const std::wstring& target, const std::wstring& port) {
  const auto listed = [&port](const std::vector<std::wstring>& ports) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
  };
  if (listed(s_.emulatorPorts)) {
    const std::wstring mark = ConnectedMark(port);
    if (GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES) {
      Out(L"already connected to " + target);
    } else {
      harness::WriteAll(mark, "");
      Out(L"connected to " + target);
    }
  } else if (listed(s_.silentPorts)) {
    Sleep(s_.silentMs);
    Out(L"failed to connect to " + target);
  } else {
    Out(L"unable to connect to " + target + L": cannot connect to " + target +
        L": 由于目标计算机积极拒绝，无法连接。 (10061)");
  }
  return 0;  // adb connect exits 0 whatever happened
}

int FakeAdb::Shell(const std::wstring& serial, size_t at) {
  // adb joins the words with blanks and the device's sh reads the result.
  std::wstring joined;
  for (size_t i = at; i < args_.size(); ++i) joined += (i > at ? L" " : L"") + args_[i];
  Record(L"shell", joined);
  if (at >= args_.size()) {
    Err(L"fakeadb: an interactive shell is not simulated");
    return 1;
  }
  const ShellWords parsed = ParseShellWords(joined);
  if (!parsed.Safe()) {
    for (const auto& what : parsed.injections) Record(L"injection", what + L": " + joined);
    return 0;  // not run
  }
  if (parsed.words.empty()) return 0;
  if (parsed.words[0] == L"mkdir") return Mkdir(serial, parsed.words);
  if (parsed.words[0] == L"df") return Df(serial, parsed.words);
  Out(L"/system/bin/sh: " + parsed.words[0] + L": inaccessible or not found");
  return 0;  // without shell_v2 the exit code is always 0
}

int FakeAdb::Mkdir(const std::wstring& serial, const std::vector<std::wstring>& words) {
  bool parents = false;
  size_t i = 1;
  for (; i < words.size() && words[i].size() > 1 && words[i][0] == L'-'; ++i) {
    if (words[i] == L"--") {
      ++i;
      break;
    }
    if (words[i] == L"-p") parents = true;
  }
  if (i >= words.size()) {
    Out(L"usage: mkdir [-vp] [-m mode] [dirname...]");
    return 0;
  }
  // toolbox's mkdir (Android 5 and older) stops at its first failure, in its own words.
  const bool toolbox = AndroidVersion(serial) <= 5;
  const auto fails = [&](const std::wstring& given, const std::wstring& why) {
    Out(toolbox ? L"mkdir failed for " + given + L", " + why : L"mkdir: '" + given + L"': " + why);
    return toolbox;
  };
  for (; i < words.size(); ++i) {
    const std::wstring& given = words[i];
    const auto parts = DevicePathComponents(given);
    if (Exists(serial, parts)) {
      if (!parents && fails(given, L"File exists")) return 0;
      continue;
    }
    if (!Writable(parts)) {
      if (fails(given, L"Read-only file system")) return 0;
      continue;
    }
    if (!IsFolder(serial, std::vector<std::wstring>(parts.begin(), parts.end() - 1))) {
      if (!parents) {
        if (fails(given, L"No such file or directory")) return 0;
        continue;
      }
      MakeParents(serial, parts);
    }
    CreateDirectoryW(Host(serial, parts).c_str(), nullptr);
  }
  return 0;
}

namespace {

// toolbox's sizes: one decimal and K, M or G ("12.1G", "980.0M").
std::wstring ToolboxSize(unsigned long long bytes) {
  const wchar_t units[] = L"KMGT";
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  wchar_t text[32];
  swprintf(text, 32, L"%.1f%c", value, units[unit]);
  return text;
}

}  // namespace

// df of /sdcard or /data, as toolbox prints it up to Android 6 (no options,
// sizes with units) and toybox from Android 7 on (1K blocks, "Available").
int FakeAdb::Df(const std::wstring& serial, const std::vector<std::wstring>& words) {
  const bool toolbox = AndroidVersion(serial) <= 6;
  std::vector<std::wstring> paths;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].size() > 1 && words[i][0] == L'-' && toolbox) {
      Out(L"df: " + words[i] + L": No such file or directory");
      return 0;
    }
    if (words[i][0] != L'-') paths.push_back(words[i]);
  }
  if (paths.empty()) paths = {L"/data", L"/sdcard"};
  unsigned long long drift = 0;
  for (const auto& [device, bytes] : s_.dfDrift)
    if (device == serial) drift = std::wcstoull(bytes.c_str(), nullptr, 10);
  const unsigned long long dfRun = std::strtoull(harness::ReadAll(s_.stateFolder + L"df-runs").c_str(), nullptr, 10);
  if (drift > 0) harness::WriteAll(s_.stateFolder + L"df-runs", std::to_string(dfRun + 1));
  if (toolbox) {
    Out(L"Filesystem               Size     Used     Free   Blksize");
  } else {
    Out(L"Filesystem     1K-blocks    Used Available Use% Mounted on");
  }
  const unsigned long long size = 25ull << 30;
  for (const auto& path : paths) {
    const auto parts = DevicePathComponents(path);
    const std::wstring mount = parts.empty()           ? L""
                               : parts[0] == L"sdcard" ? L"/sdcard"
                               : parts[0] == L"data"   ? L"/data"
                                                       : L"";
    if (mount.empty()) {
      Out(L"df: " + path + L": No such file or directory");
      continue;
    }
    unsigned long long available = 20ull << 30;
    for (const auto& [key, bytes] : s_.free)
      if (key == serial + L"\t" + mount) available = std::wcstoull(bytes.c_str(), nullptr, 10);
    // A running device writes between two runs of df, never within one.
    const unsigned long long written = drift * dfRun;
    available = available > written ? available - written : 0;
    const unsigned long long used = size > available ? size - available : 0;
    if (toolbox) {
      Out(path + L"               " + ToolboxSize(size) + L"     " + ToolboxSize(used) + L"     " +
          ToolboxSize(available) + L"   4096");
    } else {
      const std::wstring device = mount == L"/sdcard" ? L"/dev/fuse" : L"/dev/block/dm-0";
      const std::wstring mounted = mount == L"/sdcard" ? L"/storage/emulated" : L"/data";
      Out(device + L"       " + std::to_wstring(size / 1024) + L" " + std::to_wstring(used / 1024) + L"  " +
          std::to_wstring(available / 1024) + L"  " + std::to_wstring(used * 100 / size) + L"% " + mounted);
    }
  }
  return 0;
}

int FakeAdb::Push(const std::wstring& serial, size_t at) {
  std::vector<std::wstring> operands;
  for (size_t i = at; i < args_.size(); ++i) {
    if (args_[i].size() > 1 && args_[i][0] == L'-') continue;  // --sync, -z ... change nothing here
    operands.push_back(args_[i]);
  }
  if (operands.size() < 2) {
    Err(L"adb: usage: push requires an argument");
    return 1;
  }
  const std::wstring remote = operands.back();
  // Several sources: the target must be a folder on the device, and each
  // file lands there under its own name, all over one sync connection.
  const bool several = operands.size() > 2;
  if (several && !IsFolder(serial, DevicePathComponents(remote))) {
    Err(L"adb: error: target '" + remote + L"' is not a directory");
    return 1;
  }
  const std::wstring skipped = s_.client40 ? L"." : L", 0 skipped.";
  int status = 0;
  int arrived = 0;
  unsigned long long sentBytes = 0;
  bool connectionLost = false;  // the device refused a file and closed the sync connection
  for (size_t k = 0; k + 1 < operands.size(); ++k) {
    const std::wstring& local = operands[k];
    // A device that goes away in the middle of a run loses the rest of it.
    if (several && ((s_.vanishAfter >= 0 && PushesDone() >= s_.vanishAfter) || Gone(serial))) connectionLost = true;
    const DWORD attributes = GetFileAttributesW(local.c_str());
    if (local.size() < MAX_PATH && local.find_first_of(L"?*") == std::wstring::npos &&
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A folder: into the target's child of its name when the target is a
      // folder on the device, else it becomes the target.
      const bool into = IsFolder(serial, DevicePathComponents(remote));
      std::wstring name = local.substr(local.find_last_of(L"\\/") + 1);
      if (into) name = AdbBasename(local);
      const std::wstring folder = into ? remote + (remote.back() == L'/' ? L"" : L"/") + name : remote;
      const int tree = PushTree(serial, local, folder, connectionLost, arrived, sentBytes);
      if (tree == 2) return 1;
      if (tree != 0) status = 1;
      continue;
    }
    // adb.exe is no long-path program: on Windows its stat fails for a path of
    // MAX_PATH characters or more, and its C runtime's stat takes any '?' or
    // '*' for a wildcard and refuses it, "\\?\" included. Wine has neither limit.
    if (local.size() >= MAX_PATH || local.find_first_of(L"?*") != std::wstring::npos ||
        attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      Err(L"adb: error: cannot stat '" + local + L"': No such file or directory");
      status = 1;
      continue;
    }
    // A file held by another program (no read sharing) or unreadable: adb
    // names the local file; nothing reaches the device.
    const HANDLE readable = CreateFileW(local.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (readable == INVALID_HANDLE_VALUE) {
      Err(L"adb: error: cannot open '" + local + L"': Permission denied");
      status = 1;
      continue;
    }
    CloseHandle(readable);
    std::wstring name = local.substr(local.find_last_of(L"\\/") + 1);
    bool ascii = true;
    for (wchar_t c : name)
      if (c >= 0x80) ascii = false;
    // An ASCII name in a folder of another script: adb misreads it.
    if (ascii && !remote.empty() && remote.back() == L'/') {
      name = AdbBasename(local);
      for (wchar_t c : name)
        if (c >= 0x80) ascii = false;
      if (name.empty() || name == L"." || name == L"..") ascii = false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(local.c_str(), GetFileExInfoStandard, &data);
    const unsigned long long length = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::wstring size = std::to_wstring(length);
    const std::wstring target = several ? remote + (remote.back() == L'/' ? L"" : L"/") + name : remote;
    const std::wstring lost = L"adb: error: failed to copy '" + local + L"' to '" + target + L"': ";
    if (connectionLost) {
      // 1.0.40 dies on its next write; 1.0.41 waits for an answer that never comes.
      status = 1;
      if (s_.client40) {
        Err(lost + L"no response: Success");
        return 1;
      }
      Err(lost + L"couldn't read from device");
      Out(local + L": 0 files pushed" + skipped + L" 0.1 MB/s (" + size + L" bytes in 0.004s)");
      continue;
    }
    // adb leaves the whole rate part out when no byte was sent.
    const std::wstring summary =
        local + L": 1 file pushed" + skipped + (length == 0 ? L"" : L" 2.1 MB/s (" + size + L" bytes in 0.005s)");
    const std::wstring none = local + L": 0 files pushed" + skipped + L" 0.0 MB/s (" + size + L" bytes in 0.004s)";
    const std::wstring failed = L"adb: error: failed to copy '" + local + L"' to '" + (several ? target : remote) +
                                L"': remote couldn't create file: ";

    auto parts = DevicePathComponents(remote);
    const bool folderTarget = !remote.empty() && remote.back() == L'/';
    if (folderTarget && (!IsFolder(serial, parts) || !ascii)) {
      // Windows adb.exe sends "FOLDER/." for a name it cannot convert.
      Err(failed + L"Is a directory");
      Out(none);
      status = 1;
      connectionLost = several;
      continue;
    }
    if (folderTarget || IsFolder(serial, parts)) parts.push_back(name);
    std::wstring error;  // adb's own error for this file, from the scenario
    for (const auto& [file, text] : s_.pushErrors)
      if (file == name) error = text;
    if (error.rfind(L"adb: ", 0) == 0) {
      Err(error);  // the device went away before anything was sent
      status = 1;
      if (several) return 1;
      continue;
    }
    if (!error.empty()) {
      if (several) {
        Err(L"adb: error: failed to copy '" + local + L"' to '" + target + L"': " + error);
        Out(none);
        connectionLost = true;
      } else {
        Out(summary);
        Err(L"adb: error: failed to copy '" + local + L"' to '" + remote + L"': " + error);
      }
      status = 1;
      continue;
    }
    const std::wstring why = Deliver(serial, parts, local, name);
    if (several) {
      // The device's answer comes before the file's line: a refusal, then "0 files pushed".
      if (!why.empty()) {
        Err(failed + why);
        Out(none);
        status = 1;
        connectionLost = true;
      } else {
        Out(summary);
        ++arrived;
        sentBytes += length;
      }
      continue;
    }
    // The summary comes first, also when the copy failed.
    Out(summary);
    if (!why.empty()) {
      Err(failed + why);
      status = 1;
    }
  }
  if (several) {
    Out(std::to_wstring(arrived) + (arrived == 1 ? L" file pushed" : L" files pushed") + skipped + L" 2.1 MB/s (" +
        std::to_wstring(sentBytes) + L" bytes in 0.010s)");
  }
  return status;
}

// The device's side of one file: its refusal ("" when it took the file).
std::wstring FakeAdb::Deliver(const std::wstring& serial, const std::vector<std::wstring>& parts,
                              const std::wstring& local, const std::wstring& name, const RunShare& share) {
  std::wstring why;
  if (!Writable(parts))
    why = L"Read-only file system";
  else if (IsFolder(serial, parts))
    why = L"Is a directory";
  else {
    for (const auto& f : s_.failingPushes)
      if (f == name) why = L"Permission denied";
    if (std::find(s_.refusing.begin(), s_.refusing.end(), serial) != s_.refusing.end()) why = L"Permission denied";
  }
  if (why.empty()) {
    MakeParents(serial, parts);
    std::wstring remoteFile;
    for (const auto& part : parts) remoteFile += L"/" + part;
    if (!CopyToDevice(local, Host(serial, parts), remoteFile, share)) why = L"Permission denied";
  }
  if (why.empty() && s_.vanishAfter >= 0) {
    harness::WriteAll(s_.stateFolder + L"pushes", std::to_string(PushesDone() + 1));
  }
  // Pushes to one device come one after the other, so its count needs no lock.
  if (why.empty()) {
    for (const auto& [s, after] : s_.gone) {
      if (s != serial) continue;
      const long done = std::strtol(harness::ReadAll(DevicePushesFile(serial)).c_str(), nullptr, 10);
      harness::WriteAll(DevicePushesFile(serial), std::to_string(done + 1));
    }
  }
  return why;
}

// A local folder pushed whole to deviceFolder (adb's copy_local_dir_remote):
// its files first, then each folder below it, in listing order; an empty
// folder is skipped with a warning (1.0.40; later clients make it). adb
// 1.0.40 waits for the device's answer after each file and stops the folder
// at its first failure, with no closing line; 1.0.41 and later send every
// file first and read the answers at the end, so their closing line counts
// a refused file too.
int FakeAdb::PushTree(const std::wstring& serial, const std::wstring& local, const std::wstring& deviceFolder,
                      bool& connectionLost, int& arrived, unsigned long long& sentBytes) {
  struct Entry {
    std::wstring local;
    std::wstring remote;
    unsigned long long size;
  };
  std::vector<Entry> files;
  std::vector<std::wstring> empty;
  std::function<void(const std::wstring&, const std::wstring&)> list = [&](const std::wstring& folder,
                                                                           const std::wstring& remote) {
    std::vector<std::pair<std::wstring, std::wstring>> folders;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    bool any = false;
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        any = true;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          folders.emplace_back(folder + name + L"\\", remote + name + L"/");
        } else {
          const unsigned long long size =
              (static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
          files.push_back({folder + name, remote + name, size});
        }
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
    if (!any) {
      empty.push_back(folder);
      return;
    }
    for (const auto& [f, r] : folders) list(f, r);
  };
  const std::wstring top = local.back() == L'\\' ? local : local + L"\\";
  list(top, deviceFolder.back() == L'/' ? deviceFolder : deviceFolder + L"/");
  if (s_.client40) {
    for (const auto& folder : empty) Err(L"adb: warning: skipping empty directory '" + folder + L"'");
  }
  RunShare share;
  for (const auto& file : files) share.total += file.size;
  int pushed = 0;
  std::wstring deferred;  // 1.0.41's refusal, told at the end
  for (const auto& file : files) {
    const std::wstring lost = L"adb: error: failed to copy '" + file.local + L"' to '" + file.remote + L"': ";
    if (connectionLost && deferred.empty()) {
      Err(lost + (s_.client40 ? L"no response: Success" : L"couldn't read from device"));
      return s_.client40 ? 2 : 1;
    }
    if (!deferred.empty()) {
      // 1.0.41 goes on sending the folder's files before it reads the refusal;
      // the device, which closed the connection, keeps none of them.
      share.before += file.size;
      ++pushed;
      continue;
    }
    const std::wstring name = file.local.substr(file.local.find_last_of(L'\\') + 1);
    std::wstring error;
    for (const auto& [f, text] : s_.pushErrors)
      if (f == name) error = text;
    if (error.empty()) {
      const std::wstring why = Deliver(serial, DevicePathComponents(file.remote), file.local, name, share);
      if (!why.empty()) error = L"remote couldn't create file: " + why;
    }
    share.before += file.size;
    if (!error.empty()) {
      connectionLost = true;
      if (s_.client40) {
        Err(lost + error);
        return 1;
      }
      deferred = lost + error;
    } else {
      ++arrived;
      sentBytes += file.size;
    }
    ++pushed;
  }
  // The refusal, then the folder's count of every file sent, and the device's
  // closed connection where the later answers should be.
  if (!deferred.empty()) Err(deferred);
  const std::wstring rate =
      share.total == 0 ? L"" : L" 2.1 MB/s (" + std::to_wstring(share.total) + L" bytes in 0.010s)";
  const std::wstring skipped =
      s_.client40 ? L"." + (empty.empty() ? L""
                                          : L" " + std::to_wstring(empty.size()) +
                                                (empty.size() == 1 ? L" file skipped." : L" files skipped."))
                  : L", 0 skipped.";
  Out(top + L": " + std::to_wstring(pushed) + (pushed == 1 ? L" file pushed" : L" files pushed") + skipped + rate);
  if (!deferred.empty()) Err(L"adb: error: failed to read copy response");
  return deferred.empty() ? 0 : 1;
}

// Streams the file in pieces, as adb's sync does, so a file of any size costs
// one buffer; with "store=no" the device reads it all and keeps nothing. With
// progress lines or a rate the pieces are adb's own 64 KiB: a line after each
// ("[%3d%%] REMOTE", as adb 1.0.40 prints it into a pipe), and no faster than the rate.
bool FakeAdb::CopyToDevice(const std::wstring& local, const std::wstring& host, const std::wstring& remote,
                           const RunShare& share) {
  HANDLE in = CreateFileW(local.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = INVALID_HANDLE_VALUE;
  if (s_.storePushes) {
    out = CreateFileW(host.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
      CloseHandle(in);
      return false;
    }
  }
  LARGE_INTEGER size = {};
  GetFileSizeEx(in, &size);
  const bool paced = s_.progressLines || s_.rate > 0;
  std::vector<char> buffer(paced ? 64 << 10 : 1 << 20);
  const ULONGLONG started = GetTickCount64();
  unsigned long long sent = 0;
  bool ok = true;
  DWORD got = 0;
  while (ok && ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    DWORD put = 0;
    if (out != INVALID_HANDLE_VALUE) ok = WriteFile(out, buffer.data(), got, &put, nullptr) && put == got;
    sent += got;
    if (s_.rate > 0) {
      const ULONGLONG due = started + sent * 1000 / s_.rate;
      const ULONGLONG now = GetTickCount64();
      if (due > now) Sleep(static_cast<DWORD>(due - now));
    }
    if (ok && s_.progressLines && size.QuadPart > 0) {
      const int filePercent = static_cast<int>(sent * 100 / static_cast<unsigned long long>(size.QuadPart));
      Out(share.Bracket(sent, filePercent) + remote +
          (share.total > 0 ? L": " + std::to_wstring(filePercent) + L"%" : L""));
    }
  }
  // adb 1.0.40 names an empty file too: no share of it known, "0/?".
  if (ok && s_.progressLines && size.QuadPart == 0)
    Out((share.total > 0 ? share.Bracket(0, 0) : L"[   ?] ") + remote + L": 0/?");
  CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return ok;
}

unsigned long long FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int FakeAdb::Install(const std::wstring& serial, size_t at) {
  std::wstring apk;
  for (size_t i = at; i < args_.size(); ++i) {
    if (!(args_[i].size() > 1 && args_[i][0] == L'-')) apk = args_[i];
  }
  if (apk.empty()) {
    Err(L"adb: need APK file on command line");
    return 1;
  }
  if (apk.size() < 4 || _wcsicmp(apk.c_str() + apk.size() - 4, L".apk") != 0) {
    Err(L"adb: usage: filename doesn't end .apk: " + apk);
    return 1;
  }
  const DWORD attributes = GetFileAttributesW(apk.c_str());
  // The same limits as a push's stat (see Push).
  if (apk.size() >= MAX_PATH || apk.find_first_of(L"?*") != std::wstring::npos ||
      attributes == INVALID_FILE_ATTRIBUTES) {
    Err(L"adb: failed to stat " + apk + L": No such file or directory");
    return 1;
  }
  // What the package manager answers; without -r an installed game is no
  // update on Android 6 and older (later ones replace by default).
  std::wstring failure = s_.installFails ? L"INSTALL_FAILED_INVALID_APK" : s_.installFailure;
  const bool replace = std::find(args_.begin() + at, args_.end(), L"-r") != args_.end();
  const bool old = AndroidVersion(serial) <= 6;
  if (failure.empty() && old && !replace && HasGame(serial)) failure = L"INSTALL_FAILED_ALREADY_EXISTS";
  const std::wstring name = apk.substr(apk.find_last_of(L"\\/") + 1);
  if (old) {
    // A push to /data/local/tmp, pm's own lines, and exit code 0 whatever pm said.
    Out(L"Performing Push Install");
    Out(apk + L": 1 file pushed, 0 skipped. 2.1 MB/s (" + std::to_wstring(FileBytes(apk)) + L" bytes in 0.005s)");
    Out(L"\tpkg: /data/local/tmp/" + name);
    if (!failure.empty()) {
      Out(L"Failure [" + failure.substr(0, failure.find(L':')) + L"]");
      return 0;
    }
  } else {
    Out(L"Performing Streamed Install");
    if (!failure.empty()) {
      Err(L"adb: failed to install " + apk + L": Failure [" + failure + L"]");
      return 1;
    }
  }
  const std::vector<std::wstring> parts = {L"data", L"app", name};
  MakeParents(serial, parts);
  CopyFileW(apk.c_str(), Host(serial, parts).c_str(), FALSE);
  Out(L"Success");
  return 0;
}

int FakeAdb::Main() {
  for (const auto& a : s_.script) {
    if (const int code = RunAction(a)) return code;
  }
  size_t i = 1;
  // Global options before the command.
  while (i < args_.size() && args_[i].size() > 1 && args_[i][0] == L'-') {
    const std::wstring& o = args_[i];
    if ((o == L"-s" || o == L"-P" || o == L"-H" || o == L"-t") && i + 1 < args_.size()) {
      if (o == L"-s") serialOption_ = args_[i + 1];
      i += 2;
    } else {
      ++i;
    }
  }
  if (i >= args_.size()) {
    Err(L"adb: no command given (simulated adb)");
    return 1;
  }
  const std::wstring command = args_[i++];
  for (const auto& [verb, action] : s_.onCommand) {
    if (verb != command) continue;
    if (const int code = RunAction(action)) return code;
  }
  if (command == L"fake") {
    for (; i < args_.size(); ++i) {
      if (const int code = RunAction(args_[i])) return code;
    }
    return 0;
  }
  if (command == L"devices") return Devices(i);
  if (command == L"version") {
    // As adb.exe 1.0.40 prints it; no server is needed for it.
    Out(L"Android Debug Bridge version 1.0.40");
    Out(L"Version 4986621");
    Out(L"Installed as " + ExePath());
    return 0;
  }
  if (command == L"connect") return Connect(i);
  if (command == L"shell" || command == L"push" || command == L"install") {
    StartServer();
    std::wstring serial;
    if (const int code = ChooseDevice(serial)) return code;
    CreateDirectoryW((s_.stateFolder + L"devices").c_str(), nullptr);
    CreateDirectoryW(DeviceRoot(s_.stateFolder, serial).c_str(), nullptr);
    CreateDirectoryW((DeviceRoot(s_.stateFolder, serial) + L"sdcard").c_str(), nullptr);
    if (command == L"shell") return Shell(serial, i);
    if (command == L"push") return Push(serial, i);
    return Install(serial, i);
  }
  Err(L"adb: unknown command " + command);
  return 1;
}

void FakeAdb::WriteLog(int exitCode) {
  Record(L"exit", std::to_wstring(exitCode));
  Record(L"end", Now());
  const std::string bytes = WideToUtf8(log_);
  CreateDirectoryW(s_.stateFolder.substr(0, s_.stateFolder.size() - 1).c_str(), nullptr);
  // One appending write per run, so runs at the same time do not mix.
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE h = CreateFileW((s_.stateFolder + L"log.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      Sleep(5);  // another run is writing its record
      continue;
    }
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
    return;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring raw = GetCommandLineW();
  const std::vector<std::wstring> args = SplitWindowsCommandLine(raw);
  if (args.size() == 3 && args[1] == L"fake-holder") {
    Sleep(std::wcstoul(args[2].c_str(), nullptr, 10));
    return 0;
  }
  bool crtAgrees = static_cast<size_t>(argc) == args.size();
  for (int i = 0; crtAgrees && i < argc; ++i) crtAgrees = args[static_cast<size_t>(i)] == argv[i];

  const std::wstring exeFolder = FolderOf(ExePath());
  FakeAdb adb(LoadScenario(exeFolder), args);
  adb.Record(L"run", raw);
  adb.Record(L"start", Now());
  std::wstring cwd(32768, L'\0');
  cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), &cwd[0]));
  adb.Record(L"cwd", cwd);
  for (const auto& a : args) adb.Record(L"arg", a);
  adb.Record(L"crt", crtAgrees ? L"same" : L"differs");
  const int code = adb.Main();
  adb.WriteLog(code);
  return code;
}
