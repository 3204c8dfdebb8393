// The metrics classes panel: its list, rules, preview and files.
#include "windows/kerning/metrics_assistance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "controls/lists/list_ctrl.h"
#include "framework/window_messages.h"
#include "graphics/gdi_objects.h"
#include "model/font/class_equivalence.h"
#include "model/font/font_naming.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/kerning/kerning_shared.h"

namespace {

// The rightmost crossing at the measurement line counts when it lies
// beyond a third of the advance (of the key glyph, or the target width).
constexpr int32_t kCrossingDivisor = 3;

// One glyph measured in a master: left sidebearing, right edge, advance.
struct MEASURE {
  int32_t lsb = 0, rightEdge = 0, advance = 0;
};

MEASURE Measure(const FONT* font, const GLYPH* g, int32_t m, bool line, int32_t beyond) {
  MEASURE r;
  __RECT<short> box;
  g->GetBoundingBox(m, &box, font->glyphs);
  r.advance = int32_t(g->GetAdvance(m, nullptr) & 0xFFFF);
  r.lsb = box.IsEmpty() ? 0 : box.left;
  r.rightEdge = box.IsEmpty() ? 0 : box.right;
  int minX = 0, maxX = 0;
  if (line && g->MeasureExtremes(m, font->measurement, &minX, &maxX, font->glyphs)) {
    r.lsb = minX;
    if (maxX > beyond) r.rightEdge = maxX;
  }
  return r;
}

int32_t Target(int32_t k, const CLASSMETRICSFLAGS& rule) {
  return rule.mode == 1 ? k + k * rule.value1 / 100 : k + rule.value1;
}

// The process-wide column of the row comparator.
int32_t gMetricsSortColumn = 0;
const FONT* gMetricsSortFont = nullptr;
const EXARRAY<CLASSMETRICSFLAGS>* gMetricsSortSettings = nullptr;

int CompareMetricsRows(intptr_t a, intptr_t b, intptr_t) {
  if (!gMetricsSortFont || !gMetricsSortSettings || a >= gMetricsSortSettings->count ||
      b >= gMetricsSortSettings->count)
    return 0;
  const CLASSMETRICSFLAGS &ra = gMetricsSortSettings->data[a], &rb = gMetricsSortSettings->data[b];
  if (gMetricsSortColumn == 1) {
    const int32_t ca = 10 * ((ra.left != 0) + (ra.right != 0) + (ra.width != 0));
    const int32_t cb = 10 * ((rb.left != 0) + (rb.right != 0) + (rb.width != 0));
    return cb - ca;
  }
  if (gMetricsSortColumn == 2) {
    if (ra.mode != rb.mode) return ra.mode - rb.mode;
    return rb.value1 - ra.value1;
  }
  const int32_t ua = ra.enabled ? 1 : 0, ub = rb.enabled ? 1 : 0;
  if (ua != ub) return ub - ua;
  return CompareClassRowsByKey(gMetricsSortFont, ra.keyGlyph, rb.keyGlyph, a, b);
}

}  // namespace

METRICSTARGETS MetricsClassTargets(const FONT* font, int32_t key, int32_t m, const CLASSMETRICSFLAGS& rule,
                                   bool measurementLine, int32_t crossingDivisor) {
  METRICSTARGETS t;
  const GLYPH* g = font ? font->GetGlyph(key) : nullptr;
  if (!g) return t;
  const int32_t advance = int32_t(g->GetAdvance(m, nullptr) & 0xFFFF);
  const MEASURE k = Measure(font, g, m, measurementLine, advance / std::max(crossingDivisor, 1));
  t.left = Target(k.lsb, rule);
  t.right = Target(k.advance - k.rightEdge, rule);
  t.width = Target(k.advance, rule);
  return t;
}

