// The paint tool's text: its dialog and the character outlines.
#include "tools/paint/paint_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/sfnt/name_table.h"
#include "framework/font_dialog.h"
#include "framework/windows.h"
#include "model/outline/contour_iterator.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"
#include "platform/typeservices/type_services.h"
#include "render/engines/fie_types.h"
#include "render/engines/outline_collector.h"

namespace {

constexpr int32_t kPaintTextTemplate = 226;
constexpr int32_t kTextField = 1001;
constexpr int32_t kFontButton = 1011;
constexpr int32_t kDescriptionText = 1189;
// The bytes the text field's buffer holds, its terminator included.
constexpr size_t kTextBufferBytes = 512;
// The scaler of the type-services engine ('atsu').
constexpr uint32_t kScalerATSU = 1635021685;
// The family every installation has: the font of a record whose face is
// not installed.
constexpr const char* kFallbackFace = "DejaVu Sans";

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// How well a catalogue style name fits the record's weight and slant.
int StyleScore(const std::string& style, bool bold, bool italic) {
  const std::string s = Lower(style);
  const bool isBold = s.find("bold") != std::string::npos;
  const bool isItalic = s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos;
  int score = (isBold == bold ? 2 : 0) + (isItalic == italic ? 2 : 0);
  if (!bold && !italic && (s == "book" || s == "regular" || s == "roman")) ++score;
  return score;
}

uint32_t FindInstalled(const std::string& face, bool bold, bool italic) {
  const std::string wanted = Lower(face);
  uint32_t best = 0;
  int bestScore = -1;
  for (ATSUFontID id : ATSUGetFontIDs()) {
    ATSFontDescription d;
    if (!ATSFontDescribe(id, &d) || d.container != 0 || Lower(d.family) != wanted) continue;
    const int score = StyleScore(d.style, bold, italic);
    if (score > bestScore) {
      bestScore = score;
      best = id;
    }
  }
  return best;
}

// One point of a character's outline: font units (unrounded), on-curve
// or not.
struct TextPoint {
  DOUBLEPOINT p;
  bool on = true;
};

LONGPOINT RoundedPoint(DOUBLEPOINT p) {
  return LONGPOINT(int32_t(std::ceil(p.x - 0.5)), int32_t(std::ceil(p.y - 0.5)));
}

// Writes one contour of on-curve and quadratic control points into the
// sink, each quadratic piece as the cubic that draws exactly the same
// curve, rounded only at the end so that the outline stays within half a
// unit of the font's.
void EmitContour(CONTOUR_ITERATOR* sink, std::vector<TextPoint> c) {
  if (c.empty()) return;
  auto firstOn = std::find_if(c.begin(), c.end(), [](const TextPoint& t) { return t.on; });
  if (firstOn == c.end()) {
    if (c.size() < 2) return;
    // Only control points: the contour starts at the implied point
    // between the last and the first.
    const DOUBLEPOINT a = c.back().p, b = c.front().p;
    c.insert(c.begin(), {DOUBLEPOINT((a.x + b.x) / 2, (a.y + b.y) / 2), true});
  } else {
    // The contour is turned to start on an on-curve point.
    std::rotate(c.begin(), firstOn, c.end());
  }
  c.push_back(c.front());  // back to the start
  DOUBLEPOINT current = c[0].p;
  sink->Move(RoundedPoint(current), 0);
  for (size_t i = 1; i < c.size(); ++i) {
    if (c[i].on) {
      if (i + 1 < c.size() || RoundedPoint(c[i].p) != RoundedPoint(c[0].p)) sink->Line(RoundedPoint(c[i].p));
      current = c[i].p;
      continue;
    }
    const DOUBLEPOINT q = c[i].p;
    const DOUBLEPOINT next = c[i + 1].p;
    const DOUBLEPOINT end = c[i + 1].on ? next : DOUBLEPOINT((q.x + next.x) / 2, (q.y + next.y) / 2);
    const DOUBLEPOINT c1(current.x + (q.x - current.x) * 2 / 3, current.y + (q.y - current.y) * 2 / 3);
    const DOUBLEPOINT c2(end.x + (q.x - end.x) * 2 / 3, end.y + (q.y - end.y) * 2 / 3);
    sink->Curve(RoundedPoint(current), RoundedPoint(c1), RoundedPoint(c2), RoundedPoint(end));
    current = end;
    if (c[i + 1].on) ++i;
  }
  sink->Close();
}

}  // namespace

