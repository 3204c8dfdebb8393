// The guide, hint, link, anchor and component pages of the Properties panel.
#include "windows/glyphwindow/properties/element_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/buttons/combo_box.h"
#include "controls/lists/list_ctrl.h"
#include "framework/window_messages.h"
#include "graphics/color_word.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"
#include "platform/text_encoding.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

namespace {

// Shows the selected guide, hint, link, anchor or component in the fields of its page and writes
// edited fields back into the font's data. Update copies a record into the controls. Apply or
// ApplyValues reads the controls, limits the numbers, returns early when nothing differs, and
// otherwise calls GLYPHCHANGE::Begin before it alters a glyph's record. Guides, hints, links and
// anchors are written at the glyph's current index, secondNode, while the component page keeps the
// index given to Update. For guides, hints and links, mode 1 means horizontal and any other value
// vertical. Coordinates, slants and scales are kept per layer, so the window's layer decides which
// values are shown and changed.
constexpr int32_t kGuideTemplate = 27291, kHintTemplate = 27292, kLinkTemplate = 27293, kAnchorsTemplate = 27311,
                  kComponentTemplate = 27378;
constexpr int32_t kGuideCaption = 1147, kGuidePosition = 1162, kGuideAngle = 1163, kGuideName = 2249,
                  kGuideDefaultColor = 2250, kGuideColor = 2251;
// What the colour button shows for a guide of the default colour: red for
// the font's guides, blue for a glyph's.
constexpr COLORWORD kFontGuideShown = MakeColorWord(0xFF, 255, 0, 0), kGlyphGuideShown = MakeColorWord(0xFF, 0, 0, 255);
constexpr int32_t kHintCaption = 1154, kHintPosition = 1160, kHintWidth = 1161;
constexpr int32_t kLinkCaption = 1294, kLinkFirst = 1295, kLinkSecond = 1296, kLinkGhost = 1297;
constexpr int32_t kComponentName = 1618, kScaleX = 1473, kScaleY = 1474, kShiftX = 1472, kShiftY = 1619,
                  kComponentApply = 1011;
// A slant is stored as the tangent times 10000 in 16 bits. At 45 degrees that is 10000, which
// fits, but 75 degrees would give 37321, above the largest value of 32767.
constexpr double kMaxGuideAngle = 45.0;
constexpr int32_t kMaxScalePercent = 1000;
// A guide's name as its record keeps it (the terminator is the 32nd byte).
constexpr size_t kGuideNameBytes = 31;
constexpr int32_t kComponentToolKind = 4;

std::string ElementText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The colour of a swatch pane as a colour word (alpha 255).
COLORWORD SwatchColour(LPane* pane) {
  auto* swatch = dynamic_cast<LColorSwatch*>(pane);
  if (!swatch) return kGlyphGuideShown;
  const RGBColor c = swatch->GetSwatchColor();
  // Swatch channels have 16 bits and a colour word has 8 for each, so the high byte is kept:
  // 0x8000 becomes 0x80.
  return MakeColorWord(0xFF, uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));
}

void SetSwatchColour(LPane* pane, COLORWORD colour) {
  auto* swatch = dynamic_cast<LColorSwatch*>(pane);
  if (!swatch) return;
  RGBColor c;
  ColorToRGBColor(colour, c, true);
  swatch->SetSwatchColor(c);
}

}  // namespace

// Accepts a comma as the decimal sign, so "12,5" is read as 12.5. Text after the number is
// ignored. When no number is found the result is false and *degrees keeps its value.
bool ReadAngleText(const std::string& text, double* degrees) {
  std::string s = text;
  std::replace(s.begin(), s.end(), ',', '.');
  float value = 0;
  if (std::sscanf(s.c_str(), " %f", &value) != 1) return false;
  *degrees = value;
  return true;
}

