#pragma once
// A private-profile file, read from disk at every call; a write is on disk
// when it returns.
#include <string>

class TIniFile {
 public:
  explicit TIniFile(std::wstring fileName) : fileName_(std::move(fileName)) {}

  const std::wstring& FileName() const { return fileName_; }
  std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue) const;
  // False when the file could not be written; the caller reports it.
  bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);

 private:
  std::wstring fileName_;
};
