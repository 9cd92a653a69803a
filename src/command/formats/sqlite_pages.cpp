// A SQLite database laid out page by page from sorted rows: each B-tree
// built from its leaves up, every page filled with as many cells as fit,
// then the pages written into one buffer.  The layout follows SQLite's
// file format (sqlite.org/fileformat2.html); sqlite3.h's version number is
// the one written as the file's maker.
#include "command/formats/sqlite_pages.h"

#include "command/formats/threads.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace cardformats {
namespace {

constexpr std::size_t kPage = 4096;  // no bytes reserved at each page's end
constexpr std::size_t kFileHeader = 100;
// How much of a payload stays in its cell before the rest spills to
// overflow pages: a table leaf's most, an index page's most, and the
// least either keeps once it spills.
constexpr std::size_t kTableMostLocal = kPage - 35;
constexpr std::size_t kIndexMostLocal = (kPage - 12) * 64 / 255 - 23;
constexpr std::size_t kLeastLocal = (kPage - 12) * 32 / 255 - 23;
constexpr std::size_t kOverflowRoom = kPage - 4;  // after the next page's number

enum PageType : std::uint8_t {
  kIndexInterior = 0x02,
  kTableInterior = 0x05,
  kIndexLeaf = 0x0a,
  kTableLeaf = 0x0d
};

int VarintSize(std::uint64_t value) {
  if (value > 0x00FFFFFFFFFFFFFFu) return 9;
  int size = 1;
  while (value >>= 7) ++size;
  return size;
}

// SQLite's variable-length integer: 7 bits a byte, the high bit set on all
// but the last, a ninth byte of 8 bits for the largest.
unsigned char* PutVarint(unsigned char* at, std::uint64_t value) {
  if (value > 0x00FFFFFFFFFFFFFFu) {
    at[8] = static_cast<unsigned char>(value);
    value >>= 8;
    for (int i = 7; i >= 0; --i, value >>= 7) at[i] = static_cast<unsigned char>((value & 0x7F) | 0x80);
    return at + 9;
  }
  const int size = VarintSize(value);
  for (int i = size - 1; i >= 0; --i, value >>= 7)
    at[i] = static_cast<unsigned char>((value & 0x7F) | (i == size - 1 ? 0 : 0x80));
  return at + size;
}

void PutBig(unsigned char* at, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<unsigned char>(value);
}

// An integer's serial type and its size in bytes, the fewest that hold it
// (0 and 1 take none in format 4).
struct Serial {
  std::uint64_t type;
  std::size_t size;
};
Serial IntegerSerial(long long value) {
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (value == 0 || value == 1) return {8 + static_cast<std::uint64_t>(value), 0};
  if (magnitude <= 127) return {1, 1};
  if (magnitude <= 32767) return {2, 2};
  if (magnitude <= 8388607) return {3, 3};
  if (magnitude <= 2147483647) return {4, 4};
  if (magnitude <= 0x00007FFFFFFFFFFFu) return {5, 6};
  return {6, 8};
}

Serial SerialOf(const SqlValue& value) {
  switch (value.kind) {
    case SqlValue::Kind::Null: return {0, 0};
    case SqlValue::Kind::Integer: return IntegerSerial(value.integer);
    case SqlValue::Kind::Real: return {7, 8};
    case SqlValue::Kind::Text:
      return {13 + 2 * static_cast<std::uint64_t>(value.text.size()), value.text.size()};
  }
  return {0, 0};
}

bool IsSqlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many bytes of a payload of `size` stay in its cell.
std::size_t LocalSize(bool index, std::size_t size) {
  const std::size_t most = index ? kIndexMostLocal : kTableMostLocal;
  if (size <= most) return size;
  const std::size_t kept = kLeastLocal + (size - kLeastLocal) % kOverflowRoom;
  return kept <= most ? kept : kLeastLocal;
}

std::size_t OverflowPages(bool index, std::size_t size) {
  return (size - LocalSize(index, size) + kOverflowRoom - 1) / kOverflowRoom;
}

// A payload's part of a cell: its size, its local bytes and the number of
// its first overflow page when it spills.
std::size_t PayloadCellSize(bool index, std::size_t size) {
  const std::size_t local = LocalSize(index, size);
  return VarintSize(size) + local + (local < size ? 4 : 0);
}

// A page or child of a level: the page's number and what its parent
// holds for it (a table's greatest rowid beneath it; an index's entry
// that follows its subtree, none after the last).
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
struct Child {
  std::uint32_t page;
  long long key;
  std::size_t separator;
};

// A page to write: a leaf holds items [first, first + count); an interior
// page at `level` holds the cells of children [first, first + count) of
// the level below and the child after them as its right-most pointer.
struct PagePlan {
  std::uint32_t number;
  std::uint32_t level;
  std::size_t first;
  std::size_t count;
};

// An item whose payload spills: its overflow pages are numbered from
// `first` on, one after another.
struct Spill {
  std::size_t item;
  std::uint32_t first;
};

// One B-tree, a table's (rows) or an index's (keys), laid out.
class Tree {
 public:
  Tree(const SqlRow* rows, std::size_t size) : index_(false), rows_(rows), size_(size) {}
  Tree(const std::string_view* keys, std::size_t size) : index_(true), keys_(keys), size_(size) {}

