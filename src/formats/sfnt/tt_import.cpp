// The TrueType import: table directory, names, font information, glyphs,
// bitmaps, character map, kerning and device widths into a FONT.
#include "formats/sfnt/tt_import.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/parallel_for.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "framework/settings/options.h"
#include "geometry/hinting/font_stems.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/font/name_codes.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/cpu_count.h"

namespace vx {

namespace {

// Sources smaller than this are read whole into memory.
constexpr int32_t kMemoryLimit = 262144;
constexpr int kPlatformUnicode = 0, kPlatformMac = 1, kPlatformWindows = 3;

int16_t Round16(double v) { return RoundToShort(v); }

bool TableUsable(const TTF_TABLE* t) { return t && t->state != ttsEmpty && t->error == tteNone; }

template <class T>
T* Usable(TTF* ttf, int index) {
  T* t = ttf->Get<T>(index);
  return TableUsable(t) ? t : nullptr;
}

// The text of a name-table string for the model: a backslash of the file
// stays a backslash (the model reads backslashes as escapes).
std::string EscapedForModel(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\') out += '\\';
    out += *p;
  }
  return out;
}

// A 1-bit bitmap of a strike appended to the glyph's bitmap list, its rows
// kept bottom row first.
void AppendBitmap(GLYPH* g, const TTBitmapTable& strike, const TTBitglyphTable& b) {
  if (b.width == 0 || b.height == 0) return;
  auto* image = new IMAGE();
  image->Allocate(b.width, b.height);
  image->Clear(0);
  const size_t rowBytes = std::min<size_t>(b.rowBytes, size_t(image->rowBytes));
  for (int row = 0; row < b.height; ++row) {
    const size_t from = size_t(row) * b.rowBytes;
    if (from + rowBytes > b.bitmap.size()) break;
    std::memcpy(image->pixels + size_t(b.height - 1 - row) * size_t(image->rowBytes), b.bitmap.data() + from, rowBytes);
  }
  GLYPHBITMAP* gb = g->bitmaps.GetAt(g->bitmaps.count);
  *gb = GLYPHBITMAP{strike.ppem, b.bearingX, b.bottom, image, uint16_t(b.advance), 0};
}

// The grid-fitting ranges (gasp) into the font's TrueType record.
void ReadGaspRanges(TTF* ttf, TTINFO& tt) {
  auto* gasp = Usable<gaspTABLE>(ttf, kgasp);
  if (!gasp) return;
  delete[] tt.gasp;
  tt.gasp = nullptr;
  tt.gasp_count = 0;
  if (!gasp->ranges.empty() && gasp->ranges.size() <= 100) {
    tt.gasp = new TTINFO_GASPRECORD[gasp->ranges.size()];
    for (size_t i = 0; i < gasp->ranges.size(); ++i)
      tt.gasp[i] = {gasp->ranges[i].rangeMaxPPEM, gasp->ranges[i].rangeGaspBehavior};
    tt.gasp_count = int32_t(gasp->ranges.size());
  }
}

}  // namespace

bool IsRebuiltTable(uint32_t tag) {
  static const char* const kRebuilt[] = {"glyf", "loca", "head", "hhea", "maxp", "hmtx", "vhea", "vmtx",
                                         "post", "hdmx", "LTSH", "VDMX", "CFF ", "CFF2", "DSIG"};
  for (const char* t : kRebuilt)
    if (GetU32BE(reinterpret_cast<const uint8_t*>(t)) == tag) return true;
  return false;
}

bool IsInterpretedTable(uint32_t tag) {
  static const char* const kInterpreted[] = {"cmap", "name", "OS/2", "kern", "GDEF", "GPOS", "GSUB", "fpgm",
                                             "prep", "cvt ", "gasp", "EBDT", "EBLC", "EBSC", "bdat", "bloc",
                                             "bhed", "morx", "mort", "fvar", "gvar", "avar", "HVAR", "MVAR",
                                             "VVAR", "STAT", "cvar", "VORG", "feat", "VXKZ"};
  if (IsRebuiltTable(tag)) return true;
  for (const char* t : kInterpreted)
    if (GetU32BE(reinterpret_cast<const uint8_t*>(t)) == tag) return true;
  return false;
}

bool IsTrueTypeProgramTable(uint32_t tag) {
  return tag == FourCC("fpgm") || tag == FourCC("prep") || tag == FourCC("cvt ");
}

bool IsKeptAsRead(uint32_t tag) {
  return tag == FourCC("cmap") || tag == FourCC("morx") || tag == FourCC("mort") || tag == FourCC("feat");
}

bool IsEmbeddedBitmapTable(uint32_t tag) {
  return tag == FourCC("EBDT") || tag == FourCC("EBLC") || tag == FourCC("EBSC");
}

bool KeepsStoredBitmapTables(const FONT& font) {
  if (font.FindStoredTable("EBDT") < 0) return false;
  for (int i = 0; i < font.GlyphCount(); ++i)
    if (const GLYPH* g = font.GetGlyph(i); g && (g->bitmaps.count > 0 || g->nodeCount > 0)) return false;
  return true;
}

TT_IMPORTER::TT_IMPORTER(const char* p) : path(p ? p : "") {
  if (path.size() > 255) path.resize(255);
  auto* f = new TTF_FILE_BUFFERED(p ? p : "", O_RDONLY);
  file = f;
  ownsFile = true;
  if (f->status < 0) {
    abortCode = 1;
    return;
  }
  const int32_t length = f->GetLength();
  if (length > 0 && length < kMemoryLimit) {
    memoryBytes_.resize(size_t(length));
    f->Seek(0, 0);
    if (f->Read(memoryBytes_.data(), length) == length) {
      delete f;
      auto* ram = new TTF_FILE_RAM(memoryBytes_.data(), length);
      file = ram;
    }
  }
}

TT_IMPORTER::TT_IMPORTER(TTF_FILE* source) : file(source) {
  if (!source || source->status < 0) {
    abortCode = 1;
    return;
  }
  source->Seek(0, 0);
}

TT_IMPORTER::~TT_IMPORTER() {
  ttf_.reset();
  if (ownsFile) delete file;
}

const OPTIONS& TT_IMPORTER::Preferences() const { return preferences ? *preferences : DefaultOptions(); }

namespace {

// A thread takes a share of the glyphs to convert when it gets this many.
constexpr int32_t kGlyphsPerThread = 1024;
// A glyph index of this many bytes locates at least two threads' glyphs.
constexpr uint32_t kLocaOfThreadedGlyphs = 8 * kGlyphsPerThread;

}  // namespace

void TT_IMPORTER::GiveTableBytes(uint32_t tag, uint32_t offset, std::vector<uint8_t>&& bytes) {
  given_.tag = tag;
  given_.offset = offset;
  given_.bytes = std::move(bytes);
}

