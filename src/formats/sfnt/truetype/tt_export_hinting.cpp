// The export's TrueType hinting: the interpreter and program builder of one
// generated font (zones, stems, fpgm, prep, cvt and the 'maxp' limits), and
// each glyph's program, compiled from its visual hint commands or
// autohinted, on the points the file stores for it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/truetype/tt_export_stages.h"
#include "formats/sfnt/tth_hinting.h"
#include "framework/settings/options.h"
#include "geometry/hinting/font_stems.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"

namespace vx {

namespace {

// The PostScript zones of the first master as (lower edge, height) pairs.
std::vector<SHINT> BlueZones(const FONT& font) {
  int16_t pairs[STEMFINDER::kMaxZones][2];
  int count = 0;
  GetZones(font, pairs, &count, 0);
  std::vector<SHINT> zones;
  for (int z = 0; z < std::min(count, STEMFINDER::kMaxZones); ++z) zones.push_back(SHINT{pairs[z][0], pairs[z][1]});
  return zones;
}

int16_t Scaled(int v, double scale) { return int16_t(std::clamp<int32_t>(RoundToLong(v * scale), -32768, 32767)); }

// The working copy's hints and advance brought to the file's units, as its
// nodes already are; the advance is put back by the destructor.
class FILE_UNITS {
 public:
  FILE_UNITS(GLYPH* g, double scale) : g_(g), advance_(g->metrics[0][0]) {
    if (scale == 1.0) return;
    g->metrics[0][0] = Scaled(advance_, scale);
    if (!g->hints) return;
    for (int kind : {1, 2})
      for (int i = 0; g->hints->Hints(kind) && i < g->hints->HintCount(kind); ++i) {
        SHINT* h = g->hints->Hint(kind, i);
        h->position = Scaled(h->position, scale);
        // Ghost hints keep their marker widths.
        if (h->width != -20 && h->width != -21) h->width = Scaled(h->width, scale);
      }
  }
  ~FILE_UNITS() { g_->metrics[0][0] = advance_; }
  FILE_UNITS(const FILE_UNITS&) = delete;
  FILE_UNITS& operator=(const FILE_UNITS&) = delete;

 private:
  GLYPH* g_;
  int16_t advance_;
};

class BUILT_IN_EXPORT_HINTER : public TT_EXPORT_HINTER {
 public:
  void PrepareFont(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, bool keep) override;
  uint8_t HintGlyph(const TT_EXPORT_CONTEXT& context, FONT* font, GLYPH* copy, TTGLYPH* glyph, bool autohint,
                    TT_GLYPH_HINTING* out) override;
  std::unique_ptr<TT_EXPORT_HINTER> Fork() const override;

