#include "platform/resource.h"

// placeholder until the menu and the templates are written
const ResourceScript ProgramResourceScript{};