// Turns an angle into the stored slant, limiting it to 45 degrees either way. For 10 degrees the
// tangent 0.17633 gives 1763.3, less 0.5 is 1762.8, and rounding up yields 1763. An exact half
// therefore goes to the lower whole number.
int16_t GuideSlantOfAngle(double degrees) {
  const float a = float(std::clamp(degrees, -kMaxGuideAngle, kMaxGuideAngle) * M_PI / 180.0);
  const float tangent = std::sin(a) / std::cos(a);
  return int16_t(std::ceil(double(tangent) * 10000.0 - 0.5));
}

// Text without a leading number counts as 100 percent, that is, unscaled. Numbers are held between
// 0 and 1000, so "62,5" gives 62.5 and "-20" gives 0.
double ReadPercentText(const std::string& text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), ',', '.');
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return 100.0;
  return std::clamp(value, 0.0, double(kMaxScalePercent));
}

// ---- Guides -------------------------------------------------------------------------------

CGuideProp::CGuideProp() : CParentProperty(kGuideTemplate) {}

// With create false the glyph's pointer is returned as it stands. It may be null, so callers test
// it.
GLYPHGUIDES* CGuideProp::Container(FGEDIT* window, bool create) {
  GLYPH* g = WindowGlyph(window);
  if (!g) return nullptr;
  return create ? g->GetGuides() : g->guides;
}

int32_t CGuideProp::AnnouncedGlyph(FGEDIT* window) { return window->canvas->glyphIndex; }

GLYPHGUIDES* CGlobalGuideProp::Container(FGEDIT* window, bool) {
  return window && window->canvas && window->canvas->font ? window->canvas->font->guides : nullptr;
}

// The font's guides belong to no single glyph. Apply takes -1 as the sign to skip
// GLYPHCHANGE::Begin, but still passes it to GLYPHCHANGE::End.
int32_t CGlobalGuideProp::AnnouncedGlyph(FGEDIT*) { return -1; }

void CGuideProp::Update(FGEDIT* window, intptr_t value, int32_t mode) {
  GLYPHGUIDES* guides = Container(window, false);
  if (!guides || !HasWindow()) return;
  EXARRAY<SHINT>* list = guides->Guides(mode == 1 ? 1 : 2);
  if (!list || value < 0 || value >= list->count) return;
  index = int32_t(value);
  // The guides may have fewer layers than the window's layer number calls for; the last one is
  // used then. With one layer and window layer 2 the result is 0.
  const int layer = std::min(WindowLayer(window), guides->layers - 1);
  const SHINT& s = list->GetAt(index)[layer];
  EXARRAY<GUIDENAME*>& names = mode == 1 ? guides->hnames : guides->vnames;
  // The name list can be shorter than the guide list and can hold null entries. Either case means
  // a guide without a name and with the default colour.
  const GUIDENAME* record = index < names.count ? names.data[index] : nullptr;
  name = record ? record->name : "";
  defaultColor = !record || record->number == -1 ? 1 : 0;
  color = record ? record->number : -1;
  position = s.position;
  char buffer[32];
  // The reverse of GuideSlantOfAngle: a stored 1763 is shown as "10.0".
  std::snprintf(buffer, sizeof buffer, "%.1f", std::atan2(double(s.width), 10000.0) * 180.0 / M_PI);
  angle = buffer;
  SetItemText(kGuideCaption, ElementText(mode == 1 ? "IDS_PG_HORIZONTAL" : "IDS_PG_VERTICAL"));
  SetFieldInt(kGuidePosition, position);
  SetFieldText(kGuideAngle, angle);
  SetFieldText(kGuideName, name);
  SetCheck(kGuideDefaultColor, defaultColor);
  // This method works on whatever Container returns, so comparing that pointer with the font's own
  // guides tells which default colour to show.
  const bool fontGuides = window->canvas && window->canvas->font && guides == window->canvas->font->guides;
  SetSwatchColour(FindChildPane(kGuideColor),
                  defaultColor ? (fontGuides ? kFontGuideShown : kGlyphGuideShown) : COLORWORD(uint32_t(color)));
  Enable(kGuideColor, !defaultColor);
}

