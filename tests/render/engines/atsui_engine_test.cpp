// The type-services engine: character codes through Mac Roman, glyph
// indices, the drawing world, font choice by name and family number, and
// releasing activated fonts.
#include "render/engines/atsui_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "render/engines/engine_bitmap.h"
#include "render/engines/fie_context.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"

namespace {

// Runs the ATSUI engine through the flat FIE_ calls and looks into its first scaler for state
// those calls do not return. The Engine fixture creates a context and selects the engine when
// built, and disposes of the context when it goes out of scope, so a test must not use a scaler
// reference after that. Open goes from file to usable font, and SamePixels then compares glyphs
// reached by different routes. Bitmaps a call hands out belong to the test, which gives them back
// with FIE_DisposeBitmap.
struct Engine {
  FIEContextRef c = FIE_CreateContext();
  Engine() { EXPECT_EQ(FIE_SelectEngine(c, kFIEEngineATSUI), 0); }
  ~Engine() { FIE_DisposeContext(c); }
  // The cast is unchecked. It holds because the constructor has selected the ATSUI engine and that
  // engine's scaler 0 is a CFIEATSUIScaler.
  CFIEATSUIScaler& Scaler() { return *static_cast<CFIEATSUIScaler*>(c->engines[c->currentEngine]->scalers[0]); }
  // Returns the first error, or 0 with the font set at size 12. The font is chosen by the name the
  // engine itself reports for entry 0, so callers need not know it.
  int32_t Open(const std::string& path) {
    FSSpec fileSpec{path};
    int32_t err = FIE_OpenFontFile(c, &fileSpec, 0);
    if (err) return err;
    Str255 name = {0};
    FIE_GetFontName(c, 0, name, nullptr);
    return FIE_SetFont(c, name, 0, 12);
  }
};

// Two nulls are equal, and a null never equals a bitmap. Whole rows are compared, padding
// included. The top bit of rowBytes is a flag and is masked off before it serves as a length.
bool SamePixels(const PixMap* a, const PixMap* b) {
  if (!a || !b) return a == b;
  if (std::memcmp(&a->bounds, &b->bounds, sizeof(Rect)) != 0 || a->pixelSize != b->pixelSize) return false;
  size_t bytes = size_t(a->rowBytes & 0x7FFF) * size_t(a->bounds.bottom - a->bounds.top);
  return (a->rowBytes & 0x7FFF) == (b->rowBytes & 0x7FFF) && std::memcmp(a->baseAddr, b->baseAddr, bytes) == 0;
}

}  // namespace

TEST(TypeServicesEngine, CharacterCodesGoThroughMacRoman) {
  Engine e;
  ASSERT_EQ(e.Open(kDejaVuSansFile), 0);
  ASSERT_EQ(FIE_SetBitDepth(e.c, 1), 0);
  PixMap *byCode = nullptr, *byUnicode = nullptr;
  FIEGlyphMetrics mc, mu;
  // 0xA5 is the bullet in Mac Roman, which Unicode has at U+2022, so both calls must draw the same
  // glyph with the same advance.
  ASSERT_EQ(FIE_RenderGlyph(e.c, 0xA5, 0, &byCode, &mc), 0);
  ASSERT_EQ(FIE_RenderUnicode(e.c, 0x2022, &byUnicode, &mu), 0);
  ASSERT_NE(byCode, nullptr);
  EXPECT_TRUE(SamePixels(byCode, byUnicode));
  EXPECT_EQ(mc.advanceX, mu.advanceX);
  FIE_DisposeBitmap(byCode);
  FIE_DisposeBitmap(byUnicode);
  PixMap* none = nullptr;
  EXPECT_NE(FIE_RenderGlyph(e.c, 'A', 99, &none, &mc), 0) << "an encoding without a converter";
  EXPECT_EQ(none, nullptr);
  // A space, by code and by glyph index: an advance, no bitmap.
  uint32_t space = 0;
  ASSERT_EQ(e.Scaler().CharToGlyph(' ', &space), 0);
  for (int byIndex = 0; byIndex < 2; ++byIndex) {
    // Starts as a non-null marker that is never dereferenced, so the null check below proves that
    // the call itself cleared the pointer.
    PixMap* bitmap = reinterpret_cast<PixMap*>(1);
    FIEGlyphMetrics m;
    EXPECT_EQ(byIndex ? FIE_RenderGlyphIndex(e.c, space, &bitmap, &m) : FIE_RenderGlyph(e.c, ' ', 0, &bitmap, &m), 0);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_GT(m.advanceX, 0);
  }
  // Glyph indices draw the glyph asked for.
  uint32_t h = 0;
  ASSERT_EQ(e.Scaler().CharToGlyph('H', &h), 0);
  PixMap *byIndex = nullptr, *byChar = nullptr;
  ASSERT_EQ(FIE_RenderGlyphIndex(e.c, h, &byIndex, nullptr), 0);
  ASSERT_EQ(FIE_RenderUnicode(e.c, 'H', &byChar, nullptr), 0);
  EXPECT_TRUE(SamePixels(byIndex, byChar));
  FIE_DisposeBitmap(byIndex);
  FIE_DisposeBitmap(byChar);
  // BuildUnicodeMap allocates the map, indexed by character, and the caller releases it with free.
  uint16_t* map = nullptr;
  ASSERT_EQ(e.Scaler().BuildUnicodeMap(&map), 0);
  EXPECT_EQ(map['H'], h);
  EXPECT_EQ(map[0xE000], 0) << "unmapped characters take glyph 0";
  std::free(map);
}

