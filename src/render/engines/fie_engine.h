// The bases of the font imaging engines: CFIEEngine, which the flat
// interface talks to and which forwards almost everything to its current
// scaler, and CFIEScaler, which holds the font source, the chosen font and
// size and the rendering switches, and renders. Every default answers an
// error code, so a subclass implements only what its rasteriser can do.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "platform/resources.h"
#include "render/engines/fie_types.h"

// A subclass sets code, name and flags and overrides what it supports. The engine holds scalers by
// base pointer and deletes them that way, which is why the destructor is virtual.
class CFIEScaler {
 public:
  CFIEScaler() = default;
  virtual ~CFIEScaler() = default;
  CFIEScaler(const CFIEScaler&) = delete;
  CFIEScaler& operator=(const CFIEScaler&) = delete;

  virtual int32_t GetInfo(FIEInfo* info);
  // The default refuses with 4, so SelectScaler can never switch to a scaler that lacks an
  // override. The one that AdoptScaler makes current works without it, since it is not activated.
  virtual int32_t Activate() { return error = kFIEBadScaler; }
  virtual int32_t UseInstalledFonts() { return Unsupported(); }
  virtual int32_t OpenFontMemory(const void*, uint32_t, uint32_t) { return Unsupported(); }
  virtual int32_t OpenFontHandle(Handle, uint32_t) { return Unsupported(); }
  virtual int32_t OpenFontFile(const FSSpec*, uint8_t, uint32_t) { return Unsupported(); }
  virtual int32_t ReleaseFont() { return Unsupported(); }
  virtual int16_t CountFonts() { return int16_t(Unsupported()); }
  virtual int32_t GetFontRef(int16_t, uint32_t*, uint8_t*) { return Unsupported(); }
  virtual int32_t GetFontName(int16_t, Str255, uint8_t*) { return Unsupported(); }
  virtual int32_t SetOutlineFormat(int16_t) { return Unsupported(); }
  virtual int32_t SetFontID(uint32_t, uint8_t, int16_t) { return Unsupported(); }
  virtual int32_t SetFont(const Str255, uint8_t, int16_t) { return Unsupported(); }
  virtual int32_t SetSize(int16_t) { return Unsupported(); }
  // Handles only the colour table and the three switches below and answers 5 for other tags. An
  // override that adds tags has to pass the rest on to this method to keep them working.
  virtual int32_t SetParameter(uint32_t tag, uint32_t count, void* data);
  virtual int32_t CountGlyphs(uint32_t*) { return Unsupported(); }
  virtual int32_t CharToGlyph(uint16_t, uint32_t*) { return Unsupported(); }
  virtual int32_t Reserved19(uint8_t, int16_t, uint32_t) { return Unsupported(); }
  virtual int32_t BuildUnicodeMap(uint16_t**) { return Unsupported(); }
  virtual int32_t GetCharCodeOutline(uint8_t, int16_t, Handle*) { return Unsupported(); }
  virtual int32_t GetGlyphIndexOutline(uint32_t, Handle*) { return Unsupported(); }
  virtual int32_t GetUnicodeOutline(uint16_t, Handle*) { return Unsupported(); }
  virtual int32_t SetBitDepth(int16_t) { return Unsupported(); }
  virtual int32_t SetAntiAlias(uint8_t) { return Unsupported(); }
  virtual int32_t SetHinting(uint8_t) { return Unsupported(); }
  virtual int32_t RenderCharCode(uint8_t, int16_t, PixMap**, FIEGlyphMetrics*) { return Unsupported(); }
  virtual int32_t RenderGlyphIndex(uint32_t, PixMap**, FIEGlyphMetrics*) { return Unsupported(); }
  virtual int32_t RenderUnicode(uint16_t, PixMap**, FIEGlyphMetrics*) { return Unsupported(); }

  // The key SelectScaler searches for; 0 means not set up, and GetInfo then refuses.
  uint32_t code = 0;
  // The result of the latest call that recorded one, defaults included; a later call overwrites
  // it.
  int32_t error = 0;
  // A Pascal string with its length in byte 0, so the zero fill is an empty name.
  Str255 name = {};
  uint32_t featureFlags = 0;
  uint32_t renderFlags = 0;
  // Between 0 and 3 as long as it is written through StoreOutlineFormat.
  uint16_t outlineFormat = 0;
  // On by default. 'frac' stores the caller's byte as it is, so a value such as 2 is kept and read
  // back as 2; test it for nonzero.
  uint8_t fractionalWidths = 1;
  // Set by 'otln', read back by 'gotl'.
  uint8_t outlinePreferred = 1;
  // Set by 'shap', read back by 'gshp'.
  uint8_t preserveShape = 1;

