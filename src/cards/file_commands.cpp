// New File gives up the current card file; Load File makes a chosen card
// file current and shows side 1 of its first card.
#include <cstring>

#include "app/tarnwick_window.h"
#include "cardfile/card_file.h"
#include "cardfile/deck_rewrite.h"
#include "cards/card_editor.h"
#include "cards/view_state.h"
#include "paint/redraw.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

constexpr int LoadCardFileTemplate = 32512;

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
  SavedTexts before;
  _llseek(hfSrcFile, 0, 0);
  int got = length < 0 ? -1 : _lread(hfSrcFile, Word, SideFieldSize);
  if (got >= 0) got = _lread(hfSrcFile, Meaning, SideFieldSize);
  _lclose(hfSrcFile);
  if (got < 0) {
    // Opened but not readable, such as a directory.
    before.Restore();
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
  if (RunModal(*this, new TFileDialog(this, LoadCardFileTemplate, FileName)) != IDCANCEL) {
    LoadChosenCardFile(*this);
  }
  start = 0;
  InvalidateRect(HWindow, nullptr, FALSE);
}
