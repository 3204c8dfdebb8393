// The per-glyph actions of the font window and their run over the selection.
#include "windows/fontwindow/chart_actions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/fmain.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/contour_direction.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/boolean/overlap.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/curve_conversion.h"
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
  if (!g->maskShown) return mask;
  const uint32_t rest = mask & ~(kNodes | kMask);
  return rest | ((mask & kNodes) ? kMask : 0) | ((mask & kMask) ? kNodes : 0);
}

// The common test: the outline, or the mask when it is shown.
bool MaskRule(const GLYPH* g) { return g->Present(g->maskShown ? kMask : kNodes); }

// The common change preparation: a shown mask goes back first.
void HideMask(GLYPH* g) {
  if (g->maskShown) GLYPH::SwapMask(g, 0);
}

#define VX_ACTION(name) uint32_t name(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter)
#define VX_UNUSED_ACTION_ARGS \
  (void)layer;                \
  (void)font;                 \
  (void)parameter

VX_ACTION(ActReverse) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  g->ResetHandle();
  g->ReverseAllContours();
  return 1;
}

uint32_t Direction(GLYPH* g, int test, int clockwise) {
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  g->ResetHandle();
  CorrectDirections(g, clockwise);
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
  RemoveOverlap(g, layer, kOverlapAllContours, AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActIntersection) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  IntersectContours(g, layer, kOverlapAllContours, AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActExtremes) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  MakeExtremeNodes(g, layer, 0.2);
  return 1;
}

VX_ACTION(ActCheckConnection) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  g->MarkSmoothNodes(0);
  return 1;
}

// The outline the test looks at: the shown mask, else the outline.
const CONTOUR* TestedOutline(const GLYPH* g) {
  if (g->maskShown && g->mask) return g->mask;
  return g;
}

VX_ACTION(ActToCubic) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return TestedOutline(g)->nodeCount > 0 && TestedOutline(g)->HasOffCurvePoints();
  HideMask(g);
  g->ResetHandle();
  ConvertToCubic(g);
  return 1;
}

VX_ACTION(ActToQuadratic) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return TestedOutline(g)->nodeCount > 0 && TestedOutline(g)->HasCurves();
  HideMask(g);
  g->ResetHandle();
  ConvertToQuadratic(g);
  return 1;
}

VX_ACTION(ActDecompose) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return 1;
  g->Decompose(font ? font->glyphs : nullptr, 7);
  return 1;
}

// Mirrors about the centre of the glyph's box in the layer, then turns the
// contours back to their direction.
uint32_t Mirror(int32_t layer, GLYPH* g, int test, double sx, double sy) {
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  __RECT<short> box;
  g->GetBoundingBox(layer, &box);
  const uint32_t centre = PackShortPoint(box.left + box.right, box.top + box.bottom);
  g->Transform(layer, sx, sy, centre, 13);
  g->ReverseAllContours();
  return 1;
}
VX_ACTION(ActHMirror) {
  VX_UNUSED_ACTION_ARGS;
  return Mirror(layer, g, test, -1.0, 1.0);
}
VX_ACTION(ActVMirror) {
  VX_UNUSED_ACTION_ARGS;
  return Mirror(layer, g, test, 1.0, -1.0);
}

VX_ACTION(ActRemoveHints) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kHHints | kVHints);
  delete g->hints;
  g->hints = nullptr;
  return 1;
}

// Removes the hints (and links) of one direction; the container goes when
// nothing is left in it.
uint32_t RemoveDirection(GLYPH* g, int test, int kind) {
  if (!g) return 0;
  const uint32_t hints = kind == 1 ? kHHints : kVHints, links = kind == 1 ? kHLinks : kVLinks;
  if (test) return g->Present(hints);
  if (!g->hints) return 0;
  while (g->hints->HintCount(kind) > 0) g->hints->RemoveHint(kind, g->hints->HintCount(kind) - 1);
  if (g->Present(links))
    while (g->hints->LinkCount(kind) > 0) g->hints->RemoveLinkAt(kind, g->hints->LinkCount(kind) - 1);
  if (g->hints->HintCount(1) == 0 && g->hints->HintCount(2) == 0 && g->hints->LinkCount(1) == 0 &&
      g->hints->LinkCount(2) == 0) {
    delete g->hints;
    g->hints = nullptr;
  }
  return 1;
}
VX_ACTION(ActRemoveHHints) {
  VX_UNUSED_ACTION_ARGS;
  return RemoveDirection(g, test, 1);
}
VX_ACTION(ActRemoveVHints) {
  VX_UNUSED_ACTION_ARGS;
  return RemoveDirection(g, test, 2);
}

