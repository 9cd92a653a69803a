#include "buttons.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace artwork {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "artwork: %s\n", what.c_str());
  std::exit(1);
}

// The face a picture may use on a raised tile.
bool OnFace(int x, int y) { return x >= 1 && x <= 16 && y >= 1 && y <= 14; }

// Add: the card flattens to a bar.
ButtonArt AddButton() {
  ButtonArt art{{}, 1, false};
  Picture p;
  p.Outline(2, 5, 15, 12);
  art.Frames.push_back(p);
  p = {};
  p.Outline(2, 6, 15, 11);
  art.Frames.push_back(p);
  p = {};
  p.Outline(2, 7, 15, 10);
  art.Frames.push_back(p);
  p = {};
  p.Fill(2, 8, 15, 9);
  art.Frames.push_back(p);
  return art;
}

// Shuffle: a second card slides up out of the first, then comes back down
// in front of it.
ButtonArt ShuffleButton() {
  ButtonArt art{{}, 1, false};
  Picture single;
  single.Outline(2, 6, 15, 12);
  art.Frames.push_back(single);
  for (int rise = 1; rise <= 5; ++rise) {  // behind the first card
    Picture p;
    p.Outline(2, 6 - rise, 15, 12 - rise);
    p.Clear(2, 6, 15, 12);
    p.Outline(2, 6, 15, 12);
    art.Frames.push_back(p);
  }
  for (int edge = 7; edge <= 11; ++edge) {  // in front of it
    Picture p = single;
    p.Clear(2, edge - 5, 15, edge);
    p.Outline(2, edge - 5, 15, edge);
    art.Frames.push_back(p);
  }
  return art;
}

// Search: an eye whose pupil moves from right of centre to the left.
ButtonArt SearchButton() {
  ButtonArt art{{}, 1, false};
  const int halfHeight[] = {3, 3, 3, 2, 2, 1, 1, 0};  // by distance from x 8
  Picture eye;
  for (int x = 1; x <= 15; ++x) {
    const int h = halfHeight[std::abs(x - 8)];
    eye.Set(x, 7 - h);
    eye.Set(x, 7 + h);
  }
  for (int centre = 11; centre >= 6; --centre) {
    Picture p = eye;
    p.Fill(centre - 1, 6, centre + 1, 8);
    art.Frames.push_back(p);
  }
  return art;
}

// Flip: the card lying flat turns about its upright axis until it is seen
// edge-on, then turns on until it lies flat again, mirrored.
ButtonArt FlipButton() {
  ButtonArt art{{}, 6, true};
  struct Corner {
    double x, y;
  };
  // top left, top right, bottom right, bottom left
  const Corner flat[4] = {{5, 8}, {15, 8}, {12, 13}, {2, 13}};
  const Corner narrow[4] = {{8, 4}, {11, 4}, {11, 9}, {8, 9}};
  for (int step = 0; step <= 5; ++step) {
    const double t = step / 5.0;
    int x[4], y[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = static_cast<int>(std::lround(flat[i].x + (narrow[i].x - flat[i].x) * t));
      y[i] = static_cast<int>(std::lround(flat[i].y + (narrow[i].y - flat[i].y) * t));
    }
    Picture p;
    for (int i = 0; i < 4; ++i) p.Line(x[i], y[i], x[(i + 1) % 4], y[(i + 1) % 4]);
    art.Frames.push_back(p);
  }
  Picture edgeOn;
  edgeOn.Fill(8, 2, 9, 7);
  art.Frames.push_back(edgeOn);
  for (int frame = 8; frame <= 13; ++frame) art.Frames.push_back(art.Frames[14 - frame - 1].Mirrored());
  return art;
}

