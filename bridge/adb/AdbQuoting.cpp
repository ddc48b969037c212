#include "bridge/adb/AdbQuoting.h"

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled,
    // and the quote itself gets one more.
    if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Before the closing quote, too.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

namespace {

template <class Arguments>
std::wstring Joined(const Arguments& arguments) {
  std::wstring line;
  for (const auto& argument : arguments) {
    if (!line.empty()) {
      line.push_back(L' ');
    }
    line += QuoteArgument(argument);
  }
  return line;
}

}  // namespace

std::wstring JoinCommandLine(std::initializer_list<std::wstring> arguments) { return Joined(arguments); }

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) { return Joined(arguments); }

std::wstring ShellQuote(const std::wstring& text) {
  std::wstring quoted = L"'";
  for (wchar_t c : text) {
    if (c == L'\'') {
      quoted += L"'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back(L'\'');
  return quoted;
}
