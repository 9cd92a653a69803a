// The floor of the start-up benchmark: the least a Qt program with a window
// like the program's does.  A window with a menu bar over a client area of
// the main window's size, painted as the benchmark recognises a full paint
// (a black strip over a cyan field), and a 60 ms timer that does nothing.
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class Client : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(0, 0, width(), 22, Qt::black);
    painter.fillRect(0, 22, width(), height() - 22, Qt::cyan);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Lexmora");
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(&window);
  bar->addMenu("&File")->addAction("E&xit", &application, &QApplication::quit);
  layout->setMenuBar(bar);
  auto* client = new Client;
  client->setFixedSize(407, 386);
  layout->addWidget(client);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [] {});
  tick.start(60);
  window.show();
  return application.exec();
}
