// The glyph window's group navigation, nudges, marks, anchors, note and
// requests to the main frame.
#include "windows/glyphwindow/glyph_navigation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/glyph_groups.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/text_encoding.h"
#include "windows/fontdialogs/mark_dlg.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/place_edit.h"
#include "windows/glyphwindow/tool.h"

namespace {

// Runs and reports the state of a family of small glyph window commands. GlyphNavigationCommand
// matches an id against the nudge table, then the mark hues, then a switch, and hands it to a
// function that works on the canvas glyph_change::Shown gives for the window. GlyphNavigationState
// answers for the same ids and also fills the node position panes. Anchor naming spans two calls:
// GlyphAddAnchor starts the rename on the canvas, and GlyphAnchorNamed later takes the typed text
// and uses up the canvas's renamedAnchor and renameGlyphIndex.
constexpr int32_t kNavOpenPreferences = 2004, kNavShowInFontWindow = 2009, kNavStructureChanged = 2015,
                  kNavOneAction = 2027;
// These two go to UpdateProperties, while the codes above go to SendPanelCommand, so the two sets
// are not interchangeable.
constexpr int32_t kNavElementMetrics = 7, kNavElementSelection = 11;
// The square in the canvas's bottom-right corner that shows the mark.
constexpr int16_t kNavMarkSquare = 20;
// An anchor name's bytes at most.
constexpr size_t kNavAnchorNameBytes = 63;

struct NavNudge {
  uint32_t command;
  int16_t dx, dy;
};
// Up is a positive dy. Both the command and the state function walk this table, so a row added
// here is run and enabled without further code.
constexpr NavNudge kNavNudges[] = {
    {ID_ACTION_SHIFT_LEFT, -1, 0},  {ID_ACTION_SHIFT_RIGHT, 1, 0},     {ID_ACTION_SHIFT_UP, 0, 1},
    {ID_ACTION_SHIFT_DOWN, 0, -1},  {ID_ACTION_SHIFT_LEFT10, -10, 0},  {ID_ACTION_SHIFT_RIGHT_10, 10, 0},
    {ID_ACTION_SHIFT_UP_10, 0, 10}, {ID_ACTION_SHIFT_DOWN_10, 0, -10},
};

// The hue of a mark command, -1 for another command.
int32_t NavMarkHue(uint32_t id) {
  // Zero is a real answer, the hue of no mark, so a caller must test for hue >= 0 and not for a
  // nonzero value.
  switch (id) {
    case ID_MARK_NONE:
      return 0;
    case ID_MARK_RED:
      return 1;
    case ID_MARK_GREEN:
      return 80;
    case ID_MARK_BLUE:
      return 170;
    case ID_MARK_MAGENTA:
      return 210;
    case ID_MARK_CYAN:
      return 130;
    default:
      return -1;
  }
}

// Text that is all blanks gives an empty string, which GlyphAnchorNamed takes as a cleared name.
// For " top " first is 1 and last is 3, so three characters from position 1 remain.
std::string NavTrimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The name as an anchor keeps it: never a cut character.
void NavSetAnchorName(OTANCHOR* a, const std::string& text) {
  // The prefix is made a std::string so that c_str() ends in a null at the cut; the temporary
  // lives until SetName returns.
  a->SetName(std::string(vx::Utf8Prefix(text, kNavAnchorNameBytes)).c_str());
}

}  // namespace

int32_t GlyphStepInGroup(FGEDIT* window, int32_t delta) {
  CEditWnd* canvas = glyph_change::Shown(window);
  const GLYPHGROUPS* table = GLYPHGROUPS::global;
  // The canvas holds only an index into the global group table, so it is checked against the
  // table's present size before use.
  if (!canvas || !table || canvas->groupIndex < 0 || canvas->groupOwnIndex < 0 || !(canvas->viewFlags & kViewGroup) ||
      canvas->groupMembers.empty() || size_t(canvas->groupIndex) >= table->groups.size())
    return 0;
  const std::vector<std::string>& names = table->groups[size_t(canvas->groupIndex)];
  const int32_t n = int32_t(names.size());
  if (n == 0) return 0;
  // The second % n brings a negative remainder back into range. With n = 5, a step of -1 from 0
  // gives -1, then 4; a step of 1 from 4 gives 0.
  const int32_t at = ((canvas->groupOwnIndex + delta) % n + n) % n;
  int index = -1;
  // A group lists names, and one of them may have no glyph in this font; the step then selects
  // nothing and returns 0.
  if (!canvas->font->FindGlyphByName(names[size_t(at)].c_str(), &index, 0)) return 0;
  window->SelectGlyph(index);
  return 1;
}

