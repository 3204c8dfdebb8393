// The anchors tab of the OpenType preview window: the current glyph's
// anchors, the glyphs that carry the counterpart anchor, their preview
// attached to the current glyph, and the composites built from the pairs.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/dialogs/frame_notifications.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "platform/carbon/carbon_events.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"
#include "windows/preview/host_geometry.h"

namespace {

// Sent at the end of CreateGlyphFromClicked once the name dialog has run, even when it was
// cancelled or no glyph was added.
constexpr int32_t kPanelRedrawGlyphWindow = 2006;

// Null for a missing font, an index out of range or a glyph without anchor data, so callers test
// one pointer instead of three conditions.
const OTGLYPHDATA* OTDataOf(const FONT* font, int32_t glyph) {
  const GLYPH* g = font && glyph >= 0 && glyph < font->GlyphCount() ? font->GetGlyph(glyph) : nullptr;
  return g ? g->otdata : nullptr;
}

}  // namespace

// Toggles the leading underscore, then drops trailing digits: "top" gives "_top", "_top" gives
// "top", and "top12" gives "_top". The result does not lead back to a numbered name. A null or
// empty name gives "_".
std::string CounterpartAnchorName(const char* name) {
  std::string n = name ? name : "";
  std::string other = !n.empty() && n[0] == '_' ? n.substr(1) : "_" + n;
  size_t end = other.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(other[end - 1]))) --end;
  // A name of digits alone keeps them.
  const size_t start = !other.empty() && other[0] == '_' ? 1 : 0;
  // For "_12" both end and start are 1, so the digits stay; for "_top12" end is 4 and the name is
  // cut to "_top".
  if (end > start) other.resize(end);
  return other;
}

// Scans the whole font and returns glyph indices in ascending order, leaving out the glyph itself.
// The result is empty when the glyph has no anchor data or the anchor index is out of range.
std::vector<int32_t> CounterpartAnchorGlyphs(const FONT* font, int32_t glyph, int32_t anchor) {
  std::vector<int32_t> out;
  const OTGLYPHDATA* data = OTDataOf(font, glyph);
  // Data is null whenever the font is, so this test also covers the use of font in the loop below.
  if (!data || anchor < 0 || anchor >= data->anchors.count) return out;
  const std::string wanted = CounterpartAnchorName(data->anchors.data[anchor].name);
  for (int32_t g = 0; g < font->GlyphCount(); ++g) {
    if (g == glyph) continue;
    const OTGLYPHDATA* other = OTDataOf(font, g);
    if (other && other->FindAnchor(wanted.c_str(), true) >= 0) out.push_back(g);
  }
  return out;
}

// ---- CFontAnchorsPreview ----

int CFontAnchorsPreview::OnGlyphClick(int slot) {
  if (!panel) return 0;
  // 0x0100 is Carbon's Command key bit. The slot has to be stored before the call, because
  // CreateGlyphFromClicked takes no argument and reads it from ClickedSlot.
  if (GetCurrentKeyModifiers() & 0x0100) {
    COTAnchorsDlg::ClickedSlot() = slot;
    panel->CreateGlyphFromClicked();
    return 1;
  }
  // A click on an empty slot or outside the run selects nothing but still counts as handled.
  if (slot >= 0 && slot < glyphCount && slots[slot].glyph >= 0)
    SendToMainWindow(kMsgSelectGlyph, WPARAM(slots[slot].glyph));
  return 1;
}

void CFontAnchorsPreview::OnRButtonDown(uint32_t keys, Point p) {
  // Kept before the base class handles the press: OnGlyphRightClick receives only a slot and takes
  // the menu's position from here.
  lastContextPoint = p;
  CFontPreview::OnRButtonDown(keys, p);
}

int CFontAnchorsPreview::OnGlyphRightClick(int slot) {
  if (!panel || slot < 0) return 0;
  // The menu's create command arrives later through OnCommand without a slot, so the slot is left
  // here for CreateGlyphFromClicked.
  COTAnchorsDlg::ClickedSlot() = slot;
  // The workspace's anchors menu, its commands for the panel.
  Point point = lastContextPoint;
  ClientToScreen(&point);
  ShowWorkspaceContextMenu(IDR_CONTEXT_ANCHORS, point, panel);
  return 1;
}

