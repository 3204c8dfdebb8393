// The engines against FreeType's own rendering: "Hamburgefonstiv 0123"
// from a TrueType font, an OpenType (CFF) font and a Type 1 font written by
// our Type 1 export, at two sizes, black and white and grey, through FIE_
// calls alone; outlines read back from their handles.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "render/engines/engine_bitmap.h"
#include "render/engines/fie_context.h"
#include "render/engines/ft_engine.h"
#include "render/engines/ms_engine.h"
#include "support/file_contents.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"

namespace {

const char* kNimbusOTF = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* kNimbusT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
// The space gives a glyph without ink, so each pass also covers the case where no bitmap is
// returned.
const char16_t kText[] = u"Hamburgefonstiv 0123";

// A Type 1 font of our own export, written once for the whole program.
const std::string& ExportedType1() {
  // Both statics last until the program ends, so the exported file stays on disk for every test
  // that opens it.
  static TempDir dir;
  static std::string path;
  if (path.empty()) {
    std::unique_ptr<FONT> font(ReadType1File(kNimbusT1));
    std::string out = (dir.path / "NimbusExported.pfb").string();
    // The path is stored only after a successful write. A failed import or export leaves it empty,
    // which the tests check first, and the next call tries again.
    if (font && WriteType1File(font.get(), out.c_str(), false, 0)) path = out;
  }
  return path;
}

// One glyph as the engine should give it.
struct Expected {
  // The position is FreeType's: top counts upwards from the baseline to the first row, so the
  // engines' bounds.top is compared with -top. The values are stored row by row without padding,
  // pixel (x, y) at y * width + x.
  int left = 0, top = 0, width = 0, rows = 0;
  int advance = 0;
  std::vector<uint8_t> values;  // 1 bit, or coverage (quantised for the kit)
};

// Owns a FreeType library and one face in it. Check ok() before calling Glyph or using face(), as
// both need an open face.
class Reference {
 public:
  // The kit engine's reference runs the classic TrueType interpreter.
  Reference(const std::string& path, bool kit) : kit_(kit) {
    FT_Init_FreeType(&lib_);
    if (kit) {
      // The property belongs to this library instance, so choosing the older interpreter here
      // leaves other Reference objects unaffected.
      FT_UInt v = TT_INTERPRETER_VERSION_35;
      FT_Property_Set(lib_, "truetype", "interpreter-version", &v);
    }
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~Reference() {
    // The face lives inside the library, so it has to go first; after FT_Done_FreeType its memory
    // is gone.
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  bool ok() const { return face_ != nullptr; }
  FT_Face face() const { return face_; }

  // Loads and renders one character and copies the pixels out, because the face has a single glyph
  // slot that the next load overwrites. With kitLevels 0 the grey values stay at FreeType's 0 to
  // 255.
  Expected Glyph(char16_t c, int ppem, bool grey, int kitLevels) {
    Expected e;
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    // Sizes here are in 1/64 point, and at 72 dpi a point is a pixel: 12 becomes 768, which is 12
    // pixels per em. The zero width means the same as the height.
    if (kit_)
      FT_Set_Char_Size(face_, 0, ppem * 64, 72, 72);
    else
      FT_Set_Pixel_Sizes(face_, ppem, ppem);
    FT_Int32 flags = kit_ ? FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
    // The hinting target has to agree with the render mode used below, or the outline would be
    // fitted for the other kind of bitmap.
    flags |= grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    EXPECT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), flags), 0);
    FT_GlyphSlot slot = face_->glyph;
    // Rounds the 26.6 advance to whole pixels: 490 (7.66 pixels) gives 522 >> 6 = 8.
    e.advance = int((slot->advance.x + 32) >> 6);
    EXPECT_EQ(FT_Render_Glyph(slot, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO), 0);
    const FT_Bitmap& bm = slot->bitmap;
    e.left = slot->bitmap_left;
    e.top = slot->bitmap_top;
    e.width = int(bm.width);
    e.rows = int(bm.rows);
    for (int y = 0; y < e.rows; ++y)
      for (int x = 0; x < e.width; ++x) {
        const uint8_t* row = bm.buffer + y * bm.pitch;
        // Black and white rows pack eight pixels to a byte, the leftmost in the high bit: x = 10
        // is byte 1, shifted right by 5.
        uint8_t v = grey ? row[x] : uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
        // Scales coverage to 0 to kitLevels inclusive, so 64 gives 65 values and 16 gives 17.
        // Coverage 128 becomes (8192 + 127) / 255 = 32 at 64 levels and 8 at 16; 255 becomes the
        // level count itself.
        if (grey && kitLevels) v = uint8_t((v * kitLevels + 127) / 255);
        e.values.push_back(v);
      }
    return e;
  }

