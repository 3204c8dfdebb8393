// The type-services imaging engine (ID 2, "ATSUI", scaler 'atsu'): fonts
// installed on the system or activated for this process from a file or a
// block, drawn glyph by glyph as one-character layouts into an offscreen
// world and trimmed to their inked pixels; outlines from the glyph path
// calls. It works through the stand-in of platform/typeservices.
#pragma once

#include "platform/typeservices/type_services.h"
#include "render/engines/fie_engine.h"

// Font sources.
enum : int32_t {
  kATSUSourceNone = 0,
  kATSUSourceMemory = 1,
  kATSUSourceFile = 2,
  kATSUSourceTemporaryFile = 3,
  kATSUSourceInstalled = 4,
};

class CFIEATSUIScaler : public CFIEScaler {
 public:
  CFIEATSUIScaler();
  ~CFIEATSUIScaler() override;

  int32_t Activate() override { return error = 0; }
  int32_t UseInstalledFonts() override;
  int32_t OpenFontMemory(const void* data, uint32_t count, uint32_t format) override;
  int32_t OpenFontHandle(Handle h, uint32_t format) override;
  int32_t OpenFontFile(const FSSpec* fileSpec, uint8_t flag, uint32_t format) override;
  int32_t ReleaseFont() override;
  int16_t CountFonts() override;
  int32_t GetFontRef(int16_t index, uint32_t* ref, uint8_t* flag) override;
  int32_t GetFontName(int16_t index, Str255 name, uint8_t* style) override;
  int32_t SetFontID(uint32_t fontID, uint8_t style, int16_t size) override;
  int32_t SetFont(const Str255 name, uint8_t style, int16_t size) override;
  int32_t SetSize(int16_t size) override;
  int32_t SetParameter(uint32_t tag, uint32_t count, void* data) override;
  int32_t CountGlyphs(uint32_t* count) override;
  int32_t CharToGlyph(uint16_t c, uint32_t* glyph) override;
  // The table is 65,536 glyph IDs (0xFFFF where none) from malloc: the
  // caller frees it with free().
  int32_t BuildUnicodeMap(uint16_t** table) override;
  int32_t SetOutlineFormat(int16_t format) override { return StoreOutlineFormat(format); }
  int32_t SetBitDepth(int16_t depth) override;
  int32_t SetAntiAlias(uint8_t on) override;
  int32_t SetHinting(uint8_t on) override;
  int32_t RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t GetGlyphIndexOutline(uint32_t glyph, Handle* outline) override;
  int32_t GetUnicodeOutline(uint16_t c, Handle* outline) override;
  int32_t GetCharCodeOutline(uint8_t code, int16_t encoding, Handle* outline) override;

  uint16_t drawGlyph = 0;
  int16_t depth = 1;
  uint8_t antiAlias = 0;
  uint8_t hinting = 1;
  int16_t familyNumber = 0;
  uint8_t byFamilyNumber = 0;
  GWorldPtr world = nullptr;
  Rect worldRect;
  Point worldOrigin;
  int32_t sourceMode = kATSUSourceNone;
  FSSpec sourceFile;
  ATSUTextLayout layout = nullptr;
  ATSUStyle style = nullptr;
  ATSUFontID font = 0;
  ATSFontContainerRef container = 0;

 private:
  std::vector<ATSUFontID> SourceFonts();
  void UpdateWorld(bool grow);
  void GrowWorld(const Rect& box);
  int32_t Render(bool byGlyph, uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics);
  int32_t SetRenderingOptions();
  // One UTF-16 unit from a byte of a Mac text encoding: 0 and `one` false
  // when the byte is no single unit.
  int32_t ConvertCharCode(uint8_t code, int16_t encoding, uint16_t* unit, bool* one);
};

// The process-wide switch '!bbx': size the drawing world from the font size.
bool ATSUIWorldFromFontSize();

class CFIEATSUIEngine : public CFIEEngine {
 public:
  CFIEATSUIEngine();
  int32_t Open() override { return error = 0; }
  int32_t Close() override;
};
