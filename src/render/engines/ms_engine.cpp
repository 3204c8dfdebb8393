/*
 * Opens TrueType fonts from a file or from memory and turns single glyphs into engine bitmaps,
 * metrics or packed outlines with FreeType. Opening a font fills the scaler's stream; SetUp then
 * builds a FreeType face over that stream for one character map, Load puts a glyph in the face's
 * slot, and Render or Outline converts the slot. The face reads through the stream for as long as
 * it lives, so the face is closed before the stream is replaced. The engine holds one scaler and
 * switches its grey mode to present it as two.
 */
#include "render/engines/ms_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <vector>

#include "render/engines/engine_bitmap.h"
#include "render/engines/outline_collector.h"

namespace {

// The kit's block reader: FreeType asks for `count` bytes at `offset`
// (count 0 only seeks).
unsigned long ReadBlock(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto* file = static_cast<THE_FILE*>(stream->descriptor.pointer);
  // FreeType reads the result in two ways: for a seek (count 0) nonzero means failure, for a read
  // it is the number of bytes delivered, so there 0 means failure. Offsets above INT32_MAX are
  // refused because Seek takes a signed 32-bit position.
  if (!file || offset > static_cast<unsigned long>(INT32_MAX)) return count ? 0 : 1;
  int32_t at = file->Seek(int32_t(offset), 0);
  if (count == 0) return at == int32_t(offset) ? 0 : 1;
  if (at != int32_t(offset)) return 0;
  int32_t got = file->Read(buffer, int32_t(std::min<unsigned long>(count, INT32_MAX)));
  return got > 0 ? static_cast<unsigned long>(got) : 0;
}

// Does nothing because the file belongs to the scaler's unique_ptr and must outlive the face:
// SetUp reopens faces on the same stream.
void CloseBlock(FT_Stream) {}

// Whole pixels of a 26.6 value, halves away from zero.
int32_t RoundPixels(FT_Pos v) { return int32_t(v >= 0 ? (v + 32) >> 6 : -((-v + 32) >> 6)); }

}  // namespace

CFIEMSScalerScaler::CFIEMSScalerScaler() {
  code = FourCC("mssc");
  SetPascalName(name, "FontMSScaler");
  featureFlags = 1;
  renderFlags = 0x7703;
  BuildGreyRamps();
  error = FT_Init_FreeType(&library_);
  if (error) {
    library_ = nullptr;
    return;
  }
  // The classic interpreter: hints exactly as the font's instructions ask.
  FT_UInt version = TT_INTERPRETER_VERSION_35;
  error = FT_Property_Set(library_, "truetype", "interpreter-version", &version);
}

// The order matters: the face still reads through the stream, and the face belongs to the library,
// so the library goes last.
CFIEMSScalerScaler::~CFIEMSScalerScaler() {
  CloseFace();
  stream.reset();
  if (library_) FT_Done_FreeType(library_);
}

// FreeType does not free a stream record that the caller supplied, so it is deleted here, after
// FT_Done_Face has finished with it. Resetting the mode makes the next SetUp build a new face.
void CFIEMSScalerScaler::CloseFace() {
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  delete ftStream_;
  ftStream_ = nullptr;
  mode = kKitModeNone;
}

int32_t CFIEMSScalerScaler::GetInfo(FIEInfo* info) {
  if (info) {
    info->id = ctMode ? FourCC("msct") : FourCC("mssc");
    info->featureFlags = featureFlags;
    info->renderFlags = renderFlags;
    SetPascalName(info->name, ctMode ? "FontMSScaler(CT)" : "FontMSScaler");
  }
  return error = 0;
}

