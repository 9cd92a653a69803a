// Databases laid out page by page, opened by SQLite itself: each must pass
// its integrity check and read back exactly the rows SQLite would hold had
// it stored them, for tables and indexes of every shape the layout has (no
// rows, one leaf exactly full, interior pages over interior pages, cells
// that spill to overflow pages on either side of each limit).
#include "command/formats/sqlite_pages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using cardformats::SqlValue;

class Opened {
 public:
  explicit Opened(std::string bytes) : bytes_(std::move(bytes)) {
    sqlite3_open(":memory:", &db_);
    EXPECT_EQ(sqlite3_deserialize(db_, "main", reinterpret_cast<unsigned char*>(bytes_.data()),
                                  static_cast<sqlite3_int64>(bytes_.size()),
                                  static_cast<sqlite3_int64>(bytes_.size()), SQLITE_DESERIALIZE_READONLY),
              SQLITE_OK);
  }
  Opened() { sqlite3_open(":memory:", &db_); }
  ~Opened() { sqlite3_close(db_); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // Every row `sql` gives, its columns joined by '|'; texts bound from
  // `texts` in order.
  std::vector<std::string> Rows(const std::string& sql, const std::vector<std::string>& texts = {}) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    for (std::size_t i = 0; i < texts.size(); ++i)
      sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                        static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    std::vector<std::string> rows;
    int step = 0;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        row += (column == 0 ? "" : "|") + std::string(text == nullptr ? "NULL" : text);
      }
      rows.push_back(row);
    }
    EXPECT_EQ(step, SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return rows;
  }
  void Insert(const std::string& sql, long long rowid, const std::vector<SqlValue>& values) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    sqlite3_bind_int64(statement, 1, rowid);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int at = static_cast<int>(i + 2);
      const SqlValue& value = values[i];
      switch (value.kind) {
        case SqlValue::Kind::Null: sqlite3_bind_null(statement, at); break;
        case SqlValue::Kind::Integer: sqlite3_bind_int64(statement, at, value.integer); break;
        case SqlValue::Kind::Real: sqlite3_bind_double(statement, at, value.real); break;
        case SqlValue::Kind::Text:
          sqlite3_bind_text(statement, at, value.text.data(), static_cast<int>(value.text.size()),
                            SQLITE_TRANSIENT);
          break;
      }
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
  }
  void Exec(const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }

 private:
  std::string bytes_;
  sqlite3* db_ = nullptr;
};

constexpr char kTable[] = "CREATE TABLE t (id integer primary key, a, b)";
constexpr char kIndex[] = "CREATE INDEX ix on t (b)";

struct Row {
  long long rowid;
  SqlValue a;  // a text here is one that outlives the row
  std::string b;
};

// The database of table t holding `rows` (and index ix on b when
// `indexed`), as the writer lays it out.
std::string Written(const std::vector<Row>& rows, bool indexed) {
  std::string records;
  std::vector<std::size_t> ends;
  for (const Row& row : rows) {
    cardformats::AppendRecord(records, {SqlValue(), row.a, row.b});
    ends.push_back(records.size());
  }
  std::vector<cardformats::SqlRow> tableRows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    tableRows.push_back({rows[i].rowid, std::string_view(records).substr(begin, ends[i] - begin)});
  }
  // The index's keys: b (texts here, compared by their bytes) then rowid.
  std::vector<Row> sorted = rows;
  std::sort(sorted.begin(), sorted.end(),
            [](const Row& x, const Row& y) { return x.b != y.b ? x.b < y.b : x.rowid < y.rowid; });
  std::vector<std::string> keys;
  for (const Row& row : sorted) {
    keys.emplace_back();
    cardformats::AppendRecord(keys.back(), {row.b, row.rowid});
  }
  const std::vector<std::string_view> keyViews(keys.begin(), keys.end());
  const cardformats::SqlTable table{"t", kTable, tableRows};
  const cardformats::SqlIndex index{"ix", "t", kIndex, keyViews};
  return std::string(cardformats::WriteSqliteDatabase(
                         {table}, indexed ? std::vector{index} : std::vector<cardformats::SqlIndex>{})
                         .Bytes());
}

