// The string ring, the name-escape test and the list data words.
#include "controls/lists/string_helpers.h"

#include <cstring>
#include <string>

#include "controls/lists/list_ctrl.h"

// Lends out texts from a ring of ten shared static strings, tests for an open glyph-name escape,
// and reaches a list's row data through a checked cast. The tenth GetResString call after this one
// reuses the same buffer, so a text needed longer must be copied.
const char* GetResString(STRINGID id) {
  static CRefString ring[10];
  static int last = 9;  // the first call takes buffer 0
  last = (last + 1) % 10;
  CRefString& slot = ring[last];
  slot.Empty();
  if (!id.IsNone()) slot.LoadString(id);
  return slot;
}

bool EndsInNameEscape(const char* text) {
  if (!text || !*text) return false;
  const size_t length = std::strlen(text);
  if (text[length - 1] == ' ') return false;
  size_t i = length;
  while (i > 0) {
    const char c = text[i - 1];
    if (c == ' ') return false;
    if (c == '/' || c == '\\') break;
    --i;
  }
  if (i == 0) return false;
  const char escape = text[i - 1];
  size_t run = 0;
  while (i > 0 && text[i - 1] == escape) {
    ++run;
    --i;
  }
  // Only the last run counts: "a//b/c" stops at the single slash and gives true.
  return run % 2 == 1;
}

intptr_t ListCtrlGetItemData(LPane* pane, int32_t row) {
  auto* list = dynamic_cast<LCustomListCtrl*>(pane);
  return list ? list->GetItemData(row) : 0;
}

void ListCtrlSetItemData(LPane* pane, int32_t row, intptr_t value) {
  if (auto* list = dynamic_cast<LCustomListCtrl*>(pane)) list->SetItemData(row, value);
}