bool TT_IMPORTER::LoadDirectory(uint32_t flags) {
  if (!ttf_) {
    ttf_ = std::make_unique<TTF>();
    ttf_->sfntStart = headerOffset;
  }
  ttf_->inputFile = file;
  if (flags & kTTIRefuseLarge) {
    if (!ttf_->ReadInfoTables(file)) return false;
  }
  // A font that holds its glyphs only as bitmaps (CBDT, sbix, or EBDT with
  // no outlines beside it): its glyphs are read without outlines,
  // from an empty glyf table of maxp's glyph count, and keep their names,
  // codes and advances. Its bitmap tables are kept as other tables are.
  bitmapOnlyTables.clear();
  // A bitmap font may list a glyph index too short to locate one glyph
  // (FontForge's .otb files: a glyf and a loca of a few bytes); it holds no
  // outlines either.
  const bool loaded = !(flags & kTTINoOutlines) && ttf_->Load(file, 0);
  // The glyphs of a large font are converted on several threads, which
  // start while the tables are read.
  if (loaded && ttf_->Table(kloca) && ttf_->Table(kloca)->sourceLength >= kLocaOfThreadedGlyphs) StartParallelWorkers();
  const bool stubOutlines = loaded && ttf_->Table(kloca) && ttf_->Table(kloca)->sourceLength < 4 &&
                            ttf_->Table(kglyf) && ttf_->Table(kglyf)->sourceLength < 16 && ttf_->Table(kEBDT);
  if (stubOutlines) {
    ttf_->RemoveTable(kloca);
    ttf_->RemoveTable(kglyf);
  }
  if (loaded && !ttf_->Table(kglyf) && !ttf_->Table(kloca) && ttf_->Table(kmaxp)) {
    for (int32_t i = 0; i < ttf_->ChildCount(); ++i) {
      const auto* t = dynamic_cast<const TTF_TABLE*>(ttf_->Child(i));
      if (!t) continue;
      const std::string tag = FourCCToString(t->tag);
      if (tag == "CFF " || tag == "CFF2") {
        bitmapOnlyTables.clear();
        break;
      }
      if (tag == "CBDT" || tag == "CBLC" || tag == "sbix" || tag == "EBDT" || tag == "EBLC")
        bitmapOnlyTables += (bitmapOnlyTables.empty() ? "" : ", ") + tag;
    }
    if (!bitmapOnlyTables.empty()) {
      TTF_TABLE* glyf = CreateKnownTable(kglyf, FourCC("glyf"), ttf_.get(), 0, 0, 0);
      glyf->loaded = false;  // read all the same: its glyphs take maxp's count and hmtx's metrics
      ttf_->AddTable(glyf);
    }
  }
  if (!given_.bytes.empty()) ttf_->given = std::move(given_);
  // A table that does not decode stays in error and counts as absent; the
  // import decides below which tables it cannot do without.
  ttf_->Read();
  return ttf_->ChildCount() > 0;
}

int TT_IMPORTER::ImportTrueTypeFont(FONT*& font, TTProgress progress, uint32_t flags) {
  auto unreadable = [&](std::string why) {
    failure = std::move(why);
    return kTTImportUnreadable;
  };
  if (abortCode) return unreadable("the file cannot be read");
  const bool created = font == nullptr;
  auto fail = [&](int code) {
    if (created) {
      delete font;
      font = nullptr;
    }
    return code;
  };
  if (flags & kTTIRefuseLarge) {
    if (!ttf_) {
      ttf_ = std::make_unique<TTF>();
      ttf_->sfntStart = headerOffset;
    }
    if (!ttf_->ReadInfoTables(file)) return unreadable(ttf_->failure);
    auto* maxp = ttf_->Get<maxpTABLE>(kmaxp);
    if (maxp && maxp->numGlyphs > 1000) return kTTImportTooLarge;
  }
  if (!LoadDirectory(flags & ~kTTIRefuseLarge)) return unreadable(ttf_->failure);
  // A table the font cannot do without: absent, or damaged and why.
  auto missing = [&](int idx) {
    TTF_TABLE* t = ttf_->Table(idx);
    if (t && t->error) return t->FailureText();
    return "there is no '" + FourCCToString(KnownTableAt(idx)->tag) + "' table";
  };
  auto* head = Usable<headTABLE>(ttf_.get(), khead);
  if (!head) return unreadable(missing(khead));
  if (head->unitsPerEm < 16 || head->unitsPerEm > 16384)
    return unreadable("the 'head' table at offset " + std::to_string(head->sourceOffset + 18) + ": " +
                      std::to_string(head->unitsPerEm) + " units per em (16 to 16384 can be read)");
  if (!(flags & kTTINoOutlines)) {
    // A glyf-based font cannot do without its outlines and their index.
    for (int idx : {kglyf, kloca, kmaxp}) {
      if (idx == kloca && !bitmapOnlyTables.empty()) continue;
      TTF_TABLE* t = ttf_->Table(idx);
      if (!t || t->error) return unreadable(missing(idx));
    }
  }
  if (created) font = new FONT(1);

  // 2. Units per em and the header values.
  const int upm = (flags & kTTIScale1000) ? 1000 : head->unitsPerEm;
  if (!(flags & kTTINoOutlines)) {
    font->info.SetUnitsPerEm(upm);
    font->ttInfo.Reset(upm);
  }
  SetTargetUnitsPerEm(uint16_t(upm));
  scale = double(upm) / head->unitsPerEm;
  TTINFO& tt = font->ttInfo;
  tt.head_units_per_em = head->unitsPerEm;
  tt.head_mac_style = head->macStyle;
  tt.head_flags |= kTTOwnMacStyle;
  tt.head_creation[0] = head->createdHigh;
  tt.head_creation[1] = head->createdLow;

  ImportNames(font);
  ImportFontInfo(font, flags);
  if (!(flags & kTTINoOutlines)) {
    int r = ImportGlyphs(font, progress, flags);
    if (r != kTTImportOk) return fail(r);
    if (font->masters.masters[0].x_height == -1 && font->masters.masters[0].cap_height == -1)
      font->MeasureVerticalMetrics(0, 4 | 8);
  }
  // A font of bitmaps alone keeps its bitmap tables as read instead; a CFF
  // font's bitmaps go with its glyphs as a TrueType font's do.
  if ((flags & kTTIReadBitmaps) && bitmapOnlyTables.empty()) ImportBitmaps(font);
  ImportUnicodes(font, flags);
  if (flags & kTTINoOutlines) ImportHmtxAdvances(font);
  if (!(flags & kTTINoOutlines)) {
    namedByIndex.assign(size_t(font->GlyphCount()), false);
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (g && (!g->name || !g->name[0])) {
        char name[256];
        font->FormatNewGlyphName(i, name, false);
        g->SetName(name, true);
        namedByIndex[size_t(i)] = true;
      }
    }
    // The repeats are found along the name index, which is built again
    // only when the names given here put it out of order.
    font->RenameDuplicateNames();
    ImportKernPairs(font);
    if (flags & kTTIKeepHints) ImportHdmxWidths(font);
    if (flags & kTTIAutohint) {
      if (Autohint(font, progress) != kTTImportOk) return fail(kTTImportCancelled);
    }
    if (flags & kTTIRemoveEmpty) RemoveEmptyGlyphs(font);
  } else {
    // A CFF font's kern table holds its pairs as a TrueType font's does.
    ImportKernPairs(font);
  }
  font->masters.masters[0].force_bold = (font->info.font_style & 32) ? 1 : 0;
  // The average the advances read give, in the file's units: the value
  // read is written back while they still give it.
  if (tt.os2_version >= 0 && font->info.upm)
    tt.os2_avg_width_basis =
        RoundToLong(font->Os2AverageWidth(tt.os2_version) * double(head->unitsPerEm) / font->info.upm);
  if (!(flags & kTTIKeepHints)) tt.ScaleToUnitsPerEm(font->info.upm);
  if (!(flags & kTTIKeepHints)) tt.ReleasePrograms();
  // The name index the lookups after the read need: the one already built
  // when the names have not changed since, checked at the first of them.
  font->CheckNameIndexWhenUsed();
  return kTTImportOk;
}

