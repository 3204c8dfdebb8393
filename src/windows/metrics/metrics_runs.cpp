// The metrics window's bulk runs over a font: automatic kerning and
// metrics, kerning clean-up, adding pairs and copying metrics.
#include "windows/metrics/metrics_runs.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "base/line_reader.h"
#include "base/point_helpers.h"
#include "framework/progress/status_dlg.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_undo.h"
#include "platform/file_access.h"
#include "render/auto_spacing.h"
#include "render/glyph_ref.h"

namespace {

// Pair-file lines are at most this long, and give at most this many glyphs.
constexpr size_t kPairFileLine = 127;
constexpr int kPairFileGlyphs = 64;
// From this many added pairs on, the font is announced once instead of
// each glyph.
constexpr int kPairsPerGlyphNotice = 100;

// The kerning belongs to the left glyph, so that glyph is wrapped in the GLYPHREF and the right
// one is passed by index. A missing glyph on either side answers false with nothing changed. It
// sends no undo or change notice; the callers do.
bool KernOnePair(FONT* font, int layer, int left, int right, const AUTOKERNPARAMS& params) {
  GLYPH* g = font->GetGlyph(left);
  if (!g || !font->GetGlyph(right)) return false;
  AUTOKERNSETTINGS settings;
  settings.target = params.distance;
  settings.tolerance = params.minimumChange;
  settings.allowPositive = params.allowPositive;
  settings.minimum = params.minimumValue;
  settings.preferences = params.preferences;
  GLYPHREF ref(g);
  return AutoKernPairFromProfile(&ref, right, &settings, layer, font->glyphs) != 0;
}

// Like KernOnePair it sends no notices, so a caller either brackets it with WillChange and Changed
// or announces the whole font afterwards. shapeFactor is handed over as the whiteSpace setting.
void MetricsOfOneGlyph(FONT* font, int layer, int glyph, const AUTOMETRICSPARAMS& params) {
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) return;
  AUTOMETRICSSETTINGS settings;
  settings.left = params.left;
  settings.right = params.right;
  settings.tolerance = params.minimumChange;
  settings.whiteSpace = params.shapeFactor;
  settings.preferences = params.preferences;
  GLYPHREF ref(g);
  AutoMetricsFromProfile(&ref, &settings, layer, font);
}

int AdvanceOf(const GLYPH* g, int layer) { return PackedX(g->GetAdvance(layer, nullptr)); }

// The glyph's box in the layer, components included; false when empty.
bool BoxOf(const FONT* font, const GLYPH* g, int layer, __RECT<short>& box) {
  g->GetBoundingBox(layer, &box, font->glyphs);
  return !box.IsEmpty();
}

// What a copy of metrics takes from its source glyph.
struct SOURCEMETRICS {
  __RECT<short> box;
  bool outlined = false;  // false: no box to take sidebearings from
  int advance = 0;
  int rsb = 0;
};

// The right sidebearing is the advance less the right edge of the box: advance 600 and right edge
// 550 give 50. The copy runs measure once, before their loops, so changes to the targets cannot
// alter the values being copied.
SOURCEMETRICS MeasureSource(const FONT* font, const GLYPH* src, int layer) {
  SOURCEMETRICS m;
  m.outlined = BoxOf(font, src, layer, m.box);
  m.advance = AdvanceOf(src, layer);
  m.rsb = m.outlined ? m.advance - m.box.right : 0;
  return m;
}

// Records a metrics change of a target glyph.
void Touched(FONT* font, GLYPH* g, int index, RUNCHANGES& changes) {
  // The callers have already stored the new advance, so the notice goes out last, for a finished
  // glyph.
  g->ClearTrueTypeData();
  g->SetModified(1);
  font->SetModified(1);
  changes.Changed(index);
}

}  // namespace

// Opens the bracket that Changed closes, so it has to come before the first modification of the
// glyph. The runs also call Changed(-1) without a WillChange, to announce the font as a whole.
void FONTRUNCHANGES::WillChange(int glyph, int undoKind) { GLYPHCHANGE::Begin(font_, glyph, uint16_t(undoKind)); }

void FONTRUNCHANGES::Changed(int glyph) { GLYPHCHANGE::End(font_, glyph); }

void STATUSPROGRESS::Begin(const char* captionId, const char* textId, int32_t low, int32_t high) {
  CStatusDlg::Begin(nullptr);
  CStatusDlg::SetTextId(captionId);
  CStatusDlg::SetText2Id(textId);
  CStatusDlg::SetRange(low, high);
}

