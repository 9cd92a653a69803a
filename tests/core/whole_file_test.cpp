// The base's whole-file steps, each against its contract: what a name holds
// afterwards, its permissions, what is left beside it, and the failure's
// kind, with nameless files and, in a mount namespace of the test's own
// where /proc is covered, without them.
#include "core/files/whole_file.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "support/card_fixtures.h"

namespace {

namespace fs = std::filesystem;
using files::Failure;
using support::ReadFileBytes;
using support::WriteFileBytes;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs `body` in a child; with `withoutNameless`, in a mount namespace of
// its own where /proc is an empty tmpfs, so that no nameless file can be
// given a name and the steps fall back to hidden names.  The child's
// status; 77 when the namespace cannot be made.
int InChild(bool withoutNameless, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (withoutNameless &&
        (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
         ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0)) {
      ::_exit(77);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WholeFile, ReplaceAndCreateKeepTheirContractWithAndWithoutNamelessFiles) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> setUp;  // with "old" holding "old bytes", mode 0640
    bool create;                                        // CreateNewFile, else ReplaceFile
    const char* target;
    Failure result;
    std::string after;  // what the target holds afterwards
    mode_t mode;        // and its permissions, when it is a plain file
  };
  const auto none = [](const fs::path&) {};
  const Case cases[] = {
      {"replace a file", none, false, "old", Failure::None, "new bytes", 0640},
      {"replace nothing", none, false, "fresh", Failure::None, "new bytes", 0666 & ~mask},
      {"replace through a link", [](const fs::path& f) { fs::create_symlink("old", f / "link"); }, false,
       "link", Failure::None, "new bytes", 0640},
      {"replace a link to nothing", [](const fs::path& f) { fs::create_symlink("nowhere", f / "link"); },
       false, "link", Failure::DanglingLink, "", 0},
      {"replace a FIFO", [](const fs::path& f) { ::mkfifo((f / "fifo").c_str(), 0600); }, false, "fifo",
       Failure::Pipe, "", 0},
      {"replace a folder", [](const fs::path& f) { fs::create_directory(f / "sub"); }, false, "sub",
       Failure::Folder, "", 0},
      {"replace in no folder", none, false, "gone/file", Failure::NoFolder, "", 0},
      {"create a new name", none, true, "fresh", Failure::None, "new bytes", 0666 & ~mask},
      {"create over a file", none, true, "old", Failure::Exists, "old bytes", 0640},
      {"create over a link to nothing", [](const fs::path& f) { fs::create_symlink("nowhere", f / "link"); },
       true, "link", Failure::DanglingLink, "", 0},
      {"create in no folder", none, true, "gone/file", Failure::NoFolder, "", 0},
  };
  for (bool withoutNameless : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withoutNameless ? ", without nameless files" : ""));
      support::ScratchDirectory folder;
      WriteFileBytes(folder / "old", "old bytes");
      ::chmod((folder / "old").c_str(), 0640);
      c.setUp(folder.Path());
      const std::set<std::string> before = Names(folder.Path());
      const std::string target = folder / c.target;
      const int status = InChild(withoutNameless, [&] {
        const files::FileFailure failure =
            c.create ? files::CreateNewFile(target, "new bytes") : files::ReplaceFile(target, "new bytes");
        return static_cast<int>(failure.kind);
      });
      if (status == 77) GTEST_SKIP() << "no mount namespace of the test's own";
      EXPECT_EQ(status, static_cast<int>(c.result));
      std::set<std::string> expected = before;
      if (c.result == Failure::None) expected.insert(fs::path(c.target).filename().string());
      EXPECT_EQ(Names(folder.Path()), expected) << "nothing left beside";
      if (!c.after.empty()) {
        EXPECT_EQ(ReadFileBytes(target), c.after);
        EXPECT_EQ(ModeOf(target), c.mode);
      }
    }
  }
}

TEST(WholeFile, TellsAnOutputThatIsItsInputByAnySpelling) {
  support::ScratchDirectory folder;
  WriteFileBytes(folder / "deck.LXM", "cards");
  fs::create_hard_link(folder / "deck.LXM", folder / "hard.LXM");
  fs::create_symlink("deck.LXM", folder / "soft.LXM");
  WriteFileBytes(folder / "other.LXM", "cards");
  const std::string deck = folder / "deck.LXM";
  EXPECT_TRUE(files::SameFile(deck, folder / "hard.LXM"));
  EXPECT_TRUE(files::SameFile(deck, folder / "soft.LXM"));
  EXPECT_TRUE(files::SameFile(deck, (folder.Path() / "." / "deck.LXM").string()));
  EXPECT_FALSE(files::SameFile(deck, folder / "other.LXM")) << "the same bytes, another file";
  EXPECT_FALSE(files::SameFile(deck, folder / "none.LXM"));
}

// An input past the bound is refused soon and whole, however it comes: a
// file larger than the bound, a device without end, a pipe whose writer
// never stops.
TEST(WholeFile, AnInputPastItsBoundIsRefusedSoon) {
  constexpr std::size_t kLimit = 1 << 20;
  support::ScratchDirectory folder;
  WriteFileBytes(folder / "large", std::string(kLimit + 1, 'a'));
  WriteFileBytes(folder / "at the bound", std::string(kLimit, 'a'));
  std::string bytes;
  EXPECT_EQ(files::ReadInput(folder / "large", bytes, kLimit).kind, Failure::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(files::ReadInput(folder / "at the bound", bytes, kLimit).kind, Failure::None);
  EXPECT_EQ(bytes.size(), kLimit);
  EXPECT_EQ(files::ReadInput("/dev/zero", bytes, kLimit).kind, Failure::TooLarge);

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  // The writer learns of the reader's end from its failing write, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    const std::string block(4096, 'b');
    while (::write(pipe[1], block.data(), block.size()) > 0) {
    }
  });
  const files::FileFailure endless = files::ReadOpenFile(pipe[0], bytes, kLimit);
  ::close(pipe[0]);  // the writer's next write fails
  writer.join();
  ::close(pipe[1]);
  EXPECT_EQ(endless.kind, Failure::TooLarge);
  EXPECT_NE(files::Sentence(endless).find("larger than"), std::string::npos);
}

}  // namespace
