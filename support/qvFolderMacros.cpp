#include "support/qvFolderMacros.h"

#include "support/qvString.h"

namespace {

enum class TokenKind { Foreign, App, Folder, Prg, Prg32 };

struct Token {
  TokenKind kind = TokenKind::Foreign;
  int folderId = 0;
};

struct NamedFolder {
  const wchar_t* token;
  int folderId;
};

// Special-folder ids (CSIDL values) of the named tokens.
constexpr NamedFolder kNamedFolders[] = {
    {L"<personal>", 0x05},        {L"<desktop>", 0x00},     {L"<system>", 0x25},     {L"<system32>", 0x29},
    {L"<allusersdesktop>", 0x19}, {L"<userdesktop>", 0x10}, {L"<nethood>", 0x13},    {L"<programs>", 0x02},
    {L"<startup>", 0x07},         {L"<fonts>", 0x14},       {L"<allappdata>", 0x23}, {L"<appdata>", 0x1A},
    {L"<localappdata>", 0x1C},    {L"<alldoc>", 0x2E},
};
constexpr int kProgramFiles = 0x26;
constexpr int kProgramFilesX86 = 0x2A;

// Letter case counts: "<Desktop>" is a foreign token.
Token LookUp(const std::wstring& token) {
  if (token == L"<app>") return {TokenKind::App, 0};
  if (token == L"<prg>") return {TokenKind::Prg, 0};
  if (token == L"<prg32>") return {TokenKind::Prg32, 0};
  for (const NamedFolder& named : kNamedFolders) {
    if (token == named.token) return {TokenKind::Folder, named.folderId};
  }
  if (token.size() <= 0xFFFF) {
    const std::wstring inner = CopyChecked(token, 2, static_cast<uint16_t>(token.size() - 2));
    if (IsInteger(inner)) return {TokenKind::Folder, ToInteger(inner)};
  }
  return {};
}

// The environment expansion with its buffer limit; false when it does not fit.
bool Expand(const FolderMacroHost& host, const std::wstring& text, std::wstring& expanded) {
  std::wstring result;
  if (!host.ExpandEnvironment(text.substr(0, text.find(L'\0')), result)) {
    return false;
  }
  result = result.substr(0, result.find(L'\0'));
  if (result.size() >= kEnvironmentBufferSize) {
    return false;
  }
  expanded = result;
  return true;
}

// Special folders carry no trailing backslash, unless one is a drive's root.
bool LookUpFolder(const FolderMacroHost& host, int id, std::wstring& path) {
  if (!host.SpecialFolder(id, path)) {
    return false;
  }
  while (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':')) {
    path.pop_back();
  }
  return true;
}

}  // namespace

std::wstring ExpandFolderMacrosWith(const std::wstring& pattern, const FolderMacroHost& host) {
  std::wstring text;
  if (pattern.empty() || !Expand(host, pattern, text)) {
    return std::wstring();
  }
  for (int replacements = 0;; ++replacements) {
    // The token is always the first "<" of the text and the first ">" after it.
    const size_t open = text.find(L'<');
    if (open == std::wstring::npos) break;
    const size_t close = text.find(L'>', open + 1);
    if (close == std::wstring::npos) break;
    const Token token = LookUp(text.substr(open, close - open + 1));
    if (token.kind == TokenKind::Foreign) break;
    if (replacements == kMaxMacroReplacements) {
      return std::wstring();
    }

    const bool newWindows = host.WindowsMajorVersion() >= 6;
    std::wstring replacement;
    bool expandAgain = false;
    bool found = true;
    switch (token.kind) {
      case TokenKind::App:
        replacement = host.ProgramFolder();
        found = !replacement.empty();
        break;
      case TokenKind::Prg:
        if (newWindows) {
          replacement = L"%ProgramW6432%";
          expandAgain = true;
        } else {
          found = LookUpFolder(host, kProgramFiles, replacement);
        }
        break;
      case TokenKind::Prg32:
        found = LookUpFolder(host, newWindows ? kProgramFilesX86 : kProgramFiles, replacement);
        break;
      case TokenKind::Folder:
        found = LookUpFolder(host, token.folderId, replacement);
        break;
      case TokenKind::Foreign:
        break;
    }
    if (!found) {
      return std::wstring();
    }
    text.replace(open, close - open + 1, replacement);
    if (expandAgain && !Expand(host, text, text)) {
      return std::wstring();
    }
  }
  if (text.find(L'~') != std::wstring::npos) {
    const std::wstring longForm = host.LongPathName(text);
    if (!longForm.empty()) {
      text = longForm;
    }
  }
  return text;
}
