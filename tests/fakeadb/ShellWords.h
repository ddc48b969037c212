#pragma once
// Reads a command line the way a device's /system/bin/sh would split it into
// words: blanks separate, '...' is literal, "..." is literal except for \ before
// $ ` " \ and newline, an unquoted backslash quotes the next character. Anything
// that would make sh do more than run one command with literal words (an
// operator ; & | < > ( ), a newline, $ or ` expansion, a glob, a brace, a tilde
// or a comment) is reported as an injection; whoever uses the words must not run
// them then. Pure and header-only: the simulated adb, the tests and the fuzz
// targets share it.
#include <string>
#include <vector>

namespace fakeadb {

struct ShellWords {
  std::vector<std::wstring> words;
  std::vector<std::wstring> injections;  // what sh would have interpreted
  bool Safe() const { return injections.empty(); }
};

inline ShellWords ParseShellWords(const std::wstring& line) {
  ShellWords result;
  std::wstring word;
  bool inWord = false;
  const size_t n = line.size();
  auto flag = [&](const std::wstring& what) { result.injections.push_back(what); };
  auto endWord = [&] {
    if (inWord) result.words.push_back(word);
    word.clear();
    inWord = false;
  };
  size_t i = 0;
  while (i < n) {
    const wchar_t c = line[i];
    if (c == L' ' || c == L'\t') {
      endWord();
      ++i;
    } else if (c == L'\'') {
      const size_t close = line.find(L'\'', i + 1);
      if (close == std::wstring::npos) {
        flag(L"unterminated single quote");
        word.append(line, i + 1, std::wstring::npos);
        i = n;
      } else {
        word.append(line, i + 1, close - i - 1);
        i = close + 1;
      }
      inWord = true;
    } else if (c == L'"') {
      inWord = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const wchar_t d = line[i];
        if (d == L'"') {
          closed = true;
          ++i;
          break;
        }
        if (d == L'\\' && i + 1 < n &&
            (line[i + 1] == L'$' || line[i + 1] == L'`' || line[i + 1] == L'"' || line[i + 1] == L'\\' ||
             line[i + 1] == L'\n')) {
          if (line[i + 1] != L'\n') word.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        if (d == L'$') flag(L"expansion $ inside double quotes");
        if (d == L'`') flag(L"command substitution ` inside double quotes");
        word.push_back(d);
        ++i;
      }
      if (!closed) flag(L"unterminated double quote");
    } else if (c == L'\\') {
      if (i + 1 >= n) {
        flag(L"trailing backslash");
        ++i;
      } else if (line[i + 1] == L'\n') {
        i += 2;  // a line continuation
      } else {
        word.push_back(line[i + 1]);
        inWord = true;
        i += 2;
      }
    } else {
      switch (c) {
        case L'\n':
          flag(L"newline (command separator)");
          break;
        case L';':
        case L'&':
        case L'|':
        case L'<':
        case L'>':
        case L'(':
        case L')':
          flag(std::wstring(L"operator ") + c);
          break;
        case L'$':
          flag(L"expansion $");
          break;
        case L'`':
          flag(L"command substitution `");
          break;
        case L'*':
        case L'?':
        case L'[':
          flag(std::wstring(L"glob ") + c);
          break;
        case L'{':
        case L'}':
          flag(std::wstring(L"brace ") + c);
          break;
        case L'~':
          if (!inWord) flag(L"tilde expansion");
          break;
        case L'#':
          if (!inWord) flag(L"comment #");
          break;
        default:
          break;
      }
      if (c == L'\n') {
        endWord();
      } else {
        word.push_back(c);
        inWord = true;
      }
      ++i;
    }
  }
  endWord();
  return result;
}

}  // namespace fakeadb