VX_ACTION(ActHintsToLinks) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kHHints | kVHints);
  if (g->hints) g->hints->ConvertHintsToLinks(g, 0, 0, -1);
  return 1;
}

VX_ACTION(ActLinksToHints) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(kHLinks | kVLinks);
  if (g->hints) g->hints->ConvertLinksToHints(g);
  return 1;
}

VX_ACTION(ActRemoveGuides) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->guides != nullptr;
  g->ResetHandle();
  delete g->guides;
  g->guides = nullptr;
  return 1;
}

VX_ACTION(ActMaskClear) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return g->Present(g->maskShown ? kNodes : kMask);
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
  g->ResetHandle();
  if (JoinAll(g, nullptr, 0)) g->InvalidateCaches();
  return 1;
}

// The area where an odd number of contours overlap: the even-odd rule of
// the overlap engine over all contours.
VX_ACTION(ActXor) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
  RemoveOverlap(g, layer, int(kOverlapAllContours) | int(OVERLAP::kEvenOdd) | int(OVERLAP::kNormalise),
                AfxGetOptionsOrDefaults());
  return 1;
}

VX_ACTION(ActMaskCopy) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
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
  if (g->maskShown) {
    GLYPH::SwapMask(g, 0);
    return 1;
  }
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
  const bool always = parameter && *static_cast<const bool*>(parameter);
  if (always || g->HasHintConflicts()) g->BuildHintReplacement();
  g->UpdateHintReplaceFlags();
  return 1;
}

// The parameter: the run's autohinter; the hints of the layer are replaced.
VX_ACTION(ActAutoHinting) {
  VX_UNUSED_ACTION_ARGS;
  if (!g || !parameter) return 0;
  if (test) return MaskRule(g);
  HideMask(g);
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
  std::unique_ptr<CONTOUR> traced = TraceGlyphImagePixels(g);
  if (!traced) return 0;
  g->ClearTrueTypeData();
  g->InvalidateCaches();
  g->UnselectAll();
  traced->SelectAll();
  g->AppendNodes(traced.get(), 0, traced->nodeCount);
  return 1;
}

// The image traced into curves replaces the outline in every layer.
VX_ACTION(ActTraceBitmap) {
  VX_UNUSED_ACTION_ARGS;
  if (!g) return 0;
  if (test) return kOutlineTracerOffered && g->Present(kImage);
  std::unique_ptr<CONTOUR> traced = TraceGlyphImageCurves(g, AfxGetOptionsOrDefaults());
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
  if (test) return g->nodeCount > 0;
  g->CloseContours(1);
  return 1;
}

// The parameter: the run's optimiser, set from the preferences.
VX_ACTION(ActOptimize) {
  VX_UNUSED_ACTION_ARGS;
  if (!g || !parameter) return 0;
  if (test) return 1;
  auto* optimizer = const_cast<OUTLINE_OPTIMIZER*>(static_cast<const OUTLINE_OPTIMIZER*>(parameter));
  if (g->hints) g->hints->BeginChange(g);
  if (g->nodeCount > 0 && optimizer->SetGlyph(g)) optimizer->Run(layer);
  if (g->hints) g->hints->EndChange(g);
  return 1;
}

#undef VX_UNUSED_ACTION_ARGS
#undef VX_ACTION