// Makes the face ready for a mode. The face is rebuilt when the mode changes, so a Unicode render
// after a Mac Roman one reopens the font; with the same mode just the size is applied again.
int32_t CFIEMSScalerScaler::SetUp(int32_t requested) {
  // GetInfo and other calls may have reset error to 0 since the library failed to start, and -1
  // keeps that case from looking like success.
  if (!library_) return error ? error : -1;
  if (mode == kKitModeNone || requested != mode) {
    CloseFace();
    if (!stream || !stream->IsOK()) return stream ? stream->status : kFIEUnsupported;
    ftStream_ = new FT_StreamRec();
    ftStream_->size = static_cast<unsigned long>(stream->GetSize());
    ftStream_->descriptor.pointer = stream.get();
    ftStream_->read = ReadBlock;
    ftStream_->close = CloseBlock;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = ftStream_;
    FT_Error err = FT_Open_Face(library_, &args, 0, &face_);
    if (err) {
      // With face_ null, CloseFace frees just the stream record and does not hand FreeType a face
      // that was never opened.
      face_ = nullptr;
      CloseFace();
      return err;
    }
    const char* format = FT_Get_Font_Format(face_);
    // An OpenType font with CFF outlines is an SFNT file too, so the format name has to be checked
    // as well as the container.
    if (!format || std::strcmp(format, "TrueType") != 0 || !FT_IS_SFNT(face_)) {
      CloseFace();
      return kKitNotTrueType;
    }
    int32_t newMode = requested == kKitModeNone ? kKitModeMacRoman : requested;
    FT_Encoding map = FT_ENCODING_NONE;
    for (int i = 0; i < face_->num_charmaps; ++i) {
      FT_CharMap cm = face_->charmaps[i];
      // Platform 1 with encoding 0 is the Mac Roman map, platform 3 with encoding 1 the Windows
      // Unicode map. Glyph-index mode also picks the Windows map when there is one, but works
      // without it.
      bool mac = cm->platform_id == 1 && cm->encoding_id == 0, win = cm->platform_id == 3 && cm->encoding_id == 1;
      if ((newMode == kKitModeMacRoman && mac) || (newMode != kKitModeMacRoman && win)) {
        FT_Set_Charmap(face_, cm);
        map = cm->encoding;
      }
    }
    // A glyph-index set-up reads no map; a character one needs its map.
    if (map == FT_ENCODING_NONE && newMode != kKitModeGlyphIndex) {
      // The stream is kept, so a font refused here for one map can still be set up by a later call
      // for another mode.
      CloseFace();
      return FT_Err_Invalid_CharMap_Handle;
    }
    mode = newMode;
  }
  // The size is in 26.6 points, and at 72 dpi a point is a pixel: 12 becomes 768, which is 12
  // pixels per em. A size of 0 or less is left unset here and refused later by Load.
  if (pointSize > 0) return FT_Set_Char_Size(face_, 0, FT_F26Dot6(pointSize) * 64, 72, 72);
  return 0;
}

int32_t CFIEMSScalerScaler::OpenFontFile(const FSSpec* fileSpec, uint8_t, uint32_t) {
  CloseFace();
  stream.reset();
  if (!fileSpec) return error = paramErr;
  stream = std::make_unique<FILE_PC>(*fileSpec, 1, 1, false);
  return error = SetUp(kKitModeNone);
}

int32_t CFIEMSScalerScaler::OpenFontMemory(const void* data, uint32_t count, uint32_t) {
  CloseFace();
  stream.reset();
  if (!data && count) return error = paramErr;
  auto ram = std::make_unique<FILE_RAM>(65536);
  // Write takes a signed 32-bit count, so larger fonts are refused before the cast. A short write
  // also counts as out of memory.
  if (count > uint32_t(INT32_MAX) || ram->Write(data, int32_t(count)) != int32_t(count)) return error = kFIEOutOfMemory;
  ram->Seek(0, 0);
  stream = std::move(ram);
  // A refused font is reported here, as for a font file.
  return error = SetUp(kKitModeNone);
}

int32_t CFIEMSScalerScaler::ReleaseFont() {
  CloseFace();
  stream.reset();
  return error = 0;
}

// The size is stored before the set-up, so it survives a failure, for example when no font is open
// yet, and is applied by the next successful set-up.
int32_t CFIEMSScalerScaler::SetSize(int16_t size) {
  pointSize = size;
  return error = SetUp(mode);
}

