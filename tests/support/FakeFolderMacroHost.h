#pragma once
// A made-up system for the folder macro rules, for tests and fuzzing.
#include <map>
#include <string>

#include "support/qvFolderMacros.h"

class FakeFolderMacroHost : public FolderMacroHost {
 public:
  std::map<std::wstring, std::wstring> variables;
  std::map<int, std::wstring> folders;
  std::map<std::wstring, std::wstring> longNames;
  std::wstring programFolder;
  int version = 10;
  mutable int expansions = 0;

  // %NAME% of a set variable is replaced, any other stays, as on Windows.
  bool ExpandEnvironment(const std::wstring& text, std::wstring& expanded) const override {
    ++expansions;
    expanded.clear();
    size_t i = 0;
    while (i < text.size()) {
      const size_t open = text.find(L'%', i);
      const size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
      if (close == std::wstring::npos) {
        expanded += text.substr(i);
        break;
      }
      expanded += text.substr(i, open - i);
      const auto found = variables.find(text.substr(open + 1, close - open - 1));
      if (found != variables.end()) {
        expanded += found->second;
        i = close + 1;
      } else {
        expanded += L'%';
        i = open + 1;
      }
    }
    return true;
  }
  bool SpecialFolder(int id, std::wstring& path) const override {
    const auto found = folders.find(id);
    if (found == folders.end()) return false;
    path = found->second;
    return true;
  }
  std::wstring ProgramFolder() const override { return programFolder; }
  int WindowsMajorVersion() const override { return version; }
  std::wstring LongPathName(const std::wstring& path) const override {
    const auto found = longNames.find(path);
    return found == longNames.end() ? std::wstring() : found->second;
  }
};