void CGuideProp::Apply(FGEDIT* window, int32_t mode) {
  GLYPHGUIDES* guides = Container(window, false);
  if (!guides || !HasWindow() || (window->canvas->lockFlags & kLockGuides)) return;
  const int kind = mode == 1 ? 1 : 2;
  EXARRAY<SHINT>* list = guides->Guides(kind);
  GLYPH* g = WindowGlyph(window);
  // The guide to change is the glyph's current one, not the index remembered by Update. Without a
  // glyph this is -1 and nothing is applied, even when the container belongs to the font.
  const int32_t i = g ? g->secondNode : -1;
  if (!list || i < 0 || i >= list->count) return;
  position = FieldInt(kGuidePosition, -kPropValueLimit, kPropValueLimit, position);
  angle = FieldText(kGuideAngle);
  double degrees = 0;
  // An unreadable angle drops the whole edit, including the position, name and colour.
  if (!ReadAngleText(angle, &degrees)) return;
  const int16_t slant = GuideSlantOfAngle(degrees);
  name = std::string(vx::Utf8Prefix(FieldText(kGuideName), kGuideNameBytes));
  defaultColor = Check(kGuideDefaultColor) ? 1 : 0;
  if (!defaultColor) color = int32_t(uint32_t(SwatchColour(FindChildPane(kGuideColor))));
  const int32_t newColor = defaultColor ? -1 : color;
  const int layer = std::min(WindowLayer(window), guides->layers - 1);
  SHINT& s = list->GetAt(i)[layer];
  EXARRAY<GUIDENAME*>& names = kind == 1 ? guides->hnames : guides->vnames;
  GUIDENAME* record = i < names.count ? names.data[i] : nullptr;
  const std::string oldName = record ? record->name : "";
  const int32_t oldColor = record ? record->number : -1;
  // The comparison uses the rounded slant, so 10 and 10.001 degrees, both 1763, count as the same
  // angle and record no change.
  if (s.position == position && s.width == slant && oldName == name && oldColor == newColor) return;
  const int32_t announced = AnnouncedGlyph(window);
  // Must come before the first write below, so that the change is begun while the glyph still
  // holds its old values.
  if (announced >= 0) GLYPHCHANGE::Begin(window->canvas->font, announced);
  // A guide gets a record only once it has a name or its own colour. The name list is first filled
  // with nulls up to the guide's index: with 2 entries and guide 4, entries 2, 3 and 4 are added
  // and the last is then replaced by the record. The loop relies on GetAt lengthening the list
  // when asked for the entry just past its end.
  if (!record && (!name.empty() || newColor != -1)) {
    record = new GUIDENAME;
    std::memset(record->name, 0, sizeof record->name);
    record->number = -1;
    while (names.count <= i) *names.GetAt(names.count) = nullptr;
    names.data[i] = record;
  }
  if (record) {
    // Clearing first removes the tail of a longer old name and leaves a zero after the at most 31
    // bytes copied. A record whose name and colour are both reset stays in the list and reads the
    // same as no record.
    std::memset(record->name, 0, sizeof record->name);
    std::memcpy(record->name, name.data(), std::min(name.size(), kGuideNameBytes));
    record->number = newColor;
  }
  s.position = int16_t(position);
  s.width = slant;
  window->canvas->InvalidateEditRect();
  GLYPHCHANGE::End(window->canvas->font, announced, window->canvas);
}

