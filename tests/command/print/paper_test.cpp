// The paper a printout takes: named, or the locale's, A4 where it tells
// nothing; and the mirror that puts each card's back behind its front.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command/print/paper.h"
#include "command/print/sheet_layout.h"

namespace {

using cardprint::Paper;

TEST(Paper, OfLocaleNames) {
  // The territory after the underscore decides, with any .codeset or @modifier left out, so
  // es_MX@euro counts as MX. It has to match whole: en_USA is not US, and a name without a
  // territory falls back to A4.
  const struct {
    const char* name;
    Paper paper;
  } cases[] = {{"en_US.UTF-8", Paper::Letter},
               {"en_US", Paper::Letter},
               {"fr_CA.UTF-8", Paper::Letter},
               {"es_MX@euro", Paper::Letter},
               {"en_PH.UTF-8", Paper::Letter},
               {"en_GB.UTF-8", Paper::A4},
               {"de_DE.UTF-8", Paper::A4},
               {"pt_BR", Paper::A4},
               {"C", Paper::A4},
               {"C.UTF-8", Paper::A4},
               {"POSIX", Paper::A4},
               {"", Paper::A4},
               {"en", Paper::A4},
               {"en_USA", Paper::A4}};
  for (const auto& c : cases) EXPECT_EQ(cardprint::PaperOfLocaleName(c.name), c.paper) << c.name;
}

TEST(Paper, OfLocaleSizesAndNames) {
  EXPECT_EQ(cardprint::PaperOfSize(210, 297), Paper::A4);
  EXPECT_EQ(cardprint::PaperOfSize(216, 279), Paper::Letter);
  // As wide as Letter but longer, so the width alone must not decide; a size that is neither paper
  // gives no value.
  EXPECT_EQ(cardprint::PaperOfSize(216, 356), std::nullopt);
  EXPECT_EQ(cardprint::PaperNamed("a4"), Paper::A4);
  EXPECT_EQ(cardprint::PaperNamed("letter"), Paper::Letter);
  // Names match by exact case.
  EXPECT_EQ(cardprint::PaperNamed("A4"), std::nullopt);
}

// The environment's locale as the C library reads it: LC_ALL before
// LC_PAPER before LANG.  This system has no locale but C installed, so the
// names decide.
TEST(Paper, FromTheEnvironment) {
  // A null means the variable is unset for that row.
  const struct {
    const char *all, *paper, *lang;
    Paper expected;
  } cases[] = {{nullptr, nullptr, nullptr, Paper::A4},
               {nullptr, nullptr, "en_US.UTF-8", Paper::Letter},
               {nullptr, "de_DE.UTF-8", "en_US.UTF-8", Paper::A4},
               {"en_CA.UTF-8", "de_DE.UTF-8", nullptr, Paper::Letter},
               {nullptr, "C", nullptr, Paper::A4}};
  for (const auto& c : cases) {
    // All three are set or cleared for each row, so nothing from the shell or the row before leaks
    // in. The first pair spells out the type that the two braced ones take.
    for (auto [variable, value] : {std::pair{"LC_ALL", c.all}, {"LC_PAPER", c.paper}, {"LANG", c.lang}}) {
      if (value) {
        ::setenv(variable, value, 1);
      } else {
        ::unsetenv(variable);
      }
    }
    // The answer has to follow the environment at each call; one remembered from the first row
    // would fail the second.
    EXPECT_EQ(cardprint::LocalePaper(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.paper ? c.paper : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(SheetLayout, EachBackIsItsFrontMirroredAcrossThePage) {
  for (Paper paper : {Paper::A4, Paper::Letter}) {
    const cardprint::PaperSize size = cardprint::SizeOf(paper);
    for (int slot = 0; slot < cardprint::CardsPerSheet; ++slot) {
      const auto front = cardprint::CardRect(size, slot, cardprint::Face::Front);
      const auto back = cardprint::CardRect(size, slot, cardprint::Face::Back);
      // The back's distance from the right edge must equal the front's from the left. With 85 mm
      // cards centred on A4, slot 0 has its front at 20 and its back at 105: 210 - (105 + 85) =
      // 20. The tolerance only absorbs floating-point rounding.
      EXPECT_NEAR(size.widthMm - (back.x + back.width), front.x, 1e-9) << slot;
      EXPECT_EQ(back.y, front.y);
    }
  }
}

}  // namespace
