// The transformation preview: its views over copies of one glyph, the
// steps it scrolls along, and its place kept in the settings.
#include "transform/windows/transform_preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "transform/action_base.h"
#include "transform/transform_program.h"
#include "transform/windows/action_panels.h"
#include "windows/preview/sample_wnd.h"

namespace {

// Runs the current program on a copy of one glyph and shows four consecutive stages side by side.
// Recompute puts the starting copy at index 0 of results and the glyph after step i at index i +
// 1. FillViews shows results from firstStep on, so scrolling needs no new computation. The views
// hold plain pointers to glyphs that results owns, so they must let go of them before results is
// cleared.
constexpr int32_t kFirstPlace = 1454, kFirstCaption = 1459, kScroll = 1452, kGlyphCombo = 1453, kRefresh = 1458,
                  kDetails = 2193, kFirstView = 2000;
constexpr uint32_t kDetailed = 0x40010901u, kPlain = 0x100u;

}  // namespace

CTransformPreview::CTransformPreview(AFXHost* editor) : AFXDialog(kLayout, editor) {
  for (auto& view : views) view = std::make_unique<CSampleWnd>();
  details = TheTransformPreviewPlace().details;
}

// The body runs before the members are destroyed, so the views drop their glyphs while results
// still owns them.
CTransformPreview::~CTransformPreview() {
  for (auto& view : views)
    if (view) view->SetGlyph(nullptr);
}

void CTransformPreview::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kGlyphCombo, glyphs);
  DDX_Control(dx, kScroll, scroll);
  DDX_Value(dx, kDetails, details);
}

int CTransformPreview::OnInitDialog() {
  const int r = AFXDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i) {
    // Each view takes the place of a layout item, converted from screen to client coordinates;
    // this square serves when the item is missing.
    Rect place{0, 0, 100, 100};
    if (AFXHost* item = GetDlgItem(kFirstPlace + i)) {
      item->GetWindowRect(&place);
      ScreenToClientRect(&place);
    }
    views[size_t(i)]->Create(0x50000000u, place, this, kFirstView + i);
    views[size_t(i)]->slant = 0;
    views[size_t(i)]->SetFont(font);
  }
  ApplyDetails();
  if (font) {
    weights.Init(std::max(font->LayerCount(), 1));
    weights.SetSingleMaster(0);
  }
  const TRANSFORMPREVIEWPLACE& p = TheTransformPreviewPlace();
  // Comes after the views are created, because OnSize does nothing while the first view has no
  // pane.
  if (p.sizeSet) SetWindowPos(0, 0, p.width, p.height, 1);
  return r;
}

void CTransformPreview::ApplyDetails() {
  for (auto& view : views) {
    view->params.options = details ? kDetailed : kPlain;
    view->Redraw();
  }
}

// Entry 0 is not tested, being the answer when no other weight is set: weights 0, 0, 1 give 2, and
// 1, 0, 0 give 0.
int32_t CTransformPreview::Master() const {
  for (int32_t k = 1; k < weights.count; ++k)
    if (weights.h[k] != 0 || std::isnan(weights.h[k])) return k;
  return 0;
}

void CTransformPreview::SetMaster(int32_t master) {
  if (!font) return;
  weights.SetSingleMaster(master);
  Recompute();
}

void CTransformPreview::SetGlyphChoices(const std::vector<int32_t>& list, int32_t shown) {
  choices = list;
  // The pop-up's items live in a menu of its own.
  CDataExchange dx{false, this};
  int32_t none = -1;
  BindPopup(this, &dx, kGlyphCombo, glyphs, {}, none);
  glyphs.ResetContent();
  int32_t selected = -1;
  for (size_t i = 0; i < choices.size(); ++i) {
    const GLYPH* g = font ? font->GetGlyph(choices[i]) : nullptr;
    // A missing or unnamed glyph still gets a row, an empty one, because OnGlyphChosen uses the
    // row number as an index into choices.
    glyphs.AddString(g && g->name ? g->name : "");
    if (choices[i] == shown) selected = int32_t(i);
  }
  // Set even when the glyph is not among the choices. Nothing is recomputed here, so the views
  // change only with the next Recompute.
  glyphIndex = shown;
  if (selected >= 0) glyphs.SetCurSel(selected);
}

void CTransformPreview::Recompute() {
  // A hidden window is not kept up to date, so Recompute has to be called after it is shown again.
  if (!font || !GetPane() || !IsWindowVisible()) return;
  const int32_t master = Master();
  for (auto& view : views) {
    view->SetWeightVector(&weights);
    view->SetFont(font);
    // Must come before results.clear(), which frees the glyphs the views point to.
    view->SetGlyph(nullptr);
  }
  results.clear();
  const EXARRAY<ACTION_BASE*>& program = TransformProgram();
  // A program of n steps gives n + 1 stages, and four are visible, so the last start is n - 3.
  // Five steps give six stages and a maximum of 2, which shows stages 2 to 5.
  const int32_t maximum = std::max(0, program.count - 3);
  scroll.SetScrollRange(0, maximum);
  // The program may have become shorter since the last run.
  firstStep = std::min(firstStep, maximum);
  scroll.SetScrollPos(firstStep);
  if (const GLYPH* source = font->GetGlyph(glyphIndex)) {
    // Copies only: the font's glyph, and each action's result, are never
    // the glyphs of the font.
    auto copy = std::make_unique<GLYPH>(*source);
    if (copy->maskShown) GLYPH::SwapMask(copy.get(), 0);
    results.push_back(std::move(copy));
    for (int i = 0; i < program.count; ++i) {
      // Each step works on a fresh copy of the stage before it, so the earlier stages stay intact
      // for their views.
      auto next = std::make_unique<GLYPH>(*results.back());
      program.data[i]->Apply(next.get(), font, master);
      results.push_back(std::move(next));
    }
    FillViews();
  }
  for (auto& view : views) view->Redraw();
}