// ---------------------------------------------------------------- names

void TT_IMPORTER::ImportNames(FONT* font) {
  FONTINFOBLOCK& info = font->info;
  TTINFO& tt = font->ttInfo;
  auto* name = Usable<nameTABLE>(ttf_.get(), kname);
  const int fontNames = Preferences().TTIFontNames;
  tt.head_flags &= ~kTTNoMacNames;
  if (name && std::none_of(name->children.begin(), name->children.end(), [](const TTObject* c) {
        const auto* r = dynamic_cast<const TTNameRecord*>(c);
        return r && r->platformID == kPlatformMac;
      }))
    tt.head_flags |= kTTNoMacNames;
  tt.names_read_mac = tt.names_read_windows = 0;
  if (name) {
    tt.names_read_mac = tt.names_read_windows = TTINFO::kNamesRead;
    for (int32_t i = 0; i < name->ChildCount(); ++i) {
      const TTNameRecord* r = name->Record(i);
      if (!r || !r->HasText() || r->nameID >= 31) continue;
      if (r->platformID == kPlatformMac && r->encodingID == 0 && r->languageID == 0)
        tt.names_read_mac |= 1u << r->nameID;
      else if (r->platformID == kPlatformWindows && r->encodingID <= 1 && r->languageID == 0x409)
        tt.names_read_windows |= 1u << r->nameID;
    }
  }
  if (name && fontNames != 1) {
    // A key (platform, encoding, language, name id) that the table lists
    // again keeps its first record, the one readers find (le-murmure.otf
    // lists its Mac and Windows copyright ten times more, with other texts).
    std::set<std::array<uint16_t, 4>> keys;
    for (int32_t i = 0; i < name->ChildCount(); ++i) {
      const TTNameRecord* r = name->Record(i);
      if (!r || !r->HasText() || r->text8.empty()) continue;
      if (!keys.insert({r->platformID, r->encodingID, r->languageID, r->nameID}).second) continue;
      if (fontNames == 0 && r->nameID <= 18 &&
          ((r->platformID == 3 && r->encodingID <= 1 && r->languageID == 1033) ||
           (r->platformID == 1 && r->encodingID == 0 && r->languageID == 0)))
        continue;
      tt.AddNameRecord(r->platformID, r->encodingID, r->languageID, r->nameID,
                       EscapedForModel(r->text8.c_str()).c_str());
    }
  }
  // The naming language: US English on Windows, else English on the Mac,
  // else any family name of either platform.
  static const int kLanguages[] = {1033, 2057, 3081, 4105, 5129, 0};
  int language = -2, platform = kPlatformWindows;
  auto has = [&](int lang, int nid, int plat) { return name && name->FindString(lang, uint16_t(nid), uint16_t(plat)); };
  if (name) {
    for (int lang : kLanguages)
      if (has(lang, 1, kPlatformWindows)) {
        if (lang == 1033) language = 1033;
        break;
      }
    if (language == -2)
      for (int lang : kLanguages)
        if (has(lang, 1, kPlatformMac)) {
          if (lang == 0) language = 0, platform = kPlatformMac;
          break;
        }
    if (language == -2) {
      if (has(-1, 1, kPlatformWindows))
        language = -1;
      else if (has(-1, 1, kPlatformMac))
        language = -1, platform = kPlatformMac;
    }
  }
  // post values.
  if (auto* post = Usable<postTABLE>(ttf_.get(), kpost)) {
    info.italic_angle = int32_t(post->italicAngle) / 65536.0;
    info.underline_thickness = Round16(post->underlineThickness * scale);
    info.underline_position = int16_t(Round16(post->underlinePosition * scale) - info.underline_thickness / 2);
  }
  auto set = [](char*& field, const char* text) { StrAssign(&field, text); };
  if (language == -2) {
    set(info.family_name, "UntitledTrueType");
    set(info.font_name, "UntitledTrueType");
  } else {
    auto get = [&](int nid) { return name->FindString(language, uint16_t(nid), uint16_t(platform)); };
    auto nonEmpty = [](const char* s) { return s && *s ? s : nullptr; };
    set(info.family_name, get(1));
    set(info.style_name, get(2));
    set(info.copyright, get(0));
    ParseCopyright(&info);
    set(info.tt_u_id, get(3));
    const char* full = nonEmpty(name->FindString(-1, 4, kPlatformMac));
    set(info.full_name, full ? full : get(4));
    set(info.tt_version, get(5));
    const char* ps = nonEmpty(get(6));
    if (!ps) ps = nonEmpty(name->FindString(-1, 6, kPlatformMac));
    if (ps) {
      set(info.font_name, ps);
    } else {
      // Family and style without blanks, controls or bytes above 127.
      std::string made = info.family_name ? std::string(info.family_name).substr(0, 254) : std::string();
      if (info.style_name && *info.style_name) made += std::string("-") + info.style_name;
      std::string cleaned;
      for (char c : made)
        if (static_cast<signed char>(c) > 32) cleaned += c;
      set(info.font_name, cleaned.c_str());
    }
    set(info.trademark, get(7));
    if (const char* s = get(8)) set(info.source, s);
    set(info.designer, get(9));
    set(info.notice, get(10));
    set(info.vendor_url, get(11));
    set(info.designer_url, get(12));
    set(info.license, get(13));
    set(info.license_url, get(14));
    set(info.pref_family_name, get(16));
    set(info.pref_style_name, get(17));
    const char* compatible = name->FindString(-1, 18, kPlatformMac);
    set(info.mac_compatible, compatible);
    set(info.apple_name, compatible);
    set(info.sample_text, get(19));
  }
  set(info.menu_name, info.family_name);
  if (!info.apple_name) set(info.apple_name, info.family_name);
  // The version text goes with the font as well.
  if (info.tt_version) set(info.version, info.tt_version);
}

// ---------------------------------------------------------- font information

