// Bitmaps and icons compiled into the program: every file :/bitmaps/NAME.BMP
// is the bitmap resource NAME, every file :/icons/NAME.ICO the icon NAME,
// names matched without regard to case.
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QResource>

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

// The depth a bitmap file stores its pixels in (a DIB's bit count), read
// from its header; 0 when the bytes are no bitmap file.
int StoredDepth(const QByteArray& bytes) {
  if (bytes.size() < 30 || !bytes.startsWith("BM")) return 0;
  return static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
}

struct DecodedBitmap {
  QImage image;
  int depth = 0;
};

// Reads the bitmap file at `path` once, its header for the depth and its
// pixels decoded from the same bytes; a null image when it is no bitmap.
DecodedBitmap Decode(const QString& path) {
  const QResource resource(path);
  const QByteArray bytes = resource.uncompressedData();
  QImage image = QImage::fromData(bytes, "BMP");
  if (image.isNull()) return {};
  const int depth = StoredDepth(bytes);
  return {image.convertToFormat(QImage::Format_RGB32), depth != 0 ? depth : image.depth()};
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
  if (!name || IsIntResource(name)) return nullptr;
  static const QHash<QString, QString> files = IndexOf(QStringLiteral(":/bitmaps"),
                                                       QStringLiteral("BMP"));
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
  static const QHash<QString, QString> files = IndexOf(QStringLiteral(":/icons"),
                                                       QStringLiteral("ICO"));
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
