// The main window's caption, and the texts a test puts into a package description.
#include "Harness.h"

#include <algorithm>

#include "app/Publisher.h"

namespace harness {

std::wstring MainCaption() { return std::wstring(L"数据包安装(by Lumeqa") + kPublisherHost + L")"; }

std::string Gbk(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string Base64(const std::string& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string IniText(const std::wstring& gameName, const std::string& apkName, const std::string& obbId) {
  std::string text;
  if (!gameName.empty()) text += "[AppName]\r\nName=" + Base64(Gbk(gameName)) + "\r\n";
  if (!apkName.empty() || !obbId.empty()) text += "[Main]\r\n";
  if (!apkName.empty()) text += "Name=" + Base64(apkName) + "\r\n";
  if (!obbId.empty()) text += "obbId=" + obbId + "\r\n";
  return text;
}

}  // namespace harness