TEST(TypeServicesEngine, TheWorldFollowsTheFontSizeAndGrowsForLargeGlyphs) {
  Engine e;
  ASSERT_EQ(e.Open(kDejaVuSansFile), 0);
  CFIEATSUIScaler& s = e.Scaler();
  // At size 12 the world is 256 wide, with the glyph origin a quarter of the way across (64) and
  // three quarters of the way down (192).
  EXPECT_EQ(s.worldRect.right, 256);
  EXPECT_EQ(s.worldOrigin.h, -64);
  EXPECT_EQ(s.worldOrigin.v, -192);
  // A glyph larger than the fixed world grows it before drawing.
  ASSERT_EQ(FIE_SetSize(e.c, 300), 0);
  PixMap* big = nullptr;
  FIEGlyphMetrics m;
  ASSERT_EQ(FIE_RenderUnicode(e.c, 'W', &big, &m), 0);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(s.worldRect.right, 256);
  EXPECT_GT(big->bounds.right - big->bounds.left, 256);
  // Trimming a bitmap that is already tight must leave its box unchanged, so equal rectangles show
  // that no empty edge was left.
  Rect inked = big->bounds;
  EXPECT_TRUE(TrimBitmapBounds(*big, &inked));
  EXPECT_EQ(std::memcmp(&inked, &big->bounds, sizeof inked), 0) << "trimmed to its ink";
  FIE_DisposeBitmap(big);
  uint8_t on = 1;
  // The parameter takes exactly one byte; a length of 2 is refused.
  EXPECT_EQ(FIE_SetParameter(e.c, FourCC("!bbx"), 2, &on), kFIEUnsupported);
  ASSERT_EQ(FIE_SetParameter(e.c, FourCC("!bbx"), 1, &on), 0);
  // With the parameter on, setting the size again gives a world of three times the size, 3 * 300 =
  // 900, with the origin two sizes down at 600.
  ASSERT_EQ(FIE_SetSize(e.c, 300), 0);
  EXPECT_EQ(s.worldRect.right, 900);
  EXPECT_EQ(s.worldRect.bottom, 900);
  EXPECT_EQ(s.worldOrigin.v, -600);
  on = 0;
  FIE_SetParameter(e.c, FourCC("!bbx"), 1, &on);
  // The call fills in the metrics but leaves version as the caller set it. Ascent and descent are
  // fractions of the em, 1901 and 483 units of 2048, with the descent negative.
  FIEFontMetrics fm;
  fm.version = 7;
  ASSERT_EQ(FIE_SetParameter(e.c, FourCC("hmtx"), sizeof fm, &fm), 0);
  EXPECT_EQ(fm.version, 7u);
  EXPECT_NEAR(fm.ascent, 1901.0 / 2048, 1e-6);
  EXPECT_NEAR(fm.descent, -483.0 / 2048, 1e-6);
}

