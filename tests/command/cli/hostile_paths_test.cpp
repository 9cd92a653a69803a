// Paths and inputs a careless user or an attacker gives lexmora-cards, one
// row each across the five commands: what the command says, its status,
// and everything left in its folder afterwards.  Nothing that was there
// may be replaced, emptied or joined by a file beside it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/cli/cards_command.h"

namespace {

namespace fs = std::filesystem;
using cardtool_test::Bytes;
using cardtool_test::Folder;
using cardtool_test::Record;
using cardtool_test::Write;

const std::string kDeck = Record("dog", "Hund") + Record("cat", "Katze");
const std::string kWords = "dog\tHund\ncat\tKatze\n";

// What a name in the folder holds afterwards: its bytes, or one of these.
constexpr char kFifo[] = "<fifo>";
constexpr char kFolder[] = "<folder>";
constexpr char kDevice[] = "<device>";
constexpr char kDangling[] = "<link to nothing>";

std::string Holds(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "<none>";
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return kDangling;
  if (S_ISFIFO(info.st_mode)) return kFifo;
  if (S_ISDIR(info.st_mode)) return kFolder;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return kDevice;
  return Bytes(path);
}

struct Ran {
  int status = -1;
  std::string err;
};

// Runs lexmora-cards in `folder` with standard output into `out` (a
// device, /dev/null or /dev/full, or a file of the folder's, written from
// its start), as the user nobody when `asNobody`; ends it after 30 s.
Ran RunCards(const std::vector<std::string>& arguments, const fs::path& folder, const std::string& out,
             bool asNobody) {
  std::FILE* err = std::tmpfile();
  if (err == nullptr) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
    if (outFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(::fileno(err), 2) < 0) ::_exit(126);
    if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    ::alarm(30);
    std::vector<char*> argv{const_cast<char*>(LEXMORA_CARDS_COMMAND)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(LEXMORA_CARDS_COMMAND, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
  std::rewind(err);
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, err)) > 0;) ran.err.append(block, got);
  std::fclose(err);
  return ran;
}

// How a row's command runs beside the folder.
enum class How {
  Plain,       // standard output thrown away
  FullOutput,  // standard output /dev/full
  IntoDeck,    // standard output deck.LXM itself, written from its start
  AsNobody,    // as the user nobody (the folder may be written by all)
  DeckLocked,  // another program holds deck.LXM's lock meanwhile
};

struct Case {
  const char* name;
  std::function<void(const fs::path& folder)> setUp;  // beside deck.LXM and words.tsv
  std::vector<std::string> arguments;
  int status;
  std::string message;                      // a line of standard error holds it
  std::map<std::string, std::string> left;  // every name under the folder afterwards, and what it holds
  How how = How::Plain;
};

void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }

// A device of the folder's own (the null device), where the test may make one.
bool MakeDevice(const fs::path& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }

std::map<std::string, std::string> Plain(std::map<std::string, std::string> extra = {}) {
  extra.emplace("deck.LXM", kDeck);
  extra.emplace("words.tsv", kWords);
  return extra;
}

