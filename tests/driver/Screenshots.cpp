// Screen pixels into PNG files.

#include "Driver.h"
#include "OwnedHandles.h"
#include "PngWriter.h"

namespace drive {
namespace {

bool SaveScreenRect(const RECT& rect, const std::wstring& pngPath) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  ScreenDc screen;
  PixelBuffer pixels(screen.get(), width, height);
  if (!pixels || !BitBlt(pixels.dc(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY)) return false;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  const DWORD* p = pixels.pixels();
  for (int i = 0; i < width * height; ++i) {
    rgb.push_back(static_cast<std::uint8_t>(p[i] >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p[i] >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p[i]));
  }
  const auto png = EncodePng(width, height, rgb);
  OwnedHandle file(
      CreateFileW(pngPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
}

}  // namespace

bool SaveWindowScreenshot(HWND window, const std::wstring& pngPath) {
  // Tests side by side share one screen: bring ours up and let it repaint.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  Sleep(300);
  RECT rect{};
  return GetWindowRect(window, &rect) && SaveScreenRect(rect, pngPath);
}

bool SaveScreenScreenshot(const std::wstring& pngPath) {
  const RECT rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  return SaveScreenRect(rect, pngPath);
}

}  // namespace drive
