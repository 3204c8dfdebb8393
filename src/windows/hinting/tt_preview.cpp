#include "windows/hinting/tt_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "controls/panels/field_helpers.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "platform/bundle.h"
#include "platform/qd_color.h"
#include "render/engines/fie_context.h"
#include "windows/hinting/tt_tool.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kSampleField = 1545, kPlaceholder = 1531, kAreaId = 2003, kOptionsButton = 1770;
constexpr size_t kLongestLine = 1024;

// Draws a one-bit engine bitmap with its bottom-left corner at (x, bottom).
void DrawEngineBitmap(AFXDC& dc, const PixMap* bitmap, int32_t x, int32_t bottom, COLORWORD ink) {
  const Rect& b = bitmap->bounds;
  const int w = b.right - b.left, h = b.bottom - b.top;
  const int rowBytes = bitmap->rowBytes & 0x7FFF;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bitmap->baseAddr + rowBytes * y;
    for (int i = 0; i < w; ++i)
      if ((row[i >> 3] >> (7 - (i & 7))) & 1) {
        const int32_t px = x + i, py = bottom - h + y;
        dc.FillSolidRect(RectLTRB(px, py, px + 1, py + 1), ink);
      }
  }
}

}  // namespace

std::vector<std::string> SplitSampleLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    for (size_t at = 0; at < line.size(); at += kLongestLine) lines.push_back(line.substr(at, kLongestLine));
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return lines;
}

std::string SampleFilePath() {
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (!files) return "";
  char path[1024] = {0};
  if (files->GetDomainPath("Data", "hinting.txt", path, sizeof path, 0) != noErr) return "";
  return path;
}

// ---- The drawing area ------------------------------------------------------------------------

void CTTH_Installed::ReadSizes() {
  int32_t count = 0;
  uint8_t* sizes = ParseNumberRanges(&count, AfxGetOptionsOrDefaults().PreviewPPMs);
  ppmList.clear();
  for (int32_t i = 0; i < count; ++i)
    if (sizes[i] > 0) ppmList.push_back(sizes[i]);
  delete[] sizes;
  // One more entry than sizes: the last is where the waterfall ends.
  columnX.assign(ppmList.size() + 1, 2);
}

void CTTH_Installed::DrawSampleLine(AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline) {
  FIE_SetSize(engineContext, int16_t(ppm));
  FIE_SetHinting(engineContext, 1);
  FIE_SetFlag(engineContext, 0);
  FIE_SetBitDepth(engineContext, 1);
  sampleX.assign(sampleSlots.size() + 1, x);
  int32_t pen = x;
  for (size_t i = 0; i < sampleSlots.size(); ++i) {
    sampleX[i] = pen;
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    if (FIE_RenderGlyphIndex(engineContext, uint32_t(sampleSlots[i] + 2), &bitmap, &m) == 0) {
      if (bitmap)
        DrawEngineBitmap(dc, bitmap, pen + bitmap->bounds.left, baseline + bitmap->bounds.bottom, RGB(0, 0, 0));
      pen += int32_t(m.advanceX);
    }
    if (bitmap) FIE_DisposeBitmap(bitmap);
  }
  sampleX.back() = pen;
}

void CTTH_Installed::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), RGB(255, 255, 255));
  if (installedFontName.empty() || !engineContext) {
    const std::string text = vx::BundleCopyLocalizedString("IDS_TTHP_NOTINSTALLED", "No test font");
    dc.TextOut(client.left + 8, (client.top + client.bottom) / 2, text.c_str(), int32_t(text.size()));
    return;
  }
  DrawSampleLine(dc, currentPPM, 2, 35);
  // The waterfall: the glyph at each size, its size below it.
  if (columnX.size() != ppmList.size() + 1) columnX.assign(ppmList.size() + 1, 2);
  int32_t x = 2;
  for (size_t i = 0; i < ppmList.size(); ++i) {
    const int32_t p = ppmList[i];
    FIE_SetSize(engineContext, int16_t(p));
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    if (FIE_RenderGlyphIndex(engineContext, 1, &bitmap, &m) != 0) {
      if (bitmap) FIE_DisposeBitmap(bitmap);
      continue;
    }
    columnX[i] = x;
    const int32_t w = std::max(12, int32_t(m.right - m.left) + 2);
    if (x < client.right) {
      if (bitmap) DrawEngineBitmap(dc, bitmap, x, 70 + bitmap->bounds.bottom, RGB(0, 0, 0));
      char label[8];
      std::snprintf(label, sizeof label, "%d", p);
      dc.SetColors(p == currentPPM ? RGB(0, 0, 0) : RGB(128, 128, 128), RGB(255, 255, 255));
      dc.DrawNumber(x + w / 2, 80, p, 2, 6);
      if (p == currentPPM) {
        const int32_t a = p <= 9 ? 3 : 5, b = p <= 9 ? 4 : 5;
        dc.InvertRect(RectLTRB(x + w / 2 - a, 78, x + w / 2 + b, 87));
      }
    }
    if (bitmap) FIE_DisposeBitmap(bitmap);
    x += w;
  }
  columnX.back() = x;
}

LRESULT CTTH_Installed::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// ---- The panel -------------------------------------------------------------------------------

CTTH_Preview::CTTH_Preview(AFXHost* parent) : AFXDialog(kTthPreviewLayout, parent) {}

int CTTH_Preview::OnInitDialog() {
  AFXDialog::OnInitDialog();
  area.ReadSizes();
  area.Create(0x50000000u, TakePlaceholder(*this, kPlaceholder), this, kAreaId);
  // The options dialog comes later; until then its button is off.
  EnableDlgItem(kOptionsButton, false);
  LoadSamples();
  UpdateData(false);
  return 1;
}

void CTTH_Preview::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  CRefString text(hintingSampleText.c_str());
  DDX_Text(dx, kSampleField, text);
  if (dx->m_bSaveAndValidate) hintingSampleText = static_cast<const char*>(text);
}

void CTTH_Preview::LoadSamples() {
  const std::string path = SampleFilePath();
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  samples = SplitSampleLines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

LRESULT CTTH_Preview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The sample text typed: the tool builds its test font again.
  if (message == (kMsgTextChanged | uint32_t(kSampleField))) {
    UpdateData(true);
    if (owner) owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
