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
// CompareFloor is the comparison that clears a rescue the card file holds:
// both files read in 64 KiB blocks and compared, the card file flushed,
// the scratch file emptied.
//
// SearchFloor is a search that finds nothing: the card file read into
// memory with one read, then the 76 window comparisons of each card.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/card_fixtures.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr int kRecord = 190;
constexpr int kField = 95;
constexpr int kWindow = 40;

void Check(bool done, const char* what) {
  if (!done) {
    std::perror(what);
    std::abort();
  }
}

// A page-aligned block, as the program's buffers are: the system copies
// into and out of one faster than into a heap block that starts anywhere.
class Block {
 public:
  explicit Block(std::size_t size) : size_(size), bytes_(static_cast<char*>(std::aligned_alloc(4096, size))) {
    Check(bytes_ != nullptr && size % 4096 == 0, "aligned_alloc");
  }
  ~Block() { std::free(bytes_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  char* data() { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  char* bytes_;
};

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
void CopyFile(int from, int to, Block& block) {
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
  Block block(kBlock);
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
  Block block(kBlock);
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

void CompareFloor(benchmark::State& state) {
  support::ScratchDirectory dir;
  const std::string deck = support::NumberedDeck(static_cast<int>(state.range(0)));
  support::WriteFileBytes(dir / "deck.lxm", deck);
  Block left(kBlock), right(kBlock);
  for (auto _ : state) {
    state.PauseTiming();
    support::WriteFileBytes(dir / "lxmtemp.bac", deck);
    state.ResumeTiming();
    int card = ::open((dir / "deck.lxm").c_str(), O_RDONLY | O_CLOEXEC);
    int scratch = ::open((dir / "lxmtemp.bac").c_str(), O_RDWR | O_CLOEXEC);
    Check(card >= 0 && scratch >= 0, "open");
    Check(::flock(card, LOCK_EX) == 0 && ::flock(scratch, LOCK_EX) == 0, "flock");
    bool same = true;
    for (off_t at = 0; same;) {
      ssize_t a = ::pread(scratch, left.data(), kBlock, at);
      ssize_t b = ::pread(card, right.data(), kBlock, at);
      Check(a >= 0 && a == b, "pread");
      if (a == 0) break;
      same = std::memcmp(left.data(), right.data(), static_cast<std::size_t>(a)) == 0;
      at += a;
    }
    Check(same && ::fsync(card) == 0 && ::ftruncate(scratch, 0) == 0, "compare");
    ::close(card);
    ::close(scratch);
  }
}
BENCHMARK(CompareFloor)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// The comparison the program makes, window by window: the query's n
// characters at the start of a window of `got` bytes.
inline bool WindowMatches(const char* window, int got, const char* query, int n) {
  if (n > got) return false;
  for (int j = 0; j < n; ++j) {
    if (window[j] == '\0') return false;
    if (window[j] != query[j] && UpperAscii(window[j]) != UpperAscii(query[j])) return false;
  }
  return true;
}

// The first of the 38 offsets at which either side's 40-byte window holds
// the query, or -1.
int MatchingOffset(const char* record, const char* query, int n) {
  for (int offset = 0; offset < 38; ++offset) {
    if (WindowMatches(record + offset, kWindow, query, n) ||
        WindowMatches(record + kField + offset, kWindow, query, n)) {
      return offset;
    }
  }
  return -1;
}

void SearchFloor(benchmark::State& state) {
  support::ScratchDirectory dir;
  int cards = static_cast<int>(state.range(0));
  support::WriteFileBytes(dir / "deck.lxm", support::NumberedDeck(cards));
  // Blocks of 2048 records, 95 pages, small enough to stay in the cache
  // while they are compared.
  constexpr int kBlockCards = 2048;
  Block block(static_cast<std::size_t>(kBlockCards) * kRecord);
  const char query[] = "zebra";
  for (auto _ : state) {
    int fd = ::open("deck.lxm", O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    struct stat info {};
    Check(::fstat(fd, &info) == 0 && info.st_size == static_cast<off_t>(cards) * kRecord, "fstat");
    // The query's length as the program has it, known only at run time.
    int n = static_cast<int>(std::strlen(query));
    benchmark::DoNotOptimize(n);
    bool found = false;
    for (int first = 0; first < cards && !found; first += kBlockCards) {
      const int count = std::min(kBlockCards, cards - first);
      const ssize_t got = ::pread(fd, block.data(), static_cast<std::size_t>(count) * kRecord,
                                  static_cast<off_t>(first) * kRecord);
      Check(got == static_cast<ssize_t>(count) * kRecord, "pread");
      for (int card = 0; card < count && !found; ++card) {
        found = MatchingOffset(block.data() + static_cast<std::size_t>(card) * kRecord, query, n) >= 0;
      }
    }
    ::close(fd);
    if (found) state.SkipWithError("the floor found a card");
    benchmark::DoNotOptimize(found);
  }
  state.counters["cards"] = cards;
}
BENCHMARK(SearchFloor)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
