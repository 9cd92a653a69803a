// The artwork generator: draws the program's bitmaps and icons and writes
// them where the build compiles them in from.
//
//   lexmora_artwork RESOURCES_DIR [CONTACT_SHEET.png]
//
// writes RESOURCES_DIR/bitmaps/NAME.BMP for every bitmap resource,
// RESOURCES_DIR/bitmaps-2x/NAME.BMP for those with a picture of their own
// at two pixels to the point (the background, for its lettered name),
// RESOURCES_DIR/icons/NAME.ICO for every icon, RESOURCES_DIR/icons/
// lexmora.png (the desktop's icon, 32 pixels) with its other sizes
// lexmora-16.png, -48, -64, -128 and -256, and the contact sheet when asked.
// The same program on the same system writes the same bytes.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <map>

#include "bitmap_list.h"
#include "buttons.h"
#include "contact_sheet.h"
#include "dib.h"
#include "icons.h"
#include "scenery.h"

namespace {

bool Write(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

artwork::IndexedImage Tile(std::vector<std::uint8_t> pixels) {
  return {artwork::TileWidth, artwork::TileHeight, 8, artwork::TilePalette, std::move(pixels)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR [CONTACT_SHEET.png]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("bitmaps")) || !out.mkpath(QStringLiteral("bitmaps-2x")) ||
      !out.mkpath(QStringLiteral("icons"))) {
    std::fprintf(stderr, "artwork: cannot make the folders in %s\n", argv[1]);
    return 1;
  }

  const artwork::IndexedImage background = artwork::Background();
  const artwork::IndexedImage strip = artwork::TitleStrip();
  std::map<std::string, artwork::ButtonArt> buttons;
  std::vector<artwork::SheetRow> sheet;
  bool ok = true;
  for (const artwork::BitmapEntry& entry : artwork::AllBitmaps()) {
    artwork::IndexedImage image;
    if (entry.Button.empty()) {
      image = entry.Name == "Background_BMP" ? background : strip;
    } else {
      auto found = buttons.find(entry.Button);
      if (found == buttons.end()) {
        found = buttons
                    .emplace(entry.Button, artwork::DrawButton(entry.Button, artwork::FrameCount(entry.Button)))
                    .first;
        sheet.push_back({entry.Button, {}});
      }
      const artwork::ButtonArt& art = found->second;
      image = entry.Frame > 0
                  ? Tile(artwork::RaisedTile(art.Frames[static_cast<std::size_t>(entry.Frame - 1)]))
                  : Tile(artwork::SunkenTile(art.Frames[static_cast<std::size_t>(art.DownFrame - 1)],
                                             art.DarkDownEdge));
      for (artwork::SheetRow& row : sheet)
        if (row.Label == entry.Button) row.Frames.push_back(image);
    }
    ok = Write(out.filePath(QStringLiteral("bitmaps/") + QString::fromStdString(entry.File)),
               artwork::EncodeBmp(image)) &&
         ok;
  }

  // The background at two pixels to the point, where the layer draws the
  // name from on such screens rather than enlarging it.
  ok = Write(out.filePath(QStringLiteral("bitmaps-2x/BACKGROUND_BMP.BMP")),
             artwork::EncodeBmp(artwork::Background(2))) &&
       ok;

  const std::vector<artwork::IconArt> icons = artwork::Icons();
  for (const artwork::IconArt& icon : icons)
    ok = Write(out.filePath(QStringLiteral("icons/") + QString::fromStdString(icon.Name) + QStringLiteral(".ICO")),
               artwork::IconFile(icon)) &&
         ok;
  const QImage& desktopIcon = icons.front().Picture;
  ok = desktopIcon.save(out.filePath(QStringLiteral("icons/lexmora.png")), "PNG") && ok;
  // The other sizes desktops ask for, in their title bars, switchers and
  // software centres.  Larger by whole times: every pixel of the icon
  // becomes a square block, so the drawing stays sharp; smaller, or larger
  // by a time and a half, each pixel takes the icon's pixels it covers in
  // proportion.
  for (int size : {16, 48, 64, 128, 256}) {
    const Qt::TransformationMode mode = size % 32 == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    ok = desktopIcon.scaled(size, size, Qt::IgnoreAspectRatio, mode)
             .save(out.filePath(QStringLiteral("icons/lexmora-%1.png").arg(size)), "PNG") &&
         ok;
  }

  if (argc > 2) {
    // The buttons in the order they stand on the bar.
    const char* order[] = {"Test", "Shuffle", "Search", "Flip", "Edit", "Delete", "Exit"};
    std::vector<artwork::SheetRow> rows;
    for (const char* name : order)
      for (const artwork::SheetRow& row : sheet)
        if (row.Label == name) rows.push_back(row);
    for (artwork::SheetRow& row : rows)
      if (row.Label == "Test") row.Label = "Add (Test)";
    ok = artwork::ContactSheet(rows, background, strip, icons).save(QString::fromLocal8Bit(argv[2]), "PNG") && ok;
  }
  return ok ? 0 : 1;
}
