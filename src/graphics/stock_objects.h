// CStockObjects: the ready-made pens, brushes, pictures and fonts every
// window draws with, addressed by number. The main frame builds the one
// instance at start-up (SetStockObjects) from the preferences and destroys
// it at shutdown; changed preferences rebuild the pens whose colours and
// the fonts whose names and sizes they hold.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/settings/options_fwd.h"
#include "graphics/color_word.h"

class CPixMap;
class PixPatBrush;
struct TextTraitsRecord;

class CStockObjects {
 public:
  explicit CStockObjects(const OPTIONS& preferences = DefaultOptions());
  ~CStockObjects();
  CStockObjects(const CStockObjects&) = delete;
  CStockObjects& operator=(const CStockObjects&) = delete;

  void RebuildColourPens(const OPTIONS& preferences);
  void RebuildFonts(const OPTIONS& preferences);
  // The node marker (picture 0) of the size the preferences ask for; the
  // old one is deleted.
  void RebuildNodeMarker(const OPTIONS& preferences);

  // By number; a number at or past the end of a table grows it with empty
  // entries and yields none, as does a negative one.
  PixPatBrush* Pen(int32_t n);
  PixPatBrush* Brush(int32_t n);
  CPixMap* Picture(int32_t n);
  TextTraitsRecord* Font(int32_t n);

  int32_t m_pictureCount = 0;
  int32_t m_penCount = 0;
  int32_t m_brushCount = 0;
  int32_t m_fontCount = 0;
  bool m_colourScreen = true;
  uint8_t m_grey = 63;
  COLORWORD m_greyColour = 0;
  COLORWORD m_lightGrey = 0;
  int32_t m_smallTextHeight = 12;
  int32_t m_markerSize = 9;

 private:
  void SetPen(int32_t n, PixPatBrush* pen);
  void SetBrush(int32_t n, PixPatBrush* brush);

  std::vector<PixPatBrush*> m_pens;
  std::vector<CPixMap*> m_pictures;
  std::vector<PixPatBrush*> m_brushes;
  std::vector<TextTraitsRecord*> m_fonts;
};

// The program's instance (none until the main frame makes one).
CStockObjects* GetStockObjects();
void SetStockObjects(CStockObjects* objects);

// The drawing layer's lookups: none without an instance.
PixPatBrush* StockPen(int32_t n);
PixPatBrush* StockBrush(int32_t n);
CPixMap* StockPixMap(int32_t n);
TextTraitsRecord* StockFont(int32_t n);

// The 16 colours of the masters, in master order.
COLORWORD MasterColour(int32_t index);