TEST(TypeServicesEngine, FontsAreChosenByNameOrFamilyNumber) {
  Engine e;
  // A Str255 starts with its length byte. The literal is split because the D and e after \x0A are
  // hex digits and would otherwise be read as part of the escape.
  Str255 name =
      "\x0A"
      "DejaVuSans";
  EXPECT_EQ(FIE_SetFont(e.c, name, 0, 12), kFIEUnsupported) << "no source";
  EXPECT_EQ(FIE_ResetEngine(e.c), kFIEUnsupported);
  ASSERT_EQ(FIE_UseInstalledFonts(e.c), 0);
  // Installed fonts: by family number first (the drawing layer's names),
  // then by PostScript name.
  Str255 geneva =
      "\x06"
      "Geneva";
  // Style 0x21 is bold (1) plus condensed (0x20). The italic bit (2) is clear, so italic must stay
  // 0.
  ASSERT_EQ(FIE_SetFont(e.c, geneva, 0x21, 14), 0);
  EXPECT_EQ(e.Scaler().style->bold, 1);
  EXPECT_EQ(e.Scaler().style->condensed, 1);
  EXPECT_EQ(e.Scaler().style->italic, 0);
  ATSFontDescription d;
  ASSERT_TRUE(ATSFontDescribe(e.Scaler().font, &d));
  EXPECT_EQ(d.postscriptName, "DejaVuSans-Bold");
  Str255 ps =
      "\x0F"
      "NimbusSans-Bold";
  ASSERT_EQ(FIE_SetFont(e.c, ps, 0, 12), 0);
  ASSERT_TRUE(ATSFontDescribe(e.Scaler().font, &d));
  EXPECT_EQ(d.family, "Nimbus Sans");
  Str255 unknown =
      "\x07"
      "NoSuchF";
  EXPECT_EQ(FIE_SetFont(e.c, unknown, 0, 12), kFIEUnsupported);
  EXPECT_GT(e.Scaler().CountFonts(), 40);
  EXPECT_EQ(FIE_ResetEngine(e.c), 0);
}

TEST(TypeServicesEngine, ReleasedFilesAreNoLongerActive) {
  TempDir dir;
  std::string copy = (dir.path() / "copy.ttf").string();
  // The test deletes the font at the end, so it works on a copy and leaves the installed file
  // alone.
  std::filesystem::copy_file(kDejaVuSansFile, copy);
  Engine e;
  ASSERT_EQ(e.Open(copy), 0);
  // Taken before the reset, so that the reset has to raise it; the container is likewise noted
  // while the font is still active.
  uint32_t generation = FMGetGeneration();
  ATSFontContainerRef container = e.Scaler().container;
  EXPECT_EQ(ATSFontFindFromContainer(container, 128).size(), 1u);
  EXPECT_EQ(FIE_ResetEngine(e.c), 0);
  EXPECT_GT(FMGetGeneration(), generation);
  EXPECT_TRUE(ATSFontFindFromContainer(container, 128).empty());
  // remove answers true only when a file was there, so releasing the font must not have deleted
  // it.
  EXPECT_TRUE(std::filesystem::remove(copy));
  // The style went back to the application font: rendering still works.
  PixMap* bitmap = nullptr;
  EXPECT_EQ(FIE_RenderUnicode(e.c, 'a', &bitmap, nullptr), 0);
  FIE_DisposeBitmap(bitmap);
  Str255 name =
      "\x0A"
      "DejaVuSans";
  EXPECT_EQ(FIE_SetFont(e.c, name, 0, 12), kFIEUnsupported);
  FSSpec missing{(dir.path() / "gone.ttf").string()};
  EXPECT_NE(FIE_OpenFontFile(e.c, &missing, 0), 0);
}

TEST(TypeServicesEngine, WithoutAStyleObjectTheEngineStaysListedAndAnswers8) {
  Engine e;
  CFIEATSUIScaler& s = e.Scaler();
  // The pointer is cleared after the style is disposed of, so that the scaler sees no style, not a
  // stale one.
  ATSUDisposeStyle(s.style);
  s.style = nullptr;
  EXPECT_EQ(FIE_HasEngine(e.c, kFIEEngineATSUI), 1);
  // Installed fonts are still accepted, so the failures below come from the missing style and not
  // from a missing font source.
  ASSERT_EQ(FIE_UseInstalledFonts(e.c), 0);
  Str255 geneva =
      "\x06"
      "Geneva";
  PixMap* bitmap = nullptr;
  Handle h = nullptr;
  EXPECT_EQ(FIE_SetFont(e.c, geneva, 0, 12), kFIENoStyle);
  EXPECT_EQ(FIE_SetFontID(e.c, 1, 0, 12), kFIENoStyle);
  EXPECT_EQ(FIE_SetSize(e.c, 12), kFIENoStyle);
  EXPECT_EQ(FIE_SetFlag(e.c, 1), kFIENoStyle);
  EXPECT_EQ(FIE_RenderUnicode(e.c, 'a', &bitmap, nullptr), kFIENoStyle);
  EXPECT_EQ(FIE_GetUnicodeOutline(e.c, 'a', &h), kFIENoStyle);
  EXPECT_EQ(bitmap, nullptr);
}
