// The hinting tool's right button and the commands of its context menus
// (IDR_TTH and IDR_TTH_BITMAP): what a right press picks, the submenu it
// opens with the stems of the direction filled in, and the commands on the
// picked command, point or zone, on the whole program and on the glyph's
// stored bitmaps, with their states.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "platform/kit/l_menu.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_tool.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/hinting/tth_program.h"

namespace {

// The context menus' commands.
enum : uint32_t {
  // Both MenuCommandState and RunMenuCommand test the id ranges (deltas, stems, rounding types)
  // before the single ids of their switches, so a new id must lie outside those ranges or it is
  // taken for one of their items.
  kResetProgram = 40201,
  kResetFinalDeltas = 40202,
  kResetAllDeltas = 40203,
  kHintsToCommands = 40204,
  kByRings = 40205,
  kRemoveVertical = 40206,
  kAutohintOptions = 40207,
  kReassignStems = 40208,
  kDeleteCommand = 40209,
  kAttachToStem = 40210,
  kRoundDistance = 40211,
  kRoundDestinationItem = 40212,
  kDeleteAllZoneDeltas = 40213,
  kReassignZones = 40214,
  kDeleteZoneDelta = 40215,
  kAttachToZone = 40220,
  kMiddleDeltaFirst = 40221,  // -8 .. -1, then +1 .. +8 up to 40236
  kMiddleDeltaLast = 40236,
  kGenerateBitmap = 40240,
  kRemoveBitmap = 40238,
  kCopyToBackground = 40119,
  kHighlightDifferences = 40129,
  kRemoveHorizontal = 40262,
  kAlignTypeFirst = 40341,  // rounding types 0 .. 4
  kAlignTypeLast = 40345,
  kSingleRight = 40395,
  kSingleLeft = 40396,
  kRemoveThisSize = 40398,
  // A stem item's id less kStemItemBase is the value kept in params[2] of a link: 40703 stands for
  // stem 3, 40699 for -1. With the last id at 40899 there is room for stems 0 to 199.
  kStemItemFirst = 40698,  // 40700 + stem: -2 round without stem, -1 do not round
  kStemItemLast = 40899,
  kStemItemBase = 40700,
  kMenuCancel = 40500,
};

// The final-delta items, -8 .. -1 and +1 .. +8 (40253 and 40255 are not
// among them).
constexpr uint32_t kFinalDeltaIds[] = {40241, 40242, 40243, 40244, 40245, 40246, 40247, 40248,
                                       40249, 40250, 40251, 40252, 40254, 40256, 40257, 40258};

// The amount of a delta item in eighths of a pixel; 0 when the id is none.
int32_t DeltaAmount(uint32_t id, bool* final) {
  *final = false;
  // The sixteen ids skip zero: 40221 gives k = 0 and -8, 40228 gives -1, 40229 gives k = 8 and +1,
  // 40236 gives +8. No item therefore yields 0, which leaves 0 free to mean that the id is not a
  // delta item.
  if (id >= kMiddleDeltaFirst && id <= kMiddleDeltaLast) {
    const int k = int(id - kMiddleDeltaFirst);
    return k < 8 ? k - 8 : k - 7;
  }
  // The final-delta ids have gaps, so the amount comes from the place in the table and not from
  // the id: 40254 is at place 12 and gives 12 - 7 = +5.
  for (int k = 0; k < 16; ++k)
    if (kFinalDeltaIds[k] == id) {
      *final = true;
      return k < 8 ? k - 8 : k - 7;
    }
  return 0;
}

bool IsAlign(int code) {
  return code == kTthAlignTop || code == kTthAlignBottom || code == kTthAlignH || code == kTthAlignV;
}
bool IsSingleLink(int code) { return code == kTthSingleLinkH || code == kTthSingleLinkV; }
bool IsInterpolation(int code) { return code == kTthInterpolateH || code == kTthInterpolateV; }
// The parameter that holds a command's rounding type; -1 when it has none.
int RoundingParam(int code) {
  // The slot differs by command: params[1] for a plain align, params[3] for single links and
  // interpolations. Zone aligns, double links and deltas fall through to -1, which callers must
  // test before using the result as an index.
  if (code == kTthAlignH || code == kTthAlignV) return 1;
  if (IsSingleLink(code) || IsInterpolation(code)) return 3;
  return -1;
}

}  // namespace

