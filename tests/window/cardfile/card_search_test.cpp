// The card search: what it finds, in which order, how it compares, what it
// costs in reads, how it ends when the file is not what the view says, and
// that it finds what a scan reading every 40-byte window on its own finds.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/file_faults.h"
#include "support/scripted_user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/card_search.h"

namespace {

using platform_testing::FileCall;
using support::CardRecord;
using support::ModalKind;
using support::ScriptedUser;
using support::SideField;
using support::WriteFileBytes;

const char kPrompt[] = "Type either side of card for search:";
const char kNotFound[] = "Card not found.";

class CardSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_testing::SetFreeSpace(64u << 20);
    window_ = std::make_unique<TTarnwickWindow>(nullptr, "Lexmora");
  }

  // Loads `bytes` as the card file, showing card `card` at side `shown` + 1
  // with the texts `word` and `meaning`.
  void Load(const std::string& bytes, int card = 0, int shown = 0, const char* word = "shown",
            const char* meaning = "other") {
    WriteFileBytes(path_, bytes);
    std::strcpy(ProtectedFileName, path_.c_str());
    loaded = 1;
    placeseek = static_cast<std::int16_t>(card);
    side = static_cast<std::int16_t>(shown);
    std::strcpy(Word, word);
    std::strcpy(Meaning, meaning);
    start = 1;
    search = 12;
  }

  // Searches for `query`, answering "Card not found." when `found` is false.
  void SearchFor(const std::string& query, bool found) {
    ScriptedUser user;
    user.TypeAndOk(query);
    if (!found) user.PressOk();
    window_->Search();
    log_ = user.Log();
  }

  void ExpectShown(int card, const std::string& side1Field, const std::string& side2Field) {
    EXPECT_EQ(placeseek, card);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(std::string(Word, 95), side1Field);
    EXPECT_EQ(std::string(Meaning, 95), side2Field);
  }

  support::ScratchDirectory dir_;
  std::string path_ = dir_ / "deck.LXM";
  TApplication application_{"Lexmora", ProgramInstance(), nullptr, "", 1};
  std::unique_ptr<TTarnwickWindow> window_;
  std::vector<support::ModalRecord> log_;
};

TEST_F(CardSearch, WithoutACardFileAsksNothing) {
  loaded = 0;
  start = 1;
  search = 12;
  ScriptedUser user;
  window_->Search();
  EXPECT_TRUE(user.Log().empty());
  EXPECT_EQ(search, 1);
  EXPECT_EQ(start, 0);
}

TEST_F(CardSearch, FindsALaterCardBySide2IgnoringCaseAndShowsItsSide1) {
  Load(CardRecord("cat", "Katze") + CardRecord("dog", "HUND") + CardRecord("bird", "Vogel"), 0, 1);
  SearchFor("hund", true);

  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].kind, ModalKind::InputDialog);
  EXPECT_EQ(log_[0].caption, "Search for Card");
  EXPECT_EQ(log_[0].text, kPrompt);
  EXPECT_EQ(log_[0].initial, "");
  ExpectShown(1, SideField("dog"), SideField("HUND"));
  EXPECT_STREQ(LastSearch, "hund");
  EXPECT_EQ(search, 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(loopforsearch, 0);
}

