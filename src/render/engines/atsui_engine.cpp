/*
 * Turns characters and glyph indexes into trimmed bitmaps, metrics and outlines through ATSUI,
 * using one style object that the scaler holds from construction to destruction. A font source is
 * chosen first, then a font and size are written into the style, and the render and outline calls
 * read that style. Character codes become a UTF-16 unit, a unit becomes a glyph through a
 * one-character layout, and the glyph is drawn through an offscreen world kept between renders.
 * That world follows the font, size and depth, and grows when a glyph's box does not fit. The
 * engine class at the end supplies the scaler and releases its font on close.
 */
#include "render/engines/atsui_engine.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qd/copy_bits.h"
#include "platform/text_encoding.h"
#include "render/engines/engine_bitmap.h"
#include "render/engines/fie_context.h"
#include "render/engines/outline_collector.h"

namespace {

// Shared by the scalers of the process, not held per scaler. UpdateWorld reads it when it works
// out a fresh world size.
bool g_worldFromFontSize = false;

constexpr uint32_t kHmtx = FourCC("hmtx"), kVmtx = FourCC("vmtx"), kBbx = FourCC("!bbx");
constexpr int16_t kTextEncodingMacRoman = 0;
constexpr OSStatus kTextUnsupportedEncodingErr = -8738;
// The application font of the drawing layer's font list, at its size.
constexpr int16_t kApplicationFont = 1;
constexpr int16_t kApplicationFontSize = 12;

// Draws the layout of the render at the glyph origin.
struct DrawRequest {
  // Borrowed from Render, which creates the layout before drawing and disposes of it afterwards.
  ATSUTextLayout layout;
  bool byGlyph;
  // Read only when byGlyph is set; for a character the layout already holds the right glyph.
  uint16_t glyph;
};

// Runs as the draw callback of DrawIntoBitmap, with the world's origin already placed so that (0,
// 0) is the glyph origin. To draw by index, it takes the glyph records of a placeholder
// character's layout, keeps the first and swaps in the wanted glyph ID. If no record comes back
// nothing is drawn, and Render then finds no ink.
void DrawLayout(void* arg) {
  auto* r = static_cast<DrawRequest*>(arg);
  if (!r->byGlyph) {
    ATSUDrawText(r->layout, 0, 0);
    return;
  }
  std::vector<ATSUGlyphInfo> glyphs;
  if (ATSUGetGlyphInfo(r->layout, &glyphs) != noErr || glyphs.empty()) return;
  glyphs.resize(1);
  glyphs[0].glyphID = r->glyph;
  ATSUDrawGlyphInfo(r->layout, glyphs, 0, 0);
}

FIEPoint Pt(const ATSPoint& p) { return FIEPoint{p.x, p.y}; }

}  // namespace

bool ATSUIWorldFromFontSize() { return g_worldFromFontSize; }

// A failed style creation is kept in error and leaves style null. Methods that need the style test
// for that and return kFIENoStyle, so a scaler without a style can still be constructed and
// destroyed.
CFIEATSUIScaler::CFIEATSUIScaler() {
  code = FourCC("atsu");
  SetPascalName(name, "Mac OS");
  featureFlags = FIEIsMacOSX() ? 19 : 3;
  renderFlags = FIEIsMacOSX() ? 0x7707 : 0x7705;
  outlineFormat = 3;
  error = ATSUCreateStyle(&style);
  if (error) style = nullptr;
}

CFIEATSUIScaler::~CFIEATSUIScaler() {
  // Must come before the style is disposed of: ReleaseFont moves the style to the application font
  // before it deactivates the source.
  ReleaseFont();
  if (style) ATSUDisposeStyle(style);
  DisposeEngineWorld(world);
}

// ReleaseFont reports kFIEUnsupported when there was no source; that result is dropped here,
// because starting without one is normal.
int32_t CFIEATSUIScaler::UseInstalledFonts() {
  ReleaseFont();
  sourceMode = kATSUSourceInstalled;
  return error = 0;
}

