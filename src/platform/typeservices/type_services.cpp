/*
 * Keeps one process-wide catalogue of fonts, numbered by ID, and builds styles, one-line layouts,
 * metrics, drawing and glyph outlines on it. Lookups by ID go through Current, which first looks
 * for changes on disk and lists the installed fonts anew when needed; FaceOf then opens a font's
 * FreeType face at first use and keeps it in the record. The pixel size is state of that shared
 * face, so glyph work starts with SizedFace, and a loaded glyph holds only until the next load
 * from the same face. Layouts are shaped once, at creation, and keep a pointer to their style,
 * which must live as long as they are drawn.
 */
#include "platform/typeservices/type_services.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "platform/qd/font_engine.h"
#include "platform/qd/raster.h"
#include "platform/qd/text_layout.h"

namespace {

// One font of the catalogue. The face stays null until FaceOf needs it, so a listed font costs no
// open file.
struct FontRecord {
  ATSFontDescription description;
  // What fontconfig's cache says of an installed face: whether it is a
  // variable font (static faces have no named instances, and are never
  // opened to find out).
  bool variable = false;
  // Empty for a font read from a path: FaceOf takes non-empty bytes as the sign of a memory font.
  // FreeType reads from this block without copying it, so it must neither move nor change while
  // the face is open.
  std::vector<uint8_t> bytes;  // the font of a memory activation
  Style faceStyle = normal;    // bold and italic, of an activated face
  // Declared after the bytes, so it is closed before they go.
  std::unique_ptr<qd_fonts::FaceEntry> face;
};

// A named instance as fontconfig lists it. `instance` counts from 0, matching the index into
// FreeType's namedstyle array, and `style` supplies the name that ATSUFontInstances reports.
struct InstancePattern {
  int32_t instance;
  std::string style;
};

// The named instances read from a variable font file, kept for as long as
// the file keeps its modification time and size.
struct InstanceCacheEntry {
  // In nanoseconds, so that two writes within one second can still be told apart. It stays 0, like
  // the size, when the file cannot be examined.
  int64_t modified = 0;
  int64_t size = 0;
  std::vector<ATSFontInstance> instances;
};

// The maps keyed by a pair use the file path and the face index within that file. `fonts` owns the
// records; `installed` and `activated` only list their IDs, so a record and its list entry have to
// be removed together.
struct Catalogue {
  bool scanned = false;
  uint32_t generation = 1;
  // Starts at 1 because container 0 marks an installed font.
  ATSFontContainerRef nextContainer = 1;
  // One counter serves installed and activated fonts, so their IDs do not collide. It starts well
  // above 0, the font of a newly created style, which therefore matches no record.
  ATSUFontID nextID = 0x01000001;
  // IDs of installed faces stay the same across rescans.
  std::map<std::pair<std::string, int32_t>, ATSUFontID> installedIDs;
  std::map<std::pair<std::string, int32_t>, std::vector<InstancePattern>> instances;
  std::map<std::pair<std::string, int32_t>, InstanceCacheEntry> instanceCache;
  std::map<ATSUFontID, std::unique_ptr<FontRecord>> fonts;
  // The order of `activated` carries meaning: a face's position in it, added to
  // kFirstActivatedFamily, is its family number.
  std::vector<ATSUFontID> installed, activated;
  uint32_t filesOpened = 0;
  std::chrono::steady_clock::time_point diskChecked;
};

Catalogue& TheCatalogue() {
  static Catalogue c;
  return c;
}

// The first value of a string property, copied so that it outlasts the pattern; empty when the
// property is missing.
std::string FirstString(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return std::string();
  return reinterpret_cast<const char*>(value);
}

// Rebuilds the installed part of the catalogue. Activated fonts keep their records and open faces,
// while installed records are destroyed, so a FontRecord or FaceEntry pointer to an installed font
// must not be kept across a rescan. Without a font set from fontconfig the installed list is left
// empty, and still counts as scanned.
void ScanInstalled(Catalogue& c) {
  c.scanned = true;
  qd_fonts::Initialise(nullptr);
  for (ATSUFontID id : c.installed) c.fonts.erase(id);
  c.installed.clear();
  c.instances.clear();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Everything comes from fontconfig's cache: no font file is opened.
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_VARIABLE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    std::string file = FirstString(p, FC_FILE);
    int index = 0;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    // Fontconfig packs two numbers into the index: the face in the low 16 bits and the named
    // instance, counted from 1, above them. So 0x00030001 is face 1, instance 2, while 0x00000001
    // gives instance -1, the face itself.
    int32_t face = index & 0xFFFF, instance = (index >> 16) - 1;
    if (file.empty()) continue;
    // Named instances get no font ID of their own; they are kept aside under their face for
    // ATSUFontInstances.
    if (instance >= 0) {
      c.instances[{file, face}].push_back(InstancePattern{instance, FirstString(p, FC_STYLE)});
      continue;
    }
    auto key = std::make_pair(file, int32_t(face));
    auto known = c.installedIDs.find(key);
    // A face seen in an earlier scan gets its old ID back, even if it had vanished in between, so
    // IDs held by styles stay meaningful.
    ATSUFontID id = known != c.installedIDs.end() ? known->second : (c.installedIDs[key] = c.nextID++);
    // A face can be listed more than once; the first pattern describes it, and its ID enters
    // `installed` a single time.
    if (c.fonts.count(id)) continue;
    auto record = std::make_unique<FontRecord>();
    record->description.path = file;
    record->description.faceIndex = face;
    record->description.family = FirstString(p, FC_FAMILY);
    record->description.style = FirstString(p, FC_STYLE);
    record->description.postscriptName = FirstString(p, FC_POSTSCRIPT_NAME);
    record->description.format = FirstString(p, FC_FONTFORMAT);
    FcBool variable = FcFalse;
    record->variable = FcPatternGetBool(p, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
    c.fonts[id] = std::move(record);
    c.installed.push_back(id);
  }
  FcFontSetDestroy(set);
}

// The catalogue, brought up to date. FMGetGeneration has to run before `scanned` is tested,
// because it clears that flag when the fonts on disk have changed; the other way round, the caller
// would get the old list once more.
Catalogue& Current() {
  Catalogue& c = TheCatalogue();
  FMGetGeneration();
  if (!c.scanned) ScanInstalled(c);
  return c;
}

// Null for an unknown ID. The record belongs to the catalogue and goes with a deactivation or, for
// an installed font, a rescan.
FontRecord* RecordOf(ATSUFontID font) {
  Catalogue& c = Current();
  auto it = c.fonts.find(font);
  return it == c.fonts.end() ? nullptr : it->second.get();
}

// Opens the face on first use and returns the same one afterwards. Null means an unknown font or
// one FreeType cannot open; a failure is not remembered, so the next call tries again.
qd_fonts::FaceEntry* FaceOf(ATSUFontID font) {
  FontRecord* r = RecordOf(font);
  if (!r) return nullptr;
  if (!r->face) {
    FT_Library lib = qd_fonts::Library();
    FT_Face face = nullptr;
    // Counted before the attempt, so failed opens are included.
    ++TheCatalogue().filesOpened;
    FT_Error err = r->bytes.empty() ? FT_New_Face(lib, r->description.path.c_str(), r->description.faceIndex, &face)
                                    : FT_New_Memory_Face(lib, r->bytes.data(), FT_Long(r->bytes.size()),
                                                         r->description.faceIndex, &face);
    if (!lib || err) return nullptr;
    r->face = std::make_unique<qd_fonts::FaceEntry>(face, r->description.path);
  }
  return r->face.get();
}

// The drawing layer's finder of activated families: number
// kFirstActivatedFamily + i is the family of the i-th activated face, and a
// style takes the family's face that is bold and italic as asked (else the
// numbered face).
bool FindActivatedFamily(int16_t number, Style style, std::string* name, qd_fonts::FaceEntry** face) {
  // Takes the catalogue without a disk check: the activated list does not depend on the scan.
  Catalogue& c = TheCatalogue();
  // For example, number 0x7002 gives i = 2, the third activated face. Numbers below the base turn
  // negative and are refused, as are positions past the end of the list.
  const int32_t i = int32_t(number) - kFirstActivatedFamily;
  if (i < 0 || size_t(i) >= c.activated.size()) return false;
  const ATSUFontID numbered = c.activated[size_t(i)];
  const std::string& family = c.fonts[numbered]->description.family;
  if (name) *name = family;
  if (face) {
    // The numbered face stands unless one of the same family matches bold and italic exactly. With
    // a regular face at 0 and its bold at 1, number 0x7000 asked for bold gives face 1; asked for
    // italic, it stays at face 0.
    ATSUFontID chosen = numbered;
    for (ATSUFontID id : c.activated)
      if (c.fonts[id]->description.family == family && c.fonts[id]->faceStyle == (style & (bold | italic))) {
        chosen = id;
        break;
      }
    *face = FaceOf(chosen);
  }
  // The result says that the family exists; *face may still be null when its font could not be
  // opened.
  return true;
}

// The face of a style at the style's size in whole pixels.
qd_fonts::FaceEntry* SizedFace(ATSUStyle style) {
  qd_fonts::FaceEntry* face = style ? FaceOf(style->font) : nullptr;
  // The size is 16.16 fixed point, and adding 0x8000 rounds it to the nearest pixel: 12.5
  // (0xC8000) becomes 0xD0000, so 13. A size that rounds to 0 is raised to 1. Styles of one font
  // share the face, so the size is set again at each use.
  if (face) face->SetPixelSize(std::max(1, int32_t((style->size + 0x8000) >> 16)));
  return face;
}

// Anti-aliasing is on by default and only the "no" bit turns it off; kATSStyleApplyAntiAliasing
// has no influence here.
bool AntiAliased(uint32_t options) { return (options & kATSStyleNoAntiAliasing) == 0; }

// The target picks the hinting meant for grey or for one-bit output, so antiAlias must agree with
// the render mode later passed to FT_Render_Glyph.
FT_Int32 LoadFlags(uint32_t options, bool antiAlias) {
  FT_Int32 flags = (options & kATSStyleNoHinting) ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT;
  return flags | (antiAlias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
}

// Registers the faces of a font file or block under a new container.
OSStatus Activate(const std::string& path, std::vector<uint8_t> bytes, ATSFontContainerRef* container) {
  // Going through Current has the installed fonts listed before the new ones are added.
  Catalogue& c = Current();
  FT_Library lib = qd_fonts::Library();
  if (!lib) return kATSInvalidFontContainerAccess;
  // Empty bytes mean "read from the path", which is why ATSFontActivateFromMemory refuses an empty
  // block.
  auto open = [&](FT_Long index, FT_Face* face) {
    return bytes.empty() ? FT_New_Face(lib, path.c_str(), index, face)
                         : FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), index, face);
  };
  FT_Face face = nullptr;
  ++c.filesOpened;
  // Face 0 is opened first to learn how many faces the file holds. A failure here returns before a
  // container number is used or the catalogue changes.
  if (open(0, &face) != 0) return kATSInvalidFontContainerAccess;
  FT_Long count = face->num_faces;
  ATSFontContainerRef ref = c.nextContainer++;
  for (FT_Long i = 0; i < count; ++i) {
    // Face 0 is already open from above. A later face that does not open is left out, and the
    // remaining ones are still registered.
    if (i > 0 && open(i, &face) != 0) continue;
    auto record = std::make_unique<FontRecord>();
    record->description.path = path;
    record->description.faceIndex = int32_t(i);
    record->description.family = face->family_name ? face->family_name : "";
    record->description.style = face->style_name ? face->style_name : "";
    const char* ps = FT_Get_Postscript_Name(face);
    record->description.postscriptName = ps ? ps : "";
    record->description.container = ref;
    record->faceStyle = Style(((face->style_flags & FT_STYLE_FLAG_BOLD) ? bold : 0) |
                              ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? italic : 0));
    // The face served only to read names and style flags; FaceOf opens it again when the font is
    // used.
    FT_Done_Face(face);
    // Each face of a collection gets its own copy of the block, so no record depends on another
    // one's lifetime.
    record->bytes = bytes;
    ATSUFontID id = c.nextID++;
    c.fonts[id] = std::move(record);
    c.activated.push_back(id);
  }
  // Tells holders of a font list, who compare generations, that theirs is out of date.
  ++c.generation;
  qd_fonts::SetFamilyFinder(&FindActivatedFamily);
  if (container) *container = ref;
  return noErr;
}

