// Where a host's drawing goes: its client rectangle as a LONGRECT, and the
// rectangle of a layout placeholder that a control made in code takes over
// (the placeholder is hidden).
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "graphics/afxdc.h"
#include "platform/mac_types.h"

class AFXHost;

LONGRECT HostClientRect(AFXHost* host);
// In the dialog's client coordinates; empty when the layout has no such
// pane.
Rect TakePlaceholder(AFXHost& dialog, int32_t id);
