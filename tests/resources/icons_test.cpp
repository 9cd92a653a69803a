// The three icons: size, depth, transparency and colours.
#include <gtest/gtest.h>

#include <QImage>

#include "dib.h"

namespace {

// Loads an icon from the Qt resources and decodes it with the program's own reader; a file that
// cannot be read comes back with ok false. One test checks format and transparency and decodes the
// same file again through QImage, the other compares the colours of the opaque pixels.
dib::Image Icon(const char* name) {
  return dib::ReadIco(dib::Load(QStringLiteral(":/icons/%1.ICO").arg(QLatin1String(name))));
}

TEST(Icons, EachIs32By32AtItsDepthAndReadableAsAnIcon) {
  struct Case {
    const char* name;
    int bits;
    bool transparentBackground;
  };
  for (const Case& c : {Case{"LEXMORAS", 8, true}, Case{"LONECARD", 4, true}, Case{"SMALLSCREEN", 8, false}}) {
    SCOPED_TRACE(c.name);
    const dib::Image icon = Icon(c.name);
    // Clear() throws on an image that was not read, so the test stops here.
    ASSERT_TRUE(icon.ok);
    EXPECT_EQ(std::tie(icon.width, icon.height, icon.bits, icon.compression), std::make_tuple(32, 32, c.bits, 0));
    int clear = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) clear += icon.Clear(x, y);
    if (c.transparentBackground) {
      EXPECT_TRUE(icon.Clear(0, 0));
      EXPECT_TRUE(icon.Clear(31, 0));
      // Of the 32 * 32 = 1024 pixels, 101 to 823 may be clear, which leaves at least 201 for the
      // picture.
      EXPECT_GT(clear, 100);
      EXPECT_LT(clear, 1024 - 200);  // and a picture on it
    } else {
      EXPECT_EQ(clear, 0);
    }
    const QImage decoded(QStringLiteral(":/icons/%1.ICO").arg(QLatin1String(c.name)));
    EXPECT_EQ(decoded.size(), QSize(32, 32));
  }
}

TEST(Icons, TheirColoursAreThoseOfTheirPictures) {
  // The fan: black outlines and five cards from near-white to dark grey.
  const std::set<dib::Rgb> fan = Icon("LEXMORAS").Colours();
  // The set is ordered by red first, so the greys arrive in ascending order and back() is the
  // lightest.
  std::vector<int> greys;
  for (const dib::Rgb& c : fan) {
    EXPECT_TRUE(c.r == c.g && c.g == c.b) << c.r << "," << c.g << "," << c.b;
    if (c.r > 0) greys.push_back(c.r);
  }
  EXPECT_TRUE(fan.count(dib::Black));
  ASSERT_EQ(greys.size(), 5u);
  EXPECT_GE(greys.back(), 240);  // the front card

  EXPECT_EQ(Icon("LONECARD").Colours(), (std::set<dib::Rgb>{dib::Black, dib::DarkGrey, dib::LightGrey}));

  const std::set<dib::Rgb> screen = Icon("SMALLSCREEN").Colours();
  for (const dib::Rgb& c : {dib::Black, dib::Cyan, dib::White, dib::LightGrey})
    EXPECT_TRUE(screen.count(c)) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