// FreeType's 26.6 units to pixels, with y turned to grow downward: (96, 128) becomes (1.5, -2.0).
ATSPoint PointOf(const FT_Vector* v) { return ATSPoint{float(v->x) / 64.0f, float(-v->y) / 64.0f}; }

// The glyph's outline at the style's size (hinted unless the style says not).
FT_Outline* LoadOutline(ATSUStyle style, uint16_t glyph, OSStatus* status) {
  // The outline returned lies in the face's glyph slot and is overwritten by the next glyph loaded
  // from that face, so it has to be used up first, and path callbacks must not load glyphs of the
  // same font.
  qd_fonts::FaceEntry* face = SizedFace(style);
  *status = kATSUInvalidFontErr;
  if (!face) return nullptr;
  FT_Face f = face->Face();
  // Without FT_LOAD_NO_BITMAP, a font with embedded bitmaps could deliver one of those in place of
  // the outline.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | ((style->renderingOptions & kATSStyleNoHinting) ? FT_LOAD_NO_HINTING : 0);
  if (FT_Load_Glyph(f, glyph, flags) != 0 || f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  *status = noErr;
  return &f->glyph->outline;
}

}  // namespace

// The text is the layout's own copy, but the style is borrowed. Drawing reads the style's font,
// size and options anew, while the glyph positions stay as they were shaped at creation.
struct ATSUTextLayoutRecord {
  std::vector<uint16_t> text;
  ATSUStyle style = nullptr;
  std::vector<ATSUGlyphInfo> glyphs;
};