// Static, so the switch is shared by the tools of different windows; kHighlightDifferences flips
// it and Paint reads it.
int32_t TTTOOL::highlightBitmapDifferences = 0;

// The request travels as the address of lastMenu, a member, so the data outlives this call. A
// further request overwrites it.
void TTTOOL::SendMenuRequest(uint32_t point, int32_t submenu, int32_t menu) {
  lastMenu = TOOLMENUREQUEST{point, submenu, menu, 0};
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&lastMenu));
}

void TTTOOL::ShowContextMenu(uint32_t point) { SendMenuRequest(point, kTthMenuCanvas, kTthMenu); }

// The press is resolved in a fixed order: command marker, point, zone, then empty canvas. A marker
// can cover its point, and Shift passes over markers so that the point below can be reached.
// Nothing happens while a drag is under way. In bitmap mode markers, points and zones are not
// looked for.
void TTTOOL::OnRButtonDown(uint32_t flags, uint32_t point) {
  if (!ready || tracking || deltaDragMoved) return;
  const bool command = (flags & kToolCommandKey) != 0, shift = (flags & kToolShiftKey) != 0;
  if (mode == kTthModeBitmap) {
    if (command)
      SendMenuRequest(point, -1, -1);
    else
      SendMenuRequest(point, 0, kTthBitmapMenu);
    return;
  }
  const int32_t hit = HitPoint(point), marker = HitCommandMarker(point), zone = HitZoneMarker(point);
  // The earlier picks are dropped before a new one is stored, so at most one of command, point and
  // zone is set when the menu's states are asked for.
  hotZone = hotCommand = hotCommand2 = hotPoint = hotPoint2 = -1;
  hotZoneDelta = -1;
  if (marker >= 0 && !shift) {
    if (command) {
      // Command and the right button: the command goes (a delta only at
      // the delta range's sizes).
      DeleteCommand(marker, false);
      return;
    }
    // Both fields get the same index because they have different readers: MenuCommandState looks
    // at hotCommand, RunMenuCommand at hotCommand2. The point pick below is doubled in the same
    // way.
    hotCommand = hotCommand2 = marker;
    const TTH_BASIC_COMMAND& c = *interpreter.Command(marker);
    int32_t submenu = kTthMenuOther;
    if (IsAlign(c.code))
      submenu = kTthMenuAlign;
    else if (IsSingleLink(c.code))
      submenu = kTthMenuSingleLink;
    else if (c.code == kTthDoubleLinkH || c.code == kTthDoubleLinkV)
      submenu = kTthMenuDoubleLink;
    else if (IsInterpolation(c.code))
      submenu = kTthMenuInterpolation;
    else if (c.IsDelta())
      submenu = kTthMenuDelta;
    // The stems have to be in the submenu before the request goes out, since the request is what
    // leads to the menu being shown.
    if (c.IsLink()) FillStemMenu(submenu);
    SendMenuRequest(point, submenu, kTthMenu);
    return;
  }
  if (hit >= 0) {
    hotPoint = hotPoint2 = hit;
    canvas->Invalidate();
    SendMenuRequest(point, kTthMenuPoint, kTthMenu);
    return;
  }
  if (zone >= 0) {
    FONT* font = canvas->font;
    const int at = font ? font->ttInfo.FindDelta(zone, interpreter.ppm) : -1;
    // Without a delta at the current size there is nothing to delete, and the press falls through
    // to the zone menu even with the command key down.
    if (command && at >= 0) {
      // Command and the right button on a zone: its delta at this size goes.
      ToolWillChange(canvas, 0);
      font->ttInfo.zone_deltas.RemoveAt(at, 1);
      ToolChanged(canvas);
      Update(-1, true, true);
      return;
    }
    hotZone = zone;
    hotZoneDelta = at;
    SendMenuRequest(point, kTthMenuZone, kTthMenu);
    return;
  }
  if (command)
    SendMenuRequest(point, -1, -1);
  else
    ShowContextMenu(point);
}

