// The process entry: brings up the GUI and hands over to the program's
// WinMain.  The program reads no command-line argument, so none reaches Qt
// either.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/entry.h"
#include "qt/fonts_read_ahead.h"
#include "qt/no_display.h"
#include "qt/wayland_shell.h"
#include "qt/window_system.h"

int main(int, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication* application = MakeApplicationOrSayNoDisplay(qtArgc, qtArgv);
  // The desktop entry that stands for the program's windows: their Wayland
  // application id, by which a desktop finds the program's name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.lexmora.lexmora"));
  KeepActivationToTheProgram();
  int status;
  {
    // Ready by the time the window first measures a font, and ended by
    // the time the window is gone.
    FontsReadAhead fonts;
    status = WinMain(ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
  }
  // Workaround (Qt 6.4.2, weston 10; docs/desktops.md, "Workarounds").
  // Every window is gone and every card file closed by now.  On Wayland,
  // Debian's Qt now and then waits for good for its event thread while it
  // takes the connection down (seen under load: the thread stuck reading
  // the display), so there the process ends here, without that teardown.
  if (OnWayland()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  delete application;
  return status;
}
