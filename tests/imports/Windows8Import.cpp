// A program that imports a function Windows 8 added: the import check must
// refuse it. The build targets Windows 7, whose headers hide the function.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#include <windows.h>

#include <cstdio>

int wmain() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  std::printf("%lu\n", now.dwLowDateTime);
  return 0;
}
