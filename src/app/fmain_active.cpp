// The main frame follows the active document window (its font becomes the
// current font, the status panes follow its kind), answers the program's
// numbered queries, and opens glyph windows.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"
#include "toolbars/status_bar.h"

namespace {

// The status bar's panes by the kind of the active window.
constexpr uint32_t kMessagePane = 55555;
// The order matters: ApplyStatus compares these ids one by one with the panes the bar shows, so a
// reordered list counts as a change.
const std::vector<uint32_t> kFontWindowPanes = {kMessagePane, ID_INDICATOR_GLYPHNAME, ID_INDICATOR_UNICODE,
                                                ID_INDICATOR_SELECTION};
const std::vector<uint32_t> kGlyphWindowPanes = {kMessagePane, ID_STATUS_NODE_X, ID_STATUS_POSITION_X,
                                                 ID_STATUS_POSITION_Y};

}  // namespace

// Sets the current font first, then the panels and panes that depend on the window's kind, and
// last the panels that need the font and glyph. The panes are only stored in statusPanes_ here;
// ApplyStatus hands them to the bar.
LRESULT FMAIN::OnActiveWindowChanged(WPARAM none, LPARAM lParam) {
  auto* window = reinterpret_cast<AFXHost*>(lParam);
  OPENFONTLIST& list = TheFontList();
  // Nothing follows the windows once the frame is going.
  if (!frameAlive_) return 0;
  // A nonzero first argument means that no window is active, whatever the second one holds. The
  // pointer has to pass the live check before any message goes to it.
  if (none || !window || !AfxIsLiveHost(window)) {
    HideEditAndPaintBars();
    for (FramePanel panel : {FramePanel::kVectors, FramePanel::kLayers, FramePanel::kPrimitives, FramePanel::kELayers})
      ShowPanel(panel, false);
    statusPanes_ = {kMessagePane};
    if (PanelShown(FramePanel::kProperties)) UpdatePropertiesPanel(21, 0);
    return 0;
  }
  const int32_t index = int32_t(window->SendMessage(kMsgQueryFontIndex));
  // An index outside the list leaves the current font as it was. With three fonts, 0 to 2 are
  // taken, while -1 or 3 changes nothing. This must come before CurrentFont() below, so that the
  // panels get the new window's font.
  if (index >= 0 && index < list.Count()) {
    list.current = index;
    list.SetCurrent(index);
  }
  FONT* font = CurrentFont();
  const int32_t kind = WindowKind(window);
  switch (kind) {
    case kMetricsWindowKind:
    case kFontWindowKind:
      // An empty list is told as -1, because list.current means nothing without fonts.
      BroadcastToDocuments(kMsgPanelCommand, kPanelCurrentFont, LPARAM(list.Count() > 0 ? list.current : -1));
      ShowPanel(FramePanel::kPrimitives, false);
      ShowPanel(FramePanel::kELayers, false);
      HideEditAndPaintBars();
      statusPanes_ = kFontWindowPanes;
      break;
    case kGlyphWindowKind:
      BroadcastToDocuments(kMsgPanelCommand, kPanelCurrentFont, LPARAM(list.Count() > 0 ? list.current : -1));
      RestoreEditAndPaintBars();
      // Without a font both panels stay hidden, even if their remembered state says shown.
      ShowPanel(FramePanel::kPrimitives, font && RememberedPanelState(13));
      ShowPanel(FramePanel::kELayers, font && RememberedPanelState(19));
      statusPanes_ = kGlyphWindowPanes;
      // Posted, not sent, so this function can finish attaching the panels before the window
      // handles the refresh.
      window->PostMessage(kMsgPanelCommand, kPanelRefresh, 0);
      break;
    // Windows of other kinds leave the panes and panels as the previous window set them, though
    // the current font may already have changed above.
    default:
      return 0;
  }
  RefreshFontsPanel();
  AttachLayersPanel(font, window);
  AttachVectorsPanel(font, window);
  // The classes panel follows the current font.
  if (AFXHost* classes = Panel(FramePanel::kClasses); classes && AfxIsLiveHost(classes))
    classes->SendMessage(kMsgSetFontIndex, WPARAM(font ? list.current : -1), 0);
  // So does the feature editor.
  if (AFXHost* features = Panel(FramePanel::kOpenTypeDialog); features && AfxIsLiveHost(features))
    features->SendMessage(kMsgSetFontIndex, WPARAM(font ? list.current : -1), 0);
  // So does the code-point map.
  if (AFXHost* map = Panel(FramePanel::kCoverageMap); map && AfxIsLiveHost(map))
    map->SendMessage(kMsgSetFontIndex, WPARAM(font ? list.current : -1), 0);
  // The OpenType preview shows the font at the window's glyph, the anchors
  // panel too except for a font window; the sample tab takes the font.
  const LPARAM glyph = LPARAM(int32_t(window->SendMessage(kMsgQueryCurrentGlyph)));
  // The index -1 stands for no font in the messages to the panels.
  const WPARAM fontIndex = WPARAM(font ? list.current : -1);
  if (AFXHost* preview = Panel(FramePanel::kFeaturePreview); preview && AfxIsLiveHost(preview))
    preview->SendMessage(kMsgSetFontIndex, fontIndex, glyph);
  // For a font window the anchors panel gets -1 in place of the font index, though the glyph is
  // still passed.
  if (AFXHost* anchors = Panel(FramePanel::kAnchors); anchors && AfxIsLiveHost(anchors))
    anchors->SendMessage(kMsgSetFontIndex, kind == kFontWindowKind ? WPARAM(-1) : fontIndex, glyph);
  if (AFXHost* sample = Panel(FramePanel::kOpenTypeSample); sample && AfxIsLiveHost(sample))
    sample->SendMessage(kMsgSetFontIndex, fontIndex, 0);
  if (kind != kGlyphWindowKind) UpdatePropertiesPanel(0, 0);
  return 0;
}