OSStatus ATSUCreateStyle(ATSUStyle* style) {
  if (!style) return paramErr;
  *style = new ATSUStyleRecord;
  return noErr;
}

OSStatus ATSUDisposeStyle(ATSUStyle style) {
  delete style;
  return noErr;
}

// Applies the attributes in order and stops at the first bad one; those before it stay set.
OSStatus ATSUSetAttributes(ATSUStyle style, TSItemCount count, const ATSUAttributeTag tags[], const uint32_t sizes[],
                           const void* const values[]) {
  if (!style) return kATSUInvalidStyleErr;
  for (TSItemCount i = 0; i < count; ++i) {
    if (!values[i]) return paramErr;
    // The one-byte switches only choose their target here and share the size check and the store
    // after the switch statement; the four-byte attributes are finished inside it and go on to the
    // next item.
    uint8_t* flag = nullptr;
    switch (tags[i]) {
      case kATSUQDBoldfaceTag:
        flag = &style->bold;
        break;
      case kATSUQDItalicTag:
        flag = &style->italic;
        break;
      case kATSUQDUnderlineTag:
        flag = &style->underline;
        break;
      case kATSUQDCondensedTag:
        flag = &style->condensed;
        break;
      case kATSUQDExtendedTag:
        flag = &style->extended;
        break;
      case kATSUFontTag:
      case kATSUSizeTag:
      case kATSUStyleRenderingOptionsTag: {
        if (sizes[i] != 4) return kATSUInvalidAttributeSizeErr;
        uint32_t v;
        std::memcpy(&v, values[i], 4);
        if (tags[i] == kATSUFontTag) {
          // A style accepts only a font the catalogue knows at this moment. The font may still
          // disappear later, so users of the style check again through FaceOf.
          if (!RecordOf(v)) return kATSUInvalidFontErr;
          style->font = v;
        } else if (tags[i] == kATSUSizeTag) {
          // Read as a signed Fixed, so zero and values with the top bit set are refused.
          if (int32_t(v) <= 0) return paramErr;
          style->size = Fixed(v);
        } else {
          style->renderingOptions = v;
        }
        continue;
      }
      default:
        return kATSUInvalidAttributeTagErr;
    }
    if (sizes[i] != 1) return kATSUInvalidAttributeSizeErr;
    *flag = *static_cast<const uint8_t*>(values[i]) ? 1 : 0;
  }
  return noErr;
}

