// A SQLite 3 database file written at once from its rows, without SQLite:
// for a collection made whole and never changed in place.  The file is
// what SQLite itself would accept as made by it: format 4, UTF-8, pages of
// 4096 bytes, a rollback journal's header bytes, no free pages; each table
// and index a B-tree of leaf and interior pages packed full, payloads past
// a page's share spilled to overflow pages by SQLite's rules, the schema
// on page 1.  Nothing here checks that rows match their tables' columns or
// that indexes match their tables: the caller makes both.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cardformats {

// One value in a record: NULL, an integer, a real or a text (UTF-8).
struct SqlValue {
  enum class Kind : std::uint8_t { Null, Integer, Real, Text };
  Kind kind = Kind::Null;
  long long integer = 0;
  double real = 0;
  std::string_view text;

  // {} is NULL; integers and texts read as themselves in a row (texts are
  // viewed, not copied).
  SqlValue() = default;
  template <std::integral Integer>
  SqlValue(Integer value) : kind(Kind::Integer), integer(static_cast<long long>(value)) {}  // NOLINT
  SqlValue(std::string_view value) : kind(Kind::Text), text(value) {}                       // NOLINT
  SqlValue(const char* value) : SqlValue(std::string_view(value)) {}                        // NOLINT
  SqlValue(const std::string& value) : SqlValue(std::string_view(value)) {}                 // NOLINT
  static SqlValue Real(double value) {
    SqlValue v;
    v.kind = Kind::Real;
    v.real = value;
    return v;
  }
};

// Appends to `out` the record of `values` in SQLite's record format (a
// header of serial types, integers in the fewest bytes, then the values).
// A table's INTEGER PRIMARY KEY column is given as NULL: its value is the
// row's rowid.
void AppendRecord(std::string& out, std::span<const SqlValue> values);
inline void AppendRecord(std::string& out, std::initializer_list<SqlValue> values) {
  AppendRecord(out, std::span<const SqlValue>(values.begin(), values.size()));
}

// Records one after another in one buffer, each seen by its place (the
// view good until the next Add).
class SqlRecords {
 public:
  void Reserve(std::size_t records, std::size_t bytes) {
    ends_.reserve(records);
    bytes_.reserve(bytes);
  }
  void Add(std::initializer_list<SqlValue> values) {
    AppendRecord(bytes_, values);
    ends_.push_back(bytes_.size());
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// What SQLite stores when `text` goes into a column of INTEGER affinity:
// an integer when the text is one (or a real number that is a whole one,
// spaces about it allowed), a real when it is another real number, else
// the text itself.
SqlValue WithIntegerAffinity(std::string_view text);

// A table: its name, its CREATE TABLE statement as SQLite keeps it in its
// schema (starting "CREATE TABLE", without the closing semicolon), and
// its rows in ascending order of rowid, each with its record.
struct SqlRow {
  long long rowid = 0;
  std::string_view record;
};
struct SqlTable {
  std::string_view name;
  std::string_view sql;
  std::span<const SqlRow> rows;
};

// An index: its name, its table's name, its CREATE INDEX statement as
// SQLite keeps it ("CREATE INDEX ...", no semicolon), and one key for each
// of its table's rows, each the record of the indexed columns followed by
// the row's rowid, in the index's order (SQLite's order of records: by
// each column in turn, NULLs first, numbers by value, texts by their
// bytes, then by rowid).
struct SqlIndex {
  std::string_view name;
  std::string_view table;
  std::string_view sql;
  std::span<const std::string_view> keys;
};

// A database file's bytes.
struct SqliteFile {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view Bytes() const { return {data.get(), size}; }
};

// The database file holding `tables` and then `indexes`, in the schema in
// that order, its pages written on several threads; empty when memory
// runs out or the file would pass 2^32 pages.  The records are read where
// they lie and not kept.  Tables and indexes view their rows and keys,
// which the caller keeps.
SqliteFile WriteSqliteDatabase(const std::vector<SqlTable>& tables, const std::vector<SqlIndex>& indexes);

}  // namespace cardformats
