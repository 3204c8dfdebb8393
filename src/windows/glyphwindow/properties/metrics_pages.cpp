// The selection and metrics pages of the Properties panel.
#include "windows/glyphwindow/properties/metrics_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/fmain.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

constexpr int32_t kSelectionTemplate = 27296, kMetricsTemplate = 27294;
constexpr int32_t kNodeCountText = 1157, kContourCountText = 2101, kLowerLeftText = 1983, kUpperRightText = 1985,
                  kClearButton = 1011;
constexpr int32_t kLeftField = 1175, kRightField = 1176, kAdvanceField = 1181;

std::string MetricsText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The localized text is itself the format, so a translation has to keep exactly one int conversion
// in it. A result of more than 159 bytes is cut.
std::string FormatKey(const char* key, int32_t n) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, MetricsText(key).c_str(), n);
  return buffer;
}

}  // namespace

// ---- Selection page -----------------------------------------------------------------------

CPropSelection::CPropSelection() : CParentProperty(kSelectionTemplate) {}

// With no glyph in the front window the four strings stay empty, and writing them at the end
// clears what the page showed before.
void CPropSelection::Update(FGEDIT* window, intptr_t, int32_t) {
  if (!HasWindow()) return;
  std::string nodes, contoursText, lowerLeft, upperRight;
  if (GLYPH* g = WindowGlyph(window)) {
    int last = -1;
    const int count = g->CountSelected(&last);
    nodes = count == 0   ? MetricsText("IDSD_NO_NODES_SELECTED")
            : count == 1 ? MetricsText("IDSD_ONE_NODE_SELECTED")
                         : FormatKey("IDSD_I_NODES_SELECTED", count);
    const int L = g->layers, layer = WindowLayer(window);
    // The box starts inside out, so the first selected point sets all four sides. It also serves
    // as a flag: x0 stays above x1 until a point has been seen.
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    int contours = 0;
    // Tells whether the current contour has been counted; an nMOVE node starts the next contour
    // and clears it. With contours of nodes 0 to 3 and 4 to 7 and nodes 1, 2 and 6 selected, the
    // count rises at 1 and at 6 and ends at 2.
    bool counted = false;
    for (int i = 0; i < g->nodeCount; ++i) {
      const NODE* n = g->GetNode(i);
      if (n->Type() == nMOVE) counted = false;
      if (!n->IsSelected()) continue;
      if (!counted) ++contours, counted = true;
      // The control points of a selected curve node widen the box too, not just the node itself.
      for (int p = 0; p < n->PointCount(); ++p) {
        x0 = std::min<int32_t>(x0, n->X(p, layer, L));
        x1 = std::max<int32_t>(x1, n->X(p, layer, L));
        y0 = std::min<int32_t>(y0, n->Y(p, layer, L));
        y1 = std::max<int32_t>(y1, n->Y(p, layer, L));
      }
    }
    // With nothing selected the corner texts stay empty, while the contour text still reports 0.
    if (x0 <= x1) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, " (%d, %d)", x0, y0);
      lowerLeft = buffer;
      std::snprintf(buffer, sizeof buffer, " (%d, %d)", x1, y1);
      upperRight = buffer;
    }
    contoursText = FormatKey("IDSD_CONTOURS_SELECTED_D", contours);
  }
  SetItemText(kNodeCountText, nodes);
  SetItemText(kContourCountText, contoursText);
  SetItemText(kLowerLeftText, lowerLeft);
  SetItemText(kUpperRightText, upperRight);
}

void CPropSelection::ClearSelection() {
  FGEDIT* window = FrontGlyphWindow();
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow() || (window->canvas->lockFlags & kLockOutline)) return;
  g->UnselectAll();
  window->canvas->Invalidate();
  GLYPHCHANGE::End(window->canvas->font, window->canvas->glyphIndex, window->canvas);
  // The panel turns to the glyph page.
  TellMain(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(window->canvas));
}