// Reads the three four-byte attributes; other tags, the QuickDraw switches among them, give
// kATSUInvalidAttributeTagErr. The tag is checked before the size.
OSStatus ATSUGetAttribute(ATSUStyle style, ATSUAttributeTag tag, uint32_t size, void* value) {
  if (!style) return kATSUInvalidStyleErr;
  if (!value) return paramErr;
  uint32_t v = 0;
  switch (tag) {
    case kATSUFontTag:
      v = style->font;
      break;
    case kATSUSizeTag:
      v = uint32_t(style->size);
      break;
    case kATSUStyleRenderingOptionsTag:
      v = style->renderingOptions;
      break;
    default:
      return kATSUInvalidAttributeTagErr;
  }
  if (size != 4) return kATSUInvalidAttributeSizeErr;
  std::memcpy(value, &v, 4);
  return noErr;
}

OSStatus ATSUGetNativeCurveType(ATSUStyle style, uint16_t* curveType) {
  qd_fonts::FaceEntry* face = style ? FaceOf(style->font) : nullptr;
  if (!face) return kATSUInvalidFontErr;
  const char* format = FT_Get_Font_Format(face->Face());
  // TrueType outlines are quadratic; any other format, or an unknown one, is reported as cubic.
  // ATSUGlyphGetCubicPaths takes both kinds, whereas ATSUGlyphGetQuadraticPaths fails on a cubic
  // segment.
  bool quadratic = format && std::strcmp(format, "TrueType") == 0;
  *curveType = quadratic ? kATSQuadCurveType : kATSCubicCurveType;
  return noErr;
}

uint32_t ATSFontFilesOpened() { return TheCatalogue().filesOpened; }

uint32_t FMGetGeneration() {
  Catalogue& c = TheCatalogue();
  qd_fonts::Initialise(nullptr);
  // Whether fontconfig's folders changed on disk costs a look at every one
  // of them: asked for each font of a list of thousands, it took seconds.
  // Fonts installed meanwhile are seen within a second.
  const auto now = std::chrono::steady_clock::now();
  // Before the first scan there is nothing to compare with, so this shortcut waits for `scanned`.
  // The steady clock keeps the interval right when the system time is changed.
  if (c.scanned && now - c.diskChecked < std::chrono::seconds(1)) return c.generation;
  c.diskChecked = now;
  if (c.scanned && !FcConfigUptoDate(nullptr)) {
    // Fontconfig must reload before `scanned` is cleared, since the next Current lists whatever
    // its configuration then holds. The scan itself is left to Current, so merely polling the
    // generation stays cheap.
    FcInitBringUptoDate();
    ++c.generation;
    c.scanned = false;
  }
  return c.generation;
}

std::vector<ATSUFontID> ATSUGetFontIDs() {
  Catalogue& c = Current();
  std::vector<ATSUFontID> ids = c.installed;
  ids.insert(ids.end(), c.activated.begin(), c.activated.end());
  return ids;
}

bool ATSFontDescribe(ATSUFontID font, ATSFontDescription* description) {
  FontRecord* r = RecordOf(font);
  if (!r) return false;
  if (description) *description = r->description;
  return true;
}

