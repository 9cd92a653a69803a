/*
 * Zeroes the bytes of each global that LEXMORA_GLOBALS lists, then drops held presses.
 */
#include "support/program_state.h"

#include <cstring>
#include <type_traits>

#include "window/app/globals.h"
#include "window/buttonbar/button_bar.h"

namespace support {

void ResetProgramState() {
// Zeroing by bytes suits only trivially copyable types; any other stops the build.
#define LEXMORA_RESET_GLOBAL(type, name, extent)                                               \
  static_assert(std::is_trivially_copyable_v<decltype(name)>, #name " is reset by its bytes"); \
  std::memset(&name, 0, sizeof name);
  LEXMORA_GLOBALS(LEXMORA_RESET_GLOBAL)
#undef LEXMORA_RESET_GLOBAL
  DropPresses();
}

}  // namespace support