void TT_IMPORTER::ImportFontInfo(FONT* font, uint32_t flags) {
  FONTINFOBLOCK& info = font->info;
  TTINFO& tt = font->ttInfo;
  MASTERRECORD& m0 = font->masters.masters[0];
  auto* head = ttf_->Get<headTABLE>(khead);
  auto* os2 = Usable<OS2TABLE>(ttf_.get(), kOS2);
  auto* hhea = Usable<hheaTABLE>(ttf_.get(), khhea);
  if (os2) {
    size_t n = 4;
    while (n > 0 && os2->achVendID[n - 1] <= 32) --n;
    std::memset(info.vendor, ' ', 4);
    std::memcpy(info.vendor, os2->achVendID, n);
  }
  // Vertical metrics are written back for glyf and CFF outlines alike.
  if (ttf_->Table(kvhea)) tt.head_flags |= kTTHasVerticalMetrics;
  if (auto* vhea = Usable<vheaTABLE>(ttf_.get(), kvhea)) {
    tt.head_flags |= kTTOwnVerticalLineMetrics;
    tt.vhea_ascender = vhea->ascender;
    tt.vhea_descender = vhea->descender;
    tt.vhea_line_gap = vhea->lineGap;
  }
  if (flags & kTTIKeepHints) ImportHintingTables(font);
  // A CFF font's grid-fitting ranges hold for its outlines in any format.
  else if (flags & kTTINoOutlines)
    ReadGaspRanges(ttf_.get(), tt);
  ImportDeviceTables(font, flags);
  ImportStoredTables(font, flags);
  const int64_t created = headTABLE::ToUnixTime(head->createdHigh, head->createdLow);
  std::time_t t = std::time_t(created);
  std::tm tmv{};
  if (gmtime_r(&t, &tmv)) info.year = uint16_t(tmv.tm_year + 1900);
  tt.head_font_revision = head->fontRevision;
  VersionOfFontRevision(head->fontRevision, &info.version_major, &info.version_minor);
  if (auto* pclt = Usable<pcltTABLE>(ttf_.get(), kPCLT)) {
    SetPCLTRecord(*font, pclt->Record());
    font->auxWord = 1;
  } else {
    font->auxWord = 0;
  }
  if (hhea) {
    tt.hhea_line_gap = hhea->lineGap;
    tt.hhea_ascender = hhea->ascender;
    tt.hhea_descender = hhea->descender;
    tt.head_flags |= kTTOwnLineMetrics;
  }
  if (ttf_->Table(kkern))
    tt.head_flags &= ~kTTNoKernTable;
  else
    tt.head_flags |= kTTNoKernTable;
  if (!os2) {
    m0.x_height = m0.cap_height = -1;
    if (hhea) {
      tt.os2_s_typo_line_gap = hhea->lineGap;
      tt.os2_s_typo_ascender = hhea->ascender;
      tt.os2_s_typo_descender = hhea->descender;
      m0.ascender = Round16(hhea->ascender * scale);
      m0.descender = Round16(hhea->descender * scale);
    }
    tt.os2_us_win_descent = uint16_t(-head->yMin);
    tt.os2_us_win_ascent = uint16_t(head->yMax);
    if ((head->macStyle & 2) && info.italic_angle == 0) info.italic_angle = -12.0;
    return;
  }
  tt.os2_us_weight_class = os2->usWeightClass;
  tt.os2_us_width_class = os2->usWidthClass;
  // As read, every bit: a value that names more than one embedding kind
  // (12, print and edit) is written back so; Font Info shows the most
  // permissive kind.
  tt.os2_fs_type = os2->fsType;
  info.font_style = os2->fsSelection;
  m0.ascender = Round16(os2->sTypoAscender * scale);
  m0.descender = Round16(os2->sTypoDescender * scale);
  info.weight_code = os2->usWeightClass;
  std::string weight = WeightNameFromValue(os2->usWeightClass);
  if (weight.size() > 2)
    for (size_t i = 0; i < weight.size(); ++i)
      weight[i] = char(i == 0 ? std::toupper(static_cast<unsigned char>(weight[i]))
                              : std::tolower(static_cast<unsigned char>(weight[i])));
  StrAssign(&info.weight, weight.c_str());
  static const char* const kWidths[] = {
      "All",    "Ultra-condensed", "Extra-condensed", "Condensed",      "Semi-condensed",
      "Normal", "Semi-expanded",   "Expanded",        "Extra-expanded", "Ultra-expanded"};
  StrAssign(&info.width, os2->usWidthClass <= 9 ? kWidths[os2->usWidthClass] : nullptr);
  tt.os2_y_subscript_x_size = os2->ySubscriptXSize;
  tt.os2_y_subscript_y_size = os2->ySubscriptYSize;
  tt.os2_y_subscript_x_offset = os2->ySubscriptXOffset;
  tt.os2_y_subscript_y_offset = os2->ySubscriptYOffset;
  tt.os2_y_superscript_x_size = os2->ySuperscriptXSize;
  tt.os2_y_superscript_y_size = os2->ySuperscriptYSize;
  tt.os2_y_superscript_x_offset = os2->ySuperscriptXOffset;
  tt.os2_y_superscript_y_offset = os2->ySuperscriptYOffset;
  tt.os2_y_strikeout_size = os2->yStrikeoutSize;
  tt.os2_y_strikeout_position = os2->yStrikeoutPosition;
  tt.os2_s_family_class = os2->sFamilyClass;
  tt.os2_s_typo_ascender = os2->sTypoAscender;
  tt.os2_s_typo_descender = os2->sTypoDescender;
  tt.os2_s_typo_line_gap = os2->sTypoLineGap;
  tt.os2_fs_selection = os2->fsSelection;
  tt.os2_version = os2->version;
  tt.os2_us_max_context = os2->version >= 2 ? os2->usMaxContext : 0;
  std::memcpy(tt.os2_panose, os2->panose, 10);
  std::memcpy(info.panose, os2->panose, 10);
  const uint8_t family = os2->panose[0], proportion = os2->panose[3];
  if (family == 2 || family == 4) info.is_fixed_pitch = proportion == 9;
  if (family == 3 || family == 5) info.is_fixed_pitch = proportion == 3;
  std::copy(std::begin(os2->ulUnicodeRange), std::end(os2->ulUnicodeRange), tt.os2_ul_unicode_range);
  tt.os2_ul_code_page_range1 = os2->ulCodePageRange1;
  tt.os2_ul_code_page_range2 = os2->ulCodePageRange2;
  // Not positive: the export computes the average itself.
  tt.os2_x_avg_width = -os2->xAvgCharWidth;
  const int u = head->unitsPerEm;
  int32_t winAscent = os2->usWinAscent, winDescent = os2->usWinDescent;
  if (winDescent > 65536 - 6 * u) winDescent = -int32_t(int16_t(uint16_t(winDescent)));
  if (std::abs(winDescent + head->yMin) > 4 * u) winDescent = -head->yMin;
  if (std::abs(winAscent - head->yMax) > 4 * u) winAscent = head->yMax;
  tt.os2_us_win_ascent = uint16_t(winAscent);
  tt.os2_us_win_descent = uint16_t(winDescent);
  tt.head_flags |= 0x10000;  // the Windows metrics are the font's own
  if (os2->version >= 2) {
    m0.x_height = Round16(os2->sxHeight * scale);
    m0.cap_height = Round16(os2->sCapHeight * scale);
    defaultCharCode_ = os2->usDefaultChar;
  } else {
    m0.x_height = m0.cap_height = -1;
  }
}

