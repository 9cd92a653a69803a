// Inside the layer: what may be typed into an entry field of a dialog.
#pragma once

#include <QLineEdit>
#include <QValidator>

// Refuses characters without a Windows-1252 byte and, once the entry holds
// `limit` characters, any typing that would lengthen it.  A longer text
// placed in the entry stays whole and can be shortened.
class EntryValidator : public QValidator {
 public:
  EntryValidator(QLineEdit* entry, int limit);
  State validate(QString& input, int& position) const override;

 private:
  int limit_;
  QString previous_;  // the entry's text before the change being judged
};
