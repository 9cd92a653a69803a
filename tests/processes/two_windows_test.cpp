// Two windows at once: two processes that change cards within 0.2 s of each
// other, in one folder (each its own card file, one lxmtemp.bac) or on one
// card file (each from its own folder).  No deck may be damaged or mixed
// with another, and each window must tell the truth: it changed its deck,
// or it said the other window was busy and changed nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "processes/child_process.h"
#include "processes/child_texts.h"
#include "processes/deck_files.h"
#include "support/card_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using processes::Child;
using processes::kChildDeadline;
using processes::Message;
using processes::Outcome;
using processes::ReadIfThere;
using processes::SizeOf;

constexpr char kFolderBusy[] =
    "Another Lexmora window is rewriting cards in this folder.  Try again when it has finished.";
constexpr char kCardFileBusy[] =
    "Another Lexmora window is changing this card file.  Try again when it has finished.";
// Edit finds the card file rewritten by the other window between reading
// its card and writing it back.
constexpr char kEditOverrun[] =
    "The card file has changed since this card was read.  The revision was not stored.";
// Delete finds the card file rewritten by the other window since its card
// was shown.
constexpr char kDeleteOverrun[] =
    "The card file has been changed by another program: the card in this place is now the one shown.  "
    "No card was deleted.";

constexpr int kCards = 32000;
constexpr std::size_t kCurrent = 1000;

// A deck whose every side names the deck, so that cards of two decks never
// look alike.
std::string LetteredDeck(char letter, int count) {
  std::string deck;
  deck.reserve(static_cast<std::size_t>(count) * processes::kRecord);
  for (int i = 0; i < count; ++i) {
    deck += support::CardRecord(std::string(1, letter) + "-front-" + std::to_string(i),
                                std::string(1, letter) + "-back-" + std::to_string(i));
  }
  return deck;
}

std::string Apply(const std::string& command, const std::string& deck) {
  return processes::Apply(command, deck, kCurrent);
}

// Whose cards a file holds, for failure messages.
std::string Whose(const std::optional<std::string>& bytes) {
  if (!bytes) return "nothing (missing)";
  std::map<char, int> cards;
  for (std::size_t at = 0; at + processes::kRecord <= bytes->size(); at += processes::kRecord) {
    ++cards[(*bytes)[at]];
  }
  std::string text = SizeOf(bytes);
  if (bytes->size() >= processes::kRecord) text += ":";
  for (auto [letter, count] : cards) {
    std::string deck = letter >= 'a' && letter <= 'z' ? std::string(1, letter) : "?";
    text += (text.back() == ':' ? " " : ", ") + std::to_string(count) + " of deck " + deck;
  }
  return text;
}

struct Window {
  fs::path folder;
  std::string cardFile;
  std::string command;
};

std::string Said(const Outcome& outcome) {
  std::string text;
  for (const Message& message : outcome.messages) text += " \"" + message.text + "\"";
  return text.empty() ? " nothing" : text;
}

// Starts both windows, lets the first go and the second `offset` later, and
// waits for both.  Whether each one's command took effect: it said nothing
// and ran to its end (true), or it said only one of `refusals` (false).
std::vector<bool> RunTogether(const std::vector<Window>& windows, std::chrono::milliseconds offset,
                              const std::vector<std::string>& refusals, const std::string& context) {
  std::vector<std::unique_ptr<Child>> children;
  for (const Window& window : windows) {
    processes::ChildOptions options{.card = kCurrent, .waitForGo = true};
    children.push_back(std::make_unique<Child>(window.folder, window.cardFile,
                                               std::vector<std::string>{window.command}, options));
  }
  for (auto& child : children) EXPECT_TRUE(child->WaitReady(kChildDeadline)) << context;
  children[0]->Go();
  std::this_thread::sleep_for(offset);
  children[1]->Go();
  std::vector<bool> tookEffect;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Outcome outcome = children[i]->Wait(kChildDeadline);
    std::string who = context + ", window " + std::to_string(i + 1) + " (" + windows[i].command + ")";
    EXPECT_TRUE(outcome.finished) << who << " did not run to its end:\n" << outcome.output;
    bool refused = outcome.messages.size() == 1 &&
                   std::find(refusals.begin(), refusals.end(), outcome.messages[0].text) != refusals.end();
    EXPECT_TRUE(outcome.messages.empty() || refused) << who << " said" << Said(outcome);
    tookEffect.push_back(!refused);
  }
  return tookEffect;
}

void ExpectScratchEmpty(const fs::path& folder, const std::string& context) {
  std::optional<std::string> scratch = ReadIfThere(folder / "lxmtemp.bac");
  EXPECT_TRUE(!scratch || scratch->empty()) << context << ": lxmtemp.bac holds " << SizeOf(scratch);
}

