#include "platform/IniFile.h"

#include <windows.h>

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue) const {
  // The call cuts a long value to the buffer and then returns size - 1.
  for (DWORD size = 256;; size *= 2) {
    std::wstring value(size, L'\0');
    DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), &value[0], size,
                                            fileName_.c_str());
    if (length < size - 1 || size >= (1u << 24)) {
      value.resize(length);
      return value;
    }
  }
}

bool TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()) != FALSE;
}
