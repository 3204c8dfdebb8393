/*
 * Draws glyph bitmaps and outlines with FreeType through its cache manager. Opening a font only
 * records path, index and name for its faces; SetFont picks a record, whose address becomes the
 * cache's face ID, and RequestFace opens the real face when a lookup first needs it. Render and
 * Outline share that route: look up the size, map a character to a glyph if asked, then fetch the
 * image or load the outline. Since the cache holds pointers to the records, it must be reset
 * before they are freed.
 */
#include "render/engines/ft_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H

#include <strings.h>

#include <cstring>

#include "render/engines/engine_bitmap.h"
#include "render/engines/outline_collector.h"

namespace {

constexpr uint32_t kDsgn = FourCC("dsgn"), kBlnd = FourCC("blnd"), kHmtx = FourCC("hmtx"), kVmtx = FourCC("vmtx");
// These are the values of FreeType's own FT_Encoding tags, which lets SelectMap cast encoding
// directly.
constexpr uint32_t kArmn = FourCC("armn"), kUnic = FourCC("unic"), kAdbc = FourCC("ADBC"), kAdob = FourCC("ADOB");
// Paths are handed on whole or not at all: a cut path could name another file.
constexpr size_t kMaxPath = 1024;

// The cache manager calls this when a face is not in its cache. The face returned belongs to the
// manager, which also closes it. Coordinates are applied only here, so a change to them takes
// effect once the manager has been reset and the face is opened again.
FT_Error RequestFace(FTC_FaceID faceID, FT_Library library, FT_Pointer requestData, FT_Face* face) {
  auto* scaler = static_cast<CFIEFTScaler*>(requestData);
  auto* record = static_cast<CFIEFTScaler::FaceRecord*>(faceID);
  FT_Error err = FT_New_Face(library, record->path.c_str(), record->index, face);
  if (err) return err;
  if (scaler->mmMode == kBlnd) {
    FT_Fixed c[4];
    for (int i = 0; i < 4; ++i) c[i] = scaler->blendCoords[i];
    FT_Set_MM_Blend_Coordinates(*face, scaler->mmCount, c);
  } else if (scaler->mmMode == kDsgn) {
    FT_Long d[4];
    for (int i = 0; i < 4; ++i) d[i] = scaler->designCoords[i];
    // Variable TrueType and CFF2 fonts take design coordinates in 16.16.
    if (FT_Set_MM_Design_Coordinates(*face, scaler->mmCount, d) != 0) {
      FT_Fixed v[4];
      // A design weight of 700 becomes 700 * 65536 = 45875200.
      for (int i = 0; i < 4; ++i) v[i] = FT_Fixed(scaler->designCoords[i]) * 65536;
      FT_Set_Var_Design_Coordinates(*face, scaler->mmCount, v);
    }
  }
  // The results of the coordinate calls are not passed on, so a font without axes still opens.
  return 0;
}

bool HasInk(const FT_Bitmap& bm) {
  int32_t pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  // With a negative pitch the rows run backwards in memory from buffer, so this steps to the
  // lowest address: a pitch of -4 and 3 rows goes back 8 bytes. The scan then covers all rows in
  // one run, padding included.
  const uint8_t* first = bm.pitch < 0 ? bm.buffer - ptrdiff_t(pitch) * (int32_t(bm.rows) - 1) : bm.buffer;
  for (size_t i = 0, n = size_t(pitch) * bm.rows; i < n; ++i)
    if (first[i]) return true;
  return false;
}

// FreeType gives 26.6 fixed point with y upwards, the engine wants pixels with y downwards: (96,
// 128) becomes (1.5, -2).
FIEPoint Pixel(const FT_Vector* v) { return FIEPoint{float(v->x) / 64.0f, float(-v->y) / 64.0f}; }

// The four callbacks return 0 because any other value stops FT_Outline_Decompose.
int MoveTo(const FT_Vector* to, void* user) {
  static_cast<FIEOutline*>(user)->AddMoveTo(Pixel(to));
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  static_cast<FIEOutline*>(user)->AddLineTo(Pixel(to));
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<FIEOutline*>(user)->AddQuadTo(Pixel(c), Pixel(to));
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<FIEOutline*>(user)->AddCubicTo(Pixel(c1), Pixel(c2), Pixel(to));
  return 0;
}

}  // namespace