void TT_IMPORTER::ImportHintingTables(FONT* font) {
  TTINFO& tt = font->ttInfo;
  auto copyBytes = [&](int index, uint8_t*& field, uint32_t& length) {
    TTF_TABLE* t = ttf_->Table(index);
    if (!TableUsable(t) || t->sourceLength == 0) return;
    std::vector<uint8_t> bytes;
    if (!t->ReadTableBytes(bytes)) return;
    delete[] field;
    field = new uint8_t[bytes.size()];
    std::memcpy(field, bytes.data(), bytes.size());
    length = uint32_t(bytes.size());
  };
  copyBytes(kcvt, tt.cvt, tt.cvt_length);
  copyBytes(kfpgm, tt.fpgm, tt.fpgm_length);
  copyBytes(kprep, tt.prep, tt.prep_length);
  if (auto* maxp = Usable<maxpTABLE>(ttf_.get(), kmaxp)) {
    tt.max_zones = maxp->maxZones;
    tt.max_twilight_points = maxp->maxTwilightPoints;
    tt.max_storage = maxp->maxStorage;
    tt.max_function_defs = maxp->maxFunctionDefs;
    tt.max_instruction_defs = maxp->maxInstructionDefs;
    tt.max_stack_elements = maxp->maxStackElements;
  }
  ReadGaspRanges(ttf_.get(), tt);
  if (auto* vdmx = Usable<vdmxTABLE>(ttf_.get(), kVDMX)) {
    for (const VdmxRatio& r : vdmx->ratios) {
      if (r.xRatio != 1 || r.yStartRatio != 1 || r.group >= vdmx->groups.size()) continue;
      const VdmxGroup& g = vdmx->groups[r.group];
      delete[] tt.vdmx;
      tt.vdmx = new TTINFO_VDMXRECORD[std::max<size_t>(g.entries.size(), 1)];
      for (size_t i = 0; i < g.entries.size(); ++i)
        tt.vdmx[i] = {g.entries[i].yPelHeight, g.entries[i].yMax, g.entries[i].yMin};
      tt.vdmx_count = int32_t(g.entries.size());
      break;
    }
  }
  auto* head = ttf_->Get<headTABLE>(khead);
  tt.head_flags |= head->flags;
  tt.head_lowest_rec_ppem = head->lowestRecPPEM;
  tt.head_font_direction_hint = uint32_t(int32_t(head->fontDirectionHint));
  tt.head_flags |= 0x10000;
  tt.head_flags &= ~0x40000u;
  auto* hdmx = Usable<hdmxTABLE>(ttf_.get(), khdmx);
  if (hdmx && !hdmx->records.empty()) {
    const size_t n = std::min<size_t>(hdmx->records.size(), 255);
    delete[] tt.hdmx;
    delete[] tt.ppem_list2;
    tt.hdmx = new uint8_t[n];
    tt.ppem_list2 = new uint8_t[n];
    for (size_t i = 0; i < n; ++i) tt.hdmx[i] = tt.ppem_list2[i] = hdmx->records[i].pixelSize;
    tt.hdmx_count = tt.ppem_list2_count = uint8_t(n);
  }
}

void TT_IMPORTER::ImportDeviceTables(FONT* font, uint32_t flags) {
  TTINFO& tt = font->ttInfo;
  auto present = [&](int known) {
    const TTF_TABLE* t = ttf_->Table(known);
    return t && t->sourceLength > 0;
  };
  if (present(kVDMX))
    tt.head_flags |= kTTWriteVDMX;
  else
    tt.head_flags &= ~kTTWriteVDMX;
  auto* hdmx = Usable<hdmxTABLE>(ttf_.get(), khdmx);
  if (!hdmx || hdmx->records.empty()) {
    // No sizes to write widths for: the user lists them in Font Info.
    delete[] tt.hdmx;
    delete[] tt.ppem_list2;
    tt.hdmx = tt.ppem_list2 = nullptr;
    tt.hdmx_count = tt.ppem_list2_count = 0;
  }
  if (hdmx && !hdmx->records.empty() && !present(kLTSH))
    tt.head_flags |= kTTNoLTSH;
  else
    tt.head_flags &= ~kTTNoLTSH;
  // A CFF font's vertical origins without VORG are its side bearings'.
  const bool vorg = std::any_of(ttf_->children.begin(), ttf_->children.end(), [](const TTObject* c) {
    const auto* t = dynamic_cast<const TTF_TABLE*>(c);
    return t && t->tag == FourCC("VORG") && t->sourceLength > 0;
  });
  if ((flags & kTTINoOutlines) && present(kvhea) && !vorg)
    tt.head_flags |= kTTNoVORG;
  else
    tt.head_flags &= ~kTTNoVORG;
}