  // Page numbers from `next` on, the root last, or `root` when given (page
  // 1, whose cells start after the file's header).
  void Plan(std::uint64_t& next, std::uint32_t root = 0);
  std::uint32_t Root() const { return levels_.back().front().page; }
  // Its pages and overflow pages, each written whole (free space zeroed)
  // by Write into `file`, a part of them at a time.
  std::size_t Parts() const { return spills_.size() + pages_.size(); }
  void Write(unsigned char* file, std::size_t part) const;

 private:
  std::string_view Payload(std::size_t item) const { return index_ ? keys_[item] : rows_[item].record; }
  std::size_t Start(std::uint32_t page) const { return page == 1 ? kFileHeader : 0; }
  std::size_t Room(bool leaf) const { return kPage - start_ - (leaf ? 8 : 12); }
  // SQLite counts no cell as less than 4 bytes, so none is laid out
  // smaller.
  std::size_t LeafCellSize(std::size_t item) const {
    const std::size_t payload = Payload(item).size();
    const std::size_t size = PayloadCellSize(index_, payload) +
                             (index_ ? 0 : VarintSize(static_cast<std::uint64_t>(rows_[item].rowid)));
    return std::max<std::size_t>(size, 4);
  }
  std::size_t InteriorCellSize(const Child& child) const {
    return 4 + (index_ ? PayloadCellSize(true, Payload(child.separator).size())
                       : VarintSize(static_cast<std::uint64_t>(child.key)));
  }
  std::uint32_t SpillOf(std::size_t item) const {
    return std::lower_bound(spills_.begin(), spills_.end(), item,
                            [](const Spill& spill, std::size_t at) { return spill.item < at; })
        ->first;
  }
  unsigned char* PutPayload(unsigned char* at, std::size_t item) const;
  void WriteSpill(unsigned char* file, const Spill& spill) const;
  void WritePage(unsigned char* file, const PagePlan& page) const;

