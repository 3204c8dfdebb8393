// The metrics window's bulk runs, without the window: automatic kerning of
// a pair, a line of glyphs or a pair file (with the trimming of the font's
// kerning after it), automatic metrics of a glyph, a line or the whole
// font, the kerning clean-up choices, adding the pairs of a pair list, and
// copying the metrics of a glyph to composites and class members. Each run
// works on a font and one master layer, reports its progress to a progress
// sink (which also answers whether the user cancelled) and announces every
// change to a change sink; the font's own sink (FONTRUNCHANGES) makes each
// an undo step and a notice of the model (GLYPHCHANGE). Values are in font
// units.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/settings/options_fwd.h"
#include "model/font/pair_list.h"

class CLASSKERNINGRULES;
class FONT;

// Where a long run shows its progress.
class RUNPROGRESS {
 public:
  virtual ~RUNPROGRESS() = default;
  virtual void Begin(const char* captionId, const char* textId, int32_t low, int32_t high) {
    (void)captionId, (void)textId, (void)low, (void)high;
  }
  // The position reached; true when the user cancelled.
  virtual bool At(int32_t position) {
    (void)position;
    return false;
  }
  virtual void End() {}
};

// The progress dialog of the program (CStatusDlg).
class STATUSPROGRESS : public RUNPROGRESS {
 public:
  void Begin(const char* captionId, const char* textId, int32_t low, int32_t high) override;
  bool At(int32_t position) override;
  void End() override;
};

// What a run tells about the glyphs it changes.
class RUNCHANGES {
 public:
  // The undo kinds: a glyph's metrics, and its kerning.
  static constexpr int kMetricsUndo = 0;
  static constexpr int kKerningUndo = 10001;
  virtual ~RUNCHANGES() = default;
  // Before a glyph changes, for runs that record an undo step.
  virtual void WillChange(int glyph, int undoKind) { (void)glyph, (void)undoKind; }
  // After a glyph changed; -1 after a change of the whole font.
  virtual void Changed(int glyph) { (void)glyph; }
};

// The changes of a run as changes of the font's glyphs: the steps go into
// the font's undo history and the font's listeners hear each change.
class FONTRUNCHANGES : public RUNCHANGES {
 public:
  explicit FONTRUNCHANGES(FONT* font) : font_(font) {}
  void WillChange(int glyph, int undoKind) override;
  void Changed(int glyph) override;

 private:
  FONT* font_;
};

// The reference width of the runs' defaults: the average advance of the
// glyphs in cells 65 to 90 of the layer; for automatic metrics a 0 becomes
// the average over all cells, and a 0 from that half the units per em.
int ReferenceWidth(const FONT* font, int layer, bool forMetrics);

struct AUTOKERNPARAMS {
  int32_t distance = 0;        // wanted distance between the glyphs
  double minimumChange = 0.0;  // share of the advance below which a pair stays
  int32_t maximumPairs = 0;    // pairs kept after a pair-file run
  int32_t allowPositive = 0;   // positive values kept
  int32_t minimumValue = 0;    // smaller absolute values become 0
  // How glyphs are rendered and whether a pair set to 0 goes (null: the
  // built-in defaults). Not owned.
  const OPTIONS* preferences = nullptr;
};

struct AUTOMETRICSPARAMS {
  int32_t left = 0;            // wanted left sidebearing
  int32_t right = 0;           // wanted right sidebearing
  double minimumChange = 0.0;  // share of the advance below which nothing changes
  double shapeFactor = 0.0;    // profile step factor
  // How glyphs are rendered (null: the built-in defaults). Not owned.
  const OPTIONS* preferences = nullptr;
};

// The parameters of the quick runs (Shift held): a tenth (kerning) or a
// fifteenth (metrics) of the reference width.
AUTOKERNPARAMS QuickKerningParams(int referenceWidth);
AUTOMETRICSPARAMS QuickMetricsParams(int referenceWidth);

// One pair (left, right): an undo step, the kerning, the change.
void AutoKernPair(FONT* font, int layer, int left, int right, const AUTOKERNPARAMS& params, RUNCHANGES& changes);
// Every pair of adjacent glyphs of a line (negative entries are line
// breaks or unknown characters); each left glyph announced, then the font.
void AutoKernLine(FONT* font, int layer, const std::vector<int>& line, const AUTOKERNPARAMS& params,
                  RUNCHANGES& changes);

