// The file primitives: the contract as one table of cases, the read buffer
// and the coalesced writes against a plain model of the file, and the test
// seam.
#include "platform/kernel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_events.h"
#include "support/card_fixtures.h"
#include "support/file_faults.h"

namespace {

using platform_testing::FailFileCall;
using platform_testing::FileCall;
using platform_testing::FileCallCount;
using support::ReadFileBytes;
using support::ScratchDirectory;
using support::WriteFileBytes;

enum class Op { Open, Create, Read, Write, Seek, Close, Flush, Truncate };

// One call of a case.  Handles live in numbered slots; `path` names a file
// in the scratch directory.  A read fills a fresh 8-byte buffer of '#'
// first, and `bytes` is what the buffer must hold afterwards (the bytes
// beyond those read keep their '#').
struct Step {
  Op op;
  int slot = 0;
  long argument = 0;  // open mode, read count, seek offset
  int origin = 0;     // seek origin
  std::string bytes;  // data written, or the buffer expected after a read
  long result = 0;    // expected result; for opens, 1 means "a handle"
  std::string path = "card.lxm";
};

Step Open(int slot, int mode, bool succeeds, std::string path = "card.lxm") {
  return {Op::Open, slot, mode, 0, "", succeeds ? 1 : -1, std::move(path)};
}
Step Create(int slot, bool succeeds = true, std::string path = "card.lxm") {
  return {Op::Create, slot, 0, 0, "", succeeds ? 1 : -1, std::move(path)};
}
Step Read(int slot, long count, long result, std::string buffer) {
  return {Op::Read, slot, count, 0, std::move(buffer), result};
}
Step Write(int slot, std::string bytes, long result) {
  return {Op::Write, slot, 0, 0, std::move(bytes), result};
}
Step Seek(int slot, long offset, int origin, long result) {
  return {Op::Seek, slot, offset, origin, "", result};
}
Step Close(int slot, long result = 0) { return {Op::Close, slot, 0, 0, "", result}; }
Step Flush(int slot, long result = 0) { return {Op::Flush, slot, 0, 0, "", result}; }
Step Truncate(int slot, long length, long result = 0) { return {Op::Truncate, slot, length, 0, "", result}; }

struct Case {
  const char* name;
  std::optional<std::string> before;  // card.lxm before the case; none: no such file
  std::vector<Step> steps;
  std::optional<std::string> after;  // card.lxm afterwards; none: must not exist
};

// Names the case in test listings and failure messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kTen = "0123456789";

const std::vector<Case> kCases = {
    {"open of a missing file fails in every mode and creates nothing",
     std::nullopt,
     {Open(0, 0, false), Open(0, 1, false), Open(0, 2, false)},
     std::nullopt},
    {"open with an unknown mode fails", kTen, {Open(0, 3, false)}, kTen},
    {"open of a directory fails", kTen, {Open(0, 0, false, "."), Open(0, 2, false, ".")}, kTen},
    {"open positions at byte 0",
     kTen,
     {Open(0, 0, true), Read(0, 4, 4, "0123####"), Read(0, 4, 4, "4567####"), Close(0)},
     kTen},
    {"a short read near the end leaves the rest of the buffer, adds no terminator",
     kTen,
     {Open(0, 0, true), Seek(0, 7, 0, 7), Read(0, 8, 3, "789#####"), Read(0, 8, 0, "########")},
     kTen},
    {"reads at and past the end return 0",
     kTen,
     {Open(0, 0, true), Seek(0, 10, 0, 10), Read(0, 4, 0, "########"), Seek(0, 500, 0, 500),
      Read(0, 4, 0, "########")},
     kTen},
    {"a read of nothing returns 0", kTen, {Open(0, 0, true), Read(0, 0, 0, "########")}, kTen},
    {"seek origins: start, current position, end",
     kTen,
     {Open(0, 0, true), Seek(0, 2, 0, 2), Read(0, 2, 2, "23######"), Seek(0, 3, 1, 7),
      Read(0, 1, 1, "7#######"), Seek(0, -3, 2, 7), Read(0, 8, 3, "789#####"), Seek(0, 0, 2, 10),
      Seek(0, -1, 1, 9), Read(0, 1, 1, "9#######")},
     kTen},
    {"a seek before the start fails and leaves the position",
     kTen,
     {Open(0, 0, true), Seek(0, 4, 0, 4), Seek(0, -5, 1, -1), Seek(0, -11, 2, -1), Seek(0, -1, 0, -1),
      Seek(0, 0, 3, -1), Read(0, 1, 1, "4#######")},
     kTen},
    {"a read-only handle refuses writes, a write-only one reads",
     kTen,
     {Open(0, 0, true), Write(0, "xx", -1), Open(1, 1, true), Read(1, 2, -1, "########"), Write(1, "ab", 2),
      Close(0), Close(1)},
     "ab23456789"},
    {"a write-only handle writes from byte 0 and extends the file",
     kTen,
     {Open(0, 1, true), Seek(0, 8, 0, 8), Write(0, "ABCD", 4), Seek(0, 0, 2, 12), Close(0)},
     "01234567ABCD"},
    {"a write past the end leaves zero bytes in the gap",
     "ab",
     {Open(0, 2, true), Seek(0, 4, 0, 4), Write(0, "cd", 2), Seek(0, 0, 0, 0),
      Read(0, 8, 6, std::string("ab\0\0cd##", 8))},
     std::string("ab\0\0cd", 6)},
    {"create makes a new file open for reading and writing",
     std::nullopt,
     {Create(0), Write(0, "hello", 5), Seek(0, 0, 0, 0), Read(0, 8, 5, "hello###"), Flush(0), Close(0)},
     "hello"},
    {"create empties an existing file",
     kTen,
     {Create(0), Read(0, 4, 0, "########"), Seek(0, 0, 2, 0), Close(0)},
     ""},
    {"create in a missing directory fails", std::nullopt, {Create(0, false, "no/such.lxm")}, std::nullopt},
    {"a write is seen by a later read through the same handle",
     kTen,
     {Open(0, 2, true), Read(0, 4, 4, "0123####"), Seek(0, 1, 0, 1), Write(0, "XY", 2), Seek(0, 0, 0, 0),
      Read(0, 4, 4, "0XY3####"), Read(0, 8, 6, "456789##")},
     "0XY3456789"},
    {"a write is seen by a later read through another handle",
     kTen,
     {Open(0, 0, true), Read(0, 2, 2, "01######"), Open(1, 2, true), Seek(1, 2, 0, 2), Write(1, "ZZ", 2),
      Read(0, 4, 4, "ZZ45####"), Seek(1, 0, 2, 10), Write(1, "++", 2), Seek(0, -4, 2, 8),
      Read(0, 8, 4, "89++####")},
     "01ZZ456789++"},
    {"create through another handle empties what a reader had buffered",
     kTen,
     {Open(0, 0, true), Read(0, 2, 2, "01######"), Create(1), Read(0, 2, 0, "########"), Seek(0, 0, 2, 0),
      Write(1, "abcd", 4), Seek(0, 0, 0, 0), Read(0, 8, 4, "abcd####"), Close(1), Close(0)},
     "abcd"},
    {"close ends the handle; closing twice and using it afterwards fail",
     kTen,
     {Open(0, 2, true), Close(0, 0), Close(0, -1), Read(0, 2, -1, "########"), Write(0, "x", -1),
      Seek(0, 0, 0, -1), Flush(0, -1)},
     kTen},
    {"flush of a reading handle succeeds", kTen, {Open(0, 0, true), Flush(0, 0), Close(0)}, kTen},
    {"truncate cuts the file, keeps the position and is seen by every handle",
     kTen,
     {Open(0, 2, true), Open(1, 0, true), Read(1, 8, 8, "01234567"), Seek(0, 6, 0, 6), Truncate(0, 4),
      Seek(0, 0, 1, 6), Seek(1, 0, 0, 0), Read(1, 8, 4, "0123####"), Seek(1, 0, 2, 4), Close(0), Close(1)},
     "0123"},
    {"truncate through a reading handle fails", kTen, {Open(0, 0, true), Truncate(0, 4, -1), Close(0)}, kTen},
};

class FilePrimitives : public ::testing::TestWithParam<Case> {};

TEST_P(FilePrimitives, KeepTheContract) {
  const Case& c = GetParam();
  ScratchDirectory dir;
  if (c.before) WriteFileBytes(dir / "card.lxm", *c.before);
  HFILE slots[4] = {-1, -1, -1, -1};
  int index = 0;
  for (const Step& step : c.steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    HFILE& handle = slots[step.slot];
    std::string path = dir / step.path;
    switch (step.op) {
      case Op::Open:
      case Op::Create:
        handle = step.op == Op::Open ? _lopen(path.c_str(), static_cast<int>(step.argument))
                                     : _lcreat(path.c_str(), 0);
        if (step.result == 1) {
          EXPECT_GE(handle, 0);
        } else {
          EXPECT_EQ(handle, HFILE_ERROR);
        }
        break;
      case Op::Read: {
        std::string buffer(8, '#');
        EXPECT_EQ(_lread(handle, buffer.data(), static_cast<UINT>(step.argument)), step.result);
        EXPECT_EQ(buffer, step.bytes);
        break;
      }
      case Op::Write:
        EXPECT_EQ(_lwrite(handle, step.bytes.data(), static_cast<UINT>(step.bytes.size())), step.result);
        break;
      case Op::Seek:
        EXPECT_EQ(_llseek(handle, static_cast<LONG>(step.argument), step.origin), step.result);
        break;
      case Op::Close: EXPECT_EQ(_lclose(handle), step.result); break;
      case Op::Flush: EXPECT_EQ(_lflush(handle), step.result); break;
      case Op::Truncate: EXPECT_EQ(_ltruncate(handle, static_cast<LONG>(step.argument)), step.result); break;
    }
  }
  if (c.after) {
    EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), *c.after);
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir / "card.lxm"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FilePrimitives, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "case" + std::to_string(info.index);
                         });