 protected:
  // Records the code as well as returning it, so that a default leaves the same trace as a real
  // failure.
  int32_t Unsupported() { return error = kFIEUnsupported; }
  // Keeps an outline format of 0 to 3; 5 for others.
  int32_t StoreOutlineFormat(int16_t format) {
    // The test comes before the cast, which would turn -1 into 65535. A format of 3 is stored; 4
    // answers 5 and the earlier format stays.
    if (format < 0 || format > 3) return error = kFIEUnsupported;
    outlineFormat = uint16_t(format);
    return error = 0;
  }
};

// A subclass constructor sets the ID, name and flags and ends with AdoptScaler. It reports failure
// by leaving error nonzero, upon which FIE_CreateContext deletes the engine instead of listing it.
class CFIEEngine {
 public:
  CFIEEngine() = default;
  virtual ~CFIEEngine();
  // A copy would share the scaler pointers, and both destructors would delete them.
  CFIEEngine(const CFIEEngine&) = delete;
  CFIEEngine& operator=(const CFIEEngine&) = delete;

  // FIE_SelectEngine passes this answer on, so an engine without its own Open can never be
  // selected successfully.
  virtual int32_t Open() { return error = kFIENotImplemented; }
  // A nonzero answer stops a change of engine: FIE_SelectEngine returns it before opening the next
  // one.
  virtual int32_t Close() { return error = kFIENotImplemented; }
  virtual int32_t GetInfo(FIEInfo* info);
  // GetScalerInfo and SelectScaler use this as the bound for indexing the list, so an override
  // must not answer more than the list holds.
  virtual int16_t CountScalers() { return int16_t(scalers.GetCount()); }
  virtual int16_t GetCurrentScaler();
  virtual int32_t GetScalerInfo(int16_t index, FIEInfo* info);
  virtual int32_t SelectScaler(uint32_t code);
  virtual int32_t UseInstalledFonts();
  virtual int32_t OpenFontMemory(const void* data, uint32_t count, uint32_t format);
  virtual int32_t OpenFontHandle(Handle h, uint32_t format);
  virtual int32_t OpenFontFile(const FSSpec* fileSpec, uint8_t flag, uint32_t format);
  virtual int32_t ReleaseFont();
  virtual int16_t CountFonts();
  virtual int32_t GetFontRef(int16_t index, uint32_t* ref, uint8_t* flag);
  virtual int32_t GetFontName(int16_t index, Str255 name, uint8_t* style);
  virtual int32_t SetFontID(uint32_t id, uint8_t style, int16_t size);
  virtual int32_t SetFont(const Str255 name, uint8_t style, int16_t size);
  virtual int32_t SetSize(int16_t size);
  virtual int32_t SetParameter(uint32_t tag, uint32_t count, void* data);
  virtual int32_t CountGlyphs(uint32_t* count);
  virtual int32_t CharToGlyph(uint16_t c, uint32_t* glyph);
  virtual int32_t Reserved19(uint8_t a, int16_t b, uint32_t c);
  virtual int32_t BuildUnicodeMap(uint16_t** table);
  virtual int32_t SetOutlineFormat(int16_t format);
  virtual int32_t GetCharCodeOutline(uint8_t code, int16_t encoding, Handle* outline);
  virtual int32_t GetGlyphIndexOutline(uint32_t glyph, Handle* outline);
  virtual int32_t GetUnicodeOutline(uint16_t c, Handle* outline);
  virtual int32_t SetBitDepth(int16_t depth);
  virtual int32_t SetAntiAlias(uint8_t on);
  virtual int32_t SetHinting(uint8_t on);
  virtual int32_t RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap, FIEGlyphMetrics* metrics);
  virtual int32_t RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics);
  virtual int32_t RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics);

  // Must be nonzero for the engine to be described or selected, and unique in a context, since the
  // search stops at the first match.
  uint32_t id = 0;
  int32_t error = 0;
  // An index into scalers, not a scaler code; -1 while there is none.
  int16_t currentScaler = -1;
  // Owned pointers. Their order gives the indices that GetScalerInfo and GetCurrentScaler use.
  ARRAY<CFIEScaler*> scalers{10};
  Str255 name = {};
  uint8_t closeReleasesFont = 0;
  uint32_t featureFlags = 0;
  uint32_t renderFlags = 0;

 protected:
  // The current scaler, or null (error 6).
  CFIEScaler* Current();
  // Ends a subclass constructor: the scaler appended, error 0, scaler 0.
  void AdoptScaler(CFIEScaler* scaler);
};
