#include "formats/sfnt/truetype/tt_export.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/parallel_for.h"
#include "base/rounding.h"
#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "formats/sfnt/truetype/tt_export_outline.h"
#include "formats/sfnt/truetype/tt_export_stages.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/glyph/image.h"
#include "model/glyph/name_made.h"
#include "platform/cpu_count.h"

namespace vx {

namespace {

TT_EXPORT_HINTER* g_hinter = BuiltInTrueTypeExportHinter();
int g_threads = 0;

constexpr int kMacRomanSlot = 9;

// The export's progress: kind 2 with the range once, then kind 1 with a
// position; a non-zero answer to kind 1 cancels.
bool ReportPosition(TTExportProgress progress, int32_t position) {
  return progress && progress(1, intptr_t(position)) != 0;
}

// The font's cells 0 to 255 by Unicode value (the font's own code-page
// cells, or the Mac code page's).
void BuildMacCells(TT_EXPORT_CONTEXT& c, const FONT* font) {
  c.macCells.assign(65536, 0xFFFF);
  const bool ownCells = !(c.flags & kTTEMacCodePage) && font->encoding && font->cellKind == FONT::ckCodePage;
  for (int cell = 0; cell < 256; ++cell) {
    uint32_t u = 0xFFFF;
    if (ownCells) {
      u = font->GetCellCode(cell);
    } else if (c.macCodePage) {
      const int32_t v = c.macCodePage[1 + cell];
      u = v < 0 ? 0xFFFF : uint32_t(v);
    }
    if (u < 0x10000 && u != 0xFFFF) c.macCells[u] = uint16_t(cell);
  }
}

void BuildGlyphOrder(TT_EXPORT_CONTEXT& c, FONT* font, const int32_t* glyphList) {
  const int32_t fontCount = font->GlyphCount();
  const int S = c.standardGlyphs;
  const size_t room = size_t(std::max({fontCount, S, c.glyphCount}));
  c.order.assign(room, -1);
  c.reverse.assign(size_t(std::max(fontCount, S)), -1);
  if (glyphList || (c.flags & kTTETestFont) || (c.flags & kTTEKeepOrder)) {
    for (int32_t i = 0; i < c.glyphCount; ++i) c.order[size_t(i)] = glyphList ? glyphList[1 + i] : i;
  } else {
    std::vector<bool> placed(size_t(std::max(fontCount, S)), false);
    int32_t n = 0;
    auto place = [&](int32_t g) {
      placed[size_t(g)] = true;
      c.order[size_t(n++)] = g;
    };
    for (int32_t g = 0; g < S; ++g) place(g);
    constexpr int32_t kEarly = 256;
    if ((c.flags & kTTEUnicode) && (c.flags & kTTEMacCodePage)) {
      const bool symbol = font->info.ms_charset == 2;
      for (int32_t g = S; g < fontCount && n < kEarly; ++g) {
        const GLYPH* glyph = font->GetGlyph(g);
        if (!glyph) continue;
        for (int k = 0; k < glyph->UnicodeCount() && !placed[size_t(g)]; ++k) {
          uint32_t u = glyph->GetUnicode(k);
          if (u >= 0xFFFF) continue;
          if (symbol && u >= 0xF000) u -= 0xF000;
          if (c.macCells[u] != 0xFFFF) place(g);
        }
      }
    } else if (font->encoding && font->cellKind == FONT::ckEncoding) {
      if (!font->cellMapBuilt) font->RebuildCellMap();
      const int last = std::min(font->lastCell, 255);
      for (int cell = 0; cell <= last && n < kEarly; ++cell) {
        const int g = font->CellToGlyphIndex(cell);
        if (g >= 2 && g < fontCount && !placed[size_t(g)]) place(g);
      }
    }
    for (int32_t g = S; g < fontCount; ++g)
      if (!placed[size_t(g)]) place(g);
    c.glyphCount = n;
  }
  c.order.resize(size_t(c.glyphCount));
  for (int32_t i = 0; i < c.glyphCount; ++i) {
    const int32_t g = c.order[size_t(i)];
    if (g >= 0 && size_t(g) < c.reverse.size()) c.reverse[size_t(g)] = i;
  }
}

// Whether a glyph read from a font file without hints, still as read, is
// written so: unless the user asks for such glyphs to be hinted too.
bool WrittenUnhinted(const TT_EXPORT_CONTEXT& c, const GLYPH* g) {
  return !c.options.AutohintReadWithoutHints && !(c.flags & kTTETestFont) && g && g->UnhintedAsRead();
}

// The glyph written at a generated index: the synthetic ".notdef" as glyph
// 0 of a test font, else the font's glyph (null when missing).
GLYPH* SourceGlyph(TT_EXPORT_CONTEXT& c, FONT* font, GLYPH* notdef, int32_t i) {
  if (i == 0 && (c.flags & kTTETestFont)) return notdef;
  const int32_t g = c.Source(i);
  return g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
}

// The glyph loop of the export: each generated glyph's working copy made
// into its TTGLYPH, with its hdmx widths and its program. The glyphs are
// shared out among threads, each with a hinter of its own; a glyph's work
// reads the font and writes only that glyph's records, so the file comes
// out the same with any number of threads. Nothing in it reads another
// glyph's records: a composite's bounds, which are its components', are
// measured after the loop (Finish).
struct GLYPH_LOOP {
  TT_EXPORT_CONTEXT& c;
  FONT* font;
  GLYPH* notdef;
  glyfTABLE* glyf;
  hdmxTABLE* hdmx;
  TT_EXPORT_HINTER* hinter;
  int upm;  // the file's units per em
  bool hinting, keep, autohint, useCommands;

