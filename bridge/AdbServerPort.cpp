/*
 * Holds the rules for picking a port and for writing it into an environment block; the port
 * queries come in through the caller's functions. ChooseAdbServerPort tries the private ports only
 * when the user's port is held by something that does not match our version. EnvironmentWith
 * splits a block into entries, swaps one of them and joins them again, leaving the caller's block
 * untouched.
 */
#include "bridge/AdbServerPort.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The name of an entry; the drive folders' entries begin with '='.
std::wstring EntryName(const std::wstring& entry) {
  // Searching from the second character skips a leading '=', so "=C:=C:\x" gives "=C:". An entry
  // without a further '=' is its own name.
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
    // Checked after each digit, so port never passes 655359 and cannot overflow however long the
    // text is. Leading zeros are accepted: "05037" gives 5037.
    if (port > 65535) return 0;
  }
  return port >= 1 ? static_cast<int>(port) : 0;
}

const std::vector<int>& PrivateAdbServerPorts() {
  static const std::vector<int> ports = {15037, 25037, 35037, 45037};
  return ports;
}

ServerChoice ChooseAdbServerPort(int userPort, const std::function<ServerAnswer(int port)>& ask,
                                 const std::function<int()>& ourVersion) {
  ServerChoice choice;
  choice.port = userPort;
  const ServerAnswer user = ask(userPort);
  if (user.kind == ServerAnswer::Kind::Nothing) return choice;
  const int version = ourVersion();
  // Without our own version nothing can be judged: as adb would.
  if (version == 0 || (user.kind == ServerAnswer::Kind::Adb && user.version == version)) return choice;
  choice.foreignAdb = user.kind == ServerAnswer::Kind::Adb;
  for (const int port : PrivateAdbServerPorts()) {
    // The user may have set one of these ports, and it has already been found held.
    if (port == userPort) continue;
    const ServerAnswer answer = ask(port);
    if (answer.kind == ServerAnswer::Kind::Nothing ||
        (answer.kind == ServerAnswer::Kind::Adb && answer.version == version)) {
      choice.port = port;
      choice.ownPort = true;
      return choice;
    }
  }
  // Every private port was held: foreignAdb may be true here while ownPort is false, so callers
  // must test both.
  return choice;
}

std::vector<int> ForeignDevicePortsToConnect(const std::vector<int>& foreignPorts, const std::vector<int>& tablePorts) {
  std::vector<int> ports;
  for (const int port : foreignPorts) {
    if (port == 5555 || std::find(tablePorts.begin(), tablePorts.end(), port) != tablePorts.end()) continue;
    if (std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
  }
  return ports;
}

std::wstring EnvironmentWith(const std::wstring& block, const std::wstring& name, const std::wstring& value) {
  std::vector<std::wstring> entries;
  for (size_t start = 0; start < block.size();) {
    const size_t end = block.find(L'\0', start);
    const size_t stop = end == std::wstring::npos ? block.size() : end;
    // An empty entry marks the end. A block without its closing NULs is read up to its last
    // character.
    if (stop == start) break;  // the block's end
    entries.push_back(block.substr(start, stop - start));
    start = stop + 1;
  }
  const std::wstring key = Upper(name);
  // Removes every spelling of the name, so "Path" and "PATH" both go before the single new entry
  // is added.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&key](const std::wstring& e) { return Upper(EntryName(e)) == key; }),
                entries.end());
  // Finds the first ordinary entry with a greater name: B goes between "A=1" and "C=3", or to the
  // end when none is greater.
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