void CTransformPreview::FillViews() {
  const EXARRAY<ACTION_BASE*>& program = TransformProgram();
  for (int v = 0; v < 4; ++v) {
    const int32_t i = firstStep + v;
    CSampleWnd* view = views[size_t(v)].get();
    if (i < int32_t(results.size())) {
      view->SetGlyph(results[size_t(i)].get());
      view->FitGlyph();
      // Stage i is the outcome of step i - 1, hence the caption's index. The bound matters because
      // the program may have lost steps since results was filled.
      SetDlgItemText(kFirstCaption + v,
                     i == 0 ? "Original" : (i - 1 < program.count ? program.data[i - 1]->shortName.c_str() : ""));
    } else {
      view->SetGlyph(nullptr);
      view->Redraw();
      SetDlgItemText(kFirstCaption + v, "");
    }
  }
}

void CTransformPreview::OnHScroll(int32_t code, int32_t position) {
  const int32_t maximum = std::max(0, TransformProgram().count - 3);
  int32_t next = firstStep;
  switch (code) {
    case 0:
      next = firstStep - 1;
      break;
    case 1:
      next = firstStep + 1;
      break;
    // A page is three stages, so one stage of the old page stays in sight.
    case 2:
      next = firstStep - 3;
      break;
    case 3:
      next = firstStep + 3;
      break;
    case 4:
    case 5:
      next = position;
      break;
    case 6:
      next = 0;
      break;
    case 7:
      next = maximum;
      break;
    default:
      break;
  }
  next = std::clamp(next, 0, maximum);
  if (next == firstStep) return;
  firstStep = next;
  scroll.SetScrollPos(firstStep);
  FillViews();
}

void CTransformPreview::OnSize(int32_t w, int32_t h) {
  LPane* first = views[0] ? views[0]->GetPane() : nullptr;
  LPane* caption = FindChildPane(kFirstCaption);
  LPane* bar = FindChildPane(kScroll);
  if (!first || !caption || !bar) return;
  const SPoint32 origin = first->GetFrameLocationInSuper();
  SDimension16 captionSize, barSize;
  caption->GetFrameSize(captionSize);
  bar->GetFrameSize(barSize);
  // The first view's left edge m serves as the gap everywhere. With w = 500 and m = 10, five gaps
  // leave (500 - 50) / 4 = 112 for each view. The height a covers a view and its caption: h = 300,
  // t = 10 and s = 16 give 254. View 0 goes back to (m, t), so the next resize measures the same
  // margins.
  const int32_t m = origin.h, t = origin.v, c = captionSize.height, s = barSize.height;
  const int32_t v = (w - 5 * m) / 4;
  const int32_t a = h - t - s - 2 * m;
  if (v <= 0 || a - c <= 0) return;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t left = m + i * (v + m);
    if (LPane* view = views[size_t(i)]->GetPane()) {
      view->PlaceInSuperImageAt(left, t, false);
      view->ResizeFrameTo(int16_t(v), int16_t(a - c), false);
    }
    if (LPane* text = FindChildPane(kFirstCaption + i)) {
      text->PlaceInSuperImageAt(left, t + a - c, false);
      text->ResizeFrameTo(int16_t(v), int16_t(c), false);
    }
  }
  bar->PlaceInSuperImageAt(m, t + a + m, false);
  bar->ResizeFrameTo(int16_t(3 * (v + m) + v), int16_t(s), false);
  for (auto& view : views) {
    if (view->glyph) view->FitGlyph();
    view->Redraw();
  }
  Invalidate();
}

void CTransformPreview::OnGlyphChosen() {
  if (!font) {
    glyphIndex = -1;
    return;
  }
  UpdateData(true);
  const int32_t item = glyphs.GetCurSel();
  if (item < 0 || size_t(item) >= choices.size()) return;
  glyphIndex = choices[size_t(item)];
  Recompute();
}

void CTransformPreview::OnDetailsChanged() {
  UpdateData(true);
  // Kept at once, so a preview created later starts with the same choice.
  TheTransformPreviewPlace().details = details;
  ApplyDetails();
}

// Only hides the window, so the chosen glyph and the scroll position survive.
void CTransformPreview::OnCancel() {
  ShowWindow(0);
  if (onHidden) onHidden();
}

LRESULT CTransformPreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kGlyphCombo:
      OnGlyphChosen();
      return 1;
    case kMsgControlNotify + kRefresh:
      Recompute();
      return 1;
    case kMsgControlNotify + kDetails:
      OnDetailsChanged();
      return 1;
    case WM_SIZE: {
      const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
      Rect client{};
      GetClientRect(&client);
      OnSize(client.right - client.left, client.bottom - client.top);
      return r;
    }
    case WM_HSCROLL:
      // The low word is the scroll code and the high word the position: 0x00030005 means code 5 at
      // position 3.
      OnHScroll(int32_t(wParam & 0xFFFF), int32_t(uint32_t(wParam) >> 16));
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
