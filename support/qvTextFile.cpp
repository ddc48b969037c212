#include "support/qvTextFile.h"

#include "support/qvCodePage.h"
#include "support/qvString.h"

std::string TextFileBytes(const std::wstring& text, unsigned ansiCodePage, const ExactAnsi& toAnsi) {
  std::wstring content;
  ForEachLine(std::wstring_view(text).substr(0, text.find(L'\0')), [&](std::wstring_view line) {
    content += line;
    content += L"\r\n";
  });
  if (content.empty()) return std::string();
  if (ansiCodePage != kCodePageUtf8) {
    if (const std::optional<std::string> ansi = toAnsi(content)) return *ansi;
  }
  return "\xEF\xBB\xBF" + WideToUtf8(content);
}
