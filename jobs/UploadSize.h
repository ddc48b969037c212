#pragma once
// How many bytes a job will send, counted by the same rules as the upload
// takes its files, in the one walk that also counts the sdcard tree's files:
// the progress bar's whole and the room the device needs, known before the
// first byte goes.
#include <cstdint>
#include <string>

struct UploadSize {
  uint64_t apkBytes = 0;
  uint64_t dataBytes = 0;  // the OBB files and the sdcard tree
  int treeFiles = -1;      // the sdcard tree's files; -1 when there is no tree
  uint64_t total() const { return apkBytes + dataBytes; }
};

// apkPath empty: no APK goes. A linked sdcard folder is not uploaded, so not measured either.
UploadSize MeasureUpload(const std::wstring& packageFolder, const std::wstring& apkPath, bool withObbFiles);
