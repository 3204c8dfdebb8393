/*
 * Builds and owns four numbered tables of drawing objects: pens, brushes, pictures and text
 * records. The constructor fills them in order, so an object's place in its list is the number
 * callers use. Lookups go from StockPen and its siblings through g_stock to the instance, and
 * yield null while none is set. After a preference change the Rebuild methods replace entries in
 * place: pens, brushes and the node marker are deleted and made anew, so pointers to them must be
 * fetched again, while existing font records are overwritten and keep their address.
 */
#include "graphics/stock_objects.h"

#include "framework/settings/options.h"
#include "graphics/ext_gworld.h"
#include "graphics/gdi_objects.h"
#include "graphics/pix_pat_brush.h"
#include "platform/qd/port.h"
#include "platform/qd/text_traits.h"

namespace {

// Not an owning pointer: SetStockObjects only stores it, and the destructor clears it when it
// still points to the dying instance.
CStockObjects* g_stock = nullptr;

// A preference colour as a colour word, with or without its alpha byte.
COLORWORD Pref(const OPTIONCOLOR& c, bool masked) {
  COLORWORD w = MakeColorWord(c.alpha, c.red, c.green, c.blue);
  return masked ? (w & kColorMaskRGB) : w;
}

constexpr uint8_t kMasterColours[16][3] = {
    {0, 0, 255},    {0, 128, 255}, {0, 255, 0},   {0, 255, 255},   {255, 0, 255}, {128, 64, 0},
    {128, 128, 64}, {0, 128, 0},   {0, 255, 128}, {128, 128, 255}, {255, 0, 128}, {255, 128, 64},
    {128, 128, 0},  {255, 64, 0},  {128, 0, 128}, {255, 255, 0},
};

// After a call with n of zero or more, n is a valid index into the table, even if the entry is
// null. SetPen, SetBrush and RebuildFonts rely on this when they index the table directly.
template <class T>
T* At(std::vector<T*>& table, int32_t n) {
  if (n < 0) return nullptr;
  if (size_t(n) >= table.size()) table.resize(size_t(n) + 1, nullptr);
  return table[size_t(n)];
}

PixPatBrush* Solid(COLORWORD c) { return CreateSolidBrushCopy(c); }
// A pen painted with the 8 x 8 pattern resource `id`.
PixPatBrush* Hatch(int16_t id, COLORWORD c) { return CreateHatchBrush(id - 128, c); }
// The resource number becomes an index from 256, so 260 selects pattern 4; Hatch does the same
// from 128.
PixPatBrush* PatternBrush(int16_t id, COLORWORD c) { return CreatePatternBrush(id - 256, c); }

}  // namespace

COLORWORD MasterColour(int32_t index) {
  // The unsigned cast keeps the remainder within 0 to 15 for any index: 17 gives entry 1, and -1
  // becomes 4294967295, which gives entry 15.
  const uint8_t* c = kMasterColours[uint32_t(index) % 16];
  return RGB(c[0], c[1], c[2]);
}

