// The program's shared state, defined once from its list; each starts at
// zero, as when the program is loaded.
#include "window/app/globals.h"

#define LEXMORA_DEFINE_GLOBAL(type, name, extent) type name extent;
LEXMORA_GLOBALS(LEXMORA_DEFINE_GLOBAL)
#undef LEXMORA_DEFINE_GLOBAL