// Edit: a pen runs right swallowing a straight stroke, back left leaving a
// zigzag, and right again rubbing the zigzag out.
ButtonArt EditButton() {
  ButtonArt art{{}, 16, false};
  const int zigzag[] = {8, 7, 8, 9};
  auto frame = [&](int pen, bool straight) {
    Picture p;
    p.Outline(2, 4, 15, 12);
    for (int x = pen + 3; x <= 14; ++x) p.Set(x, straight ? 8 : zigzag[x % 4]);
    p.Clear(pen, 7, pen + 2, 9);
    p.Outline(pen, 7, pen + 2, 9);
    art.Frames.push_back(p);
  };
  for (int f = 1; f <= 10; ++f) frame(f + 2, true);
  for (int f = 11; f <= 20; ++f) frame(22 - f, false);
  // Back to where frame 10 has it, one step short, since the bar shows
  // frames 27 and 10 one after the other.
  for (int pen : {3, 4, 6, 7, 8, 10, 11}) frame(pen, false);
  return art;
}

// Delete: a crack runs down the card, side cracks branch off it, and the
// card falls apart piece by piece.
ButtonArt DeleteButton() {
  ButtonArt art{{}, 21, false};
  std::map<int, int> crack = {{4, 8}, {5, 8}, {6, 9}, {7, 9}, {8, 8}, {9, 8}, {10, 9}, {11, 8}, {12, 8}};
  struct Point {
    int x, y;
  };
  const Point left[] = {{7, 8}, {6, 9}, {5, 9}, {4, 10}, {3, 10}, {3, 11}};
  const Point right[] = {{10, 6}, {11, 6}, {12, 7}, {13, 7}, {14, 8}, {14, 9}};

  Picture p;
  p.Outline(2, 4, 15, 12);
  art.Frames.push_back(p);
  for (int y = 5; y <= 11; ++y) {
    p.Set(crack[y], y);
    art.Frames.push_back(p);
  }
  for (int i = 0; i < 6; ++i) {
    p.Set(left[i].x, left[i].y);
    art.Frames.push_back(p);
    p.Set(right[i].x, right[i].y);
    art.Frames.push_back(p);
  }
  const Picture leftPiece = p.Where([&](int x, int y) { return x <= crack[y]; });
  const Picture rightPiece = p.Where([&](int x, int y) { return x > crack[y]; });
  auto both = [](const Picture& a, const Picture& b) {
    Picture result = a;
    for (int y = 0; y < TileHeight; ++y)
      for (int x = 0; x < TileWidth; ++x)
        if (b.At(x, y)) result.Set(x, y);
    return result.Where(OnFace);
  };
  art.Frames.push_back(both(leftPiece.Moved(-1, 0), rightPiece.Moved(1, 0)));
  art.Frames.push_back(both(leftPiece.Moved(-1, 3), rightPiece.Moved(1, 0)));
  art.Frames.push_back(both(Picture{}, rightPiece.Moved(1, 3)));
  art.Frames.push_back(Picture{});
  return art;
}

// Exit: the card folds in half downwards, then from the right, a fold line
// sweeps to the left, and what is left becomes a small card, a cross and
// four dots that spread apart.
ButtonArt ExitButton() {
  ButtonArt art{{}, 30, false};
  auto add = [&](const Picture& p) { art.Frames.push_back(p); };
  Picture p;

  p.Outline(2, 4, 15, 11);
  add(p);
  for (int top : {4, 5, 6}) {  // the top half tips towards the viewer
    p = {};
    p.Outline(2, top, 15, 11);
    p.Line(2, 7, 15, 7);
    add(p);
  }
  p = {};  // edge-on, its near edge a little wider than the card
  p.Outline(2, 7, 15, 11);
  p.Line(1, 7, 16, 7);
  add(p);
  for (int edge : {8, 9, 10}) {  // lying forward, its edge moving down
    p = {};
    p.Outline(2, 7, 15, 11);
    p.Line(2, edge, 15, edge);
    add(p);
  }
  Picture half;
  half.Outline(2, 7, 15, 11);
  add(half);

  for (int right : {15, 13, 11}) {  // the right half tips towards the viewer
    p = {};
    p.Outline(2, 7, right, 11);
    p.Line(9, 7, 9, 11);
    add(p);
  }
  Picture quarter;
  quarter.Outline(2, 7, 9, 11);
  p = quarter;  // edge-on
  p.Line(9, 6, 9, 12);
  add(p);
  for (int edge : {7, 5, 3}) {  // lying over the left half
    p = quarter;
    p.Line(edge, 7, edge, 11);
    add(p);
  }
  add(quarter);
  for (int x = 8; x >= 3; --x) {  // the fold line sweeps to the left edge
    p = quarter;
    p.Line(x, 7, x, 11);
    add(p);
  }

  const std::initializer_list<std::string_view> shapes[] = {
      {".###.", "#...#", "#...#", "#...#", ".###."},  // the small card, rounded
      {"..#..", ".#.#.", "#...#", ".#.#.", "..#.."},
      {"..#..", "..#..", "#####", "..#..", "..#.."},
      {"#.#.#", ".###.", "#####", ".###.", "#.#.#"},
      {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // the cross
  };
  for (const auto& rows : shapes) {
    p = {};
    p.Art(3, 7, rows);
    add(p);
  }
  for (int spread : {0, 1}) {  // four dots moving apart
    p = {};
    p.Fill(3 - spread, 7 - spread, 4 - spread, 8 - spread);
    p.Fill(6 + spread, 7 - spread, 7 + spread, 8 - spread);
    p.Fill(3 - spread, 10 + spread, 4 - spread, 11 + spread);
    p.Fill(6 + spread, 10 + spread, 7 + spread, 11 + spread);
    add(p);
  }
  add(Picture{});
  return art;
}

}  // namespace

