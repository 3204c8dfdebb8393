#include "windows/hinting/tt_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "controls/panels/field_helpers.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "platform/bundle.h"
#include "platform/mac_types.h"
#include "platform/qd_color.h"
#include "render/engines/fie_context.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_tool.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kSampleField = 1545, kPlaceholder = 1531, kAreaId = 2003, kOptionsButton = 1770, kExpandButton = 1768;
// Where the expanded lines start, and the top of the area in the panel.
constexpr int32_t kFirstExpandedBaseline = 110;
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

// The engines the program has ('cool' and 'fuse' read as FreeType's and
// are not offered).
constexpr TTHENGINEENTRY kEngines[] = {
    {5203, FourCC("free"), 0, false}, {5204, FourCC("free"), 1, false}, {5205, FourCC("atsu"), 0, false},
    {5206, FourCC("atsu"), 1, false}, {5207, FourCC("mssc"), 0, true},  {5208, FourCC("mssc"), 1, true},
    {5211, FourCC("msct"), 1, true},
};

// The expand button's text: what a click does.
std::string ExpandText(bool expanded) {
  const char* key = expanded ? "IDSD_TTHP_LESS" : "IDSD_TTHP_MORE";
  return vx::BundleCopyLocalizedString(key, key);
}

}  // namespace

const TTHENGINEENTRY* FindEngineEntry(uint32_t command) {
  for (const TTHENGINEENTRY& e : kEngines)
    if (e.command == command) return &e;
  return nullptr;
}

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
  sizes = ParseNumberRanges(&count, AfxGetOptionsOrDefaults().PreviewPPMsExpanded);
  ppmListExpanded.clear();
  for (int32_t i = 0; i < count; ++i)
    if (sizes[i] > 0) ppmListExpanded.push_back(sizes[i]);
  delete[] sizes;
  // One more entry than sizes: the last is where the waterfall ends.
  columnX.assign(ppmList.size() + 1, 2);
}

void CTTH_Installed::DrawSampleLine(AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline, bool record) {
  FIE_SetSize(engineContext, int16_t(ppm));
  FIE_SetHinting(engineContext, 1);
  FIE_SetFlag(engineContext, 0);
  FIE_SetBitDepth(engineContext, 1);
  if (record) sampleX.assign(sampleSlots.size() + 1, x);
  int32_t pen = x;
  for (size_t i = 0; i < sampleSlots.size(); ++i) {
    if (record) sampleX[i] = pen;
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    if (FIE_RenderGlyphIndex(engineContext, uint32_t(sampleSlots[i] + 2), &bitmap, &m) == 0) {
      if (bitmap)
        DrawEngineBitmap(dc, bitmap, pen + bitmap->bounds.left, baseline + bitmap->bounds.bottom, RGB(0, 0, 0));
      pen += int32_t(m.advanceX);
    }
    if (bitmap) FIE_DisposeBitmap(bitmap);
  }
  if (record) sampleX.back() = pen;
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
  DrawSampleLine(dc, currentPPM, 2, 35, true);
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
  // Expanded: the sample line at each expanded size, labelled.
  expandedBaselines.clear();
  if (!AfxGetOptionsOrDefaults().PreviewExpanded) return;
  int32_t y = kFirstExpandedBaseline;
  for (size_t k = 0; k < ppmListExpanded.size(); ++k) {
    const int32_t q = ppmListExpanded[k];
    expandedBaselines.push_back(y);
    if (y - q < client.bottom) {
      DrawSampleLine(dc, q, 20, y, false);
      dc.SetColors(q == currentPPM ? RGB(0, 0, 0) : RGB(128, 128, 128), RGB(255, 255, 255));
      dc.DrawNumber(2 + 6, y - 5, q, 2, 6);
    }
    if (k + 1 < ppmListExpanded.size()) y += 2 + ppmListExpanded[k + 1];
  }
}

void CTTH_Installed::OnDoubleClick(int32_t x, int32_t y) {
  pickedPPM = -1;
  if (y < 35) {
    // A sample glyph: the main window shows it in a glyph window.
    for (size_t i = 0; i + 1 < sampleX.size() && i < sampleGlyphs.size(); ++i)
      if (sampleX[i] < x && x <= sampleX[i + 1]) {
        const LRESULT font = owner ? owner->SendMessage(kMsgQueryFontIndex, 0, 0) : 0;
        SendToMainWindow(kMsgOpenGlyphWindow, WPARAM(sampleGlyphs[i]), LPARAM(font));
        return;
      }
    return;
  }
  if (y >= 36 && y < 110) {
    for (size_t i = 0; i + 1 < columnX.size() && i < ppmList.size(); ++i)
      if (columnX[i] < x && x <= columnX[i + 1]) {
        pickedPPM = ppmList[i];
        break;
      }
    if (owner) owner->SendMessage(kMsgCommand | kTthPreviewSizePicked, 0, 0);
    return;
  }
  // An expanded line: the size whose line holds the point.
  if (y >= 111 && AfxGetOptionsOrDefaults().PreviewExpanded) {
    for (size_t k = 0; k < expandedBaselines.size() && k < ppmListExpanded.size(); ++k)
      if (expandedBaselines[k] - ppmListExpanded[k] < y && y <= expandedBaselines[k] + 2) {
        pickedPPM = ppmListExpanded[k];
        if (owner) owner->SendMessage(kMsgCommand | kTthPreviewSizePicked, 0, 0);
        return;
      }
  }
}

