#pragma once
// Runs the UI thread's messages until the condition holds or the time is up.
#include <windows.h>

#include <functional>

#include "platform/Application.h"

inline bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application.ProcessMessages();
  }
  return true;
}
