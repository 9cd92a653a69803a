// Printing as a user runs it, a whole process with its start-up: the
// time lexmora-cards-print takes to make the cards PDF of a deck, and its
// peak resident memory, beside its floor (print_floor.cpp) drawing the
// same texts, the two taken turn about, the order changed each run.
// Decks of 100, 3000 and 32767 cards; medians with the least and greatest
// of each figure, and the program's time as a ratio to the floor's.
//
//   print_bench [runs]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
  double ms;
  long peakKiB;
};

// The argument array is built before the fork, so the child only has to exec. The clock starts
// before the fork too, so process creation and program loading count in the time.
Figures RunOnce(const char* program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  // The child goes on past execv only if the program could not be started; status 127 then reaches
  // the parent as a failure.
  if (child == 0) {
    ::execv(program, argv.data());
    ::_exit(127);
  }
  int status = 0;
  // wait4 fills in the usage of this one child, so a peak is not mixed with that of earlier runs;
  // Linux gives ru_maxrss in KiB.
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // A failed run ends the whole benchmark, so no figure comes from a program that stopped early.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed: status %d\n", program, status);
    std::exit(1);
  }
  return Figures{ms, usage.ru_maxrss};
}

void WriteDeck(const fs::path& path, int cards) {
  std::string bytes;
  for (int n = 1; n <= cards; ++n) {
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    for (std::string side : {"palabra n\xFAmero " + std::to_string(n), "Wort Nummer " + std::to_string(n) +
                                                                           " Stra\xDF"
                                                                           "e"}) {
      // Each side is filled with NULs to exactly 95 bytes, which makes a card 190 bytes.
      side.resize(95, '\0');
      bytes += side;
    }
  }
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Spread {
  double median, least, greatest;
};

// Takes a copy, so sorting leaves the caller's run order alone. There must be at least one value;
// of 11 the median is index 5, and of an even count the upper middle one.
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Spread{values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 11;
  // A writable array, since mkdtemp replaces the X's in place.
  char name[] = "/tmp/lexmora-print-bench.XXXXXX";
  if (!::mkdtemp(name)) return 1;
  const fs::path folder = name;
  std::printf("%-6s %-8s %22s %22s %26s\n", "cards", "", "time ms (least-most)", "floor ms (least-most)",
              "peak KiB program / floor");
  for (int cards : {100, 3000, 32767}) {
    const fs::path deck = folder / ("deck" + std::to_string(cards) + ".LXM");
    WriteDeck(deck, cards);
    std::vector<double> program, floor, ratios;
    std::vector<double> programPeak, floorPeak;
    for (int run = 0; run < runs; ++run) {
      Figures mine{}, least{};
      for (int turn = 0; turn < 2; ++turn) {
        // Run 0 takes the program first, run 1 the floor first, so neither always gains from
        // following the other.
        if ((turn == 0) == (run % 2 == 0)) {
          mine = RunOnce(LEXMORA_CARDS_PRINT, {"--paper=a4", deck.string(), (folder / "out.pdf").string()});
        } else {
          least = RunOnce(LEXMORA_PRINT_FLOOR, {deck.string(), (folder / "floor.pdf").string()});
        }
      }
      program.push_back(mine.ms);
      floor.push_back(least.ms);
      // Each ratio pairs two neighbouring executions, so slow drift of the machine largely cancels
      // out.
      ratios.push_back(mine.ms / least.ms);
      programPeak.push_back(static_cast<double>(mine.peakKiB));
      floorPeak.push_back(static_cast<double>(least.peakKiB));
    }
    const Spread p = SpreadOf(program), f = SpreadOf(floor), r = SpreadOf(ratios);
    const Spread pp = SpreadOf(programPeak), fp = SpreadOf(floorPeak);
    std::printf("%-6d %-8s %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f) %10.0f / %-10.0f\n", cards, "", p.median,
                p.least, p.greatest, f.median, f.least, f.greatest, pp.median, fp.median);
    // The deck size follows from 190 bytes a card: 100 cards are 19000 / 1024, printed as 19 KiB.
    std::printf("%-6s ratio    %.2f (%.2f-%.2f) of %d runs; median of time ratios; deck %.0f KiB\n", "",
                p.median / f.median, r.least, r.greatest, runs, cards * 190 / 1024.0);
  }
  fs::remove_all(folder);
  return 0;
}