 private:
  bool kit_;
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// The pixel value of an engine bitmap at glyph coordinates.
uint8_t ValueAt(const PixMap& pm, int x, int y) {
  // The top bit of a PixMap's rowBytes is a flag and must be masked off before it is used as a
  // stride. There is no range check, so the caller has to keep x and y inside the bounds.
  const uint8_t* row = pm.baseAddr + (pm.rowBytes & 0x7FFF) * (y - pm.bounds.top);
  int i = x - pm.bounds.left;
  if (pm.pixelSize == 1) return (row[i >> 3] >> (7 - (i & 7))) & 1;
  return row[i];
}

// Renders the text through the selected engine and compares each glyph,
// placed by the returned advances, with the reference.
void CompareText(FIEContextRef c, Reference& ref, int ppem, bool grey, int kitLevels, const std::string& what,
                 bool trimmed = false) {
  // A failed ASSERT returns from this helper only; the calling test goes on with its next size or
  // depth.
  ASSERT_EQ(FIE_SetSize(c, int16_t(ppem)), 0);
  ASSERT_EQ(FIE_SetFlag(c, grey ? 1 : 0), 0);
  ASSERT_EQ(FIE_SetBitDepth(c, grey ? 8 : 1), 0);
  // The pens add up the advances of the engine and of the reference. Because the sums are compared
  // before each glyph, one wrong advance also shows up on the characters after it.
  int pen = 0, refPen = 0;
  for (const char16_t* p = kText; *p; ++p) {
    SCOPED_TRACE(what + " at " + std::to_string(ppem) + (grey ? " grey" : " mono") + ", character " +
                 std::string(1, char(*p)));
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    ASSERT_EQ(FIE_RenderUnicode(c, *p, &bitmap, &m), 0);
    Expected e = ref.Glyph(*p, ppem, grey, kitLevels);
    EXPECT_EQ(pen, refPen);
    EXPECT_EQ(int(m.advanceX), e.advance);
    EXPECT_EQ(m.noGlyph, 0);
    bool inked = false;
    // A glyph can have a box and still no ink: at 16 levels, coverage of 7 or less is quantised to
    // 0. Such glyphs are expected to give no bitmap, just like the space.
    for (uint8_t v : e.values) inked |= v != 0;
    if (!inked) {
      EXPECT_EQ(bitmap, nullptr);
    } else {
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->pixelSize, grey ? 8 : 1);
      const Rect& b = bitmap->bounds;
      // FreeType's y axis points up and the bitmap's down, hence the sign change: a bitmap_top of
      // 9 is a bounds.top of -9.
      if (!trimmed) {
        EXPECT_EQ(b.left, e.left);
        EXPECT_EQ(b.top, -e.top);
        EXPECT_EQ(b.right - b.left, e.width);
        EXPECT_EQ(b.bottom - b.top, e.rows);
        EXPECT_EQ(int(m.left), e.left);
        EXPECT_EQ(int(m.top), -e.top);
      } else {
        // Trimmed to the inked pixels, inside FreeType's box.
        EXPECT_GE(b.left, e.left);
        EXPECT_GE(b.top, -e.top);
        EXPECT_LE(b.right, e.left + e.width);
        // With top 9 and 11 rows, FreeType's box runs from -9 to 2, so rows - top is its bottom
        // edge.
        EXPECT_LE(b.bottom, e.rows - e.top);
        EXPECT_EQ(int(m.left), b.left);
        EXPECT_EQ(int(m.bottom), b.bottom);
      }
      // Differences are counted and reported once, so a badly wrong glyph gives one failure
      // instead of one for each pixel.
      int differing = 0;
      for (int y = 0; y < e.rows; ++y)
        for (int x = 0; x < e.width; ++x) {
          int gx = e.left + x, gy = y - e.top;
          // Walks FreeType's whole box and takes a pixel outside the engine's bounds as 0. A
          // trimmed bitmap therefore matches only if everything it dropped was blank. The test
          // also keeps ValueAt within its rows.
          bool inside = gx >= b.left && gx < b.right && gy >= b.top && gy < b.bottom;
          differing += (inside ? ValueAt(*bitmap, gx, gy) : 0) != e.values[size_t(y * e.width + x)];
        }
      EXPECT_EQ(differing, 0);
    }
    FIE_DisposeBitmap(bitmap);
    pen += int(m.advanceX);
    refPen += e.advance;
  }
}

