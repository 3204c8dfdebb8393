// The glyph window's marks.
#include "windows/glyphwindow/marks_window.h"

#include "graphics/afxdc.h"
#include "graphics/ext_gworld.h"
#include "graphics/stock_objects.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

// Paints a strip of three square marks that show the state of the glyph in the frame's canvas, and
// hands button presses on to the parent window. Each paint starts from the canvas's glyph,
// refreshes its flags if it has a single layer, lets MarkRowsOf turn those flags into picture
// rows, and then draws the marks from one shared picture. No row is kept between paints, so a
// changed glyph shows only once the strip is painted again.
constexpr uint32_t kMsgFrameMouse = 0xF0000097;
constexpr int32_t kMarkSize = 11;

// A hint list counts only if it exists and is not empty, while links count even when both lists
// are null.
bool HasHintsOrLinks(const GLYPH* g) {
  const GLYPHHINTS* h = g->hints;
  if (!h) return false;
  return (h->hhints && h->HintCount(1) > 0) || (h->vhints && h->HintCount(2) > 0) || h->LinkCount(1) > 0 ||
         h->LinkCount(2) > 0;
}

}  // namespace

GlyphMarkRows MarkRowsOf(const GLYPH* g) {
  GlyphMarkRows rows;
  if (!g) return rows;
  const bool bytes = g->instructions && g->instructionLength > 0;
  // With ttdata present, either a positive instruction count or raw bytes gives 11; raw bytes
  // without ttdata give 22.
  if (g->ttdata && (g->ttdata->instructionCount > 0 || bytes))
    rows.trueType = 11;
  else if (bytes && !g->ttdata)
    rows.trueType = 22;
  if (HasHintsOrLinks(g)) {
    if (g->flags & GLYPH::gfHintConflict)
      rows.hints = 11;
    else if (g->flags & GLYPH::gfHintReplace)
      rows.hints = 22;
  }
  // The mask's state once it has been compared with the outline.
  if (g->mask && (g->flags & GLYPH::gfMaskChecked)) rows.mask = (g->flags & GLYPH::gfMaskCompared) ? 22 : 11;
  return rows;
}

CMarksWnd::CMarksWnd(AFXHost* parent) : AFXHost(parent), m_Bitmap(LoadPictureToPixMap(231, 32)) {}

CMarksWnd::~CMarksWnd() = default;

void CMarksWnd::OnMouseMessage(WPARAM wParam, LPARAM lParam) {
  if (AFXHost* parent = GetParent()) parent->SendMessage(kMsgFrameMouse, wParam, lParam);
}

void CMarksWnd::OnPaint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  const LONGRECT all = RectLTRB(client.left, client.top, client.right, client.bottom);
  CEditWnd* canvas = frame ? frame->canvas : nullptr;
  // Over the canvas (rulers hidden) the strip is the canvas's white.
  bool overCanvas = false;
  if (frame && canvas && !frame->rulersShown) {
    Rect mine, view;
    GetWindowRect(&mine);
    canvas->GetWindowRect(&view);
    overCanvas = mine.top >= view.top;
  }
  if (overCanvas)
    dc.FillSolidRect(all, RGB(255, 255, 255));
  else
    dc.FillRect(all, StockBrush(9));
  GLYPH* g = canvas && canvas->HasGlyph() ? canvas->glyph : nullptr;
  // Runs before MarkRowsOf, which only reads the flags.
  if (g && g->layers == 1) {
    // Single-master glyphs are compared at once; the others when a
    // command asks.
    g->UpdateHintReplaceFlags();
    if (g->mask) g->CompareWithMask();
  }
  const GlyphMarkRows rows = MarkRowsOf(g);
  const int32_t marks[3] = {rows.trueType, rows.hints, rows.mask};
  const int32_t y = (client.bottom - client.top - kMarkSize) / 2;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t x = 2 + 11 * i;
    // The row is a pixel offset into the picture, whose second set of marks starts at column 33.
    // Hints in state 22 draw at x 13 from (11, 22), then from (44, 22).
    dc.DrawPixMap(m_Bitmap.get(), x, y, kMarkSize, kMarkSize, 11 * i, marks[i], 1);
    dc.DrawPixMap(m_Bitmap.get(), x, y, kMarkSize, kMarkSize, 33 + 11 * i, marks[i], 37);
  }
}

LRESULT CMarksWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnMouseMessage(wParam, lParam);
      return 1;
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}
