// A look at the program's state at each of its file calls, for tests of
// what holds while a command works on the card file.
#pragma once

#include <functional>

namespace support {

// Calls `listener` just before every file primitive from now on, before
// any armed failure; an empty listener stops it.
void ListenToFileCalls(std::function<void()> listener);

}  // namespace support
