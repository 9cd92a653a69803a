// Inside the layer: the layouts the file and input dialogs fall back on
// when the program's resources carry no template of that number.
#pragma once

#include "platform/resource.h"

// The template numbered `number` (32512, 32513 or 32514) from the
// program's resources, or the built-in one.
const DialogTemplate& StandardDialogTemplate(int number);
