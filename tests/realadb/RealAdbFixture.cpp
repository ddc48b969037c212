#include "RealAdbFixture.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bridge/UnitAdb.h"
#include "support/qvString.h"
#include "tests/harness/Files.h"

namespace {

std::wstring Env(const std::string& name) {
  const wchar_t* value = _wgetenv(Utf8ToWide(name).c_str());
  return value ? value : L"";
}

std::string ReadAll(const std::wstring& path, bool* ok) {
  std::ifstream in(path.c_str(), std::ios::binary);
  *ok = bool(in);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

SimDevice Sim(const char* name) {
  std::string key = "TARVEL_SIM_";
  for (const char* c = name; *c; ++c) key += char(toupper(*c));
  SimDevice d{Env(key + "_SERIAL"), Env(key + "_STORAGE"), Env(key + "_LOG")};
  EXPECT_FALSE(d.serial.empty()) << "no simulated device " << name << ": run through tests/realadb/run_tests.py";
  return d;
}

std::wstring WorkFolder() { return Env("TARVEL_SIM_WORK") + L"\\"; }

namespace {

// A name that Windows forbids is reached through the short name Wine makes
// for it; an entry that is not there keeps its long name (and is not found).
std::wstring Reachable(const std::wstring& folder, const std::wstring& name) {
  if (name.find_first_of(L"\"*:<>?|\\") == std::wstring::npos) return name;
  for (const harness::FolderEntry& entry : harness::ListFolder(folder)) {
    if (name == entry.name && !entry.shortName.empty()) return entry.shortName;
  }
  return name;
}

}  // namespace

std::wstring HostPath(const SimDevice& device, const std::wstring& devicePath) {
  std::wstring path = device.storage;
  size_t start = 1;
  while (start <= devicePath.size()) {
    size_t slash = devicePath.find(L'/', start);
    if (slash == std::wstring::npos) slash = devicePath.size();
    if (slash > start) path += L"\\" + Reachable(path, devicePath.substr(start, slash - start));
    start = slash + 1;
  }
  return path;
}

bool DeviceFileIs(const SimDevice& device, const std::wstring& devicePath, const std::string& bytes) {
  bool ok = false;
  const std::string content = ReadAll(HostPath(device, devicePath), &ok);
  return ok && content == bytes;
}

bool DeviceFileExists(const SimDevice& device, const std::wstring& devicePath) {
  const DWORD a = GetFileAttributesW(HostPath(device, devicePath).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeviceFolderExists(const SimDevice& device, const std::wstring& devicePath) {
  const DWORD a = GetFileAttributesW(HostPath(device, devicePath).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> DeviceFolderNames(const SimDevice& device, const std::wstring& devicePath) {
  std::vector<std::wstring> names;
  for (const harness::FolderEntry& entry : harness::ListFolder(HostPath(device, devicePath)))
    names.push_back(entry.name);
  return names;
}

size_t LogSize(const SimDevice& device) {
  bool ok = false;
  return ReadAll(device.log, &ok).size();
}

std::vector<std::string> LogLinesFrom(const SimDevice& device, size_t from) {
  bool ok = false;
  const std::string all = ReadAll(device.log, &ok);
  std::vector<std::string> lines;
  std::istringstream in(all.substr(std::min(from, all.size())));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::wstring LocalFile(const std::wstring& name, const std::string& bytes) {
  const std::wstring folder = WorkFolder() + L"local\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + name;
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  EXPECT_TRUE(bool(out)) << "cannot write " << WideToUtf8(path);
  return path;
}

// The smallest zip that holds AndroidManifest.xml (stored, no compression).
std::string GoodApk() {
  const std::string name = "AndroidManifest.xml";
  const std::string data = "<manifest/>";
  auto u16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
  unsigned crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc = ~crc;
  const std::string common = u16(20) + u16(0) + u16(0) + u16(0) + u16(0) + u32(crc) + u32(unsigned(data.size())) +
                             u32(unsigned(data.size())) + u16(unsigned(name.size())) + u16(0);
  const std::string local = u32(0x04034b50) + common + name + data;
  const std::string central = u32(0x02014b50) + u16(20) + common + u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + name;
  const std::string end = u32(0x06054b50) + u16(0) + u16(0) + u16(1) + u16(1) + u32(unsigned(central.size())) +
                          u32(unsigned(local.size())) + u16(0);
  return local + central + end;
}

void RealAdbTest::SetUp() {
  AdbPath = Env("TARVEL_REAL_ADB");
  ASSERT_FALSE(AdbPath.empty()) << "TARVEL_REAL_ADB is not set: run through tests/realadb/run_tests.py";
  // Each test judges only the requests made while it ran.
  for (const char* name : {"PHONE", "MODERN", "LOCKED", "FLAKY", "EMULATOR", "NOX", "EXOTIC", "FIRST", "SECOND"}) {
    const SimDevice device{L"", L"", Env(std::string("TARVEL_SIM_") + name + "_LOG")};
    if (!device.log.empty()) logStart.emplace_back(device.log, LogSize(device));
  }
}

std::vector<std::string> RealAdbTest::NewLogLines(const SimDevice& device, const char* kind) {
  size_t from = 0;
  for (const auto& start : logStart) {
    if (start.first == device.log) from = start.second;
  }
  std::vector<std::string> lines;
  const std::string prefix = std::string(kind) + "\t";
  for (auto& line : LogLinesFrom(device, from)) {
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

void RealAdbTest::ExpectNothingInterpreted(const SimDevice& device) {
  for (const auto& line : NewLogLines(device, "INJECTION"))
    ADD_FAILURE() << "the device's sh would interpret: " << line;
  for (const auto& line : NewLogLines(device, "shell-syntax-error")) ADD_FAILURE() << "sh syntax error: " << line;
}