  // Copies made before the threads start: a glyph that shows its mask is
  // changed (the mask swapped in and out) while it is copied.
  std::vector<std::unique_ptr<GLYPH>> early;
  // Each glyph's messages, logged in glyph order after the loop.
  std::vector<std::vector<std::pair<int, std::string>>> messages;
  // The vertical origin of each composite converted in the loop, whose
  // bounds and top side bearing wait for its components (kNotComposite
  // for every other glyph).
  static constexpr int kNotComposite = INT_MIN;
  std::vector<int> compositeOrigins;

  void Run(TTExportProgress progress);
  void Glyph(int32_t i, TT_EXPORT_HINTER* h, TT_GLYPH_HINTING& hinted);
  // Every glyph's bounds and side bearings, once all are converted.
  void Finish();
};

// The work a thread must get to pay for itself, in glyphs copied with
// their own instructions (some microseconds each); a glyph the autohinter
// hints costs about as much as sixteen of those. Below it a thread's start,
// and its first touch of the memory it works in, take more than it saves.
constexpr int64_t kWorkPerThread = 4096;
constexpr int64_t kAutohintedWork = 16;

void GLYPH_LOOP::Run(TTExportProgress progress) {
  const int32_t n = c.glyphCount;
  messages.assign(size_t(std::max(n, 0)), {});
  compositeOrigins.assign(size_t(std::max(n, 0)), kNotComposite);
  for (int32_t i = 0; i < n; ++i) {
    GLYPH* source = SourceGlyph(c, font, notdef, i);
    if (!source || !source->maskShown) continue;
    if (early.empty()) early.resize(size_t(n));
    early[size_t(i)].reset(PrepareExportGlyph(c, font, source));
  }
  int threads = 1;
  if (g_threads > 0) {
    // As many as asked (tests compare the files), each with some glyphs.
    threads = std::clamp(g_threads, 1, std::max(1, n / 64));
  } else {
    int64_t work = 0;
    for (int32_t i = 0; i < n; ++i) {
      const GLYPH* g = SourceGlyph(c, font, notdef, i);
      const bool hinted =
          g && hinting && autohint && g->nodeCount >= 2 && !(g->instructions && g->instructionLength > 0);
      work += hinted ? kAutohintedWork : 1;
    }
    threads = int(std::clamp<int64_t>(vx::UsableCores(), 1, std::max<int64_t>(1, work / kWorkPerThread)));
  }
  std::vector<std::unique_ptr<TT_EXPORT_HINTER>> forks;
  for (int t = 1; t < threads; ++t) {
    if (!hinter) {
      forks.push_back(nullptr);
      continue;
    }
    std::unique_ptr<TT_EXPORT_HINTER> fork = hinter->Fork();
    if (!fork) break;
    forks.push_back(std::move(fork));
  }

  std::atomic<int32_t> next{0};
  std::atomic<bool> stop{false};
  bool cancelled = false;
  std::mutex failureLock;
  std::exception_ptr failure;
  // The calling thread reports the progress (every fifth glyph or so) and
  // takes the answer to cancel.
  auto work = [&](TT_EXPORT_HINTER* h, bool reports) {
    TT_GLYPH_HINTING hinted;
    int32_t reported = -5;
    try {
      while (!stop.load(std::memory_order_relaxed)) {
        const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= n) break;
        Glyph(i, h, hinted);
        if (reports && i >= reported + 5) {
          reported = i;
          if (ReportPosition(progress, i)) {
            cancelled = true;
            stop = true;
          }
        }
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  for (const std::unique_ptr<TT_EXPORT_HINTER>& fork : forks) {
    try {
      pool.emplace_back(work, fork.get(), false);
    } catch (const std::system_error&) {
      break;  // no more threads: the others share the work
    }
  }
  work(hinter, true);
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  if (cancelled) {
    c.result = kTTEStopped;
    c.cancelled = true;
  }
  if (c.log)
    for (const auto& list : messages)
      for (const auto& [severity, text] : list) c.log(severity, text);
}

void GLYPH_LOOP::Glyph(int32_t i, TT_EXPORT_HINTER* h, TT_GLYPH_HINTING& hinted) {
  GLYPH* source = SourceGlyph(c, font, notdef, i);
  std::unique_ptr<GLYPH> copy(!early.empty() && early[size_t(i)] ? early[size_t(i)].release()
                                                                 : PrepareExportGlyph(c, font, source));
  TTGLYPH* tg = glyf->Glyph(i);
  int origin = kNotComposite;
  ConvertGlyphToTrueType(c, copy.get(), font, tg, &origin);
  compositeOrigins[size_t(i)] = origin;
  tg->glyphIndex = uint16_t(i);
  if (hinting && keep && !tg->instructions.empty())
    c.hintKinds[size_t(i)] = kTTHintKept;
  else
    tg->SetInstructions(nullptr, 0);
  if (!copy) return;
  const bool ownCommands = useCommands && HasHintCommands(source);
  const bool autohintThis = hinting && autohint && !ownCommands && tg->kind == TTGLYPH::kSimple &&
                            tg->instructions.empty() && copy->nodeCount >= 2 && !WrittenUnhinted(c, source);
  if (hdmx) {
    const TTINFO& tt = font->ttInfo;
    const GLYPHTTDATA* cache = copy->ttdata;
    const bool cached = keep && cache && cache->hdmx && cache->hdmxCount == tt.hdmx_count;
    const int a = FileAdvanceWidth(copy.get(), c.scale);
    for (size_t k = c.hdmxSizes.size(); k-- > 0;) {
      const int64_t w = (int64_t(a) * c.hdmxSizes[k] * 64 + upm / 2) / upm;
      uint8_t width = uint8_t(std::clamp<int64_t>((w + 32) >> 6, 0, 255));
      if (cached && k < cache->hdmxCount) width = cache->hdmx[k];
      hdmx->records[k].widths[size_t(i)] = width;
    }
  }
  if (h && (useCommands || autohintThis) && tg->kind != TTGLYPH::kEmpty && tg->instructions.empty()) {
    hinted.widths.clear();
    hinted.messages.clear();
    tg->ltsh = 1;
    c.hintKinds[size_t(i)] = h->HintGlyph(c, font, copy.get(), tg, autohintThis, &hinted);
    if (!hinted.messages.empty()) messages[size_t(i)] = std::move(hinted.messages);
    // Commands that move the phantom points change the device widths;
    // 'LTSH' names the size above the largest where they do.
    for (size_t k = std::min(hinted.widths.size(), hdmx ? c.hdmxSizes.size() : 0); k-- > 0;) {
      if (hinted.widths[k] < 0) continue;
      uint8_t& width = hdmx->records[k].widths[size_t(i)];
      const uint8_t value = uint8_t(std::clamp(hinted.widths[k], 0, 255));
      if (value != width && tg->ltsh == 1) tg->ltsh = uint8_t(std::min(c.hdmxSizes[k] + 1, 255));
      width = value;
    }
  }
}

void GLYPH_LOOP::Finish() {
  // Each glyph's measures are its own; the points they read stay as they
  // are, so the glyphs are shared out among threads again.
  ParallelFor(glyf->ChildCount(), 4096, [this](int begin, int end) {
    for (int32_t i = begin; i < end; ++i) {
      TTGLYPH* tg = glyf->Glyph(i);
      const int origin = size_t(i) < compositeOrigins.size() ? compositeOrigins[size_t(i)] : kNotComposite;
      if (origin != kNotComposite) {
        FinishCompositeMetrics(tg, origin);
      } else if (!tg->boxAsRead && tg->leftSideBearing == tg->xMin) {
        tg->ComputeBounds();
        tg->leftSideBearing = tg->xMin;
      }  // else a glyph written with its header and bearing as read
    }
  });
}

void CopyStoredPrograms(const TTINFO& tt, TTF* ttf) {
  auto make = [&](int known) { return ProgramTable(ttf, known); };
  if (tt.prep && tt.prep_length > 0)
    static_cast<prepTABLE*>(make(kprep))->SetProgram(tt.prep, uint16_t(std::min<uint32_t>(tt.prep_length, 0xFFFF)));
  if (tt.fpgm && tt.fpgm_length > 0)
    static_cast<fpgmTABLE*>(make(kfpgm))->SetProgram(tt.fpgm, uint16_t(std::min<uint32_t>(tt.fpgm_length, 0xFFFF)));
  if (tt.cvt && tt.cvt_length > 1) {
    std::vector<int16_t> values(tt.cvt_length / 2);
    for (size_t i = 0; i < values.size(); ++i) values[i] = int16_t(uint16_t(tt.cvt[2 * i] << 8 | tt.cvt[2 * i + 1]));
    static_cast<cvtTABLE*>(make(kcvt))->SetValues(values.data(), uint16_t(std::min<size_t>(values.size(), 0xFFFF)));
  }
  if (auto* maxp = ttf->Get<maxpTABLE>(kmaxp)) {
    maxp->maxZones = uint16_t(std::max<uint32_t>(tt.max_zones, 1));
    maxp->maxTwilightPoints = uint16_t(tt.max_twilight_points);
    maxp->maxStorage = uint16_t(tt.max_storage);
    maxp->maxFunctionDefs = uint16_t(tt.max_function_defs);
    maxp->maxInstructionDefs = uint16_t(tt.max_instruction_defs);
    maxp->maxStackElements = uint16_t(tt.max_stack_elements);
  }
}

// The font glyphs' bitmap strikes as EBDT glyph records of the generated
// glyphs (EBLC is rebuilt from them when the file is written). The model
// keeps bitmap rows bottom row first; the file top row first.
void ExportBitmaps(TT_EXPORT_CONTEXT& c, FONT* font, GLYPH* notdef, TTF* ttf) {
  ebdtTABLE* ebdt = nullptr;
  std::map<uint16_t, TTBitmapTable*> strikes;
  for (int32_t i = 0; i < c.glyphCount; ++i) {
    const GLYPH* g = SourceGlyph(c, font, notdef, i);
    if (!g || g == notdef) continue;
    for (int b = 0; b < g->bitmaps.count; ++b) {
      const GLYPHBITMAP& bm = g->bitmaps.data[b];
      const IMAGE* image = bm.image;
      if (!image || !image->HasContent() || bm.ppem == 0 || bm.ppem > 255 || image->width > 0xFFFF ||
          image->height > 0xFFFF)
        continue;
      if (!ebdt) {
        ebdt = ttf->Get<ebdtTABLE>(kEBDT);
        if (!ebdt) {
          ebdt = new ebdtTABLE(ttf);
          ttf->AddTable(ebdt);
          ebdt->Reset();
        }
      }
      TTBitmapTable*& strike = strikes[bm.ppem];
      if (!strike) {
        strike = ebdt->AddStrike(new TTBitmapTable());
        strike->ppem = uint8_t(bm.ppem);
      }
      // One record per glyph and size: a second bitmap of the same size is
      // left out (the file has room for one).
      bool present = false;
      for (int32_t k = 0; k < strike->ChildCount() && !present; ++k)
        present = strike->Glyph(k)->glyphIndex == uint16_t(i);
      if (present) continue;
      auto* record = new TTBitglyphTable();
      record->glyphIndex = uint16_t(i);
      record->width = uint16_t(image->width);
      record->height = uint16_t(image->height);
      record->rowBytes = uint16_t(2 * ((image->width + 15) / 16));
      record->advance = int16_t(bm.advance);
      record->bearingX = bm.xOffset;
      record->bottom = bm.yOffset;
      record->bitmap.assign(size_t(record->rowBytes) * record->height, 0);
      const size_t bytes = std::min<size_t>(record->rowBytes, size_t(image->rowBytes));
      for (int row = 0; row < image->height; ++row)
        std::memcpy(record->bitmap.data() + size_t(row) * record->rowBytes,
                    image->pixels + size_t(image->height - 1 - row) * size_t(image->rowBytes), bytes);
      strike->AddChild(record);
    }
  }
  // The strike's line metrics: the highest and lowest row of its images.
  for (auto& [ppem, strike] : strikes) {
    int top = 0, bottom = 0;
    for (int32_t k = 0; k < strike->ChildCount(); ++k) {
      const TTBitglyphTable* r = strike->Glyph(k);
      top = std::max(top, r->bottom + r->height);
      bottom = std::min(bottom, int(r->bottom));
    }
    strike->ascender = int16_t(std::clamp(top, -128, 127));
    strike->descender = int16_t(std::clamp(bottom, -128, 127));
  }
}

}  // namespace

void BuildBitmapTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  if (font && ttf) ExportBitmaps(context, font, nullptr, ttf);
}

TTF_TABLE* ProgramTable(TTF* ttf, int known) {
  TTF_TABLE* t = ttf->Table(known);
  if (!t) {
    t = CreateKnownTable(known, KnownTableAt(known)->tag, ttf, 0, 0, 0);
    ttf->AddTable(t);
    t->Reset();
  }
  return t;
}

void SetTrueTypeExportHinter(TT_EXPORT_HINTER* hinter) { g_hinter = hinter; }
TT_EXPORT_HINTER* TrueTypeExportHinter() { return g_hinter; }
void SetTrueTypeExportThreads(int threads) { g_threads = std::max(threads, 0); }
int TrueTypeExportThreads() { return g_threads; }

TT_EXPORT_CONTEXT::TT_EXPORT_CONTEXT(TTF_FILE* file) : output(file) {
  if (!file || file->status < 0) result = kTTENoOutput;
}

int32_t TT_EXPORT_CONTEXT::Generated(int32_t g) const {
  if (reverse.empty()) return g;
  return g >= 0 && size_t(g) < reverse.size() ? reverse[size_t(g)] : -1;
}

int32_t TT_EXPORT_CONTEXT::Source(int32_t i) const {
  if (order.empty()) return i;
  return i >= 0 && size_t(i) < order.size() ? order[size_t(i)] : -1;
}

uint32_t BuildTrueTypeFont(TT_EXPORT_CONTEXT& c, FONT* font, TTExportProgress progress, uint32_t flags,
                           const int32_t* exportCodePage, const int32_t* glyphList) {
  if (!font) {
    c.result = kTTEStopped;
    if (c.output) c.output->Close();
    return c.result;
  }
  const OPTIONS& prefs = ExportPreferences(c);
  // 1. Set-up.
  c.flags = flags;
  auto ttf = std::make_unique<TTF>();
  auto* head = ttf->Get<headTABLE>(khead);
  auto* hhea = ttf->Get<hheaTABLE>(khhea);
  auto* maxp = ttf->Get<maxpTABLE>(kmaxp);
  hhea->Reset();
  if (font->exportOptions && (font->exportFlags & 1))
    c.options = *font->exportOptions;
  else
    c.options.LoadDefaults(prefs);
  const int fontUpm = font->UnitsPerEm();
  head->unitsPerEm = uint16_t(font->ttInfo.head_units_per_em ? font->ttInfo.head_units_per_em : fontUpm);

  // 2. Glyph count, Mac code page, standard glyphs.
  c.glyphCount = glyphList ? glyphList[0] : font->GlyphCount();
  GLYPH notdef(1);
  notdef.SetName(".notdef", false);
  notdef.SetAdvance(0, RoundToLong(fontUpm * 0.5));
  c.macCodePage = CodePageByIndex(kMacRomanSlot);
  if (c.options.TTECmap10 != 1) {
    c.flags |= kTTEMacCodePage;
    if (c.options.TTECmap10 >= 2)
      if (const CODEPAGE* page = CodePageAt(c.options.TTECmap10 - 2)) c.macCodePage = page->table;
  }
  BuildMacCells(c, font);
  c.standardGlyphs = (font->ttInfo.head_flags & 0x40000) ? 4 : 1;

  // 3. Glyph order.
  BuildGlyphOrder(c, font, glyphList);

  // 4. Progress start.
  if (progress) {
    int32_t range[2] = {0, c.glyphCount};
    progress(2, reinterpret_cast<intptr_t>(range));
  }

  // 5. Hinting decision and scale.
  const bool hinting = (c.flags & (kTTETestFont | kTTEHint)) != 0;
  bool keep = hinting && (c.flags & kTTEKeepInstructions);
  const bool commands = hinting && (c.flags & (kTTETestFont | kTTEVisualHints));
  bool autohint = hinting && (c.flags & kTTEAutohint);
  bool anyInstructions = false, anyNeedsHints = false, anyCommands = false;
  c.unnamedGlyphs = c.glyphCount > 0;
  for (int32_t i = 0; i < c.glyphCount; ++i) {
    const GLYPH* g = SourceGlyph(c, font, &notdef, i);
    if (!g) continue;
    c.unnamedGlyphs = c.unnamedGlyphs && (g->flags & kGlyphNameMade);
    const bool hasCommands = commands && HasHintCommands(g);
    const bool hasInstructions = keep && HasCachedInstructions(g);
    anyCommands |= hasCommands;
    anyInstructions |= hasInstructions;
    anyNeedsHints |= !hasInstructions && g->nodeCount > 1 && !hasCommands && !WrittenUnhinted(c, g);
  }
  // A font that brings its own instructions keeps them and its programs as
  // they are: glyphs it left without instructions (spaces, marks) stay so,
  // rather than an autohinter's prologue changing how every glyph renders.
  // Programs alone count too: a prep that sets up the grid for glyphs with
  // no instructions of their own (DejaVu Serif Italic) hints all of them.
  keep = keep && (anyInstructions || HasStoredPrograms(font->ttInfo));
  autohint = autohint && anyNeedsHints && !keep;
  const bool useCommands = commands && anyCommands;
  c.keep = keep;
  if (!keep) head->unitsPerEm = uint16_t(fontUpm);
  c.scale = fontUpm ? double(head->unitsPerEm) / fontUpm : 1.0;

  // 6. Hinting preparation: the font programs come from the hinter, or
  // are the font's stored ones.
  TT_EXPORT_HINTER* hinter = hinting && (autohint || useCommands) ? g_hinter : nullptr;
  if (hinter)
    hinter->PrepareFont(c, font, ttf.get(), keep);
  else if (keep)
    CopyStoredPrograms(font->ttInfo, ttf.get());

  // 7. Device metric sizes.
  const TTINFO& tt = font->ttInfo;
  if (!(c.flags & kTTENoDeviceMetrics)) {
    const bool useStored = keep && tt.hdmx && tt.hdmx_count > 0;
    if (useStored)
      c.hdmxSizes.assign(tt.hdmx, tt.hdmx + tt.hdmx_count);
    else if (tt.ppem_list2 && tt.ppem_list2_count > 0)
      c.hdmxSizes.assign(tt.ppem_list2, tt.ppem_list2 + tt.ppem_list2_count);
    else if (tt.hdmx && tt.hdmx_count > 0)  // the sizes Font Info lists for a font read without any
      c.hdmxSizes.assign(tt.hdmx, tt.hdmx + tt.hdmx_count);
  }
  hdmxTABLE* hdmx = nullptr;
  if (!c.hdmxSizes.empty()) {
    hdmx = new hdmxTABLE(ttf.get());
    ttf->AddTable(hdmx);
    hdmx->Reset();
    auto* ltsh = new ltshTABLE(ttf.get());
    ttf->AddTable(ltsh);
    ltsh->Reset();
    ltsh->state = ttsChanged;
    hdmx->numRecords = int16_t(c.hdmxSizes.size());
    for (uint8_t ppem : c.hdmxSizes) {
      HdmxRecord r;
      r.pixelSize = ppem;
      r.widths.assign(size_t(std::max(c.glyphCount, 0)), 0);
      hdmx->records.push_back(std::move(r));
    }
    hdmx->state = ttsChanged;
  }
  auto* glyf = ttf->Get<glyfTABLE>(kglyf);
  glyf->SetGlyphCount(c.glyphCount);
  c.hintKinds.assign(size_t(std::max(c.glyphCount, 0)), kTTHintNone);

  // 8. The glyph loop, on several threads: each glyph's work writes only
  // its own records, and messages go to the log in glyph order afterwards.
  GLYPH_LOOP loop{c,       font, &notdef,  glyf,        hdmx, hinter, head->unitsPerEm,
                  hinting, keep, autohint, useCommands, {},   {},     {}};
  if (c.result == kTTEOk) loop.Run(progress);
  for (int32_t i = 0; i < c.glyphCount; ++i)
    if (glyf->Glyph(i)->ltsh >= 2) c.advanceChanges = true;
  // Programs and instructions kept as read say of the advances what the
  // font said.
  if (keep && !hinter && (tt.head_flags & 0x10)) c.advanceChanges = true;

  // 9. After the loop.
  if (c.flags & kTTETestFont) {
    auto* spacer = new TTGLYPH();
    spacer->SetName("._vx_spacer");
    spacer->advanceWidth = 4096;
    spacer->outlineLoaded = true;
    glyf->AddGlyph(spacer);
  }
  if (c.result == kTTEOk) {
    loop.Finish();
    if ((c.flags & kTTEBitmaps) && !(c.flags & kTTETestFont)) ExportBitmaps(c, font, &notdef, ttf.get());
    if (hdmx && (c.flags & kTTEComponentMetrics))
      for (int32_t i = 0; i < c.glyphCount; ++i) {
        const GLYPH* g = SourceGlyph(c, font, &notdef, i);
        if (!g || !g->components || g->components->count == 0) continue;
        const int32_t first = g->components->data[0].index;
        const GLYPH* base = first >= 0 && first < font->GlyphCount() ? font->GetGlyph(first) : nullptr;
        const int32_t j = c.Generated(first);
        if (!base || j < 0 || base->metrics[0][0] != g->metrics[0][0]) continue;
        for (HdmxRecord& r : hdmx->records) r.widths[size_t(i)] = r.widths[size_t(j)];
      }
  }
  if (hdmx)
    for (HdmxRecord& r : hdmx->records)
      r.maxWidth = r.widths.empty() ? 0 : *std::max_element(r.widths.begin(), r.widths.end());
  if (c.result != kTTEOk) {
    if (c.output) c.output->Close();
    return c.result;
  }

  // 10. Summary values.
  maxp->UpdateFromGlyphs();
  hhea->UpdateFromGlyphs();

  // 11. Names, kern and the header tables.
  ExportNames(c, font, ttf.get());
  if ((c.flags & kTTEKernTable) && !(c.flags & kTTETestFont)) BuildKernTable(c, font, ttf.get());
  ExportHeaderTables(c, font, ttf.get());

  // 12. Device metrics stay only where hinting changes advance widths.
  if (c.hdmxSizes.empty() || !(head->flags & 0x10)) {
    if (!(c.flags & kTTETestFont) && (c.flags & kTTENoDeviceMetrics) && tt.ppem_list2_count > 0) head->flags |= 0x10;
    ttf->RemoveTable(khdmx);
    ttf->RemoveTable(kLTSH);
  } else if (tt.head_flags & kTTNoLTSH) {
    ttf->RemoveTable(kLTSH);  // as the font was read
  }

  // 13 to 17.
  ExportCmap(c, font, ttf.get(), exportCodePage);
  ExportDerivedValues(c, font, ttf.get());
  if (!(c.flags & kTTENoDeviceMetrics) && (tt.head_flags & kTTWriteVDMX)) ExportVdmx(c, font, ttf.get());
  ExportLayout(c, font, ttf.get());
  ExportStoredTables(c, font, ttf.get());

  // 18. Finish and write.
  head->UpdateFromGlyphs();
  try {
    if (!c.output || !ttf->WriteTo(c.output)) c.result = kTTEStopped;
    if (auto* post = dynamic_cast<postTABLE*>(ttf->Table(kpost))) c.unnamedInPost = post->leftUnnamed;
  } catch (int) {
    if (c.log)
      c.log(3, "<" + c.fullName +
                   "> 'name' table size exceeds the limit. Please reduce the size of some strings (license, notice, "
                   "etc.) and try again.");
    c.result = kTTEStopped;
  }
  if (c.output) c.output->Close();
  return c.result;
}

}  // namespace vx
