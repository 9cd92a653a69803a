// New File gives up the current card file; Load File makes a chosen card
// file current and shows side 1 of its first card.
#include <cstring>

#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/app/window_dialogs.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/deck_rewrite.h"

namespace {

void ShowOpenError(HWND owner, const char* text) {
  MessageBox(owner, text, "File Open", MB_OK | MB_ICONEXCLAMATION);
}

// Opens the card file named in window.FileName and reads its first card.
// Whatever fails, the current card file and the view stay as they were.
void LoadChosenCardFile(TTarnwickWindow& window) {
  if (!NameChosenCardFile(window, "File Open")) return;

  hfSrcFile = _lopen(window.FileName, 0);
  if (hfSrcFile == HFILE_ERROR) {
    ShowOpenError(window.HWindow, "An error occured.  Did you type the correct name?");
    return;
  }
  LONG length = _llseek(hfSrcFile, 0, 2);
  if (length >= 0 && CardsInLength(length) > MaxCards) {
    _lclose(hfSrcFile);
    ShowOpenError(window.HWindow, "This card file holds more cards than Lexmora can show.");
    return;
  }
  CardRead read = length < 0 ? CardRead::Failed : ReadCardIntoView(hfSrcFile, 0);
  _lclose(hfSrcFile);
  if (read == CardRead::Failed) {
    // Opened but not readable, such as a directory.
    ShowOpenError(window.HWindow, "An error occured.  Did you type the correct name?");
    return;
  }
  if (length == 0) {
    // A card file without cards shows an empty card.
    Word[0] = '\0';
    Meaning[0] = '\0';
  }
  std::strcpy(ProtectedFileName, window.FileName);
  loaded = 1;
  placeseek = 0;
  side = 0;
  ReportUnfinishedRewrite(window.HWindow, ProtectedFileName);
}

}  // namespace

void TTarnwickWindow::CMFileNew(TMessage&) {
  loaded = 0;
  std::strcpy(Word, " ");
  std::strcpy(Meaning, " ");
  start = 0;
  InvalidateRect(HWindow, nullptr, FALSE);
  side = 0;
  placeseek = 0;
}

void TTarnwickWindow::CMFileOpen(TMessage&) {
  std::strcpy(FileName, "*.LXM");
  if (ExecWindowDialog(*this, new TFileDialog(this, LoadCardFileTemplate, FileName)) != IDCANCEL) {
    LoadChosenCardFile(*this);
  }
  start = 0;
  InvalidateRect(HWindow, nullptr, FALSE);
}
