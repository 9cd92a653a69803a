// Mnemosyne 2, the real program, as a reader of the packages and card sets
// the command writes and as a writer of the card sets it reads, through its
// scripting interface (mnemosyne_driver.py) with a data folder of its own
// and no display.  Skipped where Mnemosyne is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/cli/cards_command.h"

namespace {

using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

const std::string kDriver = std::string(LEXMORA_TEST_SOURCE_DIR) + "/mnemosyne_driver.py";

bool MnemosyneInstalled() {
  return std::system("/usr/bin/python3 -c 'import mnemosyne.script' >/dev/null 2>&1") == 0;
}

// The driver's facts (its JSON lines), or its failure.
std::vector<std::string> Driver(const Folder& folder, const std::string& action, const std::string& file) {
  const std::string command = "cd '" + folder.Path().string() + "' && HOME='" + folder.Path().string() +
                              "' timeout 120 /usr/bin/python3 " + kDriver + " data " + action + " " + file +
                              " 2>driver.err";
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {"cannot run the driver"};
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (line.rfind("{", 0) == 0) lines.push_back(line.substr(0, line.size() - 1));
  }
  if (::pclose(pipe) != 0) lines.push_back("driver failed: " + Bytes(folder / "driver.err"));
  return lines;
}

TEST(Mnemosyne, ImportsTheCommandsPackagesAndCardSetsAndASecondExportDoublesNothing) {
  if (!MnemosyneInstalled()) {
    GTEST_SKIP() << "Mnemosyne is not installed (apt-get install mnemosyne)";
  }
  // Each fact as the driver prints it, but for the card type's id, which
  // for Anki's note type is one Mnemosyne makes up.
  struct Case {
    const char* format;
    const char* file;
    const char* type;  // how the id starts
    std::vector<std::string> data;
  };
  const Case cases[] = {
      {"apkg",
       "deck.apkg",
       "7::",
       {R"({"0": "&lt;b&gt; &amp; caf\u00e9", "1": "\u20ac &quot;10&quot;"}, "tags": ["words"]})",
        R"({"0": "cat", "1": "gato"}, "tags": ["words"]})"}},
      {"mnemosyne",
       "deck.cards",
       "1\"",
       {R"({"f": "&lt;b&gt; &amp; caf\u00e9", "b": "\u20ac &quot;10&quot;"}, "tags": ["words"]})",
        R"({"f": "cat", "b": "gato"}, "tags": ["words"]})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Folder folder;
    Write(folder / "words.LXM", Record("<b> & caf\xE9", "\x80 \"10\"") + Record("cat", "gato"));
    // The second export's notes update the first's: still two facts.
    for (int time = 0; time < 2; ++time) {
      auto out = Cards({"export", std::string("--format=") + c.format, "words.LXM", c.file}, folder.Path());
      ASSERT_EQ(out.status, 0) << out.err;
      const std::vector<std::string> facts = Driver(folder, "import", c.file);
      ASSERT_EQ(facts.size(), 2u) << (facts.empty() ? "" : facts.back());
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(facts[i].rfind(std::string(R"({"type": ")") + c.type, 0), 0u) << facts[i];
        EXPECT_NE(facts[i].find(R"("data": )" + c.data[i]), std::string::npos) << facts[i];
      }
    }
  }
}

TEST(Mnemosyne, ItsCardSetsImportWithEachCardTypeTaken) {
  if (!MnemosyneInstalled()) {
    GTEST_SKIP() << "Mnemosyne is not installed (apt-get install mnemosyne)";
  }
  Folder folder;
  const std::vector<std::string> made = Driver(folder, "write", "made.cards");
  ASSERT_TRUE(made.empty()) << made.back();
  auto run = Cards({"import", "made.cards", "made.LXM"}, folder.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "lexmora-cards: reading made.cards as a Mnemosyne card set\n"
            "lexmora-cards: made.cards: the pronunciations and notes of its vocabulary facts were left out\n"
            "lexmora-cards: made.cards: note 4: a cloze note has no two sides\n"
            "lexmora-cards: made.LXM: 3 cards written; skipped: 1 cloze note\n");
  EXPECT_EQ(Bytes(folder / "made.LXM"),
            Record("one bold", "uno & more") + Record("two", "dos") + Record("chat", "cat"));
}

}  // namespace
