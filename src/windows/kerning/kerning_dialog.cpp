// The pair kerning editor.
#include "windows/kerning/kerning_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/view_map.h"
#include "controls/lists/list_ctrl.h"
#include "controls/panels/msg_dlg.h"
#include "framework/window_messages.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/gdi_objects.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/undo_history.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/kerning/kerning_shared.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/pane_painting.h"

namespace {

// Caps the names offered in the two combos. ChooseLeft and ChooseRight look a name up in the font,
// not in the combo, so a glyph beyond the cap can still be reached by its name.
constexpr int32_t kMostNames = 500;

// Context for ComparePairRows, which gets nothing but two item data values. SortList sets all
// three before SortItems and clears the font afterwards; with a null font the comparator calls all
// rows equal.
const FONT* gPairSortFont = nullptr;
int32_t gPairSortColumn = 0, gPairSortMaster = 0;

std::string ComboText(const CComboBox& combo) {
  CRefString text;
  combo.GetLBText(-1, text);
  return text.c_str();
}

// Gives an empty string, not null, for a missing font, glyph or name, so results can go straight
// into strcmp or std::string. The pointer is the glyph's own name and must not outlive it.
const char* NameOf(const FONT* font, int32_t g) {
  const GLYPH* glyph = font ? font->GetGlyph(g) : nullptr;
  return glyph && glyph->name ? glyph->name : "";
}

// The comparator of the pair rows (item data: left glyph << 16 | pair).
int ComparePairRows(intptr_t a, intptr_t b, intptr_t) {
  const FONT* font = gPairSortFont;
  if (!font) return 0;
  const GLYPH* la = font->GetGlyph(int32_t(a >> 16));
  const GLYPH* lb = font->GetGlyph(int32_t(b >> 16));
  // Rows whose glyph is gone sort before the others and count as equal among themselves, which
  // keeps the order consistent for the sort.
  if (!la || !lb) return la ? 1 : lb ? -1 : 0;
  const int32_t pa = int32_t(a & 0xFFFF), pb = int32_t(b & 0xFFFF);
  // A pair index past the end of the glyph's list becomes -1 and is handled below like a missing
  // right glyph, so a stale row doesn't read outside the array.
  const int32_t ra = pa < la->kernRight.count ? la->kernRight.data[pa] : -1;
  const int32_t rb = pb < lb->kernRight.count ? lb->kernRight.data[pb] : -1;
  const GLYPH* ga = font->GetGlyph(ra);
  const GLYPH* gb = font->GetGlyph(rb);
  if (!ga || !gb) return ga ? 1 : gb ? -1 : 0;
  const int left = std::strcmp(la->name ? la->name : "", lb->name ? lb->name : "");
  const int right = std::strcmp(ga->name ? ga->name : "", gb->name ? gb->name : "");
  switch (gPairSortColumn) {
    case 0:
      return left ? left : right;
    case 1:
      return right ? right : left;
    case 2: {
      const int32_t va = la->GetKerningValue(pa, gPairSortMaster, nullptr);
      const int32_t vb = lb->GetKerningValue(pb, gPairSortMaster, nullptr);
      // Rows with equal kerning fall back to the left and then the right name.
      if (va != vb) return va < vb ? -1 : 1;
      return left ? left : right;
    }
    default:
      return a < b ? -1 : a > b ? 1 : 0;
  }
}

// Whether the combos list the name: not empty, no "_" start, no ".notdef",
// ".null" or "null..." and no plain "uniXXXX".
bool ListedName(const char* name) {
  if (!name || !*name || name[0] == '_') return false;
  if (!std::strcmp(name, ".notdef") || !std::strcmp(name, ".null") || !std::strncmp(name, "null", 4)) return false;
  // Length and prefix decide; the last four characters are not looked at. "uni0041" has 7
  // characters and is left out, "uni0041.sc" has 10 and is listed.
  return !(std::strlen(name) == 7 && !std::strncmp(name, "uni", 3));
}

}  // namespace

// ---- CKerningPreview ----

