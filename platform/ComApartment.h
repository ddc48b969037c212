#pragma once
// The shell (ShellExecuteW, SHFileOperationW) may hand work to COM-based shell
// extensions, so every thread that calls it lives in a single-threaded COM
// apartment while it runs.
#include <objbase.h>

class ComApartment {
 public:
  ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (entered_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool entered_;
};
