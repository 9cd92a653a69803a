// The process entry: brings up the GUI and hands over to the program's
// WinMain.  The program reads no command-line argument, so none reaches Qt
// either.
#include <QApplication>

#include "platform/entry.h"

int main(int, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  return WinMain(ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
}
