// The program's state as at start-up, for tests that run many command
// sequences in one process.
#pragma once

namespace support {

// Sets the view, the input buffer and the search's globals back to zero
// and empty texts, as they are when the program is loaded: no card file,
// card 0, side 1.
void ResetProgramState();

}  // namespace support
