// The program's notification codes that the main frame's notification
// handlers, its command handlers and its master synchronisation use beyond
// those fmain.h names: glyph and font changes, the Properties panel, the
// relays to the document windows, and the panel commands and questions
// those handlers send.
#pragma once

#include <cstdint>

#include "framework/command_ids.h"
#include "framework/toolbar_services.h"

enum : uint32_t {
  kNotify3EA = 0x900003EA,
  kGlyphChanged = 0x900003EE,
  kGlyphsChanged = 0x900003EF,
  kActivateFontNotify = 0x900003F0,
  kNotify3F5 = 0x900003F5,
  kGetCurrentFontObject = 0x900003F7,
  kQueryCurrentGlyphMsg = 0x900003F8,
  kNotify3F9 = 0x900003F9,
  kGlyphWindowRefresh = 0x900003FE,
  kUpdateProperties = 0x90000400,
  kToolChanged = 0x90000401,
  kRefreshAll = 0x90000413,
  kStatusValue = 0x90000416,
  kNotify417 = 0x90000417,
  kWeightsChanged = 0x9000041B,
  kLayerNotify = 0x9000041C,
  kNotify421 = 0x90000421,
  kNotify422 = 0x90000422,
  kOpenNewGlyphWindowMsg = 0x90000425,
  kNotify428 = 0x90000428,
  kGlyphWindowNotify42B = 0x9000042B,
  kNotify42F = 0x9000042F,
  kNotify432 = 0x90000432,
  kNotify433 = 0x90000433,
  kNotify434 = 0x90000434,
  kRouteToPanels = 0x90000435,
  kNotify436 = 0x90000436,
  kNotify437 = 0x90000437,
  // The framework's command offer to a panel.
  kPanelCommandOffer = 0xF0000052,
};

// The Properties request that shows the panel and gives its page the focus.
inline constexpr int32_t kPropertiesShow = 0xFFFF;
// The selection kind of the empty Properties page.
inline constexpr int32_t kPropertiesEmpty = 21;
