/*
 * Keeps glyph hint commands in step with stems and zones that the sheet's pages renumber, and
 * holds the small helpers those pages need for names, columns and command states. A page keeps
 * maps from loaded index to present index, and TthRemoveFromMap updates them at each deletion.
 * When the page stores, TthFontHasCommands decides whether the user must be asked, TthAskRemoved
 * asks, and TthRenumberGlyphCommands then rewrites the references through the finished maps.
 */
#include "windows/hinting/tth_sheet_shared.h"

#include <cstdlib>
#include <cstring>

#include "controls/panels/font_select_dlg.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/afx_host.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"

std::string TthSheetText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The field is cleared before the copy, so text must not point into it. With size 4, "abé" is cut
// to "ab", since é needs two bytes and one is left.
void TthCopyName(char* field, size_t size, const char* text) {
  if (!field || size == 0) return;
  const std::string_view cut = vx::Utf8Prefix(text ? std::string_view(text) : std::string_view(), size - 1);
  std::memset(field, 0, size);
  std::memcpy(field, cut.data(), cut.size());
}

// Removing 1 from {0, 1, 2, 3} gives {0, -1, 1, 2}. Entries already -1 stay so.
void TthRemoveFromMap(std::vector<int32_t>& map, int32_t d) {
  for (int32_t& v : map) {
    if (v == d)
      v = -1;
    else if (v > d)
      --v;
  }
}

bool TthFontHasCommands(const FONT& font) {
  for (int i = 0; i < font.GlyphCount(); ++i)
    if (const GLYPH* g = font.GetGlyph(i); g && g->Present(0x1000)) return true;
  return false;
}

bool TthAskRemoved(AFXHost* parent, const char* key) {
  CMsgDlg box(parent, 555);
  box.headline.LoadString(key);
  box.message.LoadString("IDSD_DO_YOU_WANT_TO_DO_THAT");
  box.okCaption.LoadString("IDS_YES");
  box.cancelCaption.LoadString("IDS_NO");
  // Any result but 900 counts as No.
  return box.DoModal() == 900;
}

void TthRenumberGlyphCommands(FONT& font, const std::vector<int32_t>* topMap, const std::vector<int32_t>* bottomMap,
                              const std::vector<int32_t>* hMap, const std::vector<int32_t>* vMap) {
  // A reference past a map's end names nothing the page loaded: it goes
  // like a removed one.
  auto mapped = [](const std::vector<int32_t>* map, int32_t v) {
    return v >= 0 && size_t(v) < map->size() ? (*map)[size_t(v)] : -1;
  };
  for (int i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* g = font.GetGlyph(i);
    if (!g || !g->Present(0x1000)) continue;
    TTH_BASIC_INTERPRETER in;
    TTH_COMMANDLIST::Parse(in, g->instructions, uint32_t(g->instructionLength), 0);
    for (int k = 0; k < in.Count(); ++k) {
      TTH_COMMAND* c = in.At(k);
      // Both zone kinds keep their reference in params[1], each numbered from 0 in its own list,
      // hence the separate maps.
      if ((c->code == 1 && topMap) || (c->code == 2 && bottomMap)) {
        const int32_t to = mapped(c->code == 1 ? topMap : bottomMap, c->params[1]);
        if (to < 0) {
          c->code = 8;
          c->params[1] = 0;
        } else {
          c->params[1] = to;
        }
      }
      // Links are renumbered only when both stem maps are given; a negative params[2] names no
      // stem and is kept.
      if (c->code >= 3 && c->code <= 6 && hMap && vMap && c->params[2] >= 0) {
        const int32_t to = mapped((c->code == 4 || c->code == 6) ? hMap : vMap, c->params[2]);
        c->params[2] = to < 0 ? -2 : to;
      }
    }
    uint32_t length = 0;
    uint8_t* bytes = TTH_COMMANDLIST::Serialize(in, &length);
    g->ClearTrueTypeCaches();
    g->ClearInstructions();
    g->SetInstructions(bytes, int(length));
    std::free(bytes);
  }
}

FONT* TthChooseOtherFont(AFXHost* parent, FONT* font) {
  CFontSelectDlg dialog(395, parent);
  dialog.excludedFont = font;
  if (dialog.DoModal() != 900 || dialog.chosenFont < 0) return nullptr;
  return TheFontList().GetFont(dialog.chosenFont);
}

void TthPaneEdges(AFXHost& dialog, int32_t id, int32_t* left, int32_t* right) {
  *left = *right = 0;
  Rect r;
  // A pane that is absent or has no frame leaves both edges at the 0 set above.
  if (LPane* pane = dialog.FindChildPane(id); pane && pane->CalcPortFrameRect(r)) {
    *left = r.left;
    *right = r.right;
  }
}

intptr_t TthAnswerState(intptr_t lParam, bool enabled, bool checked) {
  if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) {
    ui->Enable(enabled);
    ui->SetCheck(checked ? 1 : 0);
  }
  return 1;
}
