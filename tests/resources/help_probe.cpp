// Loaded into the program with LD_PRELOAD, the help probe uses it as a
// person would: once the main window's menu is up it chooses Help > Help,
// then prints "help window title: TITLE" and the window's text on standard
// output and ends the program.  Ten seconds without a help window end it
// too.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextBrowser>
#include <QTimer>

#include <cstdio>

namespace {

QAction* HelpCommand() {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* menu = qobject_cast<QMenu*>(widget);
    if (!menu || menu->title() != QLatin1String("&Help")) continue;
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String("&Help")) return action;
  }
  return nullptr;
}

QTextBrowser* ShownHelp() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (auto* browser = window->findChild<QTextBrowser*>()) return browser;
  }
  return nullptr;
}

void Poll() {
  auto* clock = new QElapsedTimer;
  clock->start();
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, clock] {
    static bool asked = false;
    if (!asked) {
      if (QAction* help = HelpCommand()) {
        help->trigger();
        asked = true;
      }
    } else if (QTextBrowser* browser = ShownHelp()) {
      std::printf("help window title: %s\n%s\n", qPrintable(browser->window()->windowTitle()),
                  qPrintable(browser->toPlainText()));
      std::fflush(stdout);
      poll->stop();
      QCoreApplication::exit(0);
      return;
    }
    if (clock->elapsed() > 10000) {
      std::printf("%s\n", asked ? "no help window" : "no Help command");
      std::fflush(stdout);
      poll->stop();
      QCoreApplication::exit(1);
      return;
    }
  });
  poll->start(50);
}

// Called while the application object is being built: the polling starts
// once its event loop runs.
void Probe() { QMetaObject::invokeMethod(QCoreApplication::instance(), Poll, Qt::QueuedConnection); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Probe)