LRESULT CKerningPreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// Reads its state from the editor at each paint, so the dialog's methods change their fields first
// and then call Invalidate. Without an editor, font or left glyph the pane stays white inside its
// frame.
void CKerningPreview::Paint() {
  if (!GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(255, 255, 255));
  CKerningDialog* e = editor;
  FONT* font = e ? e->font : nullptr;
  const int32_t left = e ? e->LeftOfOperations() : -1;
  GLYPH* leftGlyph = font ? font->GetGlyph(left) : nullptr;
  if (leftGlyph) {
    int32_t right = -1, k = 0;
    // Grey marks a right glyph that has no pair with the left one yet and is shown unkerned (k
    // stays 0). An existing pair is drawn in black with its kerning in the current master.
    uint32_t colour = RGB(192, 192, 192);
    if (e->pairIndex >= 0 && e->pairIndex < leftGlyph->kernRight.count) {
      right = leftGlyph->kernRight.data[e->pairIndex];
      k = leftGlyph->GetKerningValue(e->pairIndex, e->master, nullptr);
      colour = RGB(0, 0, 0);
    } else {
      right = e->rightGlyph;
    }
    LONGRECT inner = client;
    inner.left += 2;
    inner.top += 2;
    inner.right -= 2;
    inner.bottom -= 2;
    VIEWMAP view;
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs a low bound that is
    // not above the high one, even for a font reporting no layers.
    DRAWPARAMS params(std::clamp(e->master, 0, std::max(font->LayerCount() - 1, 0)));
    params.viewmap = &view;
    FitGlyphView(leftGlyph, &params, 100, &inner, font, 0, font->UnitsPerEm());
    // params holds a pointer to view, so setting originX after the fit moves the next glyph drawn.
    // The right glyph is placed the same way, at the scale fitted for the left one.
    view.originX = int32_t(inner.left) + 6;
    const double angle = font->info.italic_angle * M_PI / 180.0;
    // An italic angle that is not a finite number gives upright drawing instead of spreading NaN
    // into the coordinates.
    const double slant = std::isfinite(angle) ? std::tan(angle) : 0;
    GLYPHREF leftRef(leftGlyph);
    leftRef.layers = leftGlyph->layers;
    DrawGlyphInPreview(&leftRef, &params, &dc, RGB(0, 0, 0), font, slant, 100);
    const int32_t advance = int32_t(leftGlyph->GetAdvance(params.layer, nullptr) & 0xFFFF);
    // ceil(x - 0.5) rounds to the nearest pixel, with halves going down. Advance 600, kerning -50
    // and scale 0.25 give 137.5, so the right glyph starts 137 pixels after the left origin.
    const int32_t originX = view.originX + int32_t(std::ceil((advance + k) * view.scaleX - 0.5));
    if (GLYPH* rightGlyph = font->GetGlyph(right)) {
      view.originX = originX;
      GLYPHREF rightRef(rightGlyph);
      rightRef.layers = rightGlyph->layers;
      const bool empty = rightGlyph->nodeCount == 0 && !(rightGlyph->components && rightGlyph->components->count);
      if (!empty) {
        DrawGlyphInPreview(&rightRef, &params, &dc, colour, font, slant, 100);
      } else {
        // A space shows as a bracket below the baseline.
        dc.CopyPixMapToPort();
        dc.ReleasePixMap();
        // The bracket spans the advance of the empty glyph, rounded the same way as originX, so
        // its width shows the space the glyph takes up.
        const int32_t a =
            originX + int32_t(std::ceil((rightGlyph->GetAdvance(params.layer, nullptr) & 0xFFFF) * view.scaleX - 0.5));
        const int32_t y = view.originY;
        dc.SaveDC();
        dc.SetColors(GetSysColor(7), RGB(255, 255, 255));
        dc.MoveTo(originX, y + 2);
        dc.LineTo(originX, y + 6);
        dc.LineTo(a + 1, y + 6);
        dc.MoveTo(originX, y + 5);
        dc.LineTo(a, y + 5);
        dc.LineTo(a, y + 1);
        dc.RestoreDC();
      }
    }
    dc.CopyPixMapToPort();
    dc.ReleasePixMap();
  }
  dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

// ---- CKerningDialog ----

int32_t& CKerningDialog::CurrentGlyphOnly() {
  // One flag for the whole process: the constructor reads it and DoDataExchange writes it when
  // saving, so the next dialog opens with the last choice.
  static int32_t flag = 0;
  return flag;
}

CKerningDialog::CKerningDialog(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  preview.editor = this;
  currentGlyphOnly = CurrentGlyphOnly();
}

CKerningDialog::~CKerningDialog() = default;

void CKerningDialog::DoDataExchange(CDataExchange* dx) {
  // DoDataExchange runs on every UpdateData, in both directions, while the controls must be
  // attached just once.
  if (!bound_) {
    DDX_Control(dx, kList, list);
    DDX_Control(dx, kLeftCombo, leftCombo_);
    DDX_Control(dx, kRightCombo, rightCombo_);
    DDX_Control(dx, kMasterSelector, masters_);
    DDX_Control(dx, kLeftClasses, leftMenu_);
    DDX_Control(dx, kRightClasses, rightMenu_);
    bound_ = true;
  }
  DDX_EditInt(dx, kValue, value);
  DDX_Value(dx, kCurrentGlyphOnly, currentGlyphOnly);
  DDX_Text(dx, kLeftName, leftName);
  DDX_Text(dx, kLeftCount, leftCount);
  DDX_Text(dx, kRightCount, rightCount);
  DDX_Text(dx, kNonZeroCount, nonZeroCount);
  // Limits apply when reading the controls: 1500 typed in the field becomes 1000 in value. This
  // also keeps the later conversion to short in StoreValue from overflowing.
  if (dx->m_bSaveAndValidate) {
    value = std::clamp(value, -1000, 1000);
    CurrentGlyphOnly() = currentGlyphOnly;
  }
}

// The left glyph that the preview, counts, class menus and pair deletion work on. In current-glyph
// mode it falls back to the current glyph, so a glyph without any pairs, and so without rows, can
// still be worked on.
int32_t CKerningDialog::LeftOfOperations() const {
  if (leftGlyph >= 0) return leftGlyph;
  return currentGlyphOnly ? currentGlyph : -1;
}

int CKerningDialog::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  const std::pair<int32_t, const char*> tips[] = {
      {kAdd, "IDSD_ADD_NEW_PAIR"}, {kDelete, "IDSD_DELETE_PAIR"}, {kDeleteAll, "IDSD_DELETE_ALL_PAIRS"}};
  for (const auto& [id, key] : tips)
    if (FindChildPane(id)) GetDlgItem(id)->SetToolTipText(KerningText(key).c_str());
  Rect client{0, 0, 0, 300};
  list.GetClientRect(&client);
  // The two name columns share what remains after the 60 of the value column and a reserve of 16:
  // a client width of 300 gives (300 - 76) / 2 = 112 each. Narrow lists still get 60.
  const int32_t w = std::max(60, (client.right - client.left - 16 - 60) / 2);
  list.InsertColumn(0, KerningText("IDS_LEFTCHARACTER").c_str(), 0, w);
  list.InsertColumn(1, KerningText("IDS_CHARACTER").c_str(), 0, w);
  list.InsertColumn(2, KerningText("IDS_KERNING").c_str(), 0, 60);
  list.SetExtendedStyle(33);
  // The master must be known before FillList, because the value column shows the kerning of that
  // master.
  master = SetUpMasterSelector(this, masters_, kMasterSelector, kMasterLabel, font, master, false);
  int32_t added = 0;
  for (int32_t g = 0; font && g < font->GlyphCount() && added < kMostNames; ++g) {
    const char* name = NameOf(font, g);
    if (!font->GetGlyph(g) || !ListedName(name)) continue;
    leftCombo_.AddString(name);
    rightCombo_.AddString(name);
    ++added;
  }
  PlacePreview(this, &preview, kPreviewFrame, kPreview);
  // Without a valid current glyph the remembered choice can't apply. It has to be dropped before
  // UpdateData shows the check box and before FillList filters by it.
  if (!font || !font->GetGlyph(currentGlyph)) {
    currentGlyphOnly = 0;
    EnableDlgItem(kCurrentGlyphOnly, false);
  }
  UpdateData(false);
  FillList();
  SortList(0);
  currentRow = list.GetItemCount() > 0 ? 0 : -1;
  if (currentRow >= 0) {
    // Taken from row 0 after the sort: the first row in name order is rarely the first pair
    // inserted.
    const intptr_t data = list.GetItemData(0);
    leftGlyph = int32_t(data >> 16);
    pairIndex = int32_t(data & 0xFFFF);
    SelectRow(0);
    if (!currentGlyphOnly) leftCombo_.SetWindowText(NameOf(font, leftGlyph));
  } else {
    leftGlyph = pairIndex = -1;
  }
  preview.Invalidate();
  UpdateCounts();
  ShowPair(currentRow, true);
  FillClassMenus();
  UpdateControls();
  // Set last, because StoreValue returns early until then. Change notices caused by filling the
  // value field during set-up therefore write nothing to the font.
  initialised = 1;
  return 1;
}