std::vector<ATSFontInstance> ATSUFontInstances(ATSUFontID font) {
  FontRecord* r = RecordOf(font);
  if (!r) return {};
  Catalogue& c = TheCatalogue();
  const bool installed = r->description.container == 0;
  // Fontconfig knows which installed faces are variable: the others have
  // no named instances.
  if (installed && !r->variable) return {};
  // An activated font may share its path with an installed one, or have an empty path; the cache
  // is therefore read and written for installed fonts only.
  const auto key = std::make_pair(r->description.path, r->description.faceIndex);
  int64_t modified = 0, size = 0;
  if (installed) {
    struct stat st {};
    if (stat(r->description.path.c_str(), &st) == 0) {
      modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      size = int64_t(st.st_size);
    }
    auto cached = c.instanceCache.find(key);
    if (cached != c.instanceCache.end() && cached->second.modified == modified && cached->second.size == size)
      return cached->second.instances;
  }
  // A face opened only to read its instances is closed again.
  const bool wasOpen = r->face != nullptr;
  std::vector<ATSFontInstance> out;
  qd_fonts::FaceEntry* entry = FaceOf(font);
  FT_MM_Var* mm = nullptr;
  if (entry && FT_HAS_MULTIPLE_MASTERS(entry->Face()) && FT_Get_MM_Var(entry->Face(), &mm) == 0) {
    const auto& patterns = c.instances[key];
    // FreeType gives the coordinates and fontconfig the names, joined by instance number. An
    // instance fontconfig did not list keeps an empty style name.
    for (FT_UInt i = 0; i < mm->num_namedstyles; ++i) {
      ATSFontInstance inst;
      for (const InstancePattern& p : patterns)
        if (p.instance == int32_t(i)) inst.style = p.style;
      // Default until one axis differs: with a single weight axis whose default is 400, the
      // instance at 400 stays default and the one at 700 does not. Only the first 32 axes are
      // compared.
      inst.isDefault = true;
      for (FT_UInt a = 0; a < mm->num_axis && a < 32; ++a)
        if (mm->namedstyle[i].coords[a] != mm->axis[a].def) inst.isDefault = false;
      out.push_back(inst);
    }
    FT_Done_MM_Var(qd_fonts::Library(), mm);
  }
  if (!wasOpen) r->face.reset();
  // An empty result is stored too, so a font that yields no instances is not opened again until
  // its time or size changes.
  if (installed) c.instanceCache[key] = InstanceCacheEntry{modified, size, out};
  return out;
}

OSStatus ATSFontActivateFromFileSpecification(const FSSpec* fileSpec, ATSFontContainerRef* container) {
  if (!fileSpec || fileSpec->path.empty()) return paramErr;
  return Activate(fileSpec->path, {}, container);
}

// The block is copied, so the caller may release it after the call.
OSStatus ATSFontActivateFromMemory(const void* data, uint32_t count, ATSFontContainerRef* container) {
  if (!data || count == 0) return paramErr;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return Activate(std::string(), std::vector<uint8_t>(p, p + count), container);
}

// Removes all faces of the container. Container 0 gives an error, as installed fonts are not in
// the list searched here.
OSStatus ATSFontDeactivate(ATSFontContainerRef container) {
  Catalogue& c = Current();
  bool found = false;
  for (auto it = c.activated.begin(); it != c.activated.end();) {
    if (c.fonts[*it]->description.container == container) {
      // The record goes first, while the iterator still names its ID; erasing the list entry then
      // yields the next position.
      c.fonts.erase(*it);
      it = c.activated.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  if (!found) return kATSInvalidFontContainerAccess;
  ++c.generation;
  return noErr;
}

// Faces come in the order of activation, which within a container is their order in the file. An
// unknown container gives an empty list.
std::vector<ATSUFontID> ATSFontFindFromContainer(ATSFontContainerRef container, TSItemCount limit) {
  std::vector<ATSUFontID> out;
  Catalogue& c = Current();
  for (ATSUFontID id : c.activated)
    if (c.fonts[id]->description.container == container && out.size() < limit) out.push_back(id);
  return out;
}

// Three steps, in order of precedence: the drawing layer's list, then the activated families, then
// whatever NumberFromName makes of the name. The activated search ignores case and gives the
// position of the family's first face, so its bold and italic faces are reached through the style
// and not through numbers of their own.
int16_t GetFNum(const std::string& name) {
  bool listed = false;
  const int16_t number = qd_fonts::NumberFromName(name, &listed, false);
  if (listed) return number;
  // A family activated for this process is known while it is active, and
  // comes before an installed family of the same name.
  Catalogue& c = Current();
  for (size_t i = 0; i < c.activated.size(); ++i)
    if (strcasecmp(c.fonts[c.activated[i]]->description.family.c_str(), name.c_str()) == 0)
      return int16_t(kFirstActivatedFamily + i);
  return qd_fonts::NumberFromName(name);
}

OSStatus ATSUFONDtoFontID(int16_t family, Style style, ATSUFontID* font) {
  bool known = false;
  // Turning the number into a name and back shows whether the drawing layer knows the family.
  qd_fonts::NumberFromName(qd_fonts::NameFromNumber(family), &known);
  if (!known) return kATSInvalidFontFamilyAccess;
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(family, style);
  Catalogue& c = Current();
  // The drawing layer has no catalogue IDs, so its face is matched by file and index. The mask
  // drops the named instance FreeType keeps in the upper bits, as the keys hold plain face
  // numbers.
  auto it = c.installedIDs.find({face.Path(), int32_t(face.Face()->face_index & 0xFFFF)});
  // installedIDs also remembers faces that are gone from the disk, hence the second test. A face
  // known only through activation has no entry and fails here.
  if (it == c.installedIDs.end() || !c.fonts.count(it->second)) return kATSInvalidFontFamilyAccess;
  if (font) *font = it->second;
  return noErr;
}

// Searches by trying each listed family in four styles through ATSUFONDtoFontID. Plain comes
// first, so a face that also serves a family's bold or italic is reported as plain.
OSStatus ATSUFontIDtoFOND(ATSUFontID font, int16_t* family, Style* style) {
  for (int16_t number : qd_fonts::ListedNumbers())
    for (Style s : {Style(normal), Style(bold), Style(italic), Style(bold | italic)}) {
      ATSUFontID id = 0;
      if (ATSUFONDtoFontID(number, s, &id) == noErr && id == font) {
        if (family) *family = number;
        if (style) *style = s;
        return noErr;
      }
    }
  return kATSInvalidFontFamilyAccess;
}

uint32_t ATSFontGetGlyphCount(ATSUFontID font) {
  qd_fonts::FaceEntry* face = FaceOf(font);
  return face ? uint32_t(face->Face()->num_glyphs) : 0;
}

OSStatus ATSFontGetHorizontalMetrics(ATSUFontID font, ATSFontMetrics* m) {
  qd_fonts::FaceEntry* entry = FaceOf(font);
  if (!entry || !m) return kATSUInvalidFontErr;
  FT_Face f = entry->Face();
  // A font without an em size, such as a bitmap-only one, is measured against 1000, which also
  // avoids dividing by zero.
  float upm = f->units_per_EM ? float(f->units_per_EM) : 1000.0f;
  m->ascent = float(f->ascender) / upm;
  m->descent = float(f->descender) / upm;
  // The descender is negative, so adding it subtracts its depth: height 1200, ascender 900 and
  // descender -250 leave 50, or 0.05 of a 1000-unit em.
  m->leading = float(f->height - f->ascender + f->descender) / upm;
  m->maxAdvanceWidth = float(f->max_advance_width) / upm;
  m->underlinePosition = float(f->underline_position) / upm;
  m->underlineThickness = float(f->underline_thickness) / upm;
  // Fonts without this table leave these fields as the caller passed them; the same holds for the
  // italic angle and for metrics not set here.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
    m->avgAdvanceWidth = float(os2->xAvgCharWidth) / upm;
    m->capHeight = float(os2->sCapHeight) / upm;
    m->xHeight = float(os2->sxHeight) / upm;
  }
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST)))
    m->italicAngle = float(post->italicAngle) / 65536.0f;
  return noErr;
}

