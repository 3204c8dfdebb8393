// The per-glyph actions of the font window and their run over the selection.
#include "windows/fontwindow/chart_actions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/fmain.h"
#include "formats/postscript/autohint.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "geometry/editing/glyph_operations.h"
#include "geometry/fitting/bitmap_tracer.h"
#include "geometry/quality/outline_optimizer.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "platform/carbon/carbon_events.h"
#include "render/glyph_image_outline.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// From this many selected glyphs on a run shows progress.
constexpr int32_t kFirstProgressCount = 5;

// Content bits of GLYPH::Present.
constexpr uint32_t kNodes = 1, kHHints = 2, kVHints = 4, kGuides = 24, kComponents = 32, kImage = 64, kMask = 128,
                   kHLinks = 256, kVLinks = 512;

// The content mask as a glyph showing its mask sees it: nodes and mask
// exchanged.
uint32_t SeenMask(const GLYPH* g, uint32_t mask) {
  // A shown mask turns 33 (nodes and components) into 160 (mask and components), while 129 (nodes
  // and mask) stays as it is. Without the exchange a command could be enabled by the layer that is
  // not in view.
  if (!g->maskShown) return mask;
  const uint32_t rest = mask & ~(kNodes | kMask);
  return rest | ((mask & kNodes) ? kMask : 0) | ((mask & kMask) ? kNodes : 0);
}

// The common test: the outline, or the mask when it is shown.
bool MaskRule(const GLYPH* g) { return g->Present(g->maskShown ? kMask : kNodes); }

// The common change preparation: a shown mask goes back first.
void HideMask(GLYPH* g) {
  // Belongs in the change call, after the test has returned: the test also runs when a command's
  // state is queried, and must leave the glyph as it is.
  if (g->maskShown) GLYPH::SwapMask(g, 0);
}

// Gives an action the exact signature of ChartGlyphAction, so that its address fits the table
// below.
#define VX_ACTION(name) uint32_t name(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter)
// The casts just quiet warnings about unused parameters; an action may still use layer, font or
// parameter after them.
#define VX_UNUSED_ACTION_ARGS \
  (void)layer;                \
  (void)font;                 \
  (void)parameter

VX_ACTION(ActReverse) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // The test must come before HideMask, because MaskRule chooses its content bit by maskShown.
  if (test) return MaskRule(g);
  HideMask(g);
  ReverseGlyphContours(g);
  return 1;
}

// Shared by the two direction commands, which differ in the last argument alone: 1 for clockwise,
// 0 for counter-clockwise.
uint32_t Direction(GLYPH* g, int test, int clockwise) {
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  SetGlyphDirections(g, clockwise);
  return 1;
}
VX_ACTION(ActClockwise) {
  VX_UNUSED_ACTION_ARGS;
  return Direction(g, test, 1);
}
VX_ACTION(ActCounterClockwise) {
  VX_UNUSED_ACTION_ARGS;
  return Direction(g, test, 0);
}

VX_ACTION(ActOverlap) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  RemoveGlyphOverlap(g, layer, AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActIntersection) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  IntersectGlyphContours(g, layer, AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActExtremes) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  AddGlyphExtremes(g, layer);
  return 1;
}

VX_ACTION(ActCheckConnection) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  MarkGlyphConnections(g, 0);
  return 1;
}

// The outline the test looks at: the shown mask, else the outline.
const CONTOUR* TestedOutline(const GLYPH* g) {
  // A glyph is itself a CONTOUR, so it can be answered as its own outline. If maskShown is set but
  // no mask exists, the glyph is used, which lets the callers use the result without a null test.
  if (g->maskShown && g->mask) return g->mask;
  return g;
}

VX_ACTION(ActToCubic) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // Without off-curve points there is nothing to convert; the glyph is then passed over without an
  // undo step.
  if (test) return TestedOutline(g)->nodeCount > 0 && TestedOutline(g)->HasOffCurvePoints();
  HideMask(g);
  ConvertGlyphToCubic(g);
  return 1;
}

VX_ACTION(ActToQuadratic) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return TestedOutline(g)->nodeCount > 0 && TestedOutline(g)->HasCurves();
  HideMask(g);
  ConvertGlyphToQuadratic(g);
  return 1;
}