LRESULT CGuideProp::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The colour button must follow the check box at once, and the click is applied without waiting
  // for Return.
  if (message == kMsgControlNotify + kGuideDefaultColor) {
    Enable(kGuideColor, !Check(kGuideDefaultColor));
    TellMain(kMsgApplyProperties, 0, 0);
    return 1;
  }
  if (message == kMsgControlNotify + kGuideColor) {
    // A colour chosen in the button's dialog.
    TellMain(kMsgApplyProperties, 0, 0);
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

// ---- Hints --------------------------------------------------------------------------------

CHintProp::CHintProp() : CParentProperty(kHintTemplate) {}

void CHintProp::Update(FGEDIT* window, intptr_t value, int32_t mode) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !g->hints || !HasWindow()) return;
  const int kind = mode == 1 ? 1 : 2;
  // The index comes from outside the page, so it is checked against the hints now present before
  // use.
  if (value < 0 || value >= g->hints->HintCount(kind)) return;
  const SHINT& s = g->hints->Hint(kind, int(value))[WindowLayer(window)];
  position = s.position;
  width = s.width;
  SetItemText(kHintCaption, ElementText(kind == 1 ? "IDS_PH_HORIZONTAL" : "IDS_PH_VERTICAL"));
  SetFieldInt(kHintPosition, position);
  SetFieldInt(kHintWidth, width);
}

void CHintProp::Apply(FGEDIT* window, int32_t mode) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !g->hints || !HasWindow() || (window->canvas->lockFlags & kLockHints)) return;
  const int kind = mode == 1 ? 1 : 2;
  const int i = g->secondNode;
  if (i < 0 || i >= g->hints->HintCount(kind)) return;
  position = FieldInt(kHintPosition, -kPropValueLimit, kPropValueLimit, position);
  width = FieldInt(kHintWidth, -kPropValueLimit, kPropValueLimit, width);
  SHINT& s = g->hints->Hint(kind, i)[WindowLayer(window)];
  // An unchanged hint records nothing. The next test covers the same hint described backwards: 100
  // with width 20 equals 120 with width -20, and the stored form is kept.
  if (s.position == position && s.width == width) return;
  // The same two edges named from the other one.
  if (position == s.position + s.width && width == -s.width) return;
  GLYPHCHANGE::Begin(window->canvas->font, window->canvas->glyphIndex);
  s.position = int16_t(position);
  s.width = int16_t(width);
  window->canvas->InvalidateEditRect();
  GLYPHCHANGE::End(window->canvas->font, window->canvas->glyphIndex, window->canvas);
}

// ---- Links --------------------------------------------------------------------------------

CPropLink::CPropLink() : CParentProperty(kLinkTemplate) {}

void CPropLink::Update(FGEDIT* window, intptr_t, int32_t mode) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !g->hints || !HasWindow()) return;
  const int kind = mode == 1 ? 1 : 2;
  const int i = g->secondNode;
  if (i < 0 || i >= g->hints->LinkCount(kind)) return;
  const HLINK& link = *g->hints->Links(kind)->GetAt(i);
  first = link.node1;
  // A negative second node marks a ghost link, which has no node to show, so the field gets 0.
  // Only horizontal links are shown as ghosts.
  second = std::max(0, link.node2);
  ghost = kind == 1 && link.node2 < 0 ? 1 : 0;
  SetItemText(kLinkCaption, ElementText(kind == 1 ? "IDS_PL_HORIZONTAL" : "IDS_PL_VERTICAL"));
  SetFieldInt(kLinkFirst, first);
  SetFieldInt(kLinkSecond, second);
  SetCheck(kLinkGhost, ghost);
  Enable(kLinkGhost, kind == 1);
  Enable(kLinkSecond, !ghost);
}

void CPropLink::Apply(FGEDIT* window, int32_t mode) {
  GLYPH* g = WindowGlyph(window);
  // A glyph without nodes is refused here because the range 0 to nodeCount - 1 used for the fields
  // would be empty.
  if (!g || !g->hints || !HasWindow() || g->nodeCount <= 0 || (window->canvas->lockFlags & kLockHints)) return;
  const int kind = mode == 1 ? 1 : 2;
  const int i = g->secondNode;
  if (i < 0 || i >= g->hints->LinkCount(kind)) return;
  // Node numbers outside the glyph are brought into it.
  first = FieldInt(kLinkFirst, 0, g->nodeCount - 1, first);
  // The box counts for horizontal links only. When it is checked the second field is ignored and
  // -1 is stored, so first node 4 gives the pair 4 and -1.
  ghost = kind == 1 && Check(kLinkGhost) ? 1 : 0;
  second = ghost ? -1 : FieldInt(kLinkSecond, 0, g->nodeCount - 1, second);
  HLINK& link = *g->hints->Links(kind)->GetAt(i);
  // A link has no direction, so 3 to 7 and 7 to 3 are the same link and swapping the fields
  // records no change.
  if ((link.node1 == first && link.node2 == second) || (link.node1 == second && link.node2 == first)) return;
  GLYPHCHANGE::Begin(window->canvas->font, window->canvas->glyphIndex);
  link.node1 = first;
  link.node2 = second;
  window->canvas->InvalidateEditRect();
  GLYPHCHANGE::End(window->canvas->font, window->canvas->glyphIndex, window->canvas);
}

