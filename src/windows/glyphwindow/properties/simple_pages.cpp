// The base, line and empty pages of the Properties panel.
#include "windows/glyphwindow/properties/simple_pages.h"

#include <algorithm>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

constexpr int32_t kBaseTemplate = 27289, kLineTemplate = 28399, kNoneTemplate = 27385;
constexpr int32_t kBaseValueField = 1183, kBaseReferencePopup = 1013;
constexpr int32_t kLineValueField = 1160, kLineCaption = 1154;
constexpr int32_t kNoneText = 1944, kNoneWebButton = 1993, kNoneOpenButton = 1357;
constexpr uint32_t kFileOpenCommand = 3;
// The maker's web site.
constexpr const char* kMakerSite = "https://veltrax.org/";
// Element kinds of the base page.
constexpr int32_t kKindBaseline = 8, kKindVAdvance = 9, kKindVOrigin = 20;

std::string SmallPageText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

// ---- Base page ----------------------------------------------------------------------------

CPropBase::CPropBase() : CParentProperty(kBaseTemplate) {}

// Works from the heights stored in the page, not from the glyph, so they must be current before a
// reference is looked up.
int32_t CPropBase::ReferenceValue(int32_t r) const {
  switch (r) {
    case 1:
      return top;
    case 2:
      return bottom;
    case 3:
      return verticalAdvance;
    case 4:
      return verticalOrigin;
    default:
      return 0;
  }
}

// The field shows the edited height relative to the reference. With a vertical advance of 1000 and
// the top of the box at 700 as reference it shows 300. The baseline itself lies at 0, so for it
// the same reference shows -700.
void CPropBase::Update(FGEDIT* window, intptr_t, int32_t) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow()) return;
  const int layer = WindowLayer(window);
  __RECT<short> box{};
  g->GetBoundingBox(layer, &box, window->canvas->font->glyphs);
  // Font-unit boxes keep y min in top and y max in bottom.
  top = std::max(box.top, box.bottom);
  bottom = std::min(box.top, box.bottom);
  // Glyphs without these tables count as having height 0 here; Apply does not create the tables.
  verticalAdvance = g->metrics ? g->metrics[layer][1] : 0;
  verticalOrigin = g->vsb ? g->vsb[layer] : 0;
  // The popup's value is one more than the reference number; a value of 0 also ends up as
  // reference 0.
  reference = std::max(0, Check(kBaseReferencePopup) - 1);
  referenceValue = ReferenceValue(reference);
  if (handleKind == kKindVAdvance)
    value = verticalAdvance - referenceValue;
  else if (handleKind == kKindVOrigin)
    value = verticalOrigin - referenceValue;
  else
    value = -referenceValue;
  SetFieldInt(kBaseValueField, value);
}

// Changes only the field and the page's own values; the glyph stays as it is until Apply.
void CPropBase::Rebase() {
  const int32_t chosen = std::max(0, Check(kBaseReferencePopup) - 1);
  // The field is read before the reference changes, so a number typed but not yet applied is
  // carried over. Unreadable text falls back to the last value.
  value = FieldInt(kBaseValueField, -kPropValueLimit, kPropValueLimit, value);
  if (chosen == reference) return;
  const int32_t newReference = ReferenceValue(chosen);
  // Value plus reference height stays constant. Going from reference 0 to a top of 700, a value of
  // 1000 becomes 1000 + 0 - 700 = 300.
  value = value + referenceValue - newReference;
  reference = chosen;
  referenceValue = newReference;
  SetFieldInt(kBaseValueField, value);
}

// Each branch returns before GLYPHCHANGE::Begin when there is nothing to change, so every Begin is
// matched by the End at the bottom. A new branch must keep that order, with the glyph written only
// between the two.
void CPropBase::Apply(FGEDIT* window, int32_t) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow() || (window->canvas->lockFlags & kLockMetrics)) return;
  value = FieldInt(kBaseValueField, -kPropValueLimit, kPropValueLimit, value);
  WGEDIT* canvas = window->canvas;
  const int layer = WindowLayer(window);
  // Back from the relative value to an absolute height in font units.
  const int32_t height = referenceValue + value;
  if (handleKind == kKindVAdvance) {
    if (!g->metrics || height == g->metrics[layer][1]) return;
    GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
    g->metrics[layer][1] = int16_t(height);
    verticalAdvance = height;
  } else if (handleKind == kKindVOrigin) {
    if (!g->vsb || height == g->vsb[layer]) return;
    GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
    g->vsb[layer] = int16_t(height);
    verticalOrigin = height;
  } else if (handleKind == kKindBaseline) {
    // A height of 0 is where the baseline already lies.
    if (height == 0) return;
    GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
    g->ClearTrueTypeCaches();
    // The point at the new height becomes the baseline.
    g->Shift(layer, PackShortPoint(0, -height), 0, canvas->font->glyphs);
    // The stored heights follow the shift, so the page needs no new Update. With a top of 700 as
    // reference and -650 typed, height is 50: the top becomes 650 and the value is again -650.
    // Applying once more then gives height 0 and changes nothing.
    top -= height;
    bottom -= height;
    verticalAdvance -= height;
    verticalOrigin -= height;
    referenceValue = ReferenceValue(reference);
    value = -referenceValue;
  } else {
    return;
  }
  SetFieldInt(kBaseValueField, value);
  canvas->Invalidate();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