VX_ACTION(ActDecompose) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // Accepts a glyph without components too. The table's kComponents mask decides whether the
  // command is enabled, but once it runs, the selected glyphs all pass this test and count as
  // changed.
  if (test) return 1;
  // The font's glyph list is where the component bases are looked up by index.
  DecomposeGlyph(g, font ? font->glyphs : nullptr);
  return 1;
}

uint32_t Mirror(int32_t layer, GLYPH* g, int test, bool horizontal) {
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  MirrorGlyph(g, layer, horizontal, AfxGetOptionsOrDefaults().EditMirrorReverse != 0);
  return 1;
}
VX_ACTION(ActHMirror) {
  VX_UNUSED_ACTION_ARGS;
  return Mirror(layer, g, test, true);
}
VX_ACTION(ActVMirror) {
  VX_UNUSED_ACTION_ARGS;
  return Mirror(layer, g, test, false);
}

// The hints and links of the directions (1 horizontal, 2 vertical).
uint32_t RemoveDirections(GLYPH* g, int test, int directions) {
  if (!g) return 0;
  // Builds the content mask from the direction bits: 1 asks for horizontal hints (2), 2 for
  // vertical ones (4), and 3 for both (6).
  if (test) return g->Present((directions & 1 ? kHHints : 0) | (directions & 2 ? kVHints : 0));
  return RemoveGlyphHints(g, directions) ? 1 : 0;
}
VX_ACTION(ActRemoveHints) {
  VX_UNUSED_ACTION_ARGS;
  return RemoveDirections(g, test, 3);
}
VX_ACTION(ActRemoveHHints) {
  VX_UNUSED_ACTION_ARGS;
  return RemoveDirections(g, test, 1);
}
VX_ACTION(ActRemoveVHints) {
  VX_UNUSED_ACTION_ARGS;
  return RemoveDirections(g, test, 2);
}

VX_ACTION(ActHintsToLinks) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kHHints | kVHints);
  ConvertGlyphHintsToLinks(g, -1);
  return 1;
}

VX_ACTION(ActLinksToHints) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kHLinks | kVLinks);
  ConvertGlyphLinksToHints(g);
  return 1;
}

VX_ACTION(ActRemoveGuides) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->guides != nullptr;
  RemoveGlyphGuides(g, 3);
  return 1;
}

VX_ACTION(ActMaskClear) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // The reverse of MaskRule, and the same bit that SeenMask makes of this command's kMask entry,
  // so that enabling and running agree.
  if (test) return g->Present(g->maskShown ? kNodes : kMask);
  // The swap back must precede ClearMask, so that the mask is in its own place when it is cleared
  // and the outline survives.
  HideMask(g);
  g->ClearMask();
  return 1;
}

VX_ACTION(ActRemoveImage) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return 1;
  g->ClearImage();
  return 1;
}

VX_ACTION(ActJoinAll) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->nodeCount > 0 && g->HasOpenContours();
  // Ends that meet exactly, in font units.
  JoinGlyphContours(g, nullptr, 0);
  return 1;
}

// The area where an odd number of contours overlap: the even-odd rule of
// the overlap engine over all contours.
VX_ACTION(ActXor) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  ExcludeGlyphContours(g, layer, AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActMaskCopy) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  // A full copy is taken first, since the glyph is both the source of the new mask and the object
  // being written.
  const GLYPH outline(*g);
  g->SetMaskFromGlyph(&outline, nullptr, 1.0);
  return 1;
}

// A hidden mask becomes the outline (components decomposed first) and the
// outline the mask; a shown mask is only hidden again.
VX_ACTION(ActChangeMask) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kNodes | kMask);
  // Hiding a shown mask leaves components alone; decomposing is needed just on the way in.
  if (g->maskShown) {
    GLYPH::SwapMask(g, 0);
    return 1;
  }
  // Done before the swap, so that the shapes of the components become nodes and move into the mask
  // with the rest of the outline.
  g->Decompose(font ? font->glyphs : nullptr, 7);
  GLYPH::SwapMask(g, 1);
  return 1;
}

// The parameter: whether the command key was down as the command started
// (then the replacement is built whatever the hints).
VX_ACTION(ActAutoReplacing) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return 1;
  // A null parameter counts as the key not being down.
  BuildGlyphHintReplacement(g, parameter && *static_cast<const bool*>(parameter));
  return 1;
}