// The caller guarantees that the glyph exists and that pair lies inside its kernRight list. The
// row number returned by InsertItem is used from there on, not the requested position.
void CKerningDialog::InsertRow(int32_t at, int32_t g, int32_t pair) {
  const GLYPH* glyph = font->GetGlyph(g);
  const int32_t row = list.InsertItem(at, NameOf(font, g));
  list.SetItemText(row, 1, NameOf(font, glyph->kernRight.data[pair]));
  list.SetItemText(row, 2, std::to_string(glyph->GetKerningValue(pair, master, nullptr)).c_str());
  // Packs the row's identity so that it survives sorting: pair 3 of glyph 5 is (5 << 16) | 3 =
  // 327683. Data >> 16 gives back 5, data & 0xFFFF gives 3.
  list.SetItemData(row, (intptr_t(g) << 16) | pair);
}

void CKerningDialog::FillList() {
  list.SetRedraw(false);
  list.DeleteAllItems();
  // The limits of 65536 here and on the pairs follow from the item data: a larger pair index would
  // spill into the glyph half.
  for (int32_t g = 0; font && g < font->GlyphCount() && g < 65536; ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || (currentGlyphOnly && g != currentGlyph)) continue;
    // A pair whose right glyph is not in the font gets no row, so the list can hold fewer rows
    // than the glyphs have pairs.
    for (int32_t p = 0; p < glyph->kernRight.count && p < 65536; ++p)
      if (font->GetGlyph(glyph->kernRight.data[p])) InsertRow(list.GetItemCount(), g, p);
  }
  list.SetRedraw(true);
}

