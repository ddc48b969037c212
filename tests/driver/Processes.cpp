#include "Driver.h"

#include "support/qvString.h"

namespace drive {

Program::~Program() { Kill(); }

Program::Program(Program&& other) noexcept : process_(other.process_), id_(other.id_) {
  other.process_ = nullptr;
  other.id_ = 0;
}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    Kill();
    std::swap(process_, other.process_);
    std::swap(id_, other.id_);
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
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

bool Program::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Program::WaitExit(DWORD timeoutMs, DWORD& exitCode) const {
  return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(process_, &exitCode);
}

void Program::Kill() {
  if (!process_) return;
  if (running()) {
    TerminateProcess(process_, 255);
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
  process_ = nullptr;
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
