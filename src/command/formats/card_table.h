// Cards as other programs keep them: text files of rows and fields, and
// KWordQuiz's XML.  Readers turn a file's bytes into rows of UTF-8 fields,
// each with the line it starts on; writers turn pairs of UTF-8 sides into
// a file's bytes.  Nothing here knows card files or their limits: the
// command checks each row against what a card can hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardformats {

enum class Format { Tsv, Csv, Anki, Kvtml };

// One row of a file: its fields as the reader sees them (quotes removed,
// HTML turned into the text a reader sees), and the line it starts on,
// counted from 1.
struct Row {
  std::size_t line = 0;
  std::vector<std::string> fields;
};

// A fault in the file's own structure that no row stands for (a quote
// never closed, XML that is not well formed), at the line it was found.
struct Fault {
  std::size_t line = 0;
  std::string message;
};

// What a file calls its rows and their fields, one and several, for
// messages: a kvtml's rows are its entries, their fields translations.
struct Words {
  const char* row = "row";
  const char* rows = "rows";
  const char* field = "field";
  const char* fields = "fields";
};

struct Table {
  std::vector<Row> rows;
  std::vector<Fault> faults;
  Words words;
};

// The text encodings a text file may come in.
enum class Encoding { Auto, Utf8, Windows1252, Utf16 };

// A text file's bytes as UTF-8.  Auto takes UTF-8 when the bytes are, and
// Windows-1252 otherwise (every byte a character, the five bytes the set
// leaves undefined as C1 controls); a byte-order mark is dropped.  Auto
// also takes UTF-16 behind its byte-order mark, as spreadsheets save
// "Unicode text" (`used` says Utf16).  `used` tells what was taken; Utf16
// is never `wanted`.  Utf8 with bytes that are not UTF-8 gives nothing, and
// `badLine` the line of the first such byte.
std::optional<std::string> DecodeText(std::string_view bytes, Encoding wanted, Encoding& used,
                                      std::size_t& badLine);

// What `auto` takes a file for, from its content (already UTF-8 for text
// formats; the raw bytes are the same for XML) and its name, and for CSV
// the separator: the one of ',', ';' and '\t' that gives every row the
// same number of fields, at least two (preferring, among several, the one
// that cuts through no quoted text, then one that gives two; a tie goes to
// the tab, then ',', then ';').  Rows whose
// fields are all empty (a spreadsheet's empty rows, such as a lone ';')
// are not weighed.  When no separator gives every row the same count, the
// one on whose count of two or more the most rows agree is taken, so that
// the few rows that differ are the ones named.  `description` is what to
// tell the user after "reading FILE as ": "CSV separated by ';'",
// "CSV separated by tabs", "tab-separated text", "an Anki text export",
// "KWordQuiz vocabulary (kvtml 2)".
//
// In this order: a name ending .kvtml or .xml is kvtml, .tsv or .tab
// tab-separated text; content that starts with '<?xml' or '<kvtml' is
// kvtml; a first line '#separator:', '#html:' or '#columns:' (any case),
// or for a name ending .txt any of Anki's headers among the '#' lines at
// the top, is Anki's; a name ending .csv is CSV; text whose every line
// holds a tab and no field is quoted as CSV quotes ("a" or a quote
// opened and not closed on its line) is tab-separated; the rest is CSV.  Only ASCII is looked at, so raw bytes do as well as UTF-8.
struct Detected {
  Format format = Format::Tsv;
  char separator = '\t';
  std::string description;
};
Detected DetectFormat(std::string_view text, std::string_view fileName);
// The separator of a CSV file, as DetectFormat chooses it; ',' when no
// row has two fields by any of them.
char GuessSeparator(std::string_view text);

// Readers.  Blank lines (empty, or spaces alone) give no row.  Line ends
// may be LF, CRLF or CR.  No field is trimmed.
// Tab-separated text: no quoting, a field is what lies between tabs.
Table ReadTsv(std::string_view text);
// RFC 4180: fields may be quoted, "" is a quote inside quotes, a quoted
// field may hold the separator and line breaks (kept, and the row is at
// the line it starts on).  A quote never closed is a Fault at the line it
// opens on.
Table ReadCsv(std::string_view text, char separator);
// Anki's text export: '#key:value' header lines at the top (separator,
// html, columns; the guid, notetype, deck and tags columns they name are
// dropped from each row, and a row of nothing else is one empty field), then '#' lines are comments, then
// rows as CSV with the header's separator (or the guessed one).  With html:true each field is the text a
// reader sees: tags dropped, <br> and the ends of block elements a space, entities decoded (&nbsp; a plain
// space), runs of white space one space, and no space at either end.
Table ReadAnki(std::string_view text);
// KWordQuiz's kvtml 2: a row for each entry in document order, its fields
// the texts of its translations with ids "0" and "1", at the line of the
// <entry>: the text a reader sees, that of <b>, <i> and the like inside a
// <text> kept, a <br/> a line break.  A translation missing is an empty
// field, except that an entry with a single translation gives a row of
// one field.  Its words are "entry" and "translation".  XML that is not well formed, a document that
// is not <kvtml>, a reference to a character XML forbids (&#0;) or an
// entity XML does not define are a Fault, and so are more than 32767
// entries, the most a card file holds (nothing past them is read).
Table ReadKvtml(std::string_view bytes);

// Writers, from cards given as pairs of UTF-8 sides.  No side holds a line
// break (the command refuses such cards before it writes).
struct CardText {
  std::string side1;
  std::string side2;
};
// LF line ends, no quoting; no side may hold a tab.
std::string WriteTsv(const std::vector<CardText>& cards);
// RFC 4180 with CRLF: a field quoted where it holds the separator, a quote,
// or starts or ends with a space; and also where it holds ',', ';' or a
// tab, or starts with '#', so that reading it back with `auto` finds the
// same separator and no Anki header.
std::string WriteCsv(const std::vector<CardText>& cards, char separator = ',');
// '#separator:tab', '#html:false', '#columns:Side 1<TAB>Side 2', then rows,
// a field quoted where it holds a quote or a tab or starts with '#'.
std::string WriteAnki(const std::vector<CardText>& cards);
// kvtml 2, UTF-8, with two identifiers ("Side 1", "Side 2", each with the
// <locale> KWordQuiz gives one, "en") and `title`.  Sides hold no control
// character but tab and CR, which XML can carry only as references.
std::string WriteKvtml(const std::vector<CardText>& cards, std::string_view title);

}  // namespace cardformats