// Card 1 of two holds the given fields; card 0 holds nothing any query
// here matches.  The search begins on card 0.
TEST_F(CardSearch, ComparesWindowsAtTheFirst38OffsetsOfBothSides) {
  struct Row {
    const char* what;
    std::string side1;
    std::string side2;
    std::string query;
    bool found;
  };
  std::string nul(1, '\0');
  std::string q36(36, 'Q');
  const std::vector<Row> rows = {
      {"leftover bytes of an edited card", "cat" + nul + "hant" + nul, "", "hant", true},
      {"upper case in the file, lower in the query", "MIXED", "", "mixed", true},
      {"lower case in the file, upper in the query", "", "mixed", "MIXED", true},
      {"a match starting at offset 37", std::string(37, 'x') + "needle", "", "needle", true},
      {"a match starting at offset 37 of side 2", "", std::string(37, 'x') + "needle", "needle", true},
      {"a match starting at offset 38", std::string(38, 'x') + "needle", "", "needle", false},
      {"36 characters from offset 37", std::string(37, '.') + q36, "", q36, true},
      {"36 characters cut by a NUL", std::string(37, '.') + q36.substr(0, 35) + nul + "Q", "", q36, false},
      {"a match never spans a NUL", "ca" + nul + "t", "", "cat", false},
      {"only ASCII letters fold", "\xC9t\xC9", "", "\xE9t\xE9", false},
      {"brackets are not letters", "[x]", "", "{x}", false},
      {"spaces behind a text Add wrote", "dog", "", "   ", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string side1 = row.side1.size() < 95 ? SideField(row.side1) : row.side1;
    std::string side2 = SideField(row.side2);
    std::string neutral = SideField("zzz", '-') + SideField("", '-');
    Load(neutral + side1 + side2);
    SearchFor(row.query, row.found);
    if (row.found) {
      ExpectShown(1, side1, side2);
    } else {
      ASSERT_EQ(log_.size(), 2u);
      EXPECT_EQ(log_[1].text, kNotFound);
      EXPECT_EQ(placeseek, 0);
    }
  }
}

TEST_F(CardSearch, ATextOnlyOnTheCurrentCardIsNotFoundAndTheViewStays) {
  std::strcpy(LastSearch, "before");
  Load(support::NumberedDeck(3), 1, 1, "m1", "w1");
  SearchFor("w1", false);

  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].initial, "before");
  EXPECT_EQ(log_[1].kind, ModalKind::MessageBox);
  EXPECT_EQ(log_[1].text, kNotFound);
  EXPECT_EQ(log_[1].caption, "Search for Card");
  EXPECT_TRUE(log_[1].exclamation);
  EXPECT_EQ(placeseek, 1);
  EXPECT_EQ(side, 1);
  EXPECT_STREQ(Word, "m1");
  EXPECT_STREQ(Meaning, "w1");
  EXPECT_STREQ(LastSearch, "before");
  EXPECT_EQ(search, 1);
  EXPECT_EQ(start, 0);
}

TEST_F(CardSearch, FromCardZeroFindsCardZeroItself) {
  Load(support::NumberedDeck(3), 0, 1);
  SearchFor("W0", true);
  ExpectShown(0, SideField("w0"), SideField("m0"));
}

TEST_F(CardSearch, AnEmptyQueryFindsTheNextCard) {
  for (auto [from, next] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
    SCOPED_TRACE(from);
    Load(support::NumberedDeck(3), from);
    SearchFor("", true);
    EXPECT_EQ(placeseek, next);
    EXPECT_STREQ(LastSearch, "");
  }
}

TEST_F(CardSearch, ConfirmingTheOfferedQueryAgainStepsThroughTheMatches) {
  Load(CardRecord("x0", "y") + CardRecord("ab1", "y") + CardRecord("x2", "y") + CardRecord("y", "ab3") +
       CardRecord("x4", "y"));
  SearchFor("ab", true);
  EXPECT_EQ(placeseek, 1);
  for (int expected : {3, 1, 3}) {
    ScriptedUser user;
    user.PressOk();
    window_->Search();
    EXPECT_EQ(user.Log().at(0).initial, "ab");
    EXPECT_EQ(placeseek, expected);
  }

  // With one such card, other than card 0, the search after the one that
  // found it finds nothing.
  Load(support::NumberedDeck(3));
  SearchFor("m2", true);
  EXPECT_EQ(placeseek, 2);
  ScriptedUser user;
  user.PressOk().PressOk();
  window_->Search();
  EXPECT_EQ(user.Log().at(1).text, kNotFound);
  EXPECT_EQ(placeseek, 2);
}

