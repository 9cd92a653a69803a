// Rewrites of a card file that cannot be written (mode 0444; a test run as
// root runs the window as "nobody", for whom root's file is read-only):
// nothing was emptied, so the user is told the card file is unchanged, not
// that its cards are safe elsewhere, the view still shows the card it
// showed, and the scratch file is emptied.  The one test of a read-only
// card file: Delete, Flip and Shuffle, and Flip of a card file with a
// second name, which would be rewritten in place.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "processes/child_process.h"
#include "processes/deck_files.h"
#include "support/card_fixtures.h"

namespace {

namespace fs = std::filesystem;
using processes::Message;
using processes::Outcome;
using processes::ReadIfThere;

constexpr char kUnchanged[] = "The card file could not be rewritten: it cannot be written.  It is unchanged.";

struct ReadOnlyCase {
  const char* command;
  bool linked;  // a second name, so that the card file would be rewritten in place
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.command << (c.linked ? " in place" : ""); }

class ReadOnlyCardFile : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyCardFile, IsSaidToBeUnchanged) {
  support::ScratchDirectory dir;
  // The window's user must reach the card file and write in the folder.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::path folder = dir.Path() / "folder";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  fs::path cardFile = folder / "deck.LXM";
  std::string old = support::NumberedDeck(300);
  support::WriteFileBytes(cardFile, old);
  if (GetParam().linked) fs::create_hard_link(cardFile, folder / "same-deck.LXM");
  fs::permissions(cardFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // A scratch file left over from an earlier rewrite, which must not stay.
  support::WriteFileBytes(folder / "lxmtemp.bac", support::NumberedDeck(2));
  fs::permissions(folder / "lxmtemp.bac", fs::perms::all);

  Outcome run = processes::Run(folder, cardFile.string(), {GetParam().command}, processes::kChildDeadline,
                               {.card = 1, .asNobody = true});
  EXPECT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.messages, (std::vector<Message>{{"Lexmora", kUnchanged}}));
  EXPECT_EQ(processes::ShownAtEnd(run), "w1") << "the view no longer shows card 1 as it was loaded";
  std::optional<std::string> after = ReadIfThere(cardFile);
  EXPECT_TRUE(after == old) << "the card file " << processes::Difference(after, old);
  EXPECT_EQ(fs::status(cardFile).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::optional<std::string> scratch = ReadIfThere(folder / "lxmtemp.bac");
  EXPECT_TRUE(scratch == "") << "lxmtemp.bac holds " << processes::SizeOf(scratch);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, ReadOnlyCardFile,
                         ::testing::Values(ReadOnlyCase{"flip", false}, ReadOnlyCase{"shuffle", false},
                                           ReadOnlyCase{"delete", false}, ReadOnlyCase{"flip", true}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
                           return std::string(info.param.command) + (info.param.linked ? "InPlace" : "");
                         });

}  // namespace
