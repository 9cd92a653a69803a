// lexmora-cards importing a full-size kvtml, as a person runs it, once, as a
// whole process with its start-up: 32767 entries, the command's own export
// of a full deck, turn about with the same rows as tab-separated text, the
// order turned about from run to run.  The medians, and kvtml's time as a
// ratio to the tab-separated text's with its least and greatest, are
// printed.
//
//   kvtml_import_bench [runs] [path/to/lexmora-cards]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const std::string cards = argc > 2 ? argv[2] : (self.parent_path() / "lexmora-cards").string();
  const fs::path folder = fs::temp_directory_path() / ("kvtml-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string rows = (folder / "rows.tsv").string(), xml = (folder / "rows.kvtml").string();
  bench::WriteFullRows(rows);
  // The kvtml is the command's own export of the deck those rows make.
  const std::string deck = (folder / "deck.LXM").string();
  Run({cards, "import", "--format=tsv", rows, deck});
  Run({cards, "export", "--format=kvtml", deck}, xml.c_str());
  std::vector<double> tsv, kvtml, ratio;
  long tsvKiB = 0, kvtmlKiB = 0;
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool kvtmlTurn = (run + turn) % 2 == 0;
      fs::remove(deck);
      const Timing t = kvtmlTurn ? Run({cards, "import", "--format=kvtml", xml, deck})
                                 : Run({cards, "import", "--format=tsv", rows, deck});
      (kvtmlTurn ? kvtml : tsv).push_back(t.ms);
      (kvtmlTurn ? kvtmlKiB : tsvKiB) = std::max(kvtmlTurn ? kvtmlKiB : tsvKiB, t.peakKiB);
    }
    ratio.push_back(kvtml.back() / tsv.back());
  }
  std::printf("kvtml of %ju bytes, tsv of %ju bytes\n", static_cast<std::uintmax_t>(fs::file_size(xml)),
              static_cast<std::uintmax_t>(fs::file_size(rows)));
  std::printf("import kvtml %7.2f ms (%ld KiB)  tsv %7.2f ms (%ld KiB)  ratio %.2f (%.2f - %.2f)\n",
              Median(kvtml), kvtmlKiB, Median(tsv), tsvKiB, Median(ratio),
              *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  fs::remove_all(folder);
  return 0;
}
