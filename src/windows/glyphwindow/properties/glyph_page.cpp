// The glyph page of the Properties panel.
#include "windows/glyphwindow/properties/glyph_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"
#include "platform/text_encoding.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/properties/glyph_class_dlg.h"
#include "windows/glyphwindow/properties/properties_state.h"

namespace {

// Shows the active glyph's name, code points, note, class, ligature count and measurements, and
// writes edits back to the font. Update picks the target: a selection of two or more cells in a
// font window, where just class and ligature count are edited, or else one glyph. It fills the
// page's fields, which PushControls sends to the controls and ReadControls fetches again before
// values are checked or written. Apply writes note, class and carets of a single glyph; ApplyAll
// calls it first, then handles name and code points or the selection. Font, glyph index and
// selection source stay as Update left them until the next Update or ForgetFont.
constexpr int32_t kGlyphTemplate = 27290;
enum : int32_t {
  kFontNameText = 1155,
  kNameField = 1156,
  kUnicodeField = 1157,
  kAutoUnicodeButton = 1012,
  kAutoNameButton = 1014,
  kDuplicatesBox = 1753,
  kApplyButton = 1011,
  kClassPopup = 1796,
  kLigatureField = 1797,
  kClassesButton = 1798,
  kNoteField = 1799,
  kExpandButton = 1013,
  kFirstStatisticsLabel = 2115,
};
// The editing part that collapses, from its first control down to the
// statistics.
constexpr int32_t kCollapsing[] = {kDuplicatesBox, 2113, kClassPopup, kLigatureField, kClassesButton, 2114, kNoteField};
// The pictures of button 1013: the page expanded, collapsed.
constexpr int16_t kExpandedIcon = 3437, kCollapsedIcon = 3442;
constexpr const char* kExpandedKey = "GlyphPropExpanded";
// The order matters: Update puts statistics[i] into control kStatistics[i]. Entries 0 to 2 are
// node, contour and component counts, 3 to 5 the side bearings and advance, 6 to 8 the measured
// extremes, 9 and 10 the box corners.
constexpr int32_t kStatistics[] = {1973, 1975, 1976, 1980, 1981, 1982, 1984, 1986, 1987, 1983, 1985};
constexpr int32_t kLigatureClass = 2;
constexpr int32_t kMaxLigatureCount = 100;
constexpr size_t kMaxUnicodeText = 511, kMaxUnicodeValues = 64;
// Names and notes as the glyph keeps them: at most so many bytes, cut at a
// character boundary.
constexpr size_t kMaxNameBytes = 63, kMaxNoteBytes = 32767;
constexpr int32_t kFontWindowQuery = 12;

// Pads to four digits but does not cut longer values: 0x41 gives "0041", 0x1F600 gives "1F600".
std::string Hex4(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4X", value);
  return buffer;
}

std::string Number(int32_t value) { return std::to_string(value); }

std::string Corner(int32_t x, int32_t y) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, " (%d, %d)", x, y);
  return buffer;
}

// Text that does not begin with a number counts as 1. The range is not checked here; ReadControls
// clamps the result.
int32_t ReadCount(const std::string& text) {
  int32_t n = 1;
  if (std::sscanf(text.c_str(), " %d", &n) != 1) n = 1;
  return n;
}

// The class and ligature count a glyph has (class 0 without a record).
int32_t ClassOf(const GLYPH* g) { return g && g->otdata ? g->otdata->glyphClass : 0; }

}  // namespace

// Reads hexadecimal values in the order typed, dropping repeats and pieces that do not read.
// "0041, 42;41" splits into "0041", an empty piece, "42" and "41", and gives 0x41 and 0x42. A "U+"
// prefix does not read, so "U+0041" is skipped.
std::vector<uint32_t> ParseUnicodeList(const std::string& text) {
  const std::string limited = text.substr(0, kMaxUnicodeText);
  std::vector<uint32_t> out;
  size_t start = 0;
  while (start <= limited.size() && out.size() < kMaxUnicodeValues) {
    size_t end = limited.find_first_of(" ,;", start);
    if (end == std::string::npos) end = limited.size();
    const std::string piece = limited.substr(start, end - start);
    unsigned value = 0;
    if (!piece.empty() && std::sscanf(piece.c_str(), " %x", &value) == 1 &&
        std::find(out.begin(), out.end(), value) == out.end())
      out.push_back(value);
    // When no separator was left, end is the text's length and this goes one past it, which ends
    // the loop.
    start = end + 1;
  }
  return out;
}