// Sorts by the given column for the current master. The selecting flag makes OnRowSelected ignore
// selection notices sent while rows move. Item data travels with the rows, so leftGlyph and
// pairIndex stay valid and just currentRow has to be found again.
void CKerningDialog::SortList(int32_t column) {
  gPairSortFont = font;
  gPairSortColumn = column;
  gPairSortMaster = master;
  selecting = 1;
  list.SortItems(ComparePairRows, 0);
  selecting = 0;
  gPairSortFont = nullptr;
  int32_t at = list.GetFirstSelectedItemPosition();
  const int32_t selected = at > 0 ? list.GetNextSelectedItem(at) : -1;
  if (selected >= 0) {
    currentRow = selected;
    list.EnsureVisible(selected);
  }
}

// Makes row the single selected one, or clears the selection for -1. It sets currentRow but not
// leftGlyph or pairIndex, which stay the caller's job. It resets selecting to 0 at the end, so
// don't call it inside another block that relies on that flag.
void CKerningDialog::SelectRow(int32_t row) {
  selecting = 1;
  for (int32_t r = 0; r < list.GetItemCount(); ++r)
    if (r != row && list.GetItemState(r, kLCLCSelected)) list.SetItemState(r, 0, kSelectedFocused);
  if (row >= 0) {
    list.SetItemState(row, kSelectedFocused, kSelectedFocused);
    list.EnsureVisible(row);
  }
  selecting = 0;
  currentRow = row;
}

int32_t CKerningDialog::FindRowByData(intptr_t data) const {
  for (int32_t r = 0; r < list.GetItemCount(); ++r)
    if (list.GetItemData(r) == data) return r;
  return -1;
}

// Brings the fields in line with a row. With no valid row, value keeps its last number, which is
// what AddPair will use for a new pair. ChooseRight passes updateCombo false, so the text being
// entered there is not set again.
void CKerningDialog::ShowPair(int32_t row, bool updateCombo) {
  if (font && row >= 0 && row < list.GetItemCount()) {
    const intptr_t data = list.GetItemData(row);
    const GLYPH* glyph = font->GetGlyph(int32_t(data >> 16));
    const int32_t p = int32_t(data & 0xFFFF);
    if (glyph && p < glyph->kernRight.count) {
      leftGlyph = int32_t(data >> 16);
      rightGlyph = glyph->kernRight.data[p];
      const int32_t item = rightCombo_.FindStringExact(-1, NameOf(font, rightGlyph));
      if (item >= 0) rightCombo_.SetCurSel(item);
      if (updateCombo) rightCombo_.SetWindowText(NameOf(font, rightGlyph));
      value = glyph->GetKerningValue(p, master, nullptr);
    }
  } else if (currentGlyphOnly) {
    leftName = NameOf(font, currentGlyph);
  }
  UpdateData(false);
}

void CKerningDialog::ChooseLeft(const std::string& name) {
  int g = -1;
  // An unknown or half-typed name clears the selection and both indices instead of leaving the
  // previous pair open to editing.
  if (!font || !font->FindGlyphByName(name.c_str(), &g, 1) || g < 0) {
    SelectRow(-1);
    leftGlyph = pairIndex = -1;
  } else if (g == leftGlyph) {
    // OnRowSelected sets leftGlyph before it writes the combo, so a change notice caused by that
    // write ends here and doesn't jump to the glyph's first row.
    return;
  } else {
    int32_t row = -1;
    for (int32_t r = 0; r < list.GetItemCount() && row < 0; ++r)
      if (int32_t(list.GetItemData(r) >> 16) == g) row = r;
    SelectRow(row);
    pairIndex = row >= 0 ? int32_t(list.GetItemData(row) & 0xFFFF) : -1;
    // Set even if the glyph has no row, so that a first pair can be added to it.
    leftGlyph = g;
  }
  UpdateCounts();
  ShowPair(currentRow, true);
  FillClassMenus();
  preview.Invalidate();
  UpdateControls();
}

