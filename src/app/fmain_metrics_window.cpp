// New metrics windows start with the glyphs the person is looking at: the
// selected cells of a font window, the glyph of a glyph window, or the text
// of another metrics window, written in the metrics window's text syntax.
#include <string>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/metrics_window_text.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"

namespace {

constexpr uint32_t kMetricsWindowStyle = 0x40CF0000u;
// The most glyphs taken from a font window's selection, and characters from
// another metrics window's text.
constexpr int32_t kMaxSelectedGlyphs = 512;
constexpr size_t kMaxCopiedCharacters = 16384;

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((uint8_t(text[i]) & 0xC0) != 0x80 && characters++ == count) return text.substr(0, i);
  return text;
}

std::string TextOfActiveWindow(const FONT* font, AFXMDIWindow* active) {
  auto* document = dynamic_cast<FrameDocument*>(active);
  if (!font || !active) return {};
  switch (FMAIN::WindowKind(active)) {
    case kMetricsWindowKind:
      return document ? FirstCharacters(document->MetricsText(), kMaxCopiedCharacters) : std::string();
    case kFontWindowKind: {
      if (!document || document->SelectedCellCount() == 0) return {};
      std::string text;
      int32_t taken = 0;
      const int32_t cells = font->cellMap ? font->cellMap->count : font->GlyphCount();
      for (int32_t cell = 0; cell < cells && taken < kMaxSelectedGlyphs; ++cell) {
        const int32_t g = font->CellToGlyphIndex(cell);
        const GLYPH* glyph = font->GetGlyph(g);
        if (!glyph || !document->IsGlyphCellSelected(g)) continue;
        text += MetricsTextPiece(*font, *glyph, font->GetCellCode(cell));
        ++taken;
      }
      return text;
    }
    case kGlyphWindowKind: {
      const int32_t g = int32_t(active->SendMessage(kMsgQueryCurrentGlyph));
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) return {};
      const int32_t cell = font->CellToGlyphIndexReverse(g);
      return MetricsTextPiece(*font, *glyph, cell >= 0 ? font->GetCellCode(cell) : 0xFFFFFFFFu);
    }
    default:
      return {};
  }
}

}  // namespace

AFXHost* FMAIN::OnNewMetricsWindow() {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0) return nullptr;
  AFXHost* layers = Panel(FramePanel::kLayers);
  const int32_t master = layers && AfxIsLiveHost(layers) ? int32_t(layers->SendMessage(kMsgQueryMaster)) : -1;
  const int32_t fontIndex = list.GetCurrentFont() ? list.current : -1;
  FONT* font = list.GetFont(fontIndex);
  // The text comes from the window that was active before the new one.
  const std::string text = TextOfActiveWindow(font, GetActiveMDIWindow());
  const std::string title = vx::BundleCopyLocalizedString("IDSD_METRICS_WINDOW_TITLE", "Metrics");
  AFXHost* window = MakeFrameObject(FrameObjectKind::kMetricsWindow, this, title.c_str(), kMetricsWindowStyle);
  if (!window) return nullptr;
  window->SendMessage(kMsgSetFontIndex, WPARAM(fontIndex), 0);
  if (auto* document = dynamic_cast<FrameDocument*>(window)) document->SetMetricsText(text);
  if (master >= 0 && options_->SyncronizeMasters) window->SendMessage(kMsgSetMaster, 0, master);
  window->ShowWindow(5);
  AttachLayersPanel(font, window);
  AttachVectorsPanel(font, window);
  if (!options_->PreviewFocusString) window->PostMessage(kMsgPanelCommand, kPanelRefresh, 0);
  return window;
}