// A pipe chosen as a card file: no other program is at its other end, so an
// open that waited for one would never return.
TEST(FilePrimitivesSpecialFiles, APipeIsRefusedAtOnceInEveryMode) {
  ScratchDirectory dir;
  std::string path = dir / "pipe.lxm";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  for (int mode : {0, 1, 2}) EXPECT_EQ(_lopen(path.c_str(), mode), HFILE_ERROR) << "mode " << mode;
  EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(_lopen("/dev/null", 0), HFILE_ERROR);
}

// The free-memory figure is the system's available memory in bytes, held
// at the largest 32-bit value when there is more.
TEST(FreeSpace, IsTheAvailableMemoryInBytesClampedTo32Bits) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit && key != "MemAvailable:") {
  }
  ASSERT_EQ(key, "MemAvailable:");
  const double available = static_cast<double>(kilobytes) * 1024.0;
  const double figure = GetFreeSpace(0);
  constexpr double kLargest = 4294967295.0;
  if (available * 0.9 > kLargest) {
    EXPECT_EQ(figure, kLargest);
  } else {
    // The system's figure moves a little between the two readings.
    EXPECT_NEAR(figure, std::min(available, kLargest), available * 0.1);
  }
}

// One run of the test below, on a file of `size` bytes.
void ReadsAndWritesMatchTheModel(std::size_t size) {
  ScratchDirectory dir;
  std::mt19937 random(5);
  std::string model(size, '\0');
  for (char& byte : model) byte = static_cast<char>(random());
  WriteFileBytes(dir / "big.lxm", model);
  std::string path = dir / "big.lxm";
  HFILE handles[2] = {_lopen(path.c_str(), 2), _lopen(path.c_str(), 2)};
  ASSERT_GE(handles[0], 0);
  ASSERT_GE(handles[1], 0);
  long positions[2] = {0, 0};
  for (int step = 0; step < 20000; ++step) {
    int which = static_cast<int>(random() % 2);
    HFILE handle = handles[which];
    long& position = positions[which];
    switch (random() % 10) {
      case 0: {  // seek anywhere, past the end included
        long target = static_cast<long>(random() % (model.size() + 300));
        ASSERT_EQ(_llseek(handle, static_cast<LONG>(target), 0), target);
        position = target;
        break;
      }
      case 1: {  // seek back from the end
        long back = static_cast<long>(random() % 400);
        ASSERT_EQ(_llseek(handle, static_cast<LONG>(-back), 2), static_cast<long>(model.size()) - back);
        position = static_cast<long>(model.size()) - back;
        break;
      }
      case 3: {  // a backward pass of whole records, as in reversing a deck
        long record = static_cast<long>(random() % std::max<std::size_t>(1, model.size() / 190));
        for (int k = 0; k < 40 && record >= 0; ++k, --record) {
          char buffer[190];
          ASSERT_EQ(_llseek(handle, static_cast<LONG>(record * 190), 0), record * 190);
          ASSERT_EQ(_lread(handle, buffer, 190), 190);
          ASSERT_EQ(std::string(buffer, 190), model.substr(static_cast<std::size_t>(record) * 190, 190))
              << "step " << step;
        }
        position = (record + 2) * 190;  // just behind the last record read
        break;
      }
      case 2:
      case 4: {  // write through either handle: records, runs of them, the odd large write
        std::size_t count = random() % 32 == 0 ? 65000 + random() % 2000 : 1 + random() % 200;
        if (size < count) count = 300;
        int writes = count < 65000 && random() % 4 == 0 ? 1 + static_cast<int>(random() % 500) : 1;
        for (int k = 0; k < writes; ++k) {
          std::string bytes(count, static_cast<char>('a' + (step + k) % 26));
          ASSERT_EQ(_lwrite(handle, bytes.data(), static_cast<UINT>(bytes.size())),
                    static_cast<int>(bytes.size()));
          if (static_cast<std::size_t>(position) + bytes.size() > model.size()) {
            model.resize(static_cast<std::size_t>(position) + bytes.size(), '\0');
          }
          model.replace(static_cast<std::size_t>(position), bytes.size(), bytes);
          position += static_cast<long>(bytes.size());
        }
        break;
      }
      case 5:
        if (random() % 8 == 0) {
          ASSERT_EQ(_lflush(handle), 0);
        }
        break;
      default: {  // small reads, the most common call, and the odd large one
        std::size_t count = random() % 16 == 0 ? 70000 + random() % 1000 : 1 + random() % 190;
        std::string buffer(count, '#');
        std::size_t left = static_cast<std::size_t>(position) < model.size()
                               ? model.size() - static_cast<std::size_t>(position)
                               : 0;
        std::size_t expected = std::min(count, left);
        ASSERT_EQ(_lread(handle, buffer.data(), static_cast<UINT>(count)), static_cast<int>(expected))
            << "step " << step;
        std::string want = model.substr(std::min<std::size_t>(position, model.size()), expected) +
                           std::string(count - expected, '#');
        ASSERT_EQ(buffer, want) << "step " << step;
        position += static_cast<long>(expected);
        break;
      }
    }
  }
  _lclose(handles[0]);
  _lclose(handles[1]);
  EXPECT_EQ(ReadFileBytes(dir / "big.lxm"), model);
}