  bool index_;
  const SqlRow* rows_ = nullptr;
  const std::string_view* keys_ = nullptr;
  std::size_t size_;
  std::size_t start_ = 0;  // room kept on each page for the file's header (the schema's tree)
  std::vector<Spill> spills_;
  std::vector<PagePlan> pages_;
  std::vector<std::vector<Child>> levels_;  // levels_[0]: the leaves
};

void Tree::Plan(std::uint64_t& next, std::uint32_t root) {
  // Every page of the tree whose root is page 1 leaves room for the
  // file's header, so that any level that fits one page can be the root.
  start_ = root == 1 ? kFileHeader : 0;
  for (std::size_t item = 0; item < size_; ++item) {
    const std::size_t size = Payload(item).size();
    if (LocalSize(index_, size) == size) continue;
    spills_.push_back({item, static_cast<std::uint32_t>(next)});
    next += OverflowPages(index_, size);
  }

  // The leaves, each as full as it goes.  Between two of an index's
  // leaves one entry goes up to their parent; when only that one would be
  // left for a last leaf, the leaf before closes one entry sooner.
  levels_.emplace_back();
  const std::size_t leafRoom = Room(true);
  std::size_t first = 0;
  do {
    std::size_t end = first, used = 0;
    while (end < size_ && used + LeafCellSize(end) + 2 <= leafRoom) used += LeafCellSize(end++) + 2;
    std::size_t separator = kNone;
    if (index_ && end < size_) {
      if (end + 1 == size_) --end;
      separator = end;
    }
    pages_.push_back({static_cast<std::uint32_t>(next), 0, first, end - first});
    levels_[0].push_back(
        {static_cast<std::uint32_t>(next++), end > 0 ? (index_ ? 0 : rows_[end - 1].rowid) : 0, separator});
    first = separator == kNone ? end : end + 1;
  } while (first < size_);

  // Each level above the one below, until one page holds it all: its
  // children taken in turn, each a cell while one fits, the one that does
  // not the page's right-most child; a page is never left with a right-
  // most child alone.
  const std::size_t interiorRoom = Room(false);
  for (std::uint32_t level = 0; levels_[level].size() > 1; ++level) {
    std::vector<Child> above;
    const std::vector<Child>& children = levels_[level];
    const std::size_t last = children.size() - 1;
    for (std::size_t from = 0; from <= last;) {
      std::size_t right = from, used = 0;
      while (right < last && used + InteriorCellSize(children[right]) + 2 <= interiorRoom)
        used += InteriorCellSize(children[right++]) + 2;
      if (right < last && right + 1 == last) --right;
      pages_.push_back({static_cast<std::uint32_t>(next), level + 1, from, right - from});
      above.push_back({static_cast<std::uint32_t>(next++), children[right].key, children[right].separator});
      from = right + 1;
    }
    levels_.push_back(std::move(above));
  }
  if (root != 0) {
    pages_.back().number = root;
    levels_.back().front().page = root;
    --next;
  }
}

unsigned char* Tree::PutPayload(unsigned char* at, std::size_t item) const {
  const std::string_view payload = Payload(item);
  const std::size_t local = LocalSize(index_, payload.size());
  at = PutVarint(at, payload.size());
  if (!index_) at = PutVarint(at, static_cast<std::uint64_t>(rows_[item].rowid));
  std::memcpy(at, payload.data(), local);
  at += local;
  if (local < payload.size()) {
    PutBig(at, SpillOf(item), 4);
    at += 4;
  }
  return at;
}

void Tree::WriteSpill(unsigned char* file, const Spill& spill) const {
  const std::string_view payload = Payload(spill.item);
  const std::size_t pages = OverflowPages(index_, payload.size());
  std::size_t at = LocalSize(index_, payload.size());
  for (std::size_t i = 0; i < pages; ++i) {
    unsigned char* page = file + (spill.first + i - 1) * kPage;
    PutBig(page, i + 1 < pages ? spill.first + i + 1 : 0, 4);
    const std::size_t part = std::min(kOverflowRoom, payload.size() - at);
    std::memcpy(page + 4, payload.data() + at, part);
    std::memset(page + 4 + part, 0, kOverflowRoom - part);
    at += part;
  }
}

void Tree::WritePage(unsigned char* file, const PagePlan& page) const {
  unsigned char* start = file + (page.number - 1) * kPage;
  unsigned char* header = start + Start(page.number);
  const bool leaf = page.level == 0;
  const std::vector<Child>* children = leaf ? nullptr : &levels_[page.level - 1];
  std::size_t total = 0;
  for (std::size_t i = page.first; i < page.first + page.count; ++i)
    total += leaf ? LeafCellSize(i) : InteriorCellSize((*children)[i]);
  const std::size_t content = kPage - total;
  header[0] = leaf ? (index_ ? kIndexLeaf : kTableLeaf) : (index_ ? kIndexInterior : kTableInterior);
  PutBig(header + 1, 0, 2);  // no free blocks
  PutBig(header + 3, page.count, 2);
  PutBig(header + 5, content, 2);
  header[7] = 0;  // no fragments
  if (!leaf) PutBig(header + 8, (*children)[page.first + page.count].page, 4);
  unsigned char* pointer = header + (leaf ? 8 : 12);
  std::memset(pointer + 2 * page.count, 0, content - (pointer + 2 * page.count - start));
  unsigned char* cell = start + content;
  for (std::size_t i = page.first; i < page.first + page.count; ++i, pointer += 2) {
    PutBig(pointer, static_cast<std::uint64_t>(cell - start), 2);
    unsigned char* const begin = cell;
    if (leaf) {
      cell = PutPayload(cell, i);
      while (cell < begin + LeafCellSize(i)) *cell++ = 0;  // padded to 4 bytes
    } else {
      const Child& child = (*children)[i];
      PutBig(cell, child.page, 4);
      cell = index_ ? PutPayload(cell + 4, child.separator)
                    : PutVarint(cell + 4, static_cast<std::uint64_t>(child.key));
    }
  }
}

void Tree::Write(unsigned char* file, std::size_t part) const {
  if (part < spills_.size()) {
    WriteSpill(file, spills_[part]);
  } else {
    WritePage(file, pages_[part - spills_.size()]);
  }
}

}  // namespace