CStockObjects::CStockObjects(const OPTIONS& o) {
  GDHandle screen = GetMainDevice();
  // A screen of 8 or more bits per pixel counts as a colour screen; the grey chosen next depends
  // on it.
  m_colourScreen = screen->gdPMap.pixelSize > 7;
  m_grey = m_colourScreen ? 63 : 128;
  m_greyColour = RGB(m_grey, m_grey, m_grey);
  m_lightGrey = RGB(192, 192, 192);

  static const int16_t kPictures[17] = {214, 221, 220, 235, 227, 234, 224, 225, 228,
                                        223, 212, 233, 222, 245, 200, 218, 214};
  for (int i = 0; i < 17; ++i) {
    int16_t id = kPictures[i];
    // Picture 0 is the node marker, and its two resource numbers must agree with those in
    // RebuildNodeMarker.
    if (i == 0 && !o.EditSmallNodes) id = 213;
    // The table takes over the raw pointer, which the destructor deletes.
    m_pictures.push_back(LoadPictureToPixMap(id, 32).release());
  }

  const COLORWORD white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // The position in the list is the brush number, so an entry may only be added at the end.
  // RebuildColourPens replaces number 12, the outline colour, by that position.
  m_brushes = {Solid(RGB(255, 255, 224)),
               Solid(RGB(0, 255, 255)),
               Solid(RGB(255, 255, 128)),
               Solid(RGB(192, 192, 0)),
               PatternBrush(260, black),
               Solid(RGB(255, 0, 0)),
               PatternBrush(260, RGB(224, 224, 255)),
               Solid(RGB(63, 63, 63)),
               PatternBrush(264, black),
               Solid(RGB(192, 192, 192)),
               Solid(GetSysColor(16)),
               Solid(RGB(200, 200, 200)),
               Solid(Pref(o.ColorOutline, true)),
               PatternBrush(269, black)};

  auto metrics = Pref(o.ColorMetrics, true);
  // Entries with equal colours, such as 4 and 5, are still separate objects, because the
  // destructor and SetPen delete every entry on its own; sharing one would delete it twice.
  m_pens = {
      Solid(black),                                // 0
      Solid(RGB(192, 192, 192)),                   // 1
      Solid(RGB(255, 0, 0)),                       // 2
      Hatch(131, black),                           // 3
      Solid(metrics),                              // 4
      Solid(metrics),                              // 5
      Solid(RGB(192, 192, 192)),                   // 6
      Solid(RGB(128, 128, 128)),                   // 7
      Solid(white),                                // 8
      Hatch(137, Pref(o.ColorGuide, true)),        // 9
      Solid(RGB(80, 172, 80)),                     // 10
      Hatch(137, Pref(o.ColorGlobalGuide, true)),  // 11
      Solid(Pref(o.ColorSeacPen, true)),           // 12
      Solid(RGB(255, 128, 128)),                   // 13
      Solid(RGB(128, 128, 255)),                   // 14
      Solid(RGB(0, 255, 0)),                       // 15
      Solid(RGB(0, 255, 255)),                     // 16
      Solid(RGB(0, 128, 128)),                     // 17
      Solid(RGB(0, 255, 255)),                     // 18
      Solid(Pref(o.ColorMaskPen, true)),           // 19
      Solid(RGB(0, 128, 128)),                     // 20
      Solid(RGB(0, 192, 192)),                     // 21
      Solid(RGB(80, 80, 80)),                      // 22
      Solid(RGB(192, 192, 192)),                   // 23
      Solid(m_greyColour),                         // 24
      Solid(white),                                // 25
      Solid(Pref(o.ColorSeacPen, true)),           // 26
      Solid(Pref(o.ColorClosepath, false)),        // 27
      Solid(Pref(o.ColorTemplate, false)),         // 28
      Solid(Pref(o.ColorEcho, false)),             // 29
      Solid(RGB(210, 210, 210)),                   // 30
      Solid(Pref(o.ColorGroups, false)),           // 31
      Solid(Pref(o.ColorNeighbors, false)),        // 32
      Solid(RGB(176, 240, 176)),                   // 33
      Solid(Pref(o.ColorOutline, true)),           // 34
      Hatch(163, Pref(o.ColorGuide, true)),        // 35
      Hatch(163, Pref(o.ColorGlobalGuide, true)),  // 36
      Hatch(165, black),                           // 37
      Hatch(166, metrics),                         // 38
      Hatch(167, metrics),                         // 39
      Solid(RGB(192, 192, 192)),                   // 40
      Hatch(169, black),                           // 41
      Hatch(170, black),                           // 42
      Solid(RGB(210, 210, 210)),                   // 43
      Hatch(172, black),                           // 44
      Hatch(173, black),                           // 45
      Hatch(174, black),                           // 46
  };
  // The list above must end at 46 for these numbers to hold: master colour i is pen 47 + i, so
  // colour 3 is pen 50.
  for (int i = 0; i < 16; ++i) m_pens.push_back(Solid(MasterColour(i)));  // 47 to 62
  m_pens.push_back(Hatch(193, black));                                    // 63
  m_pens.push_back(Hatch(193, RGB(192, 192, 192)));                       // 64
  m_pens.push_back(Hatch(193, black));                                    // 65
  m_pens.push_back(Hatch(194, black));                                    // 66

  for (int i = 0; i < 14; ++i) {
    auto* record = new TextTraitsRecord();
    static const int16_t kFonts[14] = {10000, 10001, 10002, 10003, 10004, 10005, 10006,
                                       10007, 10008, 10009, 10006, 10008, 10001, 10001};
    // A text resource that cannot be loaded still gets a record, with size 9, so that the numbers
    // of the later fonts do not shift.
    if (!LoadTextTraits(kFonts[i], *record)) record->size = 9;
    if (i == 13) record->style = int16_t(record->style | bold);
    m_fonts.push_back(record);
  }
  // This has to follow the loop. Run earlier, it would grow m_fonts to 14 entries, and the loop
  // would then append its records from number 14 on. It overwrites records 10 to 13 with the fonts
  // of the preferences.
  RebuildFonts(o);
  // The counts are taken once, when the tables are complete; entries that a later lookup adds by
  // growing a table are not included.
  m_pictureCount = int32_t(m_pictures.size());
  m_penCount = int32_t(m_pens.size());
  m_brushCount = int32_t(m_brushes.size());
  m_fontCount = int32_t(m_fonts.size());
}

CStockObjects::~CStockObjects() {
  // Another instance may have been set meanwhile, so the global is cleared only when it is this
  // one.
  if (g_stock == this) g_stock = nullptr;
  for (PixPatBrush* p : m_pens) DeleteBrushObject(p);
  for (PixPatBrush* b : m_brushes) DeleteBrushObject(b);
  for (CPixMap* p : m_pictures) delete p;
  for (TextTraitsRecord* f : m_fonts) delete f;
}

