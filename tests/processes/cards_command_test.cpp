// lexmora-cards beside Lexmora windows and against the machine: an import
// that meets a window changing the same deck waits its turn, and one that
// is killed or runs out of disk leaves the old deck or the new one, whole.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command/cli/cards_command.h"
#include "processes/child_process.h"
#include "processes/deck_files.h"
#include "processes/small_disk.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cardtool_test::Bytes;
using cardtool_test::Cards;
using cardtool_test::Folder;
using cardtool_test::Write;

std::string Deck(const std::string& name, int count) {
  std::string deck;
  for (int i = 0; i < count; ++i) {
    deck += cardtool_test::Record(name + "-front-" + std::to_string(i), name + "-back-" + std::to_string(i));
  }
  return deck;
}

// The rows of a tab-separated file and the deck they make.
std::string Rows(const std::string& name, int count) {
  std::string rows;
  for (int i = 0; i < count; ++i)
    rows += name + "-front-" + std::to_string(i) + "\t" + name + "-back-" + std::to_string(i) + "\n";
  return rows;
}

TEST(CardsCommand, AnAppendWaitsForAWindowThatFlipsAndDeletesTheSameDeck) {
  const std::string deck = Deck("w", 2000);
  const std::string added = Deck("n", 500);
  std::mt19937 random(7);
  int seen[3] = {};
  for (int round = 0; round < 12; ++round) {
    Folder folder;
    Write(folder / "deck.LXM", deck);
    Write(folder / "new.tsv", Rows("n", 500));
    processes::Child window(folder.Path(), "deck.LXM", {"flip", "delete"}, {.card = 100, .waitForGo = true});
    ASSERT_TRUE(window.WaitReady(processes::kChildDeadline));
    // The import starts up to 30 ms before the window's commands or up to
    // 30 ms after them.
    const int offset = static_cast<int>(random() % 61) - 30;
    cardtool_test::Run run;
    if (offset >= 0) window.Go();
    std::thread import([&] { run = Cards({"import", "--append", "new.tsv", "deck.LXM"}, folder.Path()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::abs(offset)));
    if (offset < 0) window.Go();
    import.join();
    processes::Outcome outcome = window.Wait(processes::kChildDeadline);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + run.err + outcome.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.messages.empty());
    // The window's flip leaves card 0 shown, which its delete removes; the
    // new cards came before the flip, between the two, or after both.
    auto flip = [](const std::string& d) { return processes::Flipped(d); };
    auto remove = [](const std::string& d) { return processes::WithoutCard(d, 0); };
    const std::string now = Bytes(folder / "deck.LXM");
    const std::vector<std::string> orders = {remove(flip(deck + added)), remove(flip(deck) + added),
                                             remove(flip(deck)) + added};
    const auto order = std::find(orders.begin(), orders.end(), now);
    EXPECT_TRUE(order != orders.end()) << now.size() / 190 << " cards";
    if (order != orders.end()) ++seen[order - orders.begin()];
  }
  std::printf("the new cards came before the flip %d times, between flip and delete %d, after both %d\n",
              seen[0], seen[1], seen[2]);
}

TEST(CardsCommand, AKilledImportLeavesTheOldDeckOrTheNewWhole) {
  const std::string old = Deck("o", 3000);
  const std::string fresh = Deck("n", 32767);
  Folder folder;
  Write(folder / "new.tsv", Rows("n", 32767));
  std::mt19937 random(11);
  int olds = 0, news = 0;
  for (int round = 0; round < 30; ++round) {
    Write(folder / "deck.LXM", old);
    pid_t child = cardtool_test::StartCards({"import", "--replace", "new.tsv", "deck.LXM"}, folder.Path());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 100000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = Bytes(folder / "deck.LXM");
    ASSERT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
    (now == old ? olds : news) += 1;
  }
  // A replacement a kill left behind is used again by the next import.
  Write(folder / "deck.LXM", old);
  ASSERT_EQ(Cards({"import", "--replace", "new.tsv", "deck.LXM"}, folder.Path()).status, 0);
  EXPECT_TRUE(Bytes(folder / "deck.LXM") == fresh);
  std::printf("killed imports: %d left the old deck, %d the new\n", olds, news);
}

TEST(CardsCommand, AFullDiskLeavesTheOldDeckAndSaysSo) {
  Folder folder;
  processes::SmallDisk disk(folder.Path());
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of the test's own: " << disk.WhyNot();
  const std::string old = Deck("o", 2048);
  Write(disk.Path() / "deck.LXM", old);
  Write(folder / "new.tsv", Rows("n", 2000));
  disk.FillLeaving(20);
  for (const char* how : {"--append", "--replace"}) {
    auto run = Cards({"import", how, "../new.tsv", "deck.LXM"}, disk.Path());
    EXPECT_EQ(run.status, 2) << how;
    EXPECT_EQ(run.err.substr(run.err.rfind("lexmora-cards: ")),
              "lexmora-cards: deck.LXM: nothing written: the disk is full\n")
        << run.err;
    EXPECT_TRUE(Bytes(disk.Path() / "deck.LXM") == old);
    EXPECT_FALSE(fs::exists(disk.Path() / ".deck.LXM.lxmnew")) << "the replacement keeps the room";
  }
  auto fresh = Cards({"import", "../new.tsv", "fresh.LXM"}, disk.Path());
  EXPECT_EQ(fresh.status, 2);
  EXPECT_FALSE(fs::exists(disk.Path() / "fresh.LXM"));
  EXPECT_FALSE(fs::exists(disk.Path() / ".fresh.LXM.lxmnew"));
}

// A window that rewrites a hard-linked deck in place (its cards go back
// into the very file) while exports and checks read it: each either waits
// for the rewrite and reads a whole deck, or says the deck is busy; none
// reads a deck part-way rewritten and exits 0.
TEST(CardsCommand, ReadsWaitForAWindowRewritingAHardLinkedDeckInPlace) {
  constexpr int kCards = 4000;
  const std::string deck = Deck("w", kCards);
  int whole = 0, busy = 0;
  for (int round = 0; round < 4; ++round) {
    Folder folder;
    Write(folder / "deck.LXM", deck);
    fs::create_hard_link(folder / "deck.LXM", folder / "same-deck.LXM");
    processes::Child window(folder.Path(), "deck.LXM", {"flip", "shuffle", "flip", "shuffle"},
                            {.waitForGo = true});
    ASSERT_TRUE(window.WaitReady(processes::kChildDeadline));
    window.Go();
    for (int read = 0; read < 6; ++read) {
      const bool exporting = read % 2 == 0;
      auto run = exporting ? Cards({"export", "same-deck.LXM"}, folder.Path())
                           : Cards({"check", "same-deck.LXM"}, folder.Path());
      SCOPED_TRACE("round " + std::to_string(round) + ", read " + std::to_string(read) + ": " + run.err);
      if (run.status == 2) {
        EXPECT_NE(run.err.find("a Lexmora window is changing it"), std::string::npos);
        ++busy;
        continue;
      }
      ++whole;
      if (exporting) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), kCards);
      } else {
        EXPECT_NE(run.out.find(std::to_string(kCards) + " cards"), std::string::npos) << run.out;
      }
    }
    const processes::Outcome outcome = window.Wait(processes::kChildDeadline);
    EXPECT_TRUE(outcome.finished) << outcome.output;
  }
  std::printf("reads beside a rewrite in place: %d whole, %d told the deck was busy\n", whole, busy);
}

}  // namespace