void CKerningDialog::ChooseRight(const std::string& name) {
  const int32_t left = LeftOfOperations();
  GLYPH* glyph = font ? font->GetGlyph(left) : nullptr;
  int g = -1;
  if (glyph && font->FindGlyphByName(name.c_str(), &g, 1) && g >= 0) {
    rightGlyph = g;
    const int32_t p = glyph->FindKerningPair(g);
    // When the pair is already the chosen one the selection is left alone. Otherwise a right glyph
    // without a pair, or without a row, ends with currentRow and pairIndex at -1, the state in
    // which Add can be enabled.
    if (p != pairIndex) {
      const int32_t row = p >= 0 ? FindRowByData((intptr_t(left) << 16) | p) : -1;
      SelectRow(row);
      pairIndex = row >= 0 ? p : -1;
    }
  }
  UpdateCounts();
  ShowPair(currentRow, false);
  FillClassMenus();
  preview.Invalidate();
  UpdateControls();
}

void CKerningDialog::OnRowSelected(int32_t row) {
  // The flag drops notices caused by the dialog's own list changes; those callers set leftGlyph
  // and pairIndex themselves.
  if (selecting || !font || row < 0 || row >= list.GetItemCount()) return;
  if (!list.GetItemState(row, kLCLCSelected)) return;
  currentRow = row;
  const intptr_t data = list.GetItemData(row);
  leftGlyph = int32_t(data >> 16);
  pairIndex = int32_t(data & 0xFFFF);
  leftName = NameOf(font, leftGlyph);
  if (!currentGlyphOnly) {
    const int32_t item = leftCombo_.FindStringExact(-1, NameOf(font, leftGlyph));
    if (item >= 0) leftCombo_.SetCurSel(item);
    leftCombo_.SetWindowText(NameOf(font, leftGlyph));
  }
  preview.Invalidate();
  UpdateCounts();
  ShowPair(row, true);
  FillClassMenus();
  UpdateControls();
}

// Edits reach the font at once, not on OK. After a change to a glyph other than the current one,
// Cancel is disabled for the rest of the dialog.
void CKerningDialog::ChangedGlyph(int32_t g) {
  if (g != currentGlyph) {
    otherGlyphChanged = true;
    EnableDlgItem(kCancel, false);
  }
}

// Runs on each notice from the value field and writes through to the font. Comparing with the
// stored value first means that a notice without a real change opens no undo step and sends no
// notification.
void CKerningDialog::StoreValue() {
  if (!initialised || !font) return;
  UpdateData(true);
  GLYPH* glyph = font->GetGlyph(leftGlyph);
  if (glyph && pairIndex >= 0 && pairIndex < glyph->kernRight.count &&
      glyph->GetKerningValue(pairIndex, master, nullptr) != value) {
    {
      GLYPHCHANGE change(font, leftGlyph, kUndoMarked);
      // kernValues holds one run of layer values per pair. The master is clamped to this glyph's
      // own layer count, which can be smaller than the selected index.
      glyph->kernValues->GetAt(pairIndex)[std::clamp(master, 0, glyph->layers - 1)] = short(value);
    }
    ChangedGlyph(leftGlyph);
    if (currentRow >= 0) list.SetItemText(currentRow, 2, std::to_string(value).c_str());
    preview.Invalidate();
    NotifyFontGlyphChanged(leftGlyph, font);
    UpdateCounts();
  }
  UpdateControls();
}

void CKerningDialog::AddPair() {
  // In current-glyph mode the pair goes to the current glyph, whatever row was chosen before.
  const int32_t left = currentGlyphOnly ? currentGlyph : leftGlyph;
  GLYPH* glyph = font ? font->GetGlyph(left) : nullptr;
  if (!glyph) return;
  const std::string name = ComboText(rightCombo_);
  int g = -1;
  // An unknown name or an existing pair ends the call before anything changes, so adding can't
  // create a duplicate.
  if (!font->FindGlyphByName(name.c_str(), &g, 1) || g < 0 || glyph->FindKerningPair(g) >= 0) return;
  UpdateData(true);
  {
    GLYPHCHANGE change(font, left, kUndoMarked);
    glyph->AppendKerningPair(g, value, std::clamp(master, 0, glyph->layers - 1));
  }
  ChangedGlyph(left);
  NotifyFontGlyphChanged(left, font);
  leftGlyph = left;
  rightGlyph = g;
  // The new pair is last in the glyph's list, so the indices stored in the other rows stay right.
  pairIndex = glyph->kernRight.count - 1;
  // The row goes in at the current position, or at the top if there is none (-1 becomes 0), and is
  // not sorted into place until the next sort.
  InsertRow(std::max(currentRow, 0), left, pairIndex);
  SelectRow(std::max(currentRow, 0));
  UpdateCounts();
  UpdateData(false);
  preview.Invalidate();
  UpdateControls();
}