// The parameter: the run's autohinter; the hints of the layer are replaced.
VX_ACTION(ActAutoHinting) {
  VX_UNUSED_ACTION_ARGS;
  // The hinter arrives as the parameter, and state queries pass null. The test then answers 0, so
  // this command needs a non-zero enable mask in the table.
  if (!g || !parameter) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  // The action signature passes a const pointer, but the hinter is a non-const local of
  // RunChartAction, which makes casting const away legal here.
  const_cast<CAutoHint*>(static_cast<const CAutoHint*>(parameter))->Autohint(layer, g);
  return 1;
}

// The glyph's outline rendered into its background image at the size of
// the "BitmapSize" setting.
VX_ACTION(ActCreateBitmap) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return 1;
  return RenderGlyphIntoImage(g, layer, font, AfxGetOptionsOrDefaults().BitmapSize, AfxGetOptions());
}

// The image's pixel edges join the outline as selected contours; the
// TrueType data no longer fits the outline and goes.
VX_ACTION(ActPixelTrace) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->image.HasContent();
  // Tracing comes before the first change: if it yields nothing, outline, selection and TrueType
  // data stay as they were.
  std::unique_ptr<CONTOUR> traced = TraceGlyphImagePixels(g);
  if (!traced) return 0;
  g->ClearTrueTypeData();
  g->InvalidateCaches();
  // The old nodes lose their selection before the traced ones join, which leaves the new contours
  // as the selection.
  g->UnselectAll();
  traced->SelectAll();
  g->AppendNodes(traced.get(), 0, traced->nodeCount);
  return 1;
}

// The image traced into curves replaces the outline in every layer.
VX_ACTION(ActTraceBitmap) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // With kOutlineTracerOffered false the test refuses a glyph whatever its image, and a run over
  // the selection changes nothing.
  if (test) return kOutlineTracerOffered && g->Present(kImage);
  std::unique_ptr<CONTOUR> traced = TraceGlyphImageCurves(g, AfxGetOptionsOrDefaults());
  // As in the pixel trace, a failed trace returns before the old outline is given up.
  if (!traced) return 0;
  g->ResetHandle();
  g->InvalidateCaches();
  g->AssignAnyLayers(traced.get(), 0);
  return 1;
}

// Every open contour of three or more nodes closed.
VX_ACTION(ActCloseAll) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  // Asks for nodes, not for open contours, so a glyph whose contours are all closed passes as
  // well.
  if (test) return g->nodeCount > 0;
  CloseGlyphContours(g);
  return 1;
}

// The parameter: the run's optimiser, set from the preferences.
VX_ACTION(ActOptimize) {
  VX_UNUSED_ACTION_ARGS;
  // As with autohinting, a call without the parameter answers 0, and the table's mask has to
  // enable the command.
  if (!g || !parameter) return 0;
  if (test) return 1;
  auto* optimizer = const_cast<OUTLINE_OPTIMIZER*>(static_cast<const OUTLINE_OPTIMIZER*>(parameter));
  OptimizeGlyph(g, layer, *optimizer, false);
  return 1;
}

#undef VX_UNUSED_ACTION_ARGS
#undef VX_ACTION