const char kRowsSql[] = "SELECT rowid, quote(a), quote(b), typeof(a), typeof(b) FROM t ORDER BY rowid";
const char kIndexSql[] = "SELECT quote(b), rowid FROM t INDEXED BY ix ORDER BY b, rowid";
// How many levels of interior pages each tree has above its leaves, and
// whether it has overflow pages.
const char kShapeSql[] =
    "SELECT name, max(CASE WHEN pagetype != 'overflow' THEN length(path) - length(replace(path, '/', '')) - "
    "1 "
    "END), max(pagetype = 'overflow') FROM dbstat GROUP BY name ORDER BY name";

std::string Text(std::size_t size, std::size_t number) {
  std::string text = std::to_string(number);
  text = std::string(6 - text.size(), '0') + text;
  return text + std::string(size - text.size(), 'a' + number % 26);
}

TEST(SqlitePages, EveryShapeOfTreeReadsBackAsSqliteWouldHoldIt) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    bool indexed;
    const char* shape;  // each tree's interior levels and overflow pages, as kShapeSql says
    int pages;          // the file's, when it shows the pages packed full
  };
  const auto many = [](std::size_t count, auto row) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back(row(i));
    return rows;
  };
  // Cells of 54 bytes and their pointers of 2: 73 fill a leaf exactly.
  const auto fitting = [](std::size_t i) { return Row{static_cast<long long>(i + 1), {}, Text(48, i)}; };
  const Case cases[] = {
      {"no rows", {}, true, "ix|0|0 sqlite_schema|0|0 t|0|0", 3},
      {"one row", {{7, 1, "one"}}, true, "ix|0|0 sqlite_schema|0|0 t|0|0", 3},
      {"one leaf exactly full", many(73, fitting), false, "sqlite_schema|0|0 t|0|0", 2},
      {"one leaf full and one row more", many(74, fitting), false, "sqlite_schema|0|0 t|1|0", 4},
      // Index cells of 54 bytes: a leaf full and the entry that goes up to
      // the root leave no entry for a second leaf.
      {"an index leaf full and its parent's entry",
       many(74,
            [](std::size_t i) {
              return Row{static_cast<long long>(i + 2), {}, Text(49, i)};
            }),
       true, "ix|1|0 sqlite_schema|0|0 t|1|0", 0},
      // A row a leaf, under rowids of nine bytes: an interior page holds
      // 273 leaves, so 274 need two levels above them, the second page of
      // the first level left with one leaf beside its right-most one.
      {"interior pages over interior pages in a table",
       many(274,
            [](std::size_t i) {
              return Row{(1ll << 60) + static_cast<long long>(i) * 1000, {}, Text(4000, i)};
            }),
       false, "sqlite_schema|0|0 t|2|0", 0},
      // Keys of about a KiB, some of them past an index's local limit:
      // four or so a page, so three levels above the leaves.
      {"an index three levels deep, its cells spilling or not",
       many(700,
            [](std::size_t i) {
              return Row{static_cast<long long>(i) * 3 - 1000, i, Text(980 + i % 40, i)};
            }),
       true, "ix|3|1 sqlite_schema|0|0 t|1|0", 0},
      // Payloads about each limit: a table leaf's 4061 bytes, the sizes
      // whose remainder on the last overflow page keeps more local bytes or
      // fewer, and payloads several pages long.
      {"rows and keys that spill to overflow pages",
       many(12,
            [](std::size_t i) {
              // Texts 6 bytes short of their records' sizes.
              static constexpr std::size_t kSizes[] = {4055,
                                                       4056,
                                                       489 + 4092 + 3500 - 6,
                                                       489 + 4092 + 3600 - 6,
                                                       489 + 2 * 4092 - 6,
                                                       997,
                                                       998,
                                                       999,
                                                       1000,
                                                       20000,
                                                       100000,
                                                       6};
              return Row{static_cast<long long>(i + 1), 2, Text(kSizes[i], i)};
            }),
       true, "ix|1|1 sqlite_schema|0|0 t|1|1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened written(Written(c.rows, c.indexed));
    EXPECT_EQ(written.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    Opened stored;
    stored.Exec(std::string(kTable) + "; " + kIndex);
    for (const Row& row : c.rows) stored.Insert("INSERT INTO t VALUES (?, ?, ?)", row.rowid, {row.a, row.b});
    EXPECT_EQ(written.Rows(kRowsSql), stored.Rows(kRowsSql));
    if (c.indexed) {
      EXPECT_EQ(written.Rows(kIndexSql), stored.Rows(kIndexSql));
    }
    std::string shape;
    for (const std::string& tree : written.Rows(kShapeSql)) shape += (shape.empty() ? "" : " ") + tree;
    EXPECT_EQ(shape, c.shape);
    if (c.pages > 0) {
      EXPECT_EQ(written.Rows("PRAGMA page_count"), std::vector<std::string>{std::to_string(c.pages)});
    }
    EXPECT_EQ(written.Rows("SELECT type, name, tbl_name, sql FROM sqlite_schema"),
              (c.indexed ? std::vector<std::string>{std::string("table|t|t|") + kTable,
                                                    std::string("index|ix|t|") + kIndex}
                         : std::vector<std::string>{std::string("table|t|t|") + kTable}));
  }
}

TEST(SqlitePages, ValuesOfEveryTypeAndSizeReadBackAsThemselves) {
  const long long kMost = std::numeric_limits<long long>::max(), kLeast = std::numeric_limits<long long>::min();
  const std::string kLong(200, 'x');  // viewed by its value
  const std::vector<SqlValue> values = {{},
                                        0,
                                        1,
                                        -1,
                                        2,
                                        127,
                                        128,
                                        -128,
                                        -129,
                                        32767,
                                        32768,
                                        -32768,
                                        -32769,
                                        8388607,
                                        8388608,
                                        -8388609,
                                        2147483647ll,
                                        2147483648ll,
                                        -2147483649ll,
                                        140737488355327ll,
                                        140737488355328ll,
                                        -140737488355329ll,
                                        kMost,
                                        kLeast,
                                        SqlValue::Real(0.5),
                                        SqlValue::Real(-1e300),
                                        SqlValue::Real(3.0),
                                        "",
                                        kLong,
                                        "caf\xc3\xa9"};
  std::vector<Row> rows;
  for (std::size_t i = 0; i < values.size(); ++i)
    rows.push_back({static_cast<long long>(i) + 1, values[i], "b"});
  Opened written(Written(rows, false));
  EXPECT_EQ(written.Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  Opened stored;
  stored.Exec(kTable);
  for (const Row& row : rows) stored.Insert("INSERT INTO t VALUES (?, ?, ?)", row.rowid, {row.a, row.b});
  EXPECT_EQ(written.Rows(kRowsSql), stored.Rows(kRowsSql));
}

TEST(SqlitePages, TextsTakeIntegerAffinityAsSqliteGivesIt) {
  const char* const texts[] = {"42",
                               " 42 ",
                               "+7",
                               "-0",
                               "007",
                               "3.5",
                               "3.0",
                               "1e3",
                               "-2.5E-3",
                               ".5",
                               "5.",
                               "1e",
                               "e5",
                               ".",
                               "+",
                               "-",
                               "1 2",
                               "0x10",
                               "12abc",
                               "",
                               " ",
                               "\t12\n",
                               "9223372036854775807",
                               "9223372036854775808",
                               "-9223372036854775808",
                               "-9223372036854775809",
                               "1e400",
                               "-1e400",
                               "1e-400",
                               "123456789012345678901234567890",
                               "inf",
                               "NaN",
                               "word"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Opened written(Written({{1, cardformats::WithIntegerAffinity(text), "b"}}, false));
    const auto sql = [](const char* column) {
      return std::string("SELECT typeof(") + column + "), quote(" + column + ") FROM t";
    };
    Opened reference;
    reference.Exec("CREATE TABLE t (x integer)");
    reference.Rows("INSERT INTO t VALUES (?)", {text});
    EXPECT_EQ(written.Rows(sql("a")), reference.Rows(sql("x")));
  }
}

}  // namespace