 private:
  std::unique_ptr<TTH_FONT_HINTER> hinter_;
  FONT* font_ = nullptr;
  bool keepPrograms_ = false;  // the font's stored programs are extended
  std::vector<SHINT> zones_;   // in the file's units
  int upm_ = 1000;             // the file's units per em
  double scale_ = 1.0;
  AUTOHINTSETTINGS settings_;
  QUADRATIC_STEM_HINTER stems_;
};

void BUILT_IN_EXPORT_HINTER::PrepareFont(TT_EXPORT_CONTEXT& c, FONT* font, TTF* ttf, bool keep) {
  hinter_.reset();
  font_ = font;
  const bool autohint = (c.flags & kTTEAutohint) != 0;
  // Zones for the glyphs' PostScript hints, derived from the outlines when
  // the font has no blue values.
  zones_ = BlueZones(*font);
  const bool hadBlues = !zones_.empty();
  if (autohint && zones_.empty()) {
    font->AutoZones();
    zones_ = BlueZones(*font);
  }
  TTINFO& tt = font->ttInfo;
  const OPTIONS& preferences = ExportPreferences(c);
  if (tt.hstem_data.count == 0 && tt.vstem_data.count == 0) AutoStems(font, 0, 6, 6, false, preferences);
  if (autohint && tt.top_zones.count + tt.bottom_zones.count == 0 && (hadBlues || !zones_.empty()))
    ZonesFromBlueValues(*font);
  settings_ = AUTOHINTSETTINGS::FromOptions(c.options);
  settings_.removeHints = preferences.AutohintingRemoveHints != 0;
  // Kept instructions keep the file's unitsPerEm: the working copies come
  // scaled to it, and so do the zones and stems they are hinted with.
  scale_ = c.scale;
  upm_ = RoundToLong(font->UnitsPerEm() * scale_);
  if (scale_ != 1.0)
    for (SHINT& z : zones_) z = SHINT{Scaled(z.position, scale_), Scaled(z.width, scale_)};
  SetTthBasePpem(tt.head_lowest_rec_ppem > 0 ? int(tt.head_lowest_rec_ppem) : 9);
  keepPrograms_ = keep && HasStoredPrograms(tt);
  hinter_ = std::make_unique<TTH_FONT_HINTER>(font, keepPrograms_, scale_);
  const TTH_PROGRAM_BUILDER& b = hinter_->Programs();

  if (auto* maxp = ttf->Get<maxpTABLE>(kmaxp)) {
    maxp->maxZones = std::max<uint16_t>(b.maxZones, keep ? uint16_t(tt.max_zones) : 0);
    maxp->maxTwilightPoints = keep ? uint16_t(tt.max_twilight_points) : 0;
    maxp->maxStorage = std::max<uint16_t>(b.maxStorage, keep ? uint16_t(tt.max_storage) : 0);
    maxp->maxFunctionDefs = b.maxFunctionDefs;
    maxp->maxInstructionDefs = keep ? uint16_t(tt.max_instruction_defs) : 0;
    maxp->maxStackElements = std::max<uint16_t>(b.maxStackElements, keep ? uint16_t(tt.max_stack_elements) : 0);
  }
  if (!b.cvt.values.empty())
    static_cast<cvtTABLE*>(ProgramTable(ttf, kcvt))
        ->SetValues(b.cvt.values.data(), uint16_t(std::min<size_t>(b.cvt.values.size(), 0xFFFF)));
  const std::vector<uint8_t> prep = b.ControlProgram(), fpgm = b.FontProgram();
  if (!prep.empty())
    static_cast<prepTABLE*>(ProgramTable(ttf, kprep))
        ->SetProgram(prep.data(), uint16_t(std::min<size_t>(prep.size(), 0xFFFF)));
  if (!fpgm.empty())
    static_cast<fpgmTABLE*>(ProgramTable(ttf, kfpgm))
        ->SetProgram(fpgm.data(), uint16_t(std::min<size_t>(fpgm.size(), 0xFFFF)));
}

std::unique_ptr<TT_EXPORT_HINTER> BUILT_IN_EXPORT_HINTER::Fork() const {
  auto fork = std::make_unique<BUILT_IN_EXPORT_HINTER>();
  if (!hinter_) return fork;
  // The font's zones and stems were settled by PrepareFont; a hinter of
  // the same font builds the same programs and cvt from them.
  fork->font_ = font_;
  fork->keepPrograms_ = keepPrograms_;
  fork->zones_ = zones_;
  fork->upm_ = upm_;
  fork->scale_ = scale_;
  fork->settings_ = settings_;
  fork->hinter_ = std::make_unique<TTH_FONT_HINTER>(font_, keepPrograms_, scale_);
  return fork;
}

uint8_t BUILT_IN_EXPORT_HINTER::HintGlyph(const TT_EXPORT_CONTEXT& c, FONT* font, GLYPH* copy, TTGLYPH* glyph,
                                          bool autohint, TT_GLYPH_HINTING* out) {
  if (!hinter_ || font != font_ || !copy) return kTTHintNone;
  auto log = [&](int severity, const char* text) {
    out->messages.emplace_back(severity, std::string("glyph ") + (copy->name ? copy->name : "?") + text);
  };
  // The commands name points by node index: a simple glyph is hinted only
  // when its nodes are the points written.
  if (glyph->kind == TTGLYPH::kSimple && (copy->layers != 1 || glyph->pointCount != copy->nodeCount)) {
    log(1, " is not hinted: its points differ");
    return kTTHintNone;
  }
  // A composite's commands name the points of its decomposed outline as the
  // interpreter makes it, which converts cubic components with the editor's
  // looser conversion: those points are not the ones the file's component
  // glyphs get, so such a composite is left unhinted. In another file unit
  // the interpreter is handed the composite decomposed and scaled here,
  // since it would take the components from the font as they are.
  std::unique_ptr<GLYPH> flat;
  if (glyph->kind == TTGLYPH::kComposite) {
    flat = std::make_unique<GLYPH>(*copy);
    flat->Decompose(font->glyphs, 0);
    if (flat->HasCurves()) {
      log(1, " is not hinted: its commands name points of cubic components");
      return kTTHintNone;
    }
    if (scale_ != 1.0)
      flat->ScaleNodes(0, scale_, 0, -1);
    else
      flat.reset();
  }
  const FILE_UNITS units(flat ? flat.get() : copy, scale_);
  if (autohint) {
    const GLYPHHINTS* h = copy->hints;
    auto hintCount = [&](int kind) { return h->Hints(kind) ? h->HintCount(kind) : 0; };
    const bool none = !h || hintCount(1) + hintCount(2) + h->LinkCount(1) + h->LinkCount(2) == 0;
    if (none) {
      if (copy->hints) copy->hints->ClearReplaceTable();
      copy->BuildNodeIndex();
      stems_.Hint(copy, zones_.data(), int(zones_.size()), upm_, &settings_);
    }
  }
  std::vector<uint8_t> program;
  bool vertical = false;
  const int result = hinter_->HintGlyph(flat ? flat.get() : copy, copy, autohint, uint32_t(c.options.TTHHintingOptions),
                                        &program, &vertical, &c.hdmxSizes, &out->widths);
  for (const TTH_PROBLEM& p : hinter_->Problems())
    if (p.id == IDS_TTH_BAD_INDEX) log(1, ": a hint command was dropped");
  if (result != TTH_PROGRAM_BUILDER::kOk) {
    log(2, ": the hinting program is too large");
    return kTTHintNone;
  }
  if (program.empty()) return kTTHintNone;
  glyph->SetInstructions(program.data(), uint16_t(program.size()));
  return vertical ? kTTHintCompiledY : kTTHintCompiled;
}

}  // namespace

bool HasStoredPrograms(const TTINFO& tt) {
  return (tt.prep && tt.prep_length > 0) || (tt.fpgm && tt.fpgm_length > 0) || (tt.cvt && tt.cvt_length > 1);
}

TT_EXPORT_HINTER* BuiltInTrueTypeExportHinter() {
  static BUILT_IN_EXPORT_HINTER hinter;
  return &hinter;
}

}  // namespace vx
