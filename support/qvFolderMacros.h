#pragma once
// The token rules of ExpandFolderMacros, apart from the system that answers
// them, so that they build and run without Windows.
#include <cstddef>
#include <string>

// What the expansion asks of the system.
class FolderMacroHost {
 public:
  virtual ~FolderMacroHost() = default;
  // %NAME% expansion; false when the system cannot expand the text.
  virtual bool ExpandEnvironment(const std::wstring& text, std::wstring& expanded) const = 0;
  // Path of a special folder (CSIDL id); false when there is none.
  virtual bool SpecialFolder(int id, std::wstring& path) const = 0;
  // Folder of the running program with its trailing backslash.
  virtual std::wstring ProgramFolder() const = 0;
  virtual int WindowsMajorVersion() const = 0;
  // Long form of a path; "" when there is none.
  virtual std::wstring LongPathName(const std::wstring& path) const = 0;
};

// Environment expansion works in a buffer of this many characters, NUL included.
constexpr size_t kEnvironmentBufferSize = 260;
// More tokens than a text of that size can hold; only a token that keeps
// coming back through an environment variable reaches the bound.
constexpr int kMaxMacroReplacements = 100;

// The expanded pattern. The empty text when the pattern is empty, when an
// environment expansion does not fit its buffer, when a folder cannot be
// found, or after kMaxMacroReplacements replacements with a token still left:
// never a partly expanded path.
std::wstring ExpandFolderMacrosWith(const std::wstring& pattern, const FolderMacroHost& host);
