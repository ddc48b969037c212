#include "app/UnitSetObbId.h"

#include "app/PackageDescription.h"
#include "platform/Application.h"

namespace {

// Layout at 96 dpi (left, top, width, height).
constexpr int kClientWidth = 362, kClientHeight = 117;
constexpr TBounds kLabel1{16, 8, 164, 13};
constexpr TBounds kLabel2{16, 40, 103, 13};  // grey; a wider text grows to the left
constexpr TBounds kObbId{125, 37, 228, 21};  // tab order 0
constexpr TBounds kOK{279, 88, 75, 25};      // tab order 1

}  // namespace

TfrmSetObbId::TfrmSetObbId() {
  SetCaption(L"设置目录");
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  BorderStyle = TBorderStyle::bsSingle;
  biMinimize = false;
  biMaximize = false;
  Position = TPosition::poMainFormCenter;
  FontHeight = 11;

  Label1.SetBounds(kLabel1);
  Label1.SetCaption(L"请选择您要保存的Obb文件目录");
  Label2.SetBounds(kLabel2);
  Label2.SetCaption(L"/sdcard/Android/obb/");
  Label2.FontColor = clGrayText;
  Label2.AnchorRight = true;  // the edit box completes its path
  edtObbId.SetBounds(kObbId);
  edtObbId.TabOrder = 0;
  // Neither default nor cancel button: Enter and Esc do nothing here.
  btnOK.SetBounds(kOK);
  btnOK.SetCaption(L"确定");
  btnOK.TabOrder = 1;
  btnOK.OnClick = [this](TObject* sender) { btnOKClick(sender); };
}

void TfrmSetObbId::btnOKClick(TObject* /*Sender*/) {
  // Stored exactly as typed; a failed write keeps the dialog open.
  if (!WriteObbId(edtObbId.Text())) {
    Application.ShowError(L"Unable to write to " + PackageDescriptionPath());
    return;
  }
  ModalResult = mrOk;
}
