// Inside the layer: what may be typed or pasted into an entry field of a
// dialog.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>

// Keeps an entry within `limit` characters: typing or pasting that would
// take it further keeps only the first characters of what came in, so that
// the entry holds `limit` (nothing comes in once it is full).  A longer
// text placed in the entry stays whole and can be shortened.
//
// With `refuse`, an entry for the program's texts: a change that brings in
// a character without a Windows-1252 byte is refused whole and `refuse` is
// told that character.  Without it, every character comes in; whoever reads
// the entry judges its text.
class EntryValidator : public QValidator {
 public:
  using Refusal = std::function<void(const QString& character)>;
  EntryValidator(QLineEdit* entry, int limit, Refusal refuse = {});
  State validate(QString& input, int& position) const override;

 private:
  int limit_;
  Refusal refuse_;
  QString previous_;  // the entry's text before the change being judged
};
