#include "app/ArgumentCount.h"

namespace {

bool IsBlank(wchar_t c) { return c <= L' '; }

// Reads the argument that begins at pos into text; returns the position after it.
size_t NextArgument(const std::wstring& line, size_t pos, std::wstring& text) {
  text.clear();
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos + 1 < line.size() && line[pos] == L'"' && line[pos + 1] == L'"') {
      pos += 2;
    } else {
      break;
    }
  }
  bool quoted = false;
  for (; pos < line.size(); ++pos) {
    wchar_t c = line[pos];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      text += c;
    }
  }
  return pos;
}

}  // namespace

int CountArguments(const std::wstring& commandLine) {
  std::wstring text;
  size_t pos = NextArgument(commandLine, 0, text);  // the program's own path
  int count = 0;
  for (;;) {
    pos = NextArgument(commandLine, pos, text);
    if (text.empty()) return count;
    ++count;
  }
}