int32_t GlyphSetMark(FGEDIT* window, uint16_t hue) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // Choosing the colour the glyph already has ends here, before the font is marked modified.
  if (!canvas || canvas->glyph->mark == hue) return 0;
  // The mark is the font's data: the font is marked modified, so that a
  // close asks to save it; a mark is no undo step.
  canvas->font->SetModified(1);
  canvas->glyph->mark = hue;
  Rect client;
  canvas->GetClientRect(&client);
  // Rect is filled as top, left, bottom, right. For a client area 600 high and 800 wide the square
  // is 580, 780, 600, 800.
  Rect square{int16_t(client.bottom - kNavMarkSquare), int16_t(client.right - kNavMarkSquare), client.bottom,
              client.right};
  canvas->InvalidateClientArea(square);
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
  return 1;
}

int32_t GlyphAddAnchor(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // Nothing is added while a window holds the mouse capture, as during a drag.
  if (!canvas || AFXHost::GetCapture()) return 0;
  GLYPH* g = canvas->glyph;
  // This must come before the first write to the glyph, so that the undo step holds the state
  // without the anchor.
  glyph_change::WillChange(canvas);
  OTANCHOR* a = g->GetOTData()->AddAnchor(nullptr);
  const int32_t x = PackedX(canvas->lastRightClick), y = PackedY(canvas->lastRightClick);
  // Each entry of positions starts at the same point, and the x and y values below are set to
  // agree with it.
  for (auto& p : a->positions) {
    p[0] = x;
    p[1] = y;
  }
  a->x.value = int16_t(x);
  a->y.value = int16_t(y);
  // The anchors come into view (the view word stored as its toggle does).
  if (!(canvas->viewFlags & kViewOpenType)) {
    // ToggleFlag flips the bit, so without the test above it would hide anchors that are already
    // in view. The flags are sent on only after the flip.
    window->ToggleFlag(0, kViewOpenType);
    SendFrameSetting(16, canvas->viewFlags);
  }
  glyph_change::Changed(canvas);
  // Its name is typed where it stands.
  canvas->BeginAnchorRename(g->otdata->anchors.count - 1);
  SendPanelCommand(kNavStructureChanged, reinterpret_cast<LPARAM>(window));
  return 1;
}

// Returns 1 only when the glyph changed. With a rename pending, text renames the anchor and blank
// text removes it. With none pending, text adds a new anchor at the last right click and blank
// text does nothing.
int32_t GlyphAnchorNamed(FGEDIT* window, const std::string& typed) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  const std::string text = NavTrimmed(typed);
  // The pending rename is read before it is cleared, and it is cleared on each path past this
  // point, so a later report cannot act on an old anchor index.
  const int32_t renamed = canvas->renamedAnchor;
  const bool sameGlyph = canvas->renameGlyphIndex == canvas->glyphIndex;
  canvas->renamedAnchor = -1;
  canvas->renameGlyphIndex = -1;
  int32_t changed = 0;
  if (renamed >= 0) {
    // The anchor being named, when it is still the glyph's.
    OTANCHOR* a =
        sameGlyph && g->otdata && renamed < g->otdata->anchors.count ? g->otdata->anchors.GetAt(renamed) : nullptr;
    if (!text.empty()) {
      // The comparison uses the shortened name. A typed name of 70 plain letters whose first 63
      // match the kept name counts as unchanged and makes no undo step.
      const std::string name = std::string(vx::Utf8Prefix(text, kNavAnchorNameBytes));
      if (a && name != a->name) {
        glyph_change::WillChange(canvas);
        NavSetAnchorName(a, name);
        changed = 1;
      }
    } else if (a) {
      // An emptied name takes the anchor away.
      glyph_change::WillChange(canvas);
      g->otdata->RemoveAnchor(renamed);
      changed = 1;
    }
  } else if (!text.empty()) {
    glyph_change::WillChange(canvas);
    OTANCHOR* a = g->GetOTData()->AddAnchor(nullptr);
    NavSetAnchorName(a, text);
    for (auto& p : a->positions) {
      p[0] = PackedX(canvas->lastRightClick);
      p[1] = PackedY(canvas->lastRightClick);
    }
    a->x.value = int16_t(PackedX(canvas->lastRightClick));
    a->y.value = int16_t(PackedY(canvas->lastRightClick));
    changed = 1;
  }
  canvas->Invalidate();
  if (changed) {
    GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
    SendPanelCommand(kNavStructureChanged, reinterpret_cast<LPARAM>(window));
  }
  return changed;
}

int32_t GlyphEditNote(FGEDIT* window, bool readOnly) {
  // The canvas owns the note dialog: its note box opens the same one.
  CEditWnd* canvas = glyph_change::Shown(window);
  return canvas ? canvas->OpenNoteDialog(readOnly) : 0;
}

