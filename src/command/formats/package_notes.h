// A package's note, as its fields' HTML, made a row of the text a reader
// sees or left out with its reason: what Anki's and Mnemosyne's readers
// share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/packages.h"

namespace cardformats {

struct PackageNote {
  std::size_t number = 0;                           // counted from 1
  std::vector<std::string_view> fields;             // HTML, as stored
  const std::vector<std::string>* names = nullptr;  // its type's field names, in the fields' order
  std::string_view typeName;                        // for messages
  bool typeKnown = false;                           // the package describes its type
  bool cloze = false;                               // its type is a cloze type
  bool soundTags = false;                           // [sound:...] plays a sound (Anki)
};

// The fields `choice` names (empty: the first two) found among a note
// type's field names `names` (null: a type that names none) once for all
// its notes: the place of each, nothing for one it does not name.
// `choice` must outlive it.
struct ChosenFields {
  const FieldChoice* choice = nullptr;
  std::vector<std::optional<std::size_t>> places;  // choice's, in its order
};
ChosenFields ChooseFields(const std::vector<std::string>* names, const FieldChoice& choice);

// Adds `note` to `read` (its type's field names to the table's names the
// first time the type is met): a row of the fields `chosen` (found among
// `note.names`, once for all the notes of its type), or a note left out.
// A note is a cloze note when its type is one, or, when its type is not
// described, a field holds "{{c1::" (any number): in a note of a type
// that is not cloze, that is text shown as it is.  A chosen field that
// holds media (<img>, <audio>, <video>, and with `soundTags` [sound:...])
// and no text makes it a note of media only.  A choice the note's type
// does not have, or a chosen field that is not UTF-8, is a fault of the
// note, named at its number.
void AddNote(const PackageNote& note, const ChosenFields& chosen, PackageRead& read);

}  // namespace cardformats
