// Zip archives written in memory: each entry deflated by zlib in pieces
// of 256 KiB on as many threads as there are processors (at most
// sixteen), the pieces joined into one deflate stream, as parallel gzip
// does, so that a package of 32767 cards is packed in a few milliseconds
// rather than tens.  The output is the same whatever the number of
// threads.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "command/formats/threads.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

constexpr std::size_t kPiece = std::size_t{256} << 10;
// Each piece but the first starts from the 32 KiB before it, as one
// stream would, so that the pieces pack nearly as tightly as the whole.
constexpr std::size_t kWindow = std::size_t{32} << 10;

struct Piece {
  std::string_view in;
  std::string_view before;  // the window before it, or empty
  bool last = false;
  std::string out;
  uLong crc = 0;
  bool ok = false;
};

// Deflates `piece` with `stream`, which each thread keeps for all the
// pieces it packs (reset for each) rather than allocate its tables anew.
void Deflate(z_stream& stream, Piece& piece) {
  if (deflateReset(&stream) != Z_OK) return;
  const bool dictionary = piece.before.empty() ||
                          deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(piece.before.data()),
                                               static_cast<uInt>(piece.before.size())) == Z_OK;
  // Room for what a piece usually packs to (a quarter of it or less, for
  // text), grown when it packs to more, so that few pages are touched.
  const std::size_t room = piece.in.size() / 4 + 4096;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.in.data()));
  stream.avail_in = static_cast<uInt>(piece.in.size());
  int done = Z_OK;
  try {
    for (;;) {
      const std::size_t used = stream.total_out;
      piece.out.resize(piece.out.empty() ? room : piece.out.size() * 2);
      stream.next_out = reinterpret_cast<Bytef*>(piece.out.data() + used);
      stream.avail_out = static_cast<uInt>(piece.out.size() - used);
      // A piece that is not the last ends on a byte with no final block,
      // so that the next piece's blocks follow it in the same stream.
      done = deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
      if (done == Z_STREAM_END || done == Z_STREAM_ERROR || (done == Z_OK && stream.avail_out > 0)) break;
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  piece.ok = dictionary && stream.avail_in == 0 && (piece.last ? done == Z_STREAM_END : done == Z_OK);
  piece.out.resize(stream.total_out);
  piece.crc = crc32_z(0, reinterpret_cast<const Bytef*>(piece.in.data()), piece.in.size());
}

// An entry's bytes deflated, in pieces to be written one after another.
struct Deflated {
  std::vector<Piece> pieces;
  std::size_t size = 0;
  uLong crc = 0;
  bool ok = false;  // false out of memory
};

Deflated DeflateAll(std::string_view bytes) {
  Deflated packed;
  packed.pieces.resize((bytes.size() + kPiece - 1) / kPiece + (bytes.empty() ? 1 : 0));
  for (std::size_t i = 0; i < packed.pieces.size(); ++i) {
    const std::size_t at = i * kPiece;
    packed.pieces[i].in = bytes.substr(std::min(at, bytes.size()), kPiece);
    if (at > 0) packed.pieces[i].before = bytes.substr(at - kWindow, kWindow);
    packed.pieces[i].last = i + 1 == packed.pieces.size();
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Raw deflate (no zlib header), level 1, as the zip format stores it.
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    for (std::size_t i; (i = next.fetch_add(1)) < packed.pieces.size();) Deflate(stream, packed.pieces[i]);
    deflateEnd(&stream);
  };
  // Fewer threads when fewer can be had: the pieces are shared by those
  // there are, and any left by a thread that could not start its stream
  // are packed here.
  RunTogether(std::vector<std::function<void()>>(std::min(packed.pieces.size(), Workers(16)), work));
  work();
  packed.crc = crc32_z(0, nullptr, 0);
  for (const Piece& piece : packed.pieces) {
    if (!piece.ok) return packed;
    packed.size += piece.out.size();
    packed.crc = crc32_combine(packed.crc, piece.crc, static_cast<z_off_t>(piece.in.size()));
  }
  packed.ok = true;
  return packed;
}

void Put(std::string& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteZip(const std::vector<ZipEntry>& entries) {
  try {
    // Every entry packed first, so that the archive is made at its size
    // and each piece copied into it once.
    std::vector<Deflated> packed;
    std::size_t size = 22;  // the directory's end
    for (const ZipEntry& entry : entries) {
      packed.push_back(DeflateAll(entry.bytes));
      if (!packed.back().ok) return {};
      size += 2 * (46 + entry.name.size()) + std::min(packed.back().size, entry.bytes.size());
    }
    std::string archive, directory;
    archive.reserve(size);
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const ZipEntry& entry = entries[e];
      const Deflated& data = packed[e];
      // What deflate cannot make smaller is stored as it is.
      const bool stored = data.size >= entry.bytes.size();
      const std::size_t dataSize = stored ? entry.bytes.size() : data.size;
      if (dataSize > 0xFFFFFFFFu || entry.bytes.size() > 0xFFFFFFFFu || archive.size() > 0xFFFFFFFFu ||
          entry.name.size() > 0xFFFFu || entries.size() > 0xFFFFu)
        return {};  // past what an archive without zip64 holds
      const auto fields = [&](std::string& to) {
        Put(to, 20, 2);                       // version needed: 2.0
        Put(to, 0x0800, 2);                   // the name is UTF-8
        Put(to, stored ? 0 : 8, 2);           // stored or deflated
        Put(to, 0, 2);                        // time: midnight
        Put(to, (0 << 9) | (1 << 5) | 1, 2);  // date: 1 January 1980
        Put(to, static_cast<std::uint32_t>(data.crc), 4);
        Put(to, static_cast<std::uint32_t>(dataSize), 4);
        Put(to, static_cast<std::uint32_t>(entry.bytes.size()), 4);
        Put(to, static_cast<std::uint32_t>(entry.name.size()), 2);
        Put(to, 0, 2);  // no extra field
      };
      Put(directory, 0x02014b50, 4);
      Put(directory, 20 | (3 << 8), 2);  // made by: 2.0 on Unix
      fields(directory);
      Put(directory, 0, 2);               // no comment
      Put(directory, 0, 2);               // disk 0
      Put(directory, 0, 2);               // internal attributes
      Put(directory, 0100644u << 16, 4);  // a plain file, rw-r--r--
      Put(directory, static_cast<std::uint32_t>(archive.size()), 4);
      directory += entry.name;

      Put(archive, 0x04034b50, 4);
      fields(archive);
      archive += entry.name;
      if (stored) {
        archive.append(entry.bytes);
      } else {
        for (const Piece& piece : data.pieces) archive += piece.out;
      }
    }
    if (archive.size() > 0xFFFFFFFFu) return {};
    const std::size_t start = archive.size();
    archive += directory;
    Put(archive, 0x06054b50, 4);
    Put(archive, 0, 2);  // this disk
    Put(archive, 0, 2);  // the directory's disk
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, static_cast<std::uint32_t>(directory.size()), 4);
    Put(archive, static_cast<std::uint32_t>(start), 4);
    Put(archive, 0, 2);  // no comment
    return archive;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace cardformats