// The old source goes before the new one is tried, so a failed activation leaves the scaler with
// no source at all. Clearing byFamilyNumber makes SetFont search a memory font by PostScript name.
int32_t CFIEATSUIScaler::OpenFontMemory(const void* data, uint32_t count, uint32_t) {
  ReleaseFont();
  byFamilyNumber = 0;
  error = ATSFontActivateFromMemory(data, count, &container);
  if (error == 0) sourceMode = kATSUSourceMemory;
  return error;
}

int32_t CFIEATSUIScaler::OpenFontHandle(Handle h, uint32_t format) {
  if (!h) return error = paramErr;
  // Locked so that the pointer taken from the handle stays good while the font is activated from
  // it. The lock is still on when the call returns.
  HLock(h);
  return OpenFontMemory(*h, uint32_t(GetHandleSize(h)), format);
}

int32_t CFIEATSUIScaler::OpenFontFile(const FSSpec* fileSpec, uint8_t flag, uint32_t) {
  ReleaseFont();
  // A nonzero flag makes SetFont resolve names through the family number alone, without falling
  // back to PostScript names.
  byFamilyNumber = flag;
  error = ATSFontActivateFromFileSpecification(fileSpec, &container);
  if (error == 0) {
    sourceMode = kATSUSourceFile;
    sourceFile = *fileSpec;
  }
  return error;
}

// Ends in mode none whatever happens: container and mode are cleared even when deactivation fails,
// and that failure is the result. Installed fonts were not activated here, so that mode has
// nothing to deactivate.
int32_t CFIEATSUIScaler::ReleaseFont() {
  int32_t result = 0;
  if (sourceMode == kATSUSourceNone) {
    result = kFIEUnsupported;
  } else if (sourceMode != kATSUSourceInstalled) {
    // The style leaves the source's fonts before they go.
    ATSUFontID application = 0;
    // SetFontID also updates the font field and the world, so both describe the application font
    // from here on. The error it stores is overwritten by the result below.
    if (style && ATSUFONDtoFontID(kApplicationFont, 0, &application) == noErr)
      SetFontID(application, 0, kApplicationFontSize);
    result = ATSFontDeactivate(container);
  }
  container = 0;
  sourceMode = kATSUSourceNone;
  return error = result;
}

// Asks the system afresh on each call. The indexes taken by GetFontRef and GetFontName are
// positions in this list, so they hold only as long as the set of active fonts does not change.
std::vector<ATSUFontID> CFIEATSUIScaler::SourceFonts() {
  if (sourceMode == kATSUSourceInstalled) return ATSUGetFontIDs();
  if (sourceMode == kATSUSourceNone) return {};
  return ATSFontFindFromContainer(container, 128);
}

int16_t CFIEATSUIScaler::CountFonts() {
  if (sourceMode == kATSUSourceNone) {
    error = kFIEUnsupported;
    return 0;
  }
  error = 0;
  // Capped because the result is 16 bits wide: 40000 fonts would otherwise come back as -25536.
  return int16_t(std::min<size_t>(SourceFonts().size(), 32767));
}

// With no source the list is empty, so the index test also covers that case.
int32_t CFIEATSUIScaler::GetFontRef(int16_t index, uint32_t* ref, uint8_t* flag) {
  std::vector<ATSUFontID> fonts = SourceFonts();
  if (index < 0 || size_t(index) >= fonts.size()) return error = kFIEUnsupported;
  if (ref) *ref = fonts[size_t(index)];
  if (flag) *flag = 0;
  return error = 0;
}