constexpr ChartActionEntry kActions[] = {
    {32926, ActReverse, kNodes},                                       // ID_ACTION_REVERSE
    {33724, ActClockwise, kNodes},                                     // ID_ACTION_SETCLOCKWISE
    {33725, ActCounterClockwise, kNodes},                              // ID_ACTION_SETCOUNTERCLOCKWISE
    {32846, ActOverlap, kNodes},                                       // ID_ACTION_OVERLAP
    {33428, ActIntersection, kNodes},                                  // ID_ACTION_INTERSECTION
    {32874, ActExtremes, kNodes},                                      // ID_ACTION_EXTREMUMS
    {32910, ActCheckConnection, kNodes},                               // ID_ACTION_CHECKCONNECTION
    {32892, ActToCubic, 0},                                            // ID_ACTION_CONVERTTOBEZIERS
    {32891, ActToQuadratic, 0},                                        // ID_ACTION_CONVERTTOSPLINE
    {33644, ActJoinAll, 0},                                            // ID_ACTION_JOINALL
    {32925, ActDecompose, kComponents},                                // ID_ACTION_DECOMPOSE
    {32908, ActHMirror, kNodes},                                       // ID_ACTION_HMIRROR
    {32909, ActVMirror, kNodes},                                       // ID_ACTION_VMIRROR
    {32815, ActRemoveHints, kHHints | kVHints},                        // ID_ACTION_REMOVEHINTS
    {32896, ActRemoveHHints, kHHints},                                 // ID_ACTION_REMOVEHHINTS
    {32897, ActRemoveVHints, kVHints},                                 // ID_ACTION_REMOVEVHINTS
    {32960, ActHintsToLinks, kHHints | kVHints},                       // ID_ACTION_HINTSTOLINKS
    {32961, ActLinksToHints, kHLinks | kVLinks},                       // ID_ACTION_LINKSTOHINTS
    {32898, ActRemoveGuides, kGuides},                                 // ID_ACTION_REMOVEGUIDES
    {32907, ActMaskClear, kMask},                                      // ID_ACTION_MASKCLEAR
    {32989, ActRemoveImage, kImage},                                   // ID_ACTION_REMOVEBITMAP
    {33507, ActXor, kNodes},                                           // ID_ACTION_XOR
    {32904, ActMaskCopy, kNodes},                                      // ID_ACTION_MASKCOPY
    {33617, ActChangeMask, kNodes | kMask},                            // ID_ACTION_CHANGEMASK
    {33079, ActAutoReplacing, kHHints | kVHints | kHLinks | kVLinks},  // ID_ACTION_AUTOREPLACING
    {32816, ActAutoHinting, kNodes},                                   // ID_ACTION_AUTOHINTING
    {32988, ActCreateBitmap, kNodes | kComponents},                    // ID_ACTION_CREATEBITMAP
    {33925, ActPixelTrace, kImage},                                    // ID_ACTION_PIXELTRACE
    {33042, ActTraceBitmap, kImage},                                   // ID_ACTION_TRACEBITMAP
    {33927, ActCloseAll, kNodes},                                      // ID_ACTION_CLOSEALL
    {32911, ActOptimize, kNodes | kComponents},                        // ID_ACTION_OPTIMIZE
};

LRESULT ToMainFrame(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}

// The dialog commands registered (few: a short list).
struct DialogCommand {
  uint32_t command;
  ChartDialogCommand run;
  uint32_t enableMask;
  ChartGlyphAction enableTest;
};
std::vector<DialogCommand>& DialogCommands() {
  static std::vector<DialogCommand> commands;
  return commands;
}

}  // namespace

void SetChartDialogCommand(uint32_t command, ChartDialogCommand run, uint32_t enableMask, ChartGlyphAction enableTest) {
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
  if (count < 0) count = chart ? chart->CountSelected() : 0;
  if (ask && count > kChartMostUnaskedGlyphs) {
    ChartQuestionTable& q = ChartQuestions();
    if (!q.largeSelection || !q.largeSelection(count)) return 0;
  }
  if (count < kFirstProgressCount) return 1;
  CStatusDlg::Begin();
  CStatusDlg::SetTextId("IDSD_PROCESSING");
  CStatusDlg::SetText2Id("IDSD_WORKING");
  CStatusDlg::SetRange(0, count);
  ToMainFrame(0x90000432, 0, 0);
  return 2;
}

int32_t ApplyToSelection(FCHART* window, ChartGlyphAction action, const void* parameter) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !action) return 0;
  const int32_t layer = window->currentLayer;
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
      if (CStatusDlg::IsCancelled()) break;
      CStatusDlg::PumpEvents();
      CStatusDlg::SetPos(handled);
    }
    ++handled;
    if (!action(layer, g, font, 1, parameter)) continue;
    changes.Begin(index);
    g->SetModified(1);
    action(layer, g, font, 0, parameter);
    ++changed;
    changes.End(index);
    if (changes.TellsEachGlyph()) chart->InvalidateGlyph(index);
  }
  changes.Finish();
  if (run == 2) {
    CStatusDlg::End();
    ToMainFrame(0x90000433, 0, reinterpret_cast<LPARAM>(font));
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
    case 33079: {  // ID_ACTION_AUTOREPLACING
      const bool commandDown = (GetCurrentKeyModifiers() & 0x100) != 0;
      return ApplyToSelection(window, entry.action, &commandDown);
    }
    case 32911: {  // ID_ACTION_OPTIMIZE
      OUTLINE_OPTIMIZER optimizer;
      optimizer.SetFromPreferences(AfxGetOptionsOrDefaults());
      return ApplyToSelection(window, entry.action, &optimizer);
    }
    case 32816: {  // ID_ACTION_AUTOHINTING
      // The AFDKO hinter (the one method built) for the run.
      CAutoHint hinter(1, font);
      return ApplyToSelection(window, entry.action, &hinter);
    }
    default:
      return ApplyToSelection(window, entry.action, nullptr);
  }
}