// Rebuilds the stem submenu for the current direction at each press on a link, since the stems
// differ between directions. A missing workspace, menu or submenu ends it quietly. Old items are
// deleted from the last one back to item 4, so the numbers of those still to be deleted do not
// shift.
void TTTOOL::FillStemMenu(int32_t submenu) {
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(kTthMenu) : nullptr;
  AFXPopup* popup = menu ? menu->GetPopup(submenu, true) : nullptr;
  if (!popup || !popup->menu) return;
  // The stem submenu: item 6 of the single link's submenu, 5 of the double
  // link's (items count from 0 here, from 1 in the menu).
  const int32_t item = submenu == kTthMenuSingleLink ? 6 : 5;
  // The id stays 0 when no submenu hangs on the item, and the lookup is then skipped.
  MenuID id = 0;
  GetMenuItemHierarchicalID(popup->menu->GetMacMenuH(), MenuItemIndex(item + 1), &id);
  AFXPopup* stems = id ? menu->FindPopup(int16_t(id)) : nullptr;
  if (!stems || !stems->menu) return;
  // The resource's first three items stay (round without a stem, do not
  // round, a separator); the stems of the direction follow.
  for (int32_t i = CountMenuItems(stems->menu->GetMacMenuH()); i >= 4; --i) stems->DeleteItem(i);
  // Direction 1 measures along x, where the distances are those of vertical stems, hence
  // baseVstems.
  const size_t count = (Direction() == 1 ? interpreter.baseVstems : interpreter.baseHstems).size();
  // The id limit cuts the list after 200 stems, so a stem item's id cannot run past the range that
  // RunMenuCommand decodes.
  for (size_t i = 0; i < count && kStemItemBase + i <= kStemItemLast; ++i)
    stems->AppendItem(StemLabel(int32_t(i)), uint32_t(kStemItemBase + i), 0, -1, true);
}

// The common path for edits of the command program: announce the change, run the edit, save the
// program into the glyph, report the change and update. The edit runs before this returns, so
// callers may capture locals by reference. It does nothing without a glyph, and an edit that
// allocates should do so inside the callback.
void TTTOOL::ChangeProgram(const std::function<void()>& edit) {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  ToolWillChange(canvas, 0);
  edit();
  // An edit can delete or insert commands and so renumber them; picks held as indexes would then
  // point at other commands.
  targetPoint = startPoint = currentZone = secondPoint = -1;
  hotPoint = hotCommand = listCommand = -1;
  interpreter.SaveProgram(g);
  ToolChanged(canvas);
  Update(-1, true, true);
}

// The counterpart of ChangeProgram for zone deltas. They belong to the font, so no glyph program
// is saved and the picks stay, yet a glyph must be open for the change to go through.
void TTTOOL::ChangeZoneDeltas(const std::function<void(TTINFO&)>& edit) {
  FONT* font = canvas->font;
  if (!font || !canvas->glyph) return;
  ToolWillChange(canvas, 0);
  edit(font->ttInfo);
  ToolChanged(canvas);
  Update(-1, true, true);
}

namespace {

// The test is a plain function pointer, so the lambdas handed in cannot capture anything.
int CountIf(const TTH_INTERPRETER& in, bool (*test)(const TTH_BASIC_COMMAND&)) {
  int n = 0;
  for (int i = 0; i < in.commands.count; ++i) n += test(*in.Command(i)) ? 1 : 0;
  return n;
}

}  // namespace

// Finds the stem that fits a link's length. The absolute value makes the order of the two points
// irrelevant, and the division by 64 turns the distance into whole font units: 5120 becomes 80.
// Point numbers outside the base outline give -1, the same answer as no stem.
int32_t TTTOOL::StemForLink(const TTH_BASIC_COMMAND& c) const {
  const bool x = c.code == kTthSingleLinkH || c.code == kTthDoubleLinkH;
  const int a = c.params[0], b = c.params[1];
  if (a < 0 || b < 0 || a >= int(interpreter.baseOutline.size()) || b >= int(interpreter.baseOutline.size())) return -1;
  return interpreter.MatchStem(std::abs(interpreter.BaseDistance64(a, b, x)) / 64, x);
}