// Returns the PostScript name, the string that SetFont's list search compares with, cut to the 255
// bytes a Pascal string can hold.
int32_t CFIEATSUIScaler::GetFontName(int16_t index, Str255 out, uint8_t* styleOut) {
  std::vector<ATSUFontID> fonts = SourceFonts();
  ATSFontDescription d;
  if (index < 0 || size_t(index) >= fonts.size() || !ATSFontDescribe(fonts[size_t(index)], &d))
    return error = kFIEUnsupported;
  if (out) SetPascalName(out, d.postscriptName.c_str());
  if (styleOut) *styleOut = 0;
  return error = 0;
}

// Selects a font by ID and leaves the style byte unread. Only the font and size tags are written,
// so bold, italic and the like from an earlier SetFont stay in the style. The font field changes
// only on success, which keeps it in step with the style.
int32_t CFIEATSUIScaler::SetFontID(uint32_t fontID, uint8_t, int16_t size) {
  if (!style) return error = kFIENoStyle;
  // ATSUI takes sizes as 16.16 fixed point: 12 becomes 0x000C0000.
  Fixed fixedSize = Fixed(size) << 16;
  const ATSUAttributeTag tags[] = {kATSUFontTag, kATSUSizeTag};
  const uint32_t sizes[] = {4, 4};
  const void* values[] = {&fontID, &fixedSize};
  error = ATSUSetAttributes(style, 2, tags, sizes, values);
  if (error == 0) {
    font = fontID;
    UpdateWorld(false);
  }
  return error;
}

// Resolves the name in up to two ways. Installed fonts and files opened with a nonzero flag go
// through the family number and style first; the search by PostScript name follows if that was not
// tried, or if it failed for installed fonts.
int32_t CFIEATSUIScaler::SetFont(const Str255 fontName, uint8_t qdStyle, int16_t size) {
  if (!style) return error = kFIENoStyle;
  if (sourceMode == kATSUSourceNone || !fontName) return error = kFIEUnsupported;
  // The first byte of a Pascal string is its length; the text has no terminating zero.
  std::string wanted(reinterpret_cast<const char*>(fontName + 1), fontName[0]);
  ATSUFontID found = 0;
  bool have = false;
  if (byFamilyNumber || sourceMode == kATSUSourceInstalled) {
    familyNumber = GetFNum(wanted);
    // Family number 0 means the name was not found, so it is turned into an error instead of being
    // looked up.
    OSStatus status = familyNumber ? ATSUFONDtoFontID(familyNumber, qdStyle, &found) : kATSInvalidFontFamilyAccess;
    if (status == noErr)
      have = true;
    else if (byFamilyNumber)
      return error = status;
  }
  if (!have) {
    for (ATSUFontID id : SourceFonts()) {
      ATSFontDescription d;
      // Case is ignored and the first match in list order wins.
      if (ATSFontDescribe(id, &d) && strcasecmp(d.postscriptName.c_str(), wanted.c_str()) == 0) {
        found = id;
        have = true;
        break;
      }
    }
  }
  if (!have) return error = kFIEUnsupported;
  Fixed fixedSize = Fixed(size) << 16;
  // One byte per QuickDraw style bit, as the tags below take one-byte values. A qdStyle of 0x21
  // switches on bold and condensed and switches the other three off; bits 0x08 and 0x10 are not
  // read.
  uint8_t boldOn = (qdStyle & 0x01) != 0, italicOn = (qdStyle & 0x02) != 0, underlineOn = (qdStyle & 0x04) != 0,
          condensedOn = (qdStyle & 0x20) != 0, extendedOn = (qdStyle & 0x40) != 0;
  const ATSUAttributeTag tags[] = {kATSUFontTag,        kATSUSizeTag,        kATSUQDBoldfaceTag, kATSUQDItalicTag,
                                   kATSUQDUnderlineTag, kATSUQDCondensedTag, kATSUQDExtendedTag};
  // Tags, sizes and values are matched by position, so a new attribute needs an entry in each
  // array and a higher count in the call.
  const uint32_t sizes[] = {4, 4, 1, 1, 1, 1, 1};
  const void* values[] = {&found, &fixedSize, &boldOn, &italicOn, &underlineOn, &condensedOn, &extendedOn};
  error = ATSUSetAttributes(style, 7, tags, sizes, values);
  if (error == 0) {
    font = found;
    UpdateWorld(false);
  }
  return error;
}

