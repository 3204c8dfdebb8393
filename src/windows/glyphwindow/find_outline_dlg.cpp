/*
 * Runs a modal dialog over a glyph window that searches the font for an outline and can replace,
 * select or mark the matches. Pattern and replacement are two scratch glyphs owned by the dialog,
 * filled from the canvas selection or the clipboard and shown in sample panes. Button
 * notifications reach their handlers through WindowProc, and UpdateControls then matches the
 * buttons to the scratch glyphs, the selection and the clipboard. A search moves the glyph window
 * to the glyph it finds, while a replacement works on the nodes selected in the shown glyph.
 */
#include "windows/glyphwindow/find_outline_dlg.h"

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/outline_search.h"
#include "geometry/contours/outline_signature.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/glyph_clipboard.h"
#include "windows/preview/sample_wnd.h"

CFindDialog::CFindDialog(FGEDIT* window)
    : CFontCommandDialog(kTemplate, window),
      window_(window),
      patternSample_(std::make_unique<CSampleWnd>()),
      replacementSample_(std::make_unique<CSampleWnd>()) {
  // Assign refuses an outline whose layer count differs from its target's, so the scratch glyphs
  // take the font's count here, or one layer without a font.
  const int layers = Font() ? Font()->LayerCount() : 1;
  pattern_ = std::make_unique<GLYPH>(layers);
  replacement_ = std::make_unique<GLYPH>(layers);
}

CFindDialog::~CFindDialog() = default;

FONT* CFindDialog::Font() const { return window_ ? window_->GetFont() : nullptr; }

// Without a shown canvas the result is null and the index -1. Callers rely on that -1 to mean that
// there is no current glyph.
GLYPH* CFindDialog::CurrentGlyph(int32_t* index) const {
  CEditWnd* canvas = window_ ? glyph_change::Shown(window_) : nullptr;
  if (index) *index = canvas ? canvas->glyphIndex : -1;
  return canvas ? canvas->glyph : nullptr;
}

LRESULT CFindDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kInsertPattern):
      OnInsertPattern();
      return 1;
    case kMsgControlNotify | uint32_t(kPastePattern):
      OnPastePattern();
      return 1;
    case kMsgControlNotify | uint32_t(kInsertReplacement):
      OnInsertReplacement();
      return 1;
    case kMsgControlNotify | uint32_t(kPasteReplacement):
      OnPasteReplacement();
      return 1;
    case kMsgControlNotify | uint32_t(kReplace):
      OnReplace();
      return 1;
    case kMsgControlNotify | uint32_t(kReplaceAndFind):
      OnReplaceAndFind();
      return 1;
    case kMsgControlNotify | uint32_t(kSelectAll):
      OnSelectAll();
      return 1;
    case kMsgControlNotify | uint32_t(kMarkAll):
      OnMarkAll();
      return 1;
    case kMsgControlNotify | uint32_t(kCurrentOnly):
      UpdateControls();
      return 1;
    // The clipboard may have changed while another window was active, so the buttons are worked
    // out again once the base class has handled the activation.
    case WM_ACTIVATE: {
      const LRESULT result = CFontCommandDialog::WindowProc(message, wParam, lParam);
      UpdateControls();
      return result;
    }
    default:
      break;
  }
  return CFontCommandDialog::WindowProc(message, wParam, lParam);
}

void CFindDialog::DoDataExchange(CDataExchange* dx) { DDX_Value(dx, kCurrentOnly, currentOnly); }

