// FILEPREVIEWRASTER: sets a sample text in a font file with FreeType's
// cache subsystem into a 256-level grey bitmap, for the font-file preview.
// A previewed file is outside input: it is read whole (up to a size limit)
// and handed to FreeType from memory, and every glyph is clipped to the
// target by the compositor.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows/preview/glyph_bitmap.h"

// The largest font file a preview reads.
inline constexpr size_t kPreviewFileLimit = size_t(256) << 20;

class FILEPREVIEWRASTER {
 public:
  // One face of a file, as the cache knows it (its face identifier).
  struct FACEREC {
    std::string path;
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // the whole file
    int32_t faceIndex = 0;
    int32_t glyphCount = 0;  // 65536 when a character map encoding is set
    int16_t resourceId = 0;  // always 0: every face comes from the file itself
  };

  int32_t lastError = 0;  // FreeType's error code, or -1 when a file could not be read
  std::string sampleText;
  PREVIEWBITMAP target;
  FT_Library library = nullptr;
  FTC_Manager manager = nullptr;
  FTC_ImageCache imageCache = nullptr;
  FTC_SBitCache sbitCache = nullptr;
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  FTC_ImageTypeRec imageType{};
  int32_t useSmallBitmaps = 0;              // 0: glyph images come from the image cache
  FT_Encoding encoding = FT_ENCODING_NONE;  // none: the face's default map
  int32_t hinting = 1;
  int32_t antialiasing = 1;
  int32_t embeddedBitmaps = 1;
  int32_t autohinting = 0;
  int32_t resolution = 72;
  std::vector<std::unique_ptr<FACEREC>> faces;
  size_t fileLimit = kPreviewFileLimit;

  explicit FILEPREVIEWRASTER(std::string text);
  ~FILEPREVIEWRASTER();
  FILEPREVIEWRASTER(const FILEPREVIEWRASTER&) = delete;
  FILEPREVIEWRASTER& operator=(const FILEPREVIEWRASTER&) = delete;

  // Whether construction got FreeType and both caches.
  bool Ready() const { return imageCache != nullptr && sbitCache != nullptr; }
  // A new, cleared grey target (pixel mode 4, 256 levels); 0 or the
  // compositor's error.
  int SetTargetSize(int width, int height);
  // Appends a record for every face of the file that opens (and accepts the
  // encoding, when one is set); -1 when the file cannot be read or opened.
  int AddFontFile(const char* path);
  void SetPointSize(int points);
  // Renders the sample text with the first face of the file; 0 on success.
  int RenderFile(const char* path, int points);
  // Renders from character `first` of the sample at the current size.
  int RenderText(int first);
  // The bitmap of one character code: a view of the cache's data, valid
  // until the next cache call.
  int LoadGlyphBitmap(uint32_t code, PREVIEWBITMAP* bitmap, int* left, int* top, int* advanceX, int* advanceY);
  void ClearFaces(bool resetCache);

  // Pixels per em of the current size.
  int PixelWidth() const { return imageType.width; }
  int PixelHeight() const { return imageType.height; }

 private:
  static FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer data, FT_Face* out);
  FT_UInt GlyphIndexOf(uint32_t code);
};