// Rebuilds the world too, since its size may depend on the font size.
int32_t CFIEATSUIScaler::SetSize(int16_t size) {
  if (!style) return error = kFIENoStyle;
  Fixed fixedSize = Fixed(size) << 16;
  const ATSUAttributeTag tags[] = {kATSUSizeTag};
  const uint32_t sizes[] = {4};
  const void* values[] = {&fixedSize};
  error = ATSUSetAttributes(style, 1, tags, sizes, values);
  if (error == 0) UpdateWorld(false);
  return error;
}

// For the two metrics tags this is a query: data is filled, not read, and must be exactly one
// FIEFontMetrics. The copy skips the first 4 bytes and relies on both metrics structures having
// the same layout after them. Tags not handled here go to the base class.
int32_t CFIEATSUIScaler::SetParameter(uint32_t tag, uint32_t count, void* data) {
  if (tag == kHmtx || tag == kVmtx) {
    if (count != sizeof(FIEFontMetrics) || !data) return error = kFIEUnsupported;
    if (!style) return error = kFIENoStyle;
    ATSFontMetrics m;
    error = tag == kHmtx ? ATSFontGetHorizontalMetrics(font, &m) : ATSFontGetVerticalMetrics(font, &m);
    if (error) return error;
    // Everything but the caller's version field.
    std::memcpy(static_cast<char*>(data) + 4, reinterpret_cast<const char*>(&m) + 4, sizeof(FIEFontMetrics) - 4);
    return error;
  }
  if (tag == kBbx) {
    if (count != 1 || !data) return error = kFIEUnsupported;
    // No world is rebuilt here; the switch takes effect at the next change of font, size or depth.
    g_worldFromFontSize = *static_cast<uint8_t*>(data) != 0;
    return error = 0;
  }
  return CFIEScaler::SetParameter(tag, count, data);
}

int32_t CFIEATSUIScaler::CountGlyphs(uint32_t* count) {
  if (!style) return error = kFIENoStyle;
  if (count) *count = ATSFontGetGlyphCount(font) & 0xFFFF;
  return error = 0;
}

// Lets a temporary one-character layout choose the glyph and takes the first one. A layout without
// glyphs gives 0, and the layout is disposed of whether or not the query worked.
int32_t CFIEATSUIScaler::CharToGlyph(uint16_t c, uint32_t* glyph) {
  if (!style) return error = kFIENoStyle;
  ATSUTextLayout one = nullptr;
  if ((error = ATSUCreateTextLayoutWithTextPtr(&c, 1, style, &one)) != 0) return error;
  std::vector<ATSUGlyphInfo> glyphs;
  error = ATSUGetGlyphInfo(one, &glyphs);
  if (error == 0 && glyph) *glyph = glyphs.empty() ? 0 : glyphs[0].glyphID;
  ATSUDisposeTextLayout(one);
  return error;
}

