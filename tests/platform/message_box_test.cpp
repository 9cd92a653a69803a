/*
 * Checks how MessageBox behaves on top of Qt: the text it shows, the window it belongs to, the
 * answer it returns, and what the cursor and timers do while it is open. MessageBox blocks until
 * it is answered, so a test that expects it to return first queues its answers on a ScriptedUser.
 * An Act callback then runs against the open dialog, the Press call that follows closes it, and
 * Log() tells afterwards what was shown. The last tests cover mismatches between script and
 * modals: an answer left over, a modal without an answer, and a modal without a ScriptedUser.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/user.h"
#include "qt/window_handle.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"

namespace {

TEST(MessageBox, IsLoggedWithItsTextCaptionAndIcon) {
  support::ScriptedUser user;
  user.Act([](QDialog& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        // The caller passes Windows-1252 bytes and the box must show Unicode: \xE9 becomes U+00E9
        // and \x80 becomes U+20AC.
        EXPECT_EQ(box.text(), QString::fromUtf8("Caf\u00E9 \u20AC not found."));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Search for Card"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.buttons().size(), 1);
      })
      .PressOk();
  EXPECT_EQ(MessageBox(0, "Caf\xE9 \x80 not found.", "Search for Card", MB_OK | MB_ICONEXCLAMATION), IDOK);

  ASSERT_EQ(user.Log().size(), 1u);
  const support::ModalRecord& shown = user.Log()[0];
  EXPECT_EQ(shown.kind, support::ModalKind::MessageBox);
  // The log holds the caller's bytes, not the converted text that the box displays.
  EXPECT_EQ(shown.text, "Caf\xE9 \x80 not found.");
  EXPECT_EQ(shown.caption, "Search for Card");
  EXPECT_TRUE(shown.exclamation);
  EXPECT_FALSE(shown.hasOwner);
  EXPECT_EQ(shown.result, IDOK);
}

TEST(MessageBox, IsShownOnItsOwnerWindow) {
  TApplication application("test", ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
  TWindow window(nullptr, "Owner");
  support::CreateWindowFor(window);
  support::ScriptedUser user;
  user.Act([&](QDialog& modal) {
        // The owner's handle has to end up as the Qt parent; the next line checks that the box is
        // modal as well.
        EXPECT_EQ(modal.parentWidget(), TopLevelWidgetOf(window.HWindow));
        EXPECT_TRUE(modal.isModal());
      })
      .PressOk();
  MessageBox(window.HWindow, "To edit a card, you must be viewing the card you wish to edit.", "Lexmora",
             MB_OK | MB_ICONEXCLAMATION);
  EXPECT_TRUE(user.Log().at(0).hasOwner);
}

TEST(MessageBox, ClosingItAnswersOkToo) {
  support::ScriptedUser user;
  // The box has no Cancel button, so dismissing it must still give the one answer it offers.
  user.PressCancel();
  EXPECT_EQ(MessageBox(0, "text", "caption", MB_OK), IDOK);
  EXPECT_FALSE(user.Log().at(0).exclamation);
}

TEST(MessageBox, ShowsTheArrowOverItWhileTheWaitCursorIsOn) {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  support::ScriptedUser user;
  user.Act([](QDialog&) {
        // The assertion leaves just this callback when it fails, which keeps the next line from
        // dereferencing null.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
      })
      .PressOk();
  MessageBox(0, "Card not found.", "Search for Card", MB_OK | MB_ICONEXCLAMATION);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  // The arrow shown over the box must go when it closes, so that the cursor set before the call
  // applies again.
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the wait cursor is back";
  // The override cursor belongs to the whole application, so it is taken off here and does not
  // carry over into later tests.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A window that counts the WM_TIMER messages its routing table delivers.
class TickCounter : public TWindow {
 public:
  using TWindow::TWindow;
  void WMTimer(TMessage&) { ++ticks; }
  int ticks = 0;

 protected:
  bool RouteMessage(UINT key, TMessage& Msg) override {
    static const TResponseEntry<TickCounter> table[] = {{WM_TIMER, &TickCounter::WMTimer}};
    return RouteThrough(*this, table, key, Msg);
  }
};

TEST(MessageBox, TicksKeepArrivingWhileItIsOpen) {
  TApplication application("test", ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
  TickCounter window(nullptr, "Ticking");
  support::CreateWindowFor(window);
  SetTimer(window.HWindow, 1, 10, nullptr);
  support::ScriptedUser user;
  // The timer's period is 10 ms, and Linger delays the answer so that ticks have time to arrive.
  // The check below asks for one tick, not a number, so a slow machine does not fail it.
  user.Linger(300).PressOk();
  MessageBox(window.HWindow, "Waiting", "Lexmora", MB_OK | MB_ICONEXCLAMATION);
  // Nothing outside the message box ran a loop: every tick came inside it.
  EXPECT_GT(window.ticks, 0);
  KillTimer(window.HWindow, 1);
}

TEST(ScriptedUser, AnswersLeftOverFailTheTest) {
  // The user must be destroyed inside this block, because its destructor reports the unused
  // answers and the macro catches failures raised within the statement. Two answers are queued and
  // one box is shown, which leaves one.
  EXPECT_NONFATAL_FAILURE(
      {
        support::ScriptedUser user;
        user.PressOk().TypeAndOk("cat");
        MessageBox(0, "Used", "Lexmora", MB_OK);
      },
      "1 scripted answers were never used: TypeAndOk");
}

TEST(ScriptedUserDeathTest, AModalWithoutAnAnswerEndsTheProcessAtOnce) {
  // The statement runs in a child process, so its exit with code 1 leaves this test running; the
  // last argument is matched against what the child wrote to standard error.
  EXPECT_EXIT(
      {
        support::ScriptedUser user;
        MessageBox(0, "Unexpected", "Lexmora", MB_OK);
      },
      testing::ExitedWithCode(1),
      "no answer is queued for the message box, caption \"Lexmora\", text \"Unexpected\"");
}

TEST(ScriptedUserDeathTest, AModalWithoutAScriptedUserEndsTheProcessToo) {
  EXPECT_EXIT(MessageBox(0, "Unexpected", "Lexmora", MB_OK), testing::ExitedWithCode(1),
              "no one can answer it: message box");
}

}  // namespace
