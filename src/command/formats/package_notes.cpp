// Notes made rows, with the reasons a note is no card.
#include "command/formats/package_notes.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "command/formats/html_text.h"
#include "command/formats/readers.h"

namespace cardformats {
namespace {

// Each "{{c" is tried in turn: it counts only with at least one digit and then "::". In
// "{{c12::x}}" `end` moves from 3 to 5, where "::" stands, so the field is a cloze; "{{c::x}}" has
// no digit and is passed over.
bool IsCloze(std::string_view field) {
  for (std::size_t at = field.find("{{c"); at != std::string_view::npos; at = field.find("{{c", at + 1)) {
    std::size_t end = at + 3;
    while (end < field.size() && std::isdigit(static_cast<unsigned char>(field[end]))) ++end;
    if (end > at + 3 && field.substr(end, 2) == "::") return true;
  }
  return false;
}

// Whether `text` holds `tag` ("<img" and the like) in any case.
bool HoldsTag(std::string_view text, std::string_view tag) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    // Any later '<' leaves even less text than this one, so the search can end here.
    if (text.size() - at < tag.size()) return false;
    bool same = true;
    // `tag` must be given in lower case, since only the text is lowered. The match is of a
    // beginning: attributes or any other characters may follow.
    for (std::size_t i = 1; same && i < tag.size(); ++i) {
      same = std::tolower(static_cast<unsigned char>(text[at + i])) == tag[i];
    }
    if (same) return true;
  }
  return false;
}

// The field without Anki's sound references, which a reader hears and
// does not see; `media` is set when it held any media.
std::string WithoutSounds(std::string_view field, bool soundTags, bool& media) {
  std::string kept;
  std::size_t from = 0;
  // Each closed reference becomes one space, so that the words around it do not run together:
  // "a[sound:x.mp3]b" has `at` 1 and `end` 13, and gives "a b". One without its ']' ends the loop
  // and stays as text.
  for (std::size_t at = soundTags ? field.find("[sound:") : std::string_view::npos;
       at != std::string_view::npos; at = field.find("[sound:", from)) {
    const std::size_t end = field.find(']', at);
    if (end == std::string_view::npos) break;
    kept.append(field.substr(from, at - from));
    kept += ' ';
    media = true;
    from = end + 1;
  }
  kept.append(field.substr(from));
  if (kept.find('<') != std::string::npos) {
    // The tags are only noted here, not removed; HtmlToText gets them with the rest. `media` is
    // never cleared, so a sound found above still counts.
    for (const char* tag : {"<img", "<audio", "<video", "<object", "<embed"})
      media = media || HoldsTag(kept, tag);
  }
  return kept;
}

// Whether HTML made text would give `field` back as it is: no markup, no
// entity, no white space but single spaces between words.
bool PlainText(std::string_view field) {
  // An empty field must leave here, as front() and back() need a character.
  if (field.empty()) return true;
  if (field.front() == ' ' || field.back() == ' ') return false;
  char before = 0;
  for (char c : field) {
    if (c == '<' || c == '&' || c == '[' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
        (c == ' ' && before == ' ')) {
      return false;
    }
    before = c;
  }
  return true;
}

// Plain ASCII is settled by the scan alone; the decoder runs only for other text, and of its
// results only success or failure is used.
bool IsUtf8(std::string_view text) {
  Encoding used = Encoding::Utf8;
  std::size_t badLine = 0;
  Table keeper;
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
         DecodeText(text, Encoding::Utf8, used, badLine, keeper).has_value();
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() < 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ChosenFields ChooseFields(const std::vector<std::string>* names, const FieldChoice& choice) {
  ChosenFields chosen;
  chosen.choice = &choice;
  std::vector<std::string_view> typeNames;
  // These views point into the type's own strings. That is enough, because only places, not views,
  // leave this function.
  if (names != nullptr) typeNames.assign(names->begin(), names->end());
  for (const std::string& wanted : choice) {
    // The reason is dropped: an empty place is enough for AddNote, which words its own message
    // with the note's number and type.
    std::string why;
    // A number is a field's place whatever the names; a name is looked
    // up among its type's fields as --columns looks up a names row's.
    chosen.places.push_back(
        ColumnOf(wanted, AllDigits(wanted) ? std::vector<std::string_view>() : typeNames, why));
  }
  return chosen;
}

// A note is refused for its kind, then for its fields, then for its text, and the row is started
// only once both sides are ready. A refused note therefore leaves no half-made row, just its entry
// in `leftOut` or `badRows`.
void AddNote(const PackageNote& note, const ChosenFields& chosenFields, PackageRead& read) {
  Table& table = read.table;
  // The pointer tells the type, so a run of notes of one type looks at its names once. A type met
  // again after another is gone through again, but adds no name twice.
  if (note.names != nullptr && note.names != read.namesTaken) {
    read.namesTaken = note.names;
    for (const std::string& name : *note.names) {
      if (std::find(table.names.begin(), table.names.end(), name) == table.names.end())
        table.names.push_back(table.Keep(name));
    }
  }
  if (note.cloze || (!note.typeKnown && std::any_of(note.fields.begin(), note.fields.end(), IsCloze))) {
    table.leftOut.push_back({note.number, "a cloze note has no two sides"});
    ++table.skipped.clozeNotes;
    return;
  }
  // Without a choice a note of one field gives a row of one field, not a fault.
  std::size_t chosen[2] = {0, 1};
  std::size_t count = std::min<std::size_t>(2, note.fields.size());
  if (!chosenFields.choice->empty()) {
    count = 0;
    for (std::size_t i = 0; i < chosenFields.places.size(); ++i) {
      const std::optional<std::size_t> index = chosenFields.places[i];
      // A place can be known and still lie past this note's fields: "3" gives index 2, which a
      // note of two fields lacks.
      if (!index || *index >= note.fields.size()) {
        std::string type =
            note.typeName.empty() ? "its note type" : "its note type '" + std::string(note.typeName) + "'";
        table.badRows.push_back({note.number, type + " has no field '" + (*chosenFields.choice)[i] + "'"});
        return;
      }
      if (count < 2) chosen[count++] = *index;
    }
  }
  // `sides` views either the note's own field or the converted text in `texts`, which must
  // therefore live until the row is added.
  std::string texts[2];
  std::string_view sides[2];
  for (std::size_t side = 0; side < count; ++side) {
    const std::string_view field = note.fields[chosen[side]];
    if (!IsUtf8(field)) {
      table.badRows.push_back({note.number, "side " + std::to_string(side + 1) + " is not UTF-8"});
      return;
    }
    // The common case skips the conversion, whose result would be the same text.
    if (PlainText(field)) {
      sides[side] = field;
      continue;
    }
    bool media = false;
    texts[side] = HtmlToText(WithoutSounds(field, note.soundTags, media));
    // Media beside text costs only the media, and an empty side without media is still a side. One
    // side of nothing but media leaves out the whole note.
    if (media && texts[side].empty()) {
      table.leftOut.push_back(
          {note.number, "side " + std::to_string(side + 1) + " holds only media (a picture or a sound)"});
      ++table.skipped.mediaNotes;
      return;
    }
    sides[side] = texts[side];
  }
  table.StartRow(note.number);
  // The sides are copied because `texts` ends with this call.
  for (std::size_t side = 0; side < count; ++side) table.AddCopy(sides[side]);
}

}  // namespace cardformats
