// A window's exposed parts as Qt's accessibility shows them to assistive
// tools: order, names, places, the press action and the focus.  That tools hear
// of changes is seen through AT-SPI by the end-to-end accessibility test.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/accessible.h"
#include "platform/framework.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

// Each test gets a fixture, and so a window, of its own, so the same part ids can be used again
// from one test to the next without meeting parts left over from before.
class Exposing : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Attr.W = 200;
    window.Attr.H = 100;
    support::CreateWindowFor(window);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use HWindow
    // without checking it again.
    ASSERT_NE(window.HWindow, nullptr);
  }
  QAccessibleInterface* Client() { return QAccessible::queryAccessibleInterface(window.HWindow->Client()); }
  TWindow window{nullptr, "Parts"};
};

// The parts are exposed as 8, 2, 7, 0 and then 2 once more, so neither the order of the calls nor
// a plain append could give the expected order 0, 2, 7, 8.
TEST_F(Exposing, PartsShowInIdOrderWithTheirNamesPlacesAndPress) {
  ExposeButton(window.HWindow, 8, RECT{60, 40, 100, 50}, "Side 1", [] {});
  ExposeButton(window.HWindow, 2, RECT{30, 2, 49, 19}, "Shuffle", [] {});
  // The name is given in a single-byte encoding, where E9 is an accented e. The expected name is
  // read as UTF-8, so the two agree only if the byte is decoded and not passed on as it stands.
  ExposeButton(window.HWindow, 7, RECT{10, 60, 150, 76}, "caf\xE9", [] {});
  ExposeButton(window.HWindow, 0, RECT{1, 2, 20, 19}, "Add", [] {});
  ExposeButton(window.HWindow, 2, RECT{31, 3, 50, 20}, "Shuffle", [] {});  // again: replaced

  struct Expected {
    const char* name;
    QRect area;
  };
  // A RECT gives its right and bottom edges, a QRect its width and height: {31, 3, 50, 20} becomes
  // 50 - 31 = 19 wide and 20 - 3 = 17 high.
  const Expected expected[] = {
      {"Add", QRect(1, 2, 19, 17)},
      {"Shuffle", QRect(31, 3, 19, 17)},
      {"caf\u00E9", QRect(10, 60, 140, 16)},
      {"Side 1", QRect(60, 40, 40, 10)},
  };
  QAccessibleInterface* client = Client();
  ASSERT_NE(client, nullptr);
  ASSERT_EQ(client->childCount(), 4);
  // Accessibility reports places in screen coordinates while the parts were exposed in client
  // coordinates, so each expected area is moved by the client area's origin.
  const QPoint origin = window.HWindow->Client()->mapToGlobal(QPoint(0, 0));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    QAccessibleInterface* part = client->child(i);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->role(), QAccessible::Button);
    EXPECT_EQ(part->text(QAccessible::Name), QString::fromUtf8(expected[i].name));
    EXPECT_EQ(part->rect(), expected[i].area.translated(origin));
    EXPECT_EQ(part->parent(), client);
    EXPECT_EQ(client->indexOfChild(part), i);
    QAccessibleActionInterface* action = part->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // childAt takes a screen point, which rect() already gives. No two of the areas overlap, so
    // the centre of each belongs to one part alone.
    const QPoint inside = part->rect().center();
    EXPECT_EQ(client->childAt(inside.x(), inside.y()), part);
  }
}

// The window is a frame named by its title; its focus part has the focus
// whenever the client area has the keyboard, also when the part is exposed
// after the focus was given to it.
TEST_F(Exposing, TheFocusPartHasTheFocusWhileTheClientAreaHasTheKeyboard) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.HWindow->Top());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Parts"));

  // The focus is given to id 7 while no part has that id yet; the part exposed below must pick it
  // up.
  FocusPart(window.HWindow, 7);
  ExposeButton(window.HWindow, 0, RECT{1, 2, 20, 19}, "Add", [] {});
  ExposeButton(window.HWindow, 7, RECT{65, 108, 367, 269}, "Side 1: cat", [] {});
  // Children are counted by position and not by id: with ids 0 and 7 exposed, part 7 is child 1.
  QAccessibleInterface* card = Client()->child(1);
  QAccessibleInterface* add = Client()->child(0);
  QWidget* top = window.HWindow->Top();
  top->show();
  top->activateWindow();
  // Qt gives a widget the keyboard focus only in the active window, so without this wait
  // hasFocus() below could still be false.
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  window.HWindow->Client()->setFocus();
  ASSERT_TRUE(window.HWindow->Client()->hasFocus());
  EXPECT_TRUE(card->state().focusable);
  // The focus is told a moment later, and only then does the card have it.
  EXPECT_FALSE(card->state().focused);
  // qWaitFor runs the event loop while it polls, which lets the delayed focus notice arrive; it
  // gives up after two seconds.
  EXPECT_TRUE(QTest::qWaitFor([card] { return card->state().focused; }, 2000));
  EXPECT_FALSE(add->state().focusable);
  EXPECT_EQ(Client()->focusChild(), card);

  // Losing the focus is not delayed: no events are processed between this call and the checks.
  window.HWindow->Client()->clearFocus();
  EXPECT_FALSE(card->state().focused);
  EXPECT_EQ(Client()->focusChild(), nullptr);
}

TEST_F(Exposing, APressRunsAsAMessageOfItsOwnAndNotBehindAModal) {
  int presses = 0;
  // The counter is captured by reference, so the same part serves both halves of the test: one
  // press that arrives and one that must not.
  ExposeButton(window.HWindow, 0, RECT{1, 2, 20, 19}, "Add", [&] { ++presses; });
  QAccessibleActionInterface* action = Client()->child(0)->actionInterface();
  ASSERT_NE(action, nullptr);

  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(presses, 0) << "the press ran inside the tool's request";
  QApplication::processEvents();
  EXPECT_EQ(presses, 1);

  // The dialog is shown and not executed, so control stays here and the second press can be sent
  // while the dialog blocks the window. The count then has to stay at 1.
  QDialog modal;
  modal.setModal(true);
  modal.show();
  action->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(presses, 1) << "a press reached the window behind a modal dialog";
}

TEST_F(Exposing, APressMayCloseTheWindowAndItsPartsGoWithIt) {
  // The press handler closes the window that owns the part being pressed, so the window has to
  // survive its own handler running.
  ExposeButton(window.HWindow, 6, RECT{244, 2, 263, 19}, "Exit", [&] { window.CloseWindow(); });
  ExposeButton(window.HWindow, 7, RECT{66, 190, 367, 206}, "cat", [] {});
  QAccessibleInterface* exit = Client()->child(0);
  // The id is kept because the interface pointer may not be used once the window has gone; looking
  // the id up afterwards must give null.
  const QAccessible::Id id = QAccessible::uniqueId(exit);
  exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(window.HWindow, nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the part outlived its window";
  // processEvents() leaves deferred deletions waiting, so they are carried out here, before the
  // fixture is torn down.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