LRESULT CPropLink::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Only the second field's state follows the click. The link itself changes when Apply next reads
  // the box.
  if (message == kMsgControlNotify + kLinkGhost) {
    Enable(kLinkSecond, !Check(kLinkGhost));
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

// ---- Anchors ------------------------------------------------------------------------------

CPropAnchors::CPropAnchors() : CParentProperty(kAnchorsTemplate) {}

namespace {

constexpr int32_t kAnchorList = 1891, kAnchorX = 1164, kAnchorY = 1165;
// The value of the glyph's secondKind when its current element is an anchor; SelectAnchor passes
// the same number to the canvas.
constexpr int32_t kAnchorElement = 19;
// An anchor's name as its record keeps it (the terminator is the 64th byte).
constexpr size_t kAnchorNameBytes = 63;

std::string PositionText(int32_t px, int32_t py) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "(%d, %d)", px, py);
  return buffer;
}

// The glyph's current anchor, -1 for none.
int32_t CurrentAnchor(const GLYPH* g) {
  // secondNode is an index into whichever list secondKind names, so it says nothing about anchors
  // under another kind.
  if (!g || !g->otdata || g->secondKind != kAnchorElement) return -1;
  return g->secondNode >= 0 && g->secondNode < g->otdata->anchors.count ? g->secondNode : -1;
}

}  // namespace

int CPropAnchors::OnInitDialog() {
  CParentProperty::OnInitDialog();
  if (auto* list = dynamic_cast<LCustomListCtrl*>(FindChildPane(kAnchorList))) {
    SDimension16 size;
    list->GetFrameSize(size);
    list->InsertColumn(0, ElementText("IDSD_NAME").c_str(), 0, 90, 0);
    // The position column takes what the 90 units of the name column leave, less 2: a list 200
    // wide gives it 108.
    list->InsertColumn(1, ElementText("IDSD_POSITION").c_str(), 0, size.width - 92, 1);
  }
  return 1;
}

void CPropAnchors::Update(FGEDIT* w, intptr_t, int32_t) {
  // Kept because list notifications and Return arrive later without a window argument.
  window = w;
  Rebuild();
}

void CPropAnchors::Rebuild() {
  GLYPH* g = WindowGlyph(window);
  auto* list = dynamic_cast<LCustomListCtrl*>(FindChildPane(kAnchorList));
  if (!g || !list) return;
  // Selecting a row below can send a selection notification. While this is set WindowProc ignores
  // it, and ApplyValues does not write from a half-filled list.
  filling = 1;
  list->DeleteAllItems();
  const int layer = WindowLayer(window);
  const int32_t current = CurrentAnchor(g);
  const int count = g->otdata ? g->otdata->anchors.count : 0;
  for (int i = 0; i < count; ++i) {
    const OTANCHOR& a = g->otdata->anchors.data[i];
    list->InsertItem(i, a.name);
    list->SetItemText(i, 1, PositionText(a.positions[layer][0], a.positions[layer][1]).c_str());
    // The selection handler reads the anchor's index from this data. ApplyValues uses the anchor's
    // index directly as a row, so rows must stay in the order of the anchors.
    list->SetItemData(i, i);
    if (i == current) list->SetItemState(i, kLCLCSelected, kLCLCSelected);
  }
  if (current >= 0) list->EnsureVisible(current);
  list->Refresh();
  SelectAnchor(current);
  filling = 0;
}