enum class PAIRFILERUN { notRun, done, cancelled };
// The pairs of a pair file: a header line, then lines of glyph-line text
// (at most 127 characters; longer lines are skipped) whose adjacent glyphs
// are kerned. With `classFlags`, pairs whose left glyph is a non-key member
// of a left class or whose right glyph one of a right class are left out.
// A finished run then keeps the `maximumPairs` largest pairs of the layer
// and removes those below `minimumValue`; a cancelled run removes nothing.
// A missing or empty file runs nothing.
PAIRFILERUN AutoKernPairFile(FONT* font, int layer, const char* path, const AUTOKERNPARAMS& params, bool classFlags,
                             RUNPROGRESS& progress, RUNCHANGES& changes);

// Automatic metrics of one glyph (with an undo step), of the glyphs of a
// line, and of every glyph of the font (stops on cancel).
void AutoMetricsGlyph(FONT* font, int layer, int glyph, const AUTOMETRICSPARAMS& params, RUNCHANGES& changes);
void AutoMetricsLine(FONT* font, int layer, const std::vector<int>& line, const AUTOMETRICSPARAMS& params,
                     RUNCHANGES& changes);
bool AutoMetricsFont(FONT* font, int layer, const AUTOMETRICSPARAMS& params, RUNPROGRESS& progress,
                     RUNCHANGES& changes);

// The clean-up choices of the kerning (0, the current pair, is the
// window's own):
//   1 the pairs of the line set to 0 in the layer (a new pair's other
//     masters from the governing class pair when `rules` are given),
//   2 every pair of the glyphs of the line cleared in the layer,
//   3 only the `maximumPairs` largest pairs of the layer kept,
//   4 pairs below `minimumValue` removed in the layer, or in every master,
//   5 every pair of the font cleared in the layer.
// A pair set to 0 goes when the preferences' RemoveZeroKerning is set.
struct CLEANUPPARAMS {
  int32_t choice = 1;
  int32_t maximumPairs = 0;
  int32_t minimumValue = 0;
  bool allMasters = false;
};
void CleanUpKerning(FONT* font, int layer, const std::vector<int>& line, const CLEANUPPARAMS& params,
                    const CLASSKERNINGRULES* rules, RUNCHANGES& changes, const OPTIONS& preferences = DefaultOptions());

// Adds the pairs of a pair list (a pair without value with 0), the value
// in every master; below 100 pairs each left glyph is announced, from 100
// on the font once; a pair of 0 is not made when the preferences'
// RemoveZeroKerning is set. Answers the pairs handled.
int AddPairs(FONT* font, const std::vector<PAIRLISTENTRY>& pairs, RUNCHANGES& changes,
             const OPTIONS& preferences = DefaultOptions());

// A nudge of the glyph's metrics in the layer (arrow keys, the wheel): the
// outline moves by (dx, dy) inside the advance; with `widthToo` the advance
// grows by dx as well (the right sidebearing stays), with `option` only the
// advance grows. Centred: the advance grows by dx and the outline moves by
// half of it (a step of 1 moves it only when the width was odd). An undo
// step of `undoKind` first (none when negative); the glyph and every glyph
// the move changed (composites placing it) are announced.
void NudgeGlyphMetrics(FONT* font, int layer, int glyph, int dx, int dy, bool widthToo, bool option, bool centred,
                       int undoKind, RUNCHANGES& changes);

// The glyphs whose first component is the source, in font order.
std::vector<int> CompositeCandidates(const FONT* font, int source);
// The members of a class without its key glyph.
std::vector<int> ClassMemberCandidates(const FONT* font, int classIndex);
// Copies the source's metrics in the layer: composites get their
// components moved so that the first sits at x offset 0; class members get
// their outline moved so that their left sidebearing is the source's. Then
// each gets the source's advance width, or with `onlySidebearings` the
// width that gives it the source's right sidebearing. A source without
// outline moves nothing and gives only its advance width.
void CopyMetricsToComposites(FONT* font, int layer, int source, const std::vector<int>& targets, bool onlySidebearings,
                             RUNCHANGES& changes);
void CopyMetricsToClassMembers(FONT* font, int layer, int source, const std::vector<int>& members,
                               bool onlySidebearings, RUNCHANGES& changes);
