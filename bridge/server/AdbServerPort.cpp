/*
 * Pure decisions about the port our adb runs use, with answers and checks passed in.
 * ChooseAdbServerPort picks a port, and ServerDecisions keeps that choice together with the answer
 * it rests on, so that Stands can compare a later answer with it. Adopt, ShareUserPort and JobEnds
 * change what is in use and then go through Sweep, which hands back the private ports to end.
 * EnvironmentWith builds the block that can carry a setting to a child process.
 */
#include "bridge/server/AdbServerPort.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The name of an entry; the drive folders' entries begin with '='.
std::wstring EntryName(const std::wstring& entry) {
  // Searching from index 1 makes "=C:=C:\dir" give "=C:" rather than an empty name. An entry
  // without '=' is its own name.
  const size_t equals = entry.find(L'=', entry.empty() ? 0 : 1);
  return entry.substr(0, equals);
}

}  // namespace

int AdbServerPortValue(const wchar_t* value) {
  if (!value || !*value) return 0;
  long port = 0;
  for (const wchar_t* c = value; *c; ++c) {
    if (*c < L'0' || *c > L'9') return 0;
    port = port * 10 + (*c - L'0');
    // Checked after each digit, so port never exceeds 655359 and a long run of digits cannot
    // overflow. Leading zeros pass: "05037" gives 5037.
    if (port > 65535) return 0;
  }
  return port >= 1 ? static_cast<int>(port) : 0;
}

const std::vector<int>& PrivateAdbServerPorts() {
  static const std::vector<int> ports = {15037, 25037, 35037, 45037};
  return ports;
}

namespace {

bool IsOurServer(const ServerAnswer& answer, int ourVersion) {
  // Version 0 means unknown, so it must not match an answer whose version is also 0.
  return answer.kind == ServerAnswer::Kind::Adb && ourVersion != 0 && answer.version == ourVersion;
}

// Nothing, or our own version: our adb starts the server there or shares it.
bool FreeForUs(const ServerAnswer& answer, int ourVersion) {
  return answer.kind == ServerAnswer::Kind::Nothing || IsOurServer(answer, ourVersion);
}

bool Contains(const std::vector<int>& ports, int port) {
  return std::find(ports.begin(), ports.end(), port) != ports.end();
}

}  // namespace

ServerChoice ChooseAdbServerPort(int userPort, const ServerAnswer& user, const ServerQuestions& questions,
                                 const std::vector<int>& skipped) {
  ServerChoice choice;
  choice.port = userPort;
  if (user.kind == ServerAnswer::Kind::Nothing) return choice;
  const int version = questions.ourVersion();
  // Without our own version nothing can be judged: as adb would.
  if (version == 0 || IsOurServer(user, version)) return choice;
  // Set before the search, so it stays true even when no private port is usable and userPort is
  // returned.
  choice.foreignAdb = user.kind == ServerAnswer::Kind::Adb;
  for (const int port : PrivateAdbServerPorts()) {
    // The user's port may itself be on the private list, and it has already been judged as held by
    // something else.
    if (port == userPort || Contains(skipped, port)) continue;
    const ServerAnswer answer = questions.ask(port);
    // canBind is tested first because calling an empty std::function throws.
    const bool free = answer.kind == ServerAnswer::Kind::Nothing && (!questions.canBind || questions.canBind(port));
    if (free || IsOurServer(answer, version)) {
      choice.port = port;
      choice.ownPort = true;
      return choice;
    }
  }
  return choice;
}

bool SameServerAnswer(const ServerAnswer& before, const ServerAnswer& now, int ourVersion) {
  // With our version 41, Nothing then Adb 41 is unchanged; Adb 41 then Adb 40 reaches the
  // comparison below and differs.
  if (FreeForUs(before, ourVersion) && FreeForUs(now, ourVersion)) return true;
  return before.kind == now.kind && before.version == now.version;
}