CGlyphProp::CGlyphProp() : CParentProperty(kGlyphTemplate) {}

int CGlyphProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // The layout makes the page expanded: the collapsing part's height is
  // where the statistics begin below its first control.
  LPane* first = FindChildPane(kDuplicatesBox);
  LPane* below = FindChildPane(kFirstStatisticsLabel);
  // The distance becomes 0 when either control is missing, and SetExpanded then moves nothing.
  collapsedHeight = first && below ? below->GetFrameLocationInSuper().v - first->GetFrameLocationInSuper().v : 0;
  CProfileStore* store = AfxGetProfileStore();
  // Matches the layout as loaded. SetExpanded compares against this, so a stored 0, or no stored
  // value, really collapses the page.
  expanded = true;
  SetExpanded(store && store->GetInt("Options", kExpandedKey, 0) != 0);
  return 1;
}

void CGlyphProp::OnDestroy() {
  // Stored for the next OnInitDialog.
  if (CProfileStore* store = AfxGetProfileStore()) store->WriteInt("Options", kExpandedKey, expanded ? 1 : 0);
  CParentProperty::OnDestroy();
}

void CGlyphProp::SetExpanded(bool on) {
  auto* view = dynamic_cast<LView*>(GetPane());
  LPane* below = FindChildPane(kFirstStatisticsLabel);
  if (!view || !below) return;
  // Panes move only on a real change of state; repeating the same state would otherwise shift them
  // a second time.
  if (on != expanded && collapsedHeight > 0) {
    // Everything from the statistics down moves by the collapsing part's
    // height.
    const int32_t threshold = below->GetFrameLocationInSuper().v;
    // With the first collapsing control at 180 and the statistics at 300 the height is 120:
    // collapsing moves the statistics to 180, expanding brings them back to 300.
    const int32_t dv = on ? collapsedHeight : -collapsedHeight;
    std::vector<LPane*> collapsing;
    // These controls keep their place and are just hidden. They need to be left out by identity,
    // because on a collapsed page the statistics have moved up to the same height and the
    // threshold alone would catch them.
    for (int32_t id : kCollapsing) collapsing.push_back(FindChildPane(id));
    for (LPane* pane : view->GetSubPanes())
      if (pane->GetFrameLocationInSuper().v >= threshold &&
          std::find(collapsing.begin(), collapsing.end(), pane) == collapsing.end())
        pane->MoveBy(0, dv, false);
    for (int32_t id : kCollapsing) ShowItem(id, on);
    view->Refresh();
  }
  expanded = on;
  if (auto* button = dynamic_cast<LBevelButton*>(FindChildPane(kExpandButton)))
    button->SetContentIcon(on ? kExpandedIcon : kCollapsedIcon);
  // The panel's frame takes the page's new height through the main frame.
  TellMain(kMsgPanelCommand, kPropHeightChanged, 0);
}

// Copies the controls into the page's fields without touching the glyph. The duplicates choice
// goes to the shared properties state instead of a field of this page.
void CGlyphProp::ReadControls() {
  name = FieldText(kNameField);
  unicodes = FieldText(kUnicodeField);
  note = FieldText(kNoteField);
  ligatureText = FieldText(kLigatureField);
  // The text is kept beside the clamped number, because an empty field means "leave the count
  // alone" when values are written. "250" gives 100 and "0" gives 1.
  ligatureCount = std::clamp(ReadCount(ligatureText), 1, kMaxLigatureCount);
  // The popup's entries are numbered one above the class: entry 3 is class 2. No choice at all
  // reads as class 0.
  glyphClass = std::max(0, Check(kClassPopup) - 1);
  ThePropertiesState().allowDuplicates = Check(kDuplicatesBox) ? 1 : 0;
}

