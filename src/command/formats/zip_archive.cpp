// Zip archives read in memory: the central directory walked where it lies,
// each entry's local header checked against it, entries stored or
// deflated with their sizes and CRC-32 checked.  An entry is inflated in
// one call by libdeflate, which is twice as fast as zlib's inflate on a
// whole buffer, and summed by its CRC-32, which uses the processor's
// carry-less multiply.
#include "command/formats/zip_archive.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

namespace cardformats {
namespace {

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint32_t kZip64 = 0xFFFFFFFF;
constexpr std::uint16_t kDeflated = 8;

// The pages of a large buffer made at once, before it is first written,
// which costs the kernel less than a fault for each page as it is touched
// (4.0 - 5.1 ms for 10 MiB against 2.9 - 3.8 ms).  Linux 5.14 and later
// (MADV_POPULATE_WRITE); elsewhere the call fails and the pages come as
// they are touched.
void Populate(char* bytes, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kLarge = std::size_t{1} << 20;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (size < kLarge || page == 0) return;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) / page * page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(bytes) + size) / page * page;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)bytes;
  (void)size;
#endif
}

}  // namespace

struct ZipReader::Archive {
  struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t packed = 0;
    std::uint32_t size = 0;
    std::string_view data;  // the packed bytes, after the local header
  };
  std::vector<Entry> entries;
  bool ok = false;

  const Entry* Find(std::string_view name) const {
    for (const Entry& entry : entries) {
      if (entry.name == name) return &entry;
    }
    return nullptr;
  }
  bool Open(std::string_view bytes, std::string& error);
};

ZipReader::ZipReader(std::string_view bytes) : archive_(std::make_unique<Archive>()) {
  archive_->ok = archive_->Open(bytes, error_);
}

bool ZipReader::Archive::Open(std::string_view bytes, std::string& error) {
  const auto fail = [&](const char* why) {
    entries.clear();
    error = why;
    return false;
  };
  // The end of the central directory lies in the last 64 KiB and 22 bytes
  // (its comment at most 65535 bytes); every offset read from the archive
  // is checked against its size before it is followed.
  if (bytes.size() < kEndSize) return fail("Not a zip archive");
  std::size_t end = bytes.size() - kEndSize;
  const std::size_t lowest = bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
  while (bytes.compare(end, 4, std::string_view("PK\x05\x06", 4)) != 0) {
    if (end == lowest) return fail("Not a zip archive");
    --end;
  }
  if (Little(bytes, end + 4, 2) != 0 || Little(bytes, end + 6, 2) != 0)
    return fail("Multi-disk zip archives not supported");
  const std::size_t count = Little(bytes, end + 10, 2);
  const std::size_t directorySize = Little(bytes, end + 12, 4);
  const std::size_t directory = Little(bytes, end + 16, 4);
  if (count == 0xFFFF || directory == kZip64) return fail("Zip64 archives not supported");
  if (directory > end || end - directory < directorySize) return fail("Not a zip archive");
  entries.reserve(count);
  std::size_t at = directory;
  for (std::size_t i = 0; i < count; ++i) {
    if (at > end || end - at < kCentralSize || bytes.compare(at, 4, std::string_view("PK\x01\x02", 4)) != 0) {
      return fail("Zip archive inconsistent");
    }
    Archive::Entry entry;
    entry.flags = static_cast<std::uint16_t>(Little(bytes, at + 8, 2));
    entry.method = static_cast<std::uint16_t>(Little(bytes, at + 10, 2));
    entry.crc = Little(bytes, at + 16, 4);
    entry.packed = Little(bytes, at + 20, 4);
    entry.size = Little(bytes, at + 24, 4);
    const std::size_t nameSize = Little(bytes, at + 28, 2);
    const std::size_t extraSize = Little(bytes, at + 30, 2);
    const std::size_t commentSize = Little(bytes, at + 32, 2);
    const std::size_t local = Little(bytes, at + 42, 4);
    if (end - at - kCentralSize < nameSize + extraSize + commentSize) return fail("Zip archive inconsistent");
    entry.name = std::string(bytes.substr(at + kCentralSize, nameSize));
    at += kCentralSize + nameSize + extraSize + commentSize;
    if (entry.packed == kZip64 || entry.size == kZip64 || local == kZip64) {
      return fail("Zip64 archives not supported");
    }
    // The local header must agree with the directory: its name, and its
    // sizes and checksum unless they follow the data (flag bit 3).
    if (local > directory || directory - local < kLocalSize ||
        bytes.compare(local, 4, std::string_view("PK\x03\x04", 4)) != 0) {
      return fail("Zip archive inconsistent");
    }
    const std::size_t localName = Little(bytes, local + 26, 2);
    const std::size_t localExtra = Little(bytes, local + 28, 2);
    const std::size_t data = local + kLocalSize + localName + localExtra;
    if (data > directory || directory - data < entry.packed ||
        bytes.substr(local + kLocalSize, localName) != entry.name ||
        Little(bytes, local + 8, 2) != entry.method) {
      return fail("Zip archive inconsistent");
    }
    if ((entry.flags & 8) == 0 &&
        (Little(bytes, local + 14, 4) != entry.crc || Little(bytes, local + 18, 4) != entry.packed ||
         Little(bytes, local + 22, 4) != entry.size)) {
      return fail("Zip archive inconsistent");
    }
    entry.data = bytes.substr(data, entry.packed);
    entries.push_back(std::move(entry));
  }
  return true;
}

