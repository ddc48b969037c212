#pragma once
// The device picker: one row per ready device and, below them, one row for
// every device; a click on a row chooses it.
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/ListView.h"

class TfrmSelectDrive : public TForm {
 public:
  TfrmSelectDrive();

  TListView ListView1{this};

  void ListView1Click(TObject* Sender);

  // The clicked row's serial, or kAllDevices (DeviceChoice.h) for the last
  // row; empty until then.
  std::wstring deviceName;
  // One row per serial, then the row for all of them.
  void AddDevices(const std::vector<std::wstring>& serials);

 private:
  int deviceRows = 0;
};

// Shows the picker modally on the UI thread (through the synchronous call when
// called from a worker) and returns the clicked serial, kAllDevices for the
// last row, or kPickerClosed (DeviceChoice.h) when it was closed without a choice.
std::wstring PickDevice(const std::vector<std::wstring>& serials);