bool GlyphNavigationCommand(FGEDIT* window, uint32_t id) {
  for (const NavNudge& n : kNavNudges)
    if (n.command == id) {
      // The id is claimed even when there is no canvas or tool to take the nudge.
      if (window && window->canvas && window->canvas->currentTool) window->canvas->currentTool->Nudge(n.dx, n.dy, 0);
      return true;
    }
  // The custom mark has no fixed hue, so it gets -1 here and is handled in the switch below.
  if (const int32_t hue = NavMarkHue(id); hue >= 0) {
    GlyphSetMark(window, uint16_t(hue));
    return true;
  }
  switch (id) {
    case ID_STRING_NEXT:
    case ID_STRING_PREV:
      GlyphStepInGroup(window, id == ID_STRING_NEXT ? 1 : -1);
      return true;
    case ID_MARK_CUSTOM: {
      if (!glyph_change::Shown(window)) return true;
      CMarkDlg dialog(window);
      // An unmarked glyph leaves the dialog's own starting value in place.
      if (window->canvas->glyph->mark) dialog.value = window->canvas->glyph->mark;
      // Any answer but 900 leaves the mark alone. With markOn off the mark is cleared; otherwise
      // the value is held to 0..255, so 300 becomes 255.
      if (dialog.DoModal() == 900) GlyphSetMark(window, uint16_t(dialog.markOn ? std::clamp(dialog.value, 0, 255) : 0));
      return true;
    }
    case ID_GLYPH_ADDANCHOR:
      GlyphAddAnchor(window);
      return true;
    case ID_GLYPH_ADDNOTE:
      GlyphEditNote(window, false);
      return true;
    case ID_TOOLS_OPTIONS:
      SendPanelCommand(kNavOpenPreferences, -1);
      return true;
    case ID_GLYPH_SHOWINFONTWINDOW:
      if (glyph_change::Shown(window)) SendPanelCommand(kNavShowInFontWindow, 0);
      return true;
    case ID_ACTION_ONEACTION:
      if (glyph_change::Shown(window)) SendPanelCommand(kNavOneAction, -1);
      return true;
    case ID_ELEMENT_SELECTIONINFO:
      if (CEditWnd* canvas = glyph_change::Shown(window); canvas && canvas->glyph->IsAnySelected())
        UpdateProperties(kNavElementSelection, 0);
      return true;
    case ID_ACTION_METRICS_PROPERTIES:
      if (glyph_change::Shown(window)) UpdateProperties(kNavElementMetrics, 0);
      return true;
    case ID_TTH_LAYERS:
      return true;
    default:
      return false;
  }
}

bool GlyphNavigationState(FGEDIT* window, uint32_t id, CCmdUI* ui) {
  CEditWnd* canvas = glyph_change::Shown(window);
  bool on = false;
  switch (id) {
    case ID_MARK_NONE:
    case ID_MARK_RED:
    case ID_MARK_GREEN:
    case ID_MARK_BLUE:
    case ID_MARK_MAGENTA:
    case ID_MARK_CYAN:
    case ID_MARK_CUSTOM:
    case ID_GLYPH_ADDANCHOR:
    case ID_GLYPH_ADDNOTE:
    case ID_GLYPH_SHOWINFONTWINDOW:
    case ID_ACTION_METRICS_PROPERTIES:
    case ID_ACTION_ONEACTION:
      on = canvas != nullptr;
      break;
    case ID_ELEMENT_SELECTIONINFO:
      on = canvas && canvas->glyph->IsAnySelected();
      break;
    case ID_STATUS_NODE_X:
    case ID_STATUS_NODE_Y: {
      const GLYPH* g = canvas ? canvas->glyph : nullptr;
      // secondNode is checked against nodeCount before it is used to find a point on the outline.
      on = g && g->HasActiveHandle() && g->secondNode < g->nodeCount;
      // Without a ui the caller only asks whether the id belongs here.
      if (!ui) return true;
      ui->Enable(on);
      // The X pane's text carries both coordinates, so the Y pane stays empty.
      if (id == ID_STATUS_NODE_Y || !on) {
        ui->SetText("");
        return true;
      }
      // The inner max keeps the upper bound at 0 or more, since std::clamp needs its bounds in
      // order even for a glyph with no layers.
      const int32_t layer = std::clamp(canvas->drawParams.layer, 0, std::max(g->layers, 1) - 1);
      const uint32_t at = g->PointOnSegment(layer, nullptr, g->secondNode, 0, g->secondKind == 18 ? 0.5 : 1.0);
      char text[48];
      std::snprintf(text, sizeof text, "N: %d, %d", int(PackedX(at)), int(PackedY(at)));
      ui->SetText(text);
      return true;
    }
    default:
      // The nudges and the group steps have no state of their own: always
      // enabled.
      for (const NavNudge& n : kNavNudges)
        if (n.command == id) on = true;
      if (id == ID_STRING_NEXT || id == ID_STRING_PREV || id == ID_TOOLS_OPTIONS || id == ID_TTH_LAYERS) on = true;
      // An id of another family leaves ui untouched.
      if (!on) return false;
      break;
  }
  if (ui) {
    ui->Enable(on);
    ui->SetCheck(0);
  }
  return true;
}
