#pragma once
// The room left on a device, read from its df: toolbox's form (Android 6 and
// older: "Filesystem Size Used Free Blksize", sizes like "12.1G") and
// toybox's (Android 7 and later: 1K blocks, an "Available" column).
#include <string>
#include <vector>

// One filesystem as df shows it; a figure that cannot be read is -1.
struct DfRow {
  std::wstring filesystem;  // toolbox: the path asked about; toybox: the device
  std::wstring mountedOn;   // toybox only
  long long sizeBytes = -1;
  long long usedBytes = -1;
  long long freeBytes = -1;
};

// The rows after df's header, in df's order (a line before the header, such
// as an old emulator's "WARNING: linker: ...", is no row). complete: every
// line after the header was a row that could be read (no error line, no
// other form), so the rows stand for the paths asked about, one each.
struct DfTable {
  std::vector<DfRow> rows;
  bool complete = false;
};
DfTable ParseDf(const std::wstring& output);

// The bytes free in the first filesystem df lists, or -1 when its output
// cannot be read (an error, another form, nothing).
long long ParseDfFree(const std::wstring& output);

// Whether two rows are one filesystem: the same device or mount point, a
// device that lies inside the other's mount point (an sdcard layered over
// /data/media), or, from one run of df, the same size and used figures
// (df then read both at the same moment; a FUSE sdcard reports its
// partition's figures).
bool OneFilesystem(const DfRow& a, const DfRow& b, bool sameRun);

// The room of the device's /sdcard and /data (-1: unknown), and whether df
// showed them to be one filesystem.
struct DeviceRoom {
  long long sdcardFree = -1;
  long long dataFree = -1;
  bool oneFilesystem = false;
};
// From one run of df for "/sdcard" and "/data", in that order; false when
// its rows do not stand for both (one path failed, another form).
bool RoomFromOneRun(const std::wstring& output, DeviceRoom& room);
// From a run of df for each; one filesystem only by what the columns say.
DeviceRoom RoomFromTwoRuns(const std::wstring& sdcardOutput, const std::wstring& dataOutput);