void CGlyphProp::PushControls() {
  SetItemText(kFontNameText, fontName);
  SetFieldText(kNameField, name);
  SetFieldText(kUnicodeField, unicodes);
  SetFieldText(kNoteField, note);
  SetFieldText(kLigatureField, ligatureText);
  // A class of -1 stands for a selection with mixed classes and leaves the popup as it is.
  if (glyphClass >= 0) SetCheck(kClassPopup, glyphClass + 1);
  SetCheck(kDuplicatesBox, ThePropertiesState().allowDuplicates);
}

// Reloads everything from the main frame's current font and active glyph, ignoring the arguments;
// text typed but not applied is replaced.
void CGlyphProp::Update(FGEDIT*, intptr_t, int32_t) {
  if (!HasWindow()) return;
  fontIndex = int32_t(TellMain(kMsgQueryCurrentFontIndex, 0, 0));
  font = reinterpret_cast<FONT*>(TellMain(kMsgQueryCurrentFont, 0, 0));
  fontName = font && font->info.font_name ? font->info.font_name : std::string();
  AFXMDIWindow* front = AfxActiveDocumentWindow();
  auto* document = dynamic_cast<FrameDocument*>(front);
  const bool fontWindow = front && front->SendMessage(kMsgQueryWindowKind) == kFontWindowKind;
  // One selected cell is treated as a single glyph, with name, code points and note editable.
  selectionSource = fontWindow && document && document->SelectedCellCount() >= 2 ? front : nullptr;
  glyphIndex = font ? int32_t(TellMain(kMsgQueryActiveGlyph, 0, 0)) : -1;
  // An index outside the font gives null, which empties and disables the single-glyph fields
  // below.
  GLYPH* g = font && glyphIndex >= 0 && glyphIndex < font->GlyphCount() ? font->GetGlyph(glyphIndex) : nullptr;
  name.clear();
  unicodes.clear();
  note.clear();
  ligatureText.clear();
  ligatureCount = 1;
  glyphClass = 0;
  // Entries not set below stay empty, so values of the glyph shown before are cleared from the
  // page.
  std::vector<std::string> statistics(std::size(kStatistics));
  if (selectionSource && font) {
    // The first selected glyph sets the value and a later different one turns it into -1, where it
    // stays: classes 1, 1, 2 end as -1. Ligature counts are merged the same way, among ligatures
    // alone.
    bool classSet = false, countSet = false;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      if (!document->IsGlyphCellSelected(i)) continue;
      const GLYPH* each = font->GetGlyph(i);
      const int32_t c = ClassOf(each);
      if (!classSet)
        glyphClass = c, classSet = true;
      else if (glyphClass != c)
        glyphClass = -1;
      if (c == kLigatureClass) {
        // Carets stand between the parts of a ligature, so 2 carets mean 3 parts. The class is 2
        // here, which ClassOf answers only when otdata exists.
        const int32_t n = each->otdata->carets.count + 1;
        if (!countSet)
          ligatureCount = n, countSet = true;
        else if (ligatureCount != n)
          ligatureCount = -1;
      }
    }
    // Differing counts leave the field empty, and ApplyAll then keeps each glyph's own count.
    if (glyphClass == kLigatureClass && ligatureCount >= 0) ligatureText = Number(ligatureCount);
  } else if (g) {
    glyphClass = ClassOf(g);
    if (glyphClass == kLigatureClass) {
      ligatureCount = g->otdata->carets.count + 1;
      ligatureText = Number(ligatureCount);
    }
    name = g->name ? g->name : "";
    note = g->note ? g->note : "";
    // Box, advance and extremes are taken on the layer of the front glyph window.
    const int layer = WindowLayer(FrontGlyphWindow());
    __RECT<short> box{};
    g->GetBoundingBox(layer, &box, font->glyphs);
    // Takes the low 16 bits as a signed number: 0xFFF6 becomes -10.
    const int32_t advance = int32_t(int16_t(g->GetAdvance(layer, nullptr) & 0xFFFF));
    // Font-unit boxes keep y min in top and y max in bottom.
    const int32_t yMin = std::min(box.top, box.bottom), yMax = std::max(box.top, box.bottom);
    // An inverted box or one with all sides at 0 counts as having no outline; its bearings are
    // shown as 0 and the measured values stay blank.
    const bool empty = box.right < box.left || (box.left == 0 && box.right == 0 && yMin == 0 && yMax == 0);
    if (!empty) {
      // Starting values no real outline should reach. One that is still there after the call means
      // that side was not found, and its statistic stays blank.
      int minX = 1000000, maxX = -1000000;
      g->MeasureExtremes(layer, font->measurement, &minX, &maxX, font->glyphs, AfxGetOptionsOrDefaults());
      if (minX != 1000000) statistics[6] = Number(minX);
      // Distance from the measured right edge to the advance: 600 wide with an edge at 550 gives
      // 50.
      if (maxX != -1000000) statistics[7] = Number(advance - maxX);
      if (minX != 1000000 && maxX != -1000000) statistics[8] = Number(maxX - minX);
      statistics[9] = Corner(box.left, yMin);
      statistics[10] = Corner(box.right, yMax);
    }
    statistics[3] = Number(empty ? 0 : box.left);
    statistics[4] = Number(empty ? 0 : advance - box.right);
    statistics[5] = Number(advance);
    // Counts the move nodes, since each contour begins with one.
    int contours = 0;
    for (int i = 0; i < g->nodeCount; ++i)
      if (g->GetNode(i)->Type() == nMOVE) ++contours;
    statistics[0] = g->nodeCount ? Number(g->nodeCount) : " -";
    statistics[1] = g->nodeCount ? Number(contours) : " -";
    statistics[2] = Number(g->components ? g->components->count : 0);
    // The separator and hexadecimal form are those ParseUnicodeList reads, so an untouched field
    // gives back the same values in ApplyAll.
    for (int i = 0; i < g->UnicodeCount(); ++i) {
      if (i) unicodes += ' ';
      unicodes += Hex4(g->GetUnicode(i));
    }
  }
  for (size_t i = 0; i < std::size(kStatistics); ++i) SetItemText(kStatistics[i], statistics[i]);
  // Name, code points and note belong to one glyph and are disabled for a selection.
  const bool single = !selectionSource && font && g;
  for (int32_t id : {kNameField, kUnicodeField, kDuplicatesBox, kAutoUnicodeButton, kAutoNameButton, kNoteField})
    Enable(id, single);
  Enable(kClassesButton, !selectionSource && font && font->classes.count > 0);
  Enable(kApplyButton, font && (g || selectionSource));
  Enable(kClassPopup, font && (g || selectionSource));
  Enable(kLigatureField, font && (g || selectionSource) && glyphClass == kLigatureClass);
  PushControls();
  // Comes last, since it refines the apply button set above with the duplicate test. A selection
  // skips it, having no name or code points to test.
  if (single) UpdateButtons();
}

