// The feature editor's editing aids: go to definition (also a Control- or
// Command-click on a word), searching on through the other feature blocks,
// adding an anchor to the glyph window's glyph, and the OpenType macros.
#include <cstdio>
#include <sstream>
#include <string>

#include "app/dialogs/frame_notifications.h"
#include "app/frame_objects.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "opentype/font_layout.h"
#include "windows/opentype/opentype_panel.h"

namespace {

constexpr int32_t kAnchorsChanged = 2015;
constexpr uint32_t kViewAnchors = 0x800000;

// The first whole-word match of the word in the editor, selected.
bool SelectFirstMatch(CMyRichEditCtrl* editor, const std::string& word) {
  CTextPos found;
  if (!editor || !editor->FindText(word, CTextPos{0, 0}, FIND_WHOLE_WORD | FIND_MATCH_CASE, false, found)) return false;
  editor->SetFocus();
  editor->SelectAndShow(found, int32_t(word.size()));
  return true;
}

// Whether the text holds the word, searched line by line as the editor
// searches.
bool TextHas(const std::string& text, const std::string& word, uint32_t flags) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (FindInLine(line, word, 0, -1, flags & (FIND_MATCH_CASE | FIND_WHOLE_WORD)) >= 0) return true;
  }
  return false;
}

}  // namespace

bool CMyRichEditCtrl::SearchBeyondText(std::string_view what, uint32_t flags, CTextPos& found) {
  // Only the block's editor goes on, into the other blocks.
  return owner_ && owner_->code == this && owner_->SearchOtherBlocks(std::string(what), flags, found);
}

bool COpenTypeDlg::SearchOtherBlocks(const std::string& what, uint32_t flags, CTextPos& found) {
  OT_DATA* data = Data();
  if (!data || !code || what.empty()) return false;
  const int32_t count = int32_t(data->featureBlocks.size());
  const intptr_t current = selectedRow_ >= 0 && selectedRow_ < RowCount() ? list.GetItemData(selectedRow_) : -1;
  const bool up = flags & FIND_DIRECTION_UP;
  // Every block but the selected one, once, from the one after it (before
  // it, searching up) round the array.
  const int32_t visits = current >= 0 ? count - 1 : count;
  for (int32_t step = 1; step <= visits; ++step) {
    const int32_t block =
        current >= 0 ? int32_t((current + (up ? count - step : step)) % count) : (up ? count - step : step - 1);
    std::ostringstream text;
    data->WriteFeature(text, block);
    if (!TextHas(text.str(), what, flags)) continue;
    for (int32_t row = 0; row < RowCount(); ++row) {
      if (list.GetItemData(row) != block) continue;
      MarkRow(row);
      SelectRow(row);
      return code->FindText(what, CTextPos{0, 0}, flags & (FIND_MATCH_CASE | FIND_WHOLE_WORD), false, found);
    }
  }
  return false;
}

void COpenTypeDlg::GoToDefinition() {
  CMyRichEditCtrl* editor = activeEditor;
  if (!editor || !font_) return;
  const CTextPos at = editor->GetCursorPos();
  const std::string line(editor->GetLineChars(at.line));
  if (at.ch < 0 || size_t(at.ch) >= line.size()) return;
  const std::string word = FeatureWordAt(line, at.ch);
  if (word.empty()) return;
  if (word[0] == '@') {
    // A class: the classes panel shows it, and its definition (or its use)
    // is selected in the other editor.
    if (const int entry = font_->FindClass(word.c_str() + 1); entry >= 0) SendFrameSetting(kSettingShowClass, entry);
    if (editor == code) {
      std::ostringstream prefixText;
      if (OT_DATA* data = Data()) data->WriteFeaturePrefix(prefixText);
      if (prefixText.str().find(word) != std::string::npos && SelectFirstMatch(prefix, word)) return;
      SelectFirstMatch(code, word);
    } else {
      SelectFirstMatch(code, word);
    }
    return;
  }
  if (IsReservedFeatureWord(word)) return;
  // A glyph name: the program shows the glyph.
  if (const LRESULT glyph = AskMainFrame(1004, reinterpret_cast<intptr_t>(word.c_str())); glyph >= 0)
    SendToMainWindow(kMsgSelectGlyph, WPARAM(glyph), 0);
  // The word itself is selected: the one round the cursor, or the one
  // after the delimiter at it.
  const size_t before = line.rfind(word, size_t(at.ch));
  const size_t begin =
      before != std::string::npos && before + word.size() > size_t(at.ch) ? before : line.find(word, size_t(at.ch));
  if (begin != std::string::npos) editor->SelectAndShow(CTextPos{at.line, int32_t(begin)}, int32_t(word.size()));
}

bool COpenTypeDlg::AddAnchorToCurrentGlyph() {
  auto* window = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryActiveDocument, 0));
  if (!window || window->SendMessage(kMsgQueryWindowKind, 0, 0) != kGlyphWindowKind) return false;
  FONT* font = reinterpret_cast<FONT*>(window->SendMessage(kMsgQueryFontIndex, 1, 0));
  const int32_t index = int32_t(window->SendMessage(kMsgQueryCurrentGlyph, 0, 0));
  GLYPH* glyph = font && index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
  if (!glyph) return false;
  {
    // One undo step; the windows hear of the change at its end.
    GLYPHCHANGE change(font, index);
    OTGLYPHDATA* data = glyph->GetOTData();
    const int32_t number = data->anchors.count;
    char name[32];
    std::snprintf(name, sizeof name, "anchor%d", number);
    OTANCHOR* anchor = data->AddAnchor(name);
    if (!anchor) return false;
    const int32_t x = 100 + 100 * number, y = 200;
    for (auto& position : anchor->positions) {
      position[0] = x;
      position[1] = y;
    }
    anchor->x.value = int16_t(x);
    anchor->y.value = int16_t(y);
  }
  // The anchors come into view.
  if (const OPTIONS* options = AfxGetOptions(); options && !(uint32_t(options->PaintStyleEx) & kViewAnchors))
    SendFrameSetting(kSettingViewWord, intptr_t(uint32_t(options->PaintStyleEx) | kViewAnchors));
  SendPanelCommand(kAnchorsChanged, reinterpret_cast<intptr_t>(window));
  return true;
}

int32_t COpenTypeDlg::MacroCount() { return CountRecordsWithKey(AfxGetMacroTable(), kOpenTypeMacroKey); }

bool COpenTypeDlg::RunMacro(int32_t rank) {
  const int32_t record = rank >= 0 ? FindNthRecordWithKey(AfxGetMacroTable(), kOpenTypeMacroKey, rank) : -1;
  SendToMainWindow(kMsgRunMacro, WPARAM(record), 0);
  return record >= 0;
}
