// What a user is told when printing cannot be done as asked, and what is
// left on disk: exit status 2 for a usage error or a file that cannot be
// read or written, 1 for a deck with problems, a message naming the file,
// and never a file, whole or partial, where the PDF was to go.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/print/print_fixture.h"

namespace {

using namespace printtest;

std::vector<Card> SomeCards(int count) {
  std::vector<Card> cards;
  for (int n = 1; n <= count; ++n) cards.push_back({"uno " + std::to_string(n), "one " + std::to_string(n)});
  return cards;
}

// One row of the table below. Its arrange step runs in a fresh scratch folder that already holds a
// good deck, so a row adds only what is wrong. The output path it fills in is the one looked for
// afterwards and need not be spelt like the argument.
struct ErrorCase {
  const char* what;
  // Prepares the folder and gives the arguments and the output's path.
  std::function<std::vector<std::string>(const ScratchFolder&, fs::path& output)> arrange;
  int status;
  const char* message;  // a part of standard error
};

TEST(PrintErrors, AreToldAndLeaveNothingWhereThePdfWasToGo) {
  const ErrorCase cases[] = {
      {"missing deck",
       [](const ScratchFolder& f, fs::path& out) {
         out = f / "out.pdf";
         return std::vector<std::string>{f / "none.LXM", out};
       },
       2, "none.LXM: no such file"},
      {"deck is a folder",
       [](const ScratchFolder& f, fs::path& out) {
         fs::create_directory(f / "folder.LXM");
         out = f / "out.pdf";
         return std::vector<std::string>{f / "folder.LXM", out};
       },
       2, "folder.LXM: cannot be read"},
      {"empty deck",
       [](const ScratchFolder& f, fs::path& out) {
         // A file of zero bytes can be read, so this is a problem of the deck, status 1, and not
         // of reading it, status 2.
         WriteFile(f / "empty.LXM", "");
         out = f / "out.pdf";
         return std::vector<std::string>{f / "empty.LXM", out};
       },
       1, "empty.LXM: the deck has no cards; nothing was printed"},
      {"output folder missing",
       [](const ScratchFolder& f, fs::path& out) {
         out = f / "no" / "such" / "out.pdf";
         return std::vector<std::string>{f / "deck.LXM", out};
       },
       2, "out.pdf: cannot be written: no such folder"},
      {"output is a folder",
       [](const ScratchFolder& f, fs::path& out) {
         fs::create_directory(f / "out.pdf");
         // The empty last part gives the path a trailing slash and so an empty filename(), which
         // keeps the check for an absent output from running, as this folder is there before and
         // after. The program gets the path without the slash.
         out = f / "out.pdf" / "";
         return std::vector<std::string>{f / "deck.LXM", f / "out.pdf"};
       },
       2, "out.pdf: cannot be written: it is a folder"},
      {"output is the deck",
       [](const ScratchFolder& f, fs::path& out) {
         out = f / "deck.LXM";
         // The second spelling goes through the folder's dot entry, so comparing the two arguments
         // as text would not show that they are one file.
         return std::vector<std::string>{f / "deck.LXM", f / "." / "deck.LXM"};
       },
       2, "deck.LXM: is the deck itself"},
      {"bad layout",
       [](const ScratchFolder& f, fs::path& out) {
         out = f / "out.pdf";
         return std::vector<std::string>{"--layout=poster", f / "deck.LXM", out};
       },
       2, "--layout: poster not in {cards,list}"},
      {"bad paper",
       [](const ScratchFolder& f, fs::path& out) {
         out = f / "out.pdf";
         return std::vector<std::string>{"--paper=a3", f / "deck.LXM", out};
       },
       2, "--paper"},
      {"no output named",
       [](const ScratchFolder& f, fs::path& out) {
         // This path is not passed to the program; it is where a name derived from the deck's
         // would put the PDF, and nothing may turn up there.
         out = f / "deck.pdf";
         return std::vector<std::string>{f / "deck.LXM"};
       },
       2, "OUTPUT.pdf is required"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const std::string deck = DeckBytes(SomeCards(3));
    WriteFile(folder / "deck.LXM", deck);
    fs::path output;
    // Arranging comes before the listing, since it may create files and folders of its own that
    // must not count as left by the run.
    const std::vector<std::string> arguments = c.arrange(folder, output);
    const std::vector<std::string> before = folder.Names();
    const Printed run = Print(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(std::string("lexmora-cards: ")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder.Names(), before) << "a file left or removed";
    // Two rows name something that exists before the run, the deck itself and the folder with its
    // trailing slash; for the others the output must still be absent.
    if (output.filename() != "deck.LXM" && !output.filename().empty()) {
      EXPECT_FALSE(fs::exists(output));
    }
    EXPECT_EQ(ReadFile(folder / "deck.LXM"), deck);
    EXPECT_EQ(run.out, "");
  }
}

// A read-only place: a file system mounted read-only (as root; elsewhere
// the test is skipped, since root writes where permissions say no).
TEST(PrintErrors, ReadOnlyPlaceIsToldAndKeepsItsEarlierPdf) {
  ScratchFolder folder;
  WriteFile(folder / "deck.LXM", DeckBytes(SomeCards(3)));
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a file system";
  // Has to be written before the remount, after which the disk takes no more writes.
  WriteFile(disk / "out.pdf", "an earlier PDF");
  ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
  const Printed run = Print({folder / "deck.LXM", disk / "out.pdf"});
  // What the disk holds is read into locals here, because once it is unmounted the path shows only
  // the empty folder beneath, and it must be unmounted before the scratch folder is removed.
  const std::string kept = ReadFile(disk / "out.pdf");
  const auto names = [&] {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(disk)) n.push_back(e.path().filename());
    return n;
  }();
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("out.pdf: cannot be written: the disk is read-only"), std::string::npos) << run.err;
  EXPECT_EQ(kept, "an earlier PDF");
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
}

TEST(PrintErrors, LastCardCutShortIsPrintedAsFarAsItGoesAndTold) {
  ScratchFolder folder;
  // Twelve whole cards take 12 * 190 = 2280 bytes, which is where card 13 begins. Of its 97 bytes
  // the first 95 are side 1, the word and its zeros, and the last 2 are the "sh" of "short".
  std::string bytes = DeckBytes(SomeCards(12)) + DeckBytes({{"cut", "short"}}).substr(0, 97);
  WriteFile(folder / "cut.LXM", bytes);
  const Printed run = Print({"--paper=a4", folder / "cut.LXM", folder / "cut.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cut.LXM: card 13 (byte 2280): the file ends inside this card: 97 of its 190 bytes"),
            std::string::npos)
      << run.err;
  // Ten cards go on a page and their second sides on a page of their own, so 13 cards need 2 * 2 =
  // 4 pages, with card 13 on pages 3 and 4.
  EXPECT_EQ(Info(folder / "cut.pdf").pages, 4);
  EXPECT_FALSE(WordsStarting(Words(folder / "cut.pdf", 3), "cut").empty());
  const std::vector<Word> back = WordsStarting(Words(folder / "cut.pdf", 4), "sh");
  // Stops the test when nothing was found, as back[0] would not exist. The exact comparison after
  // it rules out "short", which the prefix would also let through.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].text, "sh") << "side 2 as far as the file goes";
}

TEST(PrintCommand, HelpGoesToStandardOutput) {
  const Printed run = Print({"--help"});
  EXPECT_EQ(run.status, 0);
  // rfind from position 0 asks only whether the text starts this way, so the rest of the help is
  // free to change.
  EXPECT_EQ(run.out.rfind(
                "Usage: lexmora-cards print [--layout=cards|list] [--paper=a4|letter] DECK.LXM OUTPUT.pdf\n", 0),
            0u)
      << run.out;
  EXPECT_EQ(run.err, "");
}

// With no display, or a display whose server is gone, and no platform
// named, printing works and says nothing of Qt.
TEST(PrintCommand, NeedsNoDisplay) {
  ScratchFolder folder;
  WriteFile(folder / "deck.LXM", DeckBytes(SomeCards(11)));
  // Print unsets a variable given an empty value, so the first round has no DISPLAY at all.
  for (const char* display : {"", ":97"}) {
    SCOPED_TRACE(display);
    const Printed run = Print(
        {folder / "deck.LXM", folder / "out.pdf"},
        {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", display}, {"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Info(folder / "out.pdf").pages, 4);
  }
}

// The paper the locale names, as a user's environment sets it; the
// command line's choice over it.  Only the C locales are installed here,
// so the names decide.
TEST(PrintCommand, PaperFromTheLocaleUnlessNamed) {
  ScratchFolder folder;
  WriteFile(folder / "deck.LXM", DeckBytes(SomeCards(2)));
  const struct {
    const char *all, *paper, *lang, *option;
    // In points, 72 to the inch: A4's 210 mm are 595.28 and letter's 8.5 inches are 612, so a
    // tolerance of 0.5 allows whole numbers here. In the rows LC_ALL outweighs LC_PAPER, LC_PAPER
    // outweighs LANG, the option outweighs the locale, and with nothing set the paper is A4.
    double widthPt;
  } cases[] = {{"", "", "", nullptr, 595},
               {"", "", "en_US.UTF-8", nullptr, 612},
               {"", "en_CA.UTF-8", "de_DE.UTF-8", nullptr, 612},
               {"de_AT.UTF-8", "en_US.UTF-8", "", nullptr, 595},
               {"", "en_US.UTF-8", "", "--paper=a4", 595},
               {"", "", "", "--paper=letter", 612}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.all) + " " + c.paper + " " + c.lang);
    std::vector<std::string> arguments;
    if (c.option) arguments.push_back(c.option);
    arguments.push_back(folder / "deck.LXM");
    arguments.push_back(folder / "out.pdf");
    const Printed run = Print(arguments, {{"LC_ALL", c.all}, {"LC_PAPER", c.paper}, {"LANG", c.lang}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(Info(folder / "out.pdf").widthPt, c.widthPt, 0.5);
  }
}

}  // namespace