ZipReader::~ZipReader() = default;

bool ZipReader::Ok() const { return archive_->ok; }

const std::string& ZipReader::Error() const { return error_; }

std::vector<std::string> ZipReader::Names() const {
  std::vector<std::string> names;
  names.reserve(archive_->entries.size());
  for (const Archive::Entry& entry : archive_->entries) names.push_back(entry.name);
  return names;
}

bool ZipReader::Has(std::string_view name) const { return archive_->Find(name) != nullptr; }

bool ZipReader::Unpack(std::string_view name, std::size_t& budget, std::string& out, std::string& why) const {
  out.clear();
  const Archive::Entry* entry = archive_->Find(name);
  if (entry == nullptr) {
    why = "it holds no " + std::string(name);
    return false;
  }
  if (entry->size > budget) {
    why = std::string(name) + " would unpack to " + std::to_string((std::size_t{entry->size} >> 20) + 1) +
          " MiB, past what the 32767 cards of a card file could need; not unpacked";
    return false;
  }
  if ((entry->flags & 1) != 0) {
    why = std::string(name) + " cannot be unpacked: it is encrypted";
    return false;
  }
  const auto damaged = [&](const std::string& how) {
    out.clear();
    why = std::string(name) + " is damaged: " + how;
    return false;
  };
  std::size_t got = 0;
  if (entry->method == 0) {
    if (entry->packed != entry->size) return damaged("it unpacks to another size than it declares");
    out.assign(entry->data);
    got = out.size();
  } else if (entry->method == kDeflated) {
    // The declared size is only a claim: unpack at most one byte past it,
    // so that an entry that unpacks to more is caught without unpacking
    // it all.
    out.reserve(std::size_t{entry->size} + 1);
    Populate(out.data(), out.capacity());
    out.resize(std::size_t{entry->size} + 1);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (inflater == nullptr) {
      why = std::string(name) + " cannot be unpacked: out of memory";
      return false;
    }
    const libdeflate_result result = libdeflate_deflate_decompress(
        inflater, entry->data.data(), entry->data.size(), out.data(), out.size(), &got);
    libdeflate_free_decompressor(inflater);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
      return damaged("it unpacks to another size than it declares");
    if (result != LIBDEFLATE_SUCCESS) return damaged("its compressed data is broken");
    out.resize(got);
  } else {
    why = std::string(name) + " cannot be unpacked: compression method " + std::to_string(entry->method) +
          " not supported";
    return false;
  }
  if (got != entry->size) return damaged("it unpacks to another size than it declares");
  if (libdeflate_crc32(0, out.data(), out.size()) != entry->crc) {
    return damaged("its CRC-32 does not match");
  }
  budget -= got;
  return true;
}

}  // namespace cardformats
