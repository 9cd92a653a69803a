// The floor of printing: the same texts on the same pages with Qt's PDF
// writer in a plain loop, and nothing else: the card file read with one
// read, each side's shown text converted and drawn at one size at its
// card's centre, a new page every ten cards, the PDF written straight to
// its name.  No measuring, no cut lines, no numbers, no safe replacement.
//
//   print_floor DECK.LXM OUTPUT.pdf
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstring>
#include <string>

#include "core/card_record.h"
#include "core/files/windows1252.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fd = ::open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return 2;
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 2;
  ::close(fd);
  const int cards = static_cast<int>(bytes.size() / cardcore::CardRecordSize);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
  QPainter painter(&writer);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(12);
  painter.setFont(font);
  const double mm = writer.logicalDpiX() / 25.4;
  for (int first = 0; first < cards; first += 10) {
    for (int side = 0; side < 2; ++side) {
      if (first > 0 || side > 0) writer.newPage();
      for (int card = first; card < first + 10 && card < cards; ++card) {
        cardcore::CardRecord record;
        std::memcpy(&record, bytes.data() + static_cast<std::size_t>(card) * cardcore::CardRecordSize,
                    sizeof record);
        const std::string text =
            windows1252::ToUtf8(cardcore::ShownText(side == 0 ? record.side1 : record.side2));
        const int slot = card - first;
        const int column = side == 0 ? slot % 2 : 1 - slot % 2;
        painter.drawText(QPointF((20 + column * 85 + 10) * mm, (18.5 + (slot / 2) * 52 + 26) * mm),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      }
    }
  }
  return painter.end() ? 0 : 1;
}