// A mask of 0 sends ChartActionEnabled to the action's own test, called with a null parameter. An
// action that refuses a null parameter must therefore have a non-zero mask here, or its command
// would stay disabled.
constexpr ChartActionEntry kActions[] = {
    {ID_ACTION_REVERSE, ActReverse, kNodes},
    {ID_ACTION_SETCLOCKWISE, ActClockwise, kNodes},
    {ID_ACTION_SETCOUNTERCLOCKWISE, ActCounterClockwise, kNodes},
    {ID_ACTION_OVERLAP, ActOverlap, kNodes},
    {ID_ACTION_INTERSECTION, ActIntersection, kNodes},
    {ID_ACTION_EXTREMUMS, ActExtremes, kNodes},
    {ID_ACTION_CHECKCONNECTION, ActCheckConnection, kNodes},
    {ID_ACTION_CONVERTTOBEZIERS, ActToCubic, 0},
    {ID_ACTION_CONVERTTOSPLINE, ActToQuadratic, 0},
    {ID_ACTION_JOINALL, ActJoinAll, 0},
    {ID_ACTION_DECOMPOSE, ActDecompose, kComponents},
    {ID_ACTION_HMIRROR, ActHMirror, kNodes},
    {ID_ACTION_VMIRROR, ActVMirror, kNodes},
    {ID_ACTION_REMOVEHINTS, ActRemoveHints, kHHints | kVHints},
    {ID_ACTION_REMOVEHHINTS, ActRemoveHHints, kHHints},
    {ID_ACTION_REMOVEVHINTS, ActRemoveVHints, kVHints},
    {ID_ACTION_HINTSTOLINKS, ActHintsToLinks, kHHints | kVHints},
    {ID_ACTION_LINKSTOHINTS, ActLinksToHints, kHLinks | kVLinks},
    {ID_ACTION_REMOVEGUIDES, ActRemoveGuides, kGuides},
    {ID_ACTION_MASKCLEAR, ActMaskClear, kMask},
    {ID_ACTION_REMOVEBITMAP, ActRemoveImage, kImage},
    {ID_ACTION_XOR, ActXor, kNodes},
    {ID_ACTION_MASKCOPY, ActMaskCopy, kNodes},
    {ID_ACTION_CHANGEMASK, ActChangeMask, kNodes | kMask},
    {ID_ACTION_AUTOREPLACING, ActAutoReplacing, kHHints | kVHints | kHLinks | kVLinks},
    {ID_ACTION_AUTOHINTING, ActAutoHinting, kNodes},
    {ID_ACTION_CREATEBITMAP, ActCreateBitmap, kNodes | kComponents},
    {ID_ACTION_PIXELTRACE, ActPixelTrace, kImage},
    {ID_ACTION_TRACEBITMAP, ActTraceBitmap, kImage},
    {ID_ACTION_CLOSEALL, ActCloseAll, kNodes},
    {ID_ACTION_OPTIMIZE, ActOptimize, kNodes | kComponents},
};

// The dialog commands registered (few: a short list).
struct DialogCommand {
  uint32_t command;
  ChartDialogCommand run;
  uint32_t enableMask;
  ChartGlyphAction enableTest;
};
std::vector<DialogCommand>& DialogCommands() {
  // A function-local static is built on first use, so commands can be registered during the
  // start-up of other source files, whatever the order of initialisation.
  static std::vector<DialogCommand> commands;
  return commands;
}

}  // namespace

void SetChartDialogCommand(uint32_t command, ChartDialogCommand run, uint32_t enableMask, ChartGlyphAction enableTest) {
  // Registering a command again overwrites its entry in place, which keeps one entry per command
  // and lets the lookups take a match without looking for a newer one.
  for (DialogCommand& d : DialogCommands())
    if (d.command == command) {
      d = {command, run, enableMask, enableTest};
      return;
    }
  DialogCommands().push_back({command, run, enableMask, enableTest});
}

ChartDialogCommand FindChartDialogCommand(uint32_t command) {
  for (const DialogCommand& d : DialogCommands())
    if (d.command == command) return d.run;
  return nullptr;
}

bool ChartDialogCommandEnabled(FCHART* window, uint32_t command) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  const DialogCommand* found = nullptr;
  for (const DialogCommand& d : DialogCommands())
    if (d.command == command) found = &d;
  if (!found || !font || !chart) return false;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    GLYPH* g = font->GetGlyphAtCell(cell);
    // Content mask and test must be met by the same glyph: one glyph with the content and another
    // that passes the test do not enable the command together.
    if (!g || (found->enableMask != 0 && !g->Present(SeenMask(g, found->enableMask)))) continue;
    if (!found->enableTest || found->enableTest(window->currentLayer, g, font, 1, nullptr)) return true;
  }
  return false;
}

const ChartActionEntry* FindChartAction(uint32_t command) {
  for (const ChartActionEntry& e : kActions)
    if (e.command == command) return &e;
  return nullptr;
}

