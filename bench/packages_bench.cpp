// lexmora-cards with Anki's packages and Mnemosyne's card sets, as a
// person runs it, once a run, as whole processes with their start-up:
// import of 32767 notes as an Anki package and as a card set against
// import of the same rows as tab-separated text, and export of that deck
// as each against export as tab-separated text, turn about, the order
// changed each run; and `--version`, the start-up every other command
// pays, of this command and, when given, of another build of it (one
// without the package formats, to show they cost it nothing).  Medians,
// and the ratios to tab-separated text with their spread, are printed.
//
//   packages_bench [runs] [path/to/lexmora-cards] [path/to/another/lexmora-cards]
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

// One format's times beside tab-separated text's, run by run.
struct Figures {
  std::vector<double> format, tsv, ratio;
  long peakKiB = 0;
};

void Print(const char* what, const Figures& f) {
  std::printf("%-17s %7.2f ms  tsv %7.2f ms  ratio %.2f (%.2f - %.2f)  peak %ld KiB\n", what, Median(f.format),
              Median(f.tsv), Median(f.ratio), *std::min_element(f.ratio.begin(), f.ratio.end()),
              *std::max_element(f.ratio.begin(), f.ratio.end()), f.peakKiB);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const std::string cards = argc > 2 ? argv[2] : (self.parent_path() / "lexmora-cards").string();
  const std::string other = argc > 3 ? argv[3] : "";
  const fs::path folder = fs::temp_directory_path() / ("packages-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string rows = (folder / "rows.tsv").string(), deck = (folder / "deck.LXM").string();
  bench::WriteFullRows(rows);
  const std::string apkg = (folder / "deck.apkg").string(), set = (folder / "deck.cards").string();
  Run({cards, "import", rows, deck});
  Run({cards, "export", "--format=apkg", deck, apkg});
  Run({cards, "export", "--format=mnemosyne", deck, set});
  std::printf("package sizes: apkg %ju KiB, cards %ju KiB, tsv %ju KiB\n", fs::file_size(apkg) / 1024,
              fs::file_size(set) / 1024, fs::file_size(rows) / 1024);

  const std::string in = (folder / "in.LXM").string(), out = (folder / "out").string();
  struct Case {
    const char* name;
    std::vector<std::string> format, tsv;
    Figures figures;
  };
  Case cases[] = {
      {"import apkg", {cards, "import", "--format=apkg", apkg, in}, {cards, "import", "--format=tsv", rows, in}, {}},
      {"import mnemosyne",
       {cards, "import", "--format=mnemosyne", set, in},
       {cards, "import", "--format=tsv", rows, in},
       {}},
      {"import auto apkg", {cards, "import", apkg, in}, {cards, "import", rows, in}, {}},
      {"export apkg", {cards, "export", "--format=apkg", deck, out}, {cards, "export", deck, out}, {}},
      {"export mnemosyne", {cards, "export", "--format=mnemosyne", deck, out}, {cards, "export", deck, out}, {}},
  };
  std::vector<double> version, otherVersion;
  for (int run = 0; run < runs; ++run) {
    for (Case& c : cases) {
      double format = 0, tsv = 0;
      for (int turn = 0; turn < 2; ++turn) {
        const bool formatFirst = (run + turn) % 2 == 0;
        fs::remove(in);
        const Timing t = Run(formatFirst ? c.format : c.tsv);
        (formatFirst ? format : tsv) = t.ms;
        if (formatFirst) c.figures.peakKiB = std::max(c.figures.peakKiB, t.peakKiB);
      }
      c.figures.format.push_back(format);
      c.figures.tsv.push_back(tsv);
      c.figures.ratio.push_back(format / tsv);
    }
    for (int turn = 0; turn < 2; ++turn) {
      if ((run + turn) % 2 == 0) {
        version.push_back(Run({cards, "--version"}).ms);
      } else if (!other.empty()) {
        otherVersion.push_back(Run({other, "--version"}).ms);
      }
    }
  }
  for (const Case& c : cases) Print(c.name, c.figures);
  std::printf("--version         %7.2f ms", Median(version));
  if (!otherVersion.empty()) std::printf("  other build %7.2f ms", Median(otherVersion));
  std::printf("\n");
  fs::remove_all(folder);
  return 0;
}
