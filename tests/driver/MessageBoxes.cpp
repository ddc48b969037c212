// Standard message boxes of another process: read, tell the icon, answer.
#include <cstdlib>

#include "Driver.h"
#include "OwnedHandles.h"

namespace drive {
namespace {

// The static control that holds a message box's text, on Windows and Wine.
constexpr int kBoxTextId = 0xFFFF;

HWND IconControl(HWND box) {
  for (const auto& c : ListControls(box)) {
    if (_wcsicmp(c.className.c_str(), L"Static") == 0 && c.visible &&
        (GetWindowLongW(c.hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      return c.hwnd;
    }
  }
  return nullptr;
}

// Sum of colour differences between the shown icon and a system icon drawn
// on the same background. Icon handles are private to a process, so the
// pixels are the only thing we can compare.
long long IconDistance(const PixelBuffer& shown, LPCWSTR systemIcon) {
  PixelBuffer drawn(shown.dc(), shown.width(), shown.height());
  if (!drawn) return -1;
  const DWORD corner = shown.pixels()[0];
  const HandleOwner<GdiObjectKind<HBRUSH>> background(
      CreateSolidBrush(RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF)));
  RECT all{0, 0, shown.width(), shown.height()};
  FillRect(drawn.dc(), &all, background.get());
  DrawIconEx(drawn.dc(), 0, 0, LoadIconW(nullptr, systemIcon), shown.width(), shown.height(), 0, nullptr, DI_NORMAL);
  long long distance = 0;
  const DWORD* a = shown.pixels();
  const DWORD* b = drawn.pixels();
  for (int i = 0; i < shown.width() * shown.height(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      distance += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    }
  }
  return distance;
}

BoxIcon ReadIcon(HWND box) {
  const HWND icon = IconControl(box);
  if (!icon || !SendMessageW(icon, STM_GETICON, 0, 0)) return BoxIcon::None;
  RECT rect{};
  GetWindowRect(icon, &rect);
  ScreenDc screen;
  PixelBuffer shown(screen.get(), rect.right - rect.left, rect.bottom - rect.top);
  if (!shown || !BitBlt(shown.dc(), 0, 0, shown.width(), shown.height(), screen.get(), rect.left, rect.top, SRCCOPY)) {
    return BoxIcon::Unknown;
  }
  const struct {
    LPCWSTR id;
    BoxIcon icon;
  } candidates[] = {{IDI_INFORMATION, BoxIcon::Information},
                    {IDI_WARNING, BoxIcon::Warning},
                    {IDI_ERROR, BoxIcon::Error},
                    {IDI_QUESTION, BoxIcon::Question}};
  BoxIcon best = BoxIcon::Unknown;
  long long bestDistance = -1;
  for (const auto& c : candidates) {
    const long long d = IconDistance(shown, c.id);
    if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
      bestDistance = d;
      best = c.icon;
    }
  }
  // Beyond an average of 24 per colour channel it is none of the four.
  return bestDistance <= 24LL * 3 * shown.width() * shown.height() ? best : BoxIcon::Unknown;
}

bool ReadBox(HWND hwnd, MessageBoxInfo& box) {
  const HWND text = GetDlgItem(hwnd, kBoxTextId);
  if (!text) return false;
  box.hwnd = hwnd;
  box.caption = ReadText(hwnd);
  box.text = ReadText(text);
  box.buttons.clear();
  for (const auto& c : ListControls(hwnd)) {
    if (_wcsicmp(c.className.c_str(), L"Button") == 0 && c.visible) box.buttons.push_back(c.text);
  }
  box.icon = ReadIcon(hwnd);
  return true;
}

}  // namespace

const wchar_t* BoxIconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None:
      return L"none";
    case BoxIcon::Information:
      return L"information";
    case BoxIcon::Warning:
      return L"warning";
    case BoxIcon::Error:
      return L"error";
    case BoxIcon::Question:
      return L"question";
    case BoxIcon::Unknown:
      break;
  }
  return L"unknown";
}

bool WaitMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxInfo& box) {
  WindowQuery query;
  query.prefix = true;  // any caption
  query.className = L"#32770";
  query.processId = processId;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    for (HWND hwnd : FindTopWindows(query)) {
      if (GetDlgItem(hwnd, kBoxTextId)) {
        // Let it paint its icon before the pixels are compared.
        Sleep(150);
        return ReadBox(hwnd, box);
      }
    }
    if (GetTickCount64() >= end) return false;
    Sleep(25);
  }
}

bool AnswerMessageBox(const MessageBoxInfo& box, int buttonId) {
  const HWND button = GetDlgItem(box.hwnd, buttonId);
  return button && ClickButton(button);
}

}  // namespace drive