std::u32string PaintTextCharacters(std::string_view utf8) {
  const std::string cut(vx::Utf8Prefix(utf8, kTextBufferBytes - 1));
  std::vector<char32_t> buffer(kTextBufferBytes, 0);
  const int32_t n = vx::ConvertToWideString(buffer.data(), cut.c_str(), kPaintTextMaxCharacters + 1, true);
  return std::u32string(buffer.data(), size_t(std::max(n, 0)));
}

std::string PaintTextDescription(const LOGFONT& font, int32_t size) {
  std::string name = font.lfFaceName;
  if (font.lfWeight >= 700)
    name += " Bold";
  else if (font.lfWeight >= 1 && font.lfWeight <= 399)
    name += " Light";
  if (font.lfItalic) name += " Italic";
  const std::string format = vx::BundleCopyLocalizedString("IDSD_PNTTEXT_01", "%s, %d units");
  // The format is the program's own table text: one string, one integer.
  std::vector<char> out(name.size() + format.size() + 32);
  std::snprintf(out.data(), out.size(), format.c_str(), name.c_str(), int(size));
  return out.data();
}

uint32_t PaintTextFontId(const LOGFONT& font) {
  const bool bold = font.lfWeight >= 700, italic = font.lfItalic != 0;
  if (font.lfFaceName[0]) {
    if (const int16_t family = GetFNum(font.lfFaceName)) {
      ATSUFontID id = 0;
      Style style = Style((bold ? 1 : 0) | (italic ? 2 : 0));
      if (ATSUFONDtoFontID(family, style, &id) == noErr) return id;
    }
    if (const uint32_t id = FindInstalled(font.lfFaceName, bold, italic)) return id;
  }
  return 0;
}

int32_t TextToOutline(CONTOUR_ITERATOR* sink, FIEContextRef context, char32_t c, int32_t penX, int32_t penY) {
  if (c > 0xFFFF) return 0;
  Handle outline = nullptr;
  if (FIE_GetUnicodeOutline(context, uint16_t(c), &outline) == 0 && outline) {
    FIEOutlineReader reader = FIE_OpenOutline(outline);
    std::vector<TextPoint> contour;
    // Pieces of fonts with cubic outlines go into the sink a contour at a
    // time.
    std::vector<std::array<LONGPOINT, 4>> cubics;
    LONGPOINT current;
    // The engine's y grows downward.
    const auto exact = [&](const FIEPoint& p) { return DOUBLEPOINT(penX + double(p.x), penY - double(p.y)); };
    const auto at = [&](const FIEPoint& p) { return RoundedPoint(exact(p)); };
    const auto flushCubics = [&] {
      if (cubics.empty()) return;
      sink->Move(cubics.front()[0], 0);
      for (const auto& s : cubics) {
        if (s[1] == s[0] && s[2] == s[3])
          sink->Line(s[3]);
        else
          sink->Curve(s[0], s[1], s[2], s[3]);
      }
      sink->Close();
      cubics.clear();
    };
    uint16_t type = 0, count = 0;
    FIEPoint pts[3];
    while (FIE_NextOutlineElement(reader, &type, &count, pts)) {
      const uint16_t kind = type & kFIEKindMask;
      if (kind == kFIEOnPoint || kind == kFIEOffPoint) {
        if ((type & kFIEContourStart) && !contour.empty()) {
          EmitContour(sink, contour);
          contour.clear();
        }
        contour.push_back({exact(pts[0]), kind == kFIEOnPoint});
        continue;
      }
      switch (kind) {
        case kFIEMoveTo:
          flushCubics();
          current = at(pts[0]);
          break;
        case kFIELineTo:
          cubics.push_back({current, current, at(pts[0]), at(pts[0])});
          current = at(pts[0]);
          break;
        case kFIEQuadTo: {
          const LONGPOINT q = at(pts[0]), e = at(pts[1]);
          const LONGPOINT c1((current.x + 2 * q.x) / 3, (current.y + 2 * q.y) / 3);
          const LONGPOINT c2((e.x + 2 * q.x) / 3, (e.y + 2 * q.y) / 3);
          cubics.push_back({current, c1, c2, e});
          current = e;
          break;
        }
        case kFIECubicTo:
          cubics.push_back({current, at(pts[0]), at(pts[1]), at(pts[2])});
          current = at(pts[2]);
          break;
        default:
          break;
      }
    }
    EmitContour(sink, contour);
    flushCubics();
    FIE_CloseOutline(reader);
    DisposeHandle(outline);
  }
  PixMap* bitmap = nullptr;
  FIEGlyphMetrics metrics;
  if (FIE_RenderUnicode(context, uint16_t(c), &bitmap, &metrics) != 0) return 0;
  if (bitmap) FIE_DisposeBitmap(bitmap);
  return int32_t(metrics.advanceX);
}