TEST(HostilePaths, NothingIsReplacedEmptiedOrLeftBeside) {
  const auto fifo = [](const char* name) { return [=](const fs::path& f) { MakeFifo(f / name); }; };
  const auto folder = [](const char* name) {
    return [=](const fs::path& f) { fs::create_directory(f / name); };
  };
  const auto dangling = [](const char* name) {
    return [=](const fs::path& f) { fs::create_symlink("nowhere", f / name); };
  };
  const auto hardLink = [](const fs::path& f) { fs::create_hard_link(f / "deck.LXM", f / "hard.LXM"); };
  const auto none = [](const fs::path&) {};
  const std::string fifoOut = "cannot be written: it is a pipe (FIFO), not a file";
  const std::string busy = "deck.LXM: a Lexmora window is changing it";
  const std::string blank(10'000'000, '\n');
  const auto blankLines = [&](const fs::path& f) { Write(f / "blank.tsv", blank); };
  const auto readOnlyFolder = [](const fs::path& f) {
    fs::create_directory(f / "ro");
    Write(f / "ro/deck.LXM", kDeck);
    ::chmod((f / "ro/deck.LXM").c_str(), 0666);
    ::chmod((f / "ro").c_str(), 0555);
  };
  // clang-format off
  const Case cases[] = {
      // An output that is no plain file is refused before anything is written.
      {"export to a FIFO", fifo("out"), {"export", "deck.LXM", "out"}, 2, "out: " + fifoOut, Plain({{"out", kFifo}})},
      {"print to a FIFO", fifo("o.pdf"), {"print", "deck.LXM", "o.pdf"}, 2, "o.pdf: " + fifoOut, Plain({{"o.pdf", kFifo}})},
      {"export to a folder", folder("out"), {"export", "deck.LXM", "out"}, 2,
       "out: cannot be written: it is a folder", Plain({{"out", kFolder}})},
      {"export through a link to nothing", dangling("o.tsv"), {"export", "deck.LXM", "o.tsv"}, 2,
       "o.tsv: cannot be written: it is a symbolic link to nothing", Plain({{"o.tsv", kDangling}})},
      {"export into no folder", none, {"export", "deck.LXM", "gone/o.tsv"}, 2,
       "gone/o.tsv: cannot be written: no such folder", Plain()},
      // A deck that is no plain file is named as what it is.
      {"import onto a link to nothing", dangling("new.LXM"), {"import", "words.tsv", "new.LXM"}, 2,
       "new.LXM: nothing written: it is a symbolic link to nothing", Plain({{"new.LXM", kDangling}})},
      {"import onto a folder", folder("new.LXM"), {"import", "--append", "words.tsv", "new.LXM"}, 2,
       "new.LXM: nothing written: it is a folder, not a file", Plain({{"new.LXM", kFolder}})},
      {"check a FIFO", fifo("f.LXM"), {"check", "f.LXM"}, 2,
       "f.LXM: cannot be read: it is a pipe (FIFO), not a file", Plain({{"f.LXM", kFifo}})},
      {"repair a link to nothing", dangling("d.LXM"), {"repair", "d.LXM", "new.LXM"}, 2,
       "d.LXM: cannot be read: it is a symbolic link to nothing", Plain({{"d.LXM", kDangling}})},
      // An output that is an input, by any name.
      {"export onto its deck", none, {"export", "deck.LXM", "deck.LXM"}, 2, "deck.LXM: is the deck itself", Plain()},
      {"export onto a hard link of its deck", hardLink, {"export", "deck.LXM", "./hard.LXM"}, 2,
       "./hard.LXM: is the deck itself", Plain({{"hard.LXM", kDeck}})},
      {"import --replace onto its input", none, {"import", "--replace", "words.tsv", "./words.tsv"}, 2,
       "./words.tsv: is the input itself", Plain()},
      {"repair onto a hard link of its deck", hardLink, {"repair", "deck.LXM", "hard.LXM"}, 2,
       "hard.LXM: is the deck itself", Plain({{"hard.LXM", kDeck}})},
      {"print onto its deck", hardLink, {"print", "deck.LXM", "hard.LXM"}, 2,
       "hard.LXM: is the deck itself", Plain({{"hard.LXM", kDeck}})},
      {"export with standard output the deck", none, {"export", "deck.LXM"}, 2,
       "deck.LXM: is standard output too", Plain(), How::IntoDeck},
      {"check with standard output the deck", none, {"check", "deck.LXM"}, 2,
       "deck.LXM: is standard output too", Plain(), How::IntoDeck},
      // The window's scratch file is no deck to write.
      {"import as lxmtemp.bac", none, {"import", "words.tsv", "LxmTemp.BAC"}, 2,
       "LxmTemp.BAC: is the name of the scratch file", Plain()},
      {"repair as lxmtemp.bac", none, {"repair", "deck.LXM", "lxmtemp.bac"}, 2,
       "lxmtemp.bac: is the name of the scratch file", Plain()},
      // A folder the user may not write is blamed, not the deck.
      {"import into a read-only folder", readOnlyFolder, {"import", "--append", "words.tsv", "ro/deck.LXM"}, 2,
       "ro/deck.LXM: nothing written: the folder /", Plain({{"ro", kFolder}, {"ro/deck.LXM", kDeck}}), How::AsNobody},
      // Endless and oversized input ends soon, with nothing written.
      {"import from an endless device", none, {"import", "/dev/zero", "z.LXM"}, 2,
       "/dev/zero: cannot be read: it is larger than the 32 MiB", Plain()},
      {"import of ten million blank lines", blankLines, {"import", "blank.tsv", "z.LXM"}, 2,
       "blank.tsv: holds 10000000 lines", Plain({{"blank.tsv", blank}})},
      // Output that does not arrive is a failure.
      {"check into a full output", none, {"check", "deck.LXM"}, 2,
       "standard output: cannot be written", Plain(), How::FullOutput},
      {"export into a full output", none, {"export", "deck.LXM"}, 2,
       "standard output: cannot be written", Plain(), How::FullOutput},
      // A deck another program holds locked is busy after the window's wait.
      {"export of a busy deck", none, {"export", "deck.LXM", "o.tsv"}, 2, busy, Plain(), How::DeckLocked},
      {"check of a busy deck", none, {"check", "deck.LXM"}, 2, busy, Plain(), How::DeckLocked},
      {"repair of a busy deck", none, {"repair", "deck.LXM", "new.LXM"}, 2, busy, Plain(), How::DeckLocked},
      {"print of a busy deck", none, {"print", "deck.LXM", "o.pdf"}, 2, busy, Plain(), How::DeckLocked},
      {"import --append onto a busy deck", none, {"import", "--append", "words.tsv", "deck.LXM"}, 2,
       "deck.LXM: nothing written: a Lexmora window is changing it", Plain(), How::DeckLocked},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    ::chmod(folder.Path().c_str(), 0777);
    Write(folder / "deck.LXM", kDeck);
    Write(folder / "words.tsv", kWords);
    c.setUp(folder.Path());
    int lock = -1;
    if (c.how == How::DeckLocked) {
      lock = ::open((folder / "deck.LXM").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    const std::string out = c.how == How::FullOutput ? "/dev/full"
                            : c.how == How::IntoDeck ? "deck.LXM"
                                                     : "/dev/null";
    const Ran ran = RunCards(c.arguments, folder.Path(), out, c.how == How::AsNobody);
    if (lock >= 0) ::close(lock);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_NE(ran.err.find("lexmora-cards: " + c.message), std::string::npos) << ran.err;
    if (c.how == How::AsNobody) {
      EXPECT_NE(ran.err.find("cannot be written (permission denied)"), std::string::npos) << ran.err;
    }
    std::map<std::string, std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
      left[fs::relative(entry.path(), folder.Path()).string()] = Holds(entry.path());
    }
    for (const auto& [name, holds] : c.left) {
      EXPECT_TRUE(left.count(name) && left[name] == holds) << name << " holds " << left[name].size() << " bytes";
    }
    for (const auto& [name, holds] : left) EXPECT_TRUE(c.left.count(name)) << name << " left beside";
    ::chmod((folder / "ro").c_str(), 0755);
  }
}

// A device as the output: refused, the node kept (made in the folder, where
// the test may make one, never the system's own).
TEST(HostilePaths, ADeviceAsOutputIsRefusedAndKept) {
  for (const char* command : {"export", "print"}) {
    SCOPED_TRACE(command);
    Folder folder;
    Write(folder / "deck.LXM", kDeck);
    if (!MakeDevice(folder / "null")) GTEST_SKIP() << "no device can be made here";
    const Ran ran = RunCards({command, "deck.LXM", "null"}, folder.Path(), "/dev/null", false);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("lexmora-cards: null: cannot be written: it is a device, not a file"), std::string::npos)
        << ran.err;
    EXPECT_EQ(Holds(folder / "null"), kDevice);
    EXPECT_EQ(Bytes(folder / "deck.LXM"), kDeck);
  }
}

