// The card file's costly commands on large and small decks: a search that
// finds nothing, and the three rewrites through the scratch file, flushes
// to disk included.  Files live in a scratch directory under the system's
// temporary directory.  After the run, each figure of 32767 cards is given
// as a ratio to its floor (card_file_floor.cpp) from the same run: run with
// repetitions and random interleaving, so that both are medians of runs
// taken turn about.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/file_events.h"
#include "platform/kernel.h"
#include "support/card_fixtures.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/card_search.h"
#include "window/cardfile/deck_rewrite.h"

namespace {

// A loaded card file of `cards` numbered cards in a scratch directory.
class LoadedDeck {
 public:
  explicit LoadedDeck(int cards) {
    support::WriteFileBytes(dir_ / "deck.lxm", support::NumberedDeck(cards));
    std::string path = dir_ / "deck.lxm";
    std::strcpy(ProtectedFileName, path.c_str());
    loaded = 1;
    placeseek = 0;
    side = 0;
  }
  // Writes the deck afresh and on disk, so that a timed rewrite does not
  // also pay for putting this untimed write there.
  void Rewind(int cards) {
    support::WriteFileBytes(dir_ / "deck.lxm", support::NumberedDeck(cards));
    int fd = ::open((dir_ / "deck.lxm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::fsync(fd);
    if (fd >= 0) ::close(fd);
  }

 private:
  support::ScratchDirectory dir_;
};

// Times the scan of a search for a text no card holds, begun on card
// `from`; `numtimessearched` is set back to 0 before each when `firstRun`.
void TimeScanThatFindsNothing(benchmark::State& state, std::int16_t from, bool firstRun) {
  int cards = static_cast<int>(state.range(0));
  LoadedDeck deck(cards);
  const char query[] = "zebra";
  for (auto _ : state) {
    previousplaceseek = from;
    placeseek = static_cast<std::int16_t>(from + 1);
    loopforsearch = 0;
    if (firstRun) numtimessearched = 0;
    hfSrcFile = _lopen(ProtectedFileName, 0);
    ScanResult result = ScanCards(query, 5, cards);
    _lclose(hfSrcFile);
    if (result != ScanResult::NotFound) state.SkipWithError("the scan found a card");
  }
  state.counters["cards"] = cards;
}

// Begun on card 1, so that every other card is examined once, as by every
// search after the first.
void SearchThatFindsNothing(benchmark::State& state) { TimeScanThatFindsNothing(state, 1, false); }
BENCHMARK(SearchThatFindsNothing)->Arg(172)->Arg(32767)->Unit(benchmark::kMillisecond);

// The first unsuccessful search of a run that begins on card 0 examines
// every card twice.
void FirstSearchFromCardZero(benchmark::State& state) { TimeScanThatFindsNothing(state, 0, true); }
BENCHMARK(FirstSearchFromCardZero)->Arg(32767)->Unit(benchmark::kMillisecond);

TTarnwickWindow* window = nullptr;

// Flip and ShuffleCards give back the deck when run twice, so each
// iteration runs on the deck the last one left.
void FlipDeck(benchmark::State& state) {
  LoadedDeck deck(static_cast<int>(state.range(0)));
  for (auto _ : state) window->Flip();
}
BENCHMARK(FlipDeck)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShuffleDeck(benchmark::State& state) {
  LoadedDeck deck(static_cast<int>(state.range(0)));
  for (auto _ : state) window->ShuffleCards();
}
BENCHMARK(ShuffleDeck)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

// Deletes a card in the middle; the deck is written afresh, untimed,
// before each deletion.
void DeleteFromDeck(benchmark::State& state) {
  int cards = static_cast<int>(state.range(0));
  LoadedDeck deck(cards);
  for (auto _ : state) {
    state.PauseTiming();
    deck.Rewind(cards);
    placeseek = static_cast<std::int16_t>(cards / 2);
    side = 0;
    // The card shown is the one Delete deletes.
    HFILE file = _lopen(ProtectedFileName, 0);
    if (ReadCardIntoView(file, placeseek) != CardRead::Whole) state.SkipWithError("card not read");
    _lclose(file);
    state.ResumeTiming();
    window->DeleteCard();
  }
}
BENCHMARK(DeleteFromDeck)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads a card file whose rescue, left read-only in the scratch file, the
// card file holds whole: the two are compared, and the rescue is cleared.
// The scratch file is written afresh and marked, untimed, before each.
void ClearHeldRescue(benchmark::State& state) {
  int cards = static_cast<int>(state.range(0));
  LoadedDeck deck(cards);
  const std::string bytes = support::NumberedDeck(cards);
  for (auto _ : state) {
    state.PauseTiming();
    ::chmod("lxmtemp.bac", 0644);
    support::WriteFileBytes("lxmtemp.bac", bytes);
    ::chmod("lxmtemp.bac", 0444);
    state.ResumeTiming();
    ReportUnfinishedRewrite(window->HWindow, ProtectedFileName);
    state.PauseTiming();
    struct stat info {};
    if (::stat("lxmtemp.bac", &info) != 0 || info.st_size != 0) state.SkipWithError("the rescue was kept");
    state.ResumeTiming();
  }
}
BENCHMARK(ClearHeldRescue)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's report, and then each figure's median (or its only run)
// as a ratio to its floor's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name.empty() || run.aggregate_name == "median") {
        times_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> pairs[] = {
        {"FlipDeck/32767", "RewriteFloor/32767"},
        {"ShuffleDeck/32767", "RewriteFloor/32767"},
        {"DeleteFromDeck/32767", "RewriteFloor/32767"},
        {"SearchThatFindsNothing/32767", "SearchFloor/32767"},
        {"ClearHeldRescue/32767", "CompareFloor/32767"},
        {"RewriteFloor/32767", "InPlaceRewriteFloor/32767"},
    };
    for (const auto& [figure, floor] : pairs) {
      if (!times_.count(figure) || !times_.count(floor)) continue;
      std::printf("%-30s %8.2f ms  %5.2f x %s (%.2f ms)\n", figure, times_[figure],
                  times_[figure] / times_[floor], floor, times_[floor]);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The program runs with no watcher on its file calls; the test library
  // this links installs one, which would copy every write it is told of.
  platform_file_events::SetWatcher(nullptr);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  TTarnwickWindow mainWindow(nullptr, "Lexmora");
  window = &mainWindow;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
