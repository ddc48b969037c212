#include "app/SeveralDevices.h"

std::wstring CombinedStatus(const std::vector<DeviceJobText>& jobs) {
  const DeviceJobText* behind = nullptr;
  size_t ended = 0;
  for (const DeviceJobText& job : jobs) {
    if (job.ended) {
      ++ended;
    } else if (job.shown > 0 && (!behind || job.shown < behind->shown)) {
      behind = &job;
    }
  }
  if (!behind) return std::wstring();
  return behind->text + L"[" + std::to_wstring(ended) + L"/" + std::to_wstring(jobs.size()) + L" 台]";
}

bool AllSucceeded(const std::vector<DeviceOutcome>& outcomes) {
  for (const DeviceOutcome& outcome : outcomes)
    if (!outcome.lines.empty()) return false;
  return true;
}

std::wstring SeveralDevicesBoxText(const std::vector<DeviceOutcome>& outcomes) {
  if (AllSucceeded(outcomes)) return L"安装成功。";
  std::wstring text = L"安装失败。\r\n";
  size_t succeeded = 0;
  for (const DeviceOutcome& outcome : outcomes) {
    if (outcome.lines.empty()) {
      ++succeeded;
    } else {
      text += L"\r\n" + DeviceLinePrefix(outcome.serial) + outcome.lines.front();
    }
  }
  if (succeeded > 0) text += L"\r\n其余 " + std::to_wstring(succeeded) + L" 台已安装成功。";
  return text;
}

std::wstring UnfinishedJobLine() { return L"安装未能进行到底。请再试一次。"; }

std::wstring DeviceLinePrefix(const std::wstring& serial) { return serial + L"："; }