// Events are pumped between showing the position and asking for the cancel state, so a press on
// Cancel is noticed in the same call. True tells the run to stop.
bool STATUSPROGRESS::At(int32_t position) {
  CStatusDlg::SetPos(position);
  CStatusDlg::PumpEvents();
  return CStatusDlg::IsCancelled() != 0;
}

void STATUSPROGRESS::End() { CStatusDlg::End(); }

// Only metrics runs use the fallbacks: the average taken with the flag set, then half the em (1000
// units give 500). For kerning the result can stay 0, as it is for a null font.
int ReferenceWidth(const FONT* font, int layer, bool forMetrics) {
  if (!font) return 0;
  int width = font->GetAverageWidth(layer, false);
  if (forMetrics && width == 0) width = font->GetAverageWidth(layer, true);
  if (forMetrics && width == 0) width = font->UnitsPerEm() / 2;
  return width;
}

// Integer division cuts the fractions: a width of 520 gives a distance of 52 and a minimum value
// of 10, and a width below 50 gives a minimum value of 0. maximumPairs keeps its default.
AUTOKERNPARAMS QuickKerningParams(int referenceWidth) {
  AUTOKERNPARAMS p;
  p.distance = referenceWidth / 10;
  p.minimumChange = 0.0;
  p.allowPositive = 0;
  p.minimumValue = referenceWidth / 50;
  return p;
}

AUTOMETRICSPARAMS QuickMetricsParams(int referenceWidth) {
  AUTOMETRICSPARAMS p;
  p.left = p.right = referenceWidth / 15;
  p.minimumChange = 0.0;
  p.shapeFactor = 0.7;
  return p;
}

// Undo and notice name the left glyph, which holds the pair. Changed follows even when KernOnePair
// did nothing, because the bracket opened by WillChange must be closed.
void AutoKernPair(FONT* font, int layer, int left, int right, const AUTOKERNPARAMS& params, RUNCHANGES& changes) {
  if (!font) return;
  changes.WillChange(left, RUNCHANGES::kKerningUndo);
  KernOnePair(font, layer, left, right, params);
  changes.Changed(left);
}

void AutoKernLine(FONT* font, int layer, const std::vector<int>& line, const AUTOKERNPARAMS& params,
                  RUNCHANGES& changes) {
  if (!font) return;
  // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
  // line. Lines of no or one glyph have no pairs.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (!font->GetGlyph(line[i])) continue;
    changes.WillChange(line[i], RUNCHANGES::kKerningUndo);
    KernOnePair(font, layer, line[i], line[i + 1], params);
    changes.Changed(line[i]);
  }
  changes.Changed(-1);
}

PAIRFILERUN AutoKernPairFile(FONT* font, int layer, const char* path, const AUTOKERNPARAMS& params, bool classFlags,
                             RUNPROGRESS& progress, RUNCHANGES& changes) {
  if (!font || !path) return PAIRFILERUN::notRun;
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return PAIRFILERUN::notRun;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Catches an empty file and a failed tellg (-1). Up to here nothing has been shown or changed,
  // so notRun needs no clean-up.
  if (size < 1) return PAIRFILERUN::notRun;
  in.seekg(0, std::ios::beg);
  // The role array is owned here and freed on return. It stays null without classFlags, which
  // turns off the role test in the loop.
  std::unique_ptr<uint8_t[]> roles(classFlags ? font->ClassKerningRoles(nullptr) : nullptr);
  const int glyphCount = font->GlyphCount();
  progress.Begin("IDSD_AUTOKERNING_CAPTION", "IDSD_AUTOKERNING", 0, int32_t(std::min<std::streamoff>(size, INT32_MAX)));
  std::string line;
  ReadBoundedLine(in, line, kPairFileLine);  // the header
  bool cancelled = false;
  for (;;) {
    const std::streamoff at = in.tellg();
    // tellg answers -1 once the stream has run out; the file size then stands in, so the bar shows
    // full instead of jumping back.
    if (progress.At(int32_t(std::clamp<std::streamoff>(at < 0 ? size : at, 0, INT32_MAX)))) {
      cancelled = true;
      break;
    }
    if (!ReadBoundedLine(in, line, kPairFileLine)) break;
    int glyphs[kPairFileGlyphs];
    const int n = font->ParseGlyphText8(glyphs, kPairFileGlyphs, line.c_str(), nullptr, -1);
    // Neighbours are kerned, so a line that parses to three glyphs gives two pairs, first with
    // second and second with third. A line with fewer than two glyphs gives none.
    for (int k = 1; k < n; ++k) {
      const int l = glyphs[k - 1], r = glyphs[k];
      // This test must stay ahead of the next one, which uses both indexes as subscripts of roles.
      if (l < 0 || r < 0 || l >= glyphCount || r >= glyphCount) continue;
      // The bit tested depends on the side: bit 1 rules a glyph out on the left, bit 2 on the
      // right. A left glyph with role 2 before a right glyph with role 1 is still kerned.
      if (roles && ((roles[l] & 1) || (roles[r] & 2))) continue;
      KernOnePair(font, layer, l, r, params);
    }
  }
  // A cancelled run keeps the pairs kerned so far but is not trimmed. The count limit comes before
  // the removal of small values, so fewer than maximumPairs may remain.
  if (!cancelled) {
    font->KeepLargestKerning(params.maximumPairs, layer);
    font->RemoveSmallKerning(params.minimumValue, layer);
  }
  progress.End();
  // Sent after a cancel too, since pairs may already have changed.
  changes.Changed(-1);
  return cancelled ? PAIRFILERUN::cancelled : PAIRFILERUN::done;
}

