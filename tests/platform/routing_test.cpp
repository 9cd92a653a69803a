// Messages reach a window's handlers through its routing table; everything
// else gets default handling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "qt/menu_bar.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

// One message as a handler received it: the name that handler notes, and both parameters.
struct Heard {
  std::string what;
  WPARAM wParam;
  LPARAM lParam;
};

// Notes which handler each message reached, so that a test can compare the whole sequence,
// including messages that fell through to default handling.
class RoutedWindow : public TWindow {
 public:
  RoutedWindow() : TWindow(nullptr, "Routed") {
    Attr.Style = WS_CAPTION;
    Attr.W = 200;
    Attr.H = 150;
  }
  std::vector<Heard> heard;

  void WMLButtonDown(TMessage& Msg) { Note("lbuttondown", Msg); }
  void WMLButtonUp(TMessage& Msg) { Note("lbuttonup", Msg); }
  void WMMouseMove(TMessage& Msg) { Note("mousemove", Msg); }
  void WMTimer(TMessage& Msg) { Note("timer", Msg); }
  void CMOpen(TMessage& Msg) { Note("open", Msg); }
  void DefWndProc(TMessage& Msg) override {
    Note("default", Msg);
    // Default handling still has to run; noting the message does not replace it.
    TWindow::DefWndProc(Msg);
  }

  static const TResponseEntry<RoutedWindow> Table[5];

 protected:
  bool RouteMessage(UINT key, TMessage& Msg) override { return RouteThrough(*this, Table, key, Msg); }

 private:
  void Note(const char* what, const TMessage& Msg) {
    // Without this, "default" for that paint could turn up among the messages a test sent itself.
    if (Msg.Message == WM_PAINT) return;  // the first paint of a new window
    heard.push_back(Heard{what, Msg.WParam, Msg.LParam});
  }
};

// A menu command is listed under CM_FIRST plus its id, so WM_COMMAND with wParam 100 finds the
// last entry. Ids without an entry, such as 101, go to DefWndProc.
const TResponseEntry<RoutedWindow> RoutedWindow::Table[5] = {
    {WM_LBUTTONDOWN, &RoutedWindow::WMLButtonDown}, {WM_LBUTTONUP, &RoutedWindow::WMLButtonUp},
    {WM_MOUSEMOVE, &RoutedWindow::WMMouseMove},     {WM_TIMER, &RoutedWindow::WMTimer},
    {CM_FIRST + 100, &RoutedWindow::CMOpen},
};

std::vector<std::string> WhatWasHeard(const RoutedWindow& window) {
  std::vector<std::string> what;
  for (const Heard& h : window.heard) what.push_back(h.what);
  return what;
}

TEST(Routing, EachMessageReachesOnlyItsHandlerAndTheRestGetDefaultHandling) {
  struct Case {
    UINT message;
    WPARAM wParam;
    const char* expected;
  };
  // The last case sends the number CM_FIRST + 100 as a message of its own. It equals a table key,
  // yet must not run the command, which is reached through WM_COMMAND.
  const Case cases[] = {
      {WM_LBUTTONDOWN, 0, "lbuttondown"},  {WM_TIMER, 1, "timer"},         {WM_COMMAND, 100, "open"},
      {WM_COMMAND, 101, "default"},        {WM_RBUTTONDOWN, 0, "default"}, {WM_KEYDOWN, 'A', "default"},
      {WM_ACTIVATE, WA_ACTIVE, "default"}, {CM_FIRST + 100, 0, "default"},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that its list holds what this one message caused.
    RoutedWindow window;
    support::CreateWindowFor(window);
    support::Send(window, c.message, c.wParam);
    // Comparing the whole list also catches a message that reaches both its handler and
    // DefWndProc.
    EXPECT_EQ(WhatWasHeard(window), std::vector<std::string>{c.expected})
        << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wParam;
  }
}

TEST(Routing, QtInputBecomesMessagesInArrivalOrderWhileThePointerIsOverTheClientArea) {
  RoutedWindow window;
  support::CreateWindowFor(window);
  QWidget* client = window.HWindow->Client();
  // As in Qt's own events, `button` is the one that changed and `held` the state afterwards: a
  // press includes its button, a release does not, and a move has no button of its own. The event
  // is made with new because postEvent takes ownership.
  const auto mouse = [](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    return new QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
  };
  QCoreApplication::postEvent(client, mouse(QEvent::MouseMove, {5, 6}, Qt::NoButton, {}));
  QCoreApplication::postEvent(client, mouse(QEvent::MouseButtonPress, {7, 8}, Qt::LeftButton, Qt::LeftButton));
  // Dragged off the client area: the window is not told, as it holds no capture.
  QCoreApplication::postEvent(client, mouse(QEvent::MouseMove, {-3, 8}, Qt::NoButton, Qt::LeftButton));
  // Also outside the client area, so this release is dropped and the next press follows the first
  // one directly.
  QCoreApplication::postEvent(client, mouse(QEvent::MouseButtonRelease, {500, 8}, Qt::LeftButton, {}));
  QCoreApplication::postEvent(client, mouse(QEvent::MouseButtonPress, {9, 10}, Qt::LeftButton, Qt::LeftButton));
  QCoreApplication::postEvent(client, mouse(QEvent::MouseButtonRelease, {9, 10}, Qt::LeftButton, {}));
  QCoreApplication::postEvent(client, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier));
  // Delivers the events posted to the client widget in the order they were posted.
  QCoreApplication::sendPostedEvents(client);

  // Seven events were posted and the two outside the client area are gone, which leaves five. The
  // assertion guards the indexing up to heard[4].
  ASSERT_EQ(WhatWasHeard(window),
            (std::vector<std::string>{"mousemove", "lbuttondown", "lbuttondown", "lbuttonup", "default"}));
  // lParam carries the point in client coordinates, packed as MakeLParam does it.
  EXPECT_EQ(window.heard[0].lParam, MakeLParam(5, 6));
  EXPECT_EQ(window.heard[1].lParam, MakeLParam(7, 8));
  // The button being pressed already counts as held in its own press message.
  EXPECT_EQ(window.heard[1].wParam, MK_LBUTTON);
  EXPECT_EQ(window.heard[3].lParam, MakeLParam(9, 10));
  // The table has no entry for keys, so the key press gets default handling, with the key's code
  // in wParam.
  EXPECT_EQ(window.heard[4].wParam, WPARAM{'Q'});
}

TEST(Routing, AChosenMenuItemArrivesAsItsCommandOnceTheMenuHasClosed) {
  static const MenuItemTemplate items[] = {{"&Open", 100, MF_STRING}, {"&Close", 101, MF_STRING}};
  static const PopupTemplate popups[] = {{"&File", MF_STRING, items}};
  const MenuTemplate menu{"Test", popups};
  RoutedWindow window;
  support::CreateWindowFor(window);
  QMenuBar* bar = BuildMenuBar(menu, window.HWindow->Top(), support::MessagesTo(window));
  // The File popup's actions stand in template order: index 0 is command 100 and index 1 is
  // command 101.
  const QList<QAction*> actions = bar->actions().front()->menu()->actions();

  // trigger() fires the action without the menu being opened; the command must still wait for the
  // event loop.
  actions[0]->trigger();
  actions[1]->trigger();
  EXPECT_TRUE(window.heard.empty()) << "commands are queued, not run inside the menu";
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(WhatWasHeard(window), (std::vector<std::string>{"open", "default"}));
  // Command 101 has no table entry, so default handling sees it with the id still in wParam.
  EXPECT_EQ(window.heard[1].wParam, WPARAM{101});
}

}  // namespace