int32_t CFIEMSScalerScaler::SetBitDepth(int16_t d) {
  if (d != 1 && d != 8) return error = kFIEUnsupported;
  depth = d;
  return error = 0;
}

int32_t CFIEMSScalerScaler::SetAntiAlias(uint8_t on) {
  antiAlias = on;
  return error = 0;
}

// Leaves the loaded glyph in face_->glyph for the caller and returns 0 or an error. A character
// missing from the map gets index 0 from FreeType, so the font's missing-glyph shape is loaded and
// no error is raised. Embedded bitmaps are ignored, which keeps the slot an outline for Outline as
// well as Render.
int32_t CFIEMSScalerScaler::Load(int32_t requested, uint32_t value) {
  int32_t err = SetUp(requested);
  if (err) return err;
  if (pointSize <= 0) return FT_Err_Invalid_Pixel_Size;
  FT_UInt glyph = requested == kKitModeGlyphIndex ? value : FT_Get_Char_Index(face_, value);
  FT_Int32 flags = FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP | (antiAlias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  return FT_Load_Glyph(face_, glyph, flags);
}

int32_t CFIEMSScalerScaler::Render(int32_t requested, uint32_t value, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  if ((error = Load(requested, value)) != 0) return error;
  FT_GlyphSlot slot = face_->glyph;
  // The 26.6 advance becomes whole pixels: 672 (10.5 pixels) gives (672 + 32) >> 6 = 11.
  int32_t advance = RoundPixels(slot->advance.x);
  FT_Render_Mode renderMode = antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && (error = FT_Render_Glyph(slot, renderMode)) != 0) return error;
  const FT_Bitmap& bm = slot->bitmap;
  int32_t left = slot->bitmap_left, top = slot->bitmap_top;
  int32_t width = int32_t(bm.width), rows = int32_t(bm.rows);
  // FreeType measures bitmap_top upward from the baseline while the box grows downward: a top of 9
  // with 12 rows gives box top -9 and bottom 3.
  Rect box{int16_t(-top), int16_t(left), int16_t(rows - top), int16_t(left + width)};
  if (metrics) {
    metrics->advanceX = float(advance);
    metrics->advanceY = 0;
    metrics->left = box.left;
    metrics->top = box.top;
    metrics->right = box.right;
    metrics->bottom = box.bottom;
    metrics->noGlyph = 0;
  }
  // A caller that passes no bitmap pointer wants just the metrics, which are complete by now.
  if (!bitmap) return error = 0;
  bool grey = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
  int32_t pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  std::vector<uint8_t> rowsCopy(size_t(pitch) * size_t(rows));
  bool inked = false;
  for (int32_t r = 0; r < rows && bm.buffer; ++r) {
    // Adding the signed pitch moves one row down in either storage order, so the copy is always
    // top row first with a positive pitch.
    const uint8_t* src = bm.pitch < 0 ? bm.buffer - ptrdiff_t(pitch) * r : bm.buffer + ptrdiff_t(pitch) * r;
    std::memcpy(&rowsCopy[size_t(r) * size_t(pitch)], src, size_t(pitch));
  }
  for (uint8_t c : rowsCopy) inked |= c != 0;
  // The black-and-white rasteriser keeps a blank pixel for empty glyphs:
  // a glyph that covers no pixel has no bitmap.
  if (IsEmptyRect(box) || !inked) {
    *bitmap = nullptr;
    // A space ends here as a success: no bitmap, but its advance is already in the metrics.
    return error = 0;
  }
  if (grey) {
    // The kit's coverage has as many levels as its ramp.
    int levels = ctMode ? 16 : 64;
    // Rescales 0 to 255 with rounding, so 255 reaches the top level exactly. Coverage 128 becomes
    // (128 * 64 + 127) / 255 = 32, or 8 with 16 levels.
    for (uint8_t& c : rowsCopy) c = uint8_t((c * levels + 127) / 255);
    FIEColorTableSpec ramp;
    ramp.id = -1;
    // Levels 0 to 64 need 65 ramp entries and levels 0 to 16 need 17, so the ramp and the level
    // count must change together.
    ramp.table = ctMode ? GreyRamp17() : GreyRamp65();
    SetCurrentColorTable(ramp);
  }
  return error = RowsToEngineBitmap(depth, box, grey ? 8 : 1, pitch, rowsCopy.data(), false, nullptr, bitmap);
}