// The question decides what the argument is: a font index, a position in a list, a pointer or
// nothing. Pointers travel as integers both ways, and an unknown question answers 0.
LRESULT FMAIN::Query(WPARAM question, LPARAM argument) {
  OPENFONTLIST& list = TheFontList();
  AFXMDIWindow* active = GetActiveMDIWindow();
  // The cast gives null when no window is active or the window is no FrameDocument, so the cases
  // below test it before use.
  auto* activeDocument = dynamic_cast<FrameDocument*>(active);
  switch (int32_t(question)) {
    case 1:
      return PanelShown(FramePanel::kLayers) ? 1 : 0;
    case 2:
      return PanelShown(FramePanel::kVectors) ? 1 : 0;
    case 5:
    case 6:
      // The Layers page's master and the Vectors page's value are the
      // panels' own answers.
      if (AFXHost* panel = Panel(question == 5 ? FramePanel::kLayers : FramePanel::kVectors))
        return panel->SendMessage(kMsgFrameQuery, question, argument);
      return -1;
    case kQueryDesignPosition:
      // The argument may be 0 when the caller only wants to know whether there is a position.
      return CurrentDesignPosition(reinterpret_cast<double*>(argument)) ? 1 : 0;
    case 7:
      return list.Count();
    case 10:
    case 1012:
      // Compares addresses only, so a caller can ask about a font that may have been closed: the
      // argument is never dereferenced.
      for (int i = 0; i < list.Count(); ++i)
        if (reinterpret_cast<LPARAM>(list.GetFont(i)) == argument) return 1;
      return 0;
    case 12:
      return reinterpret_cast<LRESULT>(active);
    case kQueryPreviewText: {
      // A new 512-byte buffer with the OpenType preview's sample text, at
      // most 511 bytes cut on a character boundary; the caller frees it.
      AFXHost* preview = Panel(FramePanel::kFeaturePreview);
      const auto* text = preview && AfxIsLiveHost(preview)
                             ? reinterpret_cast<const char*>(preview->SendMessage(kMsgFrameQuery, question, 0))
                             : nullptr;
      if (!text) return 0;
      // The zero fill supplies the terminator, since the copy below leaves at least the last byte
      // alone. If 510 ASCII bytes are followed by a two-byte character, the cut drops that
      // character and the last two bytes stay zero.
      auto* buffer = static_cast<char*>(std::calloc(kPreviewTextBytes, 1));
      if (!buffer) return 0;
      const std::string_view cut = vx::Utf8Prefix(text, kPreviewTextBytes - 1);
      std::memcpy(buffer, cut.data(), cut.size());
      return reinterpret_cast<LRESULT>(buffer);
    }
    case 13:
      // Unlike the preview text, this points into the frame's own string: the caller must not free
      // it or keep it past a change of that string.
      return scriptToolModule_.empty() ? 0 : reinterpret_cast<LRESULT>(scriptToolModule_.c_str());
    case kQueryFontWindow:
      return reinterpret_cast<LRESULT>(FindFontWindow(int32_t(argument)));
    case 16:
      // A glyph window counts as one selected glyph, a font window as its number of selected
      // cells, and anything else as 0.
      if (WindowKind(active) == kGlyphWindowKind) return 1;
      return WindowKind(active) == kFontWindowKind && activeDocument ? activeDocument->SelectedCellCount() : 0;
    case 17:
      if (!PanelShown(FramePanel::kClasses)) return -1;
      return Panel(FramePanel::kClasses)->SendMessage(kMsgFrameQuery, question, argument);
    case 18: {
      auto* doc = dynamic_cast<FrameDocument*>(FindFontWindow(int32_t(argument)));
      return doc ? reinterpret_cast<LRESULT>(doc->SelectionSet()) : 0;
    }
    case 19:
      return WindowKind(active) == kGlyphWindowKind ? reinterpret_cast<LRESULT>(active) : 0;
    case kQueryCellView: {
      auto* doc = dynamic_cast<FrameDocument*>(FindFontWindow(int32_t(argument)));
      return doc ? doc->CellViewIndex() : -1;
    }
    case 1004: {
      FONT* font = list.Count() > 0 ? list.GetCurrentFont() : nullptr;
      int glyph = -1;
      // No font, no name and an unknown name all answer -1, because 0 is a glyph index.
      if (!font || !argument || !font->FindGlyphByName(reinterpret_cast<const char*>(argument), &glyph, 1)) return -1;
      return glyph;
    }
    case 1005:
    case 1006:
      // Values of the active glyph window's current tool.
      if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow())
        return glyphWindow->SendMessage(kMsgFrameQuery, question, argument);
      return -1;
    case 1007:
      return WindowKind(active) == kFontWindowKind && activeDocument &&
                     activeDocument->IsGlyphCellSelected(int32_t(argument))
                 ? 1
                 : 0;
    case 1008:
      return LRESULT(floatingWindows_.size());
    case 1009:
      // Positions run from 0 to one less than the answer to 1008. With two floating windows, 0 and
      // 1 give a window, while 2 and -1 give 0.
      return argument >= 0 && size_t(argument) < floatingWindows_.size()
                 ? reinterpret_cast<LRESULT>(floatingWindows_[size_t(argument)])
                 : 0;
    case 1011:
      return PanelShown(FramePanel::kProperties) ? 1 : 0;
    default:
      return 0;
  }
}