// ---- CAnchorsGenerateDlg ----

int32_t& CAnchorsGenerateDlg::Replace() {
  // Static, so the choice outlasts the dialog: the next one opens with it, and
  // CreateGlyphFromClicked reads it after DoModal returns.
  static int32_t replace = 0;
  return replace;
}

void CAnchorsGenerateDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs both to fill the dialog and to read it back, but the control may be attached
  // only once.
  if (!bound_) {
    DDX_Control(dx, kName, nameField);
    bound_ = true;
  }
  DDX_Text(dx, kName, name);
  DDX_Value(dx, kReplace, Replace());
}

int CAnchorsGenerateDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // CreateGlyphFromClicked compares DoModal's result with this same 900, so the two values must
  // change together.
  SetButtonRole(1, 900);
  nameField.SetSel(0, -1);
  return 1;
}

// ---- COTAnchorsDlg ----

int32_t& COTAnchorsDlg::ClickedSlot() {
  // Shared by all anchors panels, -1 until a first click. The value can outlive the glyph run it
  // was clicked in, so its reader checks the range again.
  static int32_t slot = -1;
  return slot;
}

void COTAnchorsDlg::DoDataExchange(CDataExchange* dx) {
  if (bound_) return;
  DDX_Control(dx, kList, list);
  DDX_Control(dx, kCombo, anchors);
  bound_ = true;
}

int COTAnchorsDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Set before the window is created, since the preview's click handlers do nothing without a
  // panel.
  preview.panel = this;
  preview.Create(0x50000000u, TakePlaceholder(*this, kPreviewPlace), this, kPreview);
  // SetFont may have run before the window existed, when it only stored the font; the preview gets
  // it here.
  preview.SetFontAndLayout(font_, 0);
  preview.anchorMode = 1;
  preview.SetPointSize(-1);
  Rect place{0, 0, 200, 200};
  list.GetClientRect(&place);
  const int32_t unicodeWidth = 60;
  // The glyph column takes what the Unicode column and an 18 pixel allowance leave, at least 40: a
  // list 200 wide gives 200 - 60 - 16 - 2 = 122.
  list.InsertColumn(0, OpenTypeText("IDSD_ANCHOR_GLYPH").c_str(), 0,
                    std::max(40, place.right - place.left - unicodeWidth - 16 - 2));
  list.InsertColumn(1, OpenTypeText("IDSD_UNICODE").c_str(), 1, unicodeWidth);
  list.SetExtendedStyle(37);
  Layout();
  return 1;
}

// Before the window exists only the two fields are kept. Afterwards the anchors must be filled
// before the list, because FillList works from the selection_ that FillAnchors sets.
void COTAnchorsDlg::SetFont(FONT* font, int32_t glyph) {
  font_ = font;
  glyph_ = font ? glyph : -1;
  if (!list.GetPane()) return;
  preview.SetFontAndLayout(font, 0);
  FillAnchors();
  FillList();
}

void COTAnchorsDlg::SetWeightVector(const WEIGHTVECTOR* weights) {
  preview.SetWeightVector(weights);
  preview.Invalidate();
}

void COTAnchorsDlg::OnFontClosed(FONT* font) {
  // Other fonts closing leave the panel alone. For its own font the fields are cleared first, then
  // the preview lets go of it and SetFont empties both lists.
  if (!font || font != font_) return;
  font_ = nullptr;
  glyph_ = -1;
  preview.DetachFont(font);
  SetFont(nullptr, -1);
}

void COTAnchorsDlg::DetachAll() {
  font_ = nullptr;
  glyph_ = -1;
  // Done here as well because SetFont returns before reaching the preview when the list has no
  // window.
  preview.SetFontAndLayout(nullptr, 0);
  SetFont(nullptr, -1);
}

// Repaints only when the change can show: a negative index, the current glyph, a glyph in the
// preview, or a component of one. A hidden panel skips the search.
void COTAnchorsDlg::OnGlyphChanged(FONT* font, int32_t glyph) {
  if (!font || font != font_ || !preview.GetPane() || !IsWindowVisible()) return;
  bool redraw = glyph < 0 || glyph == glyph_;
  for (int32_t i = 0; i < preview.glyphCount && !redraw; ++i) {
    const int32_t g = preview.slots[i].glyph;
    const GLYPH* shown = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
    redraw = g == glyph || (shown && shown->UsesComponent(glyph));
  }
  if (redraw) preview.Invalidate();
}