OSStatus ATSFontGetVerticalMetrics(ATSUFontID font, ATSFontMetrics* m) {
  qd_fonts::FaceEntry* entry = FaceOf(font);
  if (!entry || !m) return kATSUInvalidFontErr;
  FT_Face f = entry->Face();
  float upm = f->units_per_EM ? float(f->units_per_EM) : 1000.0f;
  m->maxAdvanceWidth = float(f->max_advance_height) / upm;
  // For a vertical line, ascent and descent extend sideways from it, so they come from the
  // horizontal edges of the font's bounding box.
  m->ascent = float(f->bbox.xMax) / upm;
  m->descent = float(f->bbox.xMin) / upm;
  return noErr;
}

OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* text, uint32_t length, ATSUStyle style,
                                         ATSUTextLayout* layout) {
  if (!layout || (!text && length)) return paramErr;
  if (!style) return kATSUInvalidStyleErr;
  // Shaping reads the face at its current size, so the size must be set first. Checking the face
  // before the allocation also leaves nothing to free on failure.
  qd_fonts::FaceEntry* face = SizedFace(style);
  if (!face) return kATSUInvalidFontErr;
  auto* l = new ATSUTextLayoutRecord;
  l->text.assign(text, text + length);
  l->style = style;
  ShapedText shaped = ShapeUTF16(*face, l->text.data(), l->text.size());
  // The pen is summed in whole 1/64 pixels and converted per glyph, so float rounding does not
  // build up along the line.
  int64_t pen = 0;
  for (size_t i = 0; i < shaped.infos.size(); ++i) {
    const hb_glyph_position_t& p = shaped.positions[i];
    ATSUGlyphInfo g;
    // After shaping, HarfBuzz's codepoint field holds a glyph index and no longer a character.
    g.glyphID = uint16_t(shaped.infos[i].codepoint);
    g.charIndex = shaped.infos[i].cluster;
    // The offset shifts this glyph alone and does not move the pen: after an advance of 640, an
    // x_offset of -32 gives (640 - 32) / 64 = 9.5 pixels.
    g.idealX = float(pen + p.x_offset) / 64.0f;
    g.offsetY = float(p.y_offset) / 64.0f;
    g.advance = float(p.x_advance) / 64.0f;
    pen += p.x_advance;
    l->glyphs.push_back(g);
  }
  *layout = l;
  return noErr;
}

OSStatus ATSUDisposeTextLayout(ATSUTextLayout layout) {
  delete layout;
  return noErr;
}

OSStatus ATSUGetGlyphInfo(ATSUTextLayout layout, std::vector<ATSUGlyphInfo>* glyphs) {
  if (!layout) return kATSUInvalidTextLayoutErr;
  if (glyphs) *glyphs = layout->glyphs;
  return noErr;
}

