// Packages read for import, and told of.
#include "command/cli/package_import.h"

#include "command/cli/package_formats.h"

namespace cardtool {

bool IsPackageInput(const ImportOptions& options, std::string_view bytes) {
  return options.format == "apkg" || options.format == "mnemosyne" ||
         (options.format == "auto" && LooksLikeZip(bytes));
}

bool ReadPackage(const ImportOptions& options, const std::string& name, std::string_view bytes,
                 const cardformats::FieldChoice& choice, cardformats::PackageRead& read, Status& status) {
  // Set before anything can fail, so that a missing module gives kTrouble. It still holds kTrouble
  // when this returns true, so it means something only after false.
  status = kTrouble;
  const cardformats::PackageFormats* formats = PackageFormats();
  if (formats == nullptr) return false;
  cardformats::PackageKind kind =
      options.format == "apkg" ? cardformats::PackageKind::Anki : cardformats::PackageKind::Mnemosyne;
  // Only `auto` looks inside the archive; a format named by the user is passed to its reader
  // without identify, whatever the bytes hold.
  if (options.format == "auto") {
    kind = formats->identify(bytes);
    if (kind == cardformats::PackageKind::None) {
      Say(name,
          "a zip archive that holds neither an Anki collection nor a Mnemosyne cards.xml; nothing written");
      status = kProblems;
      return false;
    }
    Say("", "reading " + name + " as " +
                (kind == cardformats::PackageKind::Anki ? "an Anki package" : "a Mnemosyne card set"));
  }
  // True says only that a reader ran: ReadAnkiPackage, for one, reports a damaged package in
  // read.table.faults, so the caller has to look there too.
  read = kind == cardformats::PackageKind::Anki ? formats->readAnki(bytes, choice)
                                                : formats->readMnemosyne(bytes, choice);
  if (read.media) Say(name, "its media files (pictures, sounds) are not carried: a card holds text only");
  if (read.partsLeftOut) Say(name, "the pronunciations and notes of its vocabulary facts were left out");
  return true;
}

// The total counts read.leftOut, while the brackets use the per-kind counters, so the two agree
// only if those counters add up to leftOut's size. Two cloze notes left out and one empty note
// give "; 3 notes skipped (2 cloze notes, 1 empty)"; no notes at all give "; 0 notes skipped".
std::string SkippedNotes(const cardformats::PackageRead& read, std::size_t emptyNotes, std::size_t badNotes) {
  const std::size_t skipped = read.leftOut.size() + emptyNotes + badNotes;
  std::string text = "; " + std::to_string(skipped) + (skipped == 1 ? " note" : " notes") + " skipped";
  std::string parts;
  const auto part = [&](std::size_t n, const std::string& what) {
    if (n == 0) return;
    parts += (parts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  part(read.clozeNotes, read.clozeNotes == 1 ? "cloze note" : "cloze notes");
  part(read.mediaNotes, "of media only");
  part(read.otherNotes, "of other card types");
  part(emptyNotes, "empty");
  part(badNotes, "with problems");
  return parts.empty() ? text : text + " (" + parts + ")";
}

}  // namespace cardtool