// Takes ownership of the new pen and deletes the old one, so a pointer got earlier from Pen(n) is
// dead afterwards. The number must not be negative.
void CStockObjects::SetPen(int32_t n, PixPatBrush* pen) {
  // Called only for its effect of growing the table, so that the indexing below stays within it.
  At(m_pens, n);
  DeleteBrushObject(m_pens[size_t(n)]);
  m_pens[size_t(n)] = pen;
}

void CStockObjects::SetBrush(int32_t n, PixPatBrush* brush) {
  At(m_brushes, n);
  DeleteBrushObject(m_brushes[size_t(n)]);
  m_brushes[size_t(n)] = brush;
}

// Replaces just the entries whose colour comes from the preferences. The numbers and pattern
// resources repeat those of the constructor, so a pen moved there must be moved here as well.
void CStockObjects::RebuildColourPens(const OPTIONS& o) {
  SetPen(35, Hatch(163, Pref(o.ColorGuide, true)));
  SetPen(36, Hatch(163, Pref(o.ColorGlobalGuide, true)));
  SetPen(12, Solid(Pref(o.ColorSeacPen, true)));
  SetPen(19, Solid(Pref(o.ColorMaskPen, true)));
  SetPen(28, Solid(Pref(o.ColorTemplate, true)));
  SetPen(34, Solid(Pref(o.ColorOutline, true)));
  SetBrush(12, Solid(Pref(o.ColorOutline, true)));
  SetPen(27, Solid(Pref(o.ColorClosepath, true)));
  SetPen(29, Solid(Pref(o.ColorEcho, true)));
  SetPen(31, Solid(Pref(o.ColorGroups, true)));
  SetPen(5, Solid(Pref(o.ColorMetrics, true)));
  SetPen(4, Solid(Pref(o.ColorMetrics, true)));
  SetPen(32, Solid(Pref(o.ColorNeighbors, true)));
  // The guide pens keep the pattern they start with, so a colour change
  // does not change how the guides look.
  SetPen(9, Hatch(137, Pref(o.ColorGuide, true)));
  SetPen(11, Hatch(137, Pref(o.ColorGlobalGuide, true)));
}

void CStockObjects::RebuildFonts(const OPTIONS& o) {
  struct {
    int32_t index;
    const char* name;
    int32_t size;
    bool makeBold;
  } fonts[] = {{12, o.FontPanelName, o.FontPanelSize, false},
               {13, o.FontPanelName, o.FontPanelSize, true},
               {10, o.FontRulerName, o.FontRulerSize, false},
               {11, o.FontSmallName, o.FontSmallSize, false}};
  // The new font is copied into the existing record, so pointers handed out by Font stay valid and
  // see the change.
  for (const auto& f : fonts) {
    CFont font;
    font.CreatePointFont(f.size, f.name);
    TextTraitsRecord* record = At(m_fonts, f.index);
    if (!record) {
      record = new TextTraitsRecord();
      m_fonts[size_t(f.index)] = record;
    }
    *record = *font.GetFontRecord();
    // The copy has just overwritten the style, so bold can only be added after it. Font 13 is thus
    // font 12 in bold.
    if (f.makeBold) record->style = int16_t(record->style | bold);
  }
}

PixPatBrush* CStockObjects::Pen(int32_t n) { return At(m_pens, n); }
PixPatBrush* CStockObjects::Brush(int32_t n) { return At(m_brushes, n); }
CPixMap* CStockObjects::Picture(int32_t n) { return At(m_pictures, n); }

void CStockObjects::RebuildNodeMarker(const OPTIONS& o) {
  if (m_pictures.empty()) return;
  // A pointer got earlier from Picture(0) is dead after this; the new marker takes the same
  // number.
  delete m_pictures[0];
  m_pictures[0] = LoadPictureToPixMap(o.EditSmallNodes ? 214 : 213, 32).release();
}
TextTraitsRecord* CStockObjects::Font(int32_t n) { return At(m_fonts, n); }

CStockObjects* GetStockObjects() { return g_stock; }
// The previous instance is not deleted; whoever made it still has to destroy it.
void SetStockObjects(CStockObjects* objects) { g_stock = objects; }

PixPatBrush* StockPen(int32_t n) { return g_stock ? g_stock->Pen(n) : nullptr; }
PixPatBrush* StockBrush(int32_t n) { return g_stock ? g_stock->Brush(n) : nullptr; }
CPixMap* StockPixMap(int32_t n) { return g_stock ? g_stock->Picture(n) : nullptr; }
TextTraitsRecord* StockFont(int32_t n) { return g_stock ? g_stock->Font(n) : nullptr; }
