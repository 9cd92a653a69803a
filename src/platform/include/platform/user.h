// Window system calls: message boxes, timers, repaint requests, the pointer,
// cursors and resources.
#pragma once

#include <cstddef>

#include "platform/types.h"

// A modal message box; `owner` may be 0.  Returns IDOK.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Timer `id` of `window` delivers WM_TIMER every `elapse` ms until killed.
// The message goes to the window itself: the layer takes no timer callback.
UINT SetTimer(HWND window, UINT id, UINT elapse, std::nullptr_t noCallback);
BOOL KillTimer(HWND window, UINT id);

// Requests a paint of `rect` (the whole client area when null).  The client
// area is a persistent surface: nothing is erased, whatever `erase` says.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// The pointer in screen coordinates, and the conversion to client ones.
BOOL GetCursorPos(POINT* point);
void ScreenToClient(HWND window, POINT* point);

// Resources, looked up by name without regard to case.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);
HICON LoadIcon(HINSTANCE instance, const char* name);

// LoadCursor(0, IDC_ARROW / IDC_WAIT) gives the system's cursors.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
