/*
 * Turns a colour word and a pattern into what the current port's pen draws with. The Init calls
 * keep a ready pixel pattern, a plain 8 x 8 pattern, or a two-colour one built by
 * MakeTwoColourPixPat, and ApplyAsPen later installs it. Building goes through the port's pen, so
 * a port must be current and its pen pattern changes.
 */
#include "graphics/pix_pat_brush.h"

PixPatBrush::PixPatBrush(int16_t resourceId, COLORWORD colour) { InitFromResource(resourceId, colour); }

PixPatBrush::PixPatBrush(PixPatHandle pixPat, COLORWORD colour) { InitFromPixPat(pixPat, colour); }

PixPatBrush::~PixPatBrush() { Clear(); }

void PixPatBrush::Clear() {
  DisposePixPat(m_pixPat);
  m_pixPat = nullptr;
  m_pattern = nullptr;
}

void PixPatBrush::SetColour(COLORWORD word) {
  // A pixel pattern already built keeps its old colours until an Init call replaces it.
  m_colour = word;
  ColorToRGBColor(word, m_rgb, true);
}

void PixPatBrush::ApplyAsPen() const {
  GrafPtr port;
  GetPort(&port);
  // PenNormal resets the pen mode, so it is saved here and put back last.
  int16_t mode = GetPortPenMode(port);
  if (m_pixPat)
    PenPixPat(m_pixPat);
  else if (m_pattern)
    PenPat(m_pattern);
  else
    PenNormal();
  PenMode(mode);
}

void PixPatBrush::InitFromPattern(PatHandle pattern, COLORWORD colour) {
  Clear();
  SetColour(colour);
  m_pattern = pattern ? pattern : ::GetPattern(128);
  if (colour == kColorOpaqueBlack) return;  // a plain pattern draws black
  m_pixPat = NewPixPat();
  MakeTwoColourPixPat(m_pattern, &m_rgb, m_pixPat);
}

void PixPatBrush::InitFromPatternId(int16_t id, COLORWORD colour) { InitFromPattern(::GetPattern(id), colour); }

void PixPatBrush::InitFromPixPat(PixPatHandle pixPat, COLORWORD colour) {
  Clear();
  SetColour(colour);
  if (pixPat) {
    // Clear will dispose of this pattern; it keeps its own colours, the word being only recorded.
    m_pixPat = pixPat;
    return;
  }
  m_pixPat = NewPixPat();
  MakeTwoColourPixPat(nullptr, &m_rgb, m_pixPat);
}

void PixPatBrush::InitFromResource(int16_t id, COLORWORD colour) {
  if (PixPatHandle pp = ::GetPixPat(id))
    InitFromPixPat(pp, colour);
  else
    InitFromPatternId(id, colour);
}

void SelectPatternBrush(const PixPatBrush* record) {
  if (record)
    record->ApplyAsPen();
  else
    PenNormal();
}

void MakeTwoColourPixPat(PatHandle pattern, const RGBColor* rgb, PixPatHandle pixPat) {
  if (!pixPat) return;
  GrafPtr port;
  GetPort(&port);
  int16_t mode = GetPortPenMode(port);
  RGBColor fore, back;
  if (rgb)
    fore = *rgb;
  else
    GetForeColor(&fore);
  GetBackColor(&back);
  if (pattern)
    PenPat(pattern);
  else
    PenNormal();
  // Brings the pen's bits into pat1Data; PenNormal's black has every bit set, hence a solid.
  GetPortPenPixPat(port, pixPat);
  // A full-colour pattern of the same bits: entry 0 the background, 1 the
  // foreground.
  pixPat->patType = PixPat::kFullColor;
  pixPat->width = pixPat->height = 8;
  pixPat->indices.assign(64, 0);
  // The high bit is the leftmost pixel: row 0x81 gives index 1 at x = 0 and 7.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixPat->indices[size_t(y * 8 + x)] = (pixPat->pat1Data.pat[y] >> (7 - x)) & 1;
  pixPat->table = MakeColorTable({back, fore});
  PixPatChanged(pixPat);
  PenMode(mode);
}

// Style 3 asks for id 131, first as a pixel pattern, then as a plain one.
PixPatBrush* CreateHatchBrush(int style, COLORWORD colour) { return new PixPatBrush(int16_t(128 + style), colour); }

PixPatBrush* CreatePatternBrush(int style, COLORWORD colour) { return new PixPatBrush(int16_t(256 + style), colour); }

PixPatBrush* CreateSolidBrushCopy(COLORWORD colour) { return new PixPatBrush(PixPatHandle(nullptr), colour); }

void DeleteBrushObject(PixPatBrush* object) { delete object; }
