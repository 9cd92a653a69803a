// The one way a file of cards is read: its bytes and what the user said
// (format, encoding, separator, a names row, the columns) in, a table of
// rows out, with what was taken and why the file cannot be read, if so.
//
// A new format is a name in kFormats (names.h); a reader in readers.h
// that hands its rows to a Table, a row at a time (StartRow, then AddField
// for a view into the bytes or AddCopy for text it made; or AddRow for a
// whole row), at the line, or for a file without lines the number, of the
// record it comes from; a case in Read's dispatch (read.cpp: a format read
// from the file's bytes, such as XML or a zip, is one that ReadFromBytes
// names, and its reader is called from ReadBytes); and, for `auto`, a test
// of its content in DetectFormat.  Everything after the reader (the names
// row, the columns, the rows made cards) is done for every format alike.
//
// Anki's packages and Mnemosyne's card sets (Apkg, Mnemosyne) need SQLite,
// zlib and zstd, which live in a module of their own (packages.h) so
// that nothing else loads them.  Read reaches that module only through
// `ReadOptions::packages`, a loader the caller gives, called the first
// time such a file is read; without one, or when it cannot load the
// module, Read stops with `trouble` and the loader's reason.  A package's
// rows are its notes (the table's words "note" and "field", numbered), and
// --columns is looked up in each note's own type, as a package may hold
// several types whose fields are named differently.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/formats/card_table.h"
#include "command/formats/names.h"
#include "command/formats/packages.h"

namespace cardformats {

struct ReadOptions {
  Format format = Format::Auto;
  Encoding encoding = Encoding::Auto;
  char separator = 0;   // 0: as the file says or shows
  bool header = false;  // the first row names the columns
  // The two columns that make side 1 and side 2: numbers from 1, or the
  // names the names row (or Anki's '#columns:') gives.  Empty: as read.
  std::vector<std::string> columns;
  std::string_view fileName;  // what the name tells, for Auto; empty for standard input
  // The most lines a text file is read in (0: no bound); a file of more is
  // not read, so that its rows never take more memory than the caller can
  // give.  A format read from its bytes bounds itself.
  std::size_t maxLines = 0;
  // The package module's calls, or nullptr with `why` said as the user
  // reads it; asked only when a package is read.
  const PackageFormats* (*packages)(std::string& why) = nullptr;
};

// Why a file is not read: at a line (0 for the whole file), and whether it
// is the user's call that is at fault rather than the file.
struct Stop {
  std::size_t line = 0;
  std::string message;
  bool usage = false;
  bool tooLarge = false;  // past ReadOptions::maxLines: not read at all
  bool trouble = false;   // the package module cannot be loaded: no fault of the file
};

struct Reading {
  Table table;
  Format format = Format::Tsv;  // what it was read as: Tsv, Csv, Anki, Kvtml, Apkg or Mnemosyne
  char separator = '\t';
  Encoding encoding = Encoding::Utf8;  // what its text was taken as
  // For Auto, what to tell after "reading FILE as ": "CSV separated by
  // ';'", "tab-separated text", "an Anki text export", "KWordQuiz
  // vocabulary (kvtml 2)", ...
  std::string description;
  // What the user should know of how it was decoded ("UTF-16, as its
  // byte-order mark says", "not UTF-8; reading it as Windows-1252") or of
  // what a package held that no card carries (its media files).
  std::vector<std::string> notes;
  // The columns --columns chose, as numbers from 1 (names looked up).
  std::vector<std::size_t> columns;
  std::optional<Stop> stop;
};

// Reads `bytes` as `options` say.  The table's fields may view `bytes`:
// keep them as long as the table.  Auto decides the format as
// DetectFormat does (readers.h) and says so in `description`; a file that
// two separators fit alike is not read (the stop names both and says
// --separator).  A stop leaves the table empty; faults in the file's
// structure are the table's.
Reading Read(std::string_view bytes, const ReadOptions& options);

}  // namespace cardformats
