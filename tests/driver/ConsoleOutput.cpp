#include "Driver.h"

#include <cstdio>

#include "support/qvString.h"

namespace drive {

void PrintLine(const std::wstring& text) {
  const std::string utf8 = WideToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // a watcher's lines are read while it runs
}

}  // namespace drive
