// The card file's costly commands on large and small decks: a search that
// finds nothing, and the three rewrites through the scratch file, flushes
// to disk included.  Files live in a scratch directory under the system's
// temporary directory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/tarnwick_window.h"
#include "cardfile/card_file.h"
#include "cardfile/card_search.h"
#include "app/globals.h"
#include "platform/kernel.h"
#include "support/card_fixtures.h"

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
  void Rewind(int cards) { support::WriteFileBytes(dir_ / "deck.lxm", support::NumberedDeck(cards)); }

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
BENCHMARK(FlipDeck)->Arg(32767)->Unit(benchmark::kMillisecond);

void ShuffleDeck(benchmark::State& state) {
  LoadedDeck deck(static_cast<int>(state.range(0)));
  for (auto _ : state) window->ShuffleCards();
}
BENCHMARK(ShuffleDeck)->Arg(32767)->Unit(benchmark::kMillisecond);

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
    state.ResumeTiming();
    window->DeleteCard();
  }
}
BENCHMARK(DeleteFromDeck)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  TTarnwickWindow mainWindow(nullptr, "Lexmora");
  window = &mainWindow;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