void CKerningDialog::DeletePair() {
  const int32_t left = LeftOfOperations();
  GLYPH* glyph = font ? font->GetGlyph(left) : nullptr;
  if (!glyph || currentRow < 0 || pairIndex < 0 || pairIndex >= glyph->kernRight.count) return;
  const int32_t removed = pairIndex, oldRow = currentRow;
  // Removing the row can send selection notices; they must not move pairIndex while the pair is
  // still to be deleted.
  selecting = 1;
  list.DeleteItem(oldRow);
  selecting = 0;
  ChangedGlyph(leftGlyph);
  {
    GLYPHCHANGE change(font, left, kUndoMarked);
    glyph->RemoveKerningPair(glyph->kernRight.data[removed]);
    // A glyph left without pairs gives up its value table too; the pointer is cleared so that
    // nothing uses the freed table.
    if (glyph->kernRight.count == 0) {
      delete glyph->kernValues;
      glyph->kernValues = nullptr;
    }
  }
  // The rows of the glyph's later pairs move down by one.
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    // With pair 3 of glyph 5 removed, the row of pair 4 goes from 327684 to 327683. Subtracting
    // from the whole word is enough: the index is above removed, so at least 1, and never borrows
    // from the glyph half.
    const intptr_t data = list.GetItemData(r);
    if (int32_t(data >> 16) == left && int32_t(data & 0xFFFF) > removed) list.SetItemData(r, data - 1);
  }
  // While the glyph still has pairs, the row that moved up into the gap is chosen, or the last
  // one. It may belong to another glyph, so leftGlyph is read again as well.
  if (glyph->kernRight.count > 0 && list.GetItemCount() > 0) {
    const int32_t row = std::min(oldRow, list.GetItemCount() - 1);
    SelectRow(row);
    pairIndex = int32_t(list.GetItemData(row) & 0xFFFF);
    leftGlyph = int32_t(list.GetItemData(row) >> 16);
  } else {
    SelectRow(-1);
    pairIndex = -1;
  }
  NotifyFontGlyphChanged(left, font);
  UpdateCounts();
  ShowPair(currentRow, true);
  FillClassMenus();
  preview.Invalidate();
  UpdateControls();
}

void CKerningDialog::DeleteAllPairs() {
  // Every pair the list shows goes, after a question; Cancel can no longer
  // put them back.
  if (!font || list.GetItemCount() == 0) return;
  CMsgDlg box(this);
  box.headline = KerningFormat("IDSD_ALL_LISTED_PAIRS_WILL_BE_DELETED", list.GetItemCount()).c_str();
  box.message = KerningText("IDSD_DO_YOU_WANT_TO_CONTINUE").c_str();
  box.okCaption = KerningText("IDS_YES").c_str();
  box.cancelCaption = KerningText("IDS_NO").c_str();
  // 900 is the answer of the Yes button; any other result leaves the font untouched.
  if (box.DoModal() != 900) return;
  std::vector<int32_t> glyphs;
  for (int32_t r = 0; r < list.GetItemCount(); ++r) glyphs.push_back(int32_t(list.GetItemData(r) >> 16));
  // A glyph has one row per pair, so duplicates are dropped to open each glyph once: rows of
  // glyphs 5, 5 and 9 give two changes, which is also the size handed to GLYPHCHANGES.
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  GLYPHCHANGES run(font, int32_t(glyphs.size()));
  for (int32_t g : glyphs) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    run.Begin(g, kUndoMarked);
    glyph->ClearKerning();
    run.End(g);
  }
  run.Finish();
  otherGlyphChanged = true;
  EnableDlgItem(kCancel, false);
  selecting = 1;
  list.DeleteAllItems();
  selecting = 0;
  // leftGlyph is kept, so new pairs can be added to the same glyph right away.
  currentRow = pairIndex = -1;
  NotifyFontGlyphChanged(-1, font);
  UpdateCounts();
  ShowPair(-1, true);
  preview.Invalidate();
  UpdateControls();
}

// Rewrites the value column in place; rows are not sorted again, so a list sorted by value keeps
// the order of the previous master. A selector without a choice (-1) counts as master 0.
void CKerningDialog::ShowMaster(int32_t m) {
  master = std::max(m, 0);
  for (int32_t r = 0; font && r < list.GetItemCount(); ++r) {
    const intptr_t data = list.GetItemData(r);
    const GLYPH* glyph = font->GetGlyph(int32_t(data >> 16));
    if (glyph)
      list.SetItemText(r, 2, std::to_string(glyph->GetKerningValue(int32_t(data & 0xFFFF), master, nullptr)).c_str());
  }
  UpdateCounts();
  ShowPair(currentRow, true);
  preview.Invalidate();
}

void CKerningDialog::SwitchCurrentGlyphOnly() {
  // Reads the check box before FillList filters by it, and through DoDataExchange also remembers
  // the choice for later dialogs.
  UpdateData(true);
  FillList();
  SortList(0);
  currentRow = list.GetItemCount() > 0 ? 0 : -1;
  leftGlyph = currentRow >= 0 ? int32_t(list.GetItemData(0) >> 16) : -1;
  pairIndex = currentRow >= 0 ? int32_t(list.GetItemData(0) & 0xFFFF) : -1;
  SelectRow(currentRow);
  preview.Invalidate();
  UpdateCounts();
  ShowPair(currentRow, true);
  FillClassMenus();
  UpdateControls();
}

