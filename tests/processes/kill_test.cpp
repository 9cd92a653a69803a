// Card commands on a deck of 32767 cards, killed (SIGKILL) at moments
// spread over the file calls the command makes; then the program started again,
// the card file loaded and flipped.  Every card of the old or the new deck
// must be recoverable: in the card file, or in lxmtemp.bac when the user was
// told so, at Load File or when the next rewrite refused, and still there
// after that rewrite.  A read-only lxmtemp.bac that holds what the card file
// holds (killed as a refill in place had finished) is cleared by the next
// start, which goes on and flips the card file.
//
// Each case prints its figures: kills, and what each kill left: the old
// deck whole, the new deck whole (and how often with its rescue still
// marked), the new deck rescued through the scratch file, or cards lost.
// Besides the moments around a command's phases, LEXMORA_KILLS_PER_CASE
// kills spread over each of its runs of writes (1 by default; more for a
// long run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "processes/child_process.h"
#include "processes/deck_files.h"
#include "support/card_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using processes::kChildDeadline;
using processes::Message;
using processes::Outcome;
using processes::ReadIfThere;
using processes::SizeOf;

constexpr char kRefusedStart[] = "lxmtemp.bac holds the cards of a rewrite that did not finish: ";
constexpr char kRefusedEnd[] = ".  Move it away before rewriting a card file.";

struct KillCase {
  const char* name;
  const char* command;
  int cards;
  int current;  // the current card
  // The card file has a second name, so that it cannot be replaced and is
  // rewritten in place.
  bool linked;
};

const KillCase kCases[] = {
    {"Flip", "flip", 32767, 0, false},
    {"Shuffle", "shuffle", 32767, 0, false},
    {"Delete", "delete", 32767, 20000, false},
    {"FlipInPlace", "flip", 32767, 0, true},
    {"ShuffleInPlace", "shuffle", 32767, 0, true},
    {"DeleteInPlace", "delete", 32767, 7, true},
    // Add on a full deck is refused, so it adds the last card there is room for.
    {"Add", "add", 32766, 0, false},
    {"Edit", "edit", 32767, 30000, false},
    {"EditInPlace", "edit", 32767, 5, true},
};

int KillsPerCase() {
  const char* figure = std::getenv("LEXMORA_KILLS_PER_CASE");
  int kills = figure != nullptr ? std::atoi(figure) : 0;
  return kills > 0 ? kills : 1;
}

std::string Describe(const std::vector<Message>& messages) {
  if (messages.empty()) return ": no message";
  std::string text = ":";
  for (const Message& message : messages) text += "\n  \"" + message.caption + "\": \"" + message.text + "\"";
  return text;
}

bool IsRefusal(const Message& message, const std::string& scratch, const std::string& cardFile) {
  const std::string& text = message.text;
  return text == kRefusedStart + scratch + kRefusedEnd || text == kRefusedStart + cardFile + kRefusedEnd;
}

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

struct Figures {
  int kills = 0;
  int finishedFirst = 0;
  int oldWhole = 0;
  int newWhole = 0;
  int rescued = 0;
  int cleared = 0;  // the new deck whole and still marked in lxmtemp.bac
  int lost = 0;
};

// Whether `path` is read-only, as a rewrite marks the scratch file while it
// holds the only whole copy of a deck.
bool Marked(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

// The moments to kill a command at, from a run to its end that listed its
// file calls: just before and just after each change between the command's
// phases (before the scratch file is emptied, a refill in place has
// finished with its rescue still marked), just after each run of writes,
// and `spread` moments inside each run of writes.
std::vector<long> KillPoints(const std::string& listing, int spread) {
  std::istringstream lines(listing);
  std::string line;
  std::set<long> points;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    long first = 0;
    long last = 0;
    words >> word >> first;
    if (word == "change") {
      points.insert(first);
      points.insert(first + 1);
    }
    if (word == "writes" && words >> last) {
      points.insert(last + 1);
      for (int i = 0; i < spread; ++i) points.insert(first + (last - first) * (2 * i + 1) / (2 * spread));
    }
  }
  return {points.begin(), points.end()};
}