void AppendRecord(std::string& out, std::span<const SqlValue> values) {
  std::size_t types = 0, body = 0;
  for (const SqlValue& value : values) {
    const Serial serial = SerialOf(value);
    types += VarintSize(serial.type);
    body += serial.size;
  }
  // The header's size counts the varint that says it.
  std::size_t header = types + 1;
  while (types + VarintSize(header) != header) header = types + VarintSize(header);
  const std::size_t at = out.size();
  out.resize(at + header + body);
  auto* const record = reinterpret_cast<unsigned char*>(out.data() + at);
  unsigned char* type = PutVarint(record, header);
  unsigned char* data = record + header;
  for (const SqlValue& value : values) {
    const Serial serial = SerialOf(value);
    type = PutVarint(type, serial.type);
    switch (value.kind) {
      case SqlValue::Kind::Null: break;
      case SqlValue::Kind::Integer:
        PutBig(data, static_cast<std::uint64_t>(value.integer), static_cast<int>(serial.size));
        break;
      case SqlValue::Kind::Real: PutBig(data, std::bit_cast<std::uint64_t>(value.real), 8); break;
      case SqlValue::Kind::Text:
        if (!value.text.empty()) std::memcpy(data, value.text.data(), value.text.size());
        break;
    }
    data += serial.size;
  }
}

SqlValue WithIntegerAffinity(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSqlSpace(text[begin])) ++begin;
  while (end > begin && IsSqlSpace(text[end - 1])) --end;
  // SQLite's numbers: a sign, digits with a point among or after them (at
  // least one digit), an exponent with at least one digit.
  std::string_view number = text.substr(begin, end - begin);
  std::size_t at = 0, digits = 0;
  long long whole = 0;  // digits before the point, leading zeros aside
  bool real = false;
  if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
  for (; at < number.size() && IsDigit(number[at]); ++at, ++digits) {
    if (whole > 0 || number[at] != '0') ++whole;
  }
  if (at < number.size() && number[at] == '.') {
    real = true;
    for (++at; at < number.size() && IsDigit(number[at]); ++at) ++digits;
  }
  if (digits == 0) return SqlValue(text);
  long long exponent = 0;
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    real = true;
    ++at;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    std::size_t exponentDigits = 0;
    for (; at < number.size() && IsDigit(number[at]); ++at, ++exponentDigits)
      exponent = std::min<long long>(exponent * 10 + (number[at] - '0'), 100000);
    if (exponentDigits == 0) return SqlValue(text);
    if (negative) exponent = -exponent;
  }
  if (at != number.size()) return SqlValue(text);
  // from_chars takes no '+'.
  if (number[0] == '+') number.remove_prefix(1);
  const char* const first = number.data();
  const char* const last = first + number.size();
  if (!real) {
    long long integer = 0;
    const auto [end, error] = std::from_chars(first, last, integer);
    if (error == std::errc() && end == last) return SqlValue(integer);
  }
  double value = 0;
  const auto [stop, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Past a double's range: too great is infinite, too small is zero.
    const double magnitude = whole + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    value = number[0] == '-' ? -magnitude : magnitude;
  } else if (error != std::errc() || stop != last) {
    return SqlValue(text);
  }
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value == std::floor(value) && value > -kTwoTo63 && value < kTwoTo63)
    return SqlValue(static_cast<long long>(value));
  return SqlValue::Real(value);
}

