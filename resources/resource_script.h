// The program's menus and dialog templates, which its module's instance
// handle (ProgramInstance(), platform/entry.h) carries.
#pragma once

#include "platform/resource.h"

extern const ResourceScript ProgramResourceScript;
