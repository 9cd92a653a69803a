#include "qt/entry_validator.h"

#include <algorithm>
#include <utility>

#include "qt/qt_text.h"

EntryValidator::EntryValidator(QLineEdit* entry, int limit, Note note)
    : QValidator(entry), limit_(limit), note_(std::move(note)), previous_(entry->text()) {
  connect(entry, &QLineEdit::textChanged, this, [this](const QString& text) {
    previous_ = text;
    if (note_) note_(std::exchange(pending_, QString()));
  });
}

QValidator::State EntryValidator::validate(QString& input, int& position) const {
  if (input == previous_) return Acceptable;
  // The entry asks again about the text a cut made, before it takes it.
  if (!pending_.isEmpty() && input == cutTo_) return Acceptable;
  pending_.clear();
  if (note_) {
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (platform_text::HasCp1252Byte(input[i])) continue;
      const bool pair = input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
      note_(QStringLiteral("\u201C%1\u201D cannot be stored in a card.").arg(input.mid(i, pair ? 2 : 1)));
      return Invalid;
    }
  }
  const qsizetype allowed = std::max<qsizetype>(limit_, previous_.size());
  if (input.size() <= allowed) return Acceptable;

  // The change put new text before the cursor; what follows the cursor and
  // what precedes the new text are the entry's old text.
  const QString cut = QStringLiteral("Only %1 characters fit: the rest was left out.").arg(limit_);
  const qsizetype cursor = std::clamp<qsizetype>(position, 0, input.size());
  const qsizetype tail = std::min(input.size() - cursor, previous_.size());
  qsizetype head = 0;
  const qsizetype headLimit = std::min(cursor, previous_.size() - tail);
  while (head < headLimit && input[head] == previous_[head]) ++head;
  qsizetype room = allowed - head - tail;
  if (room > 0 && input[head + room - 1].isHighSurrogate()) --room;  // no half character
  if (room <= 0) {
    if (note_) note_(cut);
    return Invalid;
  }
  input = input.left(head + room) + input.right(tail);
  position = static_cast<int>(head + room);
  pending_ = cut;
  cutTo_ = input;
  return Acceptable;
}
