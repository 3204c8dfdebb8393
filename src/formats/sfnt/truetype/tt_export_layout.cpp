// The tables of an exported TrueType font that come from beyond the
// outlines: VDMX, OpenType layout (GDEF from the glyphs' layout data, GSUB
// and GPOS compiled from the feature code) and the font's stored tables.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/rounding.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/truetype/tt_export_stages.h"
#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/variation_tables.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "opentype/lookup_cycle.h"
#include "opentype/ot_tag.h"
#include "platform/safe_file.h"

namespace vx {

namespace {

uint32_t TagOf(const TT_CUSTOM_TABLE* t) { return t->FileTag(); }

bool IsTest(const TT_EXPORT_CONTEXT& c) { return (c.flags & kTTETestFont) != 0; }

}  // namespace

void PutRawTable(TTF* ttf, uint32_t tag, const uint8_t* bytes, uint32_t length) {
  const int known = FindKnownTable(tag);
  if (known >= 0 && known != kGDEF && known != kGPOS && known != kGSUB && known != kmort) {
    ttf->RemoveTable(known);
  } else {
    for (int32_t i = 0; i < ttf->ChildCount(); ++i) {
      auto* t = dynamic_cast<TTF_TABLE*>(ttf->Child(i));
      if (!t || t->tag != tag) continue;
      ttf->RemoveChild(i);
      for (auto& s : ttf->slots)
        if (s > i) --s;
      ttf->otherTables.erase(std::remove(ttf->otherTables.begin(), ttf->otherTables.end(), i), ttf->otherTables.end());
      for (auto& o : ttf->otherTables)
        if (o > i) --o;
      break;
    }
  }
  auto* table = new TTF_TABLE(tag, ttf, length, 0, 0);
  table->data.assign(bytes, bytes + length);
  table->dataSize = length;
  table->loaded = true;
  table->state = ttsChanged;
  ttf->AddTable(table);
}

// -------------------------------------------------------------------- VDMX

void ExportVdmx(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  const TTINFO& tt = font->ttInfo;
  auto* head = ttf->Get<headTABLE>(khead);
  auto* os2 = ttf->Get<OS2TABLE>(kOS2);
  auto* cmap = ttf->Get<cmapTABLE>(kcmap);
  if (!head || !os2 || head->unitsPerEm == 0) return;
  const int64_t U = head->unitsPerEm, A = os2->usWinAscent, D = os2->usWinDescent;
  const bool symbol = font->info.ms_charset == 2;

  // The glyphs of the codes 0x20 to 0xFF.
  std::vector<int32_t> glyphs;
  TTcmapSubtable* sub = cmapTABLE::FindSubtable(cmap, 3, symbol ? 0 : 1);
  bool macSub = false;
  if (!sub) sub = cmapTABLE::FindSubtable(cmap, 0, 3);
  if (!sub) {
    sub = cmapTABLE::FindSubtable(cmap, 1, 0);
    macSub = sub != nullptr;
  }
  for (uint32_t c = 0x20; c <= 0xFF; ++c) {
    int32_t g = 0;
    const uint32_t u = symbol ? 0xF000 + c : WindowsLatin1Char(int(c));
    if (sub)
      g = sub->Glyph(macSub || sub->format == 0 ? c : u);
    else
      g = context.Generated(font->FindGlyphByUnicode(u));
    if (g > 0) glyphs.push_back(g);
  }

  bool needed = IsTest(context);
  std::vector<VdmxEntry> records;
  for (int64_t p = 8; p <= 255; ++p) {
    const int16_t yMax = int16_t((A * p + U - 1) / U);
    const int16_t yMin = int16_t(-((D * p + U - 1) / U));
    records.push_back({uint16_t(p), yMax, yMin});
  }
  // Zone deltas act on the hinting's zones, which the hinter prepares;
  // without one there is no zone for them to move.
  const double r = TrueTypeValueRatio(font, ttf);
  if (A != RoundToLong(tt.os2_us_win_ascent * r) || D != RoundToLong(tt.os2_us_win_descent * r)) needed = true;
  if (context.keep && tt.vdmx && tt.vdmx_count > 0)
    for (VdmxEntry& e : records)
      for (int i = 0; i < tt.vdmx_count; ++i)
        if (tt.vdmx[i].y_pel_height == e.yPelHeight) {
          e.yMin = std::min(e.yMin, tt.vdmx[i].y_min);
          e.yMax = std::max(e.yMax, tt.vdmx[i].y_max);
          break;
        }
  for (int32_t G : glyphs) {
    const GLYPH* fg = font->GetGlyph(context.Source(G));
    std::vector<std::pair<int32_t, int>> entries{{G, 0}};
    if (fg && fg->components)
      for (int c = 0; c < fg->components->count; ++c)
        entries.emplace_back(context.Generated(fg->components->data[c].index),
                             PackedY(fg->components->data[c].shift[0]));
    for (const auto& [g, dy] : entries) {
      if (g < 0 || g >= int32_t(context.hintKinds.size())) continue;
      if (context.hintKinds[size_t(g)] == kTTHintKept) continue;
      const TTGLYPH* tg = ttf->GetGlyph(G);
      if (!tg) continue;
      if (A <= tg->yMax + dy || tg->yMin + dy <= -D) needed = true;
    }
  }
  if (!needed && tt.vdmx && tt.vdmx_count > 0) {
    records.clear();
    for (int i = 0; i < tt.vdmx_count; ++i)
      records.push_back({tt.vdmx[i].y_pel_height, tt.vdmx[i].y_max, tt.vdmx[i].y_min});
  }
  if (records.empty()) return;
  auto* vdmx = ttf->Get<vdmxTABLE>(kVDMX);
  if (!vdmx) {
    vdmx = new vdmxTABLE(ttf);
    ttf->AddTable(vdmx);
  }
  vdmx->Reset();
  vdmx->version = 1;
  VdmxRatio ratio;
  ratio.bCharSet = 1, ratio.xRatio = 1, ratio.yStartRatio = 1, ratio.yEndRatio = 1, ratio.group = 0;
  vdmx->ratios = {ratio};
  vdmx->numRatios = 1;
  VdmxGroup group;
  group.recs = uint16_t(records.size());
  uint16_t lo = 0xFFFF, hi = 0;
  for (const VdmxEntry& e : records) lo = std::min(lo, e.yPelHeight), hi = std::max(hi, e.yPelHeight);
  group.startsz = uint8_t(std::min<uint16_t>(lo, 255));
  group.endsz = uint8_t(std::min<uint16_t>(hi, 255));
  group.entries = records;
  vdmx->groups = {group};
  vdmx->numRecs = 1;
  vdmx->state = ttsChanged;
}

// ------------------------------------------------------------------ layout

namespace {

// The generated font's glyphs, by generated index, for reading its
// compiled tables.
class GENERATED_GLYPHS : public OT_GLYPHSOURCE {
 public:
  GENERATED_GLYPHS(const TT_EXPORT_CONTEXT& context, FONT* font) : context_(context), font_(font) {}
  bool GlyphExists(uint16_t id) const override { return Glyph(id) != nullptr; }
  std::string GlyphName(uint16_t id) const override {
    const GLYPH* g = Glyph(id);
    return g && g->name ? g->name : "";
  }