void MetricsClassMember(const FONT* font, int32_t g, int32_t m, const CLASSMETRICSFLAGS& rule,
                        const METRICSTARGETS& targets, bool measurementLine, int32_t crossingDivisor, int32_t* shift,
                        int32_t* advance) {
  const GLYPH* glyph = font->GetGlyph(g);
  const MEASURE s = Measure(font, glyph, m, measurementLine, targets.width / std::max(crossingDivisor, 1));
  const int32_t l = rule.left ? targets.left - s.lsb : 0;
  int32_t a = s.advance + l;
  if (rule.width)
    a = targets.width;
  else if (rule.right)
    a = s.rightEdge + l + targets.right;
  *shift = l;
  *advance = a;
}

int32_t ApplyMetricsClass(FONT* font, const char* definition, const CLASSMETRICSFLAGS& rule, int32_t first,
                          int32_t last, bool measurementLine) {
  if (!font || !definition) return 0;
  EXARRAY<int> members;
  const int32_t k = font->ParseKerningClass(members, definition);
  if (k < 0 || k >= members.count) return 0;
  const int32_t key = members.data[k];
  GLYPH* keyGlyph = font->GetGlyph(key);
  if (!keyGlyph) return 0;
  const bool keyMask = keyGlyph->maskShown != 0;
  if (keyMask) GLYPH::SwapMask(keyGlyph, 0);
  int32_t changedCount = 0;
  for (int32_t i = 0; i < members.count; ++i) {
    const int32_t g = members.data[i];
    GLYPH* glyph = font->GetGlyph(g);
    if (i == k || g == key || !glyph) continue;
    const bool mask = glyph->maskShown != 0;
    if (mask) GLYPH::SwapMask(glyph, 0);
    bool begun = false;
    for (int32_t m = first; m <= last; ++m) {
      const METRICSTARGETS t = MetricsClassTargets(font, key, m, rule, measurementLine, kCrossingDivisor);
      int32_t shift = 0, advance = 0;
      MetricsClassMember(font, g, m, rule, t, measurementLine, kCrossingDivisor, &shift, &advance);
      advance = int32_t(uint16_t(advance));
      const int32_t oldAdvance = int32_t(glyph->GetAdvance(m, nullptr) & 0xFFFF);
      if (shift == 0 && advance == oldAdvance) continue;
      if (!begun) {
        if (mask) GLYPH::SwapMask(glyph, 0);
        GLYPHCHANGE::Begin(font, g, 0);
        if (mask) GLYPH::SwapMask(glyph, 0);
        begun = true;
      }
      if (shift != 0) glyph->Shift(m, uint32_t(uint16_t(int16_t(shift))));
      glyph->SetAdvance(m, advance);
      glyph->SetModified(1);
    }
    if (mask) GLYPH::SwapMask(glyph, 0);
    if (begun) {
      GLYPHCHANGE::End(font, g);
      ++changedCount;
    } else {
      NotifyFontGlyphChanged(g, font);
    }
  }
  if (keyMask) GLYPH::SwapMask(keyGlyph, 0);
  return changedCount;
}

// ---- CMetricsPreview ----

int32_t CMetricsPreview::DrawLine(AFXDC* dc, const LONGRECT& rect) {
  CMetricsAssistance* p = panel;
  if (!p || !p->font) return -1;
  const int32_t c = p->CurrentClass();
  if (c < 0 || c >= p->settings.count) return -1;
  FONT* font = p->font;
  EXARRAY<int> members;
  const int32_t k = font->ParseKerningClass(members, font->classes.data[c]);
  if (k < 0 || k >= members.count || !font->GetGlyph(members.data[k])) return -1;
  const int32_t key = members.data[k];
  const int32_t m = std::max(p->master, 0);
  CLASSLINEPEN pen;
  if (!FitPen(pen, font, m, key, rect)) return -1;
  const int32_t start = offset + 6;
  int32_t x = start;
  pen.Draw(dc, key, x, RGB(255, 0, 0));
  x += pen.Scaled(pen.Advance(key));
  const CLASSMETRICSFLAGS& rule = p->settings.data[c];
  const bool line = p->measurementLine != 0;
  // The preview measures as Apply does, so that it shows what Apply makes.
  const METRICSTARGETS t = MetricsClassTargets(font, key, m, rule, line, kCrossingDivisor);
  for (int32_t i = 0; i < members.count; ++i) {
    if (i == k || !font->GetGlyph(members.data[i])) continue;
    int32_t shift = 0, advance = 0;
    MetricsClassMember(font, members.data[i], m, rule, t, line, kCrossingDivisor, &shift, &advance);
    pen.Draw(dc, members.data[i], x + pen.Scaled(shift), RGB(0, 0, 0));
    x += pen.Scaled(advance);
  }
  if (line) {
    dc->CopyPixMapToPort();
    dc->ReleasePixMap();
    const int32_t y = pen.view.originY + int32_t(font->measurement * pen.view.scaleY);
    dc->SaveDC();
    dc->SetColors(RGB(0, 128, 128), RGB(0, 0, 0));
    dc->MoveTo(int32_t(rect.left) - 1, y);
    dc->LineTo(int32_t(rect.right) + 1, y);
    dc->RestoreDC();
  }
  return x - start;
}