CFIEFTScaler::CFIEFTScaler() {
  code = FourCC("free");
  SetPascalName(name, "FreeType");
  featureFlags = 7;
  renderFlags = 0x7707;
  error = FT_Init_FreeType(&library);
  if (error) {
    library = nullptr;
    return;
  }
  // The three zeros choose FreeType's default limits. The manager keeps this pointer for
  // RequestFace, so the scaler must stay at its address while the manager lives.
  error = FTC_Manager_New(library, 0, 0, 0, RequestFace, this, &cacheManager);
  if (error) {
    cacheManager = nullptr;
    return;
  }
  error = FTC_ImageCache_New(cacheManager, &imageCache);
  if (error) imageCache = nullptr;
}

CFIEFTScaler::~CFIEFTScaler() {
  // The order is fixed: ReleaseFont still resets the manager, and the manager closes faces that
  // need the library. The image cache goes with its manager.
  ReleaseFont();
  if (cacheManager) FTC_Manager_Done(cacheManager);
  if (library) FT_Done_FreeType(library);
}

int32_t CFIEFTScaler::LoadFlags() const {
  // With FT_LOAD_RENDER the image cache delivers bitmaps instead of outlines, which Render depends
  // on.
  int32_t flags = FT_LOAD_RENDER;
  if (!antiAlias) flags |= FT_LOAD_TARGET_MONO;
  if (!hinting) flags |= FT_LOAD_NO_HINTING;
  return flags;
}

int32_t CFIEFTScaler::RegisterFaces(const std::string& path) {
  if (!library || path.size() > kMaxPath) return -1;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return -1;
  // Face 0 is opened first to learn how many faces the file holds; the loop then reuses it for i =
  // 0 and opens only the others.
  FT_Long count = face->num_faces;
  hasFaceList = true;
  for (FT_Long i = 0; i < count; ++i) {
    // A face that fails to open is left out, so a position in faceList may differ from the
    // record's index.
    if (i > 0 && FT_New_Face(library, path.c_str(), i, &face) != 0) continue;
    auto record = std::make_unique<FaceRecord>();
    record->path = path;
    record->displayName = face->family_name ? face->family_name : "";
    // The style becomes part of the name: family "Sample" with style "Bold" gives "Sample Bold",
    // the text SetFont has to receive.
    if (face->style_name) record->displayName += std::string(" ") + face->style_name;
    record->index = int32_t(i);
    // Only the names were needed; the cache opens the face anew when a glyph is wanted.
    FT_Done_Face(face);
    faceList.push_back(std::move(record));
  }
  return 0;
}

int32_t CFIEFTScaler::OpenFontFile(const FSSpec* fileSpec, uint8_t, uint32_t) {
  ReleaseFont();
  if (!fileSpec) return error = paramErr;
  return error = RegisterFaces(fileSpec->path);
}

int32_t CFIEFTScaler::OpenFontMemory(const void* data, uint32_t count, uint32_t) {
  ReleaseFont();
  OSErr err = WriteTemporaryFontFile(data, count, &temporaryFile);
  if (err != noErr) return error = err;
  // Set before the faces are registered, so that ReleaseFont removes the file even if FreeType
  // rejects it. The file must last as long as the font, since RequestFace opens it by path.
  usesTemporaryFile = true;
  return error = RegisterFaces(temporaryFile.path);
}

int32_t CFIEFTScaler::OpenFontHandle(Handle h, uint32_t format) {
  if (!h) return error = paramErr;
  HLock(h);
  return OpenFontMemory(*h, uint32_t(GetHandleSize(h)), format);
}

int32_t CFIEFTScaler::ReleaseFont() {
  // Must precede clearing the list: the cached faces are keyed by record addresses, and a later
  // record could be given the address of a freed one. Size and design coordinates are not touched
  // and carry over to the next font.
  if (cacheManager) FTC_Manager_Reset(cacheManager);
  faceList.clear();
  hasFaceList = false;
  if (usesTemporaryFile) {
    std::remove(temporaryFile.path.c_str());
    temporaryFile.path.clear();
    usesTemporaryFile = false;
  }
  faceID = nullptr;
  return error = 0;
}

