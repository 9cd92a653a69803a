// Bitmaps and icons compiled into the program: every file :/bitmaps/NAME.BMP
// is the bitmap resource NAME, every file :/icons/NAME.ICO the icon NAME,
// names matched without regard to case.
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QResource>

#include "platform/dib.h"
#include "platform/user.h"
#include "qt/gdi_objects.h"

namespace {

// Resource name (upper case) -> file, for the files under one folder with
// one extension.
QHash<QString, QString> IndexOf(const QString& folder, const QString& extension) {
  QHash<QString, QString> index;
  QDirIterator files(folder, QDir::Files);
  while (files.hasNext()) {
    const QFileInfo file(files.next());
    if (file.suffix().compare(extension, Qt::CaseInsensitive) != 0) continue;
    index.insert(file.completeBaseName().toUpper(), file.filePath());
  }
  return index;
}

QString KeyOf(const char* name) { return QString::fromLatin1(name).toUpper(); }

struct DecodedBitmap {
  QImage image;
  int depth = 0;
};

// The bitmap file at `path`, its pixels and the depth it stores them in; a
// null image when it is no bitmap.
DecodedBitmap Decode(const QString& path) {
  const QResource resource(path);
  const QByteArray bytes = resource.uncompressedData();
  DibImage dib;
  if (!ReadDibFile(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size()), dib))
    return {};
  QImage indexed(dib.Pixels.data(), dib.Width, dib.Height, dib.Width, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const DibColour& c : dib.Palette) colours.append(qRgb(c.Red, c.Green, c.Blue));
  indexed.setColorTable(colours);
  return {indexed.convertToFormat(QImage::Format_RGB32), dib.BitsPerPixel};
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
  if (!name || IsIntResource(name)) return nullptr;
  static const QHash<QString, QString> files = IndexOf(QStringLiteral(":/bitmaps"), QStringLiteral("BMP"));
  static QHash<QString, DecodedBitmap> decoded;
  const QString key = KeyOf(name);
  auto found = decoded.find(key);
  if (found == decoded.end()) {
    const QString path = files.value(key);
    if (path.isEmpty()) return nullptr;
    DecodedBitmap bitmap = Decode(path);
    if (bitmap.image.isNull()) return nullptr;
    found = decoded.insert(key, std::move(bitmap));
  }
  // Each load is a bitmap of its own; the pixels are shared until one is
  // drawn into.
  HBITMAP bitmap = platform_gdi::NewBitmap(found->image, found->depth);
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
  QIcon icon(path);
  if (icon.availableSizes().isEmpty()) return nullptr;
  HICON handle = new HICON__{icon};
  loaded.insert(key, handle);
  return handle;
}
