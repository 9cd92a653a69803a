// The real program with a real screen reader: Orca on openbox, what it
// speaks written down as it speaks it.  A blind user studies a deck by ear:
// what is heard at start, after Load File, after Orca's click on the card
// and on a button, after every command that changes the card, in the
// prompts and message boxes, in About and in Help.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "e2e/assistive_tools.h"
#include "e2e/desktop_session.h"
#include "support/card_fixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::Desktop;
using e2e::DesktopSession;
using e2e::ScreenReader;

class ScreenReaderUser : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = e2e::MissingScreenReader();
    if (!missing.empty()) GTEST_SKIP() << "cannot listen to a screen reader without " << missing;
    session = std::make_unique<DesktopSession>(Desktop::Openbox);
    ASSERT_TRUE(session->Ready()) << "the desktop could not be started";
    bus = std::make_unique<e2e::AccessibilityBus>(session->Display());
    ASSERT_TRUE(bus->Ready()) << "the accessibility bus did not start";
    reader = std::make_unique<ScreenReader>(session->Display());
    ASSERT_TRUE(reader->Ready()) << "Orca did not say it is on";
    ASSERT_TRUE(session->StartProgram(LEXMORA_PROGRAM)) << "the program's window did not appear; it wrote:\n"
                                                        << session->ProgramOutput() << session->ProgramState();
    // The window, then the card, which has the focus.
    ExpectHeard("Lexmora frame", "the window at start");
    ExpectHeard("Side 1 push button", "the blank card at start");
  }
  void TearDown() override {
    if (reader && HasFailure()) {
      // What Orca did, its handlers and what it heard of the program, last.
      std::string log = reader->Log();
      if (log.size() > 60000) log = log.substr(log.size() - 60000);
      std::cerr << "Orca's log, its end:\n" << log << "\n";
    }
    if (session) session->StopProgram();
    reader.reset();
    bus.reset();
  }

  void ExpectHeard(const std::string& text, const std::string& when, std::chrono::milliseconds within = 20s) {
    EXPECT_TRUE(reader->Heard(text, within)) << "not heard " << when << ": \"" << text << "\"; heard since:\n"
                                             << reader->SpokenSince();
  }
  // Opens the menu of Alt+`letter`, as a person does: again after Escape
  // when its first item is not heard; then chooses `item` by its letter.
  void Menu(const std::string& letter, const std::string& firstItem, const std::string& item) {
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
      reader->Skip();
      session->XDoTool("keydown alt");
      session->Key(letter);
      session->XDoTool("keyup alt");
      opened = reader->Heard(firstItem, 3s);
      if (!opened) session->Key("Escape");
    }
    ASSERT_TRUE(opened) << "the menu Alt+" << letter << " was not heard opening";
    session->Key(item);
  }
  // Answers the prompt that is heard saying `prompt` with `text`.
  void Answer(const std::string& prompt, const std::string& text) {
    ExpectHeard(prompt, "the prompt");
    session->Type(text);
    session->Key("Return");
  }
  // Loads `deck` by its name in the current folder, which the program was
  // started from.
  void LoadDeck(const std::string& deck) {
    support::WriteFileBytes(directory / "deck.lxm", deck);
    Menu("f", "New File", "l");
    Answer("Load a Card File", "deck.lxm");
  }
  // Orca's click (KP_Divide) on the object called `name`: on the point Orca
  // clicks, which is the object's middle, or in flat review the middle of
  // the character reviewed, a pixel to the left.  The pointer is put there
  // first.  On a busy machine AT-SPI's registry now and then presses the
  // button without moving the pointer (Orca then sees it unmoved, clicks
  // again and presses the object's action, each a second apart), so the
  // click lands where the pointer already is.
  void OrcaClicks(const std::string& name, bool flatReview) {
    const std::optional<e2e::Geometry> box = e2e::AccessibleExtents(session->Display(), name);
    ASSERT_TRUE(box) << "no object " << name << " on the screen";
    const int x = box->x + (flatReview ? std::max(0, box->width / 2 - 1) : box->width / 2);
    session->XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(box->y + box->height / 2));
    session->Key("KP_Divide");
  }
  // What the card shows now, as its name in the tree.
  std::string CardName() const {
    for (const e2e::AccessibleNode& node : e2e::AccessibleTree(session->Display())) {
      if (node.role == "push button" && node.name.rfind("Side ", 0) == 0) return node.name;
    }
    return "";
  }
  // Expects to hear what the card shows after `command`: a command that
  // asked something hears it as the keyboard comes back to the card; one
  // that did not must have changed the card (`before`) to be heard.
  void ExpectCardHeard(const std::string& command, const std::string& before = "") {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string now;
    do {
      now = CardName();
      if (now != before && reader->Heard(now + " push button", 500ms)) return;
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "after " << command << " the card shows \"" << now << "\""
                  << (now == before ? ", as before" : "") << "; heard since:\n"
                  << reader->SpokenSince();
  }

  support::ScratchDirectory directory;
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<e2e::AccessibilityBus> bus;
  std::unique_ptr<ScreenReader> reader;
};

