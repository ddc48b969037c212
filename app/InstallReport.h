#pragma once
// What a job tells the user beyond "安装失败。": one line per kind of
// failure, and the checks that come before the first byte (the room on the
// device) or after finding no device (one that waits for the user).
#include <string>
#include <vector>

#include "jobs/UploadSize.h"

class TThread;

// The lines of a failure box, collected as the job goes.
struct InstallReport {
  std::vector<std::wstring> lines;
  bool failed() const { return !lines.empty(); }
  // The OBB files' line and the sdcard tree's, each when something of it did
  // not arrive, with adb's words of its first failed push.
  void AddUploadFailures(int obbFailures, const std::wstring& obbSays, int treeFailures, const std::wstring& treeSays);
};

// The room on the device for what the job will send (the APK to /data, the
// data to /sdcard). When it is short, asks whether to go
// on (the question begins with askAbout, which names the device when there
// are several); true to go on. On false, the report holds the reason. Unknown
// room never stops anything.
bool RoomOnDeviceOrAsk(const std::wstring& serial, const UploadSize& size, InstallReport& report,
                       const std::wstring& askAbout = std::wstring());

// A line about a listed device that is not ready (one waiting for the user's
// "allow", or offline), for the boxes that say no device was found.
std::wstring WaitingDeviceLine();
