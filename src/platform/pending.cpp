// Placeholders for the layer's calls that are not implemented yet.  Each
// moves to its own file as it is implemented; this file then goes away.
#include "platform/platform.h"
#include "platform/entry.h"
#include "platform/resource.h"

// framework
TModule::TModule(const char* AName, HINSTANCE AnInstance, const char* ACmdLine)
    : Name(AName), hInstance(AnInstance), lpCmdLine(ACmdLine) {}
TModule::~TModule() = default;