void AutoMetricsGlyph(FONT* font, int layer, int glyph, const AUTOMETRICSPARAMS& params, RUNCHANGES& changes) {
  if (!font) return;
  changes.WillChange(glyph, RUNCHANGES::kMetricsUndo);
  MetricsOfOneGlyph(font, layer, glyph, params);
  changes.Changed(glyph);
}

void AutoMetricsLine(FONT* font, int layer, const std::vector<int>& line, const AUTOMETRICSPARAMS& params,
                     RUNCHANGES& changes) {
  if (!font) return;
  // A glyph that occurs twice in the line is worked out twice, with its own undo bracket each
  // time.
  for (int g : line) {
    if (!font->GetGlyph(g)) continue;
    changes.WillChange(g, RUNCHANGES::kMetricsUndo);
    MetricsOfOneGlyph(font, layer, g, params);
    changes.Changed(g);
  }
  changes.Changed(-1);
}

// No WillChange is sent here, only one notice for the font at the end. Cancelling does not roll
// back: a stop at position 40 leaves glyphs 0 to 39 processed and answers false.
bool AutoMetricsFont(FONT* font, int layer, const AUTOMETRICSPARAMS& params, RUNPROGRESS& progress,
                     RUNCHANGES& changes) {
  if (!font) return false;
  const int n = font->GlyphCount();
  progress.Begin("IDSD_AUTOMETRICS_CAPTION", "IDSD_AUTOMETRICS", 0, n);
  bool cancelled = false;
  for (int g = 0; g < n; ++g) {
    if (progress.At(g)) {
      cancelled = true;
      break;
    }
    MetricsOfOneGlyph(font, layer, g, params);
  }
  progress.End();
  changes.Changed(-1);
  return !cancelled;
}

// Choices 1 and 2 work on the line, with undo and notice by glyph, and return from inside the
// switch. Choices 3 to 5 work through the font's own calls and share the single notice at the end.
void CleanUpKerning(FONT* font, int layer, const std::vector<int>& line, const CLEANUPPARAMS& params,
                    const CLASSKERNINGRULES* rules, RUNCHANGES& changes, const OPTIONS& preferences) {
  if (!font) return;
  switch (params.choice) {
    case 1: {
      // The slots mirror the line index for index, so slot i and line[i] are the same glyph when
      // GoverningPairValues is asked about pair i.
      std::vector<PREVIEWGLYPHSLOT> slots(line.size());
      for (size_t i = 0; i < line.size(); ++i) slots[i].glyph = line[i];
      if (rules)
        rules->SlotKerning(font, slots.data(), int(slots.size()), LINEMODE::kerning, rules->HasGlyphClasses(), layer,
                           nullptr);
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        GLYPH* g = font->GetGlyph(line[i]);
        if (!g || line[i + 1] < 0) continue;
        const int16_t* others =
            rules ? rules->GoverningPairValues(font, slots.data(), int(slots.size()), int(i)) : nullptr;
        // The values are copied bit for bit into unsigned form, so -20 becomes 65516. Entries past
        // the glyph's layers stay 0, and the copy stops at 16 layers, the size of the array.
        uint16_t values[16] = {};
        if (others)
          for (int l = 0; l < g->layers && l < 16; ++l) values[l] = uint16_t(others[l]);
        changes.WillChange(line[i], RUNCHANGES::kKerningUndo);
        g->SetKerningPair(line[i + 1], 0, layer, false, others ? values : nullptr, preferences);
        g->SetModified(1);
        font->SetModified(1);
        changes.Changed(line[i]);
      }
      return;
    }
    case 2: {
      // Keeps a glyph repeated in the line from being cleared and recorded for undo twice: A B A
      // handles A once.
      std::vector<int> done;
      for (int gi : line) {
        GLYPH* g = font->GetGlyph(gi);
        if (!g || g->KerningPairCount() == 0 || std::find(done.begin(), done.end(), gi) != done.end()) continue;
        done.push_back(gi);
        changes.WillChange(gi, RUNCHANGES::kKerningUndo);
        g->ClearKerningLayer(layer);
        g->SetModified(1);
        font->SetModified(1);
        changes.Changed(gi);
      }
      return;
    }
    case 3:
      font->KeepLargestKerning(params.maximumPairs, layer);
      break;
    case 4:
      // -1 in place of a layer stands for all masters.
      font->RemoveSmallKerning(params.minimumValue, params.allMasters ? -1 : layer);
      break;
    case 5:
      font->ClearKerningLayer(layer);
      break;
    // Any other choice leaves before the font is marked as modified or announced.
    default:
      return;
  }
  font->SetModified(1);
  changes.Changed(-1);
}

