#pragma once
// One install on several devices at once: the job label's line while they
// run and the one box at the end. Pure.
#include <string>
#include <vector>

// What one device's job has shown so far in the job label.
struct DeviceJobText {
  std::wstring text;  // its last label text, "状态:" included
  size_t shown = 0;   // how many texts it has shown
  bool ended = false;
};

// The text of the job furthest behind, followed by how many devices are done
// ("状态:正在上传数据包(3/10),请耐心等待...[1/4 台]"). Every job takes the
// same steps with the same files, so the one that has shown the fewest texts
// is furthest behind; of several, the first. Jobs waiting for their turn and
// ended ones are not looked at; empty while no job runs.
std::wstring CombinedStatus(const std::vector<DeviceJobText>& jobs);

// How one device's install ended: no lines when it succeeded, else the lines
// of its failure box.
struct DeviceOutcome {
  std::wstring serial;
  std::vector<std::wstring> lines;
};

// "安装成功。" when every device succeeded; else "安装失败。", an empty line,
// one line per failed device (its serial, "：" and its first reason) and the
// count of the others ("其余 K 台已安装成功。").
std::wstring SeveralDevicesBoxText(const std::vector<DeviceOutcome>& outcomes);
bool AllSucceeded(const std::vector<DeviceOutcome>& outcomes);

// The first reason of a device whose job could not go on (no memory, no
// thread): nothing more is known of it.
std::wstring UnfinishedJobLine();

// Before a device's own question (the room on it): "emulator-5556：".
std::wstring DeviceLinePrefix(const std::wstring& serial);
