#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <vector>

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

// A help file of two topics, the index with two links, written to
// "deck.hlp" in the current directory.
void WriteTwoTopics() {
  support::WriteFileBytes(std::filesystem::current_path() / "deck.hlp",
                          "#topic index Using the deck\n"
                          "Welcome to the deck.\n"
                          "\n"
                          "See [[cards|how cards work]] or [[index|this page]].\n"
                          "#topic cards Cards\n"
                          "A card has two sides.\n");
}

// Opens "deck.hlp" with the keyboard in its text.
QTextBrowser* OpenWithKeyboardInText() {
  if (WinHelp(0, "deck.hlp", HELP_INDEX, 0) != TRUE) return nullptr;
  if (!QTest::qWaitForWindowActive(CurrentHelpWindow())) return nullptr;
  Browser()->setFocus(Qt::TabFocusReason);
  return Browser()->hasFocus() ? Browser() : nullptr;
}

TEST(Help, EscapeClosesTheHelpWindowWhereverTheKeyboardIs) {
  support::ScratchDirectory scratch;
  WriteTwoTopics();
  for (const QString where : {"text", "&Contents", "&Back"}) {
    SCOPED_TRACE(where.toStdString());
    QTextBrowser* browser = OpenWithKeyboardInText();
    ASSERT_NE(browser, nullptr);
    QWidget* focus = browser;
    for (QPushButton* button : CurrentHelpWindow()->findChildren<QPushButton*>()) {
      if (button->text() == where) focus = button;
    }
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_A);
    EXPECT_TRUE(CurrentHelpWindow()->isVisible()) << "another key closed it";
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(CurrentHelpWindow()->isVisible());
  }
}

TEST(Help, TheArrowKeysMoveACaretThroughTheTextLineByLine) {
  support::ScratchDirectory scratch;
  WriteTwoTopics();
  QTextBrowser* browser = OpenWithKeyboardInText();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->textCursor().block().text(), "Using the deck");
  QTest::keyClick(browser, Qt::Key_Down);
  EXPECT_EQ(browser->textCursor().block().text(), "Welcome to the deck.");
  EXPECT_FALSE(browser->textCursor().hasSelection());
  QTest::keyClick(browser, Qt::Key_Down);
  EXPECT_EQ(browser->textCursor().block().text(), "See how cards work or this page.");
  QTest::keyClick(browser, Qt::Key_Up);
  EXPECT_EQ(browser->textCursor().block().text(), "Welcome to the deck.");
}

