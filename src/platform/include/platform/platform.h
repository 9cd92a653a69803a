// Everything the program uses of the layer.
#pragma once

#include "platform/accessible.h"
#include "platform/dialogs.h"
#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/kernel.h"
#include "platform/types.h"
#include "platform/user.h"
