#include "qt/menu_bar.h"

#include <QAction>
#include <QMenu>

#include "qt/qt_text.h"

namespace {

// Menu texts mark mnemonics with "&" and a literal "&" with "&&", as Qt does.
QString MenuText(const char* text) { return platform_text::ToQString(text ? text : ""); }

}  // namespace

QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> send) {
  auto* bar = new QMenuBar(parent);
  // The bar belongs to the window, also on desktops with a shared menu bar:
  // the window's size counts it.
  bar->setNativeMenuBar(false);
  // A popup flagged MF_HELP, and every popup after it, sits at the right end
  // of the bar.  Qt's styles cannot push items of one bar to the right, so
  // those popups go into a second bar in the first one's right corner.
  QMenuBar* rightEnd = nullptr;
  int index = 0;
  for (const PopupTemplate& popupTemplate : menu.Popups) {
    if ((popupTemplate.Flags & MF_HELP) && !rightEnd) {
      rightEnd = new QMenuBar(bar);
      bar->setCornerWidget(rightEnd, Qt::TopRightCorner);
    }
    QMenu* popup = (rightEnd ? rightEnd : bar)->addMenu(MenuText(popupTemplate.Text));
    const int popupIndex = index++;
    QObject::connect(popup, &QMenu::aboutToShow, popup,
                     [send, popupIndex] { send(WM_INITMENUPOPUP, 0, MakeLParam(popupIndex, 0)); });
    for (const MenuItemTemplate& item : popupTemplate.Items) {
      if ((item.Flags & MF_SEPARATOR) || !item.Text) {
        popup->addSeparator();
        continue;
      }
      // MF_HELP on an item of a popup changes nothing there.
      QAction* action = popup->addAction(MenuText(item.Text));
      const auto id = static_cast<WPARAM>(item.Id);
      QObject::connect(action, &QAction::triggered, bar, [bar, send, id] {
        // The command arrives as a message of its own once the menu has
        // closed.
        QMetaObject::invokeMethod(
            bar, [send, id] { send(WM_COMMAND, id, 0); }, Qt::QueuedConnection);
      });
    }
  }
  return bar;
}
