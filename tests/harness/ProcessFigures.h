#pragma once
// Figures of a process that the leak tests and the benchmarks read: its CPU
// time and how many handles this process holds. Header only: the bridge's
// runner test and the runner benchmark use it without the harness library.
#include <windows.h>

#include <cstdint>

namespace harness {

// A FILETIME span (100 ns units) in seconds.
inline double FileTimeSeconds(FILETIME t) {
  return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
}

// A process's CPU time so far, kernel and user (its children not included); 0 when unknown.
inline double CpuSeconds(HANDLE process = GetCurrentProcess()) {
  FILETIME created, exited, kernel, user;
  return GetProcessTimes(process, &created, &exited, &kernel, &user) ? FileTimeSeconds(kernel) + FileTimeSeconds(user)
                                                                     : 0;
}

// The handles this process holds: the system's count where it has one, else
// the value a new handle gets, which grows when slots stay taken (Wine
// reports no count but hands out the lowest free slot).
inline DWORD HandleFootprint() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  const HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(probe);
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(probe) / 4);
}

}  // namespace harness