// Tells whether another glyph already has the name or one of the code points in the page's fields.
// The edited glyph itself is not a conflict, so unchanged values pass. An empty name is not looked
// up.
bool CGlyphProp::ValuesTaken() {
  if (!font) return false;
  int found = -1;
  if (!name.empty() && font->FindGlyphByName(name.c_str(), &found, 0) && found >= 0 && found != glyphIndex) return true;
  for (uint32_t u : ParseUnicodeList(unicodes)) {
    const int other = font->FindGlyphByUnicode(u);
    if (other >= 0 && other != glyphIndex) return true;
  }
  return false;
}

void CGlyphProp::UpdateButtons() {
  const bool free = ThePropertiesState().allowDuplicates || !ValuesTaken();
  // This state is more than display: ApplyAll stops when the button is disabled, so a taken name
  // also blocks Return. Allowing duplicates lifts the block.
  Enable(kApplyButton, font && free);
  Enable(kAutoUnicodeButton, font && !name.empty());
  Enable(kAutoNameButton, font && !name.empty());
}

void CGlyphProp::UnicodesFromName() {
  // Fetches the typed name first; it also keeps the other unsaved edits, which PushControls would
  // otherwise overwrite with older field values.
  ReadControls();
  if (!NAMETABLE::global) return;
  EXARRAY<int> values;
  NAMETABLE::global->UnicodesForName(name.c_str(), values);
  // A name the table has no values for leaves the code point field empty. Nothing reaches the
  // glyph until the values are applied.
  unicodes.clear();
  for (int i = 0; i < values.count; ++i) {
    if (i) unicodes += ' ';
    unicodes += Hex4(uint32_t(values.data[i]));
  }
  PushControls();
  UpdateButtons();
}