// ---- CMetricsAssistance ----

namespace {

constexpr PANELCOMMANDBUTTON kMetricsButtons[] = {
    {CMetricsAssistance::kOpenButton, CMetricsAssistance::kCmdOpen},
    {CMetricsAssistance::kSaveButton, CMetricsAssistance::kCmdSave},
    {CMetricsAssistance::kSelectAllButton, CMetricsAssistance::kCmdSelectAll},
    {CMetricsAssistance::kDeselectButton, CMetricsAssistance::kCmdDeselect}};

}  // namespace

CMetricsAssistance::CMetricsAssistance(AFXHost* parent)
    : CClassPanelBase(kTemplate, parent, '.', true,
                      {kMetricsFolderKey, kMetricsClassFilter, ".meq", kCmdOpen, kCmdSave}, kMetricsButtons) {
  preview.panel = this;
}

void CMetricsAssistance::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kList, list);
    DDX_Control(dx, kUnitPopup, units_);
    bound_ = true;
  }
  CClassPanelBase::DoDataExchange(dx);
  DDX_Value(dx, kLeftBox, left);
  DDX_Value(dx, kRightBox, right);
  DDX_Value(dx, kWidthBox, width);
  DDX_Value(dx, kMeasurementBox, measurementLine);
  DDX_EditInt(dx, kValueField, value);
  DDX_CBIndex(dx, kUnitPopup, unit);
  DDX_Text(dx, kRowText, rowText);
  if (dx->m_bSaveAndValidate) {
    value = std::clamp(value, -1000, 1000);
    unit = std::clamp(unit, 0, 1);
  }
}

int32_t CMetricsAssistance::CurrentClass() const {
  if (currentRow < 0 || currentRow >= list.GetItemCount()) return -1;
  return int32_t(list.GetItemData(currentRow));
}

std::string CMetricsAssistance::MetricsColumnText(const CLASSMETRICSFLAGS& r) {
  std::string text;
  if (r.left) text += KerningText("IDSD_LEFT_COMMA_");
  if (r.right) text += KerningText("IDSD_RIGHT_COMMA_");
  if (r.width) text += KerningText("IDSD_WIDTH_COMMA_");
  if (!text.empty() && text.back() == ' ') text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  return text;
}

std::string CMetricsAssistance::AdjustColumnText(const CLASSMETRICSFLAGS& r) {
  if (r.mode == 1) return std::to_string(r.value1) + "%";
  return KerningFormat("IDSD_D_UNITS", r.value1);
}

int CMetricsAssistance::OnInitDialog() {
  CClassPanelBase::OnInitDialog();
  GiveMenu(units_);
  units_.ResetContent();
  units_.AddString(KerningText("IDSD_FONT_UNITS").c_str());
  units_.AddString(KerningText("IDSD_PERCENT").c_str());
  units_.SetCurSel(0);
  filling = 1;
  Rect client{0, 0, 0, 300};
  list.GetClientRect(&client);
  const int32_t w = std::max(60, client.right - client.left - 16);
  list.InsertColumn(0, KerningText("IDSD_CLASS_NAME").c_str(), 0, w * 2 / 5);
  list.InsertColumn(1, KerningText("IDSD_COPY_METRICS").c_str(), 0, w * 2 / 5);
  list.InsertColumn(2, KerningText("IDSD_ADJUST").c_str(), 0, w - 2 * (w * 2 / 5));
  list.SetExtendedStyle(37);
  PlacePreview(this, &preview, kPreviewFrame, kPreview);
  FillList();
  return 1;
}