void CPropAnchors::SelectAnchor(int32_t i) {
  GLYPH* g = WindowGlyph(window);
  Enable(kAnchorX, i >= 0);
  Enable(kAnchorY, i >= 0);
  if (!g || !g->otdata || i < 0 || i >= g->otdata->anchors.count) return;
  // The order matters: the fields still hold the old anchor's values, and ApplyValues writes to
  // the current anchor. Moving the selection first would put the old values into the newly chosen
  // one.
  if (i != CurrentAnchor(g)) {
    ApplyValues();
    window->canvas->SetCurrentElement(kAnchorElement, i);
  }
  const int layer = WindowLayer(window);
  x = g->otdata->anchors.data[i].positions[layer][0];
  y = g->otdata->anchors.data[i].positions[layer][1];
  SetFieldInt(kAnchorX, x);
  SetFieldInt(kAnchorY, y);
}

void CPropAnchors::ApplyValues() {
  GLYPH* g = WindowGlyph(window);
  auto* list = dynamic_cast<LCustomListCtrl*>(FindChildPane(kAnchorList));
  const int32_t i = CurrentAnchor(g);
  if (filling || !list || i < 0 || i >= list->GetItemCount()) return;
  OTANCHOR& a = g->otdata->anchors.data[i];
  // When the canvas's own layer is negative no position is written and just the name can change.
  // The layer from WindowLayer still supplies the fallback values for the fields.
  const int layer = window->canvas->drawParams.layer;
  const int shown = WindowLayer(window);
  x = FieldInt(kAnchorX, -kPropValueLimit, kPropValueLimit, a.positions[shown][0]);
  y = FieldInt(kAnchorY, -kPropValueLimit, kPropValueLimit, a.positions[shown][1]);
  // The name has no field of its own; it is taken from the first column of the list and cut to the
  // bytes the record can hold.
  const char* rowName = list->GetItemText(i, 0);
  const std::string name(vx::Utf8Prefix(rowName ? rowName : "", kAnchorNameBytes));
  const bool moved = layer >= 0 && (a.positions[layer][0] != x || a.positions[layer][1] != y);
  if (!moved && name == a.name) return;
  // The change is recorded, and the font marked modified, before it is made.
  GLYPHCHANGE::Begin(window->canvas->font, window->canvas->glyphIndex);
  // Zeroing the record first ends the new name properly and removes what a longer old one left
  // behind.
  std::memset(a.name, 0, sizeof a.name);
  std::memcpy(a.name, name.data(), name.size());
  if (layer >= 0) {
    a.positions[layer][0] = x;
    a.positions[layer][1] = y;
    // The anchor's x and y repeat layer 0 whichever layer was edited. A change in layer 2
    // therefore leaves them as they were.
    a.x.value = int16_t(a.positions[0][0]);
    a.y.value = int16_t(a.positions[0][1]);
  }
  list->SetItemText(i, 1, PositionText(x, y).c_str());
  window->canvas->InvalidateEditRect();
}

void CPropAnchors::Apply(FGEDIT* w, int32_t) {
  if (!HasWindow() || !WindowGlyph(w) || (w->canvas->lockFlags & kLockOpenType)) return;
  window = w;
  ApplyValues();
  // ApplyValues calls only Begin, so the end is announced here, even when no value differed.
  GLYPHCHANGE::End(w->canvas->font, w->canvas->glyphIndex, w->canvas);
}

void CPropAnchors::OnReturn() {
  // Return reaches ApplyValues without passing through Apply, so the lock has to be tested here as
  // well.
  if (window && (window->canvas->lockFlags & kLockOpenType)) return;
  ApplyValues();
  if (window && WindowGlyph(window)) GLYPHCHANGE::End(window->canvas->font, window->canvas->glyphIndex, window->canvas);
}

