#include "Driver.h"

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
