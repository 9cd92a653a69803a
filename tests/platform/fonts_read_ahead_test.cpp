// The font database read on a thread while the GUI thread goes on: the
// font the GUI thread asks for meanwhile is the one asked for, not a
// stand-in from a database half read, and neither thread waits for good.
#include "qt/fonts_read_ahead.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <optional>

namespace {

TEST(FontsReadAhead, AFontAskedForWhileTheDatabaseIsReadIsTheOneAskedFor) {
  std::optional<FontsReadAhead> reading(std::in_place);
  // Asked for at once, while the other thread reads.
  QFont fixed(QStringLiteral("DejaVu Sans Mono"));
  fixed.setPixelSize(13);
  const QFontInfo fixedFound(fixed);
  EXPECT_EQ(fixedFound.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(fixedFound.fixedPitch());
  EXPECT_EQ(fixedFound.pixelSize(), 13);
  reading.reset();
}

}  // namespace
