// The bitmaps the program carries: their sizes, depths and colours, the
// anatomy of the button tiles, the background's cards and what each
// button's frames show.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <set>

#include "artwork/bitmap_list.h"
#include "dib.h"

namespace {

using artwork::AllBitmaps;
using artwork::BitmapEntry;
using dib::Rgb;

// Goes from a bitmap's name to decoded pixels: the entry made from the name supplies the file
// name, and the bytes come from the resources built into the test under :/bitmaps/. Loading and
// decoding problems have to be looked for in the result, which is why several tests assert
// image.ok before they read pixels.
dib::Image Bitmap(const std::string& name) {
  return dib::ReadBmp(
      dib::Load(QStringLiteral(":/bitmaps/") + QString::fromStdString(artwork::MakeBitmapEntry(name).File)));
}

// Frame 0 stands for the pressed face: Frame("Flip", 0) reads FlipDown_BMP, while Frame("Flip",
// 13) reads Flip13_BMP.
dib::Image Frame(const std::string& button, int frame) {
  return Bitmap(button + (frame ? std::to_string(frame) : "Down") + "_BMP");
}

// The picture of a numbered frame: its black pixels.
using Pixels = std::set<std::pair<int, int>>;
// Returns a set, so two pictures compare equal exactly when the same coordinates are black,
// whatever the scan order. The grey and white tile edges never enter it, so raised and pressed
// tiles can be compared with each other.
Pixels BlackPixels(const dib::Image& image) {
  Pixels black;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) == dib::Black) black.insert({x, y});
  return black;
}

const std::vector<std::string> Buttons = {"Test", "Shuffle", "Search", "Flip", "Edit", "Delete", "Exit"};

TEST(Bitmaps, EachHasItsSizeDepthAndOnlyItsColours) {
  const std::set<Rgb> background = {dib::Cyan, dib::White, dib::Black, dib::DarkGrey};
  const std::set<Rgb> raised = {dib::White, dib::LightGrey, dib::DarkGrey, dib::Black};
  const std::set<Rgb> sunken = {dib::MiddleGrey, dib::LightGrey, dib::Black};
  // Flip's pressed tile has a dark grey edge where the other pressed tiles have middle grey, so it
  // needs a set of its own.
  const std::set<Rgb> flipDown = {dib::DarkGrey, dib::LightGrey, dib::Black};

  const std::vector<BitmapEntry> all = AllBitmaps();
  // 123 button tiles plus the background and the title bar. The tiles are the 4 + 11 + 6 + 13 + 27
  // + 24 + 31 = 116 numbered frames that the animation test walks through, and one pressed face
  // for each of the seven buttons.
  ASSERT_EQ(all.size(), 125u);
  for (const BitmapEntry& entry : all) {
    SCOPED_TRACE(entry.File);
    const dib::Image image = Bitmap(entry.Name);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.compression, 0);
    const std::set<Rgb> used = image.Colours();
    if (entry.Name == "Background_BMP") {
      EXPECT_EQ(std::tie(image.width, image.height, image.bits), std::make_tuple(409, 409, 4));
      EXPECT_EQ(used, background);
      const std::vector<Rgb> standard = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      // Compared as a vector, so the order of the 16 entries matters as well as their values; a
      // 4-bit pixel is an index into this table.
      EXPECT_EQ(image.palette, standard);
    } else if (entry.Name == "Titlebar_BMP") {
      EXPECT_EQ(std::tie(image.width, image.height, image.bits), std::make_tuple(420, 21, 8));
      EXPECT_EQ(used, std::set<Rgb>{dib::Black});
    } else {
      EXPECT_EQ(std::tie(image.width, image.height, image.bits), std::make_tuple(19, 17, 8));
      const std::set<Rgb>& allowed = entry.Frame ? raised : entry.Button == "Flip" ? flipDown : sunken;
      // Tiles need only stay within their set, not use all of it: the last frames of Delete and
      // Exit, for example, have no black pixel.
      for (const Rgb& colour : used) EXPECT_TRUE(allowed.count(colour)) << colour.r << "," << colour.g;
    }
  }
}

