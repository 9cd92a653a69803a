// Zip archives written in memory: each entry deflated by zlib in pieces
// of a MiB on as many threads as there are processors (at most eight),
// the pieces joined into one deflate stream, as parallel gzip does, so
// that a package of 32767 cards is packed in a few milliseconds rather
// than tens.  The output is the same whatever the number of threads.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;
// Each piece but the first starts from the 32 KiB before it, as one
// stream would, so that the pieces pack as tightly as the whole.
constexpr std::size_t kWindow = std::size_t{32} << 10;

struct Piece {
  std::string_view in;
  std::string_view before;  // the window before it, or empty
  bool last = false;
  std::string out;
  uLong crc = 0;
  bool ok = false;
};

void Deflate(Piece& piece) {
  z_stream stream{};
  // Raw deflate (no zlib header), level 1, as the zip format stores it.
  if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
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
    deflateEnd(&stream);
    return;
  }
  piece.ok = dictionary && stream.avail_in == 0 && (piece.last ? done == Z_STREAM_END : done == Z_OK);
  piece.out.resize(stream.total_out);
  deflateEnd(&stream);
  piece.crc = crc32_z(0, reinterpret_cast<const Bytef*>(piece.in.data()), piece.in.size());
}

// `bytes` deflated into `out`, with their CRC-32; false out of memory.
bool DeflateAll(std::string_view bytes, std::string& out, uLong& crc) {
  std::vector<Piece> pieces((bytes.size() + kPiece - 1) / kPiece + (bytes.empty() ? 1 : 0));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t at = i * kPiece;
    pieces[i].in = bytes.substr(std::min(at, bytes.size()), kPiece);
    if (at > 0) pieces[i].before = bytes.substr(at - kWindow, kWindow);
    pieces[i].last = i + 1 == pieces.size();
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < pieces.size();) Deflate(pieces[i]);
  };
  std::vector<std::thread> threads;
  const std::size_t wanted =
      std::min<std::size_t>({pieces.size(), std::max(1u, std::thread::hardware_concurrency()), 8}) - 1;
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the pieces are shared by those there are
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  std::size_t size = 0;
  for (const Piece& piece : pieces) {
    if (!piece.ok) return false;
    size += piece.out.size();
  }
  out.clear();
  out.reserve(size);
  crc = crc32_z(0, nullptr, 0);
  for (const Piece& piece : pieces) {
    out += piece.out;
    crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.in.size()));
  }
  return true;
}

void Put(std::string& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteZip(const std::vector<ZipEntry>& entries) {
  try {
    std::string archive, directory;
    for (const ZipEntry& entry : entries) {
      std::string packed;
      uLong crc = 0;
      if (!DeflateAll(entry.bytes, packed, crc)) return {};
      // What deflate cannot make smaller is stored as it is.
      const bool stored = packed.size() >= entry.bytes.size();
      const std::string_view data = stored ? entry.bytes : std::string_view(packed);
      if (data.size() > 0xFFFFFFFFu || entry.bytes.size() > 0xFFFFFFFFu || archive.size() > 0xFFFFFFFFu ||
          entry.name.size() > 0xFFFFu || entries.size() > 0xFFFFu)
        return {};  // past what an archive without zip64 holds
      const auto fields = [&](std::string& to) {
        Put(to, 20, 2);                       // version needed: 2.0
        Put(to, 0x0800, 2);                   // the name is UTF-8
        Put(to, stored ? 0 : 8, 2);           // stored or deflated
        Put(to, 0, 2);                        // time: midnight
        Put(to, (0 << 9) | (1 << 5) | 1, 2);  // date: 1 January 1980
        Put(to, static_cast<std::uint32_t>(crc), 4);
        Put(to, static_cast<std::uint32_t>(data.size()), 4);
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
      archive.append(data);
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