// Names the glyph after the first code point in the field; further ones are ignored. Without a
// readable value, or when the table has no name, the typed name stays.
void CGlyphProp::NameFromUnicodes() {
  ReadControls();
  const std::vector<uint32_t> values = ParseUnicodeList(unicodes);
  if (values.empty()) return;
  char buffer[NAMETABLE::kNameBufferSize] = {0};
  if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(buffer, values[0]) && buffer[0]) name = buffer;
  PushControls();
  UpdateButtons();
}

// Drops the pointers into a font that is going away. Apply, ApplyAll and ValuesTaken return early
// on a null font, so the page is idle until Update finds a new one.
void CGlyphProp::ForgetFont(const FONT* gone) {
  if (font != gone) return;
  font = nullptr;
  glyphIndex = -1;
  selectionSource = nullptr;
}

// Writes note, class and ligature count of a single glyph. Name and code points wait for ApplyAll.
void CGlyphProp::Apply(FGEDIT*, int32_t) {
  if (!font || !HasWindow()) return;
  // Happens before the selection test on purpose: ApplyAll calls this method also for a selection
  // and then uses the fields read here.
  ReadControls();
  if (selectionSource || glyphIndex < 0 || glyphIndex >= font->GlyphCount()) return;
  GLYPH* g = font->GetGlyph(glyphIndex);
  // Cut before the comparison, so an overlong text whose kept part equals the stored note is not
  // seen as a change.
  const std::string cutNote(vx::Utf8Prefix(note, kMaxNoteBytes));
  const bool noteChanged = cutNote != (g->note ? g->note : "");
  // A mixed class (-1) changes nothing, and class 0 on a glyph without a record is already what it
  // has.
  const bool classChanged = glyphClass >= 0 && glyphClass != ClassOf(g) && (g->otdata || glyphClass != 0);
  // Classes other than ligature get a count of 1, meaning no carets.
  const int32_t n = glyphClass == kLigatureClass ? ligatureCount : 1;
  // Compares parts with parts: a glyph with 2 carets equals a count of 3, while a typed 4 is a
  // change. An empty ligature field leaves the carets out of it.
  const bool caretsChanged = (g->otdata || glyphClass != 0) &&
                             !(glyphClass == kLigatureClass && ligatureText.empty()) &&
                             (g->otdata ? g->otdata->carets.count : 0) + 1 != n;
  // Leaves before Begin, so applying untouched values does not record a change or mark the font.
  if (!noteChanged && !classChanged && !caretsChanged) return;
  // The change is recorded and the font marked modified before it is made;
  // the page names itself as the view that made it.
  GLYPHCHANGE::Begin(font, glyphIndex);
  // An empty note is stored as none, matching the comparison above, which treats a null note as
  // empty text.
  if (noteChanged) g->SetNote(cutNote.empty() ? nullptr : cutNote.c_str());
  if (!g->otdata && glyphClass == 0) return;
  if (glyphClass >= 0) g->GetOTData()->glyphClass = uint16_t(glyphClass);
  if (glyphClass == kLigatureClass && ligatureText.empty()) return;
  const int32_t advance = int32_t(int16_t(g->GetAdvance(0, nullptr) & 0xFFFF));
  g->GetOTData()->SetCaretCount(n, advance);
  GLYPHCHANGE::End(font, glyphIndex, this);
}