// Tells whether an id belongs to these menus and, if so, its enabled and checked states. Either
// pointer may be null. For an id it does not know it returns false and leaves both outputs
// untouched.
bool TTTOOL::MenuCommandState(uint32_t id, bool* enabled, bool* checked) {
  bool on = false, check = false;
  const TTH_INTERPRETER& in = interpreter;
  const TTH_BASIC_COMMAND* hot = hotCommand >= 0 && hotCommand < in.commands.count ? in.Command(hotCommand) : nullptr;
  const GLYPH* g = canvas->glyph;
  const FONT* font = canvas->font;
  bool final = false;
  const int32_t amount = DeltaAmount(id, &final);
  if (amount != 0) {
    if (!final) {
      // A middle delta item changes the amount of a picked delta command, or makes a delta for a
      // picked zone or point; RunMenuCommand tries them in that order. Final delta items leave a
      // picked command alone and need a zone or point.
      on = (hot && hot->IsDelta()) || hotZone >= 0 || hotPoint2 >= 0;
      check = hot && hot->IsDelta() && hot->params[1] == amount;
    } else {
      on = hotZone >= 0 || hotPoint2 >= 0;
    }
  } else if (id >= kStemItemFirst && id <= kStemItemLast) {
    on = hot != nullptr;
    check = hot && hot->IsLink() && hot->params[2] == int32_t(id - kStemItemBase);
  } else if (id >= kAlignTypeFirst && id <= kAlignTypeLast) {
    const int type = int(id - kAlignTypeFirst);
    if (hot) {
      const int param = RoundingParam(hot->code);
      on = param >= 0;
      check = param >= 0 && hot->params[param] == type;
    } else {
      // Without a picked command the item would append a new align, so it is offered just for a
      // point that no command in this direction moves yet. RunMenuCommand repeats the test before
      // appending.
      on = hotPoint2 >= 0 && in.FindMover(Direction(), -1, hotPoint2) < 0;
    }
  } else {
    switch (id) {
      case kResetProgram:
        on = in.commands.count > 0;
        break;
      case kResetFinalDeltas:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.code == 22 || c.code == 23; }) > 0;
        break;
      case kResetAllDeltas:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.IsDelta(); }) > 0;
        break;
      case kHintsToCommands: {
        // One open contour is enough to disable the conversion. The loop looks at the flag on the
        // contours' starting nodes and stops at the first open one. Apart from that, the glyph
        // needs at least one hint or link in either direction.
        bool open = false;
        for (int i = 0; g && i < g->nodeCount && !open; ++i)
          open = g->GetNode(i)->Type() == nMOVE && (g->GetNode(i)->header & nOPEN);
        const GLYPHHINTS* hints = g ? g->hints : nullptr;
        on = g && !open && hints &&
             (hints->HintCount(1) + hints->HintCount(2) + hints->LinkCount(1) + hints->LinkCount(2)) > 0;
        break;
      }
      case kRemoveVertical:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.GetDirection() == 0; }) > 0;
        break;
      case kRemoveHorizontal:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.GetDirection() == 1; }) > 0;
        break;
      case kReassignStems:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.IsLink() && c.params[2] >= 0; }) > 0;
        break;
      case kReassignZones:
        on = CountIf(in, [](const TTH_BASIC_COMMAND& c) { return c.code == 1 || c.code == 2; }) > 0;
        break;
      case kHighlightDifferences:
        on = true;
        check = highlightBitmapDifferences != 0;
        break;
      case kMenuCancel:
      case kAutohintOptions:
        on = true;
        break;
      case kDeleteCommand:
        on = hot != nullptr;
        break;
      case kAttachToStem:
        on = hot && hot->IsLink() && StemForLink(*hot) >= 0;
        break;
      case kRoundDistance:
        on = hot && IsSingleLink(hot->code);
        // The item is checked for -2 (rounded without a stem) and for a chosen stem, and unchecked
        // for -1.
        check = on && (hot->params[2] == -2 || hot->params[2] >= 0);
        break;
      case kRoundDestinationItem:
        on = hot && (IsSingleLink(hot->code) || IsInterpolation(hot->code));
        check = on && hot->params[3] >= 0;
        break;
      case kAttachToZone:
        if (hot) {
          int32_t distance = 0;
          check = hot->code == kTthAlignTop || hot->code == kTthAlignBottom;
          // The call to FindNearestZone fills distance, so the comparison with 10 must stay to its
          // right. A horizontal align is ruled out because zones are heights.
          on = check || (hot->code != kTthAlignH && FindNearestZone(*hot, &distance) >= 0 && distance <= 10);
        }
        break;
      case kSingleRight:
      case kSingleLeft:
        on = true;
        break;
      case kRemoveThisSize:
        // The size range of a delta includes both ends: 10 to 14 covers size 14 but not 15.
        on = hot && hot->IsDelta() && hot->params[2] <= in.ppm && hot->params[3] >= in.ppm;
        break;
      case kDeleteZoneDelta:
        on = hotZoneDelta >= 0;
        break;
      case kDeleteAllZoneDeltas:
        on = font && font->ttInfo.zone_deltas.count > 0;
        break;
      case kGenerateBitmap:
        on = g != nullptr;
        break;
      case kRemoveBitmap:
      case kCopyToBackground:
        on = StoredBitmap(in.ppm) >= 0;
        break;
      default:
        return false;
    }
  }
  if (enabled) *enabled = on;
  if (checked) *checked = check;
  return true;
}

