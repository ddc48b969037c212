#include "bridge/UnitSelectDrive.h"

#include "bridge/devices/DeviceChoice.h"
#include "platform/Application.h"

namespace {

// Layout at 96 dpi.
constexpr int kClientWidth = 405, kClientHeight = 243;
constexpr TBounds kList{8, 8, 389, 227};
constexpr int kColumnWidth = 250;  // also room for the last row's "全部设备（20 台）"

}  // namespace

TfrmSelectDrive::TfrmSelectDrive() {
  SetCaption(L"选择设备");
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Position = TPosition::poOwnerFormCenter;  // sizeable, with the usual title-bar buttons
  FontHeight = 11;

  ListView1.SetBounds(kList);
  ListView1.ColumnCaption = L"设备名";
  ListView1.ColumnWidth = kColumnWidth;
  ListView1.TabOrder = 0;
  ListView1.OnClick = [this](TObject* sender) { ListView1Click(sender); };
}

void TfrmSelectDrive::ListView1Click(TObject* /*Sender*/) {
  int row = ListView1.SelectedIndex();
  if (row < 0) return;  // a click beside the rows
  deviceName = row < deviceRows ? ListView1.ItemCaption(row) : kAllDevices;
  ModalResult = mrOk;
}

void TfrmSelectDrive::AddDevices(const std::vector<std::wstring>& serials) {
  for (const std::wstring& serial : serials) ListView1.AddItem(serial);
  deviceRows = static_cast<int>(serials.size());
  // Several instances of one emulator, side by side: one run for all of them.
  if (serials.size() >= 2) ListView1.AddItem(AllDevicesRow(serials.size()));
}

std::wstring PickDevice(const std::vector<std::wstring>& serials) {
  std::wstring answer = kPickerClosed;
  Application.Synchronize([&] {
    TfrmSelectDrive picker;
    picker.AddDevices(serials);
    if (picker.ShowModal() == mrOk) answer = picker.deviceName;
  });
  return answer;
}
