// Window objects and their windows: creation from the attributes, routing,
// default handling, closing and destruction.
#include <algorithm>

#include "platform/framework.h"
#include "platform/resource.h"
#include "platform/user.h"
#include "qt/accessible_parts.h"
#include "qt/gdi_objects.h"
#include "qt/window_handle.h"

namespace {

// The frame metrics (see ClientSizeFor).
constexpr int FrameBorderWidth = 1;
constexpr int FrameCaptionHeight = 20;
constexpr int FrameMenuBarHeight = 18;

// The outer size of a window made with CW_USEDEFAULT for its width.
constexpr int DefaultWindowWidth = 400;
constexpr int DefaultWindowHeight = 300;

}  // namespace

ClientSize ClientSizeFor(DWORD style, int outerWidth, int outerHeight, bool hasMenu) {
  int width = outerWidth;
  int height = outerHeight;
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    width -= 2 * FrameBorderWidth;
    height -= 2 * FrameBorderWidth;
  }
  if ((style & WS_CAPTION) == WS_CAPTION) height -= FrameCaptionHeight;
  if (hasMenu) height -= FrameMenuBarHeight;
  return ClientSize{std::max(width, 1), std::max(height, 1)};
}

TWindowsObject::TWindowsObject(TWindowsObject* AParent, TModule* AModule)
    : Parent(AParent), Module(AModule) {}

TWindowsObject::~TWindowsObject() {
  // The derived parts are gone: the window goes without hearing WM_DESTROY.
  HWND__::Destroy(HWindow, false);
}

TApplication* TWindowsObject::GetApplication() const { return GetApplicationObject(); }
TModule* TWindowsObject::GetModule() const { return Module ? Module : GetApplicationObject(); }
BOOL TWindowsObject::Create() { return FALSE; }
void TWindowsObject::SetupWindow() {}
void TWindowsObject::CloseWindow() {
  HWND__::Destroy(HWindow, true);
  HWindow = 0;
}

void TWindowsObject::Dispatch(TMessage& Msg) {
  // Window messages route under their own values, which lie below the
  // command range; a message with a value inside it has no entry.
  if (Msg.Message == WM_COMMAND) {
    if (RouteMessage(CM_FIRST + Msg.WParam, Msg)) return;
  } else if (Msg.Message < CM_FIRST) {
    if (RouteMessage(Msg.Message, Msg)) return;
  }
  DefWndProc(Msg);
}

void TWindowsObject::DefWndProc(TMessage& Msg) { Msg.Result = 0; }
bool TWindowsObject::RouteMessage(UINT, TMessage&) { return false; }

TWindow::TWindow(TWindowsObject* AParent, const char* ATitle, TModule* AModule)
    : TWindowsObject(AParent, AModule),
      Attr{WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr} {
  Title = ATitle;
}

TWindow::~TWindow() = default;

BOOL TWindow::AssignMenu(const char* MenuName) {
  Attr.Menu = MenuName;
  return TRUE;
}

const char* TWindow::GetClassName() { return "TWindow"; }

void TWindow::GetWindowClass(WNDCLASS& AWndClass) {
  AWndClass = WNDCLASS{};
  TModule* module = GetModule();
  AWndClass.hInstance = module ? module->hInstance : nullptr;
  AWndClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  AWndClass.lpszClassName = GetClassName();
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

BOOL TWindow::Create() {
  if (HWindow) return TRUE;
  WNDCLASS windowClass{};
  GetWindowClass(windowClass);
  // The menu is the class's module's; a menu name the module does not
  // have gives a window without a menu.
  const MenuTemplate* menu = Attr.Menu ? FindMenuTemplate(windowClass.hInstance, Attr.Menu) : nullptr;
  int outerWidth = Attr.W;
  int outerHeight = Attr.H;
  if (outerWidth == CW_USEDEFAULT) {
    outerWidth = DefaultWindowWidth;
    outerHeight = DefaultWindowHeight;
  }
  const ClientSize client = ClientSizeFor(Attr.Style, outerWidth, outerHeight, menu != nullptr);
  platform_accessible::InstallInterfaces();
  const auto dispatch = [this](TMessage& msg) { Dispatch(msg); };
  HWindow = HWND__::Create(WindowSpec{dispatch, Title, Attr.Style, Attr.X, Attr.Y, client.Width,
                                      client.Height, menu, windowClass.hIcon, windowClass.hCursor});
  SetupWindow();
  return TRUE;
}

void TWindow::DefWndProc(TMessage& Msg) {
  Msg.Result = 0;
  switch (Msg.Message) {
    case WM_PAINT: {
      const QRect invalid = HWND__::IsLive(HWindow) ? HWindow->TakeInvalid() : QRect();
      PAINTSTRUCT paint{platform_gdi::AcquireContext(HDC__::Kind::Paint, HWindow, invalid)};
      Paint(paint.hdc, paint);
      platform_gdi::ReleaseContext(paint.hdc);  // and what the paint drew goes to the screen
      break;
    }
    case WM_CLOSE: CloseWindow(); break;
    default: break;
  }
}