// Random seeks, reads, writes and flushes through two handles of one file,
// against a string that models the file: one larger than the read buffer,
// and one so small that writes keep overlapping what is still pending.
TEST(FilePrimitivesReadBuffer, ReadsAlwaysMatchThePlainFile) {
  for (std::size_t size : {300000, 3000}) {
    SCOPED_TRACE(size);
    ReadsAndWritesMatchTheModel(size);
  }
}

// The seam counts every call, failed ones included, and the nth call fails
// as the primitive fails: -1 and nothing done.
TEST(FilePrimitivesSeam, FailsTheNthCallWithNothingDone) {
  ScratchDirectory dir;
  std::string path = dir / "card.lxm";
  WriteFileBytes(path, kTen);
  platform_testing::ResetFileCallCounts();

  FailFileCall(FileCall::Open, 2);
  HFILE first = _lopen(path.c_str(), 2);
  EXPECT_GE(first, 0);
  EXPECT_EQ(_lopen(path.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(FileCallCount(FileCall::Open), 2);

  FailFileCall(FileCall::Write, 1);
  EXPECT_EQ(_lwrite(first, "AB", 2), -1);
  EXPECT_EQ(_llseek(first, 0, 1), 0);  // the failed write moved nothing
  EXPECT_EQ(_lwrite(first, "AB", 2), 2);

  FailFileCall(FileCall::Read, 1);
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(_lread(first, buffer, 4), -1);
  EXPECT_EQ(std::string(buffer, 4), "####");
  EXPECT_EQ(_lread(first, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "2345");

  FailFileCall(FileCall::Seek, 1);
  EXPECT_EQ(_llseek(first, 0, 0), -1);
  FailFileCall(FileCall::Flush, 1);
  EXPECT_EQ(_lflush(first), -1);
  FailFileCall(FileCall::Create, 1);
  EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
  FailFileCall(FileCall::Close, 1);
  EXPECT_EQ(_lclose(first), HFILE_ERROR);
  EXPECT_EQ(_lclose(first), HFILE_ERROR);  // a failed close gives the handle up all the same

  // Arming and disarming: 0 disarms, counts go on.
  FailFileCall(FileCall::Open, 1);
  FailFileCall(FileCall::Open, 0);
  HFILE again = _lopen(path.c_str(), 0);
  EXPECT_GE(again, 0);
  _lclose(again);
  EXPECT_EQ(FileCallCount(FileCall::Open), 3);
  EXPECT_EQ(FileCallCount(FileCall::Create), 1);
  EXPECT_EQ(FileCallCount(FileCall::Close), 3);
  EXPECT_EQ(ReadFileBytes(path), "AB23456789");
}

// A replacement takes the card file's place only once it is complete: until
// then the card file is untouched, and a replacement closed unput is gone.
// It keeps the card file's permissions and replaces the real file behind a
// symbolic link, not the link.
TEST(FileReplacement, TakesThePlaceOfTheRealFileWithItsPermissions) {
  ScratchDirectory dir;
  WriteFileBytes(dir / "real.lxm", "old");
  ::chmod((dir / "real.lxm").c_str(), 0640);
  std::filesystem::create_symlink("real.lxm", dir / "link.lxm");

  HFILE abandoned = _lcreatreplacement("link.lxm");
  ASSERT_NE(abandoned, HFILE_ERROR);
  ASSERT_EQ(_lwrite(abandoned, "half", 4), 4);
  ASSERT_EQ(_lclose(abandoned), 0);
  EXPECT_EQ(ReadFileBytes(dir / "real.lxm"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "nothing left over";

  HFILE reader = _lopen("real.lxm", 0);
  HFILE replacement = _lcreatreplacement("link.lxm");
  ASSERT_NE(replacement, HFILE_ERROR);
  ASSERT_EQ(_lwrite(replacement, "new deck", 8), 8);
  EXPECT_EQ(ReadFileBytes(dir / "real.lxm"), "old");
  EXPECT_TRUE(_lsamefile(reader, "real.lxm"));
  ASSERT_EQ(_lreplace(replacement), 0);
  EXPECT_FALSE(_lsamefile(reader, "real.lxm")) << "the name now belongs to the replacement";
  EXPECT_TRUE(_lsamefile(replacement, "link.lxm"));
  EXPECT_EQ(ReadFileBytes(dir / "real.lxm"), "new deck");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.lxm"));
  struct stat info {};
  ::stat((dir / "real.lxm").c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(_lclose(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir / "real.lxm"), "new deck") << "closing a replacement in place keeps it";
  _lclose(reader);
}

// Where a replacement would lose something, there is none: a file with a
// second name (a hard link would be parted from it), one that is missing.
TEST(FileReplacement, IsRefusedWhereItWouldPartAFileFromItsOtherNames) {
  ScratchDirectory dir;
  WriteFileBytes(dir / "card.lxm", "cards");
  std::filesystem::create_hard_link(dir / "card.lxm", dir / "other.lxm");
  EXPECT_EQ(_lcreatreplacement("card.lxm"), HFILE_ERROR);
  EXPECT_EQ(_lcreatreplacement("missing.lxm"), HFILE_ERROR);
  EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), "cards");
}

// Opening always creates a missing file and never empties one; the mode
// calls read and set the permission bits through a handle.
TEST(FileModes, OpenAlwaysKeepsContentAndModesRoundTrip) {
  ScratchDirectory dir;
  HFILE fresh = _lopenalways("scratch.bac");
  ASSERT_NE(fresh, HFILE_ERROR);
  ASSERT_EQ(_lwrite(fresh, "cards", 5), 5);
  ASSERT_EQ(_lflush(fresh), 0);
  ASSERT_EQ(_lsetmode(fresh, 0444), 0);
  EXPECT_EQ(_lgetmode(fresh), 0444);
  _lclose(fresh);
  ::chmod((dir / "scratch.bac").c_str(), 0644);
  HFILE again = _lopenalways("scratch.bac");
  ASSERT_NE(again, HFILE_ERROR);
  EXPECT_EQ(_llseek(again, 0, 2), 5);
  _lclose(again);
}

// One lock per file across processes: a second process waits for it, and
// gives up once its wait is over; closing the handle releases the lock.
TEST(FileLock, IsExclusiveAcrossProcessesAndReleasedByClose) {
  ScratchDirectory dir;
  WriteFileBytes(dir / "card.lxm", "cards");
  HFILE held = _lopen("card.lxm", 0);
  ASSERT_EQ(_llock(held, 0), 0);

  auto lockInChild = [](UINT wait) {
    pid_t child = ::fork();
    if (child == 0) {
      HFILE file = _lopen("card.lxm", 0);
      ::_exit(_llock(file, wait) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(lockInChild(50), 1) << "held elsewhere";
  _lclose(held);
  EXPECT_EQ(lockInChild(50), 0) << "released by the close";
}

// Why a call failed: the disk being full is told apart from a refusal.
TEST(FileErrors, TellAFullDiskFromARefusal) {
  ScratchDirectory dir;
  HFILE file = _lcreat("card.lxm", 0);
  platform_testing::FailWritePartway(1, 3);
  EXPECT_EQ(_lwrite(file, "abcdef", 6), -1);
  EXPECT_EQ(_llasterror(), FILE_ERROR_DISK_FULL);
  EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), "abc");
  _lclose(file);
  if (::geteuid() != 0) {
    ::chmod((dir / "card.lxm").c_str(), 0444);
    EXPECT_EQ(_lopen("card.lxm", 2), HFILE_ERROR);
    EXPECT_EQ(_llasterror(), FILE_ERROR_DENIED);
  }
  FailFileCall(FileCall::Flush, 1, ENOSPC);
  HFILE reader = _lopen("card.lxm", 0);
  EXPECT_EQ(_lflush(reader), -1);
  EXPECT_EQ(_llasterror(), FILE_ERROR_DISK_FULL);
  _lclose(reader);
}

// Records the writes that reach the file system, passing every call on to
// the watcher it takes over from (the test library's counts and faults).
class WriteRecorder : public platform_file_events::Watcher {
 public:
  WriteRecorder() : previous_(platform_file_events::SetWatcher(this)) {}
  ~WriteRecorder() override { platform_file_events::SetWatcher(previous_); }
  platform_file_events::Fault Before(platform_file_events::Call call) override {
    return previous_->Before(call);
  }
  void Changed(const platform_file_events::Change& change) override {
    if (change.kind == platform_file_events::Change::Write) {
      writes.push_back({change.offset, change.bytes.size()});
    }
    previous_->Changed(change);
  }
  std::vector<std::pair<std::int64_t, std::size_t>> writes;  // offset, count

 private:
  platform_file_events::Watcher* previous_;
};

// Writes of records, as the rewrites make them, reach the file in few large
// system calls: a forward pass in runs of up to 64 KiB, and a reversal's
// record 0, rewritten after each record of its forward pass, once at the end.
TEST(FileWrites, ContiguousWritesReachTheFileInRunsOfUpTo64KiB) {
  ScratchDirectory dir;
  std::string model(2000 * 95, '\0');
  WriteRecorder recorder;
  HFILE file = _lcreat("flip.lxm", 0);
  for (int k = 0; k < 2000; ++k) {
    std::string half(95, static_cast<char>('a' + k % 26));
    model.replace(static_cast<std::size_t>(k) * 95, 95, half);
    ASSERT_EQ(_lwrite(file, half.data(), 95), 95);
  }
  ASSERT_EQ(_lflush(file), 0);
  _lclose(file);
  EXPECT_EQ(ReadFileBytes(dir / "flip.lxm"), model);
  std::int64_t next = 0;
  for (auto [offset, count] : recorder.writes) {
    EXPECT_EQ(offset, next);
    EXPECT_LE(count, 65536u);
    next = offset + static_cast<std::int64_t>(count);
  }
  EXPECT_EQ(recorder.writes.size(), 3u);  // 190000 bytes, 689 halves a run

  recorder.writes.clear();
  file = _lcreat("reversed.lxm", 0);
  std::string reversed(400 * 190, '\0');
  for (int card = 0; card < 400; ++card) {
    std::string front(190, static_cast<char>('A' + card % 26));
    std::string back(190, static_cast<char>('a' + card % 26));
    ASSERT_EQ(_llseek(file, card * 190, 0), card * 190);
    ASSERT_EQ(_lwrite(file, front.data(), 190), 190);
    ASSERT_EQ(_llseek(file, -(card + 1) * 190, 2), 0);
    ASSERT_EQ(_lwrite(file, back.data(), 190), 190);
    reversed.replace(static_cast<std::size_t>(card) * 190, 190, front);
    reversed.replace(0, 190, back);
  }
  ASSERT_EQ(_lclose(file), 0);
  EXPECT_EQ(ReadFileBytes(dir / "reversed.lxm"), reversed);
  EXPECT_LE(recorder.writes.size(), 3u);
}

// Writes that overlap, adjoin or bridge what is still pending, before it or
// after it, with no read between them: the file ends as if each write had
// gone straight to it.
TEST(FileWrites, OverlappingWritesEndAsIfEachHadReachedTheFile) {
  ScratchDirectory dir;
  std::mt19937 random(10);
  std::string model;
  HFILE file = _lcreat("card.lxm", 0);
  for (int step = 0; step < 3000; ++step) {
    long at = static_cast<long>(random() % 300);
    std::string bytes(1 + random() % 40, static_cast<char>('a' + step % 26));
    ASSERT_EQ(_llseek(file, at, 0), at);
    ASSERT_EQ(_lwrite(file, bytes.data(), static_cast<UINT>(bytes.size())), static_cast<int>(bytes.size()));
    if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), '\0');
    model.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
    if (step % 100 == 99) {
      ASSERT_EQ(_lflush(file), 0);
    }
  }
  ASSERT_EQ(_lclose(file), 0);
  EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), model);
}

// Pending bytes reach the file before anything needs them, through the
// handle that wrote them or another one on the same file.  Handle 0 writes
// "AAAA" at byte 2 of "0123456789" and nothing else touches the file before
// the step of the case.
TEST(FileWrites, PendingBytesReachTheFileBeforeAnythingNeedsThem) {
  struct Case {
    const char* what;
    std::function<void(HFILE writer, HFILE other)> step;
    std::string after;  // the file, read outside the layer, right after the step
  };
  const std::vector<Case> cases = {
      {"a read through the same handle",
       [](HFILE w, HFILE) {
         char got[10];
         ASSERT_EQ(_llseek(w, 0, 0), 0);
         ASSERT_EQ(_lread(w, got, 10), 10);
         EXPECT_EQ(std::string(got, 10), "01AAAA6789");
       },
       "01AAAA6789"},
      {"a read through another handle",
       [](HFILE, HFILE o) {
         char got[10];
         ASSERT_EQ(_lread(o, got, 10), 10);
         EXPECT_EQ(std::string(got, 10), "01AAAA6789");
       },
       "01AAAA6789"},
      {"a write through another handle, which comes after them",
       [](HFILE, HFILE o) {
         ASSERT_EQ(_llseek(o, 3, 0), 3);
         ASSERT_EQ(_lwrite(o, "bb", 2), 2);
         ASSERT_EQ(_lflush(o), 0);
       },
       "01AbbA6789"},
      {"a truncation", [](HFILE w, HFILE) { ASSERT_EQ(_ltruncate(w, 4), 0); }, "01AA"},
      {"a truncation through another handle", [](HFILE, HFILE o) { ASSERT_EQ(_ltruncate(o, 3), 0); }, "01A"},
      {"a flush", [](HFILE w, HFILE) { ASSERT_EQ(_lflush(w), 0); }, "01AAAA6789"},
      {"a change of mode", [](HFILE w, HFILE) { ASSERT_EQ(_lsetmode(w, 0644), 0); }, "01AAAA6789"},
      {"the close", [](HFILE w, HFILE) { ASSERT_EQ(_lclose(w), 0); }, "01AAAA6789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    WriteFileBytes(dir / "card.lxm", kTen);
    HFILE writer = _lopen("card.lxm", 2);
    HFILE other = _lopen("card.lxm", 2);
    ASSERT_EQ(_llseek(writer, 2, 0), 2);
    ASSERT_EQ(_lwrite(writer, "AAAA", 4), 4);
    EXPECT_EQ(_llseek(other, 0, 2), 10);
    ASSERT_EQ(_llseek(other, 0, 0), 0);
    c.step(writer, other);
    EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), c.after);
    _lclose(writer);
    _lclose(other);
  }

  // What a handle had still to write is emptied with the file by a create
  // through another handle, as it would have been had it been written.
  {
    ScratchDirectory dir;
    WriteFileBytes(dir / "card.lxm", kTen);
    HFILE writer = _lopen("card.lxm", 2);
    ASSERT_EQ(_lwrite(writer, "AAAA", 4), 4);
    HFILE created = _lcreat("card.lxm", 0);
    ASSERT_EQ(_lclose(writer), 0);
    ASSERT_EQ(_lclose(created), 0);
    EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), "");
  }

  // A replacement receives its bytes before it takes the card file's place.
  ScratchDirectory dir;
  WriteFileBytes(dir / "card.lxm", kTen);
  HFILE replacement = _lcreatreplacement("card.lxm");
  ASSERT_EQ(_lwrite(replacement, "new", 3), 3);
  ASSERT_EQ(_lreplace(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir / "card.lxm"), "new");
  _lclose(replacement);
}

