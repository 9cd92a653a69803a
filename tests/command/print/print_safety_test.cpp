// A printout is put in place whole or not at all: killed at any moment,
// interrupted, or out of room on a full disk, the printer leaves the
// output's name as it was (absent, or an earlier PDF, whole) and nothing
// beside it.
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command/print/print_fixture.h"

namespace {

using namespace printtest;
using Clock = std::chrono::steady_clock;

std::string LargeDeck(int count, const std::string& stem) {
  std::vector<Card> cards;
  for (int n = 1; n <= count; ++n)
    cards.push_back({stem + " " + std::to_string(n), "Straße " + std::to_string(n)});
  return DeckBytes(cards);
}

// Starts the printer on `deck` to `output`; its process id.
pid_t StartPrint(const fs::path& deck, const fs::path& output) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(LEXMORA_CARDS_PRINT, LEXMORA_CARDS_PRINT, "--paper=a4", deck.c_str(), output.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

bool WholePdf(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() - 16) != std::string::npos;
}

TEST(PrintSafety, KilledAtRandomMomentsLeavesTheEarlierPdfOrTheWholeNewOne) {
  ScratchFolder folder;
  constexpr int kCards = 1000;
  WriteFile(folder / "deck.LXM", LargeDeck(kCards, "earlier"));
  ASSERT_EQ(Print({"--paper=a4", folder / "deck.LXM", folder / "out.pdf"}).status, 0);
  const std::string earlier = ReadFile(folder / "out.pdf");
  ASSERT_TRUE(WholePdf(earlier));
  WriteFile(folder / "deck.LXM", LargeDeck(kCards, "later"));

  const auto start = Clock::now();
  ASSERT_EQ(Wait(StartPrint(folder / "deck.LXM", folder / "timed.pdf")), 0);
  const auto whole = Clock::now() - start;
  fs::remove(folder / "timed.pdf");

  std::mt19937 random(20270102);
  std::uniform_int_distribution<long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  // A kill before the new PDF is in place leaves the earlier one; one after
  // it (the program ending) leaves the new one whole.
  int earlierKept = 0;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = StartPrint(folder / "deck.LXM", folder / "out.pdf");
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    const int status = Wait(child);
    const std::string now = ReadFile(folder / "out.pdf");
    if (now == earlier) {
      ++earlierKept;
    } else {
      EXPECT_TRUE(WholePdf(now) && Info(folder / "out.pdf").pages == 2 * kCards / 10)
          << "neither the earlier PDF nor the whole new one; status " << status;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"deck.LXM", "out.pdf"}))
        << "something left beside it";
    if (now != earlier) WriteFile(folder / "out.pdf", earlier);
  }
  std::printf("killed printers: %d left the earlier PDF, %d the whole new one\n", earlierKept, 16 - earlierKept);
  EXPECT_GT(earlierKept, 4);
}

TEST(PrintSafety, InterruptedLeavesNoFile) {
  ScratchFolder folder;
  // The largest deck, so that printing is still under way when the signal
  // comes (8000 short cards take less than the wait below).
  WriteFile(folder / "deck.LXM", LargeDeck(32767, "word"));
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t child = StartPrint(folder / "deck.LXM", folder / "out.pdf");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, signal);
    const int status = Wait(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"deck.LXM"});
  }
}

// A small tmpfs of its own (as root; elsewhere the test is skipped) that
// a large deck's PDF does not fit.
TEST(PrintSafety, FullDiskIsToldAndKeepsTheEarlierPdfAndTheRoom) {
  ScratchFolder folder;
  WriteFile(folder / "small.LXM", LargeDeck(30, "small"));
  WriteFile(folder / "large.LXM", LargeDeck(12000, "large"));
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "cannot mount a file system";
  const Printed small = Print({"--paper=a4", folder / "small.LXM", disk / "out.pdf"});
  const std::string earlier = ReadFile(disk / "out.pdf");
  struct statvfs before {};
  ::statvfs(disk.c_str(), &before);
  const Printed large = Print({"--paper=a4", folder / "large.LXM", disk / "out.pdf"});
  struct statvfs after {};
  ::statvfs(disk.c_str(), &after);
  const std::string kept = ReadFile(disk / "out.pdf");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(disk)) names.push_back(e.path().filename());
  ::umount2(disk.c_str(), MNT_DETACH);

  ASSERT_EQ(small.status, 0) << small.err;
  EXPECT_EQ(large.status, 2);
  EXPECT_NE(large.err.find("out.pdf: cannot be written: the disk is full"), std::string::npos) << large.err;
  EXPECT_EQ(kept, earlier);
  EXPECT_TRUE(WholePdf(kept));
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  EXPECT_EQ(after.f_bfree, before.f_bfree) << "the failed PDF's room not given back";
}

}  // namespace