 private:
  const GLYPH* Glyph(uint16_t id) const {
    const int32_t g = id < context_.glyphCount ? context_.Source(id) : -1;
    return g >= 0 && g < font_->GlyphCount() ? font_->GetGlyph(g) : nullptr;
  }
  const TT_EXPORT_CONTEXT& context_;
  FONT* font_;
};

// The compiled layout as VOLT project text in the font's stored table
// "TSIV", replacing an older one. This changes the font.
void StoreVoltProject(TT_EXPORT_CONTEXT& context, FONT* font, FEATURETABLES& tables) {
  std::string text;
  try {
    OT_DATA data;
    GENERATED_GLYPHS glyphs(context, font);
    if (!tables.gpos.empty()) data.ReadTable(tables.gpos.data(), uint32_t(tables.gpos.size()), OT_KIND_GPOS, &glyphs);
    if (!tables.gsub.empty()) data.ReadTable(tables.gsub.data(), uint32_t(tables.gsub.size()), OT_KIND_GSUB, &glyphs);
    data.SetData(nullptr, 0);
    std::ostringstream out;
    std::vector<int32_t> order(context.order.begin(), context.order.end());
    if (order.empty())
      for (int32_t i = 0; i < context.glyphCount; ++i) order.push_back(i);
    WriteVoltProject(data, out, font, &order);
    text = out.str();
  } catch (...) {
    if (context.log) context.log(1, "the VOLT project could not be written");
    return;
  }
  for (int i = font->FindStoredTable("TSIV"); i >= 0; i = font->FindStoredTable("TSIV")) {
    delete[] font->storedTables.data[i]->data;
    delete font->storedTables.data[i];
    font->storedTables.RemoveAt(i);
  }
  auto* table = new TT_CUSTOM_TABLE();
  table->tag = uint32_t('T') | uint32_t('S') << 8 | uint32_t('I') << 16 | uint32_t('V') << 24;
  table->SetData(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
  table->length = uint32_t(text.size());
  font->storedTables.Append(&table, 1);
}

}  // namespace

void ExportLayout(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  // A font of Apple layout alone, as read, keeps to its Apple tables: a
  // GSUB or GPOS made of them would be what shapers take instead.
  if (IsTest(context) || AppleLayoutAsRead(font)) return;
  const OPTIONS& prefs = ExportPreferences(context);
  OT_DATA* data = FontLayoutData(font, false);
  const bool features =
      (context.flags & kTTEFeatures) && data && (!data->featureBlocks.empty() || !data->PrefixEmpty());
  // A kern feature compiled beside stored layout tables would replace
  // their GPOS and lose every lookup in it.
  // Nor is one made for a font that kerned through its kern table alone,
  // while that table is written.
  const bool kernTableAlone = (font->ttInfo.head_flags & kTTKernTableOnly) && (context.flags & kTTEKernTable);
  const bool kern =
      font->CountKerningPairs(0) > 0 && context.options.TTEWriteKernFeature && !context.binaryLayout && !kernTableAlone;
  if (!features && !kern) return;
  if (data && prefs.TTEExportOT && prefs.OTWriteGDEF) {
    std::vector<GDEF_GLYPH> glyphs(size_t(std::max(context.glyphCount, 0)));
    bool any = false;
    for (int32_t i = 0; i < context.glyphCount; ++i) {
      const GLYPH* glyph = font->GetGlyph(context.Source(i));
      if (!glyph || !glyph->otdata) continue;
      GDEF_GLYPH& d = glyphs[size_t(i)];
      d.hasData = true;
      d.glyphClass = glyph->otdata->glyphClass;
      for (int c = 0; c < glyph->otdata->carets.count; ++c) d.carets.push_back(glyph->otdata->carets.data[c].value);
      any = true;
    }
    uint32_t size = 0;
    if (any)
      if (auto bytes = BuildGDEFTable(size, &glyphs, GDEF_PART_CLASSES | GDEF_PART_CARETS); bytes && size) {
        PutRawTable(ttf, FourCC("GDEF"), bytes.get(), size);
        context.madeGDEF = true;
      }
  }
  // A prefix of blanks and comments (a font read without layout tables
  // keeps a line break) gives the compiler nothing to do.
  const bool blocks = data && (data->PrefixHasCode() ||
                               std::any_of(data->featureBlocks.begin(), data->featureBlocks.end(),
                                           [](const auto& b) { return b && !OpenTypeTagEquals(b->tag, "MORT"); }));
  if (!prefs.TTEExportOT || !(kern || (features && blocks))) return;

  // Layout that cannot be compiled stops the export, as it stops an
  // OpenType one: a font written without it would lose the user's
  // features with nothing to show for it.
  const auto stop = [&](const std::string& why) {
    context.result = kTTEStopped;
    context.stopReason = why;
  };
  FEATURECOMPILER* host = nullptr;
  // A staged file the host could not write ends it with a "file error"
  // that says why; the stop gives it on.
  std::string fileError;
  const FEATUREMESSAGE sink = [&](int type, const std::string& text) {
    if (type == 3 && text.rfind("file error", 0) == 0) fileError = text;
    if (context.log) context.log(type, text);
  };
  try {
    host = FEATURECOMPILER::CreateForFont(context.featureFolder.c_str(), sink);
  } catch (...) {
    if (context.log) context.log(2, "no temporary folder for the feature compiler");
    return stop("there is no temporary folder for the feature compiler");
  }
  struct Release {
    FEATURECOMPILER* host;
    ~Release() { FEATURECOMPILER::DestroyForFont(host); }
  } release{host};
  // Glyphs go by the names the compiler knows them by, as in the stub font
  // it compiles against; the text lives in its private folder only.
  const std::string text = CompilerFeatureText(font, prefs.OTAddClasses != 0, features, kern, "MORT", prefs);
  const std::string path = (host->Folder() / "export.fea").string();
  {
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
      const int reason = errno;
      return stop("the feature code could not be written for the compiler" +
                  (reason ? ": " + vx::WriteFailureText(reason) : std::string()));
    }
  }
  FEATURETABLES tables;
  try {
    if (!host->CollectTables(0, font, path.c_str(), &tables, prefs.OTOldContextRule, context.order.data(),
                             int(context.order.size())))
      return stop("the feature code could not be compiled");
  } catch (...) {
    // The compiler has reported the failure through the sink.
    return stop(fileError.empty() ? "the feature code could not be compiled"
                                  : "the feature code could not be written for the compiler: " + fileError);
  }
  // The value read stays unless the compiled layout reaches further.
  if (auto* os2 = ttf->Get<OS2TABLE>(kOS2))
    os2->usMaxContext = uint16_t(std::max<int>(host->CompilerCall(), ReadMaxContext(font->ttInfo)));
  context.leftOutLookups = host->LeftOutLookups();
  if (!tables.gsub.empty()) {
    PutRawTable(ttf, FourCC("GSUB"), tables.gsub.data(), uint32_t(tables.gsub.size()));
    context.madeGSUB = true;
  }
  if (!tables.gpos.empty()) {
    PutRawTable(ttf, FourCC("GPOS"), tables.gpos.data(), uint32_t(tables.gpos.size()));
    context.madeGPOS = true;
  }
  // The compiled GDEF holds the glyphs' classes and carets too (the text
  // hands them over) and the mark classes and sets the lookups' flags name,
  // which the one built above lacks.
  if (!tables.gdef.empty() && prefs.OTWriteGDEF) {
    PutRawTable(ttf, FourCC("GDEF"), tables.gdef.data(), uint32_t(tables.gdef.size()));
    context.madeGDEF = true;
  }
  if (context.options.TTEExportVOLT) StoreVoltProject(context, font, tables);
}

// ----------------------------------------------------------- stored tables

void ExportStoredTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  const OPTIONS& prefs = ExportPreferences(context);
  const bool keepOrder = (context.flags & kTTEKeepOrder) != 0;
  // The tables the export builds itself; a stored copy would undo the
  // user's edits, and a signature would no longer match the new bytes.
  static const uint32_t kBuilt[] = {FourCC("glyf"), FourCC("loca"), FourCC("head"), FourCC("hhea"), FourCC("maxp"),
                                    FourCC("hmtx"), FourCC("vhea"), FourCC("vmtx"), FourCC("post"), FourCC("cmap"),
                                    FourCC("name"), FourCC("OS/2"), FourCC("hdmx"), FourCC("LTSH"), FourCC("VDMX"),
                                    FourCC("kern"), FourCC("DSIG")};
  for (int i = 0; i < font->storedTables.count; ++i) {
    const TT_CUSTOM_TABLE* t = font->storedTables.data[i];
    if (!t) continue;
    const uint32_t tag = TagOf(t);
    if (std::any_of(std::begin(kBuilt), std::end(kBuilt), [&](uint32_t b) { return b == tag; })) continue;
    if (std::find(context.leftOutTables.begin(), context.leftOutTables.end(), tag) != context.leftOutTables.end())
      continue;
    // Nor does it replace the hinting programs or gasp made for this file;
    // programs stored beside CFF outlines were not made for glyf ones.
    if (IsTrueTypeProgramTable(tag)) continue;
    const int known = FindKnownTable(tag);
    if (known >= 0 && known != kGDEF && known != kGPOS && known != kGSUB && ttf->HasContents(known)) continue;
    // Apple's morph tables name glyphs by index; the older mort goes out
    // while the preferences ask for it.
    if ((tag == FourCC("morx") || tag == FourCC("mort") || tag == FourCC("feat")) && !keepOrder) continue;
    if (tag == FourCC("mort") && !prefs.OTWriteMort) continue;
    if (tag == FourCC("GDEF") && !(keepOrder && prefs.TTEExportOT && prefs.OTWriteGDEF && !context.madeGDEF)) continue;
    if (tag == FourCC("GPOS") && !(keepOrder && prefs.TTEExportOT && !context.madeGPOS)) continue;
    if (tag == FourCC("GSUB") && !(keepOrder && prefs.TTEExportOT && !context.madeGSUB)) continue;
    // A stored lookup that calls itself would make a font whose layout
    // never ends: the generation stops and says so.
    if ((tag == FourCC("GSUB") || tag == FourCC("GPOS")) && t->data)
      if (const std::string cycle = BinaryLookupCycle(t->data, t->length, tag == FourCC("GPOS")); !cycle.empty()) {
        if (context.log)
          context.log(3, "<" + context.fullName + "> the font's " + (tag == FourCC("GPOS") ? "GPOS" : "GSUB") +
                             " table has lookups that call themselves: " + cycle);
        context.result = kTTEStopped;
        return;
      }
    if ((tag == FourCC("GDEF") || tag == FourCC("GPOS") || tag == FourCC("GSUB")) && t->data) {
      const std::vector<uint8_t> layout = WithoutVariations(tag, t->data, t->length);
      PutRawTable(ttf, tag, layout.data(), uint32_t(layout.size()));
      continue;
    }
    PutRawTable(ttf, tag, t->data, t->data ? t->length : 0);
  }
}

}  // namespace vx