int CFindDialog::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  CEditWnd* canvas = window_ ? glyph_change::Shown(window_) : nullptr;
  const struct {
    int32_t place, id;
    CSampleWnd* sample;
  } samples[] = {{kPatternPlace, kPatternSample, patternSample_.get()},
                 {kReplacementPlace, kReplacementSample, replacementSample_.get()}};
  for (const auto& s : samples) {
    Rect r{0, 0, 120, 120};
    // A placeholder control in the template gives the pane its position and is then hidden. If it
    // is missing, the pane keeps the 120 by 120 square at the dialog's corner.
    if (AFXHost* place = GetDlgItem(s.place)) {
      place->GetWindowRect(&r);
      ScreenToClientRect(&r);
      place->ShowWindow(0);
    }
    s.sample->Create(0x50000000u, r, this, s.id);
    s.sample->SetFont(Font());
    if (canvas) s.sample->SetWeightVector(&canvas->weights);
  }
  patternSample_->SetGlyph(pattern_.get());
  replacementSample_->SetGlyph(replacement_.get());
  // A selection on the canvas becomes the first pattern. This has to follow the creation of the
  // panes, because Assign redraws them.
  OnInsertPattern();
  UpdateControls();
  // Beside the pointer, where the person was working.
  Rect bounds;
  GetWindowRect(&bounds);
  PlaceRectNearMouse(&bounds);
  SetWindowPos(bounds.left, bounds.top, 0, 0, 2);
  return 1;
}

std::unique_ptr<CONTOUR> CFindDialog::CurrentSelection() const {
  const GLYPH* g = CurrentGlyph(nullptr);
  if (!g || g->nodeCount == 0 || !g->IsAnySelected()) return nullptr;
  return CopySelectedNodes(g);
}

std::unique_ptr<CONTOUR> CFindDialog::ClipboardPattern() const {
  return Font() ? ClipboardOutline(Font()->LayerCount()) : nullptr;
}

// The target is cleared first, so a null outline or one with another layer count leaves it empty.
// The button handlers call this only when they have an outline, so a missing selection or
// clipboard outline keeps the previous content.
void CFindDialog::Assign(GLYPH& target, CSampleWnd& sample, const CONTOUR* outline) {
  target.ClearNodes();
  if (outline && outline->layers == target.layers) {
    target.CopyNodes(outline);
    target.UnselectAll();
    int16_t box[4];
    target.GetBoundingBox(box, layer_);
    // Moves the outline to start at x = 0 and makes the advance its width: a box from 120 to 420
    // gives an advance of 300 and a shift of -120. A box whose left exceeds its right is passed
    // over.
    if (box[0] <= box[2]) {
      target.SetAdvance(layer_, box[2] - box[0]);
      target.ShiftNodes(layer_, PackShortPoint(-box[0], 0), 0, -1);
    }
    target.InvalidateCaches();
  }
  // Fitting needs nodes, but the redraw is unconditional so that a pane just emptied loses its old
  // picture.
  if (target.nodeCount > 0) sample.FitGlyph();
  sample.Redraw();
}

void CFindDialog::SetPattern(const CONTOUR* outline) { Assign(*pattern_, *patternSample_, outline); }
void CFindDialog::SetReplacement(const CONTOUR* outline) { Assign(*replacement_, *replacementSample_, outline); }

void CFindDialog::OnInsertPattern() {
  if (std::unique_ptr<CONTOUR> outline = CurrentSelection()) SetPattern(outline.get());
  UpdateControls();
}

void CFindDialog::OnPastePattern() {
  if (std::unique_ptr<CONTOUR> outline = ClipboardPattern()) SetPattern(outline.get());
  UpdateControls();
}

void CFindDialog::OnInsertReplacement() {
  if (std::unique_ptr<CONTOUR> outline = CurrentSelection()) SetReplacement(outline.get());
  UpdateControls();
}

void CFindDialog::OnPasteReplacement() {
  if (std::unique_ptr<CONTOUR> outline = ClipboardPattern()) SetReplacement(outline.get());
  UpdateControls();
}

void CFindDialog::OnFindNext() {
  // Fetches the check box into currentOnly, which the search below reads.
  UpdateData(true);
  FONT* font = Font();
  if (!font || pattern_->nodeCount < 2) return;
  int32_t current = -1;
  CurrentGlyph(&current);
  const int32_t found = FindPatternInFont(font, pattern_.get(), current, currentOnly != 0);
  // A match in the glyph already shown needs no switch, but the change is still announced below. A
  // negative result leaves the window where it is.
  if (found >= 0 && found != current && window_) window_->SelectGlyph(found);
  if (found >= 0) GLYPHCHANGE::End(font, found);
  UpdateControls();
}

