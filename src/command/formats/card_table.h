// Cards as other programs keep them: text files of rows and fields, and
// KWordQuiz's XML.  Readers (read.h) turn a file's bytes into a Table of
// rows of UTF-8 fields, each with the line it starts on; writers turn pairs
// of UTF-8 sides into a file's bytes.  Nothing here knows card files or
// their limits: the command checks each row against what a card can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cardformats {

// A fault in the file's own structure that no row stands for (a quote
// never closed, XML that is not well formed), at the line it was found.
struct Fault {
  std::size_t line = 0;
  std::string message;
};

// The lines of a file that are no row, counted by why.
struct Skipped {
  std::size_t blankLines = 0;    // empty, or spaces alone
  std::size_t headerLines = 0;   // a program's own lines at the top (Anki's '#key:value', KWordQuiz's Title:)
  std::size_t commentLines = 0;  // Anki's '#' lines among the rows
  std::size_t namesRow = 0;      // the row that names the columns (--header)
  // A package's notes that are no card (each also named in leftOut).
  std::size_t clozeNotes = 0;  // a cloze has no two sides
  std::size_t mediaNotes = 0;  // a chosen field of media only
  std::size_t otherNotes = 0;  // a card type with no front and back to take
};

// What a file calls its rows and their fields, one and several, for
// messages: a kvtml's rows are its entries, their fields translations.
struct Words {
  const char* row = "row";
  const char* rows = "rows";
  const char* field = "field";
  const char* fields = "fields";
  // Rows told by their number ("note 17") rather than a line: a row's
  // `line` is then that number.
  bool numbered = false;
};

// The rows a reader found.  Each row's fields are views: into the bytes
// the reader was given (which must outlive the table), or into text the
// table keeps (a field with "" inside quotes, HTML made text, a decoded
// file).  Rows and fields are held in two arrays, with no allocation per
// row.  Moving a table keeps every view valid.
class Table {
 public:
  struct Row {
    std::size_t line = 0;  // the line it starts on, from 1
    std::span<const std::string_view> fields;
    std::size_t fieldsRead = 0;  // as many as the reader found, before Choose
  };

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  Row operator[](std::size_t i) const {
    const Entry& entry = rows_[i];
    return {entry.line, std::span<const std::string_view>(fields_.data() + entry.first, entry.count),
            entry.read != 0 ? entry.read : entry.count};
  }
  class Iterator {
   public:
    Iterator(const Table* table, std::size_t at) : table_(table), at_(at) {}
    Row operator*() const { return (*table_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const Table* table_;
    std::size_t at_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, rows_.size()}; }

  // For readers: rows are made a field at a time.  `AddField` keeps the
  // view as given (it must stay valid as long as the table); `AddCopy`
  // copies the text into the table first.
  void Reserve(std::size_t rows, std::size_t fields);
  void StartRow(std::size_t line);
  void AddField(std::string_view text) {
    fields_.push_back(text);
    ++rows_.back().count;
  }
  void AddCopy(std::string_view text) { AddField(Keep(text)); }
  // A whole row, its fields copied.
  void AddRow(std::size_t line, std::initializer_list<std::string_view> fields);
  // Takes back the row being made (its quote was never closed).
  void DropLastRow();
  // `text` copied into the table, as a view that lives as long as it does.
  std::string_view Keep(std::string_view text);
  // `text` itself kept by the table (a decoded file), as such a view.
  std::string_view Adopt(std::string&& text);
  // The text `other` keeps, kept by this table from now on, so that views
  // taken from `other`'s rows stay valid here; `other` is left empty.
  void Absorb(Table&& other);

  // The first row taken out as the names of the columns.
  void TakeNamesRow();
  // Each row made of its columns `first` and `second` (from 0); a column
  // a row does not have is an empty field, and its fieldsRead tells.
  void Choose(std::size_t first, std::size_t second);

  std::vector<Fault> faults;
  // Rows the file holds that are no card and are not read (a cloze note),
  // each named at its line and counted in `skipped`.
  std::vector<Fault> leftOut;
  // Rows the reader could not make as asked (a field their type lacks, a
  // field that is not UTF-8): problems of those rows, which stop an import
  // as a bad row does.
  std::vector<Fault> badRows;
  Skipped skipped;
  Words words;
  // The columns' names, where the file gives them (a names row, Anki's
  // '#columns:'); they view the file or the table's own text.
  std::vector<std::string_view> names;

 private:
  struct Entry {
    std::size_t line;
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t read;  // the count before Choose, or 0
  };
  std::vector<Entry> rows_;
  std::vector<std::string_view> fields_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::unique_ptr<std::string>> adopted_;
  char* free_ = nullptr;
  std::size_t room_ = 0;
};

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
// same separator and no Anki header.  With tabs, every side that is not
// empty is quoted, so that it is not read as tab-separated text.
std::string WriteCsv(const std::vector<CardText>& cards, char separator = ',');
// '#separator:tab', '#html:false', '#columns:Side 1<TAB>Side 2', then rows,
// a field quoted where it holds a quote or a tab or starts with '#'.
std::string WriteAnki(const std::vector<CardText>& cards);
// kvtml 2, UTF-8, with two identifiers ("Side 1", "Side 2") and `title`.
std::string WriteKvtml(const std::vector<CardText>& cards, std::string_view title);

}  // namespace cardformats