bool AdbServerDidNotStart(const std::wstring& output) {
  return output.find(L"cannot bind") != std::wstring::npos ||
         output.find(L"failed to start daemon") != std::wstring::npos;
}

bool ServerDecisions::Stands(const ServerAnswer& userNow) const {
  if (!decided_) return false;
  // After the USB fallback our adb holds the user's port: it stands while ours answers there.
  if (sharing_) return FreeForUs(userNow, ourVersion_);
  return SameServerAnswer(userAnswer_, userNow, ourVersion_);
}

std::vector<int> ServerDecisions::Adopt(const ServerAnswer& userNow, int ourVersion, const ServerChoice& choice) {
  decided_ = true;
  sharing_ = false;
  userAnswer_ = userNow;
  ourVersion_ = ourVersion;
  choice_ = choice;
  // Recorded after choice_ is set, so Sweep keeps this port. Moving from 15037 to 25037 returns
  // 15037, unless a job still holds it.
  if (choice.ownPort && !Contains(used_, choice.port)) used_.push_back(choice.port);
  return Sweep();
}

std::vector<int> ServerDecisions::ShareUserPort(int userPort) {
  // userAnswer_ keeps what Adopt stored, which is why Stands must not compare with it while
  // sharing_ is set.
  sharing_ = true;
  choice_.port = userPort;
  choice_.ownPort = false;
  return Sweep();
}

void ServerDecisions::JobStarts(int port) { jobPorts_.push_back(port); }

std::vector<int> ServerDecisions::JobEnds(int port) {
  const auto at = std::find(jobPorts_.begin(), jobPorts_.end(), port);
  // Erases one entry only: two jobs on a port need two ends before it is released.
  if (at != jobPorts_.end()) jobPorts_.erase(at);
  return Sweep();
}

std::vector<int> ServerDecisions::Sweep() {
  std::vector<int> ended;
  for (auto at = used_.begin(); at != used_.end();) {
    const bool current = choice_.ownPort && choice_.port == *at;
    if (current || Contains(jobPorts_, *at)) {
      ++at;
    } else {
      ended.push_back(*at);
      // Leaving used_ means a port is handed out once, unless Adopt adds it again.
      at = used_.erase(at);
    }
  }
  return ended;
}

std::vector<int> ForeignDevicePortsToConnect(const std::vector<int>& foreignPorts, const std::vector<int>& tablePorts) {
  std::vector<int> ports;
  for (const int port : foreignPorts) {
    if (ports.size() == kMostLearntEmulators) break;
    if (port == 5555 || Contains(tablePorts, port) || Contains(ports, port)) continue;
    ports.push_back(port);
  }
  return ports;
}

std::wstring EnvironmentWith(const std::wstring& block, const std::wstring& name, const std::wstring& value) {
  std::vector<std::wstring> entries;
  for (size_t start = 0; start < block.size();) {
    const size_t end = block.find(L'\0', start);
    // A block without its closing NUL is still read to its end.
    const size_t stop = end == std::wstring::npos ? block.size() : end;
    if (stop == start) break;  // the block's end
    entries.push_back(block.substr(start, stop - start));
    start = stop + 1;
  }
  const std::wstring key = Upper(name);
  // Removes every match, so duplicates that differ only in case collapse into the one new entry.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&key](const std::wstring& e) { return Upper(EntryName(e)) == key; }),
                entries.end());
  // Setting B among "=C:=C:\", "A=1" and "C=3" inserts it before "C=3"; with no greater name it
  // goes last.
  auto at = std::find_if(entries.begin(), entries.end(), [&key](const std::wstring& e) {
    return !e.empty() && e[0] != L'=' && Upper(EntryName(e)) > key;
  });
  entries.insert(at, name + L"=" + value);
  std::wstring result;
  for (const auto& e : entries) {
    result += e;
    result.push_back(L'\0');
  }
  result.push_back(L'\0');
  return result;
}