void CMetricsAssistance::WriteColumns(int32_t row) {
  const int32_t c = row >= 0 && row < list.GetItemCount() ? int32_t(list.GetItemData(row)) : -1;
  if (c < 0 || c >= settings.count) return;
  list.SetItemText(row, 1, MetricsColumnText(settings.data[c]).c_str());
  list.SetItemText(row, 2, AdjustColumnText(settings.data[c]).c_str());
}

void CMetricsAssistance::FillList() {
  filling = 1;
  currentRow = -1;
  list.DeleteAllItems();
  settings.count = 0;
  if (font) {
    for (int32_t i = 0; i < font->classes.count; ++i) {
      CLASSMETRICSFLAGS& r = *settings.GetAt(i);
      r = CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1};
      std::string text;
      int32_t key = -1;
      if (!ClassRow(i, text, key)) continue;
      r.keyGlyph = key;
      const int32_t row = list.InsertItem(list.GetItemCount(), text.c_str());
      list.SetItemData(row, i);
      WriteColumns(row);
      if (i == preselected) currentRow = row;
    }
  }
  if (currentRow < 0 && list.GetItemCount() > 0) currentRow = 0;
  if (currentRow >= 0) {
    list.SetItemState(currentRow, kSelectedFocused, kSelectedFocused);
    ShowDefinition(CurrentClass());
    ShowRecord(currentRow);
  }
  filling = 0;
  UpdateData(false);
  LoadSettings();
  preview.Redraw();
  UpdateButtons();
}

void CMetricsAssistance::LoadSettings() {
  if (!font) return;
  EXARRAY<CLASSMETRICSFLAGS> stored;
  font->GetClassMetricsFlags(stored);
  filling = 1;
  for (int32_t c = 0; c < stored.count && c < settings.count; ++c) {
    const CLASSMETRICSFLAGS& s = stored.data[c];
    if (!s.enabled) continue;  // no stored entry for this class
    CLASSMETRICSFLAGS& r = settings.data[c];
    r.left = s.left;
    r.right = s.right;
    r.width = s.width;
    r.value1 = s.value1;
    r.mode = s.mode;
    r.enabled = 1;
    r.value2 = s.value2;
    const int32_t row = FindClassRow(list, c);
    if (row < 0) continue;
    if (list.GetList()) list.GetList()->SetCheck(row, s.value2 ? 1 : 0);
    r.enabled = s.value2 ? 1 : 0;
    WriteColumns(row);
    if (row == currentRow) ShowRecord(row);
  }
  filling = 0;
  SortList(0);
}

void CMetricsAssistance::SortList(int32_t column) {
  gMetricsSortColumn = column;
  gMetricsSortFont = font;
  gMetricsSortSettings = &settings;
  SortRows(list, currentRow, CompareMetricsRows);
  gMetricsSortFont = nullptr;
  gMetricsSortSettings = nullptr;
}

void CMetricsAssistance::ShowRecord(int32_t row) {
  const int32_t c = row >= 0 && row < list.GetItemCount() ? int32_t(list.GetItemData(row)) : -1;
  if (c < 0 || c >= settings.count) return;
  const int32_t saved = filling;
  filling = 1;
  const CLASSMETRICSFLAGS& r = settings.data[c];
  rowText = list.GetItemText(row, 0).c_str();
  left = r.left;
  right = r.right;
  width = r.width;
  value = r.value1;
  unit = r.mode;
  UpdateData(false);
  filling = saved;
}

