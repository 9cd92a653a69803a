// A window's menu bar built from its menu template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/framework.h"
#include "qt/menu_bar.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

// The second value of an entry is the number its WM_COMMAND carries in WParam, so choosing "&Load"
// would report 100.
constexpr MenuItemTemplate FileItems[] = {
    {"&New", 99, MF_STRING}, {"&Load", 100, MF_STRING}, {"E&xit", 102, MF_STRING}};
// MF_HELP on an item inside a popup does not move it: the order test still expects "&Help" first.
// The separator has a null text and is recognised by its flag.
constexpr MenuItemTemplate HelpItems[] = {
    {"&Help", 200, MF_STRING | MF_HELP}, {nullptr, 0, MF_SEPARATOR}, {"&About", 201, MF_STRING}};
// Neither popup carries MF_HELP here, so both stay in the bar itself, "&File" at position 0 and
// "&Help" at 1.
constexpr PopupTemplate Popups[] = {{"&File", MF_STRING, FileItems}, {"&Help", MF_STRING, HelpItems}};
constexpr MenuTemplate Menu{"Small", Popups};

// Records the menu messages that reach its default handler, so a test can check their order and
// arguments.
class MenuWindow : public TWindow {
 public:
  MenuWindow() : TWindow(nullptr, "Menus") {
    Attr.Style = WS_CAPTION;
    Attr.W = 300;
    Attr.H = 200;
  }
  // A class of the program's module, whose menus the window may name.
  void GetWindowClass(WNDCLASS& AWndClass) override {
    // The base fills the structure first, so that the module set next is not overwritten.
    TWindow::GetWindowClass(AWndClass);
    AWndClass.hInstance = ProgramInstance();
  }
  std::vector<std::pair<UINT, LPARAM>> heard;
  void DefWndProc(TMessage& Msg) override {
    if (Msg.Message == WM_INITMENUPOPUP || Msg.Message == WM_COMMAND) {
      // Each message keeps the argument that identifies its source: WParam holds the item number
      // of a command, LParam the position of an opening popup.
      heard.emplace_back(Msg.Message, Msg.Message == WM_COMMAND ? Msg.WParam : Msg.LParam);
    }
    TWindow::DefWndProc(Msg);
  }
};

// What a popup shows: item texts, "-" for a separator.
std::vector<std::string> Shown(const QMenu* popup) {
  std::vector<std::string> texts;
  for (const QAction* action : popup->actions()) {
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return texts;
}

TEST(Menu, PopupsAndItemsComeInTemplateOrderWithTheirMnemonicsAndSeparators) {
  MenuWindow window;
  support::CreateWindowFor(window);
  QMenuBar* bar = BuildMenuBar(Menu, window.HWindow->Top(), support::MessagesTo(window));
  const QList<QAction*> popups = bar->actions();
  ASSERT_EQ(popups.size(), 2);
  EXPECT_EQ(popups[0]->text(), QString("&File"));
  EXPECT_EQ(popups[1]->text(), QString("&Help"));
  EXPECT_EQ(Shown(popups[0]->menu()), (std::vector<std::string>{"&New", "&Load", "E&xit"}));
  EXPECT_EQ(Shown(popups[1]->menu()), (std::vector<std::string>{"&Help", "-", "&About"}));
  // Index 2 is "E&xit", whose marked letter gives Alt+X.
  EXPECT_EQ(QKeySequence::mnemonic(popups[0]->menu()->actions()[2]->text()), QKeySequence(Qt::ALT | Qt::Key_X));
  for (const QAction* popup : popups) {
    for (const QAction* item : popup->menu()->actions()) EXPECT_TRUE(item->isEnabled());
  }
}

TEST(Menu, AWindowIsMadeWithItsMenuBarAboveTheClientAreaShowingEveryPopup) {
  MenuWindow window;
  // The menu must be named before the window is created, because the bar is made along with it.
  window.AssignMenu("Main");  // the program's own menu
  support::CreateWindowFor(window);
  QMenuBar* bar = window.HWindow->Top()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  QWidget* top = window.HWindow->Top();
  top->show();
  QWidget* client = window.HWindow->Client();
  // This comes to 298 by 160. The 18 is the bar's height, so the top widget checked below is 178
  // high.
  EXPECT_EQ(client->size(), QSize(298, 200 - 2 - 20 - 18));
  // QRect::bottom() is the last row inside the rectangle, hence the 1 to reach the row beneath it.
  EXPECT_EQ(client->geometry().top(), bar->geometry().bottom() + 1);
  EXPECT_EQ(top->height(), bar->height() + client->height());
  // Without this check an empty bar would pass the loop below untested.
  ASSERT_FALSE(bar->actions().isEmpty());
  for (QAction* popup : bar->actions()) {
    const QRect shown = bar->actionGeometry(popup);
    EXPECT_TRUE(!shown.isEmpty() && bar->rect().contains(shown))
        << popup->text().toStdString() << " is folded away";
  }
}

TEST(Menu, APopupFlaggedForHelpSitsAtTheRightEndOfTheBar) {
  constexpr PopupTemplate flagged[] = {{"&File", MF_STRING, FileItems},
                                       {"&Help", MF_STRING | MF_HELP, HelpItems}};
  const MenuTemplate menu{"Flagged", flagged};
  MenuWindow window;
  support::CreateWindowFor(window);
  QMenuBar* bar = BuildMenuBar(menu, nullptr, support::MessagesTo(window));
  bar->resize(300, 18);  // a window's menu bar
  bar->show();
  // The flagged popup lives in a second menu bar set as the corner widget; the cast gives null if
  // the corner is empty or holds another type.
  auto* right = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->actions().size(), 1);
  EXPECT_EQ(right->actions()[0]->text(), QString("&Help"));
  EXPECT_GT(right->geometry().left(), bar->actionGeometry(bar->actions()[0]).right());
  // right() is inclusive, so a bar 300 wide ends at 299, less its right margin.
  EXPECT_EQ(right->geometry().right(), bar->width() - 1 - bar->contentsMargins().right())
      << "flush with the right end";
  // Built without a parent, unlike the bars given a top widget, so the test has to delete it.
  delete bar;
}

TEST(Menu, AltLetterOpensAPopupWhichTellsTheWindowAndAnItemSendsItsCommand) {
  MenuWindow window;
  support::CreateWindowFor(window);
  QWidget* top = window.HWindow->Top();
  QMenuBar* bar = BuildMenuBar(Menu, top, support::MessagesTo(window));
  top->layout()->setMenuBar(bar);
  top->show();
  top->activateWindow();
  // Alt shortcuts work only in the active window, so the key must wait for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));

  QTest::keyClick(top, Qt::Key_H, Qt::AltModifier);
  QMenu* help = bar->actions()[1]->menu();
  ASSERT_TRUE(QTest::qWaitFor([help] { return help->isVisible(); }, 2000));
  ASSERT_EQ(window.heard.size(), 1u);
  // The low word is the popup's position counted from zero, so "&Help" gives 1.
  EXPECT_EQ(window.heard[0], std::make_pair(WM_INITMENUPOPUP, MakeLParam(1, 0)));

  QTest::keyClick(help, Qt::Key_A);  // its mnemonic chooses "&About"
  // Delivers events still queued, so that a posted command is counted before the check.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(window.heard.size(), 2u);
  EXPECT_EQ(window.heard[1], std::make_pair(WM_COMMAND, LPARAM{201}));
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
