// The cards layout as printed: ten cards a sheet in reading order, each
// back page the mirror of its front across the page's vertical centre
// line, cut lines on the cards' edges, texts as the window shows them,
// centred at the largest size that fits; on A4 and on Letter.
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
  double widthMm, heightMm;
  double widthPt, heightPt;
};

void PrintTo(const PaperCase& paper, std::ostream* out) { *out << paper.name; }

constexpr PaperCase kPapers[] = {{"a4", 210.0, 297.0, 595, 842}, {"letter", 215.9, 279.4, 612, 792}};

struct Box {
  double x, y, width, height;
  bool Holds(const Word& w, double slack = 0.0) const {
    return w.xMin >= x - slack && w.xMax <= x + width + slack && w.yMin >= y - slack &&
           w.yMax <= y + height + slack;
  }
};

// Where card `slot` of a sheet must lie: 85 x 52 mm, two across and five
// down, the block centred on the page; on the back, the other column.
Box CardBox(const PaperCase& paper, int slot, bool back) {
  const double left = (paper.widthMm - 170) / 2, top = (paper.heightMm - 260) / 2;
  int column = slot % 2;
  if (back) column = 1 - column;
  return Box{left + column * 85, top + (slot / 2) * 52, 85, 52};
}

// Whether a point lies on an edge of one of the first `cards` cards.
bool OnAnEdge(const PaperCase& paper, int cards, bool back, double x, double y) {
  for (int slot = 0; slot < cards; ++slot) {
    const Box b = CardBox(paper, slot, back);
    const bool acrossX = x >= b.x - 0.5 && x <= b.x + b.width + 0.5;
    const bool acrossY = y >= b.y - 0.5 && y <= b.y + b.height + 0.5;
    if (acrossY && (std::abs(x - b.x) < 0.5 || std::abs(x - b.x - b.width) < 0.5)) return true;
    if (acrossX && (std::abs(y - b.y) < 0.5 || std::abs(y - b.y - b.height) < 0.5)) return true;
  }
  return false;
}

std::string Numbered(const char* stem, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%02d", stem, n);
  return text;
}

const Word* Find(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text == text) return &w;
  }
  return nullptr;
}