LRESULT CPropAnchors::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kLCLCSelectionNotify | uint32_t(kAnchorList))) {
    if (filling) return 1;
    auto* list = dynamic_cast<LCustomListCtrl*>(FindChildPane(kAnchorList));
    // The first selected row counts. With none, SelectAnchor receives -1 and disables both
    // coordinate fields.
    int32_t position = list ? list->GetFirstSelectedItemPosition() : -1;
    const int32_t row = list ? list->GetNextSelectedItem(position) : -1;
    SelectAnchor(row >= 0 ? int32_t(list->GetItemData(row)) : -1);
    return 1;
  }
  // Typing a coordinate updates the text in the list at once, while the glyph keeps its old
  // position until the values are applied.
  if (message == kMsgControlNotify + kAnchorX || message == kMsgControlNotify + kAnchorY) {
    auto* list = dynamic_cast<LCustomListCtrl*>(FindChildPane(kAnchorList));
    const int32_t i = CurrentAnchor(WindowGlyph(window));
    if (list && i >= 0 && i < list->GetItemCount())
      list->SetItemText(i, 1,
                        PositionText(FieldInt(kAnchorX, -kPropValueLimit, kPropValueLimit, x),
                                     FieldInt(kAnchorY, -kPropValueLimit, kPropValueLimit, y))
                            .c_str());
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

// ---- Components ---------------------------------------------------------------------------

CPropComponent::CPropComponent() : CParentProperty(kComponentTemplate) {}

// Decides which glyphs the combo offers as a component's base. It does not limit typed names:
// ApplyValues looks those up in the font itself and refuses just unknown glyphs and glyphs that
// have components.
bool ListedAsComponentGlyph(const GLYPH* g) {
  if (!g || !g->name || !g->name[0] || g->name[0] == '_') return false;
  if (g->components && g->components->count > 0) return false;
  const std::string name = g->name;
  if (name == ".notdef" || name == ".null" || name == "null") return false;
  // Tests the four characters after "uni", so "uni0041" and "uni0041.alt" are left out while
  // "uniform" is listed, since "o" is no hex digit.
  if (name.size() >= 7 && name.compare(0, 3, "uni") == 0 &&
      std::all_of(name.begin() + 3, name.begin() + 7, [](unsigned char c) { return std::isxdigit(c) != 0; }))
    return false;
  return true;
}

int CPropComponent::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // A new window's combo is empty.
  listedFont = nullptr;
  rowOfGlyph.clear();
  return 1;
}

void CPropComponent::FillGlyphList(const FONT* font) {
  auto* combo = dynamic_cast<LComboBox*>(FindChildPane(kComponentName));
  if (!combo) return;
  combo->ResetContent();
  // One entry for each glyph, where 0 means not listed. Rows count from 1, as a new row's number
  // is the item count after adding it.
  rowOfGlyph.assign(size_t(font ? font->GlyphCount() : 0), 0);
  for (int32_t i = 0; font && i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!ListedAsComponentGlyph(g)) continue;
    combo->AddString(g->name);
    const int32_t row = combo->CountItems();
    combo->SetItemData(row, i);
    rowOfGlyph[size_t(i)] = row;
  }
  // Remembered so that Update fills the list again only when the window shows another font.
  listedFont = font;
}

