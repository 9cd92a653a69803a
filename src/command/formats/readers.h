// The steps under Read (read.h): decoding, telling the format, and one
// reader a format.  Read is the way in; these are for it and for the tests
// of each step.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"
#include "command/formats/names.h"

namespace cardformats {

// A text file's bytes as UTF-8, a byte-order mark dropped (the one place
// it is): a view into `bytes` when they are UTF-8, or text `keeper` keeps.
// Auto takes UTF-8 when the bytes are, UTF-16 behind its byte-order mark,
// as spreadsheets save "Unicode text" (`used` says Utf16), and
// Windows-1252 otherwise (every byte a character, the five bytes the set
// leaves undefined as C1 controls).  Utf8 with bytes that are not UTF-8
// gives nothing, and `badLine` the line of the first such byte.
std::optional<std::string_view> DecodeText(std::string_view bytes, Encoding wanted, Encoding& used,
                                           std::size_t& badLine, Table& keeper);

// A CSV file's separator among ',', ';' and tab: the one that gives every
// row the same number of fields, at least two; among several, the one that
// cuts through no quoted text, then the one that leaves no field starting
// with a space (as a person reads "Hund, der;dog"), then the one that
// gives two.  When two are still alike, `rival` is the second and the
// file cannot be told.  Rows whose fields are all empty (a spreadsheet's
// empty rows, such as a lone ';') are not weighed.  When none gives every
// row the same count, the one on whose count of two or more the most rows
// agree (a tie to the tab, then ',', then ';'), so that the few rows that
// differ are the ones named; ',' when no row has two fields.  With
// `comments`, lines that start with '#' are not weighed.
struct Guess {
  char separator = ',';
  char rival = 0;
};
Guess GuessSeparator(std::string_view text, bool comments = false);

// What `auto` takes a file for, from its text (UTF-8 without a byte-order
// mark; the raw bytes do for XML and zip archives) and its name, in this
// order:
// - a zip archive: an Anki package (Apkg) or a Mnemosyne card set
//   (Mnemosyne) by what it holds (ZipHolds), or Auto, a zip of neither;
// - kvtml: a name ending .kvtml or .xml, or content that starts with
//   '<?xml' or '<kvtml';
// - Anki's text export: a first line '#separator:' or '#html:' as Anki
//   writes it (AnkiHeaderLines);
// - KWordQuiz's CSV: a first line 'Title:' and a second 'Author:', then
//   tab-separated rows with no quoting (those two lines skipped);
// - tab-separated: a name ending .tsv or .tab, `separator` a tab, or (with
//   no separator given and no name ending .csv) every line that is not
//   blank holding a tab.  It is read as CSV with tabs when it is quoted as
//   CSV quotes (every field that is not empty quoted, or a quoted field
//   holding "", a tab or a line break) with no quote astray; as
//   tab-separated text otherwise, so that a side '"hi"' or a lone '"' is
//   kept as typed;
// - CSV, with `separator` or the one GuessSeparator finds.
struct Detected {
  Format format = Format::Tsv;
  char separator = '\t';
  char rival = 0;            // for CSV, a second separator that fits alike
  std::size_t topLines = 0;  // a program's own lines at the top, to skip (KWordQuiz's)
  std::string description;
};
Detected DetectFormat(std::string_view text, std::string_view fileName, char separator = 0);

// How many lines at the top of `text` are Anki's headers.  `strict`: as
// Anki writes them, which is how `auto` knows its files: the first line
// '#separator:NAME' or '#html:true' or '#html:false' with nothing after
// its value, and each line after it '#key:' with a key Anki writes, in
// lower case.  Otherwise every '#' line at the top with such a key in any
// case.
std::size_t AnkiHeaderLines(std::string_view text, bool strict);

// The column (from 0) that `given` names for --columns: a number from 1,
// or one of `names`, as written or else in another case; nothing, with
// `why` said as the user reads it, when it names none.
std::optional<std::size_t> ColumnOf(std::string_view given, const std::vector<std::string_view>& names,
                                    std::string& why);

// Whether `bytes` begin as a zip archive does (an empty one included).
bool IsZip(std::string_view bytes);

// What a zip archive holds, from the names in its central directory: an
// Anki collection (collection.anki2, .anki21 or .anki21b), Mnemosyne's
// cards.xml, or neither (Auto); `listed` says whether the directory's end
// was found at all (an archive cut short has none).
Format ZipHolds(std::string_view bytes, bool* listed = nullptr);

// Readers of UTF-8 text.  Blank lines (empty, or spaces alone) give no row
// and are counted.  Line ends may be LF, CRLF or CR.  No field is trimmed.
// Tab-separated text: no quoting, a field is what lies between tabs (or
// `separator`s, as Quizlet may be told to write);
// `skipLines` lines at the top are a program's own, counted as headers.
Table ReadTsv(std::string_view text, std::size_t skipLines = 0, char separator = '\t');
// RFC 4180: fields may be quoted, "" is a quote inside quotes, a quoted
// field may hold the separator and line breaks (kept, and the row is at
// the line it starts on); what follows a closing quote up to the separator
// is taken as it stands, and a quote inside an unquoted field is text.  A
// quote never closed is a Fault at the line it opens on, and its row is
// not given.
Table ReadCsv(std::string_view text, char separator);
// Anki's text export: its headers at the top (separator, html, columns;
// the guid, notetype, deck and tags columns they name are dropped from
// each row, and a row of nothing else is one empty field), then '#' lines
// are comments, then rows as CSV with the header's separator (or
// `separator` when given, or the guessed one).  With html:true each field
// is the text a reader sees (html_text.h).  '#columns:' names the columns.
Table ReadAnki(std::string_view text, char separator = 0);
// KWordQuiz's kvtml 2, from the file's bytes (XML names its encoding): a
// row for each entry in document order, its fields the texts of its
// translations with ids "0" and "1", at the line of the <entry>: the text
// a reader sees, that of <b>, <i> and the like inside a <text> kept, a
// <br/> a line break.  A translation missing is an empty field, except
// that an entry with a single translation gives a row of one field.  Its
// words are "entry" and "translation".  XML that is not well formed, a
// document that is not <kvtml>, a reference to a character XML forbids
// (&#0;) or an entity XML does not define are a Fault, and so are more
// than 32767 entries, the most a card file holds (nothing past them is
// read).
Table ReadKvtml(std::string_view bytes);

}  // namespace cardformats
