// The font window's questions, asked with the program's message boxes and
// its names dialog.
#include "windows/fontwindow/chart_questions.h"

#include <algorithm>

#include "controls/panels/msg_dlg.h"
#include "framework/afx_host.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "windows/fontwindow/fontwindow_state.h"
#include "windows/fontwindow/symbols_dialog.h"

namespace {

// Asks the font window's questions in modal boxes with localized text and gathers the functions in
// one constant table. The yes/no functions compare the box's result with kChartAnswerOK, so any
// other way of leaving the box counts as no; the overlap and component questions hand the raw
// result back. Commands reach the functions through the table in the window state, which is
// returned by reference and can be refilled, while the defaults are returned as a copy.
std::string ClipText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The glyphs about to be written over, in the names dialog; its check
// box keeps them.
int AskOverlap(const std::vector<std::string>& names, bool* keep) {
  return RunGlyphNamesDialog(names, "IDS_DROPOVERLAP", "IDSD_KEEP_REPLACED_GLYPHS", keep);
}

void ShowMessage(const char* key) {
  CMsgDlg box(AfxGetMainWnd());
  box.message = ClipText(key).c_str();
  box.okCaption = ClipText("IDSD_OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}

int AskYesNo(const char* message, const char* question) {
  CMsgDlg box(AfxGetMainWnd());
  box.message = ClipText(message).c_str();
  box.headline = question ? ClipText(question).c_str() : "";
  box.okCaption = ClipText("IDS_YES").c_str();
  box.cancelCaption = ClipText("IDS_NO").c_str();
  return box.DoModal();
}

bool AskChangeUnitsPerEm() {
  return AskYesNo("IDSD_UPM_SIZE_OF_THE_DESTINATION_FONT_IS_NOT_EQUAL",
                  "IDSD_DO_YOU_WANT_TO_CHANGE_UPM_SIZE_OF_THE_DESTINATION_FONT") == kChartAnswerOK;
}

int AskComponents(bool missing) {
  CMsgDlg box(AfxGetMainWnd());
  box.headline = ClipText("IDSD_SOME_OF_THE_GLYPHS_YOU_HAVE_COPIED").c_str();
  box.message = ClipText(missing ? "IDSD_DECOMPOSE_COMPOSITES_OR_COPY_ALL_MISSING_COMPONENTS"
                                 : "IDSD_DECOMPOSE_COMPOSITES_OR_REMAP_COMPONENTS")
                    .c_str();
  box.okCaption = ClipText(missing ? "IDSD_COPY" : "IDSD_REMAP").c_str();
  box.cancelCaption = ClipText("IDSD_DECOMPOSE").c_str();
  return box.DoModal();
}

bool AskDropOriginalTables() {
  return AskYesNo("IDSD_CURRENT_FONT_CONTAINS_ORIGINAL_OPENTYPE_TABLES", nullptr) == kChartAnswerOK;
}

// Replaces only the first "%d", as plain text and not through printf, so a translation without it
// comes back unchanged. "Delete %d glyphs?" with 12 gives "Delete 12 glyphs?".
std::string WithCount(const char* key, int32_t count) {
  std::string text = ClipText(key);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

bool AskLargeSelection(int32_t count) {
  CMsgDlg box(AfxGetMainWnd());
  box.message = WithCount("IDSD_CHART_ACTION", std::max(count, 1)).c_str();
  box.headline = ClipText("IDSD_CHART_ACTION_QUESTION").c_str();
  box.okCaption = ClipText("IDS_YES").c_str();
  box.cancelCaption = ClipText("IDS_NO").c_str();
  return box.DoModal() == kChartAnswerOK;
}

bool AskDeleteGlyphs(int32_t count) {
  CMsgDlg box(AfxGetMainWnd());
  box.message = WithCount("IDSD_DELETE_SYMBOL_QUESTION", count).c_str();
  box.headline = ClipText("IDSD_DELETE_SYMBOL").c_str();
  box.okCaption = ClipText("IDS_YES").c_str();
  box.cancelCaption = ClipText("IDS_NO").c_str();
  return box.DoModal() == kChartAnswerOK;
}

// The entries are matched by position to the fields of ChartQuestionTable. The two null ones are
// pasteSpecialParts and afterPaste, so callers must test these before calling.
constexpr ChartQuestionTable kDefaultQuestions{AskOverlap,        ShowMessage,     AskChangeUnitsPerEm,
                                               AskComponents,     nullptr,         AskDropOriginalTables,
                                               AskLargeSelection, AskDeleteGlyphs, nullptr};

}  // namespace

ChartQuestionTable& ChartQuestions() { return TheFontWindowState().questions; }
ChartQuestionTable DefaultChartQuestions() { return kDefaultQuestions; }

int ConfirmOriginalOpenTypeTables(FONT* font) {
  // The call with true decides whether there is anything to ask about; no font, no stored tables
  // or a false result lets the command go on without a question.
  if (!font || font->storedTables.count == 0 || !font->RemoveBinaryLayoutTables(true)) return 1;
  // A table without this question stops the command just as a "no" does, and the font keeps its
  // tables.
  if (!ChartQuestions().dropOriginalTables || !ChartQuestions().dropOriginalTables()) return 0;
  font->RemoveBinaryLayoutTables(false);
  return 1;
}