TEST(Bitmaps, EveryTileIsRaisedOrSunkenWithThePictureOnItsFace) {
  int frames = 0;
  for (const BitmapEntry& entry : AllBitmaps()) {
    // The background and the title bar belong to no button and have no tile edge to check.
    if (entry.Button.empty()) continue;
    ++frames;
    SCOPED_TRACE(entry.File);
    const dib::Image tile = Bitmap(entry.Name);
    ASSERT_TRUE(tile.ok);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 19; ++x) {
        Rgb border;  // what the tile's edge has here; LightGrey where the face is
        bool face;
        if (entry.Frame) {
          // The highlight is tested before the shadow because they overlap at two corners: (17,0)
          // and (0,15) are white although they lie in the shadow's column and row, while (18,0)
          // and (0,16) are dark grey. That leaves x 1..16, y 1..14 as the face.
          const bool highlight = (y == 0 && x <= 17) || (x == 0 && y <= 15);
          const bool shadow = x >= 17 || y >= 15;
          border = highlight ? dib::White : shadow ? dib::DarkGrey : dib::LightGrey;
          face = !highlight && !shadow;
        } else {
          // A pressed tile has an edge only along the top row and left column, so its face runs to
          // x 18 and y 16, two pixels further each way than a raised one.
          const bool edge = x == 0 || y == 0;
          border = !edge ? dib::LightGrey : entry.Button == "Flip" ? dib::DarkGrey : dib::MiddleGrey;
          face = !edge;
        }
        const Rgb colour = tile.At(x, y);
        // Black is accepted on the face only. On an edge it falls through to the comparison and
        // fails, since no edge colour is black.
        if (face && colour == dib::Black) continue;  // the picture
        EXPECT_TRUE(colour == border) << "at " << x << "," << y;
      }
  }
  // Shows that the loop really visited the tiles; with an empty list every check above would pass
  // unseen.
  EXPECT_EQ(frames, 123);
}

TEST(Bitmaps, BackgroundHasItsBorderFieldStackAndLettering) {
  const dib::Image bg = Bitmap("Background_BMP");
  ASSERT_TRUE(bg.ok);
  for (int i = 0; i < 409; ++i) {
    EXPECT_EQ(bg.At(i, 0), dib::Black);
    EXPECT_EQ(bg.At(i, 408), dib::Black);
    EXPECT_EQ(bg.At(0, i), dib::Black);
    EXPECT_EQ(bg.At(408, i), dib::Black);
  }
  // The front card: outline corners (64,107) and (367,269), white inside.
  for (int x = 64; x <= 367; ++x) {
    EXPECT_EQ(bg.At(x, 107), dib::Black) << x;
    EXPECT_EQ(bg.At(x, 269), dib::Black) << x;
  }
  for (int y = 107; y <= 269; ++y) {
    EXPECT_EQ(bg.At(64, y), dib::Black) << y;
    EXPECT_EQ(bg.At(367, y), dib::Black) << y;
  }
  // An assertion rather than an expectation: a wrongly filled card would otherwise report up to
  // 302 x 161 = 48622 pixels one by one.
  for (int y = 108; y <= 268; ++y)
    for (int x = 65; x <= 366; ++x) ASSERT_EQ(bg.At(x, y), dib::White) << x << "," << y;
  // One sample just outside the right, top and bottom edges. The left side is left out because the
  // first card behind shows there, at x 60..63.
  EXPECT_EQ(bg.At(368, 150), dib::Cyan);
  EXPECT_EQ(bg.At(200, 106), dib::Cyan);
  EXPECT_EQ(bg.At(200, 270), dib::Cyan);

  // The six cards behind: a black left edge, a white strip three pixels
  // wide, black top and bottom rows, cyan above and below them, the next
  // card's strip (or cyan) to their left.
  const int lefts[] = {60, 56, 52, 48, 44, 40};
  // The three arrays run in parallel, from the card just behind the front one to the rearmost.
  // Each left edge is 4 pixels further left, which is one black column and three white ones.
  const int tops[] = {114, 121, 128, 135, 142, 149};
  const int bottoms[] = {261, 253, 245, 236, 228, 220};
  for (int card = 0; card < 6; ++card) {
    SCOPED_TRACE(card + 1);
    const int left = lefts[card], top = tops[card], bottom = bottoms[card];
    for (int y = top; y <= bottom; ++y) EXPECT_EQ(bg.At(left, y), dib::Black) << y;
    for (int x = left; x <= left + 3; ++x) {
      EXPECT_EQ(bg.At(x, top), dib::Black) << x;
      EXPECT_EQ(bg.At(x, bottom), dib::Black) << x;
      EXPECT_EQ(bg.At(x, top - 1), dib::Cyan) << x;  // each is shorter than the one in front
      EXPECT_EQ(bg.At(x, bottom + 1), dib::Cyan) << x;
    }
    for (int y = top + 1; y < bottom; ++y)
      for (int x = left + 1; x <= left + 3; ++x) EXPECT_EQ(bg.At(x, y), dib::White) << x << "," << y;
    // The middle row of a card also crosses the next card back. For the first, (59,187) falls in
    // the second card's strip at x 57..59 and is white; only the rearmost card has plain
    // background beside it.
    EXPECT_EQ(bg.At(left - 1, (top + bottom) / 2), card == 5 ? dib::Cyan : dib::White);
  }
  EXPECT_EQ(bg.At(39, 185), dib::Cyan);

  // The lettering: black and dark grey, inside x 140..280, y 282..343 only.
  int black = 0, grey = 0;
  // Starts at 1 and stops at 407 because the black frame around the bitmap was checked above.
  for (int y = 1; y < 408; ++y)
    for (int x = 1; x < 408; ++x) {
      // The box around all seven cards, from the rearmost left edge at x 40 to the front card's
      // right edge at x 367.
      const bool inCards = x >= 40 && x <= 367 && y >= 107 && y <= 269;
      const bool inName = x >= 140 && x <= 280 && y >= 282 && y <= 343;
      const Rgb colour = bg.At(x, y);
      if (inCards) continue;
      if (!inName) {
        ASSERT_EQ(colour, dib::Cyan) << x << "," << y;
        continue;
      }
      black += colour == dib::Black;
      grey += colour == dib::DarkGrey;
      EXPECT_TRUE(colour == dib::Black || colour == dib::DarkGrey || colour == dib::Cyan);
    }
  EXPECT_GT(black, 500);  // letters, not a speck
  EXPECT_GT(grey, 50);
}

