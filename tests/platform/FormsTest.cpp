#include "platform/Form.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "PumpUntil.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/ProgressBar.h"
#include "platform/Timer.h"

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class TestForm : public TForm {
 public:
  TestForm() {
    SetCaption(L"测试窗口");
    ClientWidth = 300;
    ClientHeight = 120;
    BorderStyle = TBorderStyle::bsSingle;
    Position = TPosition::poScreenCenter;
    label.SetBounds(8, 8, 20, 13);
    label.SetCaption(L"状态");
    button.SetBounds(8, 40, 75, 25);
    button.SetCaption(L"确定");
    button.TabOrder = 1;
    edit.SetBounds(100, 40, 100, 21);
    edit.TabOrder = 0;
    list.SetBounds(8, 70, 200, 45);
    list.ColumnCaption = L"设备名";
    list.ColumnWidth = 150;
    timer.Interval = 30;
  }

  TLabel label{this};
  TButton button{this};
  TEdit edit{this};
  TListView list{this};
  TTimer timer{this};
};

TEST(Forms, OnCreateRunsBeforeTheWindowIsShown) {
  TestForm form;
  bool hadHandle = false, wasVisible = true;
  form.OnCreate = [&](TObject*) {
    hadHandle = form.Handle() != nullptr;
    wasVisible = IsWindowVisible(form.Handle()) != FALSE;
  };
  form.CreateHandle();
  EXPECT_TRUE(hadHandle);
  EXPECT_FALSE(wasVisible);
}

TEST(Forms, ControlsAreStandardChildWindowsInTabOrder) {
  TestForm form;
  form.CreateHandle();
  EXPECT_EQ(ClassOf(form.label.Handle()), L"Static");
  EXPECT_EQ(TextOf(form.label.Handle()), L"状态");
  EXPECT_EQ(ClassOf(form.button.Handle()), L"Button");
  EXPECT_EQ(TextOf(form.button.Handle()), L"确定");
  EXPECT_EQ(ClassOf(form.edit.Handle()), L"Edit");
  EXPECT_EQ(ClassOf(form.list.Handle()), L"SysListView32");
  EXPECT_EQ(TextOf(form.Handle()), L"测试窗口");
  // Tab stops first, by tab order: the edit, then the button.
  EXPECT_EQ(GetWindow(form.Handle(), GW_CHILD), form.edit.Handle());
  EXPECT_EQ(GetWindow(form.edit.Handle(), GW_HWNDNEXT), form.button.Handle());
  EXPECT_FALSE(GetWindowLongW(form.label.Handle(), GWL_STYLE) & WS_TABSTOP);
}

TEST(Forms, ProgressBarKeepsWhatWasSetBeforeItsWindow) {
  // A job may move the bar of a form whose window comes later, or goes.
  class BarForm : public TForm {
   public:
    BarForm() { bar.SetBounds(8, 88, 200, 16); }
    TProgressBar bar{this};
  } form;
  form.bar.SetRange(1000);
  form.bar.SetPosition(250);
  form.CreateHandle();
  const HWND bar = form.bar.Handle();
  EXPECT_EQ(ClassOf(bar), L"msctls_progress32");
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 250);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 1000);
  form.bar.SetPosition(1000);
  form.bar.SetState(TProgressState::Error);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1000);
  EXPECT_EQ(form.bar.Position(), 1000);
  RECT r;
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.right - r.left, ScaleToDpi(200, form.Dpi()));
  EXPECT_EQ(r.bottom - r.top, ScaleToDpi(16, form.Dpi()));
}

TEST(Forms, ClientAreaIsTheDesignSizeScaled) {
  TestForm form;
  form.CreateHandle();
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, ScaleToDpi(300, form.Dpi()));
  EXPECT_EQ(client.bottom, ScaleToDpi(120, form.Dpi()));
  RECT button;
  GetWindowRect(form.button.Handle(), &button);
  EXPECT_EQ(button.right - button.left, ScaleToDpi(75, form.Dpi()));
}

TEST(Forms, AutoSizeLabelFollowsItsText) {
  TestForm form;
  form.CreateHandle();
  RECT before, after;
  GetWindowRect(form.label.Handle(), &before);
  form.label.SetCaption(L"状态:已成功连接上 emulator-5554");
  GetWindowRect(form.label.Handle(), &after);
  EXPECT_GT(after.right - after.left, 4 * (before.right - before.left));
  EXPECT_EQ(TextOf(form.label.Handle()), L"状态:已成功连接上 emulator-5554");
}

