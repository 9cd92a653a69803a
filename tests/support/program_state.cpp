/*
 * Zeroes the program's global buffers and counters in place; each sizeof covers a whole buffer
 * only as long as that global is an array, not a pointer.
 */
#include "support/program_state.h"

#include <cstring>

#include "app/globals.h"

namespace support {

void ResetProgramState() {
  std::memset(Word, 0, sizeof Word);
  std::memset(Meaning, 0, sizeof Meaning);
  std::memset(temp, 0, sizeof temp);
  std::memset(ProtectedFileName, 0, sizeof ProtectedFileName);
  std::memset(LastSearch, 0, sizeof LastSearch);
  std::memset(FileInputText, 0, sizeof FileInputText);
  side = 0;
  placeseek = 0;
  loaded = 0;
  previousplaceseek = 0;
  loopforsearch = 0;
  numtimessearched = 0;
}

}  // namespace support
