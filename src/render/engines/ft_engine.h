// The FreeType imaging engine (ID 5, scaler 'free'): any font file that
// FreeType reads, and fonts held in memory through a temporary file, with
// FreeType's cache manager and glyph image cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/engines/fie_engine.h"

// These repeat FreeType's own typedefs, which C++ allows, so users of this header need not include
// FreeType.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FTC_ManagerRec_* FTC_Manager;
typedef struct FTC_ImageCacheRec_* FTC_ImageCache;

// Owns the library, its caches and the face records. A font must be opened and then chosen with
// SetFont before glyphs can be counted, drawn or outlined; until then those calls answer
// kFIEUnsupported.
class CFIEFTScaler : public CFIEScaler {
 public:
  CFIEFTScaler();
  ~CFIEFTScaler() override;

  int32_t Activate() override { return error = 0; }
  int32_t OpenFontFile(const FSSpec* fileSpec, uint8_t flag, uint32_t format) override;
  int32_t OpenFontMemory(const void* data, uint32_t count, uint32_t format) override;
  int32_t OpenFontHandle(Handle h, uint32_t format) override;
  int32_t ReleaseFont() override;
  int16_t CountFonts() override;
  int32_t GetFontName(int16_t index, Str255 name, uint8_t* style) override;
  int32_t SetFont(const Str255 name, uint8_t style, int16_t size) override;
  int32_t SetSize(int16_t size) override;
  int32_t SetParameter(uint32_t tag, uint32_t count, void* data) override;
  int32_t CountGlyphs(uint32_t* count) override;
  int32_t SetOutlineFormat(int16_t format) override { return StoreOutlineFormat(format); }
  int32_t SetBitDepth(int16_t depth) override;
  int32_t SetAntiAlias(uint8_t on) override;
  int32_t SetHinting(uint8_t on) override;
  int32_t RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) override;
  int32_t GetCharCodeOutline(uint8_t code, int16_t encoding, Handle* outline) override;
  int32_t GetGlyphIndexOutline(uint32_t glyph, Handle* outline) override;
  int32_t GetUnicodeOutline(uint16_t c, Handle* outline) override;

  // The address of a record serves as its cache key. The list holds records by unique_ptr so that
  // growing the vector does not move them.
  struct FaceRecord {
    std::string path;
    std::string displayName;
    // The face's number within the file, as FT_New_Face expects it.
    int32_t index = 0;
  };

  // The FreeType load flags of the glyph images (render, mono, no hinting).
  int32_t LoadFlags() const;

  FT_Library library = nullptr;
  FTC_Manager cacheManager = nullptr;
  FTC_ImageCache imageCache = nullptr;
  // Borrowed from faceList, null until SetFont succeeds and again after ReleaseFont.
  FaceRecord* faceID = nullptr;
  uint16_t pixelWidth = 0, pixelHeight = 0;
  // 0 for the default design, otherwise the tag of the coordinates set last; only that set is
  // applied.
  uint32_t mmMode = 0;
  uint16_t mmCount = 0;
  // Whole design units, whereas blendCoords go to FreeType unchanged and so must already be 16.16.
  int32_t designCoords[4] = {};
  int32_t blendCoords[4] = {};
  uint32_t encoding = 0;
  int32_t hinting = 1, antiAlias = 1;
  // At 72 a point equals a pixel. SetSize reads it, so a new value affects only later sizes.
  int32_t resolution = 72;
  int16_t depth = 1;
  std::vector<std::unique_ptr<FaceRecord>> faceList;
  // Tells an opened file from none at all, which an empty faceList alone could not.
  bool hasFaceList = false;
  bool usesTemporaryFile = false;
  // Its path has meaning only while usesTemporaryFile is set; ReleaseFont then deletes the file.
  FSSpec temporaryFile;

 private:
  int32_t RegisterFaces(const std::string& path);
  int32_t Render(bool byChar, uint32_t value, PixMap** bitmap, FIEGlyphMetrics* metrics);
  int32_t Outline(bool byChar, uint32_t value, Handle* outline);
  int32_t SelectMap(void* face);
  int32_t FontMetrics(void* data);
};

class CFIEFTEngine : public CFIEEngine {
 public:
  CFIEFTEngine();
  int32_t Open() override { return error = 0; }
  int32_t Close() override;
};
