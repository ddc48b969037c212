#pragma once
// The APK's temporary ASCII copy, for an APK whose name or path adb.exe
// cannot take: the names of the copy and of its folder (pure), the copy
// itself, and the clean-up of copies that ended runs left behind.
#include <cstdint>
#include <string>

// The name under which InstallApk hands the APK to adb: empty when the file's
// own name will do (plain printable ASCII), else "package" and the original's
// extension when that is ASCII (so adb's ".apk" rule judges as before).
// adb 1.0.40 pushes an APK to /data/local/tmp/ + its name on a device without
// "cmd", and mangles a name that is not ASCII.
std::wstring AsciiApkName(const std::wstring& apkPath);
// The name of the APK's copy for adb, whatever the original's name:
// "package" and the original's extension when that is ASCII.
std::wstring ApkCopyName(const std::wstring& apkPath);
// Whether a file name is one that ApkCopyName gives: the only files that the
// clean-up of leftover copies removes.
bool IsApkCopyName(const std::wstring& name);

// The folder of one APK copy under %TEMP%: "tarvel-apk-" + the process id +
// "-" + a tick count + "-" + a counter, so a later start knows it and whose it was.
std::wstring ApkCopyFolderName(uint32_t processId, uint32_t tick, uint32_t counter);
// The process id in a name of exactly that form (three runs of decimal
// digits, each fitting 32 bits); false for every other name.
bool ParseApkCopyFolderName(const std::wstring& name, uint32_t& processId);

// A copy of a file in a folder of its own under %TEMP%; the copy and the
// folder go when this object goes, or at the next start when the run was
// ended first. Jobs on two devices may install at once, so each copy gets its
// own folder.
class TempCopy {
 public:
  TempCopy(const std::wstring& source, const std::wstring& name);
  ~TempCopy();
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;

  bool copied() const { return copied_; }
  const std::wstring& path() const { return file_; }
  const std::wstring& tempFolder() const { return temp_; }

 private:
  std::wstring temp_;
  std::wstring folder_;
  std::wstring file_;
  bool copied_ = false;
};

// Whether the file opens for reading: a copy that failed for want of room is
// told apart from an APK that cannot be read.
bool CanRead(const std::wstring& path);

// The APK copies of runs that ended before they could remove them.
void RemoveLeftoverApkCopies();