int16_t CFIEFTScaler::CountFonts() {
  if (!hasFaceList) {
    error = kFIEUnsupported;
    return 0;
  }
  return int16_t(faceList.size());
}

int32_t CFIEFTScaler::GetFontName(int16_t index, Str255 out, uint8_t* style) {
  if (index < 0 || size_t(index) >= faceList.size()) return error = kFIEUnsupported;
  // No separate style is reported, as the display name already includes it.
  if (style) *style = 0;
  if (out) SetPascalName(out, faceList[size_t(index)]->displayName.c_str());
  return error = 0;
}

int32_t CFIEFTScaler::SetFont(const Str255 fontName, uint8_t, int16_t size) {
  if (!fontName) return error = kFIEUnsupported;
  // A Pascal string: the first byte is the length, the text follows without a closing zero.
  std::string wanted(reinterpret_cast<const char*>(fontName + 1), fontName[0]);
  for (const auto& record : faceList) {
    // The first face whose full display name matches wins, letter case aside. When none matches,
    // the font chosen before stays selected.
    if (strcasecmp(record->displayName.c_str(), wanted.c_str()) == 0) {
      faceID = record.get();
      return SetSize(size);
    }
  }
  return error = kFIEUnsupported;
}

int32_t CFIEFTScaler::SetSize(int16_t size) {
  // Points to pixels, rounded to the nearest by adding half of 72: size 11 at a resolution of 96
  // gives (1056 + 36) / 72 = 15, and at 72 the size is unchanged.
  int32_t ppem = (int32_t(size) * resolution + 36) / 72;
  pixelWidth = pixelHeight = uint16_t(ppem);
  return error = 0;
}

int32_t CFIEFTScaler::SetParameter(uint32_t tag, uint32_t count, void* data) {
  if (tag == kDsgn || tag == kBlnd) {
    if (count != sizeof(FIEDesignVector) || !data) return error = kFIEUnsupported;
    FIEDesignVector v;
    std::memcpy(&v, data, sizeof v);
    // The record holds four coordinates: more are refused, never read.
    if (v.count > 4) return error = kFIEUnsupported;
    mmCount = v.count;
    // Unused coordinates become 0, so nothing remains of an earlier, longer vector.
    for (int i = 0; i < 4; ++i) (tag == kDsgn ? designCoords : blendCoords)[i] = i < v.count ? v.coords[i] : 0;
    mmMode = tag;
    // Faces already open carry the old coordinates; the reset makes the next lookup go through
    // RequestFace again.
    if (cacheManager) FTC_Manager_Reset(cacheManager);
    return error = 0;
  }
  // Tag 0 returns to the font's default design.
  if (tag == 0) {
    mmMode = 0;
    if (cacheManager) FTC_Manager_Reset(cacheManager);
    return error = 0;
  }
  if (tag == kHmtx || tag == kVmtx) {
    if (count != sizeof(FIEFontMetrics) || !data) return error = kFIEUnsupported;
    // Both tags give the same answer, which holds horizontal and vertical values alike.
    return error = FontMetrics(data);
  }
  return CFIEScaler::SetParameter(tag, count, data);
}

int32_t CFIEFTScaler::FontMetrics(void* data) {
  if (!faceID || !cacheManager) return kFIEUnsupported;
  FT_Face face = nullptr;
  FT_Error err = FTC_Manager_LookupFace(cacheManager, faceID, &face);
  if (err) return err;
  FIEFontMetrics m;
  // The caller's record is read first because its version is an input: the loop below copies its
  // bits into the fourteen floats from ascent on. Fields that are not assigned afterwards keep
  // that pattern.
  std::memcpy(&m, data, sizeof m);
  float* fields = &m.ascent;
  for (int i = 0; i < 14; ++i) std::memcpy(&fields[i], &m.version, 4);
  // The fallback avoids a division by zero when a face states no units. Values are fractions of
  // the em: an ascender of 1536 with 2048 units gives 0.75.
  float upm = face->units_per_EM ? float(face->units_per_EM) : 1000.0f;
  m.ascent = float(face->ascender) / upm;
  m.descent = float(face->descender) / upm;
  m.maxAdvanceWidth = float(face->max_advance_width) / upm;
  m.underlinePosition = float(face->underline_position) / upm;
  m.underlineThickness = float(face->underline_thickness) / upm;
  std::memcpy(data, &m, sizeof m);
  return 0;
}