TEST(Forms, EditTextIsWhatWasTyped) {
  TestForm form;
  form.CreateHandle();
  SendMessageW(form.edit.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L" com.a b/c "));
  EXPECT_EQ(form.edit.Text(), L" com.a b/c ");
}

TEST(Forms, ButtonClickReachesItsEvent) {
  TestForm form;
  int clicks = 0;
  form.button.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &form.button);
    ++clicks;
  };
  form.CreateHandle();
  SendMessageW(form.button.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(Forms, ListClickSeesTheSelectedRow) {
  TestForm form;
  form.list.AddItem(L"emulator-5554");  // before the window exists
  form.CreateHandle();
  form.list.AddItem(L"127.0.0.1:62001");
  ASSERT_EQ(ListView_GetItemCount(form.list.Handle()), 2);
  int clickedRow = -2;
  form.list.OnClick = [&](TObject*) { clickedRow = form.list.SelectedIndex(); };
  ListView_SetItemState(form.list.Handle(), 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMHDR click{form.list.Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(form.list.Handle())), static_cast<UINT>(NM_CLICK)};
  SendMessageW(form.Handle(), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(clickedRow, 1);
  EXPECT_EQ(form.list.ItemCaption(1), L"127.0.0.1:62001");
}

TEST(Forms, ShowModalReturnsTheResultSetByAHandler) {
  TestForm form;
  bool wasVisible = false;
  form.timer.OnTimer = [&](TObject*) {
    form.timer.SetEnabled(false);
    wasVisible = form.Visible();
    form.ModalResult = mrOk;
  };
  form.OnCreate = [&](TObject*) { form.timer.SetEnabled(true); };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(form.Visible());
}

TEST(Forms, CloseBoxEndsAModalFormWithCancel) {
  TestForm form;
  form.timer.OnTimer = [&](TObject*) {
    form.timer.SetEnabled(false);
    PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  form.OnCreate = [&](TObject*) { form.timer.SetEnabled(true); };
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Forms, EnterAndEscDoNotEndAModalForm) {
  TestForm form;
  int ticks = 0;
  form.timer.OnTimer = [&](TObject*) {
    ++ticks;
    if (ticks == 1) {
      SendMessageW(form.edit.Handle(), WM_KEYDOWN, VK_RETURN, 0);
      PostMessageW(form.edit.Handle(), WM_KEYDOWN, VK_RETURN, 0);
      PostMessageW(form.edit.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (ticks == 4) {
      form.ModalResult = mrOk;
    }
  };
  form.OnCreate = [&](TObject*) { form.timer.SetEnabled(true); };
  EXPECT_EQ(form.ShowModal(), mrOk);
}

}  // namespace

namespace {

int FontHeightOf(HWND control) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf.lfHeight;
}

TEST(Forms, MovingToAnotherDpiLaysOutAgainWithNewFonts) {
  TestForm form;
  form.label.FontHeight = 21;
  form.CreateHandle();
  const int newDpi = form.Dpi() == 144 ? 96 : 144;
  RECT suggested{0, 0, ScaleToDpi(300, newDpi), ScaleToDpi(120, newDpi)};
  AdjustWindowRectEx(&suggested, GetWindowLongW(form.Handle(), GWL_STYLE), FALSE,
                     GetWindowLongW(form.Handle(), GWL_EXSTYLE));
  OffsetRect(&suggested, 50 - suggested.left, 50 - suggested.top);
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form.Dpi(), newDpi);
  RECT window, button;
  GetWindowRect(form.Handle(), &window);
  EXPECT_TRUE(EqualRect(&window, &suggested));
  GetWindowRect(form.button.Handle(), &button);
  EXPECT_EQ(button.right - button.left, ScaleToDpi(75, newDpi));
  EXPECT_EQ(button.left - window.left - (suggested.right - suggested.left - ScaleToDpi(300, newDpi)) / 2,
            ScaleToDpi(8, newDpi));
  EXPECT_EQ(FontHeightOf(form.button.Handle()), -ScaleToDpi(11, newDpi));
  EXPECT_EQ(FontHeightOf(form.label.Handle()), -ScaleToDpi(21, newDpi));
}

}  // namespace