// The black pixels' bounding box, and whether the picture is just the
// outline of that box (or a solid box).
struct Outline {
  const char* bitmap;
  int left, top, right, bottom;
  // Rectangle wants only the border of the box black, Solid the whole box, and BoxOnly compares
  // the extents and leaves the pixels inside open. For a box two pixels thick, such as Test4 at y
  // 8..9, Rectangle and Solid describe the same pixels.
  enum { Rectangle, Solid, BoxOnly } shape;
};

TEST(Bitmaps, CardsAndShapesLieWhereTheButtonsPutThem) {
  const Outline cases[] = {
      {"Test1_BMP", 2, 5, 15, 12, Outline::Rectangle},    {"Test2_BMP", 2, 6, 15, 11, Outline::Rectangle},
      {"Test3_BMP", 2, 7, 15, 10, Outline::Rectangle},    {"Test4_BMP", 2, 8, 15, 9, Outline::Solid},
      {"Shuffle1_BMP", 2, 6, 15, 12, Outline::Rectangle}, {"Shuffle6_BMP", 2, 1, 15, 12, Outline::BoxOnly},
      {"Search1_BMP", 1, 4, 15, 10, Outline::BoxOnly},    {"Flip1_BMP", 2, 8, 15, 13, Outline::BoxOnly},
      {"Flip6_BMP", 8, 4, 11, 9, Outline::Rectangle},     {"Flip7_BMP", 8, 2, 9, 7, Outline::Solid},
      {"Edit1_BMP", 2, 4, 15, 12, Outline::BoxOnly},      {"Delete1_BMP", 2, 4, 15, 12, Outline::Rectangle},
      {"Exit1_BMP", 2, 4, 15, 11, Outline::Rectangle},    {"Exit9_BMP", 2, 7, 15, 11, Outline::Rectangle},
      {"Exit17_BMP", 2, 7, 9, 11, Outline::Rectangle},
  };
  for (const Outline& c : cases) {
    SCOPED_TRACE(c.bitmap);
    const Pixels black = BlackPixels(Bitmap(c.bitmap));
    ASSERT_FALSE(black.empty());
    // Start values outside the 19 x 17 tile, so the first black pixel replaces all four.
    int left = 99, top = 99, right = -1, bottom = -1;
    for (auto [x, y] : black) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(std::tie(left, top, right, bottom), std::tie(c.left, c.top, c.right, c.bottom));
    if (c.shape == Outline::BoxOnly) continue;
    Pixels expected;
    for (int y = c.top; y <= c.bottom; ++y)
      for (int x = c.left; x <= c.right; ++x)
        if (c.shape == Outline::Solid || x == c.left || x == c.right || y == c.top || y == c.bottom)
          expected.insert({x, y});
    // Set equality catches stray pixels as well as missing ones. Test1's box is 14 by 8, so its
    // outline must be exactly 2 x 14 + 2 x 8 - 4 = 40 pixels.
    EXPECT_EQ(black, expected);
  }
}