class KillTest : public ::testing::TestWithParam<KillCase> {
 protected:
  // One run of the command in a fresh directory, killed before its file
  // call `killAt` (0: run to the end, listing its calls), then the next
  // start.  Adds what it left to the figures; returns the run.
  Outcome Trial(long killAt) {
    const KillCase& c = GetParam();
    fs::path dir = dir_.Path() / ("trial" + std::to_string(killAt));
    fs::create_directory(dir);
    std::string cardFile = (dir / "deck.LXM").string();
    std::string scratch = (dir / "lxmtemp.bac").string();
    support::WriteFileBytes(cardFile, old_);
    if (c.linked) fs::create_hard_link(cardFile, dir / "same-deck.LXM");
    std::string context = std::string(c.name) + " killed at file call " + std::to_string(killAt);

    Outcome run = processes::Run(dir, cardFile, {c.command}, kChildDeadline,
                                 {.card = c.current, .killAtCall = killAt, .listCalls = killAt == 0});
    if (run.killed) {
      ++figures_.kills;
    } else {
      EXPECT_TRUE(run.finished) << context << ": the command did not run to its end:\n" << run.output;
      if (killAt > 0) ++figures_.finishedFirst;
    }
    EXPECT_TRUE(run.messages.empty()) << context << ": the command said" << Describe(run.messages);
    std::optional<std::string> card = ReadIfThere(cardFile);
    std::optional<std::string> scratchBytes = ReadIfThere(scratch);
    bool stale = card && scratchBytes == card && !card->empty() && Marked(scratch);
    Outcome next = processes::Run(dir, cardFile, {"flip"}, kChildDeadline);
    EXPECT_TRUE(next.finished) << context << ": the next start did not run to its end:\n" << next.output;
    std::optional<std::string> cardAfter = ReadIfThere(cardFile);
    std::optional<std::string> scratchAfter = ReadIfThere(scratch);
    std::string what = context + ": after the kill the card file held " + SizeOf(card) + " and lxmtemp.bac " +
                       SizeOf(scratchBytes) + "; the next start said" + Describe(next.messages) +
                       "\nand left the card file with " + SizeOf(cardAfter) + " and lxmtemp.bac with " +
                       SizeOf(scratchAfter);

    bool told = false;
    bool refused = false;
    for (const Message& message : next.messages) {
      if (support::PathsJoined(message.text) == support::RescueTold(scratch))
        told = true;
      else if (IsRefusal(message, scratch, cardFile))
        refused = true;
      else
        ADD_FAILURE() << what << "\n(an unexpected message)";
    }

    if (card == old_ || card == new_) {
      // The card file held a whole deck: the next start finds it so and
      // flips it, or refuses to while lxmtemp.bac keeps an unfinished
      // rewrite's cards, touching nothing.
      (card == old_ ? figures_.oldWhole : figures_.newWhole)++;
      EXPECT_FALSE(told) << what << "\n(told of a rescue the card file did not need)";
      bool flipped = !refused && cardAfter == processes::Flipped(*card);
      if (stale) {
        ++figures_.cleared;
        EXPECT_TRUE(flipped && scratchAfter == std::string() && !Marked(scratch))
            << what << "\n(a rescue the card file holds whole was not cleared)";
      }
      bool keptAll = refused && cardAfter == card && scratchAfter == scratchBytes &&
                     scratchBytes.has_value() && !scratchBytes->empty();
      if (!(flipped || keptAll)) {
        ++figures_.lost;
        ADD_FAILURE() << what << "\n(the next start did not act on the whole deck)";
      }
    } else if (scratchBytes == new_ && (told || refused) && scratchAfter == new_) {
      ++figures_.rescued;
    } else {
      ++figures_.lost;
      ADD_FAILURE() << what << "\n(cards lost: neither file holds a whole deck the user was told of)";
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return run;
  }

  void SetUp() override {
    old_ = support::NumberedDeck(GetParam().cards);
    new_ = processes::Apply(GetParam().command, old_, static_cast<std::size_t>(GetParam().current));
  }

  support::ScratchDirectory dir_;
  std::string old_;
  std::string new_;
  Figures figures_;
};

TEST_P(KillTest, EveryCardOfTheOldOrTheNewDeckIsRecoverable) {
  // A run to the end lists the command's file calls, and the kills spread
  // over them.
  Outcome whole = Trial(0);
  figures_ = {};
  std::vector<long> points = KillPoints(whole.output, KillsPerCase());
  ASSERT_FALSE(points.empty()) << whole.output;
  for (long point : points) Trial(point);
  const Figures& f = figures_;
  std::printf(
      "%s: %d kills (%d runs finished first): old whole %d, new whole %d (%d of them with the rescue "
      "still marked, cleared by the next start), rescued via scratch %d, lost %d\n",
      GetParam().name, f.kills, f.finishedFirst, f.oldWhole, f.newWhole, f.cleared, f.rescued, f.lost);
  RecordProperty("kills", f.kills);
  RecordProperty("old_whole", f.oldWhole);
  RecordProperty("new_whole", f.newWhole);
  RecordProperty("rescued_via_scratch", f.rescued);
  RecordProperty("stale_rescue_cleared", f.cleared);
  RecordProperty("lost", f.lost);
  EXPECT_EQ(f.lost, 0);
  if (GetParam().linked && std::string(GetParam().command) != "edit") {
    EXPECT_GT(f.cleared, 0) << "no kill left the refill finished with its rescue still marked";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, KillTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

}  // namespace