// Answers the number of entries whose left glyph exists, repeated pairs included. 99 entries are
// announced glyph by glyph, 100 with one notice for the font. An entry without a value is stored
// with 0.
int AddPairs(FONT* font, const std::vector<PAIRLISTENTRY>& pairs, RUNCHANGES& changes, const OPTIONS& preferences) {
  if (!font) return 0;
  const bool each = int(pairs.size()) < kPairsPerGlyphNotice;
  int added = 0;
  for (const PAIRLISTENTRY& p : pairs) {
    GLYPH* g = font->GetGlyph(p.left);
    if (!g) continue;
    g->SetKerningPair(p.right, p.hasValue ? p.value : 0, 0, true, nullptr, preferences);
    g->SetModified(1);
    font->SetModified(1);
    ++added;
    if (each) changes.Changed(p.left);
  }
  if (!each) changes.Changed(-1);
  return added;
}

// Four ways to step: plain moves the outline, widthToo moves it and widens the advance, option
// changes the advance alone, and centred widens by dx while moving the outline by about half of
// it. centred wins over the other two.
void NudgeGlyphMetrics(FONT* font, int layer, int glyph, int dx, int dy, bool widthToo, bool option, bool centred,
                       int undoKind, RUNCHANGES& changes) {
  GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  // A step of nothing ends here, before WillChange, so it leaves no empty undo entry.
  if (!g || (dx == 0 && dy == 0) || layer < 0 || layer >= g->layers) return;
  // A width outside 16 bits is refused: the glyph stays as it is.
  const int64_t widened = int64_t(AdvanceOf(g, layer)) + dx;
  // Summed in 64 bits, so the test itself cannot overflow: 32760 plus 10 is 32770 and is refused.
  // A plain move keeps its width and skips the test.
  if ((centred || option || widthToo) && (widened < -32768 || widened > 32767)) return;
  // A metrics step that may move the outline sideways moves the components
  // built on the glyph too: its undo moves them back by what the outline
  // moved.
  const bool sideways = dx != 0 && (centred || !option);
  if (undoKind >= 0)
    changes.WillChange(glyph, undoKind == RUNCHANGES::kMetricsUndo && sideways ? int(kUndoShiftsComponents) : undoKind);
  // A shown mask is swapped away before the edit and swapped back after it. The condition is kept
  // in a variable so that both swaps happen or neither does.
  const bool swapped = g->maskShown && g->mask;
  if (swapped) GLYPH::SwapMask(g, 0);
  g->ClearTrueTypeData();
  const int width = AdvanceOf(g, layer);
  int shiftX = 0, shiftY = 0, grow = 0;
  if (centred) {
    const bool odd = width % 2 != 0;
    // A single unit cannot be halved, so the outline moves on every other step. From width 500,
    // the first +1 gives 501 without a move, the second finds 501 odd, moves the outline by 1 and
    // gives 502. Stepping back undoes this in the same rhythm.
    if (std::abs(dx) == 1) {
      if (odd) shiftX = dx, shiftY = dy;
    } else {
      // Halved towards zero: a dx of 5 moves the outline by 2 while the advance grows by 5, so the
      // extra unit falls on the right.
      shiftX = dx / 2;
    }
    grow = dx;
  } else {
    if (!option) shiftX = dx, shiftY = dy;
    if (option || widthToo) grow = dx;
  }
  // Shift lists here the other glyphs it moved; they are announced after the glyph itself.
  EXARRAY<int> moved;
  if (shiftX || shiftY) g->Shift(layer, PackShortPoint(shiftX, shiftY), 0, font->glyphs, &moved);
  // The advance is packed with a vertical part, which is passed back unchanged.
  if (grow) g->SetAdvance(layer, width + grow, PackedY(g->GetAdvance(layer, nullptr)));
  if (swapped) GLYPH::SwapMask(g, 0);
  g->SetModified(1);
  font->SetModified(1);
  changes.Changed(glyph);
  for (int k = 0; k < moved.count; ++k) changes.Changed(moved.data[k]);
}

