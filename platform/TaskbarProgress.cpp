#include "platform/TaskbarProgress.h"

#include <shobjidl.h>

namespace {

// {56FDF344-FD6D-11d0-958A-006097C9A090} and {EA1AFB91-9E28-4B86-90E9-9E9F8A5EEFAF},
// spelled out so no import library of GUIDs is needed.
constexpr CLSID kTaskbarList = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
constexpr IID kTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

}  // namespace

struct TTaskbarProgress::Button {
  ITaskbarList3* list = nullptr;
  ~Button() {
    if (list) list->Release();
  }
};

TTaskbarProgress::TTaskbarProgress() = default;
TTaskbarProgress::~TTaskbarProgress() = default;

bool TTaskbarProgress::Ready() {
  if (!tried_) {
    tried_ = true;
    auto button = std::make_unique<Button>();
    void* list = nullptr;
    if (SUCCEEDED(CoCreateInstance(kTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3, &list)) && list) {
      button->list = static_cast<ITaskbarList3*>(list);
      if (SUCCEEDED(button->list->HrInit())) button_ = std::move(button);
    }
  }
  return button_ != nullptr;
}

void TTaskbarProgress::Show(HWND window, int position, int maximum, TProgressState state) {
  if (!window || !Ready()) return;
  button_->list->SetProgressState(window, state == TProgressState::Error ? TBPF_ERROR : TBPF_NORMAL);
  button_->list->SetProgressValue(window, static_cast<ULONGLONG>(position), static_cast<ULONGLONG>(maximum));
}

void TTaskbarProgress::Clear(HWND window) {
  if (!window || !button_) return;
  button_->list->SetProgressState(window, TBPF_NOPROGRESS);
}