// Opens the file in the current engine and chooses its first font.
int32_t OpenFirstFont(FIEContextRef c, const std::string& path, bool fromMemory, const std::string& bytes = "") {
  // The bytes are used only when opening from memory; the file route ignores them.
  FSSpec fileSpec{path};
  int32_t err =
      fromMemory ? FIE_OpenFontMemory(c, bytes.data(), uint32_t(bytes.size()), 1) : FIE_OpenFontFile(c, &fileSpec, 0);
  if (err) return err;
  // A Pascal string: the first byte is the length and the characters follow. The name and style
  // reported for font 0 go straight back into FIE_SetFont, whose result is returned. The size of
  // 12 given there is provisional, as CompareText sets its own.
  Str255 name = {0};
  uint8_t style = 0;
  FIE_GetFontName(c, 0, name, &style);
  return FIE_SetFont(c, name, style, 12);
}

}  // namespace

TEST(FreeTypeEngine, RendersLikeFreeTypeItself) {
  ASSERT_FALSE(ExportedType1().empty());
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineFreeType), 0);
  ASSERT_EQ(FIE_SetEngineOption(c, FourCC("free")), 0);
  // A grey table whose index is the coverage, so grey pixels compare exactly.
  FIEColorTableSpec grey{40, nullptr};
  ASSERT_EQ(FIE_SetParameter(c, FourCC("colr"), sizeof grey, &grey), 0);
  // The comparison with kDejaVuSansFile is true for the first path only, so the TrueType font is
  // opened from memory and the other two from their files.
  for (const std::string& path : {std::string(kDejaVuSansFile), std::string(kNimbusOTF), ExportedType1()}) {
    Reference ref(path, false);
    ASSERT_TRUE(ref.ok()) << path;
    ASSERT_EQ(OpenFirstFont(c, path, path == kDejaVuSansFile, ReadAll(path)), 0) << path;
    for (int ppem : {12, 40})
      for (bool g : {false, true}) CompareText(c, ref, ppem, g, 0, path);
  }
  // Reset while the last font is still chosen, which has to succeed as well.
  EXPECT_EQ(FIE_ResetEngine(c), 0);
  FIE_DisposeContext(c);
}

TEST(TypeServicesEngine, RendersLikeFreeTypeItself) {
  ASSERT_FALSE(ExportedType1().empty());
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineATSUI), 0);
  ASSERT_EQ(FIE_SetEngineOption(c, FourCC("atsu")), 0);
  FIEColorTableSpec grey{40, nullptr};
  ASSERT_EQ(FIE_SetParameter(c, FourCC("colr"), sizeof grey, &grey), 0);
  // The reference loads with FT_LOAD_DEFAULT, which hints, so hinting is turned on here too before
  // the pixels are compared.
  ASSERT_EQ(FIE_SetHinting(c, 1), 0);
  for (const std::string& path : {std::string(kDejaVuSansFile), std::string(kNimbusOTF), ExportedType1()}) {
    Reference ref(path, false);
    ASSERT_TRUE(ref.ok()) << path;
    ASSERT_EQ(OpenFirstFont(c, path, path == kDejaVuSansFile, ReadAll(path)), 0) << path;
    // The last argument selects the trimmed comparison: this engine's bounds may be smaller than
    // FreeType's box, but the inked pixels must still be equal.
    for (int ppem : {12, 40})
      for (bool g : {false, true}) CompareText(c, ref, ppem, g, 0, "type services " + path, true);
  }
  EXPECT_EQ(FIE_ResetEngine(c), 0);
  FIE_DisposeContext(c);
}

