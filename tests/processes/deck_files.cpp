#include "processes/deck_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace processes {

std::optional<std::string> ReadIfThere(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SizeOf(const std::optional<std::string>& bytes) {
  if (!bytes) return "missing";
  return std::to_string(bytes->size() / kRecord) + " cards (" + std::to_string(bytes->size()) +
         " bytes)";
}

std::string Difference(const std::optional<std::string>& actual, const std::string& expected) {
  std::string text = "holds " + SizeOf(actual) + " where " + SizeOf(expected) + " were expected";
  if (actual) {
    std::size_t at = std::mismatch(actual->begin(), actual->end(), expected.begin(), expected.end()).first -
                     actual->begin();
    text += ", differing first in card " + std::to_string(at / kRecord);
  }
  return text;
}

}  // namespace processes
