// Basic types, handles and constants of the window system layer.
//
// The program is written against the calls of a 16-bit window system; this
// layer provides those calls over Qt.  Handles are opaque pointers (0 means
// none), file handles are small integers.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using WPARAM = WORD;
using LPARAM = LONG;
using HFILE = int;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HFILE HFILE_ERROR = -1;

// The generic handle and the handles of each kind of object.
using HANDLE = void*;
using HGDIOBJ = HANDLE;
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

struct POINT {
  int x;
  int y;
};

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

// A resource named by number instead of by text, as in LoadCursor(NULL, IDC_WAIT).
inline const char* MakeIntResource(int id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}
inline bool IsIntResource(const char* name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }
inline int IntResourceId(const char* name) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
}

// A message's long parameter from two 16-bit halves (x low, y high for
// pointer positions).
inline LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<DWORD>(high & 0xFFFF) << 16) | static_cast<DWORD>(low & 0xFFFF));
}
// The pointer position a pointer message's long parameter carries: both
// halves signed, as a place left or above the client area is negative.
inline POINT PointOfLParam(LPARAM lParam) {
  const auto bits = static_cast<DWORD>(lParam);
  return POINT{static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

// Window messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;

// A pointer message's WParam: the left button is held.
constexpr WPARAM MK_LBUTTON = 0x0001;

// WM_ACTIVATE states (WParam).
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// Routing keys: a window message routes under its own value, a menu
// command under CM_FIRST plus its id.
constexpr UINT WM_FIRST = 0x0000;
constexpr UINT CM_FIRST = 0xA000;

// Message boxes and dialog results.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Dialog template styles.
constexpr DWORD DS_MODALFRAME = 0x0080;

// Control styles.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HELP = 0x4000;

// Drawing.
constexpr int MM_TEXT = 1;
constexpr DWORD SRCCOPY = 0x00CC0020;

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Help engine commands.
constexpr UINT HELP_INDEX = 0x0003;

// System cursors, asked for by number with no module.
inline const char* const IDC_ARROW = MakeIntResource(32512);
inline const char* const IDC_WAIT = MakeIntResource(32514);
