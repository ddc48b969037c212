#pragma once
// Why something went wrong, in words a player understands: adb's own words
// (a package manager code, a push error, a device state) turned into a short
// reason and what to do, with adb's words kept beside it so they can be
// searched. Pure: both install jobs build their boxes from these.
#include <string>
#include <vector>

// The reason for adb's words about a failed install or push, followed by the
// code or adb's line as printed in brackets ("设备存储空间不足，……（INSTALL_FAILED_INSUFFICIENT_STORAGE）");
// words the table does not know are shown as adb printed them.
std::wstring FailureReason(const std::wstring& adbSays);

// One line of a failure box per kind of failure.
std::wstring ApkFailureLine(const std::wstring& apkName, const std::wstring& adbSays);
std::wstring MissingApkLine(const std::wstring& apkName);  // the package holds no such APK
// Our own ASCII copy of the APK (for an adb that cannot open its path) could
// not be made in the temporary folder: no fault of the package.
std::wstring ApkCopyFailureLine(const std::wstring& apkName, const std::wstring& tempFolder);
std::wstring ObbFailureLine(int count, const std::wstring& firstAdbSays);
std::wstring TreeFailureLine(int count, const std::wstring& firstAdbSays);
std::wstring ObbIdChangedLine();

// "安装失败。", then, when there are lines, an empty line and at most a few of them.
std::wstring FailureBoxText(const std::vector<std::wstring>& lines);

// A line for the boxes that say no device was found, from the states of the
// devices adb lists: one per kind that waits (for the user's "allow", offline,
// still connecting), one line each; empty when none is listed.
std::wstring WaitingDeviceHint(const std::vector<std::wstring>& states);
// text + an empty line + the hint, or text alone when the hint is empty.
std::wstring WithHint(const std::wstring& text, const std::wstring& hint);

// Sizes as the user reads them: MB below 1 GB, else GB, one decimal.
std::wstring SizeText(long long bytes);
// "设备存储空间不足：需要 X，剩余 Y。": X the bytes to send with their margin
// (what was compared), rounded up; Y the room, rounded down.
std::wstring StorageShortLine(long long needBytes, long long freeBytes);
// The question before the first byte is sent: the line, then "是否仍要继续？".
std::wstring StorageQuestion(long long needBytes, long long freeBytes);
// True when bytes to send, with a margin of 5 %, exceed a known free room.
bool TooLittleRoom(long long needBytes, long long freeBytes);

// What the job is short of, if anything: the APK goes to /data, the data to
// /sdcard, both to the one filesystem when df showed them to share it. Free
// room of -1 is unknown, and never short.
struct RoomShortage {
  bool shortOfRoom = false;
  long long needBytes = 0;
  long long freeBytes = -1;
};
RoomShortage FindRoomShortage(long long apkBytes, long long dataBytes, long long sdcardFree, long long dataFree,
                              bool oneFilesystem);
