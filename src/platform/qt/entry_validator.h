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
// With `note`, an entry for the program's texts, whose user is told of
// everything that does not come in: a change that brings in a character
// without a Windows-1252 byte is refused whole, and `note` is given a text
// that names that character; a change cut to the limit is made cut, and
// `note` is given a text that says so once the entry holds it.  Every other
// change that is made gives `note` an empty text: a note goes with the next
// change.  Without `note`, every character comes in; whoever reads the
// entry judges its text.
class EntryValidator : public QValidator {
 public:
  using Note = std::function<void(const QString& text)>;
  EntryValidator(QLineEdit* entry, int limit, Note note = {});
  State validate(QString& input, int& position) const override;

 private:
  int limit_;
  Note note_;
  QString previous_;         // the entry's text before the change being judged
  mutable QString pending_;  // the note for the change being made, given once it is in the entry
  mutable QString cutTo_;    // the text that change makes
};