int32_t EmitPaintText(CONTOUR_ITERATOR* sink, uint32_t fontId, int32_t size, const std::u32string& text,
                      LONGPOINT origin) {
  FIEContextRef context = FIE_CreateContext();
  int32_t error = FIE_SelectEngine(context, kFIEEngineATSUI);
  if (!error) FIE_SetEngineOption(context, kScalerATSU);
  if (!error) error = FIE_UseInstalledFonts(context);
  if (!error) {
    const int16_t units = int16_t(std::clamp(size, 1, 32767));
    FIE_SetHinting(context, 0);
    FIE_SetOutlineFormat(context, 3);
    if (FIE_SetFontID(context, fontId, 0, units) != 0) {
      // The record's font is gone: the installation's own.
      LOGFONT fallback;
      std::snprintf(fallback.lfFaceName, sizeof fallback.lfFaceName, "%s", kFallbackFace);
      error = FIE_SetFontID(context, PaintTextFontId(fallback), 0, units);
    }
  }
  if (!error) {
    int32_t x = int32_t(origin.x);
    for (char32_t c : text) x += TextToOutline(sink, context, c, x, int32_t(origin.y));
  }
  FIE_ResetEngine(context);
  FIE_DisposeContext(context);
  return error;
}

// ---- CPaintText ----------------------------------------------------------------------------

CPaintText::CPaintText(AFXHost* parent) : AFXDialog(kPaintTextTemplate, parent) { font.lfHeight = 240; }

void CPaintText::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kTextField, field);
  DDX_CFText(dx, kDescriptionText, description);
}

int CPaintText::OnInitDialog() {
  font.lfHeight = 240;
  description = PaintTextDescription(font, size);
  fontId = PaintTextFontId(font);
  if (!fontId) {
    // A face that is not installed (the preference names a font of another
    // system): the installation's own, named in the description.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", kFallbackFace);
    font.lfWeight = 0;
    font.lfItalic = 0;
    fontId = PaintTextFontId(font);
    description = PaintTextDescription(font, size);
  }
  AFXDialog::OnInitDialog();
  UpdateData(false);
  if (AFXHost* typed = GetDlgItem(kTextField)) typed->SetFocus();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CPaintText::OnFontButton() {
  UpdateData(true);
  font.lfHeight = size * 10;
  CFontDialog chooser(&font, 0x20840, this);
  if (chooser.DoModal() == 900) {
    if (chooser.GetFontID()) fontId = chooser.GetFontID();
    if (chooser.GetSizeTenths() > 0) size = std::max(1, chooser.GetSizeTenths() / 10);
    font.lfHeight = 240;
  }
  font.lfHeight = 240;
  description = PaintTextDescription(font, size);
  UpdateData(false);
}

void CPaintText::OnOK() {
  if (!UpdateData(true)) return;
  text = PaintTextCharacters(field);
  AFXDialog::OnOK();
}

LRESULT CPaintText::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kFontButton))) {
    OnFontButton();
    return 1;
  }
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}