TEST_F(CardSearch, CancelShowsThePromptAgainWithTheSameText) {
  std::strcpy(LastSearch, "m2");
  Load(support::NumberedDeck(3));
  ScriptedUser user;
  user.PressCancel().PressCancel().PressOk();
  window_->Search();
  ASSERT_EQ(user.Log().size(), 3u);
  for (const auto& shown : user.Log()) {
    EXPECT_EQ(shown.caption, "Search for Card");
    EXPECT_EQ(shown.initial, "m2");
  }
  EXPECT_EQ(placeseek, 2);
}

// Each card examined costs one read; a search that finds nothing then
// reads the starting card back, 2 reads.
TEST_F(CardSearch, TheFirstUnsuccessfulSearchFromCardZeroExaminesEveryCardTwice) {
  Load(support::NumberedDeck(4));
  platform_testing::ResetFileCallCounts();
  SearchFor("none", false);
  EXPECT_EQ(platform_testing::FileCallCount(FileCall::Read), 2 * 4 + 2);
  EXPECT_EQ(numtimessearched, 1);

  platform_testing::ResetFileCallCounts();
  SearchFor("none", false);
  EXPECT_EQ(platform_testing::FileCallCount(FileCall::Read), 4 + 2);

  placeseek = 2;
  platform_testing::ResetFileCallCounts();
  SearchFor("none", false);
  EXPECT_EQ(platform_testing::FileCallCount(FileCall::Read), 3 + 2);
  EXPECT_EQ(placeseek, 2);
}

// A file shortened elsewhere, so that the current card is past its end:
// every card is examined once from card 0, and the view stays as it was.
TEST_F(CardSearch, ACurrentCardPastTheEndExaminesEveryCardOnce) {
  Load(support::NumberedDeck(3), 7, 1, "m7", "w7");
  platform_testing::ResetFileCallCounts();
  SearchFor("none", false);
  EXPECT_EQ(platform_testing::FileCallCount(FileCall::Read), 3 + 1);  // and card 7, not there
  EXPECT_EQ(placeseek, 7);
  EXPECT_EQ(side, 1);
  EXPECT_STREQ(Word, "m7");
  EXPECT_STREQ(Meaning, "w7");

  Load(support::NumberedDeck(3), 7, 1);
  SearchFor("w1", true);
  ExpectShown(1, SideField("w1"), SideField("m1"));
}

TEST_F(CardSearch, AFileWithoutCardsHasNoCardToFind) {
  for (const char* bytes : {"", "stray bytes"}) {
    Load(bytes, 0, 0, "shown", "other");
    SearchFor("", false);
    EXPECT_EQ(log_.at(1).text, kNotFound);
    EXPECT_EQ(placeseek, 0);
    EXPECT_STREQ(Word, "shown");
    EXPECT_STREQ(Meaning, "other");
  }
}

TEST_F(CardSearch, AGoneOrUnreadableFileIsReportedAndTheViewStays) {
  const char* gone = "The card file could not be opened.  It may have been moved or deleted.";
  Load(support::NumberedDeck(3), 1, 1, "m1", "w1");
  std::filesystem::remove(path_);
  {
    ScriptedUser user;
    user.TypeAndOk("w2").PressOk();
    window_->Search();
    EXPECT_EQ(user.Log().at(1).text, gone);
    EXPECT_EQ(user.Log().at(1).caption, "Lexmora");
  }
  EXPECT_EQ(placeseek, 1);
  EXPECT_EQ(side, 1);
  EXPECT_STREQ(Word, "m1");
  EXPECT_EQ(search, 1);

  // A read that fails is never taken for data: the read of card 2, of
  // card 0, or of the found card 0 back into the view.
  for (long failing : {1, 2, 3}) {
    SCOPED_TRACE(failing);
    Load(support::NumberedDeck(3), 1, 1, "m1", "w1");
    platform_testing::FailFileCall(FileCall::Read, failing);
    ScriptedUser user;
    user.TypeAndOk("w0").PressOk();
    window_->Search();
    EXPECT_EQ(user.Log().at(1).text, gone);
    EXPECT_EQ(placeseek, 1);
    EXPECT_STREQ(Word, "m1");
    EXPECT_STREQ(Meaning, "w1");
  }
}