int ConfirmChartAction(FCHART* window, int32_t count, bool ask) {
  CFontChart* chart = window ? window->chart : nullptr;
  // Without a chart the count is 0, which leads to the answer 1 and no dialog.
  if (count < 0) count = chart ? chart->CountSelected() : 0;
  if (ask && count > kChartMostUnaskedGlyphs) {
    ChartQuestionTable& q = ChartQuestions();
    // With no question handler set, a large run is cancelled, not started unasked.
    if (!q.largeSelection || !q.largeSelection(count)) return 0;
  }
  // Four glyphs run silently; five open the dialog.
  if (count < kFirstProgressCount) return 1;
  CStatusDlg::Begin();
  CStatusDlg::SetTextId("IDSD_PROCESSING");
  CStatusDlg::SetText2Id("IDSD_WORKING");
  CStatusDlg::SetRange(0, count);
  // Answer 2 leaves two things open, the progress dialog and this begin message. The caller must
  // end the dialog and send kMsgGlyphEditsEnd, as ApplyToSelection does after its loop.
  SendToMainWindow(kMsgGlyphEditsBegin, 0, 0);
  return 2;
}

int32_t ApplyToSelection(FCHART* window, ChartGlyphAction action, const void* parameter) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !action) return 0;
  const int32_t layer = window->currentLayer;
  // Asked before the change record exists, so a refusal leaves no trace in the font.
  const int run = ConfirmChartAction(window, -1, true);
  if (run == 0) return 0;
  const int32_t selected = chart->CountSelected();
  GLYPHCHANGES changes(font, selected);
  int32_t handled = 0, changed = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    const int index = font->CellToGlyphIndex(cell);
    GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
    if (!g) continue;
    if (run == 2) {
      // Leaves the loop and not the function: the change record must still be finished and the
      // dialog closed for the glyphs already done.
      if (CStatusDlg::IsCancelled()) break;
      CStatusDlg::PumpEvents();
      // The range counts selected cells, while `handled` counts glyphs met so far, including those
      // the test refuses. With 10 cells of which 2 are empty, the last position set is 7.
      CStatusDlg::SetPos(handled);
    }
    ++handled;
    // Tested before Begin, so a glyph that would not change gets no undo step and no modified
    // mark.
    if (!action(layer, g, font, 1, parameter)) continue;
    // Must precede the modified mark and the change itself, so that the undo step holds the
    // glyph's former state.
    changes.Begin(index);
    g->SetModified(1);
    action(layer, g, font, 0, parameter);
    ++changed;
    changes.End(index);
    // Small runs repaint glyph by glyph; otherwise the cell pictures are dropped together once the
    // loop is over.
    if (changes.TellsEachGlyph()) chart->InvalidateGlyph(index);
  }
  changes.Finish();
  if (run == 2) {
    // Closes what ConfirmChartAction opened for answer 2, also after a cancel.
    CStatusDlg::End();
    SendToMainWindow(kMsgGlyphEditsEnd, 0, reinterpret_cast<LPARAM>(font));
  }
  if (!changes.TellsEachGlyph()) {
    DropCellPictures(font);
    chart->Refresh();
  }
  chart->Invalidate();
  return changed;
}

bool ChartActionEnabled(FCHART* window, const ChartActionEntry& entry) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !chart->AnySelected()) return false;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    GLYPH* g = font->GetGlyphAtCell(cell);
    if (!g) continue;
    // With a mask the action is not called at all. One fitting glyph is enough, and the rest of
    // the selection is not looked at.
    if (entry.enableMask ? g->Present(SeenMask(g, entry.enableMask))
                         : entry.action(window->currentLayer, g, font, 1, nullptr) != 0)
      return true;
  }
  return false;
}

int32_t RunChartAction(FCHART* window, const ChartActionEntry& entry) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font) return 0;
  switch (entry.command) {
    case ID_ACTION_AUTOREPLACING: {
      // The key is read once, before a question or the progress dialog can appear, so letting go
      // of it during the run does not change the result for later glyphs.
      const bool commandDown = (GetCurrentKeyModifiers() & 0x100) != 0;
      return ApplyToSelection(window, entry.action, &commandDown);
    }
    case ID_ACTION_OPTIMIZE: {
      // One optimiser, set once, serves the whole run. The pointer to this local stays valid
      // because ApplyToSelection finishes its work before it returns.
      OUTLINE_OPTIMIZER optimizer;
      optimizer.SetFromPreferences(AfxGetOptionsOrDefaults());
      return ApplyToSelection(window, entry.action, &optimizer);
    }
    case ID_ACTION_AUTOHINTING: {
      // The AFDKO hinter (the one method built) for the run.
      CAutoHint hinter(1, font);
      return ApplyToSelection(window, entry.action, &hinter);
    }
    default:
      return ApplyToSelection(window, entry.action, nullptr);
  }
}