int32_t CFIEFTScaler::CountGlyphs(uint32_t* count) {
  if (!faceID || !cacheManager) return error = kFIEUnsupported;
  // The 1 says that width and height are whole pixels, so the two resolutions after it do not
  // count.
  FTC_ScalerRec scaler{faceID, pixelWidth, pixelHeight, 1, 0, 0};
  FT_Size size = nullptr;
  error = FTC_Manager_LookupSize(cacheManager, &scaler, &size);
  if (error) return error;
  if (count) *count = uint32_t(size->face->num_glyphs);
  return error;
}

int32_t CFIEFTScaler::SetBitDepth(int16_t d) {
  depth = d;
  return error = 0;
}

int32_t CFIEFTScaler::SetAntiAlias(uint8_t on) {
  antiAlias = on;
  return error = 0;
}

int32_t CFIEFTScaler::SetHinting(uint8_t on) {
  hinting = on;
  return error = 0;
}

int32_t CFIEFTScaler::SelectMap(void* facePtr) {
  FT_Face face = static_cast<FT_Face>(facePtr);
  FT_Error err = FT_Select_Charmap(face, FT_Encoding(encoding));
  // A font without a Mac Roman map is tried with Adobe's custom and then its standard encoding; a
  // Unicode request has no substitute. The encoding that was tried last stays in the member until
  // the next public call sets it.
  if (err && encoding == kArmn) {
    encoding = kAdbc;
    err = FT_Select_Charmap(face, FT_Encoding(encoding));
  }
  if (err && encoding == kAdbc) {
    encoding = kAdob;
    err = FT_Select_Charmap(face, FT_Encoding(encoding));
  }
  return err;
}

int32_t CFIEFTScaler::Render(bool byChar, uint32_t value, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  if (!faceID || !cacheManager) return error = kFIEUnsupported;
  FTC_ScalerRec scaler{faceID, pixelWidth, pixelHeight, 1, 0, 0};
  FT_Size size = nullptr;
  if ((error = FTC_Manager_LookupSize(cacheManager, &scaler, &size)) != 0) return error;
  FT_UInt glyph = value;
  if (byChar) {
    if ((error = SelectMap(size->face)) != 0) return error;
    glyph = FT_Get_Char_Index(size->face, value);
  }
  // The load flags are part of the cache key, so a change of hinting or smoothing needs no reset.
  FTC_ImageTypeRec type{faceID, pixelWidth, pixelHeight, FT_Int32(LoadFlags())};
  FT_Glyph image = nullptr;
  // Without a node argument the image is not locked and may vanish at the next cache lookup, so it
  // is used up before any other.
  if ((error = FTC_ImageCache_Lookup(imageCache, &type, glyph, &image, nullptr)) != 0) return error;
  if (image->format != FT_GLYPH_FORMAT_BITMAP) return error = kFIEBadImage;
  FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(image);
  const FT_Bitmap& bm = bg->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return error = kFIEBadImage;
  int32_t left = bg->left, top = bg->top, width = int32_t(bm.width), rows = int32_t(bm.rows);
  if (metrics) {
    // The advance is 16.16 and rounded to whole pixels: 7.5 is 491520, plus 32768 gives 524288,
    // which shifts down to 8.
    metrics->advanceX = float(int32_t((image->advance.x + 0x8000) >> 16));
    metrics->advanceY = float(int32_t((image->advance.y + 0x8000) >> 16));
    metrics->left = float(left);
    // FreeType counts top upwards from the baseline, the metrics count downwards: a top of 10 with
    // 12 rows gives -10 and 2.
    metrics->top = float(-top);
    metrics->right = float(left + width);
    metrics->bottom = float(rows - top);
    metrics->noGlyph = byChar && glyph == 0 ? 1 : 0;
  }
  // The metrics are complete by now, so a caller may pass no bitmap to measure only.
  if (!bitmap) return error = 0;
  Rect box{int16_t(-top), int16_t(left), int16_t(rows - top), int16_t(left + width)};
  // FreeType's black-and-white rasteriser keeps a blank pixel for empty
  // glyphs such as the space: a glyph that covers no pixel has no bitmap.
  if (IsEmptyRect(box) || !bm.buffer || !HasInk(bm)) {
    *bitmap = nullptr;
    // An empty glyph is a success with a null bitmap, so callers must test the pointer as well as
    // the result.
    return error = 0;
  }
  bool grey = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
  int32_t pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  const uint8_t* first = bm.pitch < 0 ? bm.buffer - ptrdiff_t(pitch) * (rows - 1) : bm.buffer;
  // The 8-bit grey table's index is the coverage (0 white, 255 black).
  return error = RowsToEngineBitmap(depth, box, grey ? 8 : 1, pitch, first, bm.pitch < 0,
                                    grey ? GetCTable(40) : nullptr, bitmap);
}