void CPropComponent::Update(FGEDIT* w, intptr_t value, int32_t) {
  window = w;
  component = int32_t(value);
  if (HasWindow() && w && w->canvas && w->canvas->font != listedFont) FillGlyphList(w->canvas->font);
  GLYPH* g = WindowGlyph(w);
  // The component may have gone since the index was handed over. The controls are then disabled
  // and the old texts are left in place.
  const bool valid = g && g->components && component >= 0 && component < g->components->count;
  for (int32_t id : {kComponentName, kScaleX, kScaleY, kShiftX, kShiftY, kComponentApply}) Enable(id, valid);
  if (!valid || !HasWindow()) return;
  const SEACDATA& c = *g->components->GetAt(component);
  const int layer = WindowLayer(w);
  char buffer[32];
  // Scales are stored as factors and shown as percentages: 0.625 appears as "62.5".
  std::snprintf(buffer, sizeof buffer, "%.1f", c.scale[layer][0] * 100.0);
  SetFieldText(kScaleX, buffer);
  std::snprintf(buffer, sizeof buffer, "%.1f", c.scale[layer][1] * 100.0);
  SetFieldText(kScaleY, buffer);
  SetFieldInt(kShiftX, PackedX(c.shift[layer]));
  SetFieldInt(kShiftY, PackedY(c.shift[layer]));
  FONT* font = w->canvas->font;
  // An index outside the font gives an empty name instead of a glyph lookup.
  const GLYPH* base = c.index >= 0 && c.index < font->GlyphCount() ? font->GetGlyph(c.index) : nullptr;
  SetFieldText(kComponentName, base && base->name ? base->name : "");
}

void CPropComponent::ApplyValues() {
  FGEDIT* front = FrontGlyphWindow();
  GLYPH* g = WindowGlyph(front);
  // The component index is meaningful only for the window this page was filled from, so nothing is
  // written when another glyph window is in front.
  if (!g || front != window || !HasWindow() || !g->components || component < 0 || component >= g->components->count)
    return;
  FONT* font = front->canvas->font;
  SEACDATA& c = *g->components->GetAt(component);
  int32_t glyph = c.index;
  const std::string typed = FieldText(kComponentName);
  const GLYPH* current = glyph >= 0 && glyph < font->GlyphCount() ? font->GetGlyph(glyph) : nullptr;
  // The font is searched only if the name differs from the present base glyph's. An untouched name
  // keeps the stored index, even one that matches no glyph.
  if (typed != (current && current->name ? current->name : "")) {
    int found = -1;
    // A name of no glyph, or of a glyph made of components, is refused.
    if (!font->FindGlyphByName(typed.c_str(), &found, 0) || found < 0) return;
    const GLYPH* chosen = font->GetGlyph(found);
    if (!chosen || (chosen->components && chosen->components->count > 0)) return;
    glyph = found;
  }
  const int layer = WindowLayer(front);
  // Percentages become factors again, so "62,5" gives 0.625. Text without a number gives 1.
  const double sx = ReadPercentText(FieldText(kScaleX)) / 100.0, sy = ReadPercentText(FieldText(kScaleY)) / 100.0;
  const int32_t dx = FieldInt(kShiftX, -kPropValueLimit, kPropValueLimit, PackedX(c.shift[layer]));
  const int32_t dy = FieldInt(kShiftY, -kPropValueLimit, kPropValueLimit, PackedY(c.shift[layer]));
  // Both shifts are packed into one word, the form the record uses, so a single comparison below
  // covers them.
  const uint32_t shift = PackShortPoint(dx, dy);
  if (glyph == c.index && sx == c.scale[layer][0] && sy == c.scale[layer][1] && shift == c.shift[layer]) return;
  // The component tool records its own steps.
  if (front->canvas->GetToolKind() != kComponentToolKind)
    GLYPHCHANGE::Begin(front->canvas->font, front->canvas->glyphIndex);
  // The base glyph is shared by all layers of the component, while the scale and shift written
  // next belong to the current layer alone.
  c.index = glyph;
  c.scale[layer][0] = sx;
  c.scale[layer][1] = sy;
  c.shift[layer] = shift;
  front->canvas->Invalidate();
  GLYPHCHANGE::End(front->canvas->font, front->canvas->glyphIndex, front->canvas);
}

void CPropComponent::OnReturn() {
  ApplyValues();
  // Sent whether or not the values were accepted, so Return leaves the page even after a refused
  // name.
  TellMain(kMsgPanelCommand, kPropFocusCanvas, 0);
}

LRESULT CPropComponent::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The button applies the values but, unlike Return, sends no focus command.
  if (message == kMsgControlNotify + kComponentApply) {
    ApplyValues();
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}
