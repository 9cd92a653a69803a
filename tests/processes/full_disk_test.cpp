// Card commands on a full disk: a small tmpfs the test mounts (as root;
// elsewhere the tests are skipped), filled up to a few free pages.  Every
// command that runs out of room keeps the deck whole and says the disk is
// full; a rewrite that failed leaves nothing behind that keeps the room, so
// the next Add fits.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "processes/child_process.h"
#include "processes/deck_files.h"
#include "processes/small_disk.h"
#include "support/card_fixtures.h"

namespace {

namespace fs = std::filesystem;
using processes::kChildDeadline;
using processes::Message;
using processes::Outcome;
using processes::ReadIfThere;
using processes::SizeOf;
using processes::SmallDisk;

constexpr char kRewriteFull[] =
    "The cards could not be rewritten: the disk is full.  The card file is unchanged.";
constexpr char kAddFull[] = "The card could not be added: the disk is full.";
constexpr char kDiskFull[] = "the disk is full";

constexpr std::size_t kPage = processes::kPage;
// 2048 cards fill exactly 95 pages, so the next card needs a page of its own.
constexpr int kCards = 2048;
constexpr std::size_t kDeckPages = kCards * processes::kRecord / kPage;
static_assert(kCards * processes::kRecord % kPage == 0);

struct FullDiskCase {
  const char* name;
  std::vector<std::string> commands;
  std::size_t freePages;
  bool linked;  // a second name, so that the card file is rewritten in place
  // The messages, in order; "..." stands for any message that names the
  // full disk.
  std::vector<std::string> messages;
  bool added;  // the Add at the end found room
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

const std::string kNamesFullDisk = "...";
const std::size_t kHalfDeck = kDeckPages / 2;
const std::size_t kDeckAndAHalf = kDeckPages + kDeckPages / 2;

const FullDiskCase kCases[] = {
    {"FlipWithNoRoom", {"flip", "add"}, 0, false, {kRewriteFull, kAddFull}, false},
    {"FlipWithRoomForHalfTheDeck", {"flip", "add"}, kHalfDeck, false, {kRewriteFull}, true},
    {"ShuffleWithRoomForTheScratchFileOnly", {"shuffle", "add"}, kDeckAndAHalf, false, {kRewriteFull}, true},
    {"DeleteWithRoomForHalfTheDeck", {"delete", "add"}, kHalfDeck, false, {kRewriteFull}, true},
    {"FlipInPlaceWithRoomForHalfTheDeck", {"flip", "add"}, kHalfDeck, true, {kRewriteFull}, true},
    {"EditWithRoomForHalfTheDeck", {"edit", "add"}, kHalfDeck, false, {kNamesFullDisk}, true},
    {"AddWithNoRoom", {"add"}, 0, false, {kAddFull}, false},
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, KeepsTheDeckAndSaysTheDiskIsFull) {
  const FullDiskCase& c = GetParam();
  support::ScratchDirectory dir;
  SmallDisk disk(dir.Path());
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.WhyNot();
  fs::path cardFile = disk.Path() / "deck.LXM";
  std::string old = support::NumberedDeck(kCards);
  support::WriteFileBytes(cardFile, old);
  if (c.linked) fs::create_hard_link(cardFile, disk.Path() / "same-deck.LXM");
  disk.FillLeaving(c.freePages);

  Outcome run = processes::Run(disk.Path(), cardFile.string(), c.commands, kChildDeadline, {.card = 3});
  EXPECT_TRUE(run.finished) << run.output;
  std::string said;
  for (const Message& message : run.messages) said += "\n  \"" + message.text + "\"";
  bool fits = run.messages.size() == c.messages.size();
  for (std::size_t i = 0; fits && i < c.messages.size(); ++i) {
    const std::string& text = run.messages[i].text;
    fits = c.messages[i] == kNamesFullDisk ? text.find(kDiskFull) != std::string::npos : text == c.messages[i];
  }
  EXPECT_TRUE(fits) << "said:" << said;

  std::optional<std::string> after = ReadIfThere(cardFile);
  std::string expected = c.added ? old + processes::AddedCard() : old;
  EXPECT_TRUE(after == expected) << "the card file " << processes::Difference(after, expected);
  std::optional<std::string> scratch = ReadIfThere(disk.Path() / "lxmtemp.bac");
  EXPECT_TRUE(!scratch || scratch->empty()) << "lxmtemp.bac holds " << SizeOf(scratch);
  for (const fs::directory_entry& entry : fs::directory_iterator(disk.Path())) {
    std::string name = entry.path().filename().string();
    bool known = name == "deck.LXM" || name == "same-deck.LXM" || name == "filler" || name == "lxmtemp.bac";
    EXPECT_TRUE(known) << "left behind: " << name << " (" << entry.file_size() << " bytes)";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, FullDisk, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

constexpr char kSafeIn[] = "Its cards are safe in ";
constexpr char kRefusedStart[] = "lxmtemp.bac holds the cards of a rewrite that did not finish: ";

void ExpectRescue(const std::string& scratch, const std::string& deck) {
  std::optional<std::string> held = ReadIfThere(scratch);
  EXPECT_TRUE(held == deck) << "lxmtemp.bac " << processes::Difference(held, deck);
}

// A card file with a second name is copied back in place; a full disk stops
// that copy partway (through a seam: on a real disk the emptied card file
// gives back the room).  The user is told where the cards are, and neither
// the obvious retry nor the next start throws them away.
TEST(CopyBackOnAFullDisk, LeavesTheRescueThatNeitherTheRetryNorTheNextStartThrowsAway) {
  support::ScratchDirectory dir;
  fs::path cardFile = dir.Path() / "deck.LXM";
  std::string scratch = (dir.Path() / "lxmtemp.bac").string();
  std::string old = support::NumberedDeck(1000);
  std::string turned = processes::Flipped(old);
  support::WriteFileBytes(cardFile, old);
  fs::create_hard_link(cardFile, dir.Path() / "same-deck.LXM");

  Outcome failed =
      processes::Run(dir.Path(), cardFile.string(), {"flip", "flip"}, kChildDeadline, {.failCopyBack = true});
  EXPECT_TRUE(failed.finished) << failed.output;
  ASSERT_EQ(failed.messages.size(), 2u) << failed.output;
  const std::string& first = failed.messages[0].text;
  EXPECT_NE(first.find(kDiskFull), std::string::npos) << first;
  EXPECT_TRUE(first.ends_with(kSafeIn + scratch)) << first;
  EXPECT_TRUE(failed.messages[1].text.starts_with(kRefusedStart)) << failed.messages[1].text;
  std::optional<std::string> card = ReadIfThere(cardFile);
  ASSERT_TRUE(card.has_value());
  EXPECT_LT(card->size(), turned.size());
  EXPECT_TRUE(turned.starts_with(*card)) << "the card file " << processes::Difference(card, turned);
  ExpectRescue(scratch, turned);

  Outcome next = processes::Run(dir.Path(), cardFile.string(), {"flip"}, kChildDeadline);
  EXPECT_TRUE(next.finished) << next.output;
  ASSERT_EQ(next.messages.size(), 2u) << next.output;
  EXPECT_EQ(support::PathsJoined(next.messages[0].text), support::RescueTold(scratch));
  EXPECT_TRUE(next.messages[1].text.starts_with(kRefusedStart)) << next.messages[1].text;
  ExpectRescue(scratch, turned);
  EXPECT_TRUE(ReadIfThere(cardFile) == card) << "the card file changed";
}

}  // namespace
