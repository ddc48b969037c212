#pragma once
// Layouts are written in 96-dpi pixels and scaled to the window's own dpi.
// Everything newer than Windows 7 is looked up at run time.
#include <windows.h>

constexpr int kDesignDpi = 96;

inline int ScaleToDpi(int value, int dpi) { return MulDiv(value, dpi, kDesignDpi); }

// Per-monitor awareness where the system has it (V2, then V1), else system awareness.
void EnableDpiAwareness();
// The dpi of the screen (the system dpi).
int ScreenDpi();
// The dpi a window is shown at: GetDpiForWindow where it exists.
int WindowDpi(HWND window);
// The outer rectangle for a client rectangle at the given dpi.
void AdjustRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
