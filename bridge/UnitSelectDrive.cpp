#include "bridge/UnitSelectDrive.h"

#include "bridge/DeviceChoice.h"
#include "platform/Application.h"

namespace {

// Layout at 96 dpi.
constexpr int kClientWidth = 405, kClientHeight = 243;
constexpr TBounds kList{8, 8, 389, 227};
constexpr int kColumnWidth = 250;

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
  deviceName = ListView1.ItemCaption(row);
  ModalResult = mrOk;
}

std::wstring PickDevice(const std::vector<std::wstring>& serials) {
  std::wstring answer = kPickerClosed;
  Application.Synchronize([&] {
    TfrmSelectDrive picker;
    for (const std::wstring& serial : serials) picker.ListView1.AddItem(serial);
    if (picker.ShowModal() == mrOk) answer = picker.deviceName;
  });
  return answer;
}
