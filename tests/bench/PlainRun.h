#pragma once
// The baseline the benchmarks measure the program's runner against: one child
// started the plain way (an anonymous pipe, CreateProcess, blocking reads to
// the pipe's end, a wait), as a short program without the runner would do it.
#include <windows.h>

#include <string>

// Returns the number of bytes the child wrote; with keepOutput they are also
// gathered into one string, as a capture would. An empty folder is the
// caller's current folder.
inline size_t PlainRun(const std::wstring& exe, const std::wstring& commandLine, const std::wstring& folder,
                       bool keepOutput) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 0;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdOutput = si.hStdError = writeEnd;
  std::wstring line = commandLine;
  PROCESS_INFORMATION pi = {};
  size_t total = 0;
  const bool started = CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(), &si, &pi) != 0;
  CloseHandle(writeEnd);
  if (started) {
    std::string bytes;
    static char buffer[1 << 18];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      total += got;
      if (keepOutput) bytes.append(buffer, got);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(readEnd);
  return total;
}
