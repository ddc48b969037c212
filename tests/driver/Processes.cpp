#include "Driver.h"

#include <tlhelp32.h>

#include <iterator>

#include "support/qvString.h"

namespace drive {

Program::~Program() { Kill(); }

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    Kill();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

bool Program::Start(const std::wstring& exe, const std::wstring& commandTail, const std::wstring& currentFolder) {
  Kill();
  std::wstring commandLine = L"\"" + exe + L"\"" + commandTail;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
  return true;
}

bool Program::Adopt(DWORD processId) {
  Kill();
  process_.reset(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process_) return false;
  id_ = processId;
  return true;
}

std::vector<DWORD> ProcessesOf(const std::wstring& exe) {
  std::vector<DWORD> ids;
  OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    if (QueryFullProcessImageNameW(process.get(), 0, path, &size) && _wcsicmp(path, exe.c_str()) == 0) {
      ids.push_back(entry.th32ProcessID);
    }
  }
  return ids;
}

bool Program::running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

bool Program::WaitExit(DWORD timeoutMs, DWORD& exitCode) const {
  return process_ && WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(process_.get(), &exitCode);
}

void Program::Kill() {
  if (!process_) return;
  if (running()) {
    TerminateProcess(process_.get(), 255);
    WaitForSingleObject(process_.get(), 5000);
  }
  process_.reset();
  id_ = 0;
}

std::wstring HostPath(const std::string& path) {
  std::wstring wide = Utf8ToWide(path);
  if (wide.empty() || wide[0] != L'/') return wide;
  for (auto& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + wide;
}

}  // namespace drive
