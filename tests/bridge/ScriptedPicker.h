#pragma once
// The user at the device picker, as a test scripts them: the row they click
// (-1: they close the window; one past the devices: the last row, every
// device), and every list of serials they were shown.
#include <string>
#include <vector>

#include "bridge/devices/DeviceChoice.h"

struct ScriptedPicker {
  int clickedRow = -1;
  std::vector<std::vector<std::wstring>> shown;

  // Lives no longer than this object.
  DevicePicker Picker() {
    return [this](const std::vector<std::wstring>& serials) {
      shown.push_back(serials);
      if (clickedRow < 0 || static_cast<size_t>(clickedRow) > serials.size()) {
        return std::wstring(kPickerClosed);
      }
      if (static_cast<size_t>(clickedRow) == serials.size()) return std::wstring(kAllDevices);
      return serials[static_cast<size_t>(clickedRow)];
    };
  }
};