// The largest card file: tests/window/cards/largest_card_file_test.cpp.

// A card file grown elsewhere past the cards a card index can reach: the
// scan wraps after the last reachable card, as at the end of the file.
TEST_F(CardSearch, AFileGrownPastTheLargestWrapsAfterTheLastReachableCard) {
  Load(support::NumberedDeck(MaxCards + 1), 5);
  SearchFor("w0", true);
  ASSERT_EQ(log_.size(), 1u);
  ExpectShown(0, SideField("w0"), SideField("m0"));
}

// The scan as it once was: two seeks and two 40-byte reads for each of the
// 38 window offsets of a card.  What the scan finds must not differ from it.
namespace reference {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

bool WindowMatches(const char* window, int got, const char* query, int n) {
  for (int j = 0; j < n; ++j) {
    if (j >= got || window[j] == '\0') return false;
    if (window[j] != query[j] && UpperAscii(window[j]) != UpperAscii(query[j])) return false;
  }
  return true;
}

ScanResult ExamineWindow(const char* query, int n, LONG cards) {
  if (_llseek(hfSrcFile, CardOffset(placeseek) + loopforsearch, 0) == -1) return ScanResult::Unreadable;
  int got = _lread(hfSrcFile, Word, 40);
  if (got == 0 || (got > 0 && placeseek >= cards)) {
    placeseek = 0;
    if (_llseek(hfSrcFile, loopforsearch, 0) == -1) return ScanResult::Unreadable;
    got = _lread(hfSrcFile, Word, 40);
  }
  if (got < 0 || _llseek(hfSrcFile, 55, 1) == -1) return ScanResult::Unreadable;
  int gotSideTwo = _lread(hfSrcFile, Meaning, 40);
  if (gotSideTwo < 0) return ScanResult::Unreadable;
  return WindowMatches(Word, got, query, n) || WindowMatches(Meaning, gotSideTwo, query, n)
             ? ScanResult::Found
             : ScanResult::NotFound;
}

ScanResult ScanCards(const char* query, int n, LONG cards) {
  if (cards == 0) return ScanResult::NotFound;
  bool fromOutside = previousplaceseek < 0 || previousplaceseek >= cards;
  if (fromOutside) placeseek = 0;
  LONG mostCards = fromOutside ? cards : 2 * cards;
  LONG examined = 0;
  for (;;) {
    ScanResult window = ExamineWindow(query, n, cards);
    if (window != ScanResult::NotFound) return window;
    if (++loopforsearch < 38) continue;
    loopforsearch = 0;
    ++examined;
    if (previousplaceseek == 0 && placeseek == 0) {
      if (numtimessearched == 1) return ScanResult::NotFound;
      numtimessearched = 1;
    }
    ++placeseek;
    if (placeseek == previousplaceseek || examined >= mostCards) return ScanResult::NotFound;
  }
}

}  // namespace reference

// The globals a scan reads and leaves behind.
struct ScanState {
  ScanResult result = ScanResult::NotFound;
  std::int16_t placeseek = 0, previousplaceseek = 0, loopforsearch = 0, numtimessearched = 0;
  std::string word, meaning;

  static ScanState Now(ScanResult result) {
    return {result,
            ::placeseek,
            ::previousplaceseek,
            ::loopforsearch,
            ::numtimessearched,
            std::string(Word, sizeof Word),
            std::string(Meaning, sizeof Meaning)};
  }
  void Set() const {
    ::placeseek = placeseek;
    ::previousplaceseek = previousplaceseek;
    ::loopforsearch = loopforsearch;
    ::numtimessearched = numtimessearched;
    word.copy(Word, sizeof Word);
    meaning.copy(Meaning, sizeof Meaning);
  }
};

