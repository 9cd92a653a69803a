// The main window's life: its artwork, size and frame, its timer, its class.
#include "window/app/tarnwick_window.h"

#include <new>

#include "platform/entry.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/buttonbar/button_bar.h"
#include "window/paint/bitmap.h"

namespace {

// The module the window's resources come from.
HINSTANCE ResourceInstance(const TWindowsObject& window) {
  TApplication* application = window.GetApplication();
  return application != nullptr ? application->hInstance : ProgramInstance();
}

}  // namespace

TTarnwickWindow::TTarnwickWindow(TWindowsObject* AParent, const char* ATitle) : TWindow(AParent, ATitle) {
  FreeMemory = GetFreeSpace(0);
  if (FreeMemory < LowMemoryLimit) {
    MessageBox(0, "Not enough free memory.  Program execution may include errors.", "Lexmora",
               MB_OK | MB_ICONEXCLAMATION);
  }

  HINSTANCE instance = ResourceInstance(*this);
#define LEXMORA_LOAD_BITMAP(member, resource) member = new (std::nothrow) Bitmap(instance, resource);
  LEXMORA_BITMAPS_IN_LOAD_ORDER(LEXMORA_LOAD_BITMAP)
#undef LEXMORA_LOAD_BITMAP

  AssignMenu("Main");
  LastSearch[0] = '\0';

  // The window is as wide as the background and 17 pixels higher, with a
  // caption and a thin border only: no system menu, no sizing, no minimise
  // or maximise box.
  HDC dc = GetDC(HWindow);
  POINT size = Background != nullptr ? Background->GetSize(dc) : POINT{0, 0};
  Attr.W = size.x;
  Attr.H = size.y + 17;
  Attr.Style = (((Attr.Style >> 16) & 0xFFF0u) << 16) | (Attr.Style & 0xFFFFu);
  ReleaseDC(HWindow, dc);
}

TTarnwickWindow::~TTarnwickWindow() {
  KillTimer(HWindow, 1);
#define LEXMORA_RELEASE_BITMAP(member, resource) \
  if (member != nullptr) delete member;
  LEXMORA_BITMAPS(LEXMORA_RELEASE_BITMAP)
#undef LEXMORA_RELEASE_BITMAP
}

// The tick that drives the button bar: timer 1, every 60 ms.  The bar's
// buttons are made known to assistive tools.
void TTarnwickWindow::SetupWindow() {
  SetTimer(HWindow, 1, 60, nullptr);
  ExposeBarButtons(*this);
}

const char* TTarnwickWindow::GetClassName() { return "TTarnwickWindow"; }

void TTarnwickWindow::GetWindowClass(WNDCLASS& AWndClass) {
  TWindow::GetWindowClass(AWndClass);
  // The menu, like the icon, is the program's module's.
  AWndClass.hInstance = ResourceInstance(*this);
  AWndClass.hIcon = LoadIcon(AWndClass.hInstance, "Lexmoras");
}

HWND MainWindowHandle() {
  TApplication* application = GetApplicationObject();
  if (application == nullptr || application->MainWindow == nullptr) return 0;
  return application->MainWindow->HWindow;
}
