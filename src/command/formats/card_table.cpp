// A table's rows and the text it keeps for their fields.
#include "command/formats/card_table.h"

#include <algorithm>
#include <cstring>

namespace cardformats {
namespace {

// Kept text is put in blocks of this size, or of its own size when larger.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

void Table::Reserve(std::size_t rows, std::size_t fields) {
  rows_.reserve(rows);
  fields_.reserve(fields);
}

void Table::StartRow(std::size_t line) {
  // A row records where its fields begin as an index, which stays right when fields_ grows and
  // moves.
  rows_.push_back({line, static_cast<std::uint32_t>(fields_.size()), 0, 0});
}

void Table::AddRow(std::size_t line, std::initializer_list<std::string_view> fields) {
  StartRow(line);
  for (std::string_view field : fields) AddCopy(field);
}

void Table::DropLastRow() {
  // Only the last row can be dropped this way, as its fields end the array; there must be one.
  // Text already kept for it stays in its block.
  fields_.resize(rows_.back().first);
  rows_.pop_back();
}

std::string_view Table::Keep(std::string_view text) {
  if (text.empty()) return {};
  // A text is never split: with 10 bytes left, one of 100 starts a new block and leaves 65436 free
  // there.
  if (text.size() > room_) {
    const std::size_t size = std::max(kBlock, text.size());
    blocks_.push_back(std::make_unique<char[]>(size));
    free_ = blocks_.back().get();
    room_ = size;
  }
  std::memcpy(free_, text.data(), text.size());
  const std::string_view kept(free_, text.size());
  free_ += text.size();
  room_ -= text.size();
  return kept;
}

std::string_view Table::Adopt(std::string&& text) {
  // Each string has its own allocation, since a short one may hold its characters inside itself
  // and would move as adopted_ grows.
  adopted_.push_back(std::make_unique<std::string>(std::move(text)));
  return *adopted_.back();
}

void Table::Absorb(Table&& other) {
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  for (auto& text : other.adopted_) adopted_.push_back(std::move(text));
  // Clears free_ and room_ too, which would otherwise let `other` write into a block now owned
  // here.
  other = Table();
}

void Table::TakeNamesRow() {
  if (rows_.empty()) return;
  const Row first = (*this)[0];
  names.assign(first.fields.begin(), first.fields.end());
  // The names' fields stay in fields_, so the other rows' indexes still hold.
  rows_.erase(rows_.begin());
  ++skipped.namesRow;
}

void Table::Choose(std::size_t first, std::size_t second) {
  std::vector<std::string_view> chosen;
  chosen.reserve(rows_.size() * 2);
  for (Entry& entry : rows_) {
    const auto column = [&](std::size_t i) {
      return i < entry.count ? fields_[entry.first + i] : std::string_view();
    };
    // For columns 2 and 0, a row of "a", "b" becomes "", "a", with 2 fields read.
    const std::string_view a = column(first), b = column(second);
    entry.read = entry.count;
    entry.first = static_cast<std::uint32_t>(chosen.size());
    entry.count = 2;
    chosen.push_back(a);
    chosen.push_back(b);
  }
  fields_.swap(chosen);
}

}  // namespace cardformats