void TT_IMPORTER::ImportStoredTables(FONT* font, uint32_t flags) {
  const bool all = flags & kTTIStoreTables;
  // A CFF font's TrueType programs are not hinting the model holds: they
  // stay as read, for its OpenType output.
  const bool cff = flags & kTTINoOutlines;
  for (TTObject* child : ttf_->children) {
    auto* t = dynamic_cast<TTF_TABLE*>(child);
    // An empty table (NanumGothic's TSI3) holds nothing to keep, and the
    // OpenType sanitizer rejects a font that lists one.
    if (!t || t->sourceLength == 0) continue;
    const uint32_t tag = t->tag;
    const bool layout = tag == FourCC("GDEF") || tag == FourCC("GPOS") || tag == FourCC("GSUB");
    const bool program = cff && IsTrueTypeProgramTable(tag);
    const bool bitmaps = !bitmapOnlyTables.empty() && IsEmbeddedBitmapTable(tag);
    if (!all && !layout && !program && !bitmaps && IsInterpretedTable(tag) && !IsKeptAsRead(tag)) continue;
    if (IsRebuiltTable(tag)) continue;
    // A table the directory's reader does not decode holds its bytes as
    // read from this file: they are kept without reading them again.
    std::vector<uint8_t> bytes;
    const bool read = typeid(*t) == typeid(TTF_TABLE) && t->loaded && t->data.size() == t->sourceLength;
    if (!read) {
      bytes.resize(t->sourceLength);
      if (file->Seek(int32_t(t->sourceOffset), 0) != int32_t(t->sourceOffset) ||
          file->Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
        continue;
    }
    const std::vector<uint8_t>& kept = read ? t->data : bytes;
    auto* record = new TT_CUSTOM_TABLE();
    uint8_t tagBytes[4];
    PutU32BE(tagBytes, tag);
    record->tag = GetU32LE(tagBytes);
    record->SetData(kept.data(), int(kept.size()));
    font->storedTables.Append(&record, 1);
  }
}

// -------------------------------------------------------------------- glyphs

int TT_IMPORTER::ImportGlyphs(FONT* font, TTProgress progress, uint32_t flags) {
  const int32_t count = ttf_->GetGlyphCount();
  auto* post = Usable<postTABLE>(ttf_.get(), kpost);
  glyphNamesRead = post && post->version != 0x00030000;
  const int32_t step = std::max<int32_t>(1, count / 110);
  if (progress) {
    int32_t range[2] = {0, (flags & kTTIAutohint) ? 2 * count : count};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  font->glyphs->SetSize(0);
  font->glyphs->Grow(count);
  // One glyph's conversion reads its TTGLYPH and those of its components
  // and makes a new GLYPH. When every TTGLYPH is in memory (nothing is read
  // from the file), the glyphs are converted on several threads, a batch at
  // a time, each thread with its own scratch; they join the font in order,
  // with the progress reported as one thread reports it.
  const glyfTABLE* glyf = ttf_->Get<glyfTABLE>(kglyf);
  auto glyph = [glyf](int32_t i) { return glyf ? glyf->Glyph(i) : nullptr; };
  auto convert = [&](TT_GLYPH_CONVERSION& conversion, int32_t i) {
    TTGLYPH* tg = glyph(i);
    std::unique_ptr<GLYPH> g(ConvertTrueTypeGlyph(conversion, font, tg, flags));
    // The post name, when the font has one; the others are named from
    // their Unicode values or by index later.
    // A standard index is read as the published name other programs read
    // from it; a second ".notdef" by index counts as unnamed.
    if (post && (tg->name.HasText() || tg->name.index >= 0)) {
      // A text counts only as read from the table (a glyph of a font without
      // names holds a placeholder).
      const bool text = tg->name.IsTextAsRead();
      std::string name = text ? tg->Name()
                         : tg->name.HasText() || (i >= 1 && tg->name.index == 0)
                             ? ""
                             : PublishedMacGlyphName(tg->name.index);
      if (!name.empty()) g->SetName(name.c_str(), false);
    }
    if (g->nodeCount > 0) {
      // Marking smooth nodes and the outline's key walk the records in
      // order; only the direction test and the reversal look nodes up. A
      // quadratic outline as made here has no curve nodes and no marks on
      // its records, so there is nothing to mark.
      if (flags & kTTICubic) g->MarkSmoothNodes(0);
      if (flags & kTTIOuterCCW) {
        if (g->nodeCount > 10) g->BuildNodeIndex();
        if (g->IsOuterContourClockwise(0))
          g->ReverseContours(nullptr);
        else if (!(flags & kTTIReverse))
          g->MarkReadFromTrueType();
      } else if (!(flags & kTTIReverse)) {
        g->MarkReadFromTrueType();
      }
      g->InvalidateIndex();
    }
    return g;
  };
  bool inMemory = true;
  for (int32_t i = 0; i < count && inMemory; ++i) {
    const TTGLYPH* tg = glyph(i);
    inMemory = tg && tg->resident && (tg->outlineLoaded || tg->kind == TTGLYPH::kEmpty);
  }
  // A glyph converts in a microsecond or two: a thread takes a share only
  // when it gets a thousand of them (its fresh memory costs more than a
  // few hundred save). The threads take runs of glyphs as they come free
  // (composites, many times dearer than outlines, come together); a batch
  // of a thousand glyphs a thread joins the font before the next is
  // converted.
  constexpr int32_t kBatch = 1024, kRun = 16;
  const int threads = inMemory ? std::clamp(count / kGlyphsPerThread, 1, UsableCores()) : 1;
  const int32_t batch = kBatch * threads;
  TT_GLYPH_CONVERSION conversion(*this);
  std::atomic<bool> instructions{false};
  std::vector<std::unique_ptr<GLYPH>> made;
  for (int32_t first = 0; first < count; first += batch) {
    const int32_t n = std::min(batch, count - first);
    made.clear();
    made.resize(size_t(n));
    if (threads > 1) {
      std::atomic<int32_t> next{0};
      ParallelFor(threads, 1, [&](int, int) {
        TT_GLYPH_CONVERSION own(*this);
        for (int32_t run; (run = next.fetch_add(kRun, std::memory_order_relaxed)) < n;)
          for (int32_t k = run; k < std::min(n, run + kRun); ++k) made[size_t(k)] = convert(own, first + k);
        if (own.instructions) instructions = true;
      });
    } else {
      for (int32_t k = 0; k < n; ++k) made[size_t(k)] = convert(conversion, first + k);
    }
    for (int32_t k = 0; k < n; ++k) {
      GLYPH* g = made[size_t(k)].release();
      font->glyphs->Append(&g, 1);
      const int32_t i = first + k;
      if (progress && i % step == 0 && progress(1, i) != 0) {
        abortCode = 2;
        return kTTImportCancelled;
      }
    }
  }
  font->InvalidateNameIndex();
  // A font without any hinting (no programs, no glyph instructions) is
  // written without: its glyphs are marked read without hints, as those of
  // an unhinted PostScript font are, unless hints were made on the way in.
  auto present = [&](int known) {
    const TTF_TABLE* t = ttf_->Table(known);
    return t && t->sourceLength > 0;
  };
  if (!instructions && !conversion.instructions && !present(kfpgm) && !present(kprep) && !present(kcvt))
    for (int32_t i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->GetGlyph(i); g && g->nodeCount > 0) g->MarkReadWithoutHints();
  return kTTImportOk;
}

void TT_IMPORTER::ImportBitmaps(FONT* font) {
  auto* ebdt = ttf_->Get<ebdtTABLE>(kEBDT);
  if (!TableUsable(ebdt)) return;
  for (int32_t s = 0; s < ebdt->ChildCount(); ++s) {
    TTBitmapTable* strike = ebdt->Strike(s);
    if (!strike || strike->bitDepth != 1) continue;
    for (int32_t k = 0; k < strike->ChildCount(); ++k) {
      TTBitglyphTable* b = strike->Glyph(k);
      if (!b || b->bitmap.empty() || b->glyphIndex >= font->GlyphCount()) continue;
      GLYPH* g = font->GetGlyph(b->glyphIndex);
      if (!g) continue;
      AppendBitmap(g, *strike, *b);
    }
  }
}

// ------------------------------------------------------------- Unicode values

void TT_IMPORTER::ImportUnicodes(FONT* font, uint32_t flags) {
  (void)flags;
  auto* cmap = Usable<cmapTABLE>(ttf_.get(), kcmap);
  font->ttInfo.head_flags &= ~kTTCmapRead;
  if (!cmap) return;
  font->ttInfo.head_flags |= kTTCmapRead;
  TTcmapSubtable* sub = cmapTABLE::FindSubtable(cmap, kPlatformWindows, 1);
  symbol_ = macRoman_ = false;
  if (!sub && (sub = cmapTABLE::FindSubtable(cmap, kPlatformWindows, 0))) {
    symbol_ = true;
    font->info.ms_charset = 2;
    StrFree(&font->info.pcl_chars_set);
  }
  for (uint16_t e : {4, 3, 2, 1, 0})
    if (!sub) sub = cmapTABLE::FindSubtable(cmap, kPlatformUnicode, e);
  // A font of a full-repertoire subtable alone (as colour emoji fonts are).
  if (!sub) sub = cmapTABLE::FindSubtable(cmap, kPlatformWindows, 10);
  if (!sub && (sub = cmapTABLE::FindSubtable(cmap, kPlatformMac, 0))) macRoman_ = true;
  const int32_t glyphCount = font->GlyphCount();
  if (font->encoding) font->encoding->Clear();
  if (!font->encoding) font->encoding = new ENCODING();
  for (int c = 0; c < 256; ++c) font->encoding->SetName(c, nullptr);
  // The cell of the Latin-1 code page that first holds a value: a table of
  // the values below 256 and a short list of the others.
  std::array<int16_t, 256> latin1Low;
  latin1Low.fill(-1);
  std::vector<std::pair<uint16_t, int16_t>> latin1High;
  if (!symbol_ && !macRoman_)
    if (const int32_t* page = CodePageByIndex(0))
      for (int c = 0; c < 256; ++c) {
        const int32_t u = page[1 + c];
        if (u >= 0 && u < 256 && latin1Low[size_t(u)] < 0) latin1Low[size_t(u)] = int16_t(c);
        if (u >= 256 && u < 65536 &&
            std::none_of(latin1High.begin(), latin1High.end(), [&](const auto& e) { return e.first == u; }))
          latin1High.push_back({uint16_t(u), int16_t(c)});
      }
  // Each value listed once: in order of values, searched by halves.
  std::sort(latin1High.begin(), latin1High.end());
  auto latin1 = [&](uint32_t u) -> int {
    if (u < 256) return latin1Low[u];
    const auto at = std::lower_bound(latin1High.begin(), latin1High.end(), u,
                                     [](const std::pair<uint16_t, int16_t>& e, uint32_t v) { return e.first < v; });
    return at != latin1High.end() && at->first == u ? at->second : -1;
  };
  const int32_t* macPage = macRoman_ ? CodePageByIndex(9) : nullptr;
  auto nameFor = [&](GLYPH* g, uint32_t u) {
    if (g->name && g->name[0]) return;
    char name[NAMETABLE::kNameBufferSize] = {};
    if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(name, u) && name[0]) g->SetName(name, false);
  };
  auto defaultChar = [&](GLYPH* g, uint32_t u) {
    if (defaultCharCode_ > 0 && u == defaultCharCode_ && g->name) StrAssign(&font->defaultCharacter, g->name);
  };
  if (sub) {
    const uint32_t codes = std::min<uint32_t>(65536, uint32_t(sub->glyphMap.size()));
    const uint16_t* map = sub->glyphMap.data();
    for (uint32_t c = 0; c < codes; ++c) {
      // Most of the map is empty: passed 64 codes at a time, then sixteen.
      if ((c & 63) == 0 && c + 64 <= codes && NoCodeMapped64(map + c)) {
        c += 63;
        continue;
      }
      if ((c & 15) == 0 && c + 16 <= codes) {
        uint64_t sixteen[4];
        std::memcpy(sixteen, map + c, sizeof sixteen);
        if ((sixteen[0] | sixteen[1] | sixteen[2] | sixteen[3]) == 0) {
          c += 15;
          continue;
        }
      }
      const uint16_t gid = map[c];
      if (gid == 0 || gid >= glyphCount) continue;
      GLYPH* g = font->GetGlyph(gid);
      if (!g) continue;
      uint32_t u = c;
      if (macRoman_) u = c < 256 && macPage ? uint32_t(macPage[1 + c]) : 0xFFFFFFFFu;
      if (u != 0xFFFFFFFFu && u != 0xFFFF) {
        g->AddUnicode(u, false);
        nameFor(g, u);
        defaultChar(g, u);
      }
      int slot = symbol_ ? int(c) - 0xF000 : macRoman_ ? int(c) : latin1(c);
      if (slot >= 0 && slot < 256 && g->name && !font->encoding->GetName(slot)) font->encoding->SetName(slot, g->name);
    }
    if (sub->format == 12)
      for (const CmapGroup& grp : sub->groups)
        for (uint32_t c = grp.startCharCode; c <= grp.endCharCode && c <= 0x10FFFF; ++c) {
          const uint32_t gid = grp.startGlyphID + (c - grp.startCharCode);
          if (gid == 0 || gid >= uint32_t(glyphCount)) continue;
          GLYPH* g = font->GetGlyph(int(gid));
          if (!g) continue;
          if (g->FindUnicode(c) < 0) g->AddUnicode(c, false);
          nameFor(g, c);
          defaultChar(g, c);
        }
  }
  // Supplementary planes of a (3, 10) subtable.
  if (TTcmapSubtable* full = cmapTABLE::FindSubtable(cmap, kPlatformWindows, 10); full && full != sub)
    for (const CmapGroup& grp : full->groups)
      for (uint32_t c = std::max<uint32_t>(grp.startCharCode, 0x10000); c <= grp.endCharCode && c <= 0x10FFFF; ++c) {
        const uint32_t gid = grp.startGlyphID + (c - grp.startCharCode);
        if (gid == 0 || gid >= uint32_t(glyphCount)) continue;
        GLYPH* g = font->GetGlyph(int(gid));
        if (!g) continue;
        if (g->FindUnicode(c) < 0) g->AddUnicode(c, false);
        if (!g->name || !g->name[0]) {
          char name[32];
          std::snprintf(name, sizeof name, "u%X", c);
          g->SetName(name, false);
        }
      }
  // Every glyph's name match, for the values added above as well.
  for (int i = 0; i < glyphCount; ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->UpdateNameMatch();
  font->encoding->FillUnicodes();
  font->CheckNameIndexWhenUsed();
}

// The advance widths of hmtx, which layout takes over the outlines' own,
// for fonts whose outlines are not glyf (one master).
void TT_IMPORTER::ImportHmtxAdvances(FONT* font) {
  auto* hhea = Usable<hheaTABLE>(ttf_.get(), khhea);
  TTF_TABLE* hmtx = ttf_->Table(khmtx);
  if (!hhea || !TableUsable(hmtx) || font->LayerCount() != 1) return;
  std::vector<uint8_t> bytes;
  if (!hmtx->ReadTableBytes(bytes)) return;
  const size_t longMetrics = std::min<size_t>(hhea->numberOfMetrics, bytes.size() / 4);
  uint16_t advance = 0;
  for (int i = 0; i < font->GlyphCount() && longMetrics > 0; ++i) {
    if (size_t(i) < longMetrics) advance = GetU16BE(bytes.data() + 4 * size_t(i));
    if (GLYPH* g = font->GetGlyph(i))
      g->SetAdvance(0, RoundToLong(advance * scale), PackedY(g->GetAdvance(0, nullptr)));
  }
}

// ------------------------------------------------------------ kerning, hdmx

void TT_IMPORTER::ImportKernPairs(FONT* font) {
  auto* kern = Usable<kernTABLE>(ttf_.get(), kkern);
  if (!kern) return;
  for (int32_t s = 0; s < kern->ChildCount(); ++s) {
    auto* sub = dynamic_cast<TTkernSubtable*>(kern->Child(s));
    if (!sub) continue;
    for (const TTkernPair& p : sub->pairs) {
      if (p.value == 0 || p.left >= font->GlyphCount() || p.right >= font->GlyphCount()) continue;
      GLYPH* g = font->GetGlyph(p.left);
      if (g) g->SetKerningPair(p.right, RoundToLong(p.value * scale), 0, false, nullptr);
    }
  }
}

void TT_IMPORTER::ImportHdmxWidths(FONT* font) {
  auto* hdmx = Usable<hdmxTABLE>(ttf_.get(), khdmx);
  const TTINFO& tt = font->ttInfo;
  if (!hdmx || hdmx->records.empty() || tt.hdmx_count == 0) return;
  std::vector<uint8_t> widths(tt.hdmx_count);
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->ttdata) continue;
    for (size_t k = 0; k < widths.size(); ++k) {
      const HdmxRecord& r = hdmx->records[std::min(k, hdmx->records.size() - 1)];
      widths[k] = size_t(i) < r.widths.size() ? r.widths[size_t(i)] : 0;
    }
    g->ttdata->SetHdmx(widths.data(), int(widths.size()));
  }
}