void CMetricsAssistance::OnItemChanged(int32_t row, uint32_t newState, uint32_t oldState) {
  if (filling || !font) return;
  const int32_t before = currentRow;
  int32_t check = 0;
  const int32_t c = FollowRowChange(list, currentRow, row, newState, oldState, check);
  if (c >= 0 && c < settings.count) settings.data[c].enabled = check;
  if (currentRow != before) {
    ShowDefinition(CurrentClass());
    preview.ResetScroll();
  }
  ShowRecord(currentRow);
  preview.Redraw();
  UpdateButtons();
}

void CMetricsAssistance::OnBoxClicked(int32_t id) {
  const int32_t c = CurrentClass();
  if (!font || c < 0 || c >= settings.count) return;
  UpdateData(true);
  if (left && right && width) (id == kWidthBox ? right : width) = 0;
  CLASSMETRICSFLAGS& r = settings.data[c];
  r.left = left;
  r.right = right;
  r.width = width;
  if (left || right || width) {
    const int32_t saved = filling;
    filling = 1;
    if (list.GetList()) list.GetList()->SetCheck(currentRow, 1);
    r.enabled = 1;
    filling = saved;
  }
  WriteColumns(currentRow);
  UpdateData(false);
  preview.Redraw();
  UpdateButtons();
}

void CMetricsAssistance::OnValueChanged() {
  const int32_t c = CurrentClass();
  if (!font || c < 0 || c >= settings.count || filling) return;
  UpdateData(true);
  settings.data[c].value1 = value;
  settings.data[c].mode = int16_t(unit);
  WriteColumns(currentRow);
  preview.Redraw();
}

void CMetricsAssistance::StoreSettings() {
  if (!font) return;
  EXARRAY<CLASSMETRICSFLAGS> records;
  for (int32_t i = 0; i < settings.count; ++i) *records.GetAt(i) = settings.data[i];
  for (int32_t i = 0; i < records.count; ++i) records.data[i].value2 = 0;
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    const int32_t c = int32_t(list.GetItemData(r));
    if (c < 0 || c >= records.count) continue;
    records.data[c].value2 = int16_t(list.GetCheck(r) ? 1 : 0);
    settings.data[c].value2 = records.data[c].value2;
  }
  font->SetClassMetricsFlags(records);
}

void CMetricsAssistance::ApplyRules() {
  if (!font) return;
  const int32_t first = master < 0 ? 0 : master;
  const int32_t last = master < 0 ? font->LayerCount() - 1 : master;
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    if (!list.GetCheck(r)) continue;
    const int32_t c = int32_t(list.GetItemData(r));
    if (c < 0 || c >= settings.count || c >= font->classes.count) continue;
    ApplyMetricsClass(font, font->classes.data[c], settings.data[c], first, last, measurementLine != 0);
  }
}

void CMetricsAssistance::OnOK() {
  StoreSettings();
  AFXDialog::OnOK();
}

void CMetricsAssistance::AddClass() {
  if (!font) return;
  const int32_t c = AddEmptyClass();
  *settings.GetAt(c) = CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1};
  UpdateData(true);
  left = right = value = 0;
  filling = 1;
  const int32_t row = list.InsertItem(list.GetItemCount(), ".new");
  list.SetItemData(row, c);
  settings.data[c].mode = int16_t(unit);
  settings.data[c].width = width;
  WriteColumns(row);
  MakeCurrent(list, currentRow, row);
  filling = 0;
  list.EnsureVisible(row);
  ShowRecord(row);
  UpdateButtons();
}

void CMetricsAssistance::ApplyDefinition() {
  const int32_t c = CurrentClass();
  if (!font || c < 0 || c >= font->classes.count) return;
  int32_t key = -1;
  std::string row;
  if (!StoreDefinition(c, key, row)) return;
  if (key >= 0) {
    settings.data[c].keyGlyph = key;
    list.SetItemText(currentRow, 0, row.c_str());
  }
  ShowRecord(currentRow);
  SetDlgItemText(kDefinition, definitionText.c_str());
  preview.Redraw();
}