TEST(KitEngine, RendersTrueTypeLikeTheClassicInterpreterAndRefusesOtherOutlines) {
  ASSERT_FALSE(ExportedType1().empty());
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineKit), 0);
  Reference ref(kDejaVuSansFile, true);
  // One flag drives three choices: the engine option, whether the font comes from memory or from
  // the file, and the number of grey levels (16 for msct, 64 for mssc).
  for (bool ct : {false, true}) {
    ASSERT_EQ(FIE_SetEngineOption(c, FourCC(ct ? "msct" : "mssc")), 0);
    ASSERT_EQ(OpenFirstFont(c, kDejaVuSansFile, ct, ReadAll(kDejaVuSansFile)), 0);
    for (int ppem : {12, 40})
      for (bool g : {false, true}) CompareText(c, ref, ppem, g, ct ? 16 : 64, ct ? "msct" : "mssc");
    // Grey bitmaps carry the ramp of the mode, and it stays current.
    EXPECT_EQ(CurrentColorTable(), ct ? GreyRamp17() : GreyRamp65());
  }
  // Fonts without TrueType outlines are refused, from a file or from memory.
  for (const std::string& path : {std::string(kNimbusOTF), ExportedType1()})
    for (bool memory : {false, true}) {
      FSSpec fileSpec{path};
      std::string bytes = ReadAll(path);
      int32_t err =
          memory ? FIE_OpenFontMemory(c, bytes.data(), uint32_t(bytes.size()), 1) : FIE_OpenFontFile(c, &fileSpec, 0);
      EXPECT_EQ(err, kKitNotTrueType) << path << (memory ? " from memory" : " from the file");
      PixMap* bitmap = nullptr;
      // After the refusal there is no font to render with, and the bitmap pointer must still be
      // null.
      EXPECT_NE(FIE_RenderUnicode(c, 'H', &bitmap, nullptr), 0);
      EXPECT_EQ(bitmap, nullptr);
    }
  FIE_DisposeContext(c);
}

TEST(FreeTypeEngine, FontChoiceAndItsFailures) {
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineFreeType), 0);
  PixMap* bitmap = nullptr;
  FIEGlyphMetrics m;
  Handle h = nullptr;
  FIEFontMetrics fm;
  // No face chosen: render, outline and metrics calls fail.
  EXPECT_NE(FIE_RenderUnicode(c, 'H', &bitmap, &m), 0);
  EXPECT_NE(FIE_GetUnicodeOutline(c, 'H', &h), 0);
  EXPECT_NE(FIE_SetParameter(c, FourCC("hmtx"), sizeof fm, &fm), 0);
  FSSpec fileSpec{kDejaVuSansFile};
  ASSERT_EQ(FIE_OpenFontFile(c, &fileSpec, 0), 0);
  Str255 name = {0};
  // The style pointer is optional; null is passed when only the name is wanted.
  ASSERT_EQ(FIE_GetFontName(c, 0, name, nullptr), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "DejaVu Sans Book");
  // The file holds one face, so index 1 is already past the end.
  EXPECT_EQ(FIE_GetFontName(c, 1, name, nullptr), kFIEUnsupported);
  // The length byte 0x10 counts the 16 characters. It is a literal of its own because a hex escape
  // takes every hex digit after it, and the d of "dejavu" is one. The mixed case shows that names
  // match regardless of case.
  Str255 other =
      "\x10"
      "dejavu sans BOOK";
  EXPECT_EQ(FIE_SetFont(c, other, 0, 12), 0);
  Str255 family =
      "\x0B"
      "DejaVu Sans";
  // The family alone is not enough: the font is known by its full name, "DejaVu Sans Book".
  EXPECT_EQ(FIE_SetFont(c, family, 0, 12), kFIEUnsupported);
  EXPECT_EQ(FIE_SetBitDepth(c, 1), 0);
  // A space: success, an advance, no bitmap.
  bitmap = reinterpret_cast<PixMap*>(1);
  EXPECT_EQ(FIE_RenderGlyph(c, ' ', 0, &bitmap, &m), 0);
  // The pointer went in as a non-null dummy, so null here proves that the call itself cleared it.
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_GT(m.advanceX, 0);
  // A character without a glyph renders glyph 0 and says so.
  EXPECT_EQ(FIE_RenderUnicode(c, 0xE123, &bitmap, &m), 0);
  // The result is still 0: a missing character is reported in the metrics, not as an error.
  EXPECT_EQ(m.noGlyph, 1);
  FIE_DisposeBitmap(bitmap);
  EXPECT_EQ(FIE_SetParameter(c, FourCC("hmtx"), sizeof fm, &fm), 0);
  // Font metrics are fractions of the em, 2048 units in this font: 1901 / 2048 is about 0.928. The
  // descent is negative because it lies below the baseline.
  EXPECT_NEAR(fm.ascent, 1901.0 / 2048, 1e-6);
  EXPECT_NEAR(fm.descent, -483.0 / 2048, 1e-6);
  EXPECT_EQ(FIE_SetParameter(c, FourCC("vmtx"), 59, &fm), kFIEUnsupported);
  EXPECT_EQ(FIE_SetOutlineFormat(c, 4), kFIEUnsupported);
  // Design vectors hold four coordinates; a larger count is refused.
  FIEDesignVector v;
  v.count = 5;
  EXPECT_EQ(FIE_SetParameter(c, FourCC("dsgn"), sizeof v, &v), kFIEUnsupported);
  v.count = 0;
  EXPECT_EQ(FIE_SetParameter(c, FourCC("blnd"), sizeof v, &v), 0);
  EXPECT_EQ(FIE_SetParameter(c, 0, 0, nullptr), 0);
  // Paths are never cut: a long one naming another file is refused.
  std::string longPath = std::string(kDejaVuSansFile);
  while (longPath.size() <= 1024) longPath = "/." + longPath;
  // Each "/." put in front adds two characters and still names the same file, as in "/./usr" for
  // "/usr". The loop stops just past 1024.
  FSSpec tooLong{longPath + "/../DejaVuSans.ttf"};
  FSSpec cut{longPath};
  // This path still leads to an installed font, so the refusal is about its length and not about a
  // missing file.
  EXPECT_EQ(FIE_OpenFontFile(c, &cut, 0), -1);
  EXPECT_EQ(FIE_OpenFontFile(c, &tooLong, 0), -1);
  // The same name was accepted earlier in this test; the failed opens have dropped the font that
  // was open then.
  EXPECT_EQ(FIE_SetFont(c, other, 0, 12), kFIEUnsupported) << "a failed open leaves no font";
  // Selecting the engine again closes the font source.
  ASSERT_EQ(FIE_OpenFontFile(c, &fileSpec, 0), 0);
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineFreeType), 0);
  EXPECT_EQ(FIE_SetFont(c, other, 0, 12), kFIEUnsupported);
  FIE_DisposeContext(c);
}