// Carries out a menu command and returns true for an id it handles, even when the picks leave
// nothing to do. States are mostly tested again here, so a call that did not come through an
// enabled item does no harm to the program.
bool TTTOOL::RunMenuCommand(uint32_t id) {
  TTH_INTERPRETER& in = interpreter;
  const int32_t context = hotCommand2 >= 0 && hotCommand2 < in.commands.count ? hotCommand2 : -1;
  TTH_BASIC_COMMAND* hot = context >= 0 ? in.Command(context) : nullptr;
  const bool horizontal = Direction() == 1;
  // Sets one parameter of the context command as one change, when it
  // changes.
  auto setParam = [&](int param, int32_t value) {
    // The slot may be -1, as RoundingParam gives for commands without a rounding type, and is
    // refused here. An equal value returns early so that no empty change is reported.
    if (!hot || param < 0 || hot->params[param] == value) return;
    ChangeProgram([&] { hot->params[param] = value; });
  };
  bool final = false;
  const int32_t amount = DeltaAmount(id, &final);
  if (amount != 0) {
    if (!final && hot && hot->IsDelta()) {
      setParam(1, amount);
    } else if (hotZone >= 0) {
      const int32_t zone = hotZone, size = in.ppm;
      ChangeZoneDeltas([&](TTINFO& tt) { tt.SetDelta(zone, size, amount); });
    } else if (hotPoint2 >= 0) {
      const int32_t point = hotPoint2;
      ChangeProgram([&] { SetDelta(horizontal, amount, point, final); });
    }
    return true;
  }
  if (id >= kStemItemFirst && id <= kStemItemLast) {
    if (hot && hot->IsLink()) setParam(2, int32_t(id - kStemItemBase));
    return true;
  }
  if (id >= kAlignTypeFirst && id <= kAlignTypeLast) {
    const int type = int(id - kAlignTypeFirst);
    if (hot) {
      setParam(RoundingParam(hot->code), type);
    } else if (hotPoint2 >= 0 && in.FindMover(Direction(), -1, hotPoint2) < 0) {
      const int32_t point = hotPoint2;
      ChangeProgram([&] {
        // The program takes over the new command: its entries are deleted when they are replaced
        // or removed.
        in.Append(horizontal ? static_cast<TTH_BASIC_COMMAND*>(new TTH_COMMAND_ALIGNH(point, type))
                             : new TTH_COMMAND_ALIGNV(point, type));
      });
    }
    return true;
  }
  switch (id) {
    case kResetProgram:
    case kTthProgramClear:
      if (in.commands.count > 0) ChangeProgram([&] { in.commands.DeleteAll(); });
      return true;
    case kResetFinalDeltas:
      ChangeProgram([&] { in.ResetFinalDeltas(); });
      return true;
    case kResetAllDeltas:
      ChangeProgram([&] { in.ResetAllDeltas(); });
      return true;
    case kRemoveVertical:
    case kRemoveHorizontal:
      ChangeProgram([&] { in.ResetProgram(id == kRemoveVertical ? 0 : 1); });
      return true;
    case kHintsToCommands: {
      bool on = false;
      // The state test is reused so that open contours, or a glyph without hints, stop the
      // conversion here too.
      MenuCommandState(id, &on, nullptr);
      if (!on) return true;
      const int32_t size = in.ppm;
      ChangeProgram([&] {
        in.AutohintGlyph(canvas->glyph, uint32_t(AfxGetOptionsOrDefaults().TTHHintingOptions));
        NormalizeDeltaCommands();
        // The size is put back if the conversion has left the interpreter at another one, so the
        // view stays at the size being worked on.
        if (in.ppm != size) in.SetPPM(size);
      });
      return true;
    }
    case kReassignStems:
      ChangeProgram([&] { in.ReassignStems(); });
      return true;
    case kReassignZones:
      ChangeProgram([&] { in.ConvertAlignsToZones(); });
      return true;
    case kAutohintOptions:
      RunTTHAutohintDialog(canvas);
      return true;
    case kByRings:
    case kMenuCancel:
      return true;
    case kHighlightDifferences:
      highlightBitmapDifferences = !highlightBitmapDifferences;
      canvas->Invalidate();
      return true;
    case kDeleteCommand:
      if (context >= 0) DeleteCommand(context, true);
      return true;
    case kAttachToStem:
      if (hot && hot->IsLink()) {
        // A stem already chosen in stemChoice wins; otherwise the link's own length picks one.
        const int32_t stem = stemChoice >= 0 ? stemChoice : StemForLink(*hot);
        if (stem >= 0) setParam(2, stem);
      }
      return true;
    case kRoundDistance:
      // A toggle in which a chosen stem counts as rounded: -1 becomes -2, while -2 or stem 4
      // becomes -1, so a chosen stem is lost.
      if (hot && IsSingleLink(hot->code)) setParam(2, hot->params[2] == -1 ? -2 : -1);
      return true;
    case kRoundDestinationItem:
      if (hot && (IsSingleLink(hot->code) || IsInterpolation(hot->code)))
        setParam(3, hot->params[3] < 0 ? alignType : -1);
      return true;
    case kAttachToZone: {
      if (!hot) return true;
      const int point = hot->params[0];
      TTH_BASIC_COMMAND* made = nullptr;
      // The item works both ways. A zone align becomes a plain vertical align with the current
      // rounding type, and another command becomes an align to the nearest zone when that is
      // within 10.
      if (hot->code == kTthAlignTop || hot->code == kTthAlignBottom) {
        made = new TTH_COMMAND_ALIGNV(point, alignType);
      } else {
        int32_t distance = 0;
        const int zone = FindNearestZone(*hot, &distance);
        const int bottoms = int(in.baseBottomZones.size());
        // Zone numbers run through the bottom zones first and then the top ones. With 3 bottom
        // zones, zone 5 is top zone 2.
        if (zone >= 0 && distance <= 10)
          made = zone < bottoms ? static_cast<TTH_BASIC_COMMAND*>(new TTH_COMMAND_ALIGNBOTTOM(point, zone))
                                : new TTH_COMMAND_ALIGNTOP(point, zone - bottoms);
      }
      if (made)
        ChangeProgram([&] {
          // The old command is freed here, so hot dangles from this point on; its point number was
          // copied out beforehand.
          delete in.commands.data[context];
          in.commands.data[context] = made;
        });
      return true;
    }
    case kSingleRight:
    case kSingleLeft: {
      if (!hot || (hot->code != kTthDoubleLinkH && hot->code != kTthDoubleLinkV)) return true;
      const int a = hot->params[0], b = hot->params[1], stem = hot->params[2];
      const bool x = hot->code == kTthDoubleLinkH;
      int anchor = b;
      if (id == kSingleLeft) {
        auto at = [&](int p) {
          if (p < 0 || p >= int(in.baseOutline.size())) return 0L;
          return std::lround(double(x ? in.baseOutline[size_t(p)].x : in.baseOutline[size_t(p)].y) / 64.0);
        };
        anchor = at(a) < at(b) ? a : b;
      }
      const int other = anchor == a ? b : a;
      // One double link becomes two commands: an align that places the anchor, at the old index,
      // and right after it a single link from the anchor to the other point. The points and the
      // stem were read before, because the double link is deleted inside the edit.
      ChangeProgram([&] {
        TTH_BASIC_COMMAND* align = x ? static_cast<TTH_BASIC_COMMAND*>(new TTH_COMMAND_ALIGNH(anchor, alignType))
                                     : new TTH_COMMAND_ALIGNV(anchor, alignType);
        TTH_COMMAND* link = x ? static_cast<TTH_COMMAND*>(new TTH_COMMAND_SINGLELINKH(anchor, other, stem, -1))
                              : new TTH_COMMAND_SINGLELINKV(anchor, other, stem, 0);
        delete in.commands.data[context];
        in.commands.data[context] = align;
        in.commands.InsertAt(&link, context + 1, 1);
      });
      return true;
    }
    case kRemoveThisSize: {
      const int32_t size = in.ppm;
      if (!hot || !hot->IsDelta() || hot->params[2] > size || hot->params[3] < size) return true;
      ChangeProgram([&] {
        // Takes the current size out of the delta's range. With a range of 10 to 20, size 10
        // leaves 11 to 20, size 20 leaves 10 to 19, and size 15 splits it into 10 to 14 and a copy
        // for 16 to 20. A range of just this size removes the command, since nothing would be left
        // of it.
        if (hot->params[2] == size && hot->params[3] == size) {
          in.DeleteCommand(context);
        } else if (hot->params[2] == size) {
          hot->params[2] = size + 1;
        } else if (hot->params[3] == size) {
          hot->params[3] = size - 1;
        } else {
          auto* upper = static_cast<TTH_BASIC_COMMAND*>(in.CreateCommand(hot->code));
          upper->params[0] = hot->params[0];
          upper->params[1] = hot->params[1];
          upper->params[2] = size + 1;
          upper->params[3] = hot->params[3];
          hot->params[3] = size - 1;
          TTH_COMMAND* made = upper;
          in.commands.InsertAt(&made, context, 1);
        }
      });
      return true;
    }
    case kDeleteZoneDelta: {
      const int32_t at = hotZoneDelta;
      FONT* font = canvas->font;
      // The index dates from the right press, so it is checked against the present count before
      // use, and forgotten afterwards because the records behind it have moved up.
      if (font && at >= 0 && at < font->ttInfo.zone_deltas.count)
        ChangeZoneDeltas([&](TTINFO& tt) { tt.zone_deltas.RemoveAt(at, 1); });
      hotZoneDelta = -1;
      return true;
    }
    case kDeleteAllZoneDeltas:
      if (canvas->font && canvas->font->ttInfo.zone_deltas.count > 0)
        ChangeZoneDeltas([](TTINFO& tt) { tt.zone_deltas.RemoveAt(0, tt.zone_deltas.count); });
      return true;
    case kGenerateBitmap:
      GenerateBitmap();
      return true;
    case kRemoveBitmap:
      RemoveBitmap();
      return true;
    case kCopyToBackground:
      CopyBitmapToBackground();
      return true;
    // False tells the caller that the id is not one of this tool's commands.
    default:
      return false;
  }
}