// Draws the given records, which may be an edited copy of the layout's own; the layout supplies
// just the style. `advance` is not used, each glyph being placed by its idealX and offsetY.
OSStatus ATSUDrawGlyphInfo(ATSUTextLayout layout, const std::vector<ATSUGlyphInfo>& glyphs, int32_t x, int32_t y) {
  if (!layout) return kATSUInvalidTextLayoutErr;
  qd_fonts::FaceEntry* face = SizedFace(layout->style);
  if (!face) return kATSUInvalidFontErr;
  GrafPort& port = CurrentPort();
  qd_raster::DeviceMap map = qd_raster::MapOf(port);
  MacRegion clip = qd_raster::DeviceClip(port);
  uint32_t options = layout->style->renderingOptions;
  bool antiAlias = AntiAliased(options);
  FT_Face f = face->Face();
  for (const ATSUGlyphInfo& g : glyphs) {
    // A glyph that cannot be loaded or rendered is skipped and the rest of the line is still
    // drawn.
    if (FT_Load_Glyph(f, g.glyphID, LoadFlags(options, antiAlias)) != 0) continue;
    // Only outlines need rendering; a glyph that came as an embedded bitmap already has its
    // pixels.
    if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Render_Glyph(f->glyph, antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
      continue;
    const FT_Bitmap& bm = f->glyph->bitmap;
    qd_fonts::GlyphImage image;
    image.left = f->glyph->bitmap_left;
    image.top = f->glyph->bitmap_top;
    image.width = int32_t(bm.width);
    image.rows = int32_t(bm.rows);
    image.coverage.resize(size_t(image.width) * size_t(image.rows));
    for (int32_t r = 0; r < image.rows; ++r)
      for (int32_t cx = 0; cx < image.width; ++cx) {
        // Rows are `pitch` bytes apart, which can differ from the width because of padding and can
        // be negative, hence the signed arithmetic.
        const uint8_t* row = bm.buffer + ptrdiff_t(r) * bm.pitch;
        // One-bit rows hold eight pixels to a byte, leftmost in the highest bit: column 10 is byte
        // 1, shifted right by 5. The bit becomes 0 or 255, so both modes hand DrawGlyph the same
        // kind of coverage.
        uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[cx >> 3] >> (7 - (cx & 7))) & 1 ? 255 : 0) : row[cx];
        image.coverage[size_t(r) * size_t(image.width) + size_t(cx)] = v;
      }
    // Glyphs land on whole device pixels. Device y grows downward while offsetY points up, so an
    // offset of 2.6 raises the glyph by 3 pixels.
    int32_t gx = map.X(x) + int32_t(std::lround(g.idealX)), gy = map.Y(y) - int32_t(std::lround(g.offsetY));
    qd_fonts::DrawGlyph(port, clip, image, gx, gy);
  }
  return noErr;
}

OSStatus ATSUDrawText(ATSUTextLayout layout, int32_t x, int32_t y) {
  if (!layout) return kATSUInvalidTextLayoutErr;
  return ATSUDrawGlyphInfo(layout, layout->glyphs, x, y);
}

// The caller's antiAlias decides the mode here, not the style's option; hinting still follows the
// style. The glyph is really rendered, because the corner and size of its pixels are known only
// afterwards. With a null `m` the call just tests whether that works.
OSStatus ATSUGlyphGetScreenMetrics(ATSUStyle style, uint16_t glyph, bool antiAlias, ATSGlyphScreenMetrics* m) {
  qd_fonts::FaceEntry* face = SizedFace(style);
  if (!face) return kATSUInvalidFontErr;
  FT_Face f = face->Face();
  if (FT_Load_Glyph(f, glyph, LoadFlags(style->renderingOptions, antiAlias)) != 0) return kATSUInvalidFontErr;
  if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
      FT_Render_Glyph(f->glyph, antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    return kATSUInvalidFontErr;
  if (m) {
    m->advanceX = float(f->glyph->advance.x) / 64.0f;
    m->advanceY = float(f->glyph->advance.y) / 64.0f;
    m->topLeftX = float(f->glyph->bitmap_left);
    m->topLeftY = float(f->glyph->bitmap_top);
    m->width = f->glyph->bitmap.width;
    m->height = f->glyph->bitmap.rows;
  }
  return noErr;
}

namespace {

// Walks an outline contour by contour with the current point known.
struct PathWalk {
  // Exactly one of `quad` and `cubic` is set; the walk functions take a null `quad` to mean cubic.
  // Both are borrowed for the length of the walk.
  const ATSUQuadraticCallbacks* quad = nullptr;
  const ATSUCubicCallbacks* cubic = nullptr;
  void* refCon = nullptr;
  // FreeType passes only the end of a segment, but the quadratic callbacks also want its start, so
  // every walk function must leave the new current point here.
  ATSPoint at;
  bool open = false;
  bool failed = false;
};

int WalkMove(const FT_Vector* to, void* user) {
  auto* w = static_cast<PathWalk*>(user);
  // FreeType does not announce the end of a contour. The move that starts the next one closes the
  // one before it, and Walk closes the last.
  if (w->open) (w->quad ? w->quad->closePath : w->cubic->closePath)(w->refCon);
  w->open = true;
  w->at = PointOf(to);
  if (w->quad)
    w->quad->newPath(w->refCon);
  else
    w->cubic->moveTo(w->at, w->refCon);
  return 0;
}

int WalkLine(const FT_Vector* to, void* user) {
  auto* w = static_cast<PathWalk*>(user);
  ATSPoint end = PointOf(to);
  if (w->quad)
    w->quad->line(w->at, end, w->refCon);
  else
    w->cubic->lineTo(end, w->refCon);
  w->at = end;
  return 0;
}

// For cubic callbacks the control points lie two thirds of the way from each end to the quadratic
// control point: with x of 0, 3 and 6 for start, control and end, they come to 2 and 4.
int WalkConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* w = static_cast<PathWalk*>(user);
  ATSPoint c = PointOf(control), end = PointOf(to);
  if (w->quad) {
    w->quad->curve(w->at, c, end, w->refCon);
  } else {
    // The same curve as a cubic one.
    ATSPoint c1{w->at.x + 2.0f / 3.0f * (c.x - w->at.x), w->at.y + 2.0f / 3.0f * (c.y - w->at.y)};
    ATSPoint c2{end.x + 2.0f / 3.0f * (c.x - end.x), end.y + 2.0f / 3.0f * (c.y - end.y)};
    w->cubic->curveTo(c1, c2, end, w->refCon);
  }
  w->at = end;
  return 0;
}

int WalkCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<PathWalk*>(user);
  if (w->quad) {
    w->failed = true;  // cubic outlines have no quadratic paths here
    // A non-zero result makes FT_Outline_Decompose stop at once.
    return 1;
  }
  w->at = PointOf(to);
  w->cubic->curveTo(PointOf(c1), PointOf(c2), w->at, w->refCon);
  return 0;
}

