// The program's notification codes that the main frame's notification
// handlers, its command handlers and its master synchronisation use beyond
// those fmain.h names: glyph and font changes, the Properties panel, the
// relays to the document windows, and the panel commands and questions
// those handlers send.
#pragma once

#include <cstdint>

// The user toolbars' bar numbers, both ends included: the Customize window
// makes them and the user-toolbar commands count the stored ones.
inline constexpr uint32_t kFirstUserToolbar = 25950, kLastUserToolbar = 26000;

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

// Commands of the main frame beyond the file commands.
enum : uint32_t {
  CG_ID_VIEW_MACROOUTPUT = 163,
  ID_FILE_MACEXPORT = 1971,
  ID_INDICATOR_UNICODE = 22022,
  ID_INDICATOR_GLYPHNAME = 22023,
  ID_INDICATOR_HINTS = 22024,
  ID_INDICATOR_NTTE = 22025,
  ID_TOOLBARS_PANELS = 30008,
  ID_SHIFTTAB_KEY = 31738,
  ID_ACTION_PROPERTIES = 32887,
  ID_SHOW_LAYERS = 32945,
  ID_SHOW_FONTS = 32946,
  ID_SHOW_AXIS = 32955,
  ID_ACTION_ADDNEWAXIS = 32967,
  ID_ACTION_ASSIGNMASK = 32973,
  ID_SHOW_PRIMITIVES = 32977,
  ID_NEW_GLYPHEDIT = 32990,
  ID_TOOLBARS_AUTO = 33177,
  CG_ID_VIEW_OPENTYPE = 33202,
  ID_TOOLBARS_MACROCALL = 33220,
  ID_SHOW_EDITLAYERS = 33242,
  CG_ID_VIEW_OPENTYPESAMPLE = 33263,
  ID_SHOW_COLLECTION = 33272,
  ID_ACTION_GENERATEINSTANCE = 33279,
  ID_WINDOW_MANAGER = 33346,
  ID_VIEW_MDI_TABS = 33347,
  ID_HELP_KEYBOARDSHORTCUTS = 33348,
  ID_TOOLBARS_MAPFRAME = 33376,
  ID_SHOW_TRANSFORMATION = 33639,
  ID_ACTION_SCROLL_MASTERS = 33661,
  ID_TOOLBARS_STATUSBAR = 33719,
  ID_TOOLBARS_DRAW = 33758,
  ID_TOOLBARS_SKETCH = 33760,
  ID_TOOLBARS_TRANSFORM = 33761,
  ID_ACTION_SCROLL_MASTERS_BACK = 33786,
  ID_FILE_SEARCH = 33928,
  ID_FILE_GENERATEALL = 33952,
  ID_STATUS_POSITION_X = 35002,
  ID_STATUS_POSITION_Y = 35003,
  ID_STATUS_NODE_X = 35004,
  ID_STATUS_NODE_Y = 35005,
  ID_TOOLBARS_STANDARD = 35009,
  ID_TOOLBARS_TOOLS = 35010,
  ID_TOOLBARS_EDITPROPERTIES = 35012,
  ID_TOOLBARS_PAINT = 35014,
  ID_HELP_INDEX = 57666,
};

// The Properties request that shows the panel and gives its page the focus.
inline constexpr int32_t kPropertiesShow = 0xFFFF;
// The selection kind of the empty Properties page.
inline constexpr int32_t kPropertiesEmpty = 21;
