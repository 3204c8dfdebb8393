// The meter bar and its value fields.
#include "windows/glyphwindow/meter_bar.h"

#include <algorithm>
#include <cstdio>

#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "platform/kit/l_view.h"
#include "platform/kit/registrar.h"
#include "platform/mac_types.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/glyphwindow/glyphwindow_state.h"
#include "windows/glyphwindow/tool.h"

namespace {

// The bar whose values the field panes show.
CMeterBar*& BoundBar() { return TheGlyphWindowState().boundMeterBar; }

// A field pane of the meter toolbar: it draws through the bound bar.
class CMeterFieldPane : public LView {
 public:
  explicit CMeterFieldPane(LStream* stream) : LView(stream) {}

 protected:
  void DrawSelf() override {
    // A pane can outlive the bar or be drawn before one is bound; it then paints nothing.
    if (!BoundBar()) return;
    const int32_t field = CMeterBar::FieldOfPane(GetPaneID());
    if (field >= 0) BoundBar()->fields[field].Draw(this);
  }
};

LPane* MakeFieldPane(LStream* stream) { return new CMeterFieldPane(stream); }

// Sorts the corners, so a very low pane still gives an ordered rectangle: with h = 2 the square's
// right edge x0 - 1 lies left of x0, and the two change places.
LONGRECT Normalised(int32_t l, int32_t t, int32_t r, int32_t b) {
  return RectLTRB(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

std::string Number(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Real(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

// Ties class 'VxMf' to MakeFieldPane, so the kit can build the field panes when it reads the
// toolbar's layout.
void RegisterMeterPaneClass() {
  ClassInfo info;
  info.classID = FourCC("VxMf");
  info.creator = MakeFieldPane;
  info.fields = ViewStreamFields();
  info.defaultWidth = 84;
  info.defaultHeight = 22;
  URegistrar::RegisterClass(info);
}

// ---- CMeterPanelField ---------------------------------------------------------------

CMeterPanelField::CMeterPanelField() { InitColours(); }

void CMeterPanelField::InitColours() {
  squareColour = RGB(255, 255, 255);
  areaColour = RGB(245, 245, 240);
  validColour = RGB(40, 40, 40);
  invalidColour = RGB(160, 160, 160);
}

// The image list and font are shared by pointer, not duplicated. The tag and boundPane stay as
// they were, since they belong to this field alone.
void CMeterPanelField::CopyFrom(const CMeterPanelField& o) {
  topText = o.topText;
  bottomText = o.bottomText;
  symbolImage = o.symbolImage;
  topLabelImage = o.topLabelImage;
  bottomLabelImage = o.bottomLabelImage;
  topValid = o.topValid;
  bottomValid = o.bottomValid;
  imageList = o.imageList;
  font = o.font;
  textHeight = o.textHeight;
  squareColour = o.squareColour;
  areaColour = o.areaColour;
  validColour = o.validColour;
  invalidColour = o.invalidColour;
}

void CMeterPanelField::Draw(LPane* pane) {
  if (!pane || !pane->GetMacPort()) return;
  boundPane = pane;
  SDimension16 size;
  pane->GetFrameSize(size);
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  const int32_t L = 0, T = 0, R = size.width, B = size.height;
  dc.FillSolidRect(RectLTRB(L, T, R, B), GetSysColor(15));
  // Without pictures there is no symbol or label size to lay out by, so the field stays plain
  // ground.
  if (!imageList) return;
  const int32_t x0 = L + 1, y0 = T, w = R - L - 1, h = B - T;
  const int32_t iw = imageList->GetWidth(), ih = imageList->GetHeight();
  // The symbol in its white square.
  const LONGRECT square = Normalised(x0, y0, x0 + h - 3, y0 + h - 1);
  dc.FillSolidRect(square, squareColour);
  if (symbolImage != -1) {
    // Point takes the vertical coordinate first, here and for the label pictures below.
    const Point at{int16_t(square.top + (square.bottom - square.top - ih) / 2),
                   int16_t(square.left + (square.right - square.left - iw) / 2)};
    imageList->Draw(&dc, symbolImage, at, 36);
  }
  // The value area with its two rows.
  const LONGRECT area = Normalised(x0 + h - 3, y0, x0 + w, y0 + h);
  dc.FillSolidRect(area, areaColour);
  const int32_t half = h / 2, lift = (half - ih) / 2;
  if (topLabelImage != -1)
    imageList->Draw(&dc, topLabelImage, Point{int16_t(y0 + lift + 1), int16_t(area.left + 1)}, 36);
  if (bottomLabelImage != -1)
    imageList->Draw(&dc, bottomLabelImage, Point{int16_t(y0 + half - 1 + lift), int16_t(area.left + 1)}, 36);
  // Labels start at area.left + 1, which is x0 + h - 2, so the text box begins exactly where the
  // label picture ends.
  const int32_t textLeft = x0 + h - 2 + iw, textRight = x0 + w - 4;
  // Centres the text in its half row, one pixel lower. In a 22 pixel pane with text height 9, half
  // is 11 and gap is 2: the upper box runs from 2 to 9, is under 11 high and so is stretched to
  // 13, and the lower box runs from 12 to 21.
  const int32_t gap = (half - textHeight) / 2 + 1;
  dc.SelectFont(StockFont(3));
  LONGRECT upper = Normalised(textLeft, y0 + gap, textRight, y0 + half - 2);
  // A box too low for the text still holds it.
  if (upper.bottom - upper.top < 11) upper.bottom = upper.top + 11;
  dc.SetColors(topValid ? validColour : invalidColour, areaColour);
  dc.DrawText(upper, topText.c_str(), DT_RIGHT | DT_SINGLELINE, false, 1);
  const LONGRECT lower = Normalised(textLeft, y0 + half - 1 + gap, textRight, y0 + h - 1);
  dc.SetColors(bottomValid ? validColour : invalidColour, areaColour);
  dc.DrawText(lower, bottomText.c_str(), DT_RIGHT | DT_SINGLELINE, false, 1);
}

// ---- CMeterBar ----------------------------------------------------------------------

CMeterBar::CMeterBar(AFXHost* owner) : AFXLocalToolbarDialog(-1, owner), record(new METERRECORD), owner(owner) {
  try {
    images.CreateFromResource(219, 12, 0);
  } catch (...) {
    // Without its pictures a field shows only its ground.
  }
  // The room of two digits, and the height the values are set in.
  int32_t textHeight = 9;
  // If the font is missing or measures no height, the fields keep a text height of 9 and
  // digitWidth is unchanged.
  if (TextTraitsRecord* traits = StockFont(7)) {
    AFXDC dc;
    dc.SelectFont(traits);
    SIZE size{};
    dc.GetTextExtentPoint("88", 2, &size);
    digitWidth = int32_t(size.cx);
    if (size.cy > 0) textHeight = int32_t(size.cy);
  }
  for (int32_t i = 0; i < 5; ++i) {
    CMeterPanelField& f = fields[i];
    // Points at the bar's own member, so a field must not be used after its bar is gone. A null
    // list is what makes Draw stop after the ground.
    f.imageList = images.GetImageCount() > 0 ? &images : nullptr;
    f.font = this;
    f.textHeight = textHeight;
    // Pictures 0 to 4 are the symbols and the label pairs start at 6: field 0 takes 6 and 7, field
    // 4 takes 14 and 15.
    f.symbolImage = i;
    f.topLabelImage = 6 + 2 * i;
    f.bottomLabelImage = 7 + 2 * i;
  }
}

CMeterBar::~CMeterBar() {
  // Another bar may have bound itself since; its binding must survive this one's end.
  if (BoundBar() == this) BoundBar() = nullptr;
}

int32_t CMeterBar::FieldOfPane(int32_t paneID) {
  for (int32_t i = 0; i < 5; ++i)
    if (kMeterFieldIDs[i] == paneID) return i;
  return -1;
}

// Goes from the manager to the toolbar object, to the window that holds its container, and to the
// pane in it. A missing link anywhere gives null, which callers take as "toolbar not open".
LPane* CMeterBar::FindBarPane() {
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager ? manager->FindToolbarObject(kMeterToolbar, 0, nullptr) : nullptr;
  CToolbar* window = bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
  return window ? window->FindPaneByID(PaneIDT(kMeterToolbar)) : nullptr;
}

LPane* CMeterBar::FindFieldPane(int32_t field) {
  LPane* bar = FindBarPane();
  return bar && field >= 0 && field < 5 ? bar->FindPaneByID(PaneIDT(kMeterFieldIDs[field])) : nullptr;
}

// The last bar to bind wins: the field panes draw from it until another bar binds or it is
// destroyed. With the toolbar closed, the earlier binding stays untouched.
void CMeterBar::AttachFields() {
  LPane* bar = FindBarPane();
  if (!bar) return;
  attachedPane = bar;
  BoundBar() = this;
  for (int32_t i = 0; i < 5; ++i) fields[i].boundPane = bar->FindPaneByID(PaneIDT(kMeterFieldIDs[i]));
}

void CMeterBar::Redraw() {
  LPane* bar = FindBarPane();
  if (!bar) return;
  // Binds again when the panes were rebuilt or another glyph window's bar was bound last;
  // otherwise the panes would show that other bar's values.
  if (bar != attachedPane || BoundBar() != this) AttachFields();
  // Each field pane draws itself through this bar on the window's next
  // update.
  for (int32_t i = 0; i < 5; ++i)
    if (LPane* pane = bar->FindPaneByID(PaneIDT(kMeterFieldIDs[i]))) pane->Refresh();
}

void CMeterBar::TakeMeterInfo(const METERINFO& info, int32_t nodes, int32_t selected) {
  METERRECORD& r = *record;
  // The flags are replaced whole, while values they do not name keep their old numbers. A report
  // with fields 0x03 updates x and y, and the second pair then shows its earlier numbers in grey.
  r.flags = uint16_t(info.fields);
  if (info.fields & 0x01) r.x = info.x;
  if (info.fields & 0x02) r.y = info.y;
  r.refX = info.originX;
  r.refY = info.originY;
  if (info.fields & 0x04) r.secondX = info.dx;
  if (info.fields & 0x08) r.secondY = info.dy;
  if (info.fields & 0x10) r.first = info.length;
  if (info.fields & 0x20) r.second = info.angle;
  r.nodeCount = nodes;
  r.selectedCount = selected;
  UpdateValues();
}

void CMeterBar::UpdateValues() {
  const METERRECORD& r = *record;
  int32_t x = r.x, y = r.y;
  // Only the first field becomes relative: with x = 120 and secondX = 100 it shows 20, while the
  // offset field still subtracts refX from 120.
  if (r.flags & 0x40) {
    x -= r.secondX;
    y -= r.secondY;
  }
  const uint16_t f = r.flags;
  // The rows stand in the order of kMeterFieldIDs. The offset row shares the pointer's valid bits
  // because the reference point is taken from every report; the node counts are valid at all
  // times.
  struct Row {
    std::string top, bottom;
    bool topValid, bottomValid;
  } rows[5] = {
      {Number("%d", x), Number("%d", y), (f & 0x1) != 0, (f & 0x2) != 0},
      {Number("%d", r.x - r.refX), Number("%d", r.y - r.refY), (f & 0x1) != 0, (f & 0x2) != 0},
      {Number("%d", r.secondX), Number("%d", r.secondY), (f & 0x4) != 0, (f & 0x8) != 0},
      {Real(r.first), Real(r.second), (f & 0x10) != 0, (f & 0x20) != 0},
      {Number("%d", r.nodeCount), Number("%d", r.selectedCount), true, true},
  };
  for (int32_t i = 0; i < 5; ++i) {
    fields[i].topText = CRefString(rows[i].top.c_str());
    fields[i].bottomText = CRefString(rows[i].bottom.c_str());
    fields[i].topValid = rows[i].topValid ? 1 : 0;
    fields[i].bottomValid = rows[i].bottomValid ? 1 : 0;
  }
  // Comes last, because the panes read the fields when they are drawn.
  Redraw();
}

LRESULT CMeterBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The values live in the toolbar's panes, so a paint of the bar itself only asks those panes to
  // redraw.
  if (message == WM_PAINT) {
    Redraw();
    return 1;
  }
  return AFXLocalToolbarDialog::WindowProc(message, wParam, lParam);
}