LRESULT CPropBase::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + kBaseReferencePopup) {
    Rebase();
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

// ---- Line page ----------------------------------------------------------------------------

CLineProp::CLineProp() : CParentProperty(kLineTemplate) {}

// Code 0 is the measurement line, kept once per font, and 2 to 5 are the metrics of the window's
// current layer. Without a font, or with another code, the previous value and caption stay.
void CLineProp::Update(FGEDIT* window, intptr_t code, int32_t) {
  if (!HasWindow()) return;
  FONT* font = window && window->canvas ? window->canvas->font : nullptr;
  static const char* const kKeys[] = {"IDSD_MEASUREMENT_LINE", nullptr,         "IDSD_ASCENDER",
                                      "IDSD_DESCENDER",        "IDSD_X_HEIGHT", "IDSD_CAPS_HEIGHT"};
  // This test also guards the lookup in kKeys, whose entry 1 is null and which ends at 5.
  if (font && (code == 0 || (code >= 2 && code <= 5))) {
    value = code == 0 ? font->measurement : GetMetricLine(*font, WindowLayer(window), int(code));
    SetItemText(kLineCaption, SmallPageText(kKeys[code]));
  }
  // Lets Apply write once more.
  applied = 0;
  SetFieldInt(kLineValueField, value);
}

// Writes once for each Update: after the first pass applied stays 1 and further calls return at
// once.
void CLineProp::Apply(FGEDIT* window, int32_t) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow() || applied) return;
  value = FieldInt(kLineValueField, -kPropValueLimit, kPropValueLimit, value);
  applied = 1;
  FONT* font = window->canvas->font;
  const int32_t fontIndex = TheFontList().IndexOf(font);
  // The line to write is taken from the glyph's current element, not from the code Update was
  // given, so the page must have been filled for that same element.
  const int code = g->secondNode;
  // Font-level values: the font is marked modified, no undo step is kept.
  font->SetModified(1);
  if (code == 0) {
    font->measurement = value;
    TellMain(kMsgFontChanged, WPARAM(fontIndex), 16);
    return;
  }
  if (code >= 2 && code <= 5) {
    const int master = WindowLayer(window);
    // The layer serves as index into the fixed array of masters, so one outside it is not written.
    if (master >= 0 && master < kMaxMasters) {
      MASTERRECORD& r = font->masters.masters[master];
      // The codes name the metrics in the same order as the captions in Update.
      int32_t* field = code == 2 ? &r.ascender : code == 3 ? &r.descender : code == 4 ? &r.x_height : &r.cap_height;
      *field = value;
    }
  }
  TellMain(kMsgFontChanged, WPARAM(fontIndex), 0);
}

// ---- Empty page ---------------------------------------------------------------------------

CPropNone::CPropNone() : CParentProperty(kNoneTemplate) {}

// The arguments go unused, since the text depends only on whether the scripting start entry is
// set.
void CPropNone::Update(FGEDIT*, intptr_t, int32_t) {
  if (!HasWindow()) return;
  SetItemText(kNoneText,
              SmallPageText(FMAIN::Scripting().start ? "IDSD_PYTHON_IS_INSTALLED" : "IDSD_PYTHON_IS_NOT_INSTALLED"));
}

LRESULT CPropNone::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + kNoneWebButton) {
    OpenURL(kMakerSite);
    return 1;
  }
  if (message == kMsgControlNotify + kNoneOpenButton) {
    // Posted rather than sent, so the command runs after this handler has returned and the page is
    // no longer in the middle of a message if opening a font replaces it.
    if (AFXHost* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, kFileOpenCommand, 0);
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}