// In a folder everyone may write (a sticky /tmp), a link another user put
// there is never followed: it could lead root's export onto any file.
TEST(HostilePaths, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  Folder folder;
  Write(folder / "deck.LXM", kDeck);
  fs::create_directory(folder / "shared");
  ::chmod((folder / "shared").c_str(), 01777);
  Write(folder / "precious", "someone's");
  fs::create_symlink(folder / "precious", folder / "shared/out.tsv");
  if (::lchown((folder / "shared/out.tsv").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no other user to be";
  for (const char* command : {"export", "print"}) {
    SCOPED_TRACE(command);
    const Ran ran = RunCards({command, "deck.LXM", "shared/out.tsv"}, folder.Path(), "/dev/null", false);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("shared/out.tsv: cannot be written: it is a symbolic link of another user's"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(Bytes(folder / "precious"), "someone's");
  }
}

// Copies of import started at once onto a deck that none of them finds:
// one makes it and the others add to it, so every card lands.
TEST(HostilePaths, RacingAppendsOntoANewDeckKeepEveryCard) {
  constexpr int kCopies = 4;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Folder folder;
    for (int copy = 0; copy < kCopies; ++copy) {
      Write(folder / ("in" + std::to_string(copy) + ".tsv"),
            "a" + std::to_string(copy) + "\tb\nc" + std::to_string(copy) + "\td\n");
    }
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
      children.push_back(cardtool_test::StartCards(
          {"import", "--append", "in" + std::to_string(copy) + ".tsv", "deck.LXM"}, folder.Path()));
    }
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Bytes(folder / "deck.LXM").size(), kCopies * 2u * 190u);
    int names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) ++names;
    EXPECT_EQ(names, kCopies + 1) << "nothing left beside the deck";
  }
}

}  // namespace