// Lays out the 65,536 code units in 64 blocks of 1024 and files each glyph under the unit it came
// from. The caller's pointer stays null until the whole table is filled, so a failure midway hands
// out nothing.
int32_t CFIEATSUIScaler::BuildUnicodeMap(uint16_t** table) {
  if (!table) return error = paramErr;
  *table = nullptr;
  if (!style) return error = kFIENoStyle;
  auto* map = static_cast<uint16_t*>(std::malloc(65536 * sizeof(uint16_t)));
  if (!map) return error = kFIEOutOfMemory;
  // Filling the bytes with 0xFF makes each entry 0xFFFF, the mark for no glyph.
  std::memset(map, 0xFF, 65536 * sizeof(uint16_t));
  UniChar block[1024];
  for (uint32_t first = 0; first < 65536; first += 1024) {
    for (uint32_t i = 0; i < 1024; ++i) block[i] = UniChar(first + i);
    ATSUTextLayout l = nullptr;
    std::vector<ATSUGlyphInfo> glyphs;
    error = ATSUCreateTextLayoutWithTextPtr(block, 1024, style, &l);
    if (error == 0) error = ATSUGetGlyphInfo(l, &glyphs);
    ATSUDisposeTextLayout(l);
    if (error) {
      std::free(map);
      return error;
    }
    // charIndex counts from the start of the block: in the block starting at 1024, index 65 fills
    // entry 1089. The range test keeps a larger index from writing into another block or past the
    // table.
    for (const ATSUGlyphInfo& g : glyphs)
      if (g.charIndex < 1024) map[first + g.charIndex] = g.glyphID;
  }
  *table = map;
  return error = 0;
}

int32_t CFIEATSUIScaler::SetBitDepth(int16_t d) {
  depth = d;
  UpdateWorld(false);
  return error = 0;
}

// Rebuilds the whole option word from both stored flags, so that changing antialiasing does not
// lose the hinting choice, or the reverse. The setters store their flag first, so it is kept even
// when there is no style.
int32_t CFIEATSUIScaler::SetRenderingOptions() {
  if (!style) return error = kFIENoStyle;
  uint32_t options = (hinting ? 0u : uint32_t(kATSStyleNoHinting)) |
                     (antiAlias ? kATSStyleApplyAntiAliasing : kATSStyleNoAntiAliasing);
  const ATSUAttributeTag tags[] = {kATSUStyleRenderingOptionsTag};
  const uint32_t sizes[] = {4};
  const void* values[] = {&options};
  return error = ATSUSetAttributes(style, 1, tags, sizes, values);
}

int32_t CFIEATSUIScaler::SetAntiAlias(uint8_t on) {
  antiAlias = on;
  return SetRenderingOptions();
}

int32_t CFIEATSUIScaler::SetHinting(uint8_t on) {
  hinting = on;
  return SetRenderingOptions();
}

// Without grow, the world is sized afresh from the default box or the font size; with grow,
// worldRect and worldOrigin have already been set by GrowWorld. worldRect starts at (0, 0), and
// worldOrigin holds the place of its top left corner relative to the glyph origin.
void CFIEATSUIScaler::UpdateWorld(bool grow) {
  if (!grow) {
    // In the order top, left, bottom, right: 256 by 256 pixels, with the glyph origin 192 down and
    // 64 in from the left.
    Rect needed{-192, -64, 64, 192};
    Fixed size = 0;
    if (g_worldFromFontSize && style && ATSUGetAttribute(style, kATSUSizeTag, 4, &size) == noErr) {
      // Size 24 gives a box from -48 to 24 down and from -24 to 48 across, so 72 by 72. The upper
      // limit keeps the box within 16-bit coordinates: at 10000 each side is 30000.
      int16_t s = int16_t(std::clamp(size >> 16, 1, 10000));
      needed = Rect{int16_t(-2 * s), int16_t(-s), s, int16_t(2 * s)};
    }
    worldOrigin = Point{needed.top, needed.left};
    worldRect = Rect{0, 0, int16_t(needed.bottom - needed.top), int16_t(needed.right - needed.left)};
  }
  // On Mac OS X the comparison uses the depth NewEngineWorld really creates, 1 or 32, and not the
  // depth of the glyph bitmap. With depth 8, a 32-bit world therefore counts as matching and is
  // kept.
  int16_t worldDepth = FIEIsMacOSX() ? (depth < 2 ? 1 : 32) : depth;
  if (world) {
    Rect have;
    GetPortBounds(world, &have);
    int32_t w = have.right - have.left, h = have.bottom - have.top;
    int32_t needW = worldRect.right - worldRect.left, needH = worldRect.bottom - worldRect.top;
    bool sameDepth = GetPixDepth(GetGWorldPixMap(world)) == worldDepth;
    // A reset wants the exact size, so a world grown for one large glyph shrinks again at the next
    // font or size change. A grow accepts a world that is already large enough.
    if (sameDepth && ((w == needW && h == needH) || (grow && w >= needW && h >= needH))) return;
    DisposeEngineWorld(world);
  }
  // May come back null; Render tests for that before drawing.
  world = NewEngineWorld(depth, worldRect);
}