int TT_IMPORTER::Autohint(FONT* font, TTProgress progress) {
  font->AutoZones();
  int16_t pairs[STEMFINDER::kMaxZones][2];
  int zoneCount = 0;
  GetZones(*font, pairs, &zoneCount, 0);
  SHINT zones[STEMFINDER::kMaxZones];
  for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
  const AUTOHINTSETTINGS settings = AUTOHINTSETTINGS::FromOptions(Preferences());
  const int count = font->GlyphCount();
  const int step = std::max(1, count / 110);
  for (int i = 0; i < count; ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (g && g->nodeCount > 0) {
      g->BuildNodeIndex();
      AutoHint(g, 0, zones, zoneCount, 0, font->info.upm, &settings);
      g->UpdateHintReplaceFlags();
      g->InvalidateIndex();
    }
    if (progress && i % step == 0 && progress(1, count + i) != 0) {
      abortCode = 2;
      return kTTImportCancelled;
    }
  }
  ZonesFromBlueValues(*font);
  AutoStems(font, 0, 6, 6, false, Preferences());
  return kTTImportOk;
}

void TT_IMPORTER::RemoveEmptyGlyphs(FONT* font) {
  for (int i = font->GlyphCount() - 1; i >= 0; --i) {
    GLYPH* g = font->GetGlyph(i);
    if (g && (g->nodeCount > 0 || PackedX(g->GetAdvance(0, nullptr)) != 0 || (g->components && g->components->count)))
      continue;
    font->DeleteGlyphs(i, i);
  }
}