// Refills the combo from the current glyph and keeps the selected anchor by name, so moving from
// glyph to glyph stays on "top" where there is one. Without anchors selection_ is -1.
void COTAnchorsDlg::FillAnchors() {
  CRefString remembered;
  // The name has to be read before ResetContent discards it.
  if (anchors.GetCurSel() >= 0) anchors.GetLBText(anchors.GetCurSel(), remembered);
  anchors.ResetContent();
  selection_ = -1;
  if (const OTGLYPHDATA* data = OTDataOf(font_, glyph_))
    for (int32_t a = 0; a < data->anchors.count; ++a) {
      const int32_t item = anchors.AddString(data->anchors.data[a].name);
      // The anchor's index in the glyph travels with the item; FillList, RefreshPreview and
      // SelectedAnchorName use it rather than the item's position.
      anchors.SetItemData(item, uint32_t(a));
    }
  if (anchors.GetCount() == 0) return;
  selection_ = 0;
  // A name the new glyph lacks is found at -1, which max turns into the first item.
  if (remembered.c_str()[0]) selection_ = std::max(0, anchors.FindStringExact(-1, remembered.c_str()));
  anchors.SetCurSel(selection_);
}

// Checks the stored index against the glyph's present anchor count, as anchors may have gone since
// the combo was filled. The pointer belongs to the glyph's data; null means no usable selection.
const char* COTAnchorsDlg::SelectedAnchorName() const {
  const OTGLYPHDATA* data = OTDataOf(font_, glyph_);
  if (!data || selection_ < 0 || selection_ >= anchors.GetCount()) return nullptr;
  const int32_t a = int32_t(anchors.GetItemData(selection_));
  return a >= 0 && a < data->anchors.count ? data->anchors.data[a].name : nullptr;
}

void COTAnchorsDlg::FillList() {
  list.DeleteAllItems();
  checkedCount = 0;
  const OTGLYPHDATA* data = OTDataOf(font_, glyph_);
  if (font_ && data && selection_ >= 0 && data->anchors.count > 0) {
    const int32_t anchor = int32_t(anchors.GetItemData(selection_));
    int32_t row = 0;
    for (int32_t g : CounterpartAnchorGlyphs(font_, glyph_, anchor)) {
      const GLYPH* glyph = font_->GetGlyph(g);
      list.InsertItem(row, glyph->name ? glyph->name : "");
      char code[16] = "";
      // At least four hexadecimal digits: 0x41 shows as "0041", 0x1F600 as "1f600". Glyphs without
      // a code keep an empty cell.
      if (glyph->UnicodeCount() > 0) std::snprintf(code, sizeof code, "%.4x", unsigned(glyph->GetUnicode(0)));
      list.SetItemText(row, 1, code);
      list.SetItemData(row, g);
      // Only the first kCheckedRows rows start checked, which limits the initial preview when many
      // glyphs match.
      if (row < kCheckedRows && list.GetList()) list.GetList()->SetCheck(row, 1);
      ++row;
    }
  }
  // Also runs for an empty list, so the preview drops the glyphs of the previous anchor.
  RefreshPreview();
}

void COTAnchorsDlg::ReloadForAnchor() {
  // FillList reads selection_, not the combo, so the new choice must be copied first.
  selection_ = anchors.GetCurSel();
  FillList();
}

// Rebuilds the preview from the checked rows in list order, so a slot number is a rank among
// checked rows, not a row number.
void COTAnchorsDlg::RefreshPreview() {
  std::vector<int> glyphs;
  checkedCount = 0;
  for (int32_t r = 0; r < list.GetItemCount(); ++r)
    if (list.GetCheck(r)) {
      ++checkedCount;
      // Rows beyond the preview's slots are not drawn but stay in checkedCount, and
      // GenerateChecked still uses them.
      if (int32_t(glyphs.size()) < CFontPreview::kMaxSlots) glyphs.push_back(int(list.GetItemData(r)));
    }
  preview.SetFontAndLayout(font_, 0);
  preview.SetGlyphRun(glyphs.data(), int(glyphs.size()));
  preview.currentGlyph = glyph_;
  preview.anchorIndex = selection_ >= 0 ? int32_t(anchors.GetItemData(selection_)) : -1;
  preview.scroll = Point{0, 0};
  preview.Invalidate();
}