TEST(FreeTypeEngine, FontsFromMemoryLiveInAPrivateFileUntilReleased) {
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineFreeType), 0);
  std::string bytes = ReadAll(kDejaVuSansFile);
  ASSERT_EQ(FIE_OpenFontMemory(c, bytes.data(), uint32_t(bytes.size()), 1), 0);
  // Reaches into the context for the engine's first scaler. The cast holds only because the
  // FreeType engine was selected above.
  auto* scaler = static_cast<CFIEFTScaler*>(c->engines[c->currentEngine]->scalers[0]);
  // Copied into a string of its own, so the check after the reset does not have to read the scaler
  // again.
  std::string file = scaler->temporaryFile.path;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(FIE_ResetEngine(c), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  FIE_DisposeContext(c);
}

// The FreeType engine closes the outline once, after the decomposition; the
// type-services engine closes every contour. Cubic outlines have no point
// form in the type services.
TEST(Engines, OutlinesEqualFreeTypesDecomposition) {
  FIEContextRef c = FIE_CreateContext();
  for (uint32_t engine : {kFIEEngineFreeType, kFIEEngineATSUI})
    for (const char* path : {kDejaVuSansFile, kNimbusOTF}) {
      ASSERT_EQ(FIE_SelectEngine(c, engine), 0);
      bool perContour = engine == kFIEEngineATSUI;
      ASSERT_EQ(OpenFirstFont(c, path, false), 0);
      ASSERT_EQ(FIE_SetSize(c, 40), 0);
      Reference ref(path, false);
      // The reference needs the same 40 pixels per em as the engine, since the points are compared
      // at their scaled positions.
      FT_Set_Pixel_Sizes(ref.face(), 40, 40);
      FT_Select_Charmap(ref.face(), FT_ENCODING_UNICODE);
      for (int16_t format : {0, 3}) {
        ASSERT_EQ(FIE_SetOutlineFormat(c, format), 0);
        for (char16_t ch : {u'a', u'O', u'4'}) {
          SCOPED_TRACE(std::string(path) + " engine " + std::to_string(engine) + " format " + std::to_string(format) +
                       " " + char(ch));
          ASSERT_EQ(FT_Load_Glyph(ref.face(), FT_Get_Char_Index(ref.face(), ch), FT_LOAD_NO_BITMAP), 0);
          // The outline belongs to the glyph slot and is valid until the next load on this face,
          // so the expected elements are built from it within this pass.
          FT_Outline& o = ref.face()->glyph->outline;
          Handle h = nullptr;
          bool cubicOutline = false;
          for (int i = 0; i < o.n_points; ++i) cubicOutline |= FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CUBIC;
          // The one refused combination: type services, point format, cubic curves. No handle
          // comes back, so there is nothing to dispose of before going on.
          if (perContour && format == 3 && cubicOutline) {
            EXPECT_NE(FIE_GetUnicodeOutline(c, ch, &h), 0);
            continue;
          }
          ASSERT_EQ(FIE_GetUnicodeOutline(c, ch, &h), 0);
          ASSERT_NE(h, nullptr);
          // What the handle should hold: points with flags for quadratic
          // outlines in format 3, the decomposition otherwise.
          std::vector<std::pair<uint16_t, std::vector<float>>> want;
          bool cubic = false;
          for (int i = 0; i < o.n_points; ++i) cubic |= FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CUBIC;
          if (format == 3 && !cubic) {
            // contours[k] is the index of the contour's last point, inclusive. With ends 3 and 9
            // the contours are points 0 to 3 and 4 to 9.
            int start = 0;
            for (int k = 0; k < o.n_contours; ++k) {
              for (int i = start; i <= o.contours[k]; ++i) {
                // Type 5 is a point on the curve and 6 a control point; 0x80 marks the first point
                // of a contour and 0x40 the last. A first point on the curve is 0x85, a last
                // control point 0x46.
                uint16_t type = FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON ? 5 : 6;
                if (i == start) type |= 0x80;
                if (i == o.contours[k]) type |= 0x40;
                want.push_back({type, {o.points[i].x / 64.0f, -o.points[i].y / 64.0f}});
              }
              start = o.contours[k] + 1;
            }
          } else {
            // Collects the elements as FreeType reports them: 1 move, 2 line, 3 quadratic, 4
            // cubic, each with its points in pixels and y turned downwards.
            struct Sink {
              std::vector<std::pair<uint16_t, std::vector<float>>>* out;
              bool perContour;
              void Add(uint16_t type, std::initializer_list<const FT_Vector*> pts) {
                std::vector<float> v;
                for (const FT_Vector* p : pts) {
                  v.push_back(p->x / 64.0f);
                  v.push_back(-p->y / 64.0f);
                }
                // A start flag goes on the very first element and, per contour, on each move. The
                // element before such a move then gets the end flag. Two contours read 0x81, 2,
                // 0x42, 0x81 and so on per contour; otherwise the second move is a plain 1.
                bool starts = out->empty() || (perContour && type == 1);
                if (starts && !out->empty()) out->back().first |= 0x40;
                out->push_back({uint16_t(type | (starts ? 0x80 : 0)), v});
              }
            } sink{&want, perContour};
            // The callbacks are plain C function pointers and cannot capture, so the sink travels
            // through the user pointer. The comma expression returns 0, which tells FreeType to
            // continue. The two zeros at the end are shift and delta, leaving coordinates
            // unchanged.
            FT_Outline_Funcs f{[](const FT_Vector* to, void* u) { return static_cast<Sink*>(u)->Add(1, {to}), 0; },
                               [](const FT_Vector* to, void* u) { return static_cast<Sink*>(u)->Add(2, {to}), 0; },
                               [](const FT_Vector* c1, const FT_Vector* to, void* u) {
                                 return static_cast<Sink*>(u)->Add(3, {c1, to}), 0;
                               },
                               [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
                                 return static_cast<Sink*>(u)->Add(4, {c1, c2, to}), 0;
                               },
                               0,
                               0};
            ASSERT_EQ(FT_Outline_Decompose(&o, &f, &sink), 0);
            // No move follows the last element, so Add never marks it as an end; it is done here
            // for both engines.
            want.back().first |= 0x40;
          }
          FIEOutlineReader r = FIE_OpenOutline(h);
          uint16_t type = 0, count = 0;
          // Three points are the most an element carries, for a cubic curve.
          FIEPoint pts[3];
          size_t i = 0;
          for (; FIE_NextOutlineElement(r, &type, &count, pts); ++i) {
            // These two ASSERTs guard the indexing below: an extra element or a wrong point count
            // would read past the expected data.
            ASSERT_LT(i, want.size());
            EXPECT_EQ(type, want[i].first) << i;
            ASSERT_EQ(size_t(count) * 2, want[i].second.size()) << i;
            for (int k = 0; k < count; ++k) {
              // Exact comparison works because dividing by 64 only changes a float's exponent and
              // loses no bits at these sizes.
              EXPECT_EQ(pts[k].x, want[i].second[size_t(2 * k)]);
              EXPECT_EQ(pts[k].y, want[i].second[size_t(2 * k + 1)]);
            }
          }
          EXPECT_EQ(i, want.size());
          // The reader works on the handle's data, so it is closed before the handle is disposed
          // of.
          FIE_CloseOutline(r);
          DisposeHandle(h);
        }
      }
    }
  Handle none = reinterpret_cast<Handle>(1);
  // The state left by the last pass applies here: type services, the OpenType font, format 3. An
  // empty outline is a success that sets the handle to null.
  ASSERT_EQ(FIE_GetUnicodeOutline(c, ' ', &none), 0);
  EXPECT_EQ(none, nullptr);
  FIE_DisposeContext(c);
}

