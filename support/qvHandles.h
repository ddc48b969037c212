#pragma once
// One owner for every Win32 handle: the handle's kind says which value means
// "none" and how it is closed, and the owner closes it on every way out of
// its scope. A kind used in one place only is declared there.
#include <windows.h>

#include <utility>

template <typename Kind>
class HandleOwner {
 public:
  using Value = typename Kind::Value;

  HandleOwner() = default;
  explicit HandleOwner(Value value) : value_(value) {}
  ~HandleOwner() { close(); }
  HandleOwner(HandleOwner&& other) noexcept : value_(other.release()) {}
  HandleOwner& operator=(HandleOwner&& other) noexcept {
    reset(other.release());
    return *this;
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;

  Value get() const { return value_; }
  explicit operator bool() const { return Kind::IsSet(value_); }
  void reset(Value value = Kind::None()) {
    close();
    value_ = value;
  }
  Value release() { return std::exchange(value_, Kind::None()); }
  // Closes now; false when closing failed, which for a file can be a write
  // that never reached the disk.
  bool close() {
    const Value value = release();
    return !Kind::IsSet(value) || Kind::Close(value);
  }
  // For a call that hands a new handle back through a pointer.
  Value* receive() {
    close();
    return &value_;
  }

 private:
  Value value_ = Kind::None();
};

// For the many kinds whose calls report failure as null.
template <typename Handle>
struct NullMeansNone {
  using Value = Handle;
  static Value None() { return nullptr; }
  static bool IsSet(Value handle) { return handle != nullptr; }
};

// Files, pipes, events, processes and threads. The calls that open them
// report failure as either null or INVALID_HANDLE_VALUE.
struct KernelHandleKind {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static bool IsSet(Value handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static bool Close(Value handle) { return CloseHandle(handle) != FALSE; }
};
using UniqueHandle = HandleOwner<KernelHandleKind>;

// A folder listing of FindFirstFileW.
struct FindHandleKind {
  using Value = HANDLE;
  static Value None() { return INVALID_HANDLE_VALUE; }
  static bool IsSet(Value handle) { return handle != INVALID_HANDLE_VALUE; }
  static bool Close(Value handle) { return FindClose(handle) != FALSE; }
};
using UniqueFind = HandleOwner<FindHandleKind>;

template <typename Object>
struct GdiObjectKind : NullMeansNone<Object> {
  static bool Close(Object object) { return DeleteObject(object) != FALSE; }
};
using UniqueFont = HandleOwner<GdiObjectKind<HFONT>>;
using UniqueBitmap = HandleOwner<GdiObjectKind<HBITMAP>>;

// A memory device context of CreateCompatibleDC.
struct MemoryDcKind : NullMeansNone<HDC> {
  static bool Close(HDC dc) { return DeleteDC(dc) != FALSE; }
};
using UniqueMemoryDc = HandleOwner<MemoryDcKind>;

struct WindowKind : NullMeansNone<HWND> {
  static bool Close(HWND window) { return DestroyWindow(window) != FALSE; }
};
using UniqueWindow = HandleOwner<WindowKind>;