// Row -1, which WindowProc passes when a notice has no record, is ignored.
void COTAnchorsDlg::OpenListedGlyph(int32_t row) {
  if (row >= 0 && row < list.GetItemCount()) SendToMainWindow(kMsgSelectGlyph, WPARAM(list.GetItemData(row)));
}

void COTAnchorsDlg::AddAnchor() { COpenTypeDlg::AddAnchorToCurrentGlyph(); }

// Decides which glyph of a pair is the base. With "_top" selected on "acute" and "a" listed, base
// is "a" and mark "acute"; with "top" selected on "a" and "acute" listed, the result is the same.
// On false both strings are left untouched.
bool COTAnchorsDlg::PairNames(int32_t other, std::string& base, std::string& mark) const {
  const char* anchor = SelectedAnchorName();
  const GLYPH* current = font_ && glyph_ >= 0 ? font_->GetGlyph(glyph_) : nullptr;
  const GLYPH* listed = font_ && other >= 0 && other < font_->GlyphCount() ? font_->GetGlyph(other) : nullptr;
  if (!anchor || !current || !listed || !current->name || !listed->name) return false;
  // A mark anchor selected: the listed glyph is the base.
  const bool currentIsMark = anchor[0] == '_';
  base = currentIsMark ? listed->name : current->name;
  mark = currentIsMark ? current->name : listed->name;
  return true;
}

// Builds one composite from the current glyph and the clicked preview glyph, under a name the user
// confirms. The slot, both glyphs' data and the selected anchor are checked before the dialog
// opens.
void COTAnchorsDlg::CreateGlyphFromClicked() {
  const int32_t slot = ClickedSlot();
  if (!font_ || !OTDataOf(font_, glyph_) || slot < 0 || slot >= preview.glyphCount) return;
  const int32_t other = preview.slots[slot].glyph;
  const char* anchor = SelectedAnchorName();
  std::string base, mark;
  if (!anchor || !OTDataOf(font_, other) || !PairNames(other, base, mark)) return;
  // The generator gets the mark's side of the pair whichever side is selected: "top" and "_top"
  // both give "_top", cut to 63 characters.
  const std::string markAnchor = (anchor[0] == '_' ? std::string(anchor) : "_" + std::string(anchor)).substr(0, 63);
  CAnchorsGenerateDlg ask(this);
  ask.name = (base + mark).c_str();
  if (ask.DoModal() == 900 && ask.name.c_str()[0]) {
    // For base "a", mark "acute" and the proposed name this reads "a+acute=aacute".
    const std::string recipe = base + "+" + mark + "=" + ask.name.c_str();
    const bool replace = CAnchorsGenerateDlg::Replace() != 0;
    GLYPH* made = font_->GenerateGlyph(recipe.c_str(), nullptr, false, replace ? 3u : 1u, markAnchor.c_str());
    if (made) {
      int existing = -1;
      const bool exists = font_->FindGlyphByName(ask.name.c_str(), &existing, 1);
      if (exists && !replace) {
        // Without the replace option a glyph of that name stays as it is; the new one has not been
        // handed to the font, so it is freed here.
        delete made;
      } else {
        // The name can exist here only when replacing was chosen, and then AddGlyph gets 8.
        const int32_t index = font_->AddGlyph(made, exists ? 8u : 0u);
        if (index >= 0) {
          NotifyFontGlyphChanged(index, font_);
          NotifyFontChanged(int32_t(SendToMainWindow(kMsgQueryCurrentFontIndex)), 2);
          SendToMainWindow(kMsgSelectGlyph, WPARAM(index));
        }
      }
    }
  }
  SendPanelCommand(kPanelRedrawGlyphWindow, 0);
}