// -------------------------------------------------- names and bitmaps alone

int TT_IMPORTER::ReadTrueTypeDisplayName(char* buffer, int size) {
  if (abortCode || !buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!ttf_) {
    ttf_ = std::make_unique<TTF>();
    ttf_->sfntStart = headerOffset;
  }
  if (!ttf_->ReadNameTable(file)) return 0;
  auto* name = Usable<nameTABLE>(ttf_.get(), kname);
  if (!name) return 0;
  static const int kLanguages[] = {1033, 2057, 3081, 4105, 5129, 0};
  for (int platform : {kPlatformWindows, kPlatformMac})
    for (int lang : kLanguages) {
      if (const char* full = name->FindString(lang, 4, uint16_t(platform)); full && *full) {
        std::snprintf(buffer, size_t(size), "%s", full);
        return 1;
      }
      if (const char* family = name->FindString(lang, 1, uint16_t(platform)); family && *family) {
        const char* style = name->FindString(lang, 2, uint16_t(platform));
        if (style && *style)
          std::snprintf(buffer, size_t(size), "%s %s", family, style);
        else
          std::snprintf(buffer, size_t(size), "%s", family);
        return 1;
      }
    }
  return 0;
}

int TT_IMPORTER::ImportTrueTypeBitmaps(FONT* font, int replace, const std::function<void(int)>& beforeGlyph) {
  if (abortCode || !font) return 0;
  if (!ttf_) {
    ttf_ = std::make_unique<TTF>();
    ttf_->sfntStart = headerOffset;
  }
  if (!ttf_->ReadBitmapTables(file)) return 0;
  auto* cmap = Usable<cmapTABLE>(ttf_.get(), kcmap);
  auto* ebdt = Usable<ebdtTABLE>(ttf_.get(), kEBDT);
  if (!cmap || !ebdt) return 0;
  TTcmapSubtable* sub = nullptr;
  bool symbol = false;
  const std::pair<int, int> order[] = {{3, 1}, {3, 0}, {0, 0}, {0, 1}, {1, 0}};
  for (auto [p, e] : order)
    if (!sub && (sub = cmapTABLE::FindSubtable(cmap, uint16_t(p), uint16_t(e)))) symbol = p == 3 && e == 0;
  for (int e = 1; e <= 32 && !sub; ++e) sub = cmapTABLE::FindSubtable(cmap, 1, uint16_t(e));
  if (!sub) return 0;
  std::vector<uint32_t> unicodeOf(65536, 0xFFFFFFFFu);
  for (uint32_t c = 0; c < sub->glyphMap.size(); ++c) {
    uint16_t gid = sub->glyphMap[c];
    if (gid && gid < unicodeOf.size() && unicodeOf[gid] == 0xFFFFFFFFu)
      unicodeOf[gid] = symbol && c >= 0xF000 ? c - 0xF000 : c;
  }
  std::vector<int> glyphOf(65536, -1);
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i))
      for (int k = 0; k < g->UnicodeCount(); ++k) {
        uint32_t u = g->GetUnicode(k);
        if (symbol && u >= 0xF000 && u <= 0xF0FF) u -= 0xF000;
        if (u < 65536 && glyphOf[u] < 0) glyphOf[u] = i;
      }
  std::vector<bool> touched(size_t(font->GlyphCount()), false);
  for (int32_t s = 0; s < ebdt->ChildCount(); ++s) {
    TTBitmapTable* strike = ebdt->Strike(s);
    if (!strike || strike->bitDepth != 1) continue;
    for (int32_t k = 0; k < strike->ChildCount(); ++k) {
      TTBitglyphTable* b = strike->Glyph(k);
      if (!b || b->bitmap.empty() || b->width == 0 || b->height == 0 || b->glyphIndex >= unicodeOf.size()) continue;
      const uint32_t u = unicodeOf[b->glyphIndex];
      if (u >= 65536 || glyphOf[u] <= 0) continue;
      GLYPH* g = font->GetGlyph(glyphOf[u]);
      if (!touched[size_t(glyphOf[u])]) {
        // Emptied once, so that every strike of the file stays.
        touched[size_t(glyphOf[u])] = true;
        if (beforeGlyph) beforeGlyph(glyphOf[u]);
        if (replace) g->ClearBitmaps();
      }
      // At most one record a size: the file's takes the old one's place.
      for (int i = 0; i < g->bitmaps.count; ++i)
        if (g->bitmaps.data[i].ppem == strike->ppem) {
          delete g->bitmaps.data[i].image;
          g->bitmaps.RemoveAt(i);
          break;
        }
      AppendBitmap(g, *strike, *b);
    }
  }
  return 1;
}

}  // namespace vx
