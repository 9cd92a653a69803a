// SHA-1 (FIPS 180-4), for the checksums and ids that Anki's and
// Mnemosyne's files hold; not for anything that needs to be secret.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cardformats {

std::array<std::uint8_t, 20> Sha1(std::string_view bytes);

}  // namespace cardformats
