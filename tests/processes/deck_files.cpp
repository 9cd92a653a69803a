#include "processes/deck_files.h"

#include <algorithm>
#include <fstream>

namespace processes {

std::optional<std::string> ReadIfThere(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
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
