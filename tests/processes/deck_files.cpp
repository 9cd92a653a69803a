#include "processes/deck_files.h"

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

}  // namespace processes