// A system-level write that fails makes the call that needed it fail, with
// the reason; when that call was another handle's, the next call of the
// handle that wrote the bytes reports it, once.
TEST(FileWrites, AFailedDeferredWriteIsReportedByTheCallThatMakesItHappen) {
  struct Case {
    const char* what;
    std::function<int(HFILE writer)> call;
  };
  const std::string large(70000, 'x');
  const std::vector<Case> cases = {
      {"the flush", [](HFILE w) { return _lflush(w); }},
      {"the close", [](HFILE w) { return _lclose(w); }},
      {"a read",
       [](HFILE w) {
         char got[4];
         return _llseek(w, 0, 0) == 0 ? _lread(w, got, 4) : 0;
       }},
      {"a truncation", [](HFILE w) { return _ltruncate(w, 1); }},
      {"a write too large to keep", [&](HFILE w) { return _lwrite(w, large.data(), 70000); }},
      {"a write elsewhere, when both runs are taken",
       [](HFILE w) {
         bool far = _llseek(w, 100000, 0) == 100000 && _lwrite(w, "far", 3) == 3;
         return far && _llseek(w, 300000, 0) == 300000 ? _lwrite(w, "farther", 7) : 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    HFILE writer = _lcreat("card.lxm", 0);
    ASSERT_EQ(_lwrite(writer, "abcdef", 6), 6);
    platform_testing::FailWritePartway(1, 2, FileCall::WriteOut);
    EXPECT_EQ(c.call(writer), -1);
    EXPECT_EQ(_llasterror(), FILE_ERROR_DISK_FULL);
    EXPECT_EQ(ReadFileBytes(dir / "card.lxm").substr(0, 2), "ab");
    _lclose(writer);
  }

  ScratchDirectory dir;
  HFILE writer = _lcreat("card.lxm", 0);
  HFILE reader = _lopen("card.lxm", 0);
  ASSERT_EQ(_lwrite(writer, "abcdef", 6), 6);
  FailFileCall(FileCall::WriteOut, 1, ENOSPC);
  char got[6];
  EXPECT_EQ(_lread(reader, got, 6), 0) << "the reader reads what is in the file";
  EXPECT_EQ(_lflush(writer), -1) << "the writer is told";
  EXPECT_EQ(_llasterror(), FILE_ERROR_DISK_FULL);
  EXPECT_EQ(_lflush(writer), 0) << "once";
  _lclose(reader);
  _lclose(writer);
}

}  // namespace
