/*
 * Loads a font file into memory, registers its faces with FreeType's cache manager and sets the
 * sample text into a grey bitmap. RenderFile drives the work: it drops the old faces, appends
 * records for the new file, fills imageType and calls RenderText, which needs a target made
 * beforehand by SetTargetSize. The address of a record is the face identifier, and the manager
 * comes back through RequestFace when it has to open that face, so records must outlive whatever
 * the manager still holds.
 */
#include "windows/preview/file_preview_raster.h"

#include <utility>

#include "platform/file_access.h"
#include "platform/text_encoding.h"

namespace {

// The longest path a face record takes.
constexpr size_t kMaxPreviewPath = 1023;

}  // namespace

// Stops at the first failure with the code in lastError; the handles not reached stay null, which
// is what Ready tests and the destructor allows for.
FILEPREVIEWRASTER::FILEPREVIEWRASTER(std::string text) : sampleText(std::move(text)) {
  if ((lastError = FT_Init_FreeType(&library)) != 0) return;
  // The face requester gets the raster through its request data, so
  // rasters need no process-wide "current" one.
  if ((lastError = FTC_Manager_New(library, 0, 0, 0, RequestFace, this, &manager)) != 0) return;
  if ((lastError = FTC_SBitCache_New(manager, &sbitCache)) != 0) return;
  lastError = FTC_ImageCache_New(manager, &imageCache);
}

FILEPREVIEWRASTER::~FILEPREVIEWRASTER() {
  BitmapFree(&target);
  // The manager closes its faces and caches, so it goes before the library they belong to and
  // before the records whose bytes they read. ClearFaces gets false because there is no manager
  // left to reset.
  if (manager) FTC_Manager_Done(manager);
  if (library) FT_Done_FreeType(library);
  ClearFaces(false);
}

FT_Error FILEPREVIEWRASTER::RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer data, FT_Face* out) {
  auto* raster = static_cast<FILEPREVIEWRASTER*>(data);
  const auto* rec = static_cast<const FACEREC*>(id);
  // FreeType reads a memory face in place and takes no copy, so the record's bytes must stay put
  // as long as the face is open.
  FT_Error error = FT_New_Memory_Face(library, rec->bytes->data(), FT_Long(rec->bytes->size()), rec->faceIndex, out);
  if (error == 0 && raster->encoding != FT_ENCODING_NONE) {
    error = FT_Select_Charmap(*out, raster->encoding);
    if (error != 0) {
      // On an error the manager receives no face, so the one just opened has to be closed here or
      // it would leak.
      FT_Done_Face(*out);
      *out = nullptr;
    }
  }
  raster->lastError = error;
  return error;
}

int FILEPREVIEWRASTER::SetTargetSize(int width, int height) {
  BitmapFree(&target);
  target = PREVIEWBITMAP{};
  return BitmapCreate(kBitmapGrey, 256, width, height, &target);
}

// Opens face 0 to learn how many faces the file has, then probes each one and closes it again; the
// manager reopens a face when it is needed. A return of 0 can still leave no record when no face
// accepts the encoding, which RenderFile checks for.
int FILEPREVIEWRASTER::AddFontFile(const char* path) {
  if (path == nullptr || library == nullptr || std::char_traits<char>::length(path) > kMaxPreviewPath) return -1;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (!vx::ReadUserFile(path, bytes.get(), nullptr, fileLimit) || bytes->empty()) {
    lastError = -1;
    return -1;
  }
  FT_Face first = nullptr;
  if ((lastError = FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), 0, &first)) != 0) return -1;
  const FT_Long count = first->num_faces;
  for (FT_Long i = 0; i < count; ++i) {
    FT_Face f = first;
    if (i > 0 && FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), i, &f) != 0) continue;
    const bool accepted = encoding == FT_ENCODING_NONE || FT_Select_Charmap(f, encoding) == 0;
    if (accepted) {
      auto rec = std::make_unique<FACEREC>();
      rec->path = path;
      // The records of one file share a single copy of its bytes.
      rec->bytes = bytes;
      rec->faceIndex = int32_t(i);
      rec->glyphCount = encoding != FT_ENCODING_NONE ? 65536 : int32_t(f->num_glyphs);
      faces.push_back(std::move(rec));
    }
    if (i > 0) FT_Done_Face(f);
  }
  FT_Done_Face(first);
  return 0;
}

void FILEPREVIEWRASTER::SetPointSize(int points) {
  // Rounds to the nearest pixel: 11 points at a resolution of 96 give (1056 + 36) / 72 = 15. At 72
  // a point is a pixel.
  const int pixels = int((int64_t(points) * resolution + 36) / 72);
  imageType.width = FT_UInt(pixels);
  imageType.height = FT_UInt(pixels);
}

int FILEPREVIEWRASTER::RenderFile(const char* path, int points) {
  if (!Ready()) return lastError ? lastError : -1;
  // A new record may land at the address of an old one, and the manager would then take it for the
  // face it already knows; the reset prevents that.
  ClearFaces(true);
  if (AddFontFile(path) != 0) return -1;
  if (faces.empty()) return lastError = -1;
  // The image cache keeps outlines unless asked to render them.
  FT_Int32 flags = FT_LOAD_RENDER;
  if (!antialiasing) flags |= FT_LOAD_MONOCHROME;
  if (!hinting) flags |= FT_LOAD_NO_HINTING;
  if (autohinting) flags |= FT_LOAD_FORCE_AUTOHINT;
  if (!embeddedBitmaps) flags |= FT_LOAD_NO_BITMAP;
  imageType.face_id = faces.front().get();
  imageType.flags = flags;
  SetPointSize(points);
  return RenderText(0);
}