// Counts the left glyph's pairs, the pairs in the whole font that share the right glyph, and the
// font's pairs with non-zero kerning in the current master. It walks all pairs of the font on each
// call.
void CKerningDialog::UpdateCounts() {
  leftCount = rightCount = nonZeroCount = "";
  const GLYPH* glyph = font ? font->GetGlyph(LeftOfOperations()) : nullptr;
  if (glyph) {
    const int32_t right =
        pairIndex >= 0 && pairIndex < glyph->kernRight.count ? glyph->kernRight.data[pairIndex] : rightGlyph;
    int32_t toRight = 0, nonZero = 0;
    for (int32_t g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* other = font->GetGlyph(g);
      if (!other) continue;
      for (int32_t p = 0; p < other->kernRight.count; ++p) {
        if (other->kernRight.data[p] == right) ++toRight;
        if (other->GetKerningValue(p, master, nullptr) != 0) ++nonZero;
      }
    }
    leftCount = std::to_string(glyph->kernRight.count).c_str();
    rightCount = std::to_string(toRight).c_str();
    nonZeroCount = std::to_string(nonZero).c_str();
  }
  // Written straight to the controls: UpdateData(false) would also rewrite the value field, and
  // StoreValue calls this while that field is being edited.
  SetDlgItemText(kLeftCount, leftCount.c_str());
  SetDlgItemText(kRightCount, rightCount.c_str());
  SetDlgItemText(kNonZeroCount, nonZeroCount.c_str());
}

void CKerningDialog::FillClassMenus() {
  // Emptied before the font check, so without a font both menus end up empty and UpdateControls
  // disables them.
  leftClasses.count = rightClasses.count = 0;
  leftMenu_.ResetContent();
  rightMenu_.ResetContent();
  if (!font) return;
  font->ListClassesOfGlyph(leftClasses, LeftOfOperations(), nullptr, '_');
  font->ListClassesOfGlyph(rightClasses, rightGlyph, nullptr, '_');
  for (bool right : {false, true}) {
    CComboBox& menu = right ? rightMenu_ : leftMenu_;
    GiveMenu(menu);
    const EXARRAY<int>& classes = right ? rightClasses : leftClasses;
    // Item 0 is the menu's title, so class i of the array sits at item i + 1. AnnounceClass
    // depends on this offset.
    menu.AddString(KerningText(right ? "IDSD_RIGHT_CLASSES" : "IDSD_LEFT_CLASSES").c_str());
    for (int32_t i = 0; i < classes.count; ++i) {
      char name[256] = {};
      FONT::GetClassName(name, 256, font->classes.data[classes.data[i]]);
      menu.AddString(name);
    }
    menu.SetCurSel(0);
  }
}

// Sends the class index for a picked item, for example item 3 sends classes.data[2], while the
// title (item 0) sends nothing. The menu then returns to its title, ready for the same class to be
// picked again.
void CKerningDialog::AnnounceClass(bool right, int32_t item) {
  const EXARRAY<int>& classes = right ? rightClasses : leftClasses;
  if (item >= 1 && item <= classes.count) SendFrameSetting(kSettingShowClass, classes.data[item - 1]);
  (right ? rightMenu_ : leftMenu_).SetCurSel(0);
}

void CKerningDialog::UpdateControls() {
  EnableDlgItem(kDeleteAll, list.GetItemCount() > 0);
  EnableDlgItem(kDelete, currentRow >= 0);
  // Adding needs a non-zero value and no current row, meaning that the chosen glyphs have no
  // listed pair yet. A pair that is zero in all layers would be dropped again by OnOK.
  EnableDlgItem(kAdd, value != 0 && currentRow < 0);
  ShowDlgItem(kLeftCombo, currentGlyphOnly ? 0 : 1);
  ShowDlgItem(kLeftName, currentGlyphOnly ? 1 : 0);
  EnableDlgItem(kLeftClasses, leftClasses.count > 0);
  EnableDlgItem(kRightClasses, rightClasses.count > 0);
}