class CardsLayout : public ::testing::TestWithParam<PaperCase> {
 protected:
  void SetUp() override {
    std::vector<Card> cards;
    for (int n = 1; n <= 23; ++n) cards.push_back({Numbered("front", n), Numbered("back", n)});
    WriteFile(folder_ / "deck.LXM", DeckBytes(cards));
    const Printed run =
        Print({std::string("--paper=") + GetParam().name, folder_ / "deck.LXM", folder_ / "cards.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  fs::path Pdf() const { return folder_ / "cards.pdf"; }
  ScratchFolder folder_;
};

TEST_P(CardsLayout, SheetsHoldTheirCardsInOrderWithEachBackBehindItsFront) {
  const PaperCase& paper = GetParam();
  const PdfInfo info = Info(Pdf());
  EXPECT_EQ(info.pages, 6);
  EXPECT_NEAR(info.widthPt, paper.widthPt, 0.5);
  EXPECT_NEAR(info.heightPt, paper.heightPt, 0.5);
  EXPECT_EQ(info.title, "deck.LXM");
  EXPECT_EQ(info.creator, "Lexmora");

  for (int sheet = 0; sheet < 3; ++sheet) {
    SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
    const std::vector<Word> frontPage = Words(Pdf(), 2 * sheet + 1);
    const std::vector<Word> backPage = Words(Pdf(), 2 * sheet + 2);
    const std::vector<Word> fronts = WordsStarting(frontPage, "front");
    const int count = sheet < 2 ? 10 : 3;
    ASSERT_EQ(static_cast<int>(fronts.size()), count);
    ASSERT_EQ(static_cast<int>(WordsStarting(backPage, "back").size()), count);
    for (int slot = 0; slot < count; ++slot) {
      const int n = sheet * 10 + slot + 1;
      SCOPED_TRACE("card " + std::to_string(n));
      EXPECT_EQ(fronts[slot].text, Numbered("front", n)) << "reading order";
      const Word* back = Find(backPage, Numbered("back", n));
      ASSERT_NE(back, nullptr);
      const Word& front = fronts[slot];
      EXPECT_NEAR(paper.widthMm - back->xMax, front.xMin, 1.0);
      EXPECT_NEAR(paper.widthMm - back->xMin, front.xMax, 1.0);
      EXPECT_NEAR(back->yMin, front.yMin, 1.0);
      EXPECT_NEAR(back->yMax, front.yMax, 1.0);

      // The text centred in its card; the card's number in its top left
      // corner on both sides, as each is read.
      const Box card = CardBox(paper, slot, false);
      EXPECT_NEAR((front.xMin + front.xMax) / 2, card.x + card.width / 2, 1.0);
      EXPECT_NEAR((front.yMin + front.yMax) / 2, card.y + card.height / 2, 1.5);
      for (bool onBack : {false, true}) {
        const Box box = CardBox(paper, slot, onBack);
        const Word* number = Find(onBack ? backPage : frontPage, std::to_string(n));
        ASSERT_NE(number, nullptr) << (onBack ? "back" : "front");
        EXPECT_TRUE((Box{box.x, box.y, box.width / 4, box.height / 4}.Holds(*number)))
            << (onBack ? "back" : "front") << " number at " << number->xMin << ", " << number->yMin;
      }
    }
  }
}

TEST_P(CardsLayout, CutLinesRunAlongTheCardsEdgesOnly) {
  const PaperCase& paper = GetParam();
  for (int page : {1, 2, 5, 6}) {
    SCOPED_TRACE("page " + std::to_string(page));
    const Picture picture(Pdf(), page, 150);
    ASSERT_GT(picture.Width(), 0);
    const int cards = page <= 2 ? 10 : 3;
    for (int slot = 0; slot < 10; ++slot) {
      const Box card = CardBox(paper, slot, page % 2 == 0);
      // Along each edge, away from the corners.
      for (double f : {0.2, 0.5, 0.8}) {
        const double edges[4][2] = {{card.x + f * card.width, card.y},
                                    {card.x + f * card.width, card.y + card.height},
                                    {card.x, card.y + f * card.height},
                                    {card.x + card.width, card.y + f * card.height}};
        for (const auto& at : edges) {
          const int darkest = picture.DarkestNear(at[0], at[1], 0.3);
          if (slot < cards) {
            EXPECT_LT(darkest, 235) << "no line at " << at[0] << ", " << at[1] << " mm";
            EXPECT_GT(darkest, 80) << "a line too dark at " << at[0] << ", " << at[1] << " mm";
          } else if (!OnAnEdge(paper, cards, page % 2 == 0, at[0], at[1])) {
            EXPECT_EQ(darkest, 255) << "a line with no card at " << at[0] << ", " << at[1] << " mm";
          }
        }
      }
      // Inside, 2 mm from the edges, nothing.
      if (slot < cards) {
        EXPECT_EQ(picture.DarkestNear(card.x + card.width / 2, card.y + 2, 0.3), 255);
        EXPECT_EQ(picture.DarkestNear(card.x + 2, card.y + card.height / 2, 0.3), 255);
        EXPECT_EQ(picture.DarkestNear(card.x + card.width - 2, card.y + card.height / 2, 0.3), 255);
      }
    }
    const Box first = CardBox(paper, 0, false);
    EXPECT_EQ(picture.DarkestNear(first.x - 3, first.y + 10, 0.3), 255) << "a mark left of the cards";
  }
}

INSTANTIATE_TEST_SUITE_P(Papers, CardsLayout, ::testing::ValuesIn(kPapers),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts as the window shows them: Windows-1252 letters as themselves; the
// widest sides the window takes, and the 37 characters it shows of a side
// with no NUL, inside their cards; a short side at the full 20 pt.
TEST(CardsText, LettersAsTheWindowShowsThemAndWidestSidesInsideTheirCards) {
  ScratchFolder folder;
  std::string unended(95, 'W');  // a side field with no NUL: the window shows 37 W
  std::vector<Card> cards = {{"\x80 \x9C \x8A \xE9 \xDF", "\x9F \x9E \xE6 \xC5 \xF1"},
                             {std::string(36, 'W'), std::string(36, 'M')},
                             {std::string(36, '\x97'), "short"}};
  std::string bytes = DeckBytes(cards) + unended + std::string(95, '\0');
  WriteFile(folder / "letters.LXM", bytes);
  const Printed run = Print({"--paper=a4", folder / "letters.LXM", folder / "letters.pdf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const PaperCase& a4 = kPapers[0];

  const std::vector<Word> front = Words(folder / "letters.pdf", 1);
  const std::vector<Word> back = Words(folder / "letters.pdf", 2);
  for (const char* letter : {"€", "œ", "Š", "é", "ß"}) EXPECT_NE(Find(front, letter), nullptr) << letter;
  for (const char* letter : {"Ÿ", "ž", "æ", "Å", "ñ"}) EXPECT_NE(Find(back, letter), nullptr) << letter;

  const struct {
    std::string text;
    int slot;
    bool onBack;
  } widest[] = {{std::string(36, 'W'), 1, false},
                {std::string(36, 'M'), 1, true},
                {"", 2, false},
                {std::string(37, 'W'), 3, false}};
  for (const auto& side : widest) {
    std::string text = side.text;
    if (text.empty()) {
      for (int i = 0; i < 36; ++i) text += "—";
    }
    SCOPED_TRACE(text);
    const Word* word = Find(side.onBack ? back : front, text);
    ASSERT_NE(word, nullptr);
    const Box card = CardBox(a4, side.slot, side.onBack);
    EXPECT_TRUE(card.Holds(*word)) << word->xMin << " to " << word->xMax << " mm in " << card.x << " to "
                                   << card.x + card.width;
    EXPECT_GT(word->xMax - word->xMin, 70.0) << "not as large as fits";
  }
  const Word* shortSide = Find(back, "short");
  ASSERT_NE(shortSide, nullptr);
  // DejaVu Sans's line box is 1.164 em: 8.2 mm at 20 pt.
  EXPECT_NEAR(shortSide->yMax - shortSide->yMin, 20 / 72.0 * 25.4 * 1.164, 0.5);
}

}  // namespace