TEST(Bitmaps, EveryAnimationMovesFromFrameToFrameAndEndsAsDescribed) {
  // The frames in the order the bar shows them while the button idles,
  // over and over: some buttons run forwards and back.
  auto forwardsAndBack = [](int last, int backTo) {
    std::vector<int> order;
    for (int f = 1; f <= last; ++f) order.push_back(f);
    // Stops at 2 because frame 1 follows at the wrap: forwardsAndBack(4, 3) gives 1 2 3 4 3 2. A
    // backTo of 0 adds nothing, so the animation jumps from its last frame to the first.
    for (int f = backTo; f >= 2; --f) order.push_back(f);
    return order;
  };
  const std::map<std::string, std::vector<int>> shown = {
      {"Test", forwardsAndBack(4, 3)},
      {"Shuffle", forwardsAndBack(11, 0)},
      {"Search", forwardsAndBack(6, 5)},
      {"Flip", forwardsAndBack(13, 12)},
      {"Delete", forwardsAndBack(24, 0)},
      {"Exit", forwardsAndBack(31, 0)},
      {"Edit",
       [&] {
         std::vector<int> order = forwardsAndBack(27, 0);
         for (int f = 10; f >= 1; --f) order.push_back(f);  // and Edit1 again at the wrap
         return order;
       }()},
  };
  for (const auto& [button, order] : shown) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int frame = order[i], next = order[(i + 1) % order.size()];
      // Only Edit gets here: its order ends with frame 1 and begins with it again, and a frame
      // cannot differ from itself.
      if (frame == next) continue;
      EXPECT_NE(BlackPixels(Frame(button, frame)), BlackPixels(Frame(button, next)))
          << button << frame << " and " << button << next;
    }
  }
  EXPECT_TRUE(BlackPixels(Frame("Delete", 24)).empty());
  EXPECT_TRUE(BlackPixels(Frame("Exit", 31)).empty());

  Pixels mirrored;  // the card turned over: frame 13 mirrors frame 1
  // 17 - x swaps the raised face's columns 1 and 16, 2 and 15 and so on, so a picture on the face
  // stays on it.
  for (auto [x, y] : BlackPixels(Frame("Flip", 1))) mirrored.insert({17 - x, y});
  EXPECT_EQ(BlackPixels(Frame("Flip", 13)), mirrored);
}

TEST(Bitmaps, TheEyesPupilMovesOneStepLeftEachFrame) {
  // The pupil is what lies on the eye's middle row between its two corners.
  auto pupil = [](int frame) {
    std::vector<int> columns;
    // The set is ordered by x first, so the columns come out ascending, and front() and back() are
    // the pupil's left and right ends.
    for (auto [x, y] : BlackPixels(Frame("Search", frame)))
      if (y == 7 && x > 1 && x < 15) columns.push_back(x);
    return columns;
  };
  const std::vector<int> first = pupil(1);
  ASSERT_FALSE(first.empty());
  // Ends that add up to more than 16 have their midpoint beyond x 8, which avoids halving an odd
  // sum.
  EXPECT_GT(first.front() + first.back(), 16);  // right of centre (x 8)
  for (int frame = 2; frame <= 6; ++frame) {
    // Each frame is measured against the one before it, so the pupil must keep its width and ends
    // five columns left of where it began.
    std::vector<int> expected = pupil(frame - 1);
    for (int& x : expected) --x;
    EXPECT_EQ(pupil(frame), expected) << frame;
  }
  const std::vector<int> last = pupil(6);
  EXPECT_LT(last.front() + last.back(), 16);  // left of centre
}

TEST(Bitmaps, EachDownFrameShowsAPictureOneRightAndOneLower) {
  // The numbered frame whose picture each pressed face shows.
  const std::map<std::string, int> shown = {{"Test", 1},  {"Shuffle", 1}, {"Search", 1}, {"Flip", 6},
                                            {"Edit", 16}, {"Delete", 21}, {"Exit", 30}};
  for (const auto& [button, frame] : shown) {
    SCOPED_TRACE(button);
    Pixels moved;
    for (auto [x, y] : BlackPixels(Frame(button, frame))) moved.insert({x + 1, y + 1});
    // Without this, two empty pictures would count as a match.
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(BlackPixels(Frame(button, 0)), moved);
  }
}

TEST(Bitmaps, TheGeneratorRedrawsTheCommittedArtworkByteForByte) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess generator;
  // The tool gets the temporary directory as its only argument, so the committed artwork is only
  // read for comparison.
  generator.start(QStringLiteral(LEXMORA_ARTWORK_TOOL), {out.path()});
  ASSERT_TRUE(generator.waitForFinished(60000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

  const QDir committed(QStringLiteral(LEXMORA_RESOURCES_DIR));
  QStringList files;
  for (const QString& folder : {QStringLiteral("bitmaps"), QStringLiteral("bitmaps-2x"), QStringLiteral("icons")})
    for (const QString& name : QDir(out.filePath(folder)).entryList(QDir::Files))
      files << folder + QLatin1Char('/') + name;
  // bitmaps, the background at two pixels to the point, icons, the
  // desktop's icon in six sizes
  EXPECT_EQ(files.size(), 125 + 1 + 3 + 6);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    if (file.endsWith(QLatin1String(".png")))  // compared as pictures: the encoder may vary
      EXPECT_TRUE(QImage(out.filePath(file)) == QImage(committed.filePath(file)));
    else
      EXPECT_TRUE(dib::Load(out.filePath(file)) == dib::Load(committed.filePath(file)));
  }
}

}  // namespace
