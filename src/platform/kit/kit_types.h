// The kit's basic types: messages, commands, pane and class identifiers,
// 32-bit points and sizes, and the records panes are made from.
#pragma once

#include <cstdint>

#include "platform/mac_types.h"

using MessageT = int32_t;
using CommandT = int32_t;
using PaneIDT = int32_t;
using ClassIDT = uint32_t;
using ResIDT = int16_t;

inline constexpr PaneIDT PaneIDT_Undefined = -1;
inline constexpr PaneIDT PaneIDT_Unspecified = -2;

// Messages of broadcasters and attachments.
inline constexpr MessageT msg_Nothing = 0;
inline constexpr MessageT msg_AnyMessage = -1;
inline constexpr MessageT msg_BroadcasterDied = -2;
inline constexpr MessageT msg_ControlClicked = -3;
inline constexpr MessageT msg_Click = 3;
inline constexpr MessageT msg_DrawOrPrint = 4;
inline constexpr MessageT msg_KeyPress = 5;
inline constexpr MessageT msg_CommandStatus = 6;
inline constexpr MessageT msg_PostAction = 7;
inline constexpr MessageT msg_AdjustCursor = 8;
inline constexpr MessageT msg_Event = 9;
inline constexpr MessageT msg_FinishCreate = 10;

// Commands of the kit: none, the rows of kit_command_list.h (cmd_About ...
// cmd_JustifyFull), and the menu items' own two.
inline constexpr CommandT cmd_Nothing = 0;
#define VX_KIT_COMMAND(name, id) inline constexpr CommandT cmd_##name = id;
#include "platform/kit/kit_command_list.h"
#undef VX_KIT_COMMAND
inline constexpr CommandT cmd_UseMenuItem = -1;
inline constexpr CommandT cmd_SubMenu = -2;

enum ETriState : uint8_t { triState_Off = 0, triState_Latent = 1, triState_On = 2 };

struct SPoint32 {
  int32_t h = 0;
  int32_t v = 0;
};

struct SDimension16 {
  int16_t width = 0;
  int16_t height = 0;
};

struct SDimension32 {
  int32_t width = 0;
  int32_t height = 0;
};

// Which sides of a pane follow the same side of its superview.
struct SBooleanRect {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

class LView;

struct SPaneInfo {
  PaneIDT paneID = PaneIDT_Undefined;
  int16_t width = 0;
  int16_t height = 0;
  bool visible = true;
  bool enabled = true;
  SBooleanRect bindings;
  int32_t left = 0;
  int32_t top = 0;
  int32_t userCon = 0;
  LView* superView = nullptr;
};

struct SViewInfo {
  SDimension32 imageSize;
  SPoint32 scrollPos;
  SPoint32 scrollUnit{1, 1};
  int16_t reconcileOverhang = 0;
};

struct SMouseDownEvent {
  Point wherePort;
  Point whereLocal;
  struct EventRecord* macEvent = nullptr;
  bool delaySelect = false;
};