// Tidies the kerning of the whole font before closing, not just the listed glyphs: pairs that are
// zero in all layers go without a question, repeated right glyphs after one.
void CKerningDialog::OnOK() {
  UpdateData(true);
  bool yesToAll = false;
  for (int32_t g = 0; font && g < font->GlyphCount(); ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || glyph->kernRight.count == 0) continue;
    bool asked = false, remove = false, begun = false;
    // Opens the undo step at the first real change, so glyphs that need no tidying are not
    // recorded. The matching End below runs under the same flag.
    const auto begin = [&] {
      if (!begun) GLYPHCHANGE::Begin(font, g, kUndoMarked);
      begun = true;
    };
    for (int32_t p = 0; p < glyph->kernRight.count; ++p) {
      bool allZero = true;
      // All layers are tested, so a pair that is zero in one master but kerned in another stays.
      for (int32_t l = 0; l < glyph->layers; ++l) allZero = allZero && glyph->GetKerningValue(p, l, nullptr) == 0;
      if (allZero) {
        begin();
        glyph->RemoveKerningPair(glyph->kernRight.data[p]);
        // The next pair has moved into this index; stepping back makes the loop look at it too.
        --p;
        continue;
      }
      for (int32_t q = p + 1; q < glyph->kernRight.count; ++q) {
        if (glyph->kernRight.data[q] != glyph->kernRight.data[p]) continue;
        // Asked once per glyph, and the answer holds for its remaining duplicates. Yes to all also
        // covers the glyphs that follow.
        if (!asked && !yesToAll) {
          CMsgDlg box(this);
          box.headline = KerningFormat("IDSD_KERNING_DUPLICATE", std::string(NameOf(font, g))).c_str();
          box.message = KerningText("IDSD_KERNING_DUPLICATE_QUESTION").c_str();
          box.okCaption = KerningText("IDS_YES").c_str();
          box.cancelCaption = KerningText("IDS_NO").c_str();
          box.showThird = 1;
          const int32_t answer = box.DoModal();
          yesToAll = answer == kYesToAll;
          remove = answer == 900 || yesToAll;
          asked = true;
        }
        if (remove || yesToAll) {
          begin();
          // The later duplicate goes: its right glyph and its values.
          KERNRIGHTLIST kept;
          for (int32_t i = 0; i < glyph->kernRight.count; ++i)
            if (i != q) kept.Append(glyph->kernRight.data[i]);
          const int32_t layers = glyph->layers;
          // Closes the gap in the flat value table. With 3 pairs, 2 layers and q = 1, values 4 and
          // 5 move to places 2 and 3. Copying forwards is fine with the overlap because the target
          // starts before the source.
          std::copy(glyph->kernValues->data + size_t(q + 1) * size_t(layers),
                    glyph->kernValues->data + size_t(glyph->kernRight.count) * size_t(layers),
                    glyph->kernValues->data + size_t(q) * size_t(layers));
          // Counted in pairs, not in single values, and taken from the old kernRight, so it must
          // come before kernRight is replaced.
          glyph->kernValues->count = glyph->kernRight.count - 1;
          glyph->kernRight = kept;
          --q;
        }
      }
    }
    if (glyph->kernRight.count == 0) {
      delete glyph->kernValues;
      glyph->kernValues = nullptr;
    }
    if (begun) GLYPHCHANGE::End(font, g);
  }
  AFXDialog::OnOK();
}

LRESULT CKerningDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const auto listNotice = [](uint32_t code) { return ListNotice(code, kList); };
  if (message == listNotice(kLVNItemChanged)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    // Acts just on a row that turns from unselected to selected; focus changes and deselections
    // are ignored.
    if (record && (uint32_t(record->w[5]) & kLCLCSelected) && !(uint32_t(record->w[6]) & kLCLCSelected))
      OnRowSelected(int32_t(record->w[3]));
    return 1;
  }
  if (message == listNotice(kLVNColumnClick)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    // A click sorts by that column in ascending order; without a record the left names are used.
    SortList(record ? int32_t(record->w[4]) : 0);
    return 1;
  }
  switch (message) {
    // The combos and the value field answer both kinds of notice with the same method, so those
    // methods must cope with being called again for unchanged input.
    case kMsgControlNotify | uint32_t(kLeftCombo):
    case kMsgTextChanged | uint32_t(kLeftCombo):
      ChooseLeft(ComboText(leftCombo_));
      return 1;
    case kMsgControlNotify | uint32_t(kRightCombo):
    case kMsgTextChanged | uint32_t(kRightCombo):
      ChooseRight(ComboText(rightCombo_));
      return 1;
    case kMsgControlNotify | uint32_t(kValue):
    case kMsgTextChanged | uint32_t(kValue):
      StoreValue();
      return 1;
    case kMsgControlNotify | uint32_t(kAdd):
      AddPair();
      return 1;
    case kMsgControlNotify | uint32_t(kDelete):
      DeletePair();
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteAll):
      DeleteAllPairs();
      return 1;
    case kMsgControlNotify | uint32_t(kMasterSelector):
      ShowMaster(masters_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kCurrentGlyphOnly):
      SwitchCurrentGlyphOnly();
      return 1;
    case kMsgControlNotify | uint32_t(kLeftClasses):
      AnnounceClass(false, leftMenu_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kRightClasses):
      AnnounceClass(true, rightMenu_.GetCurSel());
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