// Moves the world's rectangle into glyph coordinates, joins it with the box and, if that made it
// larger, stores the result with its corner back at (0, 0). With the default world and a box
// reaching up to -250, the origin's v becomes -250 and the height 314.
void CFIEATSUIScaler::GrowWorld(const Rect& box) {
  Rect r = worldRect;
  OffsetRect(&r, worldOrigin.h, worldOrigin.v);
  Rect grown;
  UnionRect(r, box, &grown);
  if (grown.top == r.top && grown.left == r.left && grown.bottom == r.bottom && grown.right == r.right) return;
  worldOrigin = Point{grown.top, grown.left};
  worldRect = Rect{0, 0, int16_t(grown.bottom - grown.top), int16_t(grown.right - grown.left)};
  UpdateWorld(true);
}

// Creates the layout, asks for the screen metrics, draws into a bitmap as large as the world, and
// trims that to the ink. The layout member is set only for the length of the call: each return
// after its creation disposes of it and sets it to null.
int32_t CFIEATSUIScaler::Render(bool byGlyph, uint16_t value, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  if (!style) return error = kFIENoStyle;
  // A glyph index has no character of its own, so character 0 stands in to get a layout whose
  // glyph DrawLayout can replace.
  UniChar c = byGlyph ? 0 : value;
  if ((error = ATSUCreateTextLayoutWithTextPtr(&c, 1, style, &layout)) != 0) return error;
  uint16_t glyph = value;
  if (!byGlyph) {
    std::vector<ATSUGlyphInfo> glyphs;
    ATSUGetGlyphInfo(layout, &glyphs);
    glyph = glyphs.empty() ? 0 : glyphs[0].glyphID;
  } else {
    drawGlyph = value;
  }
  ATSGlyphScreenMetrics screen;
  // Antialiased metrics are asked for only when the bitmap can hold greys, at depth 2 or more.
  error = ATSUGlyphGetScreenMetrics(style, glyph, antiAlias && depth >= 2, &screen);
  FIEGlyphMetrics m;
  if (error) {
    m.noGlyph = 1;
    if (metrics) *metrics = m;
    ATSUDisposeTextLayout(layout);
    layout = nullptr;
    return error;
  }
  m.advanceX = screen.advanceX;
  m.advanceY = screen.advanceY;
  m.left = screen.topLeftX;
  // ATSUI measures upwards and the bitmap downwards, so the sign changes. With topLeftY 30 and
  // height 40, top is -30 and bottom is 10.
  m.top = -screen.topLeftY;
  m.right = float(screen.width) + screen.topLeftX;
  m.bottom = float(screen.height) - screen.topLeftY;
  // Without a bitmap the caller gets the metrics as the system reports them; with one, the edges
  // are replaced by those of the ink.
  if (bitmap) {
    *bitmap = nullptr;
    Rect box{int16_t(m.top), int16_t(m.left), int16_t(m.bottom), int16_t(m.right)};
    GrowWorld(box);
    // The bitmap covers the whole world and not just the reported box, so ink that strays outside
    // the box is still caught by the trimming.
    Rect whole = worldRect;
    OffsetRect(&whole, worldOrigin.h, worldOrigin.v);
    PixMap* large = NewEngineBitmap(depth, whole);
    if (!large || !world) {
      DisposeEngineBitmap(large);
      ATSUDisposeTextLayout(layout);
      layout = nullptr;
      return error = kFIEMemFull;
    }
    DrawRequest request{layout, byGlyph, drawGlyph};
    DrawIntoBitmap(large, DrawLayout, &request, world);
    Rect inked = large->bounds;
    // A glyph without ink, such as a space, leaves *bitmap null with error 0 and keeps the
    // reported edges. A null bitmap therefore means failure only together with an error.
    if (TrimBitmapBounds(*large, &inked)) {
      m.left = inked.left;
      m.top = inked.top;
      m.right = inked.right;
      m.bottom = inked.bottom;
      PixMap* out = NewEngineBitmap(depth, inked);
      if (!out)
        error = kFIEMemFull;
      else
        CopyBits(large, out, &inked, &inked, srcCopy, nullptr);
      *bitmap = out;
    }
    DisposeEngineBitmap(large);
  }
  if (metrics) *metrics = m;
  ATSUDisposeTextLayout(layout);
  layout = nullptr;
  return error;
}