// Callbacks run while the outline is being read, so on failure some may already have been called
// and the open contour gets no closePath; the caller should then discard what it gathered.
OSStatus Walk(ATSUStyle style, uint16_t glyph, PathWalk& w) {
  OSStatus status = noErr;
  FT_Outline* o = LoadOutline(style, glyph, &status);
  if (!o) return status;
  // Shift and delta of 0 pass the coordinates on unchanged in 26.6 units, as PointOf expects.
  FT_Outline_Funcs funcs{WalkMove, WalkLine, WalkConic, WalkCubic, 0, 0};
  if (FT_Outline_Decompose(o, &funcs, &w) != 0 || w.failed) return kATSUInvalidFontErr;
  if (w.open) (w.quad ? w.quad->closePath : w.cubic->closePath)(w.refCon);
  return noErr;
}

}  // namespace

OSStatus ATSUGlyphGetQuadraticPaths(ATSUStyle style, uint16_t glyph, const ATSUQuadraticCallbacks& callbacks,
                                    void* refCon) {
  PathWalk w;
  w.quad = &callbacks;
  w.refCon = refCon;
  return Walk(style, glyph, w);
}

OSStatus ATSUGlyphGetCubicPaths(ATSUStyle style, uint16_t glyph, const ATSUCubicCallbacks& callbacks, void* refCon) {
  PathWalk w;
  w.cubic = &callbacks;
  w.refCon = refCon;
  return Walk(style, glyph, w);
}

OSStatus ATSUGlyphGetCurvePaths(ATSUStyle style, uint16_t glyph, std::vector<ATSUCurvePath>* paths) {
  OSStatus status = noErr;
  FT_Outline* o = LoadOutline(style, glyph, &status);
  if (!o) return status;
  // The whole glyph is checked before the list is cleared, so a failure leaves the caller's paths
  // untouched.
  for (int i = 0; i < o->n_points; ++i)
    if (FT_CURVE_TAG(o->tags[i]) == FT_CURVE_TAG_CUBIC) return kATSUInvalidFontErr;
  paths->clear();
  int start = 0;
  for (int c = 0; c < o->n_contours; ++c) {
    ATSUCurvePath path;
    // `contours` holds the index of each contour's last point, inclusive. With ends 3 and 7, the
    // second contour starts at 4 and has 7 - 4 + 1 = 4 points.
    int n = o->contours[c] - start + 1;
    // One bit per point, rounded up to whole words: 33 points take 2.
    path.offCurveBits.assign(size_t((n + 31) / 32), 0);
    for (int k = 0; k < n; ++k) {
      path.points.push_back(PointOf(&o->points[start + k]));
      // Point 33 of a contour, for example, is bit 0x40000000 of word 1. Points are passed on as
      // stored, so the on-curve points implied between two neighbouring off-curve ones are not
      // added.
      if (FT_CURVE_TAG(o->tags[start + k]) != FT_CURVE_TAG_ON)
        path.offCurveBits[size_t(k / 32)] |= 0x80000000u >> (k % 32);
    }
    paths->push_back(std::move(path));
    start = o->contours[c] + 1;
  }
  return noErr;
}

std::vector<std::string> FontconfigFontFolders() {
  std::vector<std::string> folders;
  FcConfig* config = FcConfigGetCurrent();
  FcStrList* list = config ? FcConfigGetConfigDirs(config) : nullptr;
  if (!list) return folders;
  while (FcChar8* dir = FcStrListNext(list)) {
    std::string folder(reinterpret_cast<const char*>(dir));
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    // The slash is added before the comparison below, so a folder named both with and without it
    // is listed once.
    if (folder.empty() || folder.back() != '/') folder += '/';
    // A linear search, where a sorted set would lose fontconfig's order.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  FcStrListDone(list);
  return folders;
}
