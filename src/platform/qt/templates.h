// Inside the layer: a template's name as text.
#pragma once

#include <string>

#include "platform/resource.h"

// "ABOUT" for a named template, "32514" for a numbered one.
std::string TemplateNameText(const char* name);