SqliteFile WriteSqliteDatabase(const std::vector<SqlTable>& tables, const std::vector<SqlIndex>& indexes) {
  try {
    std::vector<Tree> trees;
    trees.reserve(tables.size() + indexes.size() + 1);
    for (const SqlTable& table : tables) trees.emplace_back(table.rows.data(), table.rows.size());
    for (const SqlIndex& index : indexes) trees.emplace_back(index.keys.data(), index.keys.size());
    std::uint64_t next = 2;  // page 1 is the schema's (numbers past 32 bits refused below)
    for (Tree& tree : trees) tree.Plan(next);

    // The schema: one row a table or index, its root page beside its SQL.
    SqlRecords records;
    for (std::size_t i = 0; i < trees.size(); ++i) {
      const bool table = i < tables.size();
      const std::string_view name = table ? tables[i].name : indexes[i - tables.size()].name;
      records.Add({std::string_view(table ? "table" : "index"), name,
                   table ? name : indexes[i - tables.size()].table, static_cast<long long>(trees[i].Root()),
                   table ? tables[i].sql : indexes[i - tables.size()].sql});
    }
    std::vector<SqlRow> schemaRows;
    for (std::size_t i = 0; i < records.size(); ++i)
      schemaRows.push_back({static_cast<long long>(i + 1), records[i]});
    Tree schema(schemaRows.data(), schemaRows.size());
    schema.Plan(next, 1);
    if (next - 1 > 0xFFFFFFFEu) return {};
    const auto pages = static_cast<std::uint32_t>(next - 1);

    SqliteFile file;
    file.size = static_cast<std::size_t>(pages) * kPage;
    file.data.reset(new char[file.size]);
    auto* const bytes = reinterpret_cast<unsigned char*>(file.data.get());
    // The pages in shares of about the same number, each share written on
    // a thread of its own, so that the memory they take is had in
    // parallel too.
    trees.push_back(std::move(schema));
    std::vector<std::pair<const Tree*, std::size_t>> parts;
    parts.reserve(pages);
    for (const Tree& tree : trees)
      for (std::size_t part = 0; part < tree.Parts(); ++part) parts.emplace_back(&tree, part);
    const std::size_t workers = Workers(8);
    std::vector<std::function<void()>> tasks;
    for (std::size_t w = 0; w < workers; ++w) {
      tasks.push_back([&, w] {
        for (std::size_t i = parts.size() * w / workers; i < parts.size() * (w + 1) / workers; ++i)
          parts[i].first->Write(bytes, parts[i].second);
      });
    }
    RunTogether(tasks);

    // The file's header.  A database made at once has been changed once:
    // its change counter, the counter its size is valid for and its
    // schema's cookie are all 1.
    std::memset(bytes, 0, kFileHeader);
    std::memcpy(bytes, "SQLite format 3", 16);
    PutBig(bytes + 16, kPage, 2);
    bytes[18] = 1;  // written and read with a rollback journal
    bytes[19] = 1;
    bytes[20] = 0;   // no bytes reserved at each page's end
    bytes[21] = 64;  // the payload fractions, fixed by the format
    bytes[22] = 32;
    bytes[23] = 32;
    PutBig(bytes + 24, 1, 4);  // change counter
    PutBig(bytes + 28, pages, 4);
    PutBig(bytes + 40, 1, 4);  // schema cookie
    PutBig(bytes + 44, 4, 4);  // schema format
    PutBig(bytes + 56, 1, 4);  // UTF-8
    PutBig(bytes + 92, 1, 4);  // the change counter the size is valid for
    PutBig(bytes + 96, SQLITE_VERSION_NUMBER, 4);
    return file;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace cardformats
