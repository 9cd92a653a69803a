// The menu's own commands (Exit, Help, About), the menu items that start a
// card command, and the messages the window ignores.
#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/app/window_dialogs.h"

void TTarnwickWindow::CMMyExit(TMessage&) { CloseWindow(); }

void TTarnwickWindow::CMHelp(TMessage&) { WinHelp(HWindow, "lxdeck.hlp", HELP_INDEX, 0); }

// After the About dialog the whole window is drawn again.
void TTarnwickWindow::CMAbout(TMessage&) {
  ExecWindowDialog(*this, new TDialog(this, AboutTemplate));
  InvalidateRect(HWindow, nullptr, FALSE);
  start = -1;
}

void TTarnwickWindow::CMCardAdd(TMessage&) { Add(); }
void TTarnwickWindow::CMCardSearch(TMessage&) { Search(); }
void TTarnwickWindow::CMSwitch(TMessage&) { Flip(); }
void TTarnwickWindow::CMEdit(TMessage&) { EditCard(); }
void TTarnwickWindow::CMDeleteCard(TMessage&) { DeleteCard(); }
void TTarnwickWindow::CMShuffleCard(TMessage&) { ShuffleCards(); }

void TTarnwickWindow::WMRButtonDown(TMessage&) {}
void TTarnwickWindow::WMKeyDown(TMessage&) {}
