// The program's name lettered in the typeface of its artwork.
#pragma once

#include <cstdint>
#include <vector>

namespace artwork {

// How much of each pixel of a width x height box the lettering covers,
// 0 to 255, top row first: the name as large as fits, centred, with a
// margin of `pixelsPerPoint` pixels all round (the box drawn at that many
// pixels to the point has the same lettering, at its resolution).
std::vector<std::uint8_t> LetteringCoverage(int width, int height, int pixelsPerPoint = 1);

// What a covered pixel becomes: the letter itself, its edge, or nothing.
enum class Ink { None, Edge, Solid };
Ink InkFor(std::uint8_t coverage);

}  // namespace artwork
