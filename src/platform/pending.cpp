// Placeholders for the layer's calls that are not implemented yet.  Each
// moves to its own file as it is implemented; this file then goes away.
#include "platform/platform.h"
#include "platform/entry.h"
#include "platform/resource.h"

// framework
TModule::TModule(const char* AName, HINSTANCE AnInstance, const char* ACmdLine)
    : Name(AName), hInstance(AnInstance), lpCmdLine(ACmdLine) {}
TModule::~TModule() = default;
namespace {
TApplication* applicationObject = nullptr;
}
TApplication::TApplication(const char* AName, HINSTANCE AnInstance, HINSTANCE APrevInstance,
                           const char* ACmdLine, int ACmdShow)
    : TModule(AName, AnInstance, ACmdLine), hPrevInstance(APrevInstance), nCmdShow(ACmdShow) {
  applicationObject = this;
}
TApplication::~TApplication() {
  delete MainWindow;
  if (applicationObject == this) applicationObject = nullptr;
}
void TApplication::InitMainWindow() {}
void TApplication::Run() { InitMainWindow(); }
TApplication* GetApplicationObject() { return applicationObject; }

TWindowsObject::TWindowsObject(TWindowsObject* AParent, TModule* AModule)
    : Parent(AParent), Module(AModule) {}
TWindowsObject::~TWindowsObject() = default;
TApplication* TWindowsObject::GetApplication() const { return applicationObject; }
TModule* TWindowsObject::GetModule() const { return Module ? Module : applicationObject; }
BOOL TWindowsObject::Create() { return FALSE; }
void TWindowsObject::SetupWindow() {}
void TWindowsObject::CloseWindow() {}
void TWindowsObject::Dispatch(TMessage& Msg) {
  UINT key = Msg.Message == WM_COMMAND ? CM_FIRST + Msg.WParam : Msg.Message;
  if (!RouteMessage(key, Msg)) DefWndProc(Msg);
}
void TWindowsObject::DefWndProc(TMessage&) {}
bool TWindowsObject::RouteMessage(UINT, TMessage&) { return false; }

TWindow::TWindow(TWindowsObject* AParent, const char* ATitle, TModule* AModule)
    : TWindowsObject(AParent, AModule), Attr{WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                                             nullptr} {
  Title = ATitle;
}
TWindow::~TWindow() = default;
BOOL TWindow::AssignMenu(const char* MenuName) {
  Attr.Menu = MenuName;
  return TRUE;
}
const char* TWindow::GetClassName() { return "TWindow"; }
void TWindow::GetWindowClass(WNDCLASS& AWndClass) { AWndClass = WNDCLASS{}; }
void TWindow::Paint(HDC, PAINTSTRUCT&) {}

// user
UINT SetTimer(HWND, UINT id, UINT, TIMERPROC) { return id; }
BOOL KillTimer(HWND, UINT) { return TRUE; }
void InvalidateRect(HWND, const RECT*, BOOL) {}
BOOL GetCursorPos(POINT* point) {
  *point = POINT{0, 0};
  return TRUE;
}
void ScreenToClient(HWND, POINT*) {}
HBITMAP LoadBitmap(HINSTANCE, const char*) { return nullptr; }
HICON LoadIcon(HINSTANCE, const char*) { return nullptr; }
HCURSOR LoadCursor(HINSTANCE, const char*) { return nullptr; }
HCURSOR SetCursor(HCURSOR) { return nullptr; }

// gdi
HDC GetDC(HWND) { return nullptr; }
int ReleaseDC(HWND, HDC) { return 1; }
HDC CreateCompatibleDC(HDC) { return nullptr; }
BOOL DeleteDC(HDC) { return TRUE; }
int GetMapMode(HDC) { return MM_TEXT; }
int SetMapMode(HDC, int) { return MM_TEXT; }
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return nullptr; }
int GetObject(HGDIOBJ, int, void*) { return 0; }
BOOL DPtoLP(HDC, POINT*, int) { return TRUE; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return TRUE; }
BOOL TextOut(HDC, int, int, const char*, int) { return TRUE; }
BOOL DeleteObject(HGDIOBJ) { return TRUE; }

// help
BOOL WinHelp(HWND, const char*, UINT, DWORD) { return TRUE; }

// entry
HINSTANCE ProgramInstance() { return nullptr; }

#include "platform/qt_window.h"
QWidget* TopLevelWidgetOf(HWND) { return nullptr; }
