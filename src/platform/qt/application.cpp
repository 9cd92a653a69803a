// The module and application objects, and the message loop of the main
// window.
#include <QApplication>
#include <QEventLoop>

#include "platform/framework.h"
#include "platform/user.h"
#include "qt/window_handle.h"

namespace {

TApplication* applicationObject = nullptr;
QEventLoop* mainLoop = nullptr;

}  // namespace

TModule::TModule(const char* AName, HINSTANCE AnInstance, const char*) : Name(AName), hInstance(AnInstance) {}

TModule::~TModule() = default;

TApplication::TApplication(const char* AName, HINSTANCE AnInstance, HINSTANCE, const char* ACmdLine, int ACmdShow)
    : TModule(AName, AnInstance, ACmdLine), nCmdShow(ACmdShow) {
  applicationObject = this;
  // The loop ends with the main window, not with Qt's last window.
  if (qApp) qApp->setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  delete MainWindow;
  if (applicationObject == this) applicationObject = nullptr;
}

void TApplication::InitMainWindow() {}

void TApplication::Run() {
  Status = 0;
  InitMainWindow();
  if (!MainWindow || !MainWindow->Create()) {
    MessageBox(0, "The main window could not be created.", Name, MB_OK | MB_ICONEXCLAMATION);
    Status = StatusNoMainWindow;
  } else {
    if (HWND window = MainWindow->HWindow; HWND__::IsLive(window)) {
      // The loop ends with the main window.
      window->WhenDestroyed([] {
        if (mainLoop) mainLoop->exit(0);
      });
      // Shown and made the active window, with the keyboard (so that
      // Alt+letter reaches its menu also where no window manager hands out
      // the focus).
      if (nCmdShow != SW_HIDE) window->Show();
    }
    if (MainWindow->HWindow) {
      QEventLoop loop;
      mainLoop = &loop;
      loop.exec();
      mainLoop = nullptr;
    }
  }
  // The Qt side of a window closed from inside one of its own handlers goes
  // once the loop is left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete MainWindow;
  MainWindow = nullptr;
}

TApplication* GetApplicationObject() { return applicationObject; }
