/*
 * Routes the window's messages through one table: RouteMessage hands ResponseTable to
 * RouteThrough, and the class setup stays with TWindow.
 */
#include "app/tarnwick_window.h"

// placeholders
TTarnwickWindow::TTarnwickWindow(TWindowsObject* AParent, const char* ATitle)
    : TWindow(AParent, ATitle) {}
TTarnwickWindow::~TTarnwickWindow() = default;
void TTarnwickWindow::SetupWindow() {}
// A string literal, so the pointer stays valid for the whole run and must not be freed.
const char* TTarnwickWindow::GetClassName() { return "TTarnwickWindow"; }
void TTarnwickWindow::GetWindowClass(WNDCLASS& AWndClass) { TWindow::GetWindowClass(AWndClass); }
void TTarnwickWindow::WMRButtonDown(TMessage&) {}
void TTarnwickWindow::WMKeyDown(TMessage&) {}
void TTarnwickWindow::CMMyExit(TMessage&) {}
void TTarnwickWindow::CMHelp(TMessage&) {}
void TTarnwickWindow::CMAbout(TMessage&) {}
void TTarnwickWindow::CMCardAdd(TMessage&) {}
void TTarnwickWindow::CMCardSearch(TMessage&) {}
void TTarnwickWindow::CMSwitch(TMessage&) {}
void TTarnwickWindow::CMEdit(TMessage&) {}
void TTarnwickWindow::CMDeleteCard(TMessage&) {}
void TTarnwickWindow::CMShuffleCard(TMessage&) {}
// The empty braces value-initialize all 20 entries; a twenty-first initializer would not compile
// until the bound grows.
const TResponseEntry<TTarnwickWindow> TTarnwickWindow::ResponseTable[20] = {};
bool TTarnwickWindow::RouteMessage(UINT key, TMessage& Msg) {
  return RouteThrough(*this, ResponseTable, key, Msg);
}
