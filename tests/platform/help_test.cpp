#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/help.h"
#include "platform/user.h"
#include "qt/help_file.h"
#include "qt/window_handle.h"
#include "support/card_fixtures.h"
#include "support/window_driver.h"

namespace {

// The help window: the top-level window with a text browser, or null.
QWidget* CurrentHelpWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->findChild<QTextBrowser*>()) return window;
  }
  return nullptr;
}
QTextBrowser* Browser() { return CurrentHelpWindow()->findChild<QTextBrowser*>(); }
QString Shown() { return Browser()->toPlainText(); }
void Press(const QString& button) {
  for (QPushButton* candidate : CurrentHelpWindow()->findChildren<QPushButton*>()) {
    if (candidate->text() == button) return candidate->click();
  }
  ADD_FAILURE() << "no button " << button.toStdString();
}
bool Enabled(const QString& button) {
  for (QPushButton* candidate : CurrentHelpWindow()->findChildren<QPushButton*>()) {
    if (candidate->text() == button) return candidate->isEnabled();
  }
  return false;
}

TEST(Help, AMissingHelpFileIsReportedInTheHelpWindow) {
  support::ScratchDirectory scratch;
  EXPECT_EQ(WinHelp(0, "nosuch.hlp", HELP_INDEX, 0), FALSE);
  ASSERT_NE(CurrentHelpWindow(), nullptr);
  EXPECT_TRUE(CurrentHelpWindow()->isVisible());
  EXPECT_TRUE(Shown().contains("\"nosuch.hlp\" could not be found")) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains(QString::fromStdString(scratch.Path().string()))) << Shown().toStdString();
}

TEST(Help, LooksInTheCurrentDirectoryThenBesideTheProgramThenInTheDataDirectory) {
  // The data directory is looked for where the program is installed, so an
  // installation under another prefix still finds its help.
  support::ScratchDirectory scratch;
  QDir program(QCoreApplication::applicationDirPath());
  QStringList places = HelpSearchPlaces("lxdeck.hlp");
  ASSERT_GE(places.size(), 3);
  EXPECT_EQ(places[0], QDir::current().absoluteFilePath("lxdeck.hlp"));
  EXPECT_EQ(places[1], program.absoluteFilePath("lxdeck.hlp"));
  EXPECT_EQ(places[2], QDir::cleanPath(program.absoluteFilePath("../share/lexmora/lxdeck.hlp")));
}

TEST(Help, OpensAtTheIndexTopicAndFollowsLinks) {
  support::ScratchDirectory scratch;
  support::WriteFileBytes(scratch.Path() / "deck.hlp",
                          "#topic index Using the Caf\xE9\n"
                          "Welcome.\n"
                          "See [[cards|how cards work]].\n"
                          "\n"
                          "- first item\n"
                          "- second item\n"
                          "#topic cards Cards\n"
                          "A card has two sides.\n");
  EXPECT_EQ(WinHelp(0, "deck.hlp", HELP_INDEX, 0), TRUE);
  EXPECT_TRUE(Shown().contains(QString::fromUtf8("Using the Caf\u00E9"))) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains("See how cards work.")) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains("second item"));
  EXPECT_FALSE(Shown().contains("two sides"));
  EXPECT_TRUE(Browser()->toHtml().contains("<li")) << "list items are not a list";
  EXPECT_FALSE(Enabled("&Back"));

  emit Browser()->anchorClicked(QUrl("topic:cards"));
  EXPECT_TRUE(Shown().contains("A card has two sides.")) << Shown().toStdString();
  EXPECT_FALSE(Shown().contains("Welcome."));
  EXPECT_TRUE(Enabled("&Back"));
  Press("&Back");
  EXPECT_TRUE(Shown().contains("Welcome.")) << Shown().toStdString();
  EXPECT_FALSE(Enabled("&Back"));

  emit Browser()->anchorClicked(QUrl("topic:cards"));
  Press("&Contents");
  EXPECT_TRUE(Shown().contains("Welcome.")) << Shown().toStdString();
  // Opening the file again starts its history afresh.
  EXPECT_EQ(WinHelp(0, "deck.hlp", HELP_INDEX, 0), TRUE);
  EXPECT_FALSE(Enabled("&Back"));
}

// The help window has no icon of its own: it shows the icon of the
// program's window that asked for help.
TEST(Help, TheHelpWindowCarriesTheIconOfTheWindowThatAskedForIt) {
  support::ScratchDirectory scratch;
  WinHelp(0, "nosuch.hlp", HELP_INDEX, 0);
  ASSERT_NE(CurrentHelpWindow(), nullptr);
  EXPECT_TRUE(CurrentHelpWindow()->windowIcon().isNull());

  support::IconicWindow window("probe");
  support::CreateWindowFor(window);
  WinHelp(window.HWindow, "nosuch.hlp", HELP_INDEX, 0);
  const QIcon asked = TopLevelWidgetOf(window.HWindow)->windowIcon();
  ASSERT_FALSE(asked.isNull());
  EXPECT_EQ(CurrentHelpWindow()->windowIcon().cacheKey(), asked.cacheKey());
}

}  // namespace
