// Bitmaps and icons compiled into the program: every file :/bitmaps/NAME.BMP
// is the bitmap resource NAME, every file :/icons/NAME.ICO the icon NAME,
// names matched without regard to case.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>

#include "platform/gdi_objects.h"
#include "platform/user.h"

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

// The depth a bitmap file stores its pixels in (a DIB's bit count).
int StoredDepth(const QString& path, const QImage& image) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(30);
    if (head.size() == 30 && head.startsWith("BM")) {
      return static_cast<unsigned char>(head[28]) | (static_cast<unsigned char>(head[29]) << 8);
    }
  }
  return image.depth();
}

struct DecodedBitmap {
  QImage image;
  int depth = 0;
};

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
    QImage image(path);
    if (image.isNull()) return nullptr;
    const int depth = StoredDepth(path, image);
    found = decoded.insert(key, DecodedBitmap{image.convertToFormat(QImage::Format_RGB32), depth});
  }
  // Each load is a bitmap of its own; the pixels are shared until one is
  // drawn into.
  return platform_gdi::NewBitmap(found->image, found->depth);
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
