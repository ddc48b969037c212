#include "support/qvPaths.h"

namespace {

// Index just past the last '\' or ':', 0 when there is neither.
size_t NameStart(const std::wstring& path) {
  const size_t last = path.find_last_of(L"\\:");
  return last == std::wstring::npos ? 0 : last + 1;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring ExtractFilePath(const std::wstring& path) { return path.substr(0, NameStart(path)); }

std::wstring ExtractFileName(const std::wstring& path) { return path.substr(NameStart(path)); }

std::wstring WithBackslashes(const std::wstring& path) {
  std::wstring result = path;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  return result;
}

bool IsOnlyDotsAndBlanks(std::wstring_view name) { return name.find_first_not_of(L". ") == std::wstring_view::npos; }

std::wstring ExtractFileExt(const std::wstring& path) {
  const size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || dot < NameStart(path)) {
    return std::wstring();
  }
  return path.substr(dot);
}

bool IsContainedRelativePath(const std::wstring& path) {
  if (path.empty() || IsSeparator(path[0])) {
    return false;
  }
  // A ':' is a drive ("C:x") or a stream of another file; neither stays put.
  if (path.find(L':') != std::wstring::npos || path.find(L'\0') != std::wstring::npos) {
    return false;
  }
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = begin;
    while (end < path.size() && !IsSeparator(path[end])) {
      ++end;
    }
    if (end > begin && IsOnlyDotsAndBlanks(std::wstring_view(path).substr(begin, end - begin))) {
      return false;
    }
    begin = end + 1;
  }
  return true;
}

std::wstring FileSystemPath(const std::wstring& path) {
  // Already extended, or a device path: left as it is.
  if (path.size() < kClassicPathLimit || path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\\\.\\") == 0) {
    return path;
  }
  const std::wstring full = WithBackslashes(path);
  // Only a whole path can take the prefix: the system no longer completes it.
  if (full.compare(0, 2, L"\\\\") == 0) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  const bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\' &&
                     ((full[0] >= L'A' && full[0] <= L'Z') || (full[0] >= L'a' && full[0] <= L'z'));
  return drive ? L"\\\\?\\" + full : path;
}

namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool MatchesNamePattern(std::wstring_view name, std::wstring_view pattern) {
  // Greedy with one step back: on a mismatch the last '*' takes one more
  // character. Linear in practice, never worse than name times pattern.
  size_t n = 0, p = 0;
  size_t starAt = std::wstring_view::npos, starTook = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starAt = p++;
      starTook = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::wstring_view::npos) {
      p = starAt + 1;
      n = ++starTook;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

namespace {

// The path as compared: backslashes only, no "\\?\" (or "\\?\UNC\" for
// "\\"), no trailing backslash, A to Z lowered.
std::wstring ComparedForm(std::wstring_view path) {
  std::wstring form(path);
  for (wchar_t& c : form) c = c == L'/' ? L'\\' : FoldAscii(c);
  if (form.rfind(L"\\\\?\\unc\\", 0) == 0) {
    form.replace(0, 8, L"\\\\");
  } else if (form.rfind(L"\\\\?\\", 0) == 0) {
    form.erase(0, 4);
  }
  while (!form.empty() && form.back() == L'\\') form.pop_back();
  return form;
}

}  // namespace

bool IsInsideFolder(std::wstring_view path, std::wstring_view folder) {
  const std::wstring inner = ComparedForm(path), outer = ComparedForm(folder);
  if (outer.empty() || inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
  return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

bool LiesInTemporaryFolder(const std::vector<std::wstring>& pathForms, const std::vector<std::wstring>& tempForms) {
  for (const std::wstring& temp : tempForms) {
    const std::wstring folder = ComparedForm(temp);
    if (folder.find(L'\\') == std::wstring::npos) continue;  // "C:", or nothing
    for (const std::wstring& path : pathForms)
      if (IsInsideFolder(path, folder)) return true;
  }
  return false;
}
