/*
 * Keeps the card view's state in globals, which start zeroed: no card file loaded, card 0, side 0,
 * both texts empty.
 */
#include "cards/view_state.h"

#include <cstring>

#include "app/tarnwick_window.h"
#include "cardfile/card_file.h"

char Word[200];
char Meaning[200];
char temp[100];
std::int16_t side;
std::int16_t placeseek;
std::int16_t loaded;
char ProtectedFileName[80];

void TurnTextsOver() {
  // Word is saved first, since the next copy overwrites it.
  CopySideText(temp, Word);
  CopySideText(Word, Meaning);
  CopySideText(Meaning, temp);
}

HWND MainWindowHandle() {
  TApplication* application = GetApplicationObject();
  if (application == nullptr || application->MainWindow == nullptr) return 0;
  return application->MainWindow->HWindow;
}

SavedTexts::SavedTexts() {
  // Whole arrays are copied, so bytes behind each NUL come back too.
  std::memcpy(word_, Word, sizeof Word);
  std::memcpy(meaning_, Meaning, sizeof Meaning);
  std::memcpy(temp_, temp, sizeof temp);
}

void SavedTexts::Restore() const {
  std::memcpy(Word, word_, sizeof Word);
  std::memcpy(Meaning, meaning_, sizeof Meaning);
  std::memcpy(temp, temp_, sizeof temp);
}