// Prints how many commands took effect and how many were refused.
void PrintFigures(const char* what, const std::vector<bool>& tookEffect) {
  long took = std::count(tookEffect.begin(), tookEffect.end(), true);
  std::printf("%s: %zu commands, %ld took effect, %ld refused\n", what, tookEffect.size(), took,
              static_cast<long>(tookEffect.size()) - took);
}

struct Pair {
  const char* first;
  const char* second;
  std::chrono::milliseconds offset;
};

TEST(TwoWindows, RewritingInOneFolderKeepEachDeckToItself) {
  const Pair pairs[] = {
      {"flip", "flip", 0ms},     {"shuffle", "flip", 50ms},     {"delete", "shuffle", 100ms},
      {"flip", "delete", 150ms}, {"shuffle", "shuffle", 200ms}, {"flip", "shuffle", 20ms},
  };
  const std::string decks[] = {LetteredDeck('a', kCards), LetteredDeck('b', kCards)};
  support::ScratchDirectory dir;
  std::vector<bool> all;
  int trial = 0;
  for (const Pair& pair : pairs) {
    std::string context = std::string("one folder, ") + pair.first + " and " + pair.second + " " +
                          std::to_string(pair.offset.count()) + " ms apart";
    fs::path folder = dir.Path() / ("trial" + std::to_string(++trial));
    fs::create_directory(folder);
    std::vector<Window> windows = {{folder, (folder / "a.LXM").string(), pair.first},
                                   {folder, (folder / "b.LXM").string(), pair.second}};
    for (int i = 0; i < 2; ++i) support::WriteFileBytes(windows[i].cardFile, decks[i]);
    std::vector<bool> tookEffect = RunTogether(windows, pair.offset, {kFolderBusy}, context);
    all.insert(all.end(), tookEffect.begin(), tookEffect.end());
    for (int i = 0; i < 2; ++i) {
      std::optional<std::string> after = ReadIfThere(windows[i].cardFile);
      std::string expected = tookEffect[i] ? Apply(windows[i].command, decks[i]) : decks[i];
      EXPECT_TRUE(after == expected) << context << ": card file " << i + 1 << " holds " << Whose(after)
                                     << ", not the " << (tookEffect[i] ? "new" : "old") << " deck "
                                     << SizeOf(expected);
    }
    ExpectScratchEmpty(folder, context);
  }
  PrintFigures("one folder", all);
}

TEST(TwoWindows, ChangingOneCardFileTakeTurns) {
  const Pair pairs[] = {
      {"flip", "flip", 0ms},   {"flip", "shuffle", 50ms},  {"delete", "flip", 100ms}, {"add", "flip", 20ms},
      {"shuffle", "add", 0ms}, {"edit", "shuffle", 150ms}, {"flip", "edit", 200ms},
  };
  const std::string deck = LetteredDeck('c', kCards);
  support::ScratchDirectory dir;
  std::vector<bool> all;
  int trial = 0;
  for (const Pair& pair : pairs) {
    std::string context = std::string("one card file, ") + pair.first + " and " + pair.second + " " +
                          std::to_string(pair.offset.count()) + " ms apart";
    fs::path base = dir.Path() / ("trial" + std::to_string(++trial));
    std::vector<Window> windows = {{base / "first", (base / "deck.LXM").string(), pair.first},
                                   {base / "second", (base / "deck.LXM").string(), pair.second}};
    for (const Window& window : windows) fs::create_directories(window.folder);
    support::WriteFileBytes(windows[0].cardFile, deck);
    std::vector<bool> tookEffect =
        RunTogether(windows, pair.offset, {kCardFileBusy, kEditOverrun, kDeleteOverrun}, context);
    all.insert(all.end(), tookEffect.begin(), tookEffect.end());

    // The commands that took effect, applied one after the other in either
    // order: nothing lost between them, nothing applied twice.
    std::vector<std::string> applied;
    for (int i = 0; i < 2; ++i) {
      if (tookEffect[i]) applied.push_back(windows[i].command);
    }
    std::vector<std::string> acceptable = {deck};
    if (applied.size() == 1) acceptable = {Apply(applied[0], deck)};
    if (applied.size() == 2) {
      acceptable = {Apply(applied[1], Apply(applied[0], deck)), Apply(applied[0], Apply(applied[1], deck))};
    }
    std::optional<std::string> after = ReadIfThere(windows[0].cardFile);
    bool fits = after && (*after == acceptable[0] || *after == acceptable.back());
    EXPECT_TRUE(fits) << context << ": the card file holds " << Whose(after) << " after " << applied.size()
                      << " commands took effect, which is not the deck they make";
    for (const Window& window : windows) ExpectScratchEmpty(window.folder, context);
  }
  PrintFigures("one card file", all);
}

}  // namespace

