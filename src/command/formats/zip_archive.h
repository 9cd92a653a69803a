// A zip archive read in memory (zip_archive.cpp, through libdeflate) and
// written in memory (zip_writer.cpp, through zlib).  Entries are
// found by their exact names and unpacked into strings, never onto the
// disk, so an entry's name (with "..", an absolute path, a link) is only
// ever a string compared with another.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cardformats {

class ZipReader {
 public:
  // Opens the archive `bytes`, which must outlive the reader; false from
  // Ok() with Error() saying why when it is no zip archive.
  explicit ZipReader(std::string_view bytes);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool Ok() const;
  const std::string& Error() const;
  // The entries' names in the archive's order.
  std::vector<std::string> Names() const;
  bool Has(std::string_view name) const;
  // The entry `name` unpacked into `out`, when its declared size, and the
  // bytes it actually unpacks to, are within `budget`, which is lowered by
  // what it took; false with `why` otherwise (missing, too big, damaged:
  // a checksum or a size that does not match).
  bool Unpack(std::string_view name, std::size_t& budget, std::string& out, std::string& why) const;

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::string error_;
};

// A new archive of `entries` (name, bytes) as bytes: each entry deflated
// at zlib's fastest level (stored when that is no smaller), its name
// marked UTF-8, dated 1 January 1980 so that the same entries give the
// same bytes; empty out of memory, or past 4 GiB (no zip64).
struct ZipEntry {
  std::string name;
  std::string_view bytes;
};
std::string WriteZip(const std::vector<ZipEntry>& entries);

}  // namespace cardformats
