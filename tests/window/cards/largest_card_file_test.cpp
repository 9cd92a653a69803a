// The largest card file, MaxCards cards (the last at the last place a card
// index reaches), through every command that reads or writes it: each
// reaches every card of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "card_command_fixture.h"
#include "window/cards/card_click.h"

namespace {

using support::CardRecord;
using support::ReadFileBytes;
using support::ScriptedUser;
using support::SideField;

// Card i with leftover bytes of its own in each field, so that every field
// shows where it travelled.
std::string Side1(int i) { return SideField("w" + std::to_string(i), static_cast<char>('a' + i % 26)); }
std::string Side2(int i) { return SideField("m" + std::to_string(i), static_cast<char>('A' + i % 26)); }
std::string Card(int i) { return Side1(i) + Side2(i); }
// The cards `first` to `last` (both included), or the other way round.
std::string Cards(int first, int last) {
  std::string deck;
  const int step = first <= last ? 1 : -1;
  for (int i = first; i != last + step; i += step) deck += Card(i);
  return deck;
}
// `field` with `text` and a NUL written over its start.
std::string Overlay(std::string field, const std::string& text) {
  field.replace(0, text.size() + 1, text + std::string(1, '\0'));
  return field;
}
std::string TurnedCards(int count) {
  std::string deck;
  for (int i = 0; i < count; ++i) deck += Side2(i) + Side1(i);
  return deck;
}

class LargestCardFile : public support::CardCommandTest {
 protected:
  // The view shows side 1 of card `card`, whose fields are `fields`.
  void ExpectShown(int card, const std::string& fields) {
    EXPECT_EQ(placeseek, card);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(std::string(Word, 95), fields.substr(0, 95));
    EXPECT_EQ(std::string(Meaning, 95), fields.substr(95, 95));
  }
};

TEST_F(LargestCardFile, EveryCommandReachesEveryCard) {
  const std::string full = Cards(0, MaxCards - 1);
  const std::string last = Card(MaxCards - 1);
  struct Case {
    const char* what;
    const std::string* deck;  // the card file
    int card;                 // the card shown, on side 1 but where said
    std::function<void(TTarnwickWindow&, const std::string& path)> run;
  };
  const std::vector<Case> cases = {
      {"Load File", &full, 0,
       [&](TTarnwickWindow& window, const std::string& path) {
         loaded = 0;
         ScriptedUser user;
         user.ChoosePath(std::filesystem::path(path).replace_extension(""));
         TMessage message{};
         window.CMFileOpen(message);
         EXPECT_EQ(loaded, 1);
         ExpectShown(0, Card(0));
       }},
      {"the card click from the last but one to the first", &full, MaxCards - 2,
       [&](TTarnwickWindow&, const std::string&) {
         side = 1;
         ::CardClick();
         ExpectShown(MaxCards - 1, last);
         ::CardClick();
         ::CardClick();
         ExpectShown(0, Card(0));
       }},
      {"Add to a full card file", &full, 5,
       [&](TTarnwickWindow& window, const std::string& path) {
         ScriptedUser user;
         user.PressOk();
         window.Add();
         ASSERT_EQ(user.Log().size(), 1u);
         support::ExpectMessage(user.Log()[0], "The card file is full: it cannot hold more than 32767 cards.",
                                "Add Card");
         EXPECT_EQ(std::filesystem::file_size(path), MaxCards * 190u);
         EXPECT_EQ(test, 1);
       }},
      {"Edit of the last card", &full, MaxCards - 1,
       [&](TTarnwickWindow& window, const std::string& path) {
         ScriptedUser user;
         user.TypeAndOk("neu").TypeAndOk("new");
         window.EditCard();
         const std::string bytes = ReadFileBytes(path);
         ASSERT_EQ(bytes.size(), full.size());
         const std::size_t at = (MaxCards - 1) * 190u;
         EXPECT_TRUE(bytes.compare(0, at, full, 0, at) == 0) << "a card before the last changed";
         // The second side as Edit writes it: forty spaces behind its text.
         const std::string second = Overlay(Overlay(Side2(MaxCards - 1), "new"), "new" + std::string(40, ' '));
         EXPECT_EQ(bytes.substr(at), Overlay(Side1(MaxCards - 1), "neu") + second);
         EXPECT_EQ(placeseek, MaxCards - 1);
       }},
      {"Search for the last card and for one far from the first", &full, 1,
       [&](TTarnwickWindow& window, const std::string&) {
         for (int card : {MaxCards - 1, 200}) {
           ScriptedUser user;
           user.TypeAndOk((card == 200 ? "m" : "w") + std::to_string(card));
           window.Search();
           ExpectShown(card, Card(card));
         }
       }},
      {"Delete of the last card", &full, MaxCards - 1,
       [&](TTarnwickWindow& window, const std::string& path) {
         window.DeleteCard();
         EXPECT_TRUE(ReadFileBytes(path) == Cards(0, MaxCards - 2)) << "deleting the last card";
       }},
      {"Delete of card 20000", &full, 20000,
       [&](TTarnwickWindow& window, const std::string& path) {
         window.DeleteCard();
         EXPECT_TRUE(ReadFileBytes(path) == Cards(0, 19999) + Cards(20001, MaxCards - 1))
             << "deleting card 20000";
       }},
      {"Flip", &full, 0,
       [&](TTarnwickWindow& window, const std::string& path) {
         window.Flip();
         EXPECT_TRUE(ReadFileBytes(path) == TurnedCards(MaxCards)) << "turning every card over";
       }},
      {"Shuffle", &full, 0,
       [&](TTarnwickWindow& window, const std::string& path) {
         window.ShuffleCards();
         EXPECT_TRUE(ReadFileBytes(path) == Cards(MaxCards - 1, 0)) << "reversing the deck";
         ExpectShown(0, last);
         EXPECT_EQ(start, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = LoadDeck("full.LXM", *c.deck, c.card);
    start = 1;
    c.run(window_, path);
  }

  // One card short of full: Add writes the last card the file can hold.
  const std::string path = LoadDeck("short.LXM", Cards(0, MaxCards - 2));
  ScriptedUser user;
  user.TypeAndOk("last").TypeAndOk("card");
  window_.Add();
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), MaxCards * 190u);
  EXPECT_EQ(bytes.substr((MaxCards - 1) * 190u), CardRecord("last", "card"));
}

}  // namespace