TEST(FreeTypeEngine, CollectionsRegisterEveryFaceAndType1CodesUseTheAdobeMaps) {
  TempDir dir;
  std::string ttc = (dir.path / "pair.ttc").string();
  // The order of the fonts in the collection fixes their face indices: 0 is the regular face and 1
  // the bold. This needs Python with fontTools installed.
  std::string script =
      "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; from fontTools.ttLib.ttCollection import "
      "TTCollection; c = TTCollection(); c.fonts = [TTFont('" +
      std::string(kDejaVuSansFile) + "'), TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf')]; c.save('" +
      ttc + "')\"";
  ASSERT_EQ(std::system(script.c_str()), 0);
  FIEContextRef c = FIE_CreateContext();
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineFreeType), 0);
  FSSpec fileSpec{ttc};
  ASSERT_EQ(FIE_OpenFontFile(c, &fileSpec, 0), 0);
  EXPECT_EQ(c->engines[c->currentEngine]->CountFonts(), 2);
  const char* names[] = {"DejaVu Sans Book", "DejaVu Sans Bold"};
  uint32_t widths[2] = {};
  for (int16_t i = 0; i < 2; ++i) {
    Str255 name = {0};
    ASSERT_EQ(FIE_GetFontName(c, i, name, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), names[i]);
    ASSERT_EQ(FIE_SetFont(c, name, 0, 40), 0);
    FIEGlyphMetrics m;
    // With a null bitmap pointer only the metrics are returned, and the width of the H is enough
    // to tell the faces apart.
    ASSERT_EQ(FIE_RenderUnicode(c, 'H', nullptr, &m), 0);
    widths[i] = uint32_t(m.right - m.left);
  }
  EXPECT_GT(widths[1], widths[0]) << "the second face is the bold one";
  // Character codes of a Type 1 font without an Apple Roman map go through
  // its Adobe maps (here the standard one).
  ASSERT_EQ(OpenFirstFont(c, kNimbusT1, false), 0);
  ASSERT_EQ(FIE_SetBitDepth(c, 8), 0);
  PixMap *byCode = nullptr, *byUnicode = nullptr;
  FIEGlyphMetrics mc, mu;
  // H has the same number, 0x48, in Adobe's standard encoding and in Unicode, so both routes must
  // reach the same glyph.
  ASSERT_EQ(FIE_RenderGlyph(c, 'H', 0, &byCode, &mc), 0);
  ASSERT_EQ(FIE_RenderUnicode(c, 'H', &byUnicode, &mu), 0);
  ASSERT_NE(byCode, nullptr);
  EXPECT_EQ(mc.noGlyph, 0);
  EXPECT_EQ(mc.advanceX, mu.advanceX);
  // Compares whole rows, padding included, using the row size and height of the first bitmap for
  // both.
  EXPECT_EQ(std::memcmp(byCode->baseAddr, byUnicode->baseAddr,
                        size_t(byCode->rowBytes & 0x7FFF) * size_t(byCode->bounds.bottom - byCode->bounds.top)),
            0);
  FIE_DisposeBitmap(byCode);
  FIE_DisposeBitmap(byUnicode);
  FIE_DisposeContext(c);
}