int32_t CFIEFTScaler::Outline(bool byChar, uint32_t value, Handle* outline) {
  if (!faceID || !cacheManager) return error = kFIEUnsupported;
  FTC_ScalerRec scaler{faceID, pixelWidth, pixelHeight, 1, 0, 0};
  FT_Size size = nullptr;
  if ((error = FTC_Manager_LookupSize(cacheManager, &scaler, &size)) != 0) return error;
  FT_Face face = size->face;
  FT_UInt glyph = value;
  if (byChar) {
    if ((error = SelectMap(face)) != 0) return error;
    glyph = FT_Get_Char_Index(face, value);
  }
  // The outline is loaded into the face's own slot, as the image cache holds rendered bitmaps.
  // FT_LOAD_NO_BITMAP keeps an embedded bitmap from being chosen in its place.
  if ((error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP)) != 0) return error;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return error = kFIEBadImage;
  FT_Outline& o = face->glyph->outline;
  FIEOutline collector;
  bool quadraticPoints = outlineFormat == 3;
  // Format 3 takes the points as they are only while all curves are quadratic; a single cubic
  // point sends the whole glyph through decomposition.
  for (int i = 0; quadraticPoints && i < o.n_points; ++i)
    if (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CUBIC) quadraticPoints = false;
  if (quadraticPoints) {
    AddOutlinePoints(collector, o);
  } else {
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if ((error = FT_Outline_Decompose(&o, &funcs, &collector)) != 0) return error;
    // FreeType has no callback for the end of a contour, so the last one is closed here.
    collector.CloseContour();
  }
  return error = DeliverOutline(collector, outline);
}

int32_t CFIEFTScaler::RenderCharCode(uint8_t c, int16_t, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  // Set anew on each call because SelectMap may have replaced it; the encoding argument is not
  // used.
  encoding = kArmn;
  return Render(true, c, bitmap, metrics);
}
int32_t CFIEFTScaler::RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  encoding = 0;
  return Render(false, glyph, bitmap, metrics);
}
// The 16-bit argument limits this to characters up to U+FFFF.
int32_t CFIEFTScaler::RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  encoding = kUnic;
  return Render(true, c, bitmap, metrics);
}
int32_t CFIEFTScaler::GetCharCodeOutline(uint8_t c, int16_t, Handle* outline) {
  encoding = kArmn;
  return Outline(true, c, outline);
}
int32_t CFIEFTScaler::GetGlyphIndexOutline(uint32_t glyph, Handle* outline) {
  encoding = 0;
  return Outline(false, glyph, outline);
}
int32_t CFIEFTScaler::GetUnicodeOutline(uint16_t c, Handle* outline) {
  encoding = kUnic;
  return Outline(true, c, outline);
}

CFIEFTEngine::CFIEFTEngine() {
  id = kFIEEngineFreeType;
  SetPascalName(name, "FreeType");
  featureFlags = 7;
  renderFlags = 0x7707;
  closeReleasesFont = 1;
  AdoptScaler(new CFIEFTScaler);
}

int32_t CFIEFTEngine::Close() {
  // Only the current scaler lets go of its font; the scaler and its FreeType library remain for
  // the next open.
  if (closeReleasesFont && Current()) scalers[currentScaler]->ReleaseFont();
  return error = 0;
}