int32_t CFIEMSScalerScaler::Outline(int32_t requested, uint32_t value, Handle* outline) {
  if ((error = Load(requested, value)) != 0) return error;
  FIEOutline collector;
  // A slot in another format adds nothing, and the caller then gets a null handle with result 0.
  if (face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) AddOutlinePoints(collector, face_->glyph->outline);
  return error = DeliverOutline(collector, outline);
}

int32_t CFIEMSScalerScaler::RenderCharCode(uint8_t c, int16_t, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  return Render(kKitModeMacRoman, c, bitmap, metrics);
}
int32_t CFIEMSScalerScaler::RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  return Render(kKitModeUnicode, c, bitmap, metrics);
}
int32_t CFIEMSScalerScaler::RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  return Render(kKitModeGlyphIndex, glyph, bitmap, metrics);
}
int32_t CFIEMSScalerScaler::GetCharCodeOutline(uint8_t c, int16_t, Handle* outline) {
  return Outline(kKitModeMacRoman, c, outline);
}
int32_t CFIEMSScalerScaler::GetUnicodeOutline(uint16_t c, Handle* outline) {
  return Outline(kKitModeUnicode, c, outline);
}
int32_t CFIEMSScalerScaler::GetGlyphIndexOutline(uint32_t glyph, Handle* outline) {
  return Outline(kKitModeGlyphIndex, glyph, outline);
}

CFIEMSScalerEngine::CFIEMSScalerEngine() {
  id = kFIEEngineKit;
  SetPascalName(name, "FontMSScaler");
  featureFlags = 1;
  renderFlags = 0x7703;
  closeReleasesFont = 1;
  // The static casts to CFIEMSScalerScaler in this class rely on this being the kind of scaler
  // adopted.
  AdoptScaler(new CFIEMSScalerScaler);
}

// Drops the font but keeps the scaler, so its size, depth and grey mode are still there when
// another font is opened.
int32_t CFIEMSScalerEngine::Close() {
  if (closeReleasesFont && Current()) scalers[currentScaler]->ReleaseFont();
  return error = 0;
}

// With no scaler the error code itself is returned in place of an index; otherwise 0 stands for
// 'mssc' and 1 for 'msct'.
int16_t CFIEMSScalerEngine::GetCurrentScaler() {
  if (currentScaler < 0) {
    error = kFIEKitNoScaler;
    return kFIEKitNoScaler;
  }
  error = 0;
  return static_cast<CFIEMSScalerScaler*>(scalers[currentScaler])->ctMode ? 1 : 0;
}

int32_t CFIEMSScalerEngine::GetScalerInfo(int16_t index, FIEInfo* info) {
  if (index < 0 || index > 1 || currentScaler < 0) return error = kFIEBadScaler;
  return error = scalers[currentScaler]->GetInfo(info);
}

// Flips a flag on the one scaler; the open face and its size stay valid. The next grey render
// picks up the new level count and ramp, while black-and-white output is the same in both modes.
int32_t CFIEMSScalerEngine::SelectScaler(uint32_t scalerCode) {
  if (currentScaler < 0) return error = kFIEKitNoScaler;
  auto* scaler = static_cast<CFIEMSScalerScaler*>(scalers[currentScaler]);
  if (scalerCode == FourCC("msct"))
    scaler->ctMode = 1;
  else if (scalerCode == FourCC("mssc"))
    scaler->ctMode = 0;
  else
    return error = kFIEBadScaler;
  return error = 0;
}
