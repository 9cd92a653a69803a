// Bitmaps and icons compiled into the program, found by name without
// regard to case.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "qt/gdi_objects.h"
#include "qt/window_handle.h"
#include "support/window_driver.h"

namespace {

TEST(BitmapResources, NamesMatchWithoutRegardToCaseAndUnknownNamesGiveNoBitmap) {
  struct Case {
    const char* name;
    bool found;
  };
  // The whole name has to match apart from case: a shortened name, one with a file extension and
  // the empty name all find nothing.
  const Case cases[] = {
      {"Probe_BMP", true}, {"PROBE_BMP", true},      {"probe_bmp", true},    {"pRoBe_bMp", true},
      {"Probe", false},    {"Probe_BMP.bmp", false}, {"Missing_BMP", false}, {"", false},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = LoadBitmap(ProgramInstance(), c.name);
    EXPECT_EQ(bitmap != nullptr, c.found) << '"' << c.name << '"';
    // The names that are not found end here; there is no record to read and nothing to delete.
    if (!bitmap) continue;
    BITMAP record{};
    // GetObject returns the number of bytes it filled in, so a full record is the size of BITMAP.
    EXPECT_EQ(GetObject(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmWidth, 3);
    EXPECT_EQ(record.bmHeight, 2);
    EXPECT_EQ(record.bmBitsPixel, 4);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  EXPECT_EQ(LoadBitmap(ProgramInstance(), nullptr), nullptr);
}

// Two spellings of one name must give two handles. Deleting the first leaves the second readable,
// so each caller can delete what it loaded.
TEST(BitmapResources, EachLoadIsABitmapOfItsOwn) {
  HBITMAP first = LoadBitmap(ProgramInstance(), "Probe_BMP");
  HBITMAP second = LoadBitmap(ProgramInstance(), "probe_bmp");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(DeleteObject(first));
  EXPECT_FALSE(DeleteObject(first)) << "a deleted bitmap is gone";
  BITMAP record{};
  EXPECT_GT(GetObject(second, sizeof record, &record), 0);
  EXPECT_TRUE(DeleteObject(second));
}

TEST(IconResources, IconsAreFoundWithoutRegardToCaseAndBecomeTheWindowIcon) {
  HICON icon = LoadIcon(ProgramInstance(), "Probe");
  ASSERT_NE(icon, nullptr);
  // Unlike bitmaps, icons are shared: loading the same one again gives the same handle.
  EXPECT_EQ(LoadIcon(ProgramInstance(), "PROBE"), icon);
  // Icons and bitmaps are looked up separately, so a bitmap's name finds no icon.
  EXPECT_EQ(LoadIcon(ProgramInstance(), "Probe_BMP"), nullptr);

  support::IconicWindow window("probe");
  support::CreateWindowFor(window);
  EXPECT_FALSE(TopLevelWidgetOf(window.HWindow)->windowIcon().isNull());
}

// The window's icon, "Lexmoras", in the sizes title bars and switchers show
// up to twice the scale, each the same drawing: the larger by whole times
// with every pixel a square block.  The other sizes are offered once the window's
// first picture is on the screen, so that start-up does not wait for them.
// An icon with no other pictures has its one size.
TEST(IconResources, TheWindowsIconComesInTheSizesOfTitleBarsAndSwitchers) {
  struct Case {
    const char* name;
    QList<QSize> sizes;
  };
  const Case cases[] = {
      {"Lexmoras", {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}},
      {"LoneCard", {{32, 32}}},
  };
  auto sorted = [](QList<QSize> sizes) {
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    return sizes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::IconicWindow window(c.name);
    support::CreateWindowFor(window);
    QWidget* top = TopLevelWidgetOf(window.HWindow);
    EXPECT_EQ(top->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)}) << "before the first picture";
    top->show();
    InvalidateRect(window.HWindow, nullptr, FALSE);
    support::FlushPaint(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(sorted(top->windowIcon().availableSizes()), c.sizes);
    if (c.sizes.size() == 1) continue;
    const QIcon icon = top->windowIcon();
    const QImage small = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int size : {64, 128}) {
      const QImage large = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(large.size(), QSize(size, size));
      EXPECT_EQ(large, small.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)) << size;
    }
  }
}

// An icon shows pixel for pixel what Qt's own reader makes of its file, in
// a depth the layer reads itself (4 bits, a mask) and in one it does not.
TEST(IconResources, AnIconShowsThePixelsOfItsFile) {
  for (const char* name : {"Probe4", "Probe"}) {
    SCOPED_TRACE(name);
    HICON icon = LoadIcon(ProgramInstance(), name);
    ASSERT_NE(icon, nullptr);
    // Both images are brought to ARGB32 so that colour and transparency can be compared as plain
    // pixel values.
    const QImage read =
        QImage(QStringLiteral(":/icons/%1.ico").arg(QLatin1String(name))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(read.isNull());
    // Asking for the pixmap at the file's own size avoids scaling, which would change pixels.
    const QImage shown = icon->icon.pixmap(read.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    // The loop below reads both images by the same coordinates, so a difference in size has to
    // stop the test first.
    ASSERT_EQ(shown.size(), read.size());
    for (int y = 0; y < read.height(); ++y) {
      for (int x = 0; x < read.width(); ++x) EXPECT_EQ(shown.pixel(x, y), read.pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
