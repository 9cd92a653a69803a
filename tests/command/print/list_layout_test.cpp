// The list layout as printed: a row a card in the deck's order across
// pages, side 1 left and side 2 right on one line, each page headed by
// the deck's name and its page number; on A4 and on Letter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command/print/print_fixture.h"

namespace {

using namespace printtest;

struct PaperCase {
  const char* name;
  double widthMm;
};
void PrintTo(const PaperCase& paper, std::ostream* out) { *out << paper.name; }

std::string Numbered(const char* stem, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%03d", stem, n);
  return text;
}

class ListLayout : public ::testing::TestWithParam<PaperCase> {};

TEST_P(ListLayout, RowsInTheDecksOrderAcrossPages) {
  ScratchFolder folder;
  constexpr int kCards = 100;
  std::vector<Card> cards;
  for (int n = 1; n <= kCards; ++n) cards.push_back({Numbered("one", n), Numbered("two", n)});
  // A side of the widest letters fits its column.
  cards[49].second = Numbered("two", 50) + std::string(32, 'W');
  WriteFile(folder / "words.LXM", DeckBytes(cards));
  const Printed run = Print({"--layout=list", std::string("--paper=") + GetParam().name, folder / "words.LXM",
                             folder / "words.pdf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const PdfInfo info = Info(folder / "words.pdf");
  ASSERT_GE(info.pages, 2);
  EXPECT_EQ(info.title, "words.LXM");

  const double middle = GetParam().widthMm / 2;
  int next = 1;
  int firstPageRows = 0;
  for (int page = 1; page <= info.pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<Word> words = Words(folder / "words.pdf", page);
    const std::vector<Word> ones = WordsStarting(words, "one");
    const std::vector<Word> twos = WordsStarting(words, "two");
    ASSERT_EQ(ones.size(), twos.size());
    if (page == 1) firstPageRows = static_cast<int>(ones.size());
    if (page < info.pages) {
      EXPECT_EQ(static_cast<int>(ones.size()), firstPageRows) << "a page not full";
    }
    for (std::size_t row = 0; row < ones.size(); ++row, ++next) {
      EXPECT_EQ(ones[row].text, Numbered("one", next));
      EXPECT_EQ(twos[row].text.substr(0, 6), Numbered("two", next));
      EXPECT_NEAR(ones[row].yMin + ones[row].yMax, twos[row].yMin + twos[row].yMax, 1.0)
          << "sides on two lines";
      EXPECT_LT(ones[row].xMax, middle);
      EXPECT_GT(twos[row].xMin, middle);
      EXPECT_LT(twos[row].xMax, GetParam().widthMm - 15);
    }
    // The heading: the deck's name and "Page N of M".
    std::string heading;
    for (const Word& w : words) {
      if (w.yMin < words.front().yMin + 1) heading += w.text + " ";
    }
    EXPECT_EQ(heading, "words.LXM Page " + std::to_string(page) + " of " + std::to_string(info.pages) + " ");
  }
  EXPECT_EQ(next, kCards + 1);
  EXPECT_GE(firstPageRows, 30) << "rows of 11 pt: a page holds more";
}

INSTANTIATE_TEST_SUITE_P(Papers, ListLayout,
                         ::testing::Values(PaperCase{"a4", 210.0}, PaperCase{"letter", 215.9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
