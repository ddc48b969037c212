#pragma once
// How many running instances of the program use our adb server on a private
// port, counted by the system: each holds a handle to a named object of that
// port, which exists while any of them runs (also one that crashed lets go of
// it). A lock of the same port keeps one instance's end from crossing
// another's start.
#include "support/qvHandles.h"

// Holds the port's lock for as long as it lives (waiting a bounded time for
// it; an instance that ended while holding it gives it up).
class AdbServerInstanceLock {
 public:
  explicit AdbServerInstanceLock(int port);
  ~AdbServerInstanceLock();
  AdbServerInstanceLock(const AdbServerInstanceLock&) = delete;
  AdbServerInstanceLock& operator=(const AdbServerInstanceLock&) = delete;

 private:
  UniqueHandle mutex_;
  bool owned_ = false;
};

// This instance counts as one that uses the port (again: nothing changes).
void CountThisInstance(int port);
// This instance no longer does; true when it was the last one (so the
// server may be ended), false while another still runs or when this one
// was never counted.
bool UncountThisInstanceWasLast(int port);