namespace {

// The file call of Flip at which a window has locked its card file and is
// about to open and lock lxmtemp.bac.
constexpr long kBeforeScratch = 4;

// Meanwhile another window's rewrite in place stops on a full disk (a seam)
// with the only whole copy of its deck in lxmtemp.bac.  The waiting window
// must not throw that copy away when it goes on: it judges lxmtemp.bac
// under the lock it keeps for its whole rewrite.
TEST(TwoWindows, ARescueLeftWhileAnotherWindowWaitedIsKept) {
  support::ScratchDirectory dir;
  const fs::path& folder = dir.Path();
  std::string first = (folder / "a.LXM").string();
  std::string second = (folder / "b.LXM").string();
  std::string scratch = (folder / "lxmtemp.bac").string();
  std::string deckA = LetteredDeck('a', 500);
  std::string deckB = LetteredDeck('b', 500);
  support::WriteFileBytes(first, deckA);
  fs::create_hard_link(first, folder / "a-too.LXM");
  support::WriteFileBytes(second, deckB);
  support::WriteFileBytes(scratch, "");

  Child waiting(folder, second, {"flip"}, {.waitForGo = true, .pauseAtCall = kBeforeScratch});
  ASSERT_TRUE(waiting.WaitReady(kChildDeadline));
  waiting.Go();
  ASSERT_TRUE(waiting.WaitReady(kChildDeadline)) << "the waiting window did not reach its pause";

  Outcome failed = processes::Run(folder, first, {"flip"}, kChildDeadline, {.failCopyBack = true});
  ASSERT_EQ(failed.messages.size(), 1u) << failed.output;
  EXPECT_TRUE(failed.messages[0].text.ends_with("Its cards are safe in " + scratch)) << failed.messages[0].text;
  std::string rescue = processes::Flipped(deckA);
  ASSERT_TRUE(ReadIfThere(scratch) == rescue) << "lxmtemp.bac holds " << SizeOf(ReadIfThere(scratch));

  waiting.Go();
  Outcome later = waiting.Wait(kChildDeadline);
  EXPECT_TRUE(later.finished) << later.output;
  std::optional<std::string> kept = ReadIfThere(scratch);
  EXPECT_TRUE(kept == rescue) << "after the waiting window's Flip, which said" << Said(later)
                              << ", lxmtemp.bac holds " << Whose(kept) << ", not the rescued deck a";
}

}  // namespace

namespace {

using processes::ShownAtEnd;

// A window shows a card while another program changes the card file under
// it: another window reverses the deck or revises that very card, or the
// file is cut short before it.  Delete in the first window deletes nothing
// and says so; it shows the card now at that place, or, where there is
// none, the card it showed.
TEST(TwoWindows, DeleteOfACardAnotherProgramHasChangedDeletesNothing) {
  constexpr int kCount = 20000;
  constexpr int kShown = 2;
  const std::string changed = kDeleteOverrun;
  const std::string gone =
      "The card file has been changed by another program: this card is no longer in it.  No card was "
      "deleted.";
  struct Row {
    const char* change;  // the other window's command, or "cut"
    std::string message;
    std::string shown;  // the side the first window shows afterwards
  };
  const Row rows[] = {
      {"shuffle", changed, "e-front-" + std::to_string(kCount - 1 - kShown)},
      {"edit", changed, child_texts::EditFront},
      {"cut", gone, "e-front-" + std::to_string(kShown)},
  };
  const std::string deck = LetteredDeck('e', kCount);
  support::ScratchDirectory dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    fs::path base = dir.Path() / row.change;
    fs::create_directories(base / "first");
    fs::create_directories(base / "second");
    std::string cardFile = (base / "deck.LXM").string();
    support::WriteFileBytes(cardFile, deck);

    Child viewer(base / "first", cardFile, {"delete"}, {.card = kShown, .waitForGo = true});
    ASSERT_TRUE(viewer.WaitReady(kChildDeadline));
    if (std::string(row.change) == "cut") {
      fs::resize_file(cardFile, kShown * processes::kRecord);
    } else {
      Outcome other = processes::Run(base / "second", cardFile, {row.change}, kChildDeadline, {.card = kShown});
      ASSERT_TRUE(other.finished && other.messages.empty()) << other.output;
    }
    std::optional<std::string> before = ReadIfThere(cardFile);
    viewer.Go();
    Outcome outcome = viewer.Wait(kChildDeadline);
    EXPECT_TRUE(outcome.finished) << outcome.output;
    ASSERT_EQ(outcome.messages.size(), 1u) << "the first window said" << Said(outcome);
    EXPECT_EQ(outcome.messages[0].text, row.message);
    EXPECT_TRUE(ReadIfThere(cardFile) == before) << "the card file now holds " << Whose(ReadIfThere(cardFile));
    EXPECT_EQ(ShownAtEnd(outcome), row.shown);
    ExpectScratchEmpty(base / "first", row.change);
  }
}

}  // namespace
