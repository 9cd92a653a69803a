// The program's state as at start-up, for tests that run many command
// sequences in one process.
#pragma once

namespace support {

// Sets every global of the program (app/globals.h) back to zero and empty
// texts, and drops the presses pointer tracking holds, as they are when the
// program is loaded: no card file, card 0, side 1, no press.
void ResetProgramState();

}  // namespace support
