#include "windows/preview/rendering_test_dlg.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "base/view_map.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/encoding/data_files.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_drawing.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"
#include "windows/preview/glyph_run.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kTestTextView = 2, kTestGlyphView = 3;
constexpr int32_t kTestCheckA = 1000, kTestCheckB = 1001, kTestCheckC = 1002;
constexpr const char* kTestText = "the quick brown fox jumps over the lazy dog";
// The text is drawn 48 pixels to the em, its baseline one em down.
constexpr double kTestPixelsPerEm = 48;
// The ascender the baseline is measured with, per 1000 units: the drawing
// uses it without touching the person's "FitAscender".
constexpr double kTestFitAscender = 1000;

}  // namespace

LRESULT CSTestView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Draw();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

void CSTestView::Draw() {
  if (!font || !GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillRect(client, StockBrush(8));
  const double upm = font->UnitsPerEm() > 0 ? font->UnitsPerEm() : 1000;
  VIEWMAP view;
  view.scaleX = kTestPixelsPerEm / upm;
  view.scaleY = -kTestPixelsPerEm / upm;
  view.originX = int32_t(client.left) + 2;
  view.originY = int32_t(client.top) - int32_t(std::ceil(kTestFitAscender * (upm / 1000) * view.scaleY - 0.5));
  DRAWPARAMS params(0, nullptr, 0, &view);
  int glyphs[256] = {};
  const int count = font->ParseGlyphText8(glyphs, 255, kTestText, nullptr, 0);
  std::vector<PREVIEWGLYPHSLOT> slots(256);
  for (int i = 0; i < count && i < 256; ++i) slots[size_t(i)].glyph = glyphs[i];
  PREVIEWSTYLE style;
  style.flags = uint32_t(flags) & ~1u;
  style.colour = COLORWORD(uint32_t(colour) & ~7u);
  DrawGlyphRun(&params, &dc, client, slots.data(), count, font, nullptr, style);
  // The second pass: the highlight bit dropped, the full colour value.
  style.flags = (uint32_t(flags) & ~0x100u) | 0x80000000u;
  style.colour = COLORWORD(uint32_t(colour));
  DrawGlyphRun(&params, &dc, client, slots.data(), count, font, nullptr, style);
  dc.EndPaint();
}

LRESULT CGTestView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Draw();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

void CGTestView::Draw() {
  if (!font || !GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  dc.FillSolidRect(client, RGB(255, 255, 255));
  int g = -1;
  GLYPH* glyph = font->FindGlyphByName("B", &g, 1) ? font->GetGlyph(g) : nullptr;
  if (glyph) {
    VIEWMAP view;
    DRAWPARAMS params(0, nullptr, uint32_t(flags), &view, 0xFFFF);
    LONGRECT device = client;
    FitGlyphView(glyph, &params, 100.0, &device, font, 0, font->UnitsPerEm());
    params.viewRect = client;
    GLYPHREF ref(glyph);
    ref.layers = glyph->layers;
    DrawGrid(&ref, &params, &dc, client);
    DrawMetricLines(&ref, &params, &dc, client);
    DrawBackgroundImage(&ref, &params, &dc);
    DrawGlyphWithOptions(&ref, &params, &dc, nullptr, font, true, 0.0);
    DrawGlyphHints(&ref, &params, &dc, glyph->hints, nullptr, client);
    DrawGuides(&ref, &params, &dc, glyph->guides, false, client);
  }
  dc.Draw3dSunken(client);
  dc.EndPaint();
}

CGTestDlg::CGTestDlg(AFXHost* parent) : AFXDialog(1971, parent) {}

CGTestDlg::~CGTestDlg() {
  textView.DestroyWindow();
  glyphView.DestroyWindow();
}

void CGTestDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, kTestCheckA, checkA);
  DDX_Value(dx, kTestCheckB, checkB);
  DDX_Value(dx, kTestCheckC, checkC);
}

int CGTestDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  const std::string path = FindSharedDataFile("Data", "test.kzd");
  if (!path.empty()) {
    int code = 0;
    font.reset(TheFontList().ReadFontFile(path.c_str(), &code, -1, 0));
    if (code != 0) font.reset();
  }
  textView.Create(0x50000000u, TakePlaceholder(*this, kTestTextView), this, kTestTextView);
  glyphView.Create(0x50000000u, TakePlaceholder(*this, kTestGlyphView), this, kTestGlyphView);
  textView.font = glyphView.font = font.get();
  textView.flags = textFlags;
  textView.colour = textColour;
  glyphView.flags = glyphFlags;
  return 1;
}

LRESULT CGTestDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | kTestCheckA) || message == (kMsgControlNotify | kTestCheckB) ||
      message == (kMsgControlNotify | kTestCheckC)) {
    OnCheck();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CGTestDlg::OnCheck() {
  UpdateData(true);
  textFlags = (checkA ? 256 : 0) + (checkB ? 1 : 0);
  textColour = checkC ? 519 : 512;
  textView.flags = textFlags;
  textView.colour = textColour;
  textView.Invalidate();
  glyphFlags = 0x353803;
  glyphView.flags = glyphFlags;
  glyphView.Invalidate();
}

int32_t RunRenderingTest(AFXHost* parent, FrameDialogRecord& record) {
  CGTestDlg dialog(parent);
  record.answer = dialog.DoModal();
  return record.answer;
}
