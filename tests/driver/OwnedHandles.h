#pragma once
// One owner for each handle the driver opens: the program's own handle owner,
// with the kinds only the driver needs.
#include <windows.h>

#include "support/qvHandles.h"

namespace drive {

using OwnedHandle = UniqueHandle;

// Memory inside another process, freed with it.
class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, SIZE_T size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
  ~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  explicit operator bool() const { return address_ != nullptr; }
  void* address() const { return address_; }
  template <typename T>
  T* at(SIZE_T offset = 0) const {
    return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
  }
  bool Write(const void* data, SIZE_T size, SIZE_T offset = 0) const {
    return WriteProcessMemory(process_, at<char>(offset), data, size, nullptr) != FALSE;
  }
  bool Read(void* data, SIZE_T size, SIZE_T offset = 0) const {
    return ReadProcessMemory(process_, at<char>(offset), data, size, nullptr) != FALSE;
  }

 private:
  HANDLE process_;
  void* address_;
};

// The screen's DC, released with its scope.
struct ScreenDcKind : NullMeansNone<HDC> {
  static bool Close(HDC dc) { return ReleaseDC(nullptr, dc) == 1; }
};
class ScreenDc : public HandleOwner<ScreenDcKind> {
 public:
  ScreenDc() : HandleOwner(GetDC(nullptr)) {}
};

// A 32-bit top-down DIB section selected into a memory DC, with direct access
// to its pixels (BGRA).
class PixelBuffer {
 public:
  PixelBuffer(HDC compatible, int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_.reset(CreateCompatibleDC(compatible));
    bitmap_.reset(CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (dc_ && bitmap_) old_ = SelectObject(dc_.get(), bitmap_.get());
  }
  // The bitmap leaves the DC before either goes.
  ~PixelBuffer() {
    if (old_) SelectObject(dc_.get(), old_);
  }
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  explicit operator bool() const { return old_ != nullptr; }
  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  const DWORD* pixels() const {
    GdiFlush();
    return static_cast<const DWORD*>(bits_);
  }

 private:
  int width_, height_;
  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;  // after dc_, so it is deleted first
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace drive