LRESULT CTTH_Installed::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 1;
  }
  if (message == WM_LBUTTONDBLCLK) {
    const Point at = PointFromParam(lParam);
    OnDoubleClick(at.h, at.v);
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// ---- The panel -------------------------------------------------------------------------------

CTTH_Preview::CTTH_Preview(AFXHost* parent) : AFXDialog(kTthPreviewLayout, parent) {}

int CTTH_Preview::OnInitDialog() {
  AFXDialog::OnInitDialog();
  area.ReadSizes();
  area.owner = owner;
  area.Create(0x50000000u, TakePlaceholder(*this, kPlaceholder), this, kAreaId);
  // The options dialog comes later; until then its button is off.
  EnableDlgItem(kOptionsButton, false);
  SetDlgItemText(kExpandButton, ExpandText(AfxGetOptionsOrDefaults().PreviewExpanded != 0).c_str());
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

void CTTH_Preview::FitArea(int32_t height) {
  if (!area.GetPane()) return;
  Rect place;
  area.GetWindowRect(&place);
  Rect mine;
  GetWindowRect(&mine);
  const int16_t top = int16_t(place.top - mine.top), left = int16_t(place.left - mine.left);
  area.MoveWindow(
      Rect{top, left, int16_t(std::max<int32_t>(top + 20, height - 4)), int16_t(left + place.right - place.left)});
  area.Invalidate();
}

void CTTH_Preview::ToggleExpanded() {
  OPTIONS* o = AfxGetOptions();
  if (!o) return;
  auto* frame = dynamic_cast<CTTFrame*>(GetParent());
  if (o->PreviewExpanded && frame) {
    Rect place;
    frame->GetWindowRect(&place);
    o->PreviewExpandedHeight = place.bottom - place.top;
  }
  o->PreviewExpanded = o->PreviewExpanded ? 0 : 1;
  const int32_t height =
      o->PreviewExpanded ? std::max<int32_t>(o->PreviewExpandedHeight, kTthPreviewHeight) : kTthPreviewHeight;
  if (frame) {
    Rect place;
    frame->GetWindowRect(&place);
    frame->fixedHeight = int16_t(height);
    frame->SetWindowPos(0, 0, place.right - place.left, height, 1);
    MoveWindow(Rect{frame->insets[0], frame->insets[1], int16_t(height - frame->insets[2]),
                    int16_t(place.right - place.left - frame->insets[3])});
  }
  FitArea(height - (frame ? frame->insets[0] + frame->insets[2] : 0));
  SetDlgItemText(kExpandButton, ExpandText(o->PreviewExpanded != 0).c_str());
}

void CTTH_Preview::OnEngineCommand(const TTHENGINEENTRY& entry) {
  OPTIONS* o = AfxGetOptions();
  if (!o) return;
  if (area.psMode) {
    if (entry.trueTypeOnly) return;
    o->ATMScaler = entry.code;
    o->ATMSmooth = entry.smooth;
    o->PreviewSmooth = o->ATMSmooth;
  } else {
    o->TTFScaler = entry.code;
    o->TTFSmooth = entry.smooth;
    o->PreviewSmooth = o->TTFSmooth;
  }
  if (owner) {
    owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    owner->SendMessage(kMsgCommand | kTthSizeChanged, 0, 0);
  }
}

void CTTH_Preview::EngineState(const TTHENGINEENTRY& entry, bool* enabled, bool* checked) const {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool on = !(area.psMode && entry.trueTypeOnly);
  const uint32_t scaler = area.psMode ? o.ATMScaler : o.TTFScaler;
  const int32_t smooth = area.psMode ? o.ATMSmooth : o.TTFSmooth;
  if (enabled) *enabled = on;
  if (checked) *checked = on && scaler == entry.code && smooth == entry.smooth;
}

LRESULT CTTH_Preview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xF0000000u) == kMsgCommand)
    if (const TTHENGINEENTRY* entry = FindEngineEntry(message & 0xFFFFu)) {
      OnEngineCommand(*entry);
      return 1;
    }
  if (message == (kMsgControlNotify | uint32_t(kExpandButton))) {
    ToggleExpanded();
    return 1;
  }
  // The sample text typed: the tool builds its test font again.
  if (message == (kMsgTextChanged | uint32_t(kSampleField))) {
    UpdateData(true);
    if (owner) owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
