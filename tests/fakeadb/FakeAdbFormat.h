#pragma once
// The formats the simulated adb and its test-side API share: one escaped field
// per line in the scenario and the log, and how a device path maps onto the
// folder that holds a simulated device's storage. Pure and header-only.
#include <string>
#include <vector>

namespace fakeadb {

// Backslash, TAB, LF and CR written as \\ \t \n \r, so a field is one line
// without TABs.
inline std::wstring EscapeField(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\r':
        out += L"\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

inline std::wstring UnescapeField(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      const wchar_t c = text[++i];
      out.push_back(c == L't' ? L'\t' : c == L'n' ? L'\n' : c == L'r' ? L'\r' : c);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Splits "a<TAB>b<TAB>c" at the literal TABs and unescapes every piece.
inline std::vector<std::wstring> SplitFields(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find(L'\t', start);
    fields.push_back(UnescapeField(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start)));
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The components of a device path as the device resolves it: relative paths
// start at "/", empty and "." components vanish, ".." goes up but never above "/".
inline std::vector<std::wstring> DevicePathComponents(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring::npos) slash = path.size();
    const std::wstring piece = path.substr(start, slash - start);
    if (piece == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != L".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  return parts;
}

inline std::wstring JoinDevicePath(const std::vector<std::wstring>& parts) {
  std::wstring path;
  for (const auto& p : parts) path += L"/" + p;
  return path.empty() ? L"/" : path;
}

// A device file name as a Windows file name: characters Windows refuses in a
// name (and '%', and a trailing blank or dot, which Windows drops) become %XX.
inline std::wstring StorageName(const std::wstring& name) {
  std::wstring out;
  for (size_t i = 0; i < name.size(); ++i) {
    const wchar_t c = name[i];
    const bool last = i + 1 == name.size();
    if (c < 0x20 || c == L'%' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
        c == L'>' || c == L'|' || (last && (c == L' ' || c == L'.'))) {
      static const wchar_t hex[] = L"0123456789ABCDEF";
      out.push_back(L'%');
      out.push_back(hex[(c >> 4) & 0xF]);
      out.push_back(hex[c & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The folder of one device's storage below the simulator's state folder
// (which ends with a backslash).
inline std::wstring DeviceRoot(const std::wstring& stateFolder, const std::wstring& serial) {
  return stateFolder + L"devices\\" + StorageName(serial) + L"\\";
}

// Where a device path lives in the device's storage folder ("" for "/").
inline std::wstring StorageRelative(const std::wstring& devicePath) {
  std::wstring rel;
  for (const auto& p : DevicePathComponents(devicePath)) {
    if (!rel.empty()) rel += L"\\";
    rel += StorageName(p);
  }
  return rel;
}

}  // namespace fakeadb