LRESULT CPropSelection::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + kClearButton) {
    ClearSelection();
    return 1;
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

// ---- Metrics page -------------------------------------------------------------------------

CPropMetrics::CPropMetrics() : CParentProperty(kMetricsTemplate) {}

// A field without a readable number leaves its member as it was, apart from the limits.
void CPropMetrics::ReadControls() {
  left = FieldInt(kLeftField, -kPropValueLimit, kPropValueLimit, left);
  right = FieldInt(kRightField, -kPropValueLimit, kPropValueLimit, right);
  advance = FieldInt(kAdvanceField, -kPropValueLimit, kPropValueLimit, advance);
}

void CPropMetrics::Update(FGEDIT* window, intptr_t, int32_t) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow()) return;
  const int layer = WindowLayer(window);
  __RECT<short> box{};
  g->GetBoundingBox(layer, &box, window->canvas->font->glyphs);
  // The advance is the low 16 bits taken as a signed number, so 0xFFCE reads as -50.
  advance = int32_t(int16_t(g->GetAdvance(layer, nullptr) & 0xFFFF));
  // A glyph built of components alone has no nodes of its own, yet it has a box and sidebearings.
  hasOutline = g->nodeCount > 0 || (g->components && g->components->count > 0);
  if (hasOutline) {
    xMin = box.left;
    xMax = box.right;
    // A box from 50 to 450 with an advance of 500 gives sidebearings of 50 and 50.
    left = xMin;
    right = advance - xMax;
  } else {
    xMin = xMax = left = right = 0;
  }
  Enable(kLeftField, hasOutline);
  Enable(kRightField, hasOutline);
  SetFieldInt(kLeftField, left);
  SetFieldInt(kRightField, right);
  SetFieldInt(kAdvanceField, advance);
}

// Writes the left sidebearing as a shift of the glyph and the advance as a metric. The right
// sidebearing is not written: it follows from the other two, which WindowProc keeps in step while
// the user types.
void CPropMetrics::Apply(FGEDIT* window, int32_t) {
  GLYPH* g = WindowGlyph(window);
  if (!g || !HasWindow()) return;
  ReadControls();
  WGEDIT* canvas = window->canvas;
  const int layer = WindowLayer(window);
  // With xMin at 50, a left sidebearing of 70 shifts the glyph by 20.
  const int32_t dx = hasOutline ? left - xMin : 0;
  const int32_t oldAdvance = int32_t(int16_t(g->GetAdvance(layer, nullptr) & 0xFFFF));
  if (dx == 0 && advance == oldAdvance) return;
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
  g->ClearTrueTypeData();
  if (dx) {
    EXARRAY<int> changed;
    g->Shift(layer, PackShortPoint(dx, 0), 0, canvas->font->glyphs, &changed);
    // The shift lists the glyphs it changed. The canvas's own glyph is passed over here because
    // its change is ended once, after the advance is set.
    for (int i = 0; i < changed.count; ++i)
      if (changed.data[i] != canvas->glyphIndex) GLYPHCHANGE::End(canvas->font, changed.data[i], canvas);
  }
  // The layer's second metric is handed back as it was, so only the advance changes.
  g->SetAdvance(layer, advance, g->metrics ? g->metrics[layer][1] : 0);
  // The stored box follows the shift, so applying the same fields again gives a dx of 0 and does
  // not move the glyph twice.
  xMin += dx;
  xMax += dx;
  canvas->Invalidate();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

// Keeps advance = width + left + right while fields change, where the width is xMax - xMin. These
// cases alter only members and fields; the glyph is written in Apply.
LRESULT CPropMetrics::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kLeftField:
    case kMsgControlNotify + kRightField:
      ReadControls();
      // A width of 400 with sidebearings of 50 and 60 makes the advance 510.
      advance = (xMax - xMin) + left + right;
      SetFieldInt(kAdvanceField, advance);
      return 1;
    case kMsgControlNotify + kAdvanceField:
      // A typed advance keeps the left sidebearing and gives the difference to the right one: 520
      // with width 400 and left 50 makes right 70. Update disables the left field when there is no
      // outline, and then the advance stands alone.
      if (LPane* field = FindChildPane(kLeftField); field && field->IsEnabled()) {
        ReadControls();
        right = advance - (xMax - xMin) - left;
        SetFieldInt(kRightField, right);
      }
      return 1;
    default:
      return CParentProperty::WindowProc(message, wParam, lParam);
  }
}
