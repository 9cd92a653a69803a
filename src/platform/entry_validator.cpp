/*
 * Judges a proposed text against the entry's last one, which a textChanged handler keeps current.
 */
#include "platform/entry_validator.h"

#include "platform/qt_text.h"

EntryValidator::EntryValidator(QLineEdit* entry, int limit)
    : QValidator(entry), limit_(limit), previous_(entry->text()) {
  connect(entry, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
}

QValidator::State EntryValidator::validate(QString& input, int&) const {
  if (input == previous_) return Acceptable;
  for (QChar c : input) {
    if (!platform_text::HasCp1252Byte(c)) return Invalid;
  }
  // With limit 5 and 8 characters present, shortening to 7 passes but 9 is refused.
  if (input.size() > limit_ && input.size() > previous_.size()) return Invalid;
  return Acceptable;
}