ButtonArt DrawButton(const std::string& button, int frameCount) {
  ButtonArt art;
  if (button == "Test")
    art = AddButton();
  else if (button == "Shuffle")
    art = ShuffleButton();
  else if (button == "Search")
    art = SearchButton();
  else if (button == "Flip")
    art = FlipButton();
  else if (button == "Edit")
    art = EditButton();
  else if (button == "Delete")
    art = DeleteButton();
  else if (button == "Exit")
    art = ExitButton();
  else
    Fail("no pictures for the button " + button);
  if (static_cast<int>(art.Frames.size()) != frameCount)
    Fail(button + ": " + std::to_string(art.Frames.size()) + " pictures for " + std::to_string(frameCount) +
         " frames");
  for (std::size_t i = 0; i < art.Frames.size(); ++i)
    for (int y = 0; y < TileHeight; ++y)
      for (int x = 0; x < TileWidth; ++x)
        if (art.Frames[i].At(x, y) && !OnFace(x, y))
          Fail(button + std::to_string(i + 1) + " draws off the face");
  return art;
}

std::vector<std::uint8_t> RaisedTile(const Picture& picture) {
  std::vector<std::uint8_t> tile(TileWidth * TileHeight, LightGrey);
  auto at = [&](int x, int y) -> std::uint8_t& { return tile[y * TileWidth + x]; };
  for (int x = 0; x <= 17; ++x) at(x, 0) = White;
  for (int y = 0; y <= 15; ++y) at(0, y) = White;
  at(18, 0) = DarkGrey;
  at(0, 16) = DarkGrey;
  for (int y = 1; y < TileHeight; ++y) at(17, y) = at(18, y) = DarkGrey;
  for (int x = 1; x < TileWidth; ++x) at(x, 15) = at(x, 16) = DarkGrey;
  for (int y = 1; y <= 14; ++y)
    for (int x = 1; x <= 16; ++x)
      if (picture.At(x, y)) at(x, y) = Black;
  return tile;
}

std::vector<std::uint8_t> SunkenTile(const Picture& picture, bool darkEdge) {
  std::vector<std::uint8_t> tile(TileWidth * TileHeight, LightGrey);
  auto at = [&](int x, int y) -> std::uint8_t& { return tile[y * TileWidth + x]; };
  const std::uint8_t edge = darkEdge ? DarkGrey : MiddleGrey;
  for (int x = 0; x < TileWidth; ++x) at(x, 0) = edge;
  for (int y = 0; y < TileHeight; ++y) at(0, y) = edge;
  for (int y = 1; y <= 14; ++y)
    for (int x = 1; x <= 16; ++x)
      if (picture.At(x, y)) at(x + 1, y + 1) = Black;
  return tile;
}

}  // namespace artwork