FT_UInt FILEPREVIEWRASTER::GlyphIndexOf(uint32_t code) {
  FT_Face f = nullptr;
  if ((lastError = FTC_Manager_LookupFace(manager, imageType.face_id, &f)) != 0) return 0;
  return FT_Get_Char_Index(f, code);
}

int FILEPREVIEWRASTER::RenderText(int first) {
  if (!Ready() || imageType.face_id == nullptr || target.buffer == nullptr) return -1;
  FTC_ScalerRec scaler{};
  scaler.face_id = imageType.face_id;
  scaler.width = imageType.width;
  scaler.height = imageType.height;
  // Width and height are whole pixels here, not 26.6 fixed-point sizes.
  scaler.pixel = 1;
  if ((lastError = FTC_Manager_LookupSize(manager, &scaler, &size)) != 0) return lastError;
  const int pixels = int(imageType.height);
  const int lineStep = pixels + 4;
  // At 24 pixels the first baseline is at 32 and further lines follow 28 apart.
  int penX = 4, baseline = pixels + 8;
  // The sample is UTF-8; a byte that starts no character stands for itself.
  std::string_view text = sampleText;
  for (int skipped = 0; !text.empty(); ++skipped) {
    char32_t c = 0;
    int n = vx::DecodeUtf8Char(text, c);
    if (n == 0) c = static_cast<unsigned char>(text[0]), n = 1;
    text.remove_prefix(size_t(n));
    // Counts characters, not bytes, so a multi-byte character is one step towards `first`.
    if (skipped < first) continue;
    const FT_UInt index = GlyphIndexOf(uint32_t(c));
    PREVIEWBITMAP bitmap;
    int left = 0, top = 0, advanceX = 0, advanceY = 0;
    // A glyph that cannot be loaded is left out without moving the pen, and the rest of the sample
    // still appears.
    if (LoadGlyphBitmap(index, &bitmap, &left, &top, &advanceX, &advanceY) != 0) continue;
    if (bitmap.buffer != nullptr) CompositeGlyphBitmap(&target, &bitmap, penX + left, baseline - top, 255);
    penX += advanceX;
    // Breaks after any character once a full em no longer fits: with 24 pixels in a target 200
    // wide, as soon as the pen passes 176.
    if (penX + pixels > target.width) {
      baseline += lineStep;
      if (baseline >= target.rows) break;
      penX = 4;
    }
  }
  return 0;
}

// Takes a glyph index, as GlyphIndexOf returns it. The lookups pass no node pointer and so hold no
// reference, which is why the returned buffer must be used before the cache is called again.
int FILEPREVIEWRASTER::LoadGlyphBitmap(uint32_t index, PREVIEWBITMAP* bitmap, int* left, int* top, int* advanceX,
                                       int* advanceY) {
  *bitmap = PREVIEWBITMAP{};
  if (useSmallBitmaps) {
    FTC_SBit sbit = nullptr;
    if ((lastError = FTC_SBitCache_Lookup(sbitCache, &imageType, index, &sbit, nullptr)) != 0) return lastError;
    if (sbit->format != FT_PIXEL_MODE_MONO && sbit->format != FT_PIXEL_MODE_GRAY) return lastError = 18;
    *bitmap = PREVIEWBITMAP{sbit->height,
                            sbit->width,
                            sbit->pitch,
                            sbit->format == FT_PIXEL_MODE_MONO ? kBitmapMono : kBitmapGrey,
                            sbit->format == FT_PIXEL_MODE_MONO ? 0 : 256,
                            sbit->buffer};
    *left = sbit->left, *top = sbit->top, *advanceX = sbit->xadvance, *advanceY = sbit->yadvance;
    return 0;
  }
  FT_Glyph glyph = nullptr;
  if ((lastError = FTC_ImageCache_Lookup(imageCache, &imageType, index, &glyph, nullptr)) != 0) return lastError;
  if (glyph->format != FT_GLYPH_FORMAT_BITMAP) return lastError = 18;
  // The advance is 16.16 fixed point and is rounded to whole pixels below: 10.5 is 688128, and
  // adding 32768 before the shift gives 11.
  const auto* bg = reinterpret_cast<const FT_BitmapGlyphRec*>(glyph);
  const FT_Bitmap& b = bg->bitmap;
  if (b.pixel_mode == FT_PIXEL_MODE_MONO)
    *bitmap = PREVIEWBITMAP{int32_t(b.rows), int32_t(b.width), b.pitch, kBitmapMono, 0, b.buffer};
  else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
    *bitmap = PREVIEWBITMAP{int32_t(b.rows), int32_t(b.width), b.pitch, kBitmapGrey, int32_t(b.num_grays), b.buffer};
  else
    return lastError = 18;
  *left = bg->left, *top = bg->top;
  *advanceX = int((glyph->advance.x + 32768) >> 16);
  *advanceY = int((glyph->advance.y + 32768) >> 16);
  return 0;
}

void FILEPREVIEWRASTER::ClearFaces(bool resetCache) {
  // The cache's faces read the records' bytes: they go first.
  if (resetCache && manager) FTC_Manager_Reset(manager);
  faces.clear();
  // The identifier pointed at a record just freed; null makes RenderText refuse until a face is
  // chosen again.
  imageType.face_id = nullptr;
}
