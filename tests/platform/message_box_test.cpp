#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "platform/user.h"
#include "support/scripted_user.h"

namespace {

TEST(MessageBox, IsLoggedWithItsTextCaptionAndIcon) {
  support::ScriptedUser user;
  user.Act([](QDialog& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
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
  EXPECT_EQ(shown.text, "Caf\xE9 \x80 not found.");
  EXPECT_EQ(shown.caption, "Search for Card");
  EXPECT_TRUE(shown.exclamation);
  EXPECT_FALSE(shown.hasOwner);
  EXPECT_EQ(shown.result, IDOK);
}

TEST(MessageBox, ClosingItAnswersOkToo) {
  support::ScriptedUser user;
  user.PressCancel();
  EXPECT_EQ(MessageBox(0, "text", "caption", MB_OK), IDOK);
  EXPECT_FALSE(user.Log().at(0).exclamation);
}

TEST(MessageBox, TicksKeepArrivingWhileItIsOpen) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  support::ScriptedUser user;
  user.Linger(300).PressOk();
  MessageBox(0, "Waiting", "Lexmora", MB_OK | MB_ICONEXCLAMATION);
  // Nothing outside the message box ran a loop: every tick came inside it.
  EXPECT_GT(ticks, 0);
}

TEST(ScriptedUserDeathTest, AModalWithoutAnAnswerEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        support::ScriptedUser user;
        MessageBox(0, "Unexpected", "Lexmora", MB_OK);
      },
      testing::ExitedWithCode(1), "no answer is queued for the message box, caption \"Lexmora\", text \"Unexpected\"");
}

TEST(ScriptedUserDeathTest, AModalWithoutAScriptedUserEndsTheProcessToo) {
  EXPECT_EXIT(MessageBox(0, "Unexpected", "Lexmora", MB_OK), testing::ExitedWithCode(1),
              "no one can answer it: message box");
}

}  // namespace