std::vector<int> CompositeCandidates(const FONT* font, int source) {
  std::vector<int> out;
  if (!font || source < 0) return out;
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    // Only the first component counts, because CopyMetricsToComposites lines the glyph up by that
    // one. A glyph using the source as its second component is not listed.
    if (glyph && glyph->components && glyph->components->count > 0 && glyph->components->data[0].index == source)
      out.push_back(g);
  }
  return out;
}

std::vector<int> ClassMemberCandidates(const FONT* font, int classIndex) {
  std::vector<int> out;
  if (!font || classIndex < 0 || classIndex >= font->classes.count) return out;
  EXARRAY<int> members;
  const int key = font->ParseKerningClass(members, font->classes.data[classIndex]);
  for (int k = 0; k < members.count; ++k)
    if (k != key) out.push_back(members.data[k]);
  return out;
}

void CopyMetricsToComposites(FONT* font, int layer, int source, const std::vector<int>& targets, bool onlySidebearings,
                             RUNCHANGES& changes) {
  const GLYPH* src = font ? font->GetGlyph(source) : nullptr;
  if (!src) return;
  const SOURCEMETRICS from = MeasureSource(font, src, layer);
  for (int t : targets) {
    GLYPH* g = font->GetGlyph(t);
    if (!g || layer < 0 || layer >= g->layers) continue;
    int width = from.advance;
    // A source without an outline has no sidebearings to give; the targets then take its advance
    // and keep their components in place.
    if (from.outlined) {
      if (g->components && g->components->count > 0) {
        // Read before the loop, whose first pass sets this very shift to 0. With horizontal shifts
        // of 30 and 130 the components end at 0 and 100, so their spacing is kept.
        const int dx = PackedX(g->components->data[0].shift[layer]);
        for (int c = 0; c < g->components->count; ++c) {
          uint32_t& s = g->components->data[c].shift[layer];
          s = PackShortPoint(PackedX(s) - dx, PackedY(s));
        }
      }
      __RECT<short> box;
      // Measured after the components have moved: a right edge of 620 and a source sidebearing of
      // 40 give a width of 660. Without onlySidebearings, or with an empty box, the source's
      // advance is used.
      if (onlySidebearings && BoxOf(font, g, layer, box)) width = box.right + from.rsb;
    }
    g->SetAdvance(layer, width, PackedY(g->GetAdvance(layer, nullptr)));
    Touched(font, g, t, changes);
  }
}

// Unlike the composites, members have their own outlines, so these are shifted until their left
// edge meets the source's. An empty member is not moved.
void CopyMetricsToClassMembers(FONT* font, int layer, int source, const std::vector<int>& members,
                               bool onlySidebearings, RUNCHANGES& changes) {
  const GLYPH* src = font ? font->GetGlyph(source) : nullptr;
  if (!src) return;
  const SOURCEMETRICS from = MeasureSource(font, src, layer);
  for (int m : members) {
    GLYPH* g = font->GetGlyph(m);
    if (!g || layer < 0 || layer >= g->layers) continue;
    const bool swapped = g->maskShown && g->mask;
    if (swapped) GLYPH::SwapMask(g, 0);
    int width = from.advance;
    __RECT<short> box;
    if (from.outlined && BoxOf(font, g, layer, box)) {
      EXARRAY<int> moved;
      // With the source's left edge at 40 and the member's at 65 the shift is -25.
      g->Shift(layer, PackShortPoint(from.box.left - box.left, 0), 0, font->glyphs, &moved);
      // The box is taken again because the shift has made the earlier right edge out of date.
      if (onlySidebearings && BoxOf(font, g, layer, box)) width = box.right + from.rsb;
      for (int k = 0; k < moved.count; ++k) changes.Changed(moved.data[k]);
    } else if (from.outlined && onlySidebearings) {
      width = AdvanceOf(g, layer);  // nothing to measure a sidebearing from
    }
    g->SetAdvance(layer, width, PackedY(g->GetAdvance(layer, nullptr)));
    if (swapped) GLYPH::SwapMask(g, 0);
    Touched(font, g, m, changes);
  }
}