// Runs `scan` on the file at `path` from `before`, as Search does: the file
// opened, its whole cards counted, the scan, the file closed.
ScanState RunScan(ScanResult (*scan)(const char*, int, LONG), const std::string& path,
                  const ScanState& before, const std::string& query) {
  before.Set();
  hfSrcFile = _lopen(path.c_str(), 0);
  LONG length = _llseek(hfSrcFile, 0, 2);
  _llseek(hfSrcFile, 0, 0);
  ScanResult result = scan(query.c_str(), static_cast<int>(query.size()), length / CardRecordSize);
  _lclose(hfSrcFile);
  return ScanState::Now(result);
}

// Random decks of few distinct byte values, so that partial and folded
// matches, NULs inside windows and matches in leftover bytes are common;
// stray bytes behind the last card; queries cut from the file with their
// case changed, or made up.  Each deck is searched three times, the file
// rewritten, grown or cut between the searches, each search beginning
// where the last one left the view.
TEST(CardSearchScan, FindsWhatTheWindowByWindowScanFinds) {
  support::ScratchDirectory dir;
  std::string path = dir / "deck.LXM";
  std::mt19937 random(10);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string alphabet("aAbB \0\0\xE1\xC1", 9);
  auto bytes = [&](int count) {
    std::string made(static_cast<std::size_t>(count), 'a');
    for (char& byte : made) byte = below(4) == 0 ? static_cast<char>(random()) : alphabet[below(9)];
    return made;
  };
  auto deck = [&] { return bytes(below(12) * CardRecordSize + (below(3) == 0 ? below(CardRecordSize) : 0)); };

  for (int trial = 0; trial < 300; ++trial) {
    std::string file = deck();
    ScanState state;
    state.word = bytes(sizeof Word);
    state.meaning = bytes(sizeof Meaning);
    state.numtimessearched = static_cast<std::int16_t>(below(2));
    std::int16_t current = static_cast<std::int16_t>(below(file.size() / CardRecordSize + 3) - 1);
    for (int search = 0; search < 3; ++search) {
      switch (search == 0 ? 0 : below(4)) {
        case 0: break;
        case 1: file = deck(); break;
        case 2: file += bytes(below(3 * CardRecordSize)); break;
        case 3: file.resize(static_cast<std::size_t>(below(static_cast<int>(file.size()) + 1))); break;
      }
      WriteFileBytes(path, file);
      std::string query;
      if (below(3) != 0 && !file.empty()) {
        std::size_t at = static_cast<std::size_t>(below(static_cast<int>(file.size())));
        query = file.substr(at, static_cast<std::size_t>(below(below(6) == 0 ? 37 : 5)));
        query.resize(std::min(query.find('\0'), query.size()));
        for (char& c : query) {
          if (below(2) == 0 && std::isalpha(static_cast<unsigned char>(c))) c ^= 0x20;
        }
      } else {
        query = bytes(below(4));
        query.resize(std::min(query.find('\0'), query.size()));
      }
      state.previousplaceseek = current;
      state.placeseek = static_cast<std::int16_t>(current + 1);
      state.loopforsearch = static_cast<std::int16_t>(below(4) == 0 ? below(38) : 0);

      SCOPED_TRACE(testing::Message() << "trial " << trial << ", search " << search << ", " << file.size()
                                      << " bytes, from card " << current << ", query \"" << query << "\"");
      ScanState expected = RunScan(reference::ScanCards, path, state, query);
      ScanState got = RunScan(ScanCards, path, state, query);
      ASSERT_EQ(static_cast<int>(got.result), static_cast<int>(expected.result));
      ASSERT_EQ(got.placeseek, expected.placeseek);
      ASSERT_EQ(got.loopforsearch, expected.loopforsearch);
      ASSERT_EQ(got.numtimessearched, expected.numtimessearched);
      ASSERT_EQ(got.word, expected.word);
      ASSERT_EQ(got.meaning, expected.meaning);

      state = got;
      if (got.result == ScanResult::Found) current = got.placeseek;
    }
  }
}

}  // namespace