// What a screen reader reads of the text: a read-only document with a
// caret, whose line at the caret follows the arrow keys.
TEST(Help, ToolsReadTheTextAsADocumentLineByLineAtTheCaret) {
  support::ScratchDirectory scratch;
  WriteTwoTopics();
  QTextBrowser* browser = OpenWithKeyboardInText();
  ASSERT_NE(browser, nullptr);
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(browser);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->role(), QAccessible::Document);
  EXPECT_TRUE(text->state().readOnly);
  EXPECT_TRUE(text->state().focused);
  QAccessibleTextInterface* reading = text->textInterface();
  ASSERT_NE(reading, nullptr);

  struct Step {
    Qt::Key key;  // Qt::Key_unknown: none, as the text gets the keyboard
    const char* line;
  };
  const Step steps[] = {{Qt::Key_unknown, "Using the deck"},
                        {Qt::Key_Down, "Welcome to the deck."},
                        {Qt::Key_Down, "See how cards work or this page."},
                        {Qt::Key_Up, "Welcome to the deck."},
                        {Qt::Key_Up, "Using the deck"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    if (step.key != Qt::Key_unknown) QTest::keyClick(browser, step.key);
    int start = -1;
    int end = -1;
    const QString line =
        reading->textAtOffset(reading->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(line, step.line);
    EXPECT_EQ(reading->text(start, end), line);
    EXPECT_LE(start, reading->cursorPosition());
    EXPECT_GE(end, reading->cursorPosition());
  }
  EXPECT_EQ(reading->characterCount(), browser->document()->characterCount() - 1);
}

// The links that assistive tools find under `object`, each with whether it
// has their focus and whether its parent counts it among its children (a
// tool drops an object that it does not).
struct Link {
  QString name;
  bool focused;
  bool childOfParent;
};
std::vector<Link> LinksUnder(QAccessibleInterface* object) {
  std::vector<Link> links;
  for (int i = 0; i < object->childCount(); ++i) {
    QAccessibleInterface* child = object->child(i);
    if (!child) continue;
    if (child->role() == QAccessible::Link) {
      links.push_back({child->text(QAccessible::Name), bool(child->state().focused),
                       child->parent() == object && object->indexOfChild(child) == i});
    }
    for (const Link& link : LinksUnder(child)) links.push_back(link);
  }
  return links;
}

// Which link the tools are shown as having the focus; "" for none.
QString FocusedLinkUnder(QAccessibleInterface* object) {
  QCoreApplication::processEvents();  // what the page's arrival posted
  const std::vector<Link> links = LinksUnder(object);
  if (links.empty()) return QString();
  EXPECT_EQ(links.size(), 1u);
  EXPECT_TRUE(links[0].focused);
  EXPECT_TRUE(links[0].childOfParent);
  return links[0].name;
}

TEST(Help, TheLinkThatTabReachesIsAFocusedLinkToToolsAndAPageIsNamedByItsTitle) {
  support::ScratchDirectory scratch;
  WriteTwoTopics();
  QTextBrowser* browser = OpenWithKeyboardInText();
  ASSERT_NE(browser, nullptr);
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(browser);
  EXPECT_EQ(text->text(QAccessible::Name), "Using the deck");
  EXPECT_EQ(FocusedLinkUnder(text), "");

  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* title;  // of the page then shown
    const char* link;   // the link then focused, "" for none
  };
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, "Using the deck", "how cards work"},
      {Qt::Key_Tab, Qt::NoModifier, "Using the deck", "this page"},
      {Qt::Key_Backtab, Qt::NoModifier, "Using the deck", "how cards work"},
      {Qt::Key_Return, Qt::NoModifier, "Cards", ""},
      // Back returns to the link that was followed.
      {Qt::Key_Left, Qt::AltModifier, "Using the deck", "how cards work"},
      {Qt::Key_Tab, Qt::NoModifier, "Using the deck", "this page"},
      // Past the last link the keyboard leaves the text.
      {Qt::Key_Tab, Qt::NoModifier, "Using the deck", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.link);
    QTest::keyClick(browser, step.key, step.modifiers);
    QCoreApplication::processEvents();  // what the page's arrival posted
    // A page opened is told to the tools as a new object for the text.
    text = QAccessible::queryAccessibleInterface(browser);
    EXPECT_EQ(text->text(QAccessible::Name), step.title);
    EXPECT_EQ(FocusedLinkUnder(text), step.link);
  }
  EXPECT_FALSE(browser->hasFocus());
}

// What a sighted user sees of the text and of the pointer over a link is a
// text browser's.
TEST(Help, TheTextLooksAndFollowsThePointerAsAPlainBrowser) {
  support::ScratchDirectory scratch;
  WriteTwoTopics();
  ASSERT_EQ(WinHelp(0, "deck.hlp", HELP_INDEX, 0), TRUE);
  QTextBrowser* browser = Browser();
  browser->clearFocus();  // no caret
  QTextBrowser plain;
  plain.setTextInteractionFlags(browser->textInteractionFlags());
  plain.resize(browser->size());
  plain.setHtml(browser->toHtml());
  // A child's picture has an alpha channel, a window's none.
  EXPECT_EQ(browser->grab().toImage().convertToFormat(QImage::Format_RGB32),
            plain.grab().toImage().convertToFormat(QImage::Format_RGB32));

  const QPoint link = browser->cursorRect(browser->document()->find("how cards work")).center();
  QTest::mouseMove(browser->viewport(), link);
  EXPECT_EQ(browser->viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(browser->viewport(), QPoint(2, 2));
  EXPECT_EQ(browser->viewport()->cursor().shape(), Qt::ArrowCursor);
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
