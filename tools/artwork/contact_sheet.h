// A sheet for reviewing the artwork at a glance: every frame of every
// button at four times its size in the order it is shown, then the
// background, the title strip and the icons.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "dib.h"
#include "icons.h"

namespace artwork {

struct SheetRow {
  std::string Label;                 // the button
  std::vector<IndexedImage> Frames;  // numbered frames in order, then the down frame
};

QImage ContactSheet(const std::vector<SheetRow>& buttons, const IndexedImage& background,
                    const IndexedImage& strip, const std::vector<IconArt>& icons);

}  // namespace artwork
