// The imaging-engine context and its flat FIE_ calls: the one way the rest
// of the program rasterises font files, fonts in memory and installed
// fonts. A context holds the engines (type services 2, FreeType 5, the
// TrueType kit 8); a caller selects one, opens a font source, chooses a
// font and size and renders characters, glyph indices or UTF-16
// characters into bitmaps with metrics, or asks for outline handles. Every
// call that reaches an engine answers an error code (0 success) and keeps
// it as the context's last error.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "render/engines/fie_engine.h"
#include "render/engines/outline_collector.h"

struct FIEContext {
  int32_t lastError = 0;
  int16_t currentEngine = -1;
  ARRAY<CFIEEngine*> engines{10};
};
using FIEContextRef = FIEContext*;

// The system version the engines see (a Mac OS X version: the type
// services behave as they did there) and the flag derived from it.
uint16_t FIESystemVersion();
bool FIEIsMacOSX();

FIEContextRef FIE_CreateContext();
void FIE_DisposeContext(FIEContextRef context);
int16_t FIE_CountEngines(FIEContextRef context);
int32_t FIE_HasEngine(FIEContextRef context, uint32_t engineID);
int32_t FIE_GetEngineInfo(FIEContextRef context, int16_t index, FIEInfo* info);
int32_t FIE_SelectEngine(FIEContextRef context, uint32_t engineID);
int32_t FIE_SetEngineOption(FIEContextRef context, uint32_t scalerCode);
int32_t FIE_GetCurrentScaler(FIEContextRef context);
int32_t FIE_GetScalerInfo(FIEContextRef context, int16_t index, FIEInfo* info);
int32_t FIE_UseInstalledFonts(FIEContextRef context);
int32_t FIE_OpenFontFile(FIEContextRef context, const FSSpec* fileSpec, uint8_t flag);
int32_t FIE_OpenFontFileEx(FIEContextRef context, const FSSpec* fileSpec, uint8_t flag, uint32_t format);
int32_t FIE_OpenFontMemory(FIEContextRef context, const void* data, uint32_t count, uint32_t format);
int32_t FIE_GetFontName(FIEContextRef context, int16_t index, Str255 name, uint8_t* style);
int32_t FIE_SetFont(FIEContextRef context, const Str255 name, uint8_t style, int16_t size);
int32_t FIE_SetFontID(FIEContextRef context, uint32_t fontID, uint8_t style, int16_t size);
int32_t FIE_SetSize(FIEContextRef context, int16_t size);
int32_t FIE_SetBitDepth(FIEContextRef context, int16_t depth);
int32_t FIE_SetFlag(FIEContextRef context, uint8_t antiAlias);
int32_t FIE_SetHinting(FIEContextRef context, uint8_t hinting);
int32_t FIE_SetOutlineFormat(FIEContextRef context, int16_t format);
int32_t FIE_SetParameter(FIEContextRef context, uint32_t tag, uint32_t count, void* data);
int32_t FIE_RenderGlyph(FIEContextRef context, uint8_t code, int16_t encoding, PixMap** bitmap,
                        FIEGlyphMetrics* metrics);
int32_t FIE_RenderGlyphIndex(FIEContextRef context, uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics);
int32_t FIE_RenderUnicode(FIEContextRef context, uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics);
int32_t FIE_GetGlyphIndexOutline(FIEContextRef context, uint32_t glyph, Handle* outline);
int32_t FIE_GetUnicodeOutline(FIEContextRef context, uint16_t c, Handle* outline);
int32_t FIE_ResetEngine(FIEContextRef context);
int32_t FIE_DisposeBitmap(PixMap* bitmap);
