// A table's rows as plain values, for the format tests to compare.
#pragma once

#include <string>
#include <vector>

#include "command/formats/card_table.h"

namespace formats_test {

using Fields = std::vector<std::string>;

inline Fields FieldsOf(const cardformats::Table::Row& row) {
  return Fields(row.fields.begin(), row.fields.end());
}

inline std::vector<Fields> RowsOf(const cardformats::Table& table) {
  std::vector<Fields> rows;
  for (const cardformats::Table::Row row : table) rows.push_back(FieldsOf(row));
  return rows;
}

inline std::vector<std::size_t> LinesOf(const cardformats::Table& table) {
  std::vector<std::size_t> lines;
  for (const cardformats::Table::Row row : table) lines.push_back(row.line);
  return lines;
}

}  // namespace formats_test
