// File names matched without regard to case: which letters fold, which
// files count, and that a name of its own is left as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/windows1252.h"
#include "platform/file_names.h"
#include "support/card_fixtures.h"

namespace {

TEST(MatchFileNameCase, FoldsTheLettersOfWindows1252AndNothingElse) {
  struct Case {
    const char* onDisk;  // Windows-1252
    const char* typed;
    bool matches;
  };
  const Case cases[] = {
      {"Deck.LXM", "deck.lxm", true},
      {"\xC9t\xC9.LXM", "\xE9t\xE9.LXM", true},  // accented letters
      {"\x8A\x8C\x8E.LXM", "\x9A\x9C\x9E.LXM", true},
      {"\x9F.LXM", "\xFF.LXM", true},
      {"\xD7.LXM", "\xF7.LXM", false},  // the multiplication and division signs
      {"[.LXM", "{.LXM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    support::ScratchDirectory dir;
    support::WriteFileBytes(dir.Path() / windows1252::ToUtf8(c.onDisk), "x");
    std::string typed = windows1252::FromUtf8(dir.Path().string()) + "/" + c.typed;
    std::string expected = windows1252::FromUtf8(dir.Path().string()) + "/" + (c.matches ? c.onDisk : c.typed);
    EXPECT_EQ(MatchFileNameCase(typed), expected);
  }
}

TEST(MatchFileNameCase, KeepsANameThatExistsOrHasNoRegularFileToMatch) {
  support::ScratchDirectory dir;
  support::WriteFileBytes(dir / "deck.lxm", "x");
  support::WriteFileBytes(dir / "DECK.LXM", "x");
  std::filesystem::create_directory(dir.Path() / "FOLDER.LXM");
  EXPECT_EQ(MatchFileNameCase(dir / "deck.lxm"), dir / "deck.lxm");
  EXPECT_EQ(MatchFileNameCase(dir / "folder.lxm"), dir / "folder.lxm");
  EXPECT_EQ(MatchFileNameCase(dir / "missing.lxm"), dir / "missing.lxm");
  // Relative to the current directory, which the scratch directory is.
  EXPECT_EQ(MatchFileNameCase("Deck.lxm"), "DECK.LXM");
}

}  // namespace
