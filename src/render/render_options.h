// The preferences the renderer reads: the program's record, or the
// built-in defaults before one exists (tools, tests).
#pragma once

#include "framework/settings/options.h"

const OPTIONS& RenderOptions();