int32_t CFIEATSUIScaler::RenderUnicode(uint16_t c, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  return Render(false, c, bitmap, metrics);
}

int32_t CFIEATSUIScaler::RenderGlyphIndex(uint32_t glyph, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  return Render(true, uint16_t(glyph), bitmap, metrics);
}

// Goes from Mac Roman through UTF-8 to code points: byte 0x8E gives U+00E9. The status is returned
// without touching error, which the callers set themselves.
int32_t CFIEATSUIScaler::ConvertCharCode(uint8_t code, int16_t encoding, uint16_t* unit, bool* one) {
  *one = false;
  if (encoding != kTextEncodingMacRoman) return kTextUnsupportedEncodingErr;
  std::u32string points;
  vx::DecodeUtf8(vx::MacRomanToUtf8(std::string(1, char(code))), points);
  // Surrogates and points above 0xFFFF are refused because they cannot stand alone as one UTF-16
  // unit.
  if (points.size() == 1 && points[0] < 0x10000 && (points[0] < 0xD800 || points[0] > 0xDFFF)) {
    *unit = uint16_t(points[0]);
    *one = true;
  }
  return 0;
}

int32_t CFIEATSUIScaler::RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap, FIEGlyphMetrics* metrics) {
  uint16_t unit = 0;
  bool one = false;
  // A byte without a single unit returns 0 here and leaves bitmap and metrics as the caller passed
  // them.
  if ((error = ConvertCharCode(code, encoding, &unit, &one)) != 0 || !one) return error;
  return RenderUnicode(unit, bitmap, metrics);
}