// Turns the weights held by an open window into design coordinates. It returns false and leaves
// out untouched without a font, a design, a matching window or weights. When given, out needs room
// for kMaxAxes values, however many axes the font has.
bool FMAIN::CurrentDesignPosition(double* out) {
  OPENFONTLIST& list = TheFontList();
  FONT* font = list.Count() > 0 ? list.GetCurrentFont() : nullptr;
  if (!font || !font->design) return false;
  const int32_t index = list.current;
  // The font window shows no instance: the first glyph or metrics window
  // of the font tells where the font is looked at.
  AFXMDIWindow* window = FindDocumentWindow([index](AFXMDIWindow* w) {
    const int32_t kind = WindowKind(w);
    // The kind is tested first, so only glyph, metrics and other non-font windows are asked for
    // their font index.
    return kind != 0 && kind != kFontWindowKind && int32_t(w->SendMessage(kMsgQueryFontIndex)) == index;
  });
  const auto* weights = window ? reinterpret_cast<const WEIGHTVECTOR*>(window->SendMessage(kMsgQueryWeights)) : nullptr;
  if (!weights) return false;
  double position[kMaxAxes];
  font->design->WeightsToDesign(*weights, position);
  if (out) std::copy(position, position + kMaxAxes, out);
  return true;
}

// Reuses the first glyph window that already shows this font, and opens a new one only when there
// is none.
LRESULT FMAIN::OpenGlyphWindow(WPARAM glyph, LPARAM font) {
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (WindowKind(w) == kGlyphWindowKind && int32_t(w->SendMessage(kMsgQueryFontIndex)) == int32_t(font)) {
      if (auto* doc = dynamic_cast<FrameDocument*>(w)) doc->Expand();
      w->ShowWindow(1);
      // The glyph is selected before the frame is activated, so code that asks for the current
      // glyph on activation, as OnActiveWindowChanged does, gets the new one.
      w->SendMessage(kMsgSelectGlyph, glyph, 0);
      w->ActivateFrame();
      w->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
      return 0;
    }
  OpenNewGlyphWindow(int32_t(glyph), int32_t(font), -1, nullptr);
  return 0;
}

void FMAIN::ApplyStatus(VXStatusBar* bar) const {
  if (!bar) return;
  const std::vector<StatusIndicator>& shown = bar->GetIndicators();
  // Passing both ends makes different lengths unequal: one pane shown against four stored is a
  // change, and neither list is read past its end.
  const bool same = std::equal(shown.begin(), shown.end(), statusPanes_.begin(), statusPanes_.end(),
                               [](const StatusIndicator& i, uint32_t id) { return i.id == id; });
  if (!same) {
    const std::vector<int32_t> ids(statusPanes_.begin(), statusPanes_.end());
    bar->SetIndicators(ids.empty() ? nullptr : ids.data(), int32_t(ids.size()));
  }
  // The message is set on every call, after any change of panes, while the panes are replaced only
  // when they differ.
  bar->SetMessageText(statusMessage_);
}

// A nonzero key wins over the text. With neither, the message becomes empty, which is how a caller
// clears it.
LRESULT FMAIN::SetStatusMessage(WPARAM key, LPARAM text) {
  if (key)
    statusMessage_ =
        vx::BundleCopyLocalizedString(reinterpret_cast<const char*>(key), reinterpret_cast<const char*>(key));
  else
    statusMessage_ = text ? reinterpret_cast<const char*>(text) : "";
  // The status bar takes it on the next idle pass, even without input.
  AfxSetIdlePending();
  return 0;
}