void CFindDialog::OnReplace() {
  FONT* font = Font();
  CEditWnd* canvas = window_ ? glyph_change::Shown(window_) : nullptr;
  if (!font || !canvas || replacement_->nodeCount == 0) return;
  GLYPH* g = canvas->glyph;
  if (!g || g->nodeCount == 0 || !g->IsAnySelected() || g->layers != replacement_->layers) return;
  // Tried on a copy first: a selection that cannot be replaced leaves the
  // glyph, and its undo history, as they were.
  GLYPH trial(*g);
  if (!ReplaceSelectedNodes(&trial, replacement_.get())) return;
  // The change scope lasts until the function returns, so it closes after the nodes are replaced
  // and the caches dropped.
  glyph_change::CanvasChange change(canvas);
  ReplaceSelectedNodes(g, replacement_.get());
  g->InvalidateCaches();
}

void CFindDialog::OnReplaceAndFind() {
  // OnReplace may return without changing anything, for example with no nodes selected; the search
  // goes ahead regardless.
  OnReplace();
  OnFindNext();
}

void CFindDialog::OnSelectAll() {
  FONT* font = Font();
  if (!font || !window_) return;
  const int32_t fontIndex = int32_t(window_->SendMessage(kMsgQueryFontIndex));
  FrameDocument* chart = nullptr;
  // Looks for the font window whose font index equals this window's. Without one the handler
  // returns and the dialog stays open.
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (FMAIN::WindowKind(w) == kFontWindowKind && int32_t(w->SendMessage(kMsgQueryFontIndex)) == fontIndex) {
      chart = dynamic_cast<FrameDocument*>(w);
      if (chart) break;
    }
  if (!chart) return;
  // Ctrl keeps the glyphs chosen before.
  if (!IsCommandKeyDown()) chart->ClearCellSelection();
  for (int32_t i = 0; i < font->GlyphCount(); ++i)
    if (GlyphContainsPattern(font->GetGlyph(i), pattern_.get()) == 1) chart->SelectGlyphCell(i, true);
  chart->RefreshCells();
  EndDialog(901);
}

void CFindDialog::OnMarkAll() {
  FONT* font = Font();
  // The change is announced only if at least one glyph was marked, with -1 in place of a single
  // glyph's index. The dialog closes either way.
  if (font && MarkGlyphsWithPattern(font, pattern_.get()) > 0) GLYPHCHANGE::End(font, -1);
  EndDialog(901);
}

void CFindDialog::UpdateControls() {
  // Must come first, because the test for button 900 uses currentOnly.
  UpdateData(true);
  int32_t current = -1;
  const GLYPH* g = CurrentGlyph(&current);
  const bool selection = g && g->nodeCount > 0 && g->IsAnySelected();
  const bool clipboard = ClipboardPattern() != nullptr;
  // Searching needs at least two pattern nodes, as OnFindNext also checks. With the search limited
  // to the current glyph and none shown, current is -1 and the button is disabled.
  EnableDlgItem(900, pattern_->nodeCount > 1 && !(currentOnly && current < 0));
  EnableDlgItem(kInsertPattern, selection);
  EnableDlgItem(kInsertReplacement, selection);
  EnableDlgItem(kPastePattern, clipboard);
  EnableDlgItem(kPasteReplacement, clipboard);
  // One node is enough for a replacement. The selection is not tested here; OnReplace checks it
  // when pressed.
  EnableDlgItem(kReplace, replacement_->nodeCount > 0);
  EnableDlgItem(kReplaceAndFind, replacement_->nodeCount > 0);
  EnableDlgItem(kSelectAll, pattern_->nodeCount > 1);
  EnableDlgItem(kMarkAll, pattern_->nodeCount > 1);
}

// Returns 0 if the window shows no canvas, otherwise 1 once the dialog has closed, whatever was
// done in it.
int32_t GlyphFindOutline(FGEDIT* window) {
  if (!window || !glyph_change::Shown(window)) return 0;
  CFindDialog dialog(window);
  dialog.DoModal();
  window->SetFocus();
  return 1;
}