void CGlyphProp::ApplyAll() {
  if (!font || !HasWindow()) return;
  // Return arrives here as well as the button, so the button's state has to be checked again.
  if (LPane* button = FindChildPane(kApplyButton); button && !button->IsEnabled()) return;
  // Also refreshes the page's fields from the controls; the code below depends on that.
  Apply(nullptr, 0);
  auto* document = dynamic_cast<FrameDocument*>(selectionSource);
  if (selectionSource && document && AfxIsLiveHost(selectionSource)) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      if (!document->IsGlyphCellSelected(i)) continue;
      GLYPH* g = font->GetGlyph(i);
      // A mixed class leaves the glyphs as they are, and a glyph without a record needs none made
      // for class 0.
      if (glyphClass < 0 || (glyphClass == 0 && !g->otdata)) continue;
      const int32_t n = glyphClass == kLigatureClass ? ligatureCount : 1;
      // With an empty ligature field the class alone decides. Otherwise the part count must match
      // too: 1 caret matches a count of 2.
      const bool same =
          ClassOf(g) == glyphClass && (ligatureText.empty() || (g->otdata ? g->otdata->carets.count : 0) + 1 == n);
      if (same) continue;
      GLYPHCHANGE::Begin(font, i);
      g->GetOTData()->glyphClass = uint16_t(glyphClass);
      // Uses otdata directly, which relies on the GetOTData call just before.
      if (!ligatureText.empty()) g->otdata->SetCaretCount(n, int32_t(int16_t(g->GetAdvance(0, nullptr) & 0xFFFF)));
    }
  } else if (glyphIndex >= 0 && glyphIndex < font->GlyphCount()) {
    GLYPH* g = font->GetGlyph(glyphIndex);
    const std::vector<uint32_t> values = ParseUnicodeList(unicodes);
    // The lists are compared in order, so the same code points in another order count as a change.
    std::vector<uint32_t> old;
    for (int i = 0; i < g->UnicodeCount(); ++i) old.push_back(g->GetUnicode(i));
    const std::string cut(vx::Utf8Prefix(name, kMaxNameBytes));
    // An empty name blocks the whole step, code points included: a glyph is not renamed to
    // nothing.
    if (!cut.empty() && (cut != (g->name ? g->name : "") || values != old)) {
      GLYPHCHANGE::Begin(font, glyphIndex);
      // Name and code points are replaced in one call, and the cell map is rebuilt after it
      // because it must follow the new values.
      font->RenameGlyph(glyphIndex, cut.c_str(), int(values.size()), values.data(), 0);
      font->RebuildCellMap();
    }
  }
  // Sent whether or not anything differed, once the button check has passed.
  TellMain(kMsgFontChanged, WPARAM(fontIndex), 0);
}

void CGlyphProp::OnReturn() {
  ApplyAll();
  TellMain(kMsgPanelCommand, kPropFocusCanvas, 0);
}

LRESULT CGlyphProp::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The high 16 bits hold the kind of message and the low 16 the control's id; other kinds go to
  // the base class.
  if ((message & 0xFFFF0000u) != kMsgControlNotify) return CParentProperty::WindowProc(message, wParam, lParam);
  switch (int32_t(message & 0xFFFFu)) {
    case kNameField:
    case kUnicodeField:
    case kDuplicatesBox:
      // The fields must be current before UpdateButtons, which tests them and not the controls.
      ReadControls();
      UpdateButtons();
      return 1;
    case kAutoUnicodeButton:
      UnicodesFromName();
      return 1;
    case kAutoNameButton:
      NameFromUnicodes();
      return 1;
    case kApplyButton:
      ApplyAll();
      return 1;
    case kExpandButton:
      SetExpanded(!expanded);
      return 1;
    case kClassesButton: {
      // The dialog edits the classes of one glyph, so a valid index is needed before GetGlyph.
      if (!font || glyphIndex < 0 || glyphIndex >= font->GlyphCount()) return 1;
      CGlyphClassDlg dialog(AfxGetMainWnd());
      dialog.font = font;
      dialog.glyph = font->GetGlyph(glyphIndex);
      // 900 is the result the dialog assigns to its button 1 in OnInitDialog; other results
      // announce nothing.
      if (dialog.DoModal() == 900) TellMain(kMsgPanelCommand, kPropClassesChanged, -1);
      return 1;
    }
    case kClassPopup:
      ReadControls();
      Enable(kLigatureField, font && glyphClass == kLigatureClass);
      // A glyph newly made a ligature starts with 2 parts, that is one caret. A count already in
      // the field is kept.
      if (glyphClass == kLigatureClass && ligatureText.empty()) {
        ligatureCount = 2;
        ligatureText.assign(1, '2');
      }
      PushControls();
      return 1;
    default:
      return CParentProperty::WindowProc(message, wParam, lParam);
  }
}
