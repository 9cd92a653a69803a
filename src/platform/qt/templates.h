// Inside the layer: template lookup in a given resource script, and a
// template's name as text.
#pragma once

#include <string>

#include "platform/resource.h"

const DialogTemplate* FindDialogTemplateIn(const ResourceScript& script, const char* name);
const MenuTemplate* FindMenuTemplateIn(const ResourceScript& script, const char* name);

// "ABOUT" for a named template, "32514" for a numbered one.
std::string TemplateNameText(const char* name);
