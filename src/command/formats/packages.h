// Cards as flashcard programs share them in zip archives: Anki's packages
// (.apkg, with a SQLite collection inside) and Mnemosyne's card sets
// (.cards, with cards.xml inside).  Readers take the archive's bytes and
// give rows of UTF-8 fields, one a note, as the text readers give them;
// writers take pairs of UTF-8 sides and give the archive's bytes.  The
// archive is read in memory only: no entry's name ever reaches the disk.
//
// These formats need SQLite, zlib and zstd, which the other formats do
// not; they live in a module of their own that the command loads only
// when a package is read or written (`PackageFormats`).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"

namespace cardformats {

enum class PackageKind { None, Anki, Mnemosyne };

// What a package holds once read.  `table`'s rows are the notes made
// rows, each at its note's number in the package's order (counted from 1,
// the table's words "note" and "field", numbered) with the chosen fields;
// its `faults` (at 0) say why the package cannot be read at all; its
// `leftOut` are the notes that are no cards and why (a cloze note, a note
// of media only, a card type with no front and back to take), at their
// numbers and counted in its `skipped`; its `badRows` the notes that
// cannot be read as the choice asks (a field their type lacks, a field
// that is not UTF-8), which stop an import as a bad row does.  Its
// `names` are the field names of the notes' types, each once, in the
// order they are first met.
struct PackageRead {
  Table table;
  bool media = false;                // the package carries media files
  bool partsLeftOut = false;         // vocabulary facts' pronunciations and notes
  const void* namesTaken = nullptr;  // the type whose names were last added to table.names
};

// The fields that become side 1 and side 2: each a number counted from 1,
// or a field's name in the note type (Anki) or card type (Mnemosyne's keys
// such as "f", "b", "m_1"), looked up in each note's type as --columns
// looks a name up in a text file's names row (ColumnOf, readers.h); empty
// takes a note's first two fields (for Mnemosyne's vocabulary, the word
// and its meaning).
using FieldChoice = std::vector<std::string>;

// What the archive `bytes` is, from the names of its entries: an Anki
// package holds collection.anki2, collection.anki21 or collection.anki21b;
// a Mnemosyne card set holds cards.xml.  None for anything else.
PackageKind IdentifyPackage(std::string_view bytes);

// An Anki package of any generation: collection.anki2 and
// collection.anki21 are SQLite, collection.anki21b is SQLite compressed
// with zstd (and the collection.anki2 beside it is a stub, never read);
// the newest the package holds is read, and the collection its entry
// `meta` names must be there.  A package of more than kMostNotes notes is
// refused.  Fields are split at 0x1F; HTML becomes the
// text a reader sees (`[sound:...]` dropped).  A package whose collection
// would unpack past `kMaxUnpacked` is refused before it is unpacked.
PackageRead ReadAnkiPackage(std::string_view bytes, const FieldChoice& choice);

// A Mnemosyne 2 card set: facts in cards.xml's order; front-to-back and
// both-ways facts give `f` and `b`, vocabulary facts `f` and `m_1`.
PackageRead ReadMnemosyneCards(std::string_view bytes, const FieldChoice& choice);

// An Anki package of the older generation (collection.anki2, which every
// Anki since 2.1, AnkiDroid and Mnemosyne import): one deck named `deck`,
// a note type of two fields (Front, Back) and one card a note, each side
// HTML-escaped.  A note's guid comes from its two sides (and which of the
// cards with the same sides it is), so that a second export of the same
// deck updates the notes the first one brought rather than doubling them.
// `now` (seconds since 1970) dates the collection and numbers its ids.
std::string WriteAnkiPackage(const std::vector<CardText>& cards, std::string_view deck, long long now);

// A Mnemosyne 2 card set of front-to-back facts, `deck` its name and the
// tag of every card; ids come from the sides as the guids above do.  No
// side holds a control character, which XML cannot carry.
std::string WriteMnemosyneCards(const std::vector<CardText>& cards, std::string_view deck);

// The most an archive may unpack into memory: a card file holds at most
// 32767 cards, and 32767 notes of up to 4 KiB of fields each, with a
// collection's own tables beside them, fit in it several times over.
inline constexpr std::size_t kMaxUnpacked = std::size_t{256} << 20;

// The most notes a package may hold: thirty times the cards a card file
// holds, so that the rows read stay within a few hundred MiB.
inline constexpr std::size_t kMostNotes = 1000000;

// A card set's cards.xml becomes a tree several times its size: it may
// unpack to a quarter of kMaxUnpacked.
inline constexpr std::size_t kMaxCardsXml = kMaxUnpacked / 4;

// The calls above as the module hands them to the command.
struct PackageFormats {
  PackageKind (*identify)(std::string_view bytes);
  PackageRead (*readAnki)(std::string_view bytes, const FieldChoice& choice);
  PackageRead (*readMnemosyne)(std::string_view bytes, const FieldChoice& choice);
  std::string (*writeAnki)(const std::vector<CardText>& cards, std::string_view deck, long long now);
  std::string (*writeMnemosyne)(const std::vector<CardText>& cards, std::string_view deck);
};

}  // namespace cardformats

// The module's one entry point, looked up by this name.
extern "C" const cardformats::PackageFormats* LexmoraPackageFormats();
