#pragma once
// The device picker: one row per ready device; a click on a row chooses it.
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/ListView.h"

class TfrmSelectDrive : public TForm {
 public:
  TfrmSelectDrive();

  TListView ListView1{this};

  void ListView1Click(TObject* Sender);

  std::wstring deviceName;  // the clicked row's serial; empty until then
};

// Shows the picker modally on the UI thread (through the synchronous call when
// called from a worker) and returns the clicked serial, or kPickerClosed (DeviceChoice.h)
// when it was closed without a choice.
std::wstring PickDevice(const std::vector<std::wstring>& serials);
