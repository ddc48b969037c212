#include "app/UnitMainApk.h"

#include "app/PackageDescription.h"
#include "app/Publisher.h"
#include "app/UnitSetObbId.h"
#include "bridge/UnitAdb.h"
#include "platform/Thread.h"
#include "platform/Application.h"
#include "support/qvFiles.h"

namespace {

// Layout at 96 dpi (left, top, width, height); the form scales it to its screen.
constexpr int kClientWidth = 457, kClientHeight = 274;
constexpr TBounds kGameName{8, 32, 441, 25};       // fixed size, centred, Tahoma 21, blue
constexpr TBounds kSetupToPhone{56, 96, 161, 65};  // tab order 0
constexpr TBounds kSetupToDesk{240, 96, 161, 65};  // tab order 1
constexpr TBounds kState2{56, 175, 80, 13};        // grows with its text
constexpr TBounds kState{8, 253, 24, 13};          // grows with its text, grey
constexpr TBounds kUrl{384, 253, 60, 13};          // blue, underlined, hand cursor; a wider text grows to the left
constexpr TBounds kProgress{56, 196, 345, 14};     // the job's bytes, below lblState2, as wide as the buttons
constexpr int kGameNameFontHeight = 21;

}  // namespace

TfrmMainApk::TfrmMainApk() {
  SetCaption(std::wstring(L"数据包安装(by Lumeqa") + kPublisherHost + L")");
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  BorderStyle = TBorderStyle::bsSingle;
  biMaximize = false;
  Position = TPosition::poDesktopCenter;
  FontHeight = 11;
  OnCreate = [this](TObject* sender) { FormCreate(sender); };

  lblGameName.SetBounds(kGameName);
  lblGameName.SetCaption(L"未知");
  lblGameName.AutoSize = false;
  lblGameName.Alignment = TAlignment::taCenter;
  lblGameName.FontHeight = kGameNameFontHeight;
  lblGameName.FontColor = clBlue;

  btnSetupToPhone.SetBounds(kSetupToPhone);
  btnSetupToPhone.SetCaption(L"智能安装到手机/模拟器");
  btnSetupToPhone.TabOrder = 0;
  btnSetupToPhone.Hint = L"将自动安装apk和数据包到您选择的手机或模拟器中。";
  btnSetupToPhone.OnClick = [this](TObject* sender) { btnSetupToPhoneClick(sender); };

  btnSetupToDesk.SetBounds(kSetupToDesk);
  btnSetupToDesk.SetCaption(L"一键提取到桌面");
  btnSetupToDesk.TabOrder = 1;
  btnSetupToDesk.Hint = L"复制apk文件和所有数据包文件到桌面。";
  btnSetupToDesk.OnClick = [this](TObject* sender) { btnSetupToDeskClick(sender); };

  lblState2.SetBounds(kState2);
  lblState2.SetCaption(L"状态:准备就绪.");

  lblState.SetBounds(kState);
  lblState.SetCaption(L"状态");
  lblState.FontColor = clGrayText;

  lblUrl.SetBounds(kUrl);
  lblUrl.SetCaption(L"Lumeqa出品");
  lblUrl.AnchorRight = true;
  lblUrl.FontColor = clBlue;
  lblUrl.FontUnderline = true;
  lblUrl.HandCursor = true;
  lblUrl.OnClick = [this](TObject* sender) { lblUrlClick(sender); };

  ProgressBar1.SetBounds(kProgress);  // empty until a job moves it
}

void TfrmMainApk::FormCreate(TObject* /*Sender*/) {
  if (const std::optional<std::wstring> name = ReadGameName()) lblGameName.SetCaption(*name);
  if (ReadObbId().empty()) {
    TfrmSetObbId dialog;
    dialog.ShowModal();
  }
  ConnectDevice();
}

void TfrmMainApk::ConnectDevice() {
  lblState.SetCaption(L"状态:正在连接模拟器或手机...");
  Application.ProcessMessages();  // repaint before the search holds this thread
  // On a thread of its own: a job started before keeps its status texts
  // coming while this search's adb runs wait.
  std::vector<std::wstring> found;
  TThread::RunAside([&found] { found = AcquireDevices(); });
  deviceNames = found;
  if (deviceNames.size() == 1) {
    lblState.SetCaption(L"状态:已成功连接上 " + deviceNames[0]);
  } else if (!deviceNames.empty()) {
    lblState.SetCaption(L"状态:已成功连接上 " + AllDevicesRow(deviceNames.size()));
  } else {
    lblState.SetCaption(L"状态:当前没有连接任何设备");
  }
}

void TfrmMainApk::lblUrlClick(TObject* /*Sender*/) {
  ShellOpen(std::wstring(L"http://") + kPublisherHost + L"/?tarvel");
}