// Orca's click (KP_Divide) on the card it has the focus on turns the card,
// and the next steps on; in flat review, on the Flip button, it runs Flip
// once.
TEST_F(ScreenReaderUser, OrcasClickTurnsTheCardAndRunsAButton) {
  const std::string deck = support::CardRecord("cat", "chat") + support::CardRecord("dog", "chien");
  LoadDeck(deck);
  ExpectHeard("Side 1: cat push button", "after Load File");

  OrcaClicks("Side 1: cat", false);
  ExpectHeard("Side 2: chat push button", "after Orca's click on the card");
  OrcaClicks("Side 2: chat", false);
  ExpectHeard("Side 1: dog push button", "after Orca's second click on the card");

  session->Key("KP_Subtract");
  ExpectHeard("Entering flat review", "flat review");
  session->Key("KP_Home");
  ExpectHeard("Add Shuffle Search Flip Edit Delete Exit", "the line of buttons");
  for (const char* button : {"Shuffle", "Search", "Flip"}) {
    session->Key("KP_Right");
    ExpectHeard(button, "the next button in flat review");
  }
  OrcaClicks("Flip", true);
  ExpectHeard("Side 1: chat push button", "after Orca's click on Flip");
  const std::string flipped = support::CardRecord("chat", "cat") + support::CardRecord("chien", "dog");
  EXPECT_EQ(support::ReadFileBytes(directory / "deck.lxm"), flipped) << "Flip did not run exactly once";
}

// Every command that changes what the card shows is heard saying the new
// side and text; so are its prompts, and a message box.
TEST_F(ScreenReaderUser, EveryChangeOfTheCardIsHeard) {
  LoadDeck(support::CardRecord("cat", "chat") + support::CardRecord("dog", "chien") +
           support::CardRecord("owl", "hibou"));
  ExpectHeard("Side 1: cat push button", "after Load File");

  Menu("c", "Add", "a");
  Answer("Type the first side of your card:", "fox");
  Answer("Type the second side of your card:", "renard");
  ExpectCardHeard("Add");

  Menu("c", "Add", "s");
  Answer("Type either side of card for search:", "dog");
  ExpectCardHeard("Search");
  EXPECT_EQ(CardName(), "Side 1: dog");

  struct Command {
    const char* letter;
    const char* name;
  };
  for (Command command : {Command{"h", "Shuffle"}, Command{"f", "Flip"}, Command{"d", "Delete"}}) {
    const std::string before = CardName();
    Menu("c", "Add", command.letter);
    ExpectCardHeard(command.name, before);
  }

  Menu("c", "Add", "e");
  Answer("Type the revised first side of your card:", "bee");
  Answer("Type the revised second side of your card:", "abeille");
  ExpectCardHeard("Edit");

  const std::string before = CardName();
  Menu("f", "New File", "n");
  ExpectCardHeard("New File", before);
  EXPECT_EQ(CardName(), "Side 1");

  Menu("c", "Add", "e");
  ExpectHeard("To edit a card, you must be viewing the card you wish to edit.", "the message box");
  session->Key("Return");
  ExpectHeard("Side 1 push button", "the card again after the message box");
}

// About is read whole as it opens; in Help the text is read from its line
// at the caret as Tab reaches it and then line by line, the links are
// announced as Tab reaches them, a topic's title as it opens, and Escape
// closes it.
TEST_F(ScreenReaderUser, AboutAndHelpAreReadWhole) {
  Menu("h", "Help", "a");
  for (const char* text :
       {"About Lexmora dialog Lexmora", "Cards to study, two sides each.", "Written by the Lexmora team.",
        "Version 1.00", "Free to share.", "Cool push button"}) {
    ExpectHeard(text, "in About");
  }
  session->Key("Escape");
  ExpectHeard("Lexmora frame", "back from About");
  ExpectHeard("Side 1 push button", "the card after About");

  support::WriteFileBytes(directory / "lxdeck.hlp",
                          "#topic index Study help\nRead this first.\n- [[cards|The card file]]: what it is\n"
                          "#topic cards The card file\nA card file holds cards.\nEach card has two sides.\n");
  Menu("h", "Help", "h");
  ExpectHeard("Study help", "as Help opens");
  // The text is a document: Tab into it reads the line at the caret, its
  // first, and Down the next.
  session->Key("Tab");
  ExpectHeard("Study help", "the first line as Tab reaches the text");
  session->Key("Down");
  ExpectHeard("Read this first.", "the second line of the index topic");
  session->Key("Up");
  ExpectHeard("Study help", "the first line again");
  session->Key("Tab");
  ExpectHeard("The card file link", "the link Tab reached");
  session->Key("Return");
  ExpectHeard("The card file", "the topic the link opened");
  session->Key("Down");
  ExpectHeard("A card file holds cards.", "the next line");
  session->Key("Down");
  ExpectHeard("Each card has two sides.", "the line after");
  session->Key("Escape");
  ExpectHeard("Lexmora frame", "back from Help");
  EXPECT_TRUE(session->FindWindow("Study help", 0ms).empty()) << "Escape did not close the Help window";
}

// Following a link in Help is heard every time, also after the text was
// read with the arrow keys before Tab reached the link: the topic it opens
// is announced, and read on line by line.
TEST_F(ScreenReaderUser, FollowingALinkInHelpIsHeardAfterReadingWithTheArrowKeys) {
  support::WriteFileBytes(directory / "lxdeck.hlp",
                          "#topic index Study help\nRead this first.\n- [[cards|The card file]]: what it is\n"
                          "Press Tab for the links.\n#topic cards The card file\nA card file holds cards.\n");
  Menu("h", "Help", "h");
  ExpectHeard("Study help", "as Help opens");
  session->Key("Tab");
  ExpectHeard("Study help", "the first line as Tab reaches the text");
  for (const char* key : {"Down", "Down", "Down", "Up", "Up"}) {
    session->Key(key);
    e2e::Pause(300ms);
  }
  ExpectHeard("Read this first.", "the second line, read again");
  session->Key("Tab");
  ExpectHeard("The card file link", "the link Tab reached");
  session->Key("Return");
  ExpectHeard("The card file", "the topic the link opened", 10s);
  session->Key("Down");
  ExpectHeard("A card file holds cards.", "the topic's next line");
}

}  // namespace
