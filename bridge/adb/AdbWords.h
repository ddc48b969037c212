#pragma once
// What a push or an install said: whether it succeeded and, when it failed,
// adb's own line that says why, kept so the user can be told. adb's exit
// code is not trusted (connect and older shells exit 0 on failure); only the
// text is judged. A push run's percents and the files of a run of several
// are read as they arrive (PushProgress, PushBatch).
#include <string>
#include <vector>

// What one push or install came to; adbSays holds adb's own line when it
// failed (empty when adb said nothing, or nothing was run).
struct AdbResult {
  bool succeeded = false;
  std::wstring adbSays;
};

// An install succeeded when adb (or the device's package manager) printed a
// line "Success".
bool InstallSucceeded(const std::wstring& output);

// The line that says why an install failed: the one with pm's
// "Failure [...]" (also "adb: failed to install PATH: Failure [...]"), else
// adb's own error line, else the last line that is neither adb's progress
// nor empty.
std::wstring InstallFailureWords(const std::wstring& output);

// adb's push summary ("... (N bytes in T s)"; for an empty file adb 1.0.40
// prints only "LOCAL: 1 file pushed.") is printed also when the copy failed
// and its error line follows, so success also needs no error line.
bool PushSucceeded(const std::wstring& output);

// The line that says why a push failed: adb's "adb: error: ..." (or any
// other line of adb's own), else the last line that is no progress, else the
// last line.
std::wstring PushFailureWords(const std::wstring& output);