// Collects the contours in an FIEOutline by one of three routes and hands them to DeliverOutline.
// Format 3 reads point lists with on-curve flags, 1 asks for quadratic and 2 for cubic segments,
// and other values follow the font's native curve type.
int32_t CFIEATSUIScaler::GetGlyphIndexOutline(uint32_t glyph, Handle* outline) {
  if (!style) return error = kFIENoStyle;
  uint16_t native = 0;
  if ((error = ATSUGetNativeCurveType(style, &native)) != 0) return error;
  FIEOutline collector;
  if (outlineFormat == 3) {
    std::vector<ATSUCurvePath> paths;
    if ((error = ATSUGlyphGetCurvePaths(style, uint16_t(glyph), &paths)) != 0) return error;
    // Flags are packed 32 to a word from the highest bit down, and a set bit means off the curve:
    // point 33 is tested in word 1 with mask 0x40000000. Each path first closes the one before it,
    // and the call after the loop closes the last.
    for (const ATSUCurvePath& p : paths) {
      collector.CloseContour();
      for (size_t k = 0; k < p.points.size(); ++k)
        collector.AddPoint(Pt(p.points[k]), (p.offCurveBits[k / 32] & (0x80000000u >> (k % 32))) == 0);
    }
    collector.CloseContour();
  } else {
    uint16_t type = outlineFormat == 1   ? uint16_t(kATSQuadCurveType)
                    : outlineFormat == 2 ? uint16_t(kATSCubicCurveType)
                                         : native;
    if (type == kATSCubicCurveType) {
      // The lambdas capture nothing; the collector reaches them through the last argument.
      ATSUCubicCallbacks cb{[](const ATSPoint& to, void* o) { static_cast<FIEOutline*>(o)->AddMoveTo(Pt(to)); },
                            [](const ATSPoint& to, void* o) { static_cast<FIEOutline*>(o)->AddLineTo(Pt(to)); },
                            [](const ATSPoint& c1, const ATSPoint& c2, const ATSPoint& to, void* o) {
                              static_cast<FIEOutline*>(o)->AddCubicTo(Pt(c1), Pt(c2), Pt(to));
                            },
                            [](void* o) { static_cast<FIEOutline*>(o)->CloseContour(); }};
      error = ATSUGlyphGetCubicPaths(style, uint16_t(glyph), cb, &collector);
    } else if (type == kATSQuadCurveType) {
      // There is no move-to here: each segment brings its own start point, and the first callback
      // closes the contour before a new path begins.
      ATSUQuadraticCallbacks cb{[](void* o) { static_cast<FIEOutline*>(o)->CloseContour(); },
                                [](const ATSPoint& a, const ATSPoint& b, void* o) {
                                  static_cast<FIEOutline*>(o)->AddLineSegment(Pt(a), Pt(b));
                                },
                                [](const ATSPoint& a, const ATSPoint& c, const ATSPoint& b, void* o) {
                                  static_cast<FIEOutline*>(o)->AddQuadSegment(Pt(a), Pt(c), Pt(b));
                                },
                                [](void* o) { static_cast<FIEOutline*>(o)->CloseContour(); }};
      error = ATSUGlyphGetQuadraticPaths(style, uint16_t(glyph), cb, &collector);
    } else {
      return error = kFIEUnsupported;
    }
    if (error) return error;
    collector.CloseContour();
  }
  return error = DeliverOutline(collector, outline);
}

int32_t CFIEATSUIScaler::GetUnicodeOutline(uint16_t c, Handle* outline) {
  if (!style) return error = kFIENoStyle;
  ATSUTextLayout one = nullptr;
  if ((error = ATSUCreateTextLayoutWithTextPtr(&c, 1, style, &one)) != 0) return error;
  std::vector<ATSUGlyphInfo> glyphs;
  ATSUGetGlyphInfo(one, &glyphs);
  ATSUDisposeTextLayout(one);
  // No glyph is not an error: the outline is null and the result 0.
  if (glyphs.empty()) {
    if (outline) *outline = nullptr;
    return error = 0;
  }
  return GetGlyphIndexOutline(glyphs[0].glyphID, outline);
}

// As in RenderCharCode, a byte without a single unit returns 0 and leaves *outline untouched.
int32_t CFIEATSUIScaler::GetCharCodeOutline(uint8_t code, int16_t encoding, Handle* outline) {
  uint16_t unit = 0;
  bool one = false;
  if ((error = ConvertCharCode(code, encoding, &unit, &one)) != 0 || !one) return error;
  return GetUnicodeOutline(unit, outline);
}

// The two flag words hold the same values as in the scaler's constructor, so a change to one
// belongs in the other.
CFIEATSUIEngine::CFIEATSUIEngine() {
  id = kFIEEngineATSUI;
  SetPascalName(name, "ATSUI");
  featureFlags = FIEIsMacOSX() ? 19 : 3;
  renderFlags = FIEIsMacOSX() ? 0x7707 : 0x7705;
  closeReleasesFont = 1;
  AdoptScaler(new CFIEATSUIScaler);
}

// Gives up the current scaler's font source but keeps the scaler with its style and world. The
// result of ReleaseFont is dropped, so closing with no font open still returns 0.
int32_t CFIEATSUIEngine::Close() {
  if (Current()) scalers[currentScaler]->ReleaseFont();
  return error = 0;
}
