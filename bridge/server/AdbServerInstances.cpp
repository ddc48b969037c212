#include "bridge/server/AdbServerInstances.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Machine-wide, as the port is: another session's instance counts too.
std::wstring MarkName(int port) { return L"Global\\Tarvel.AdbServer." + std::to_wstring(port); }

// Long enough for another instance's kill-server, short enough not to hold up a start.
constexpr DWORD kLockWaitMs = 3000;

struct Marks {
  std::mutex mutex;
  std::map<int, UniqueHandle> held;
};

Marks& TheMarks() {
  static Marks marks;
  return marks;
}

}  // namespace

AdbServerInstanceLock::AdbServerInstanceLock(int port)
    : mutex_(CreateMutexW(nullptr, FALSE, (MarkName(port) + L".lock").c_str())) {
  if (!mutex_) return;
  const DWORD waited = WaitForSingleObject(mutex_.get(), kLockWaitMs);
  owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

AdbServerInstanceLock::~AdbServerInstanceLock() {
  if (owned_) ReleaseMutex(mutex_.get());
}

void CountThisInstance(int port) {
  Marks& marks = TheMarks();
  const std::lock_guard<std::mutex> lock(marks.mutex);
  UniqueHandle& held = marks.held[port];
  // A mutex nobody owns: only its handles count.
  if (!held) held.reset(CreateMutexW(nullptr, FALSE, MarkName(port).c_str()));
}

bool UncountThisInstanceWasLast(int port) {
  Marks& marks = TheMarks();
  {
    const std::lock_guard<std::mutex> lock(marks.mutex);
    const auto it = marks.held.find(port);
    if (it == marks.held.end() || !it->second) return false;
    marks.held.erase(it);  // closes our handle
  }
  // The name is gone with the last handle; another user's object refuses us, which counts as in use.
  const UniqueHandle other(OpenMutexW(SYNCHRONIZE, FALSE, MarkName(port).c_str()));
  return !other && GetLastError() == ERROR_FILE_NOT_FOUND;
}
