// Finding a module's menus and dialog templates by name or number.
#include <strings.h>

#include "platform/resource.h"

namespace {

// Whether the template called `candidate`, or numbered `number` when it has
// no name, is the one `name` asks for: by name without regard to case, or by
// MakeIntResource number.
bool Matches(const char* candidate, int number, const char* name) {
  if (IsIntResource(name)) return candidate == nullptr && number == IntResourceId(name);
  return candidate != nullptr && ::strcasecmp(candidate, name) == 0;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name) {
  if (instance == nullptr || name == nullptr) return nullptr;
  for (const DialogTemplate& candidate : instance->Resources.Dialogs) {
    if (Matches(candidate.Name, candidate.Number, name)) return &candidate;
  }
  return nullptr;
}

// Menus have names only.
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, const char* name) {
  if (instance == nullptr || name == nullptr) return nullptr;
  for (const MenuTemplate& candidate : instance->Resources.Menus) {
    if (Matches(candidate.Name, 0, name)) return &candidate;
  }
  return nullptr;
}
