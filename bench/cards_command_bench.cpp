// lexmora-cards as a person runs it, once, as a whole process with its
// start-up: import of 32767 rows into a new deck, export of that deck as
// tab-separated text, and check of it, each turn about with its floor
// (cards_command_floor.cpp), the order turned about from run to run; and
// import as `auto` reads the rows (told by their content) against the
// floor that is handed the finished deck's bytes and only writes them
// crash-safely.  The medians and the spreads of each, and the command's as
// a ratio to the floor's, are printed.
//
//   cards_command_bench [runs] [path/to/lexmora-cards] [path/to/cards_command_floor]
#include <fcntl.h>
#include <spawn.h>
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

#include "process_runs.h"

namespace {

namespace fs = std::filesystem;

using bench::Median;
using bench::Run;
using bench::Timing;

struct Figures {
  std::vector<double> command, floor, ratio;
};

void Print(const char* what, const Figures& f) {
  std::printf("%-8s command %7.2f ms  floor %7.2f ms  ratio %.2f (%.2f - %.2f)\n", what, Median(f.command),
              Median(f.floor), Median(f.ratio), *std::min_element(f.ratio.begin(), f.ratio.end()),
              *std::max_element(f.ratio.begin(), f.ratio.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const std::string cards = argc > 2 ? argv[2] : (self.parent_path() / "lexmora-cards").string();
  const std::string floor = argc > 3 ? argv[3] : (self / "cards_command_floor").string();
  const fs::path folder = fs::temp_directory_path() / ("cards-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string rows = (folder / "rows.tsv").string();
  bench::WriteFullRows(rows);
  const std::string deck = (folder / "deck.LXM").string(), text = (folder / "out.tsv").string();
  const std::string finished = (folder / "finished.LXM").string();
  Figures import, exporting, check, written;
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool commandFirst = (run + turn) % 2 == 0;
      fs::remove(deck);
      Timing t = commandFirst ? Run({cards, "import", "--format=tsv", rows, deck})
                              : Run({floor, "import", rows, deck});
      (commandFirst ? import.command : import.floor).push_back(t.ms);
      Timing e = commandFirst ? Run({cards, "export", deck, text}) : Run({floor, "export", deck, text});
      (commandFirst ? exporting.command : exporting.floor).push_back(e.ms);
      Timing c = commandFirst ? Run({cards, "check", deck}) : Run({floor, "check", deck});
      (commandFirst ? check.command : check.floor).push_back(c.ms);
      if (!fs::exists(finished)) fs::copy_file(deck, finished);
      fs::remove(deck);
      Timing w = commandFirst ? Run({cards, "import", rows, deck}) : Run({floor, "write", finished, deck});
      (commandFirst ? written.command : written.floor).push_back(w.ms);
      if (run == 0 && commandFirst) {
        std::printf("peak memory: import %ld KiB, export %ld KiB, check %ld KiB\n", t.peakKiB, e.peakKiB,
                    c.peakKiB);
      }
    }
    for (Figures* f : {&import, &exporting, &check, &written})
      f->ratio.push_back(f->command.back() / f->floor.back());
  }
  Print("import", import);
  Print("export", exporting);
  Print("check", check);
  Print("import/w", written);
  fs::remove_all(folder);
  return 0;
}
