// The floors the card file benchmarks are measured against: the least the
// system itself has to do for a rewrite and for a search, done straight
// with POSIX calls in 64 KiB blocks, none of the program's code.
//
// RewriteFloor is the I/O of a crash-safe rewrite: the card file read and
// the new deck written into the scratch file; the scratch file copied into
// a new file beside the card file, which is flushed and renamed over the
// card file, and the directory flushed; then the scratch file emptied.
// Both files are locked first, as a rewrite locks them.  The scratch file
// needs no flush: the card file is replaced whole or not at all.
// InPlaceRewriteFloor is the rewrite as it was before it was made
// crash-safe, two writes and two flushes: the scratch file written and
// flushed, the card file emptied, rewritten from it and flushed, the scratch
// file emptied.  Against it RewriteFloor adds the locks, the creation of the
// new file and its permissions, the rename and the flush of the directory,
// and saves the scratch file's flush.
//
// SearchFloor is a search that finds nothing: the card file read into
// memory with one read, then the 76 window comparisons of each card.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/card_fixtures.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr int kRecord = 190;
constexpr int kField = 95;

void Check(bool done, const char* what) {
  if (!done) {
    std::perror(what);
    std::abort();
  }
}

void WriteAll(int fd, const char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    ssize_t put = ::pwrite(fd, bytes, count, at);
    Check(put > 0, "pwrite");
    bytes += put;
    count -= static_cast<std::size_t>(put);
    at += put;
  }
}

// Copies `from` into `to` in 64 KiB blocks.
void CopyFile(int from, int to, std::vector<char>& block) {
  off_t at = 0;
  for (;;) {
    ssize_t got = ::pread(from, block.data(), block.size(), at);
    Check(got >= 0, "pread");
    if (got == 0) break;
    WriteAll(to, block.data(), static_cast<std::size_t>(got), at);
    at += got;
  }
}

void RewriteFloor(benchmark::State& state) {
  support::ScratchDirectory dir;
  int cards = static_cast<int>(state.range(0));
  support::WriteFileBytes(dir / "deck.lxm", support::NumberedDeck(cards));
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    int scratch = ::open("lxmtemp.bac", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    int card = ::open("deck.lxm", O_RDONLY | O_CLOEXEC);
    Check(scratch >= 0 && card >= 0, "open");
    Check(::flock(scratch, LOCK_EX) == 0 && ::flock(card, LOCK_EX) == 0, "flock");
    Check(::ftruncate(scratch, 0) == 0, "ftruncate");
    CopyFile(card, scratch, block);

    struct stat info {};
    Check(::fstat(card, &info) == 0, "fstat");
    int replacement = ::open(".deck.lxm.lxmnew", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(replacement >= 0 && ::fchmod(replacement, info.st_mode & 07777) == 0, "replacement");
    CopyFile(scratch, replacement, block);
    Check(::fsync(replacement) == 0, "fsync");
    Check(::rename(".deck.lxm.lxmnew", "deck.lxm") == 0, "rename");
    int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(directory >= 0 && ::fsync(directory) == 0, "fsync directory");
    ::close(directory);
    ::close(replacement);

    Check(::ftruncate(scratch, 0) == 0, "ftruncate");
    ::close(card);
    ::close(scratch);
  }
  state.counters["cards"] = cards;
}
BENCHMARK(RewriteFloor)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

void InPlaceRewriteFloor(benchmark::State& state) {
  support::ScratchDirectory dir;
  int cards = static_cast<int>(state.range(0));
  support::WriteFileBytes(dir / "deck.lxm", support::NumberedDeck(cards));
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    int scratch = ::open("lxmtemp.bac", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int card = ::open("deck.lxm", O_RDWR | O_CLOEXEC);
    Check(scratch >= 0 && card >= 0, "open");
    CopyFile(card, scratch, block);
    Check(::fsync(scratch) == 0, "fsync");
    Check(::ftruncate(card, 0) == 0, "ftruncate");
    CopyFile(scratch, card, block);
    Check(::fsync(card) == 0, "fsync");
    Check(::ftruncate(scratch, 0) == 0, "ftruncate");
    ::close(card);
    ::close(scratch);
  }
  state.counters["cards"] = cards;
}
BENCHMARK(InPlaceRewriteFloor)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

bool WindowMatches(const char* window, const char* query, int n) {
  for (int j = 0; j < n; ++j) {
    if (window[j] == '\0') return false;
    if (window[j] != query[j] && UpperAscii(window[j]) != UpperAscii(query[j])) return false;
  }
  return true;
}

void SearchFloor(benchmark::State& state) {
  support::ScratchDirectory dir;
  int cards = static_cast<int>(state.range(0));
  support::WriteFileBytes(dir / "deck.lxm", support::NumberedDeck(cards));
  std::vector<char> deck(static_cast<std::size_t>(cards) * kRecord);
  const char query[] = "zebra";
  for (auto _ : state) {
    int fd = ::open("deck.lxm", O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    struct stat info {};
    Check(::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == deck.size(), "fstat");
    Check(::read(fd, deck.data(), deck.size()) == static_cast<ssize_t>(deck.size()), "read");
    ::close(fd);
    bool found = false;
    for (int card = 0; card < cards && !found; ++card) {
      const char* record = deck.data() + static_cast<std::size_t>(card) * kRecord;
      for (int offset = 0; offset < 38 && !found; ++offset) {
        found = WindowMatches(record + offset, query, 5) || WindowMatches(record + kField + offset, query, 5);
      }
    }
    if (found) state.SkipWithError("the floor found a card");
    benchmark::DoNotOptimize(found);
  }
  state.counters["cards"] = cards;
}
BENCHMARK(SearchFloor)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
