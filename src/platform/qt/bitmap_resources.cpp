// Bitmaps and icons compiled into the program: every file :/bitmaps/NAME.BMP
// is the bitmap resource NAME (:/bitmaps-2x/NAME.BMP, where there is one,
// the same at two pixels to the point), every file :/icons/NAME.ICO the icon NAME,
// names matched without regard to case; files :/icons/NAME-SIZE.png are the
// same icon at other sizes.
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <string>
#include <unordered_map>

#include "platform/dib.h"
#include "platform/user.h"
#include "qt/gdi_objects.h"

namespace {

// A folder of the compiled-in resources, whose entries it lists.
struct ResourceFolder : QResource {
  using QResource::children;
  using QResource::QResource;
};

// Resource name (upper case) -> file, for the files under one folder with
// one extension.
QHash<QString, QString> IndexOf(const QString& folder, const QString& extension) {
  QHash<QString, QString> index;
  const QString suffix = QLatin1Char('.') + extension;
  for (const QString& file : ResourceFolder(folder).children()) {
    if (file.size() <= suffix.size() || !file.endsWith(suffix, Qt::CaseInsensitive)) continue;
    index.insert(file.chopped(suffix.size()).toUpper(), folder + QLatin1Char('/') + file);
  }
  return index;
}

// Icon name (upper case) -> its pictures at other sizes, the files
// NAME-SIZE.png under `folder`.
QMultiHash<QString, QString> PicturesOf(const QString& folder) {
  QMultiHash<QString, QString> pictures;
  const QString suffix = QStringLiteral(".png");
  for (const QString& file : ResourceFolder(folder).children()) {
    if (!file.endsWith(suffix, Qt::CaseInsensitive)) continue;
    const qsizetype dash = file.lastIndexOf(QLatin1Char('-'));
    bool sized = false;
    file.mid(dash + 1).chopped(suffix.size()).toInt(&sized);
    if (dash <= 0 || !sized) continue;
    pictures.insert(file.left(dash).toUpper(), folder + QLatin1Char('/') + file);
  }
  return pictures;
}

QString KeyOf(const char* name) { return QString::fromLatin1(name).toUpper(); }

// A bitmap resource, read once: its bytes (the program's own image, as
// resources are stored uncompressed) and the pixels in them.
struct LoadedResource {
  QByteArray bytes;
  StoredPixels pixels;
};

// The bitmap file at `path`; false when it is no bitmap.
bool Read(const QString& path, LoadedResource& loaded) {
  loaded.bytes = QResource(path).uncompressedData();
  if (!ReadDibRows(reinterpret_cast<const std::uint8_t*>(loaded.bytes.constData()),
                   static_cast<std::size_t>(loaded.bytes.size()), loaded.pixels.rows)) {
    return false;
  }
  for (const DibColour& c : loaded.pixels.rows.Palette)
    loaded.pixels.colours.push_back(qRgb(c.Red, c.Green, c.Blue));
  return true;
}

// The icon file at `path` as a picture: its colours where its mask is
// clear, transparent where it is set; a null image when it is no icon of
// 1, 4 or 8 bits a pixel.
// Read here rather than through Qt's image readers, which would load a
// plugin and colour tables for one small picture.
QImage DecodeIcon(const QString& path) {
  const QByteArray bytes = QResource(path).uncompressedData();
  DibImage dib;
  if (!ReadIconFile(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()), dib)) {
    return {};
  }
  QImage image(dib.Width, dib.Height, QImage::Format_ARGB32);
  for (int y = 0; y < dib.Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < dib.Width; ++x) {
      const auto i = static_cast<std::size_t>(y * dib.Width + x);
      const DibColour& c = dib.Palette[dib.Pixels[i]];
      row[x] = dib.Transparent[i] ? qRgba(0, 0, 0, 0) : qRgb(c.Red, c.Green, c.Blue);
    }
  }
  return image;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
  if (!name || IsIntResource(name)) return nullptr;
  static const QHash<QString, QString> files = IndexOf(QStringLiteral(":/bitmaps"), QStringLiteral("BMP"));
  // Node-based, so that the pixels stay where they are as the table grows.
  static std::unordered_map<std::string, LoadedResource> loaded;
  const QString key = KeyOf(name);
  const std::string loadedKey = key.toStdString();
  auto found = loaded.find(loadedKey);
  if (found == loaded.end()) {
    const QString path = files.value(key);
    if (path.isEmpty()) return nullptr;
    LoadedResource resource;
    if (!Read(path, resource)) return nullptr;
    // Its picture at two pixels to the point, if any, has the same file name.
    resource.pixels.twicePath = QStringLiteral(":/bitmaps-2x") + path.mid(path.lastIndexOf(QLatin1Char('/')));
    found = loaded.emplace(loadedKey, std::move(resource)).first;
  }
  // Each load is a bitmap of its own; the stored pixels are shared until one
  // is drawn into.
  HBITMAP bitmap = platform_gdi::NewBitmap(found->second.pixels);
  platform_gdi::NoteLoaded(bitmap, name);
  return bitmap;
}

HICON LoadIcon(HINSTANCE, const char* name) {
  if (!name || IsIntResource(name)) return nullptr;
  static const QHash<QString, QString> files = IndexOf(QStringLiteral(":/icons"), QStringLiteral("ICO"));
  // One handle per icon, kept for the life of the process.
  static QHash<QString, HICON> loaded;
  const QString key = KeyOf(name);
  if (HICON icon = loaded.value(key)) return icon;
  const QString path = files.value(key);
  if (path.isEmpty()) return nullptr;
  // The program's icons are in the depths the layer reads itself; any other
  // goes through Qt's readers.
  const QImage image = DecodeIcon(path);
  const QIcon icon = image.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(image));
  if (icon.availableSizes().isEmpty()) return nullptr;
  // The icon's pictures at other sizes, where the program has them.
  static const QMultiHash<QString, QString> pictures = PicturesOf(QStringLiteral(":/icons"));
  HICON handle = new HICON__{icon, pictures.values(key)};
  loaded.insert(key, handle);
  return handle;
}