// Sends all checked pairs as one blank-separated list, such as "a+acute=aacute e+acute=eacute".
// Rows whose names cannot be resolved are skipped.
void COTAnchorsDlg::GenerateChecked() {
  const char* anchor = SelectedAnchorName();
  if (!font_ || glyph_ < 0 || !anchor) return;
  std::string recipes;
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    std::string base, mark;
    if (!list.GetCheck(r) || !PairNames(int32_t(list.GetItemData(r)), base, mark)) continue;
    if (!recipes.empty()) recipes += " ";
    recipes += base + "+" + mark + "=" + base + mark;
  }
  // The underscore is normalised, so selecting "top" or "_top" gives the same suffix "_top".
  const std::string suffix = "_" + std::string(anchor[0] == '_' ? anchor + 1 : anchor);
  ADDGLYPHSREQUEST request;
  request.list = recipes.c_str();
  request.suffix = suffix.c_str();
  // The request is a local passed by address, so it must be used up before this call returns.
  SendPanelCommand(kPanelAddGlyphs, reinterpret_cast<intptr_t>(&request));
}

void COTAnchorsDlg::Layout() {
  // A size message can arrive while the children are still being created.
  if (!preview.GetPane() || !list.GetPane()) return;
  Rect client{};
  GetClientRect(&client);
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  // Both places are read before either child moves, because the list takes its top from the
  // preview.
  Rect p = ChildPlace(*this, preview), l = ChildPlace(*this, list);
  // The top left corner stays and the other edges follow the window 3 pixels inside it: a width of
  // 300 puts the right edge at 297. The preview never gets smaller than 20 by 20.
  preview.MoveWindow(
      PlaceRect(p.left, p.top, int16_t(std::max(p.left + 20, w - 3)), int16_t(std::max(p.top + 20, h - 3))));
  list.MoveWindow(PlaceRect(l.left, p.top, l.right, int16_t(std::max(l.top + 20, h - 3))));
  preview.RecalcLayout();
  Invalidate();
}

bool COTAnchorsDlg::OnCommand(uint32_t id) {
  switch (id) {
    case ID_OT_ADDANCHOR:
      AddAnchor();
      return true;
    case ID_OTS_RTL:
      // Flips the bit that CommandState reports as the check mark.
      preview.style ^= kRunRightToLeft;
      preview.Invalidate();
      return true;
    case ID_ANCHORS_CREATENEWGLYPH:
      CreateGlyphFromClicked();
      return true;
    case ID_ANCHOR_GENERATE:
      GenerateChecked();
      return true;
    default:
      return false;
  }
}

// Returns -1 for commands that are not the panel's, 0 for disabled and 1 for enabled; check is
// written only for the right-to-left toggle.
int COTAnchorsDlg::CommandState(uint32_t id, int& check) {
  switch (id) {
    case ID_OT_ADDANCHOR: {
      auto* window = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryActiveDocument, 0));
      return window && window->SendMessage(kMsgQueryWindowKind) == kGlyphWindowKind ? 1 : 0;
    }
    case ID_OTS_RTL:
      check = (preview.style & kRunRightToLeft) ? 1 : 0;
      return font_ ? 1 : 0;
    case ID_ANCHOR_GENERATE:
      // Uses the count RefreshPreview left, so every change of a check mark has to pass through
      // it.
      return anchors.GetCount() > 0 && checkedCount > 0 ? 1 : 0;
    case ID_ANCHORS_CREATENEWGLYPH:
      return 1;
    default:
      return -1;
  }
}

LRESULT COTAnchorsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const auto listNotice = [](uint32_t code, int32_t id) {
    // Packs the low 12 bits of the notice code above the control id: code 0xFFFFFF9B contributes
    // 0xF9B0000.
    return kMsgReflected + ((code & 0xFFF) << 16) + uint32_t(id);
  };
  if (AnchorsFollowFrame(*this, message, wParam, lParam)) return 1;
  if (message == (kMsgControlNotify | kCombo)) {
    ReloadForAnchor();
    return 1;
  }
  if (message == listNotice(kLVNItemChanged, kList)) {
    RefreshPreview();
    return 1;
  }
  if (message == listNotice(kLVNDoubleClick, kList)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    OpenListedGlyph(record ? int32_t(record->w[3]) : -1);
    return 1;
  }
  if (message == WM_SIZE) {
    // The base class handles the new size first, then Layout places the children in it.
    CPanelDlg::WindowProc(message, wParam, lParam);
    Layout();
    return 0;
  }
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnCommand(id); },
          [this](uint32_t id, int& check) { return CommandState(id, check); }))
    return 1;
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
