// The TrueType rasteriser kit engine (ID 8, "FontMSScaler"): TrueType
// fonts through FreeType's TrueType bytecode interpreter (version 35, no
// autohinter) read from the font streams, hinted and grid-fitted, in black
// and white or in two grey modes whose coverage is quantised for the grey
// ramps: 0 to 64 in 'mssc' mode, 0 to 16 in 'msct' mode. The one scaler
// shows itself as the two scalers 'mssc' and 'msct'.
#pragma once

#include <memory>

#include "render/engines/fie_engine.h"
#include "render/engines/font_streams.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StreamRec_* FT_Stream;

// Set-up modes: which character map a render or outline goes through.
enum : int32_t { kKitModeNone = 0, kKitModeMacRoman = 1, kKitModeUnicode = 2, kKitModeGlyphIndex = 3 };
// The kit refuses a font that is not a TrueType-outline font.
constexpr int32_t kKitNotTrueType = -1;

class CFIEMSScalerScaler : public CFIEScaler {
 public:
  CFIEMSScalerScaler();
  ~CFIEMSScalerScaler() override;

  int32_t GetInfo(FIEInfo* info) override;
  int32_t OpenFontFile(const FSSpec* fileSpec, uint8_t flag, uint32_t format) override;
  int32_t OpenFontMemory(const void* data, uint32_t count, uint32_t format) override;
  int32_t ReleaseFont() override;
  int32_t SetSize(int16_t size) override;
  int32_t SetFont(const Str255, uint8_t, int16_t size) override { return SetSize(size); }
  int32_t SetFontID(uint32_t, uint8_t, int16_t size) override { return SetSize(size); }
  int32_t SetBitDepth(int16_t depth) override;
  int32_t SetAntiAlias(uint8_t on) override;
  int32_t RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t GetCharCodeOutline(uint8_t code, int16_t encoding, Handle* outline) override;
  int32_t GetUnicodeOutline(uint16_t c, Handle* outline) override;
  int32_t GetGlyphIndexOutline(uint32_t glyph, Handle* outline) override;

  // The grey mode handed to the kit: 0 black and white, 8 grey, 4 'msct' grey.
  int32_t GreyMode() const { return antiAlias ? (ctMode ? 4 : 8) : 0; }

  int32_t mode = kKitModeNone;
  int16_t pointSize = 0;
  int16_t depth = 1;
  uint8_t antiAlias = 0;
  uint8_t hinting = 1;
  uint8_t ctMode = 0;
  std::unique_ptr<THE_FILE> stream;

 private:
  int32_t SetUp(int32_t requested);
  // Loads and grid-fits the glyph of a mode; its FreeType glyph index.
  int32_t Load(int32_t requested, uint32_t value);
  int32_t Render(int32_t requested, uint32_t value, PixMap** bitmap, FIEGlyphMetrics* metrics);
  int32_t Outline(int32_t requested, uint32_t value, Handle* outline);
  void CloseFace();

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Stream ftStream_ = nullptr;
};

class CFIEMSScalerEngine : public CFIEEngine {
 public:
  CFIEMSScalerEngine();
  int32_t Open() override { return error = 0; }
  int32_t Close() override;
  int16_t CountScalers() override { return 2; }
  int16_t GetCurrentScaler() override;
  int32_t GetScalerInfo(int16_t index, FIEInfo* info) override;
  int32_t SelectScaler(uint32_t code) override;
};
