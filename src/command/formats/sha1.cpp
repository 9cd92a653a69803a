// SHA-1 over a whole message in memory, its blocks read where they lie.
#include "command/formats/sha1.h"

#include <cstring>

namespace cardformats {
namespace {

// `n` must lie from 1 to 31, since a shift by 32 is undefined; the callers pass 1, 5 and 30.
std::uint32_t Rotate(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Folds 64 bytes into `h` in place, so blocks must come in message order.
void Block(std::uint32_t h[5], const unsigned char* block) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    // Big-endian whatever the host; widened before the shift, as a byte promoted to int could
    // reach the sign bit.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | block[4 * i + 3];
  }
  for (int i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  const auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
    const std::uint32_t t = Rotate(a, 5) + f + e + k + word;
    // The order matters: each variable is read before it is overwritten, and `t` needs the old `a`
    // and `e`.
    e = d, d = c, c = Rotate(b, 30), b = a, a = t;
  };
  for (int i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999, w[i]);
  for (int i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1, w[i]);
  for (int i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[i]);
  for (int i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6, w[i]);
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Block(h, data + at);
  // The rest, 0x80, zeros and the length in bits: one block or two.
  unsigned char tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  // An empty view may have a null pointer, which memcpy must not be given even for no bytes.
  if (rest > 0) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 and the 8 length bytes need 9 bytes: a rest of 55 just fills one block, 56 takes two.
  const std::size_t blocks = rest < 56 ? 1 : 2;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t block = 0; block < blocks; ++block) Block(h, tail + 64 * block);
  std::array<std::uint8_t, 20> digest{};
  // Most significant byte first: byte 5 is h[1] >> 16.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

}  // namespace cardformats
