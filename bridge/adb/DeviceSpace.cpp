#include "bridge/adb/DeviceSpace.h"

#include <initializer_list>
#include <vector>

#include "support/qvString.h"

namespace {

std::vector<std::wstring> Words(std::wstring_view line) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (const wchar_t c : line) {
    if (c == L' ' || c == L'\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

constexpr long long kUnknown = -1;
constexpr long long kMaxBytes = 1LL << 60;  // beyond any device: a misread

// Plain decimal digits; -1 when there are none or others.
long long Digits(const std::wstring& text) {
  if (text.empty() || text.size() > 15) return kUnknown;
  long long value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return kUnknown;
    value = value * 10 + (c - L'0');
  }
  return value;
}

// toolbox's "12.1G", "980.0M", "12G", "96.0K".
long long ToolboxSize(const std::wstring& text) {
  if (text.size() < 2) return kUnknown;
  // Each unit is 1024 of the one before it, from K on.
  const size_t power = std::wstring(L"KMGT").find(text.back());
  if (power == std::wstring::npos) return kUnknown;
  const long long unit = 1LL << (10 * (power + 1));
  const std::wstring number = text.substr(0, text.size() - 1);
  const size_t dot = number.find(L'.');
  const long long whole = Digits(number.substr(0, dot));
  if (whole < 0) return kUnknown;
  if (dot == std::wstring::npos) return whole * unit;
  const std::wstring fraction = number.substr(dot + 1);
  const long long tenths = Digits(fraction);
  if (tenths < 0 || fraction.size() != 1) return kUnknown;
  return whole * unit + tenths * unit / 10;
}

}  // namespace

namespace {

// A figure of a row: 1K blocks, or toolbox's size with its unit.
long long Figure(const std::wstring& value, bool kilobytes) {
  const long long bytes = kilobytes ? (Digits(value) < 0 ? kUnknown : Digits(value) * 1024) : ToolboxSize(value);
  return bytes >= 0 && bytes < kMaxBytes ? bytes : kUnknown;
}

size_t ColumnOf(const std::vector<std::wstring>& header, std::initializer_list<const wchar_t*> names) {
  for (size_t c = 1; c < header.size(); ++c)
    for (const wchar_t* name : names)
      if (header[c] == name) return c;
  return 0;
}

}  // namespace

DfTable ParseDf(const std::wstring& output) {
  std::vector<std::vector<std::wstring>> lines;
  ForEachLine(output, [&lines](std::wstring_view line) {
    auto words = Words(line);
    if (!words.empty()) lines.push_back(std::move(words));
  });
  DfTable table;
  size_t i = 0;
  while (i < lines.size() && lines[i][0] != L"Filesystem") ++i;
  if (i == lines.size()) return table;
  const auto& header = lines[i];
  const bool kilobytes = ColumnOf(header, {L"1K-blocks"}) != 0;
  const size_t size = ColumnOf(header, {L"Size", L"1K-blocks"});
  const size_t used = ColumnOf(header, {L"Used"});
  const size_t free = ColumnOf(header, {kilobytes ? L"Available" : L"Free"});
  const size_t mounted = ColumnOf(header, {L"Mounted"});
  if (size == 0 || used == 0 || free == 0) return table;
  table.complete = true;
  for (++i; i < lines.size(); ++i) {
    std::vector<std::wstring> row = lines[i];
    // A long filesystem name stands on a line of its own.
    if (row.size() == 1 && i + 1 < lines.size()) {
      ++i;
      row.insert(row.end(), lines[i].begin(), lines[i].end());
    }
    DfRow read;
    if (row.size() >= header.size() - 1 && row.size() > free) {
      read.filesystem = row[0];
      read.sizeBytes = Figure(row[size], kilobytes);
      read.usedBytes = Figure(row[used], kilobytes);
      read.freeBytes = Figure(row[free], kilobytes);
      if (mounted != 0 && mounted < row.size()) read.mountedOn = row[mounted];
    }
    if (read.freeBytes < 0) {
      table.complete = false;  // an error line, or a row of another form
      break;
    }
    table.rows.push_back(std::move(read));
  }
  if (table.rows.empty()) table.complete = false;
  return table;
}

long long ParseDfFree(const std::wstring& output) {
  const DfTable table = ParseDf(output);
  return table.rows.empty() ? kUnknown : table.rows[0].freeBytes;
}

bool OneFilesystem(const DfRow& a, const DfRow& b, bool sameRun) {
  // toolbox names the path asked about, toybox the device; a name that is
  // no path ("tmpfs") names many filesystems.
  const auto isDevice = [](const std::wstring& name) { return !name.empty() && name[0] == L'/'; };
  const auto inside = [](const std::wstring& path, const std::wstring& mount) {
    return !mount.empty() && path.size() > mount.size() && path.compare(0, mount.size(), mount) == 0 &&
           (mount.back() == L'/' || path[mount.size()] == L'/');
  };
  if (!a.mountedOn.empty() && !b.mountedOn.empty()) {
    if (a.mountedOn == b.mountedOn || (isDevice(a.filesystem) && a.filesystem == b.filesystem)) return true;
    if (inside(a.filesystem, b.mountedOn) || inside(b.filesystem, a.mountedOn)) return true;
  }
  return sameRun && a.sizeBytes > 0 && a.sizeBytes == b.sizeBytes && a.usedBytes >= 0 && a.usedBytes == b.usedBytes;
}

bool RoomFromOneRun(const std::wstring& output, DeviceRoom& room) {
  const DfTable table = ParseDf(output);
  if (!table.complete || table.rows.size() != 2) return false;
  room.sdcardFree = table.rows[0].freeBytes;
  room.dataFree = table.rows[1].freeBytes;
  room.oneFilesystem = OneFilesystem(table.rows[0], table.rows[1], true);
  return true;
}

DeviceRoom RoomFromTwoRuns(const std::wstring& sdcardOutput, const std::wstring& dataOutput) {
  const DfTable sdcard = ParseDf(sdcardOutput), data = ParseDf(dataOutput);
  DeviceRoom room;
  if (!sdcard.rows.empty()) room.sdcardFree = sdcard.rows[0].freeBytes;
  if (!data.rows.empty()) room.dataFree = data.rows[0].freeBytes;
  room.oneFilesystem = !sdcard.rows.empty() && !data.rows.empty() && OneFilesystem(sdcard.rows[0], data.rows[0], false);
  return room;
}
