// Finding the program's menus and dialog templates by name or number.
#include "qt/templates.h"

#include <strings.h>

namespace {

template <class Template>
bool Matches(const Template& candidate, const char* name) {
  if (IsIntResource(name)) return candidate.Name == nullptr && candidate.Number == IntResourceId(name);
  return candidate.Name != nullptr && ::strcasecmp(candidate.Name, name) == 0;
}

}  // namespace

const DialogTemplate* FindDialogTemplateIn(const ResourceScript& script, const char* name) {
  if (name == nullptr) return nullptr;
  for (const DialogTemplate& candidate : script.Dialogs) {
    if (Matches(candidate, name)) return &candidate;
  }
  return nullptr;
}

const MenuTemplate* FindMenuTemplateIn(const ResourceScript& script, const char* name) {
  if (name == nullptr || IsIntResource(name)) return nullptr;
  for (const MenuTemplate& candidate : script.Menus) {
    if (candidate.Name != nullptr && ::strcasecmp(candidate.Name, name) == 0) return &candidate;
  }
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name) {
  return instance ? FindDialogTemplateIn(instance->Resources, name) : nullptr;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE instance, const char* name) {
  return instance ? FindMenuTemplateIn(instance->Resources, name) : nullptr;
}

std::string TemplateNameText(const char* name) {
  if (name == nullptr) return "";
  if (IsIntResource(name)) return std::to_string(IntResourceId(name));
  return name;
}
