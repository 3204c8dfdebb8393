// The key that steps the pages of a dialog with pages (Preferences, Font
// Info, the print dialog).
#pragma once

#include <cstdint>

#include "framework/afx_host.h"

// Ctrl+Tab (or Command+Tab) answers 1, the next page, and with Shift -1, the
// previous one; any other message answers 0.
int32_t PageStepKey(const MSG_RECORD* record);