void CMetricsAssistance::CheckAll(int32_t state) {
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    const int32_t c = int32_t(list.GetItemData(r));
    if (c >= 0 && c < settings.count) settings.data[c].enabled = state;
    if (list.GetList()) list.GetList()->SetCheck(r, state);
  }
  UpdateButtons();
}

void CMetricsAssistance::ReadEquivalence(const std::string& text) {
  // The settings so far go into the font, so that the refill keeps them
  // beside the imported ones.
  StoreSettings();
  std::vector<CLASSFILEROW> rows;
  EXARRAY<CLASSMETRICSFLAGS> added;
  const int32_t first = font->classes.count;
  ReadMetricEquivalence(font, text, rows, added);
  EXARRAY<CLASSMETRICSFLAGS> all;
  font->GetClassMetricsFlags(all);
  for (int32_t i = 0; i < added.count && first + i < all.count; ++i) {
    all.data[first + i] = added.data[i];
    all.data[first + i].value2 = 1;
  }
  for (int32_t i = 0; i < all.count; ++i)
    if (i < first && i < settings.count) all.data[i].value2 = settings.data[i].value2;
  font->SetClassMetricsFlags(all);
  font->UpdateKeyGlyphClasses();
  font->SetModified(1);
  FillList();
  if (list.GetItemCount() > 0) {
    MakeCurrent(list, currentRow, 0);
    ShowDefinition(CurrentClass());
    ShowRecord(0);
  }
}

int32_t CMetricsAssistance::PanelCommandState(uint32_t n, int32_t& check) {
  (void)check;
  int32_t on = 0, off = 0;
  CountChecks(list, on, off);
  const bool rows = font && list.GetItemCount() > 0;
  switch (n) {
    case kCmdSelectAll:
      return rows && off > 0 ? 1 : 0;
    case kCmdDeselect:
      return rows && on > 0 ? 1 : 0;
    default:
      return -1;
  }
}

void CMetricsAssistance::RunPanelCommand(uint32_t n) {
  switch (n) {
    case kCmdSelectAll:
    case kCmdDeselect:
      CheckAll(n == kCmdSelectAll ? 1 : 0);
      break;
    default:
      break;
  }
}

void CMetricsAssistance::UpdateButtons() {
  CClassPanelBase::UpdateButtons();
  const bool current = font && currentRow >= 0;
  for (int32_t id : {int32_t(kLeftBox), int32_t(kRightBox), int32_t(kWidthBox), int32_t(kValueField),
                     int32_t(kUnitPopup), int32_t(kApplyDefinition)})
    if (FindChildPane(id)) EnableDlgItem(id, current);
}

LRESULT CMetricsAssistance::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == ListNotice(kLVNItemChanged, kList)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    if (record) OnItemChanged(int32_t(record->w[3]), uint32_t(record->w[5]), uint32_t(record->w[6]));
    return 1;
  }
  if (message == ListNotice(kLVNColumnClick, kList)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    SortList(record ? int32_t(record->w[4]) : 0);
    return 1;
  }
  if (message == ListNotice(kLVNDoubleClick, kList)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    AnnounceListRow(list, record ? int32_t(record->w[3]) : -1);
    return 1;
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kApply):
      if (!font) return 1;
      UpdateData(true);
      ApplyRules();
      StoreSettings();
      EndDialog(900);
      return 1;
    case kMsgControlNotify | uint32_t(kLeftBox):
    case kMsgControlNotify | uint32_t(kRightBox):
    case kMsgControlNotify | uint32_t(kWidthBox):
      OnBoxClicked(int32_t(message & 0xFFFF));
      return 1;
    case kMsgControlNotify | uint32_t(kValueField):
    case kMsgTextChanged | uint32_t(kValueField):
    case kMsgControlNotify | uint32_t(kUnitPopup):
      OnValueChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kMeasurementBox):
      UpdateData(true);
      preview.Redraw();
      return 1;
    case kMsgControlNotify | uint32_t(kMasterSelector):
      if (font) master = ChosenMaster();
      preview.Redraw();
      return 1;
    default:
      break;
  }
  if (RoutePanelMessage(message, lParam)) return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}
