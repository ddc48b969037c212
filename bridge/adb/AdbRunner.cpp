#include "bridge/adb/AdbRunner.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/qvHandles.h"
#include "support/qvString.h"

namespace {

class AttributeList {
 public:
  explicit AttributeList(const std::vector<HANDLE>& inherited) : handles_(inherited) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    initialized_ = true;
    ok_ = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr) != 0;
  }
  ~AttributeList() {
    if (initialized_) DeleteProcThreadAttributeList(Get());
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  bool Ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST Get() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data()); }

 private:
  std::vector<HANDLE> handles_;  // must outlive the list
  std::vector<char> buffer_;
  bool initialized_ = false;
  bool ok_ = false;
};

// A pipe whose read end allows overlapped reads (an anonymous pipe does not),
// so the wait can cover the child and the read at once. Only the write end is
// inheritable.
bool CreateOutputPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring name = L"\\\\.\\pipe\\tarvel-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(GetTickCount64());
    readEnd.reset(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 1 << 20, 0, nullptr));
    if (!readEnd) {
      if (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_PIPE_BUSY) continue;  // name taken
      return false;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    writeEnd.reset(
        CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(writeEnd);
  }
  return false;
}

// Starts the child with only the listed handles inherited; the console input
// handle is left out when Windows refuses it in the list (Windows 7). When it
// could not be started, error is CreateProcessW's own (0 when it was not reached).
bool StartChild(const std::wstring& application, const std::wstring& commandLine, const std::wstring& workingFolder,
                const std::wstring& environment, HANDLE output, HANDLE input, PROCESS_INFORMATION& pi, DWORD& error) {
  error = ERROR_SUCCESS;
  std::vector<HANDLE> inherited = {output};
  if (input) inherited.push_back(input);
  AttributeList attributes(inherited);
  if (!attributes.Ok()) return false;

  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.StartupInfo.wShowWindow = SW_HIDE;
  si.StartupInfo.hStdInput = input;
  si.StartupInfo.hStdOutput = output;
  si.StartupInfo.hStdError = output;
  si.lpAttributeList = attributes.Get();

  std::wstring buffer = commandLine;  // CreateProcessW may write into it
  buffer.push_back(L'\0');
  std::wstring block = environment;  // CreateProcessW wants it modifiable too
  const bool started =
      CreateProcessW(application.c_str(), &buffer[0], nullptr, nullptr, TRUE,
                     CREATE_NEW_CONSOLE | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                     block.empty() ? nullptr : &block[0], workingFolder.empty() ? nullptr : workingFolder.c_str(),
                     &si.StartupInfo, &pi) != 0;
  if (!started) error = GetLastError();
  return started;
}

// Reads until the child has ended and no byte is waiting. A grandchild that
// inherited the write end may keep the pipe open for ever; it is not waited for.
// Each piece is decoded as it arrives, so the bytes are never held beside the text.
std::wstring Drain(HANDLE pipe, HANDLE process, const OutputSink& onOutput) {
  std::wstring text;
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    WaitForSingleObject(process, INFINITE);
    return text;
  }
  Utf8Decoder decoder;
  const DWORD chunk = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[chunk]);
  bool childEnded = false;
  for (;;) {
    if (childEnded) {
      DWORD waiting = 0;
      if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
    }
    OVERLAPPED ov = {};
    ov.hEvent = event.get();
    ResetEvent(ov.hEvent);
    DWORD got = 0;
    BOOL ok = ReadFile(pipe, buffer.get(), chunk, &got, &ov);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
      if (!childEnded) {
        // The read comes first, so no byte is left behind when both are ready.
        const HANDLE waits[2] = {ov.hEvent, process};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
          childEnded = true;
          CancelIoEx(pipe, &ov);
        }
      }
      ok = GetOverlappedResult(pipe, &ov, &got, TRUE);
    }
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (ok) {
      const size_t before = text.size();
      decoder.Append(buffer.get(), got, text);
      if (onOutput && text.size() > before) onOutput(std::wstring_view(text).substr(before));
    }
    if (!ok && error != ERROR_OPERATION_ABORTED) {
      break;  // every writer is gone
    }
  }
  decoder.Finish(text);
  // The caller blocks until the child has ended, also when it closed its output early.
  if (!childEnded) WaitForSingleObject(process, INFINITE);
  return text;
}

// CreateProcessW's errors for a program file or folder that is not there.
bool IsMissingProgram(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

}  // namespace

RunResult RunProcess(const std::wstring& application, const std::wstring& commandLine,
                     const std::wstring& workingFolder, const std::wstring& environment, const OutputSink& onOutput) {
  RunResult result;
  UniqueHandle readEnd, writeEnd;
  if (!CreateOutputPipe(readEnd, writeEnd)) return result;

  // Our own standard input goes to the child only when there is one, as an
  // inheritable copy (the original may not be inheritable).
  UniqueHandle input;
  const HANDLE stdIn = GetStdHandle(STD_INPUT_HANDLE);
  if (stdIn && stdIn != INVALID_HANDLE_VALUE) {
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), stdIn, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      input.reset(copy);
    }
  }

  PROCESS_INFORMATION pi = {};
  DWORD startError = ERROR_SUCCESS;
  bool started =
      StartChild(application, commandLine, workingFolder, environment, writeEnd.get(), input.get(), pi, startError);
  if (!started && input) {
    input.reset();
    started = StartChild(application, commandLine, workingFolder, environment, writeEnd.get(), nullptr, pi, startError);
  }
  // Only the child may hold the write end now, so the pipe breaks when it is done.
  writeEnd.reset();
  input.reset();
  if (!started) {
    if (IsMissingProgram(startError)) result.outcome = RunResult::Outcome::ProgramMissing;
    return result;
  }
  UniqueHandle process(pi.hProcess);
  CloseHandle(pi.hThread);

  result.output = Drain(readEnd.get(), process.get(), onOutput);
  DWORD exitCode = 0;
  if (GetExitCodeProcess(process.get(), &exitCode)) {
    result.outcome = RunResult::Outcome::Ran;
    result.exitCode = exitCode;
  }
  return result;
}

std::wstring RunCaptured(const std::wstring& application, const std::wstring& commandLine,
                         const std::wstring& workingFolder, const OutputSink& onOutput) {
  return RunProcess(application, commandLine, workingFolder, std::wstring(), onOutput).output;
}

std::wstring RunCapturedWithEnvironment(const std::wstring& application, const std::wstring& commandLine,
                                        const std::wstring& workingFolder, const std::wstring& environment,
                                        const OutputSink& onOutput) {
  return RunProcess(application, commandLine, workingFolder, environment, onOutput).output;
}
