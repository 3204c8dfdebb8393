// The main frame's answers to the open and generate procedures: the
// open-font list's notifier (its reports reach the main frame as messages)
// and glyph listener (the fonts' glyph changes reach it too), and the
// dialogs behind the procedures' questions. The encoding question and the
// Type 1 text editor are their own dialogs' to set.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/custom_tables_dialog.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/open_dialogs.h"
#include "app/fmain.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/otf/otf_generate.h"
#include "framework/window_messages.h"

namespace {

// Passes a font list event to the main frame as a message and hands the frame's answer back to the
// list. Without a main frame the event is dropped and the answer is 0.
intptr_t NotifyMainFrame(FontListEvent event, intptr_t value, intptr_t datum) {
  FMAIN* frame = AfxGetMainFrame();
  const MSG_RECORD m = FontListMessage(event, value, datum);
  return frame ? frame->SendMessage(m.message, m.wParam, m.lParam) : 0;
}

// A question of the message box: 900 for the first button.
int AskBox(int32_t layout, const char* message, const char* question, const char* first, const char* second,
           const char* check = nullptr, int* checked = nullptr) {
  CMsgDlg box(AfxGetMainFrame(), layout);
  // The message in the box's text, the question as its bold line.
  box.message = FrameText(message).c_str();
  // A question without a bold line passes null, which must not reach FrameText here.
  box.headline = question ? FrameText(question).c_str() : "";
  box.okCaption = FrameText(first).c_str();
  box.cancelCaption = FrameText(second).c_str();
  if (check && checked) {
    box.firstCheckCaption = FrameText(check).c_str();
    // The box opens with the caller's present setting, so the variable behind checked must be
    // initialised.
    box.firstCheck = *checked;
  }
  const int answer = box.DoModal();
  // Written back whichever button ended the box, so a ticked check box counts even when the user
  // chose the second button.
  if (check && checked) *checked = box.firstCheck;
  return answer;
}

// The character set of a Type 1 font with its own encoding.
int AskEncodingExport(FONT*, int* choice, int* charset) {
  CEncodingExport dialog(AfxGetMainFrame());
  // On any end code but OK both outputs keep the caller's values.
  if (dialog.DoModal() != 900) return 0;
  if (choice) *choice = dialog.option;
  // The character set is read from the dialog for option 2 only; the other options report 0.
  if (charset) *charset = dialog.option == 2 ? dialog.CharacterSet() : 0;
  return 1;
}

int AskOpenContours(FONT*) { return COpenContoursWarning(AfxGetMainFrame()).DoModal() == 900; }

int AskRebuildKern(FONT*) {
  return AskBox(27478, "IDSD_KERNING_WAS_MODIFIED_IN_THIS_FONT",
                "IDSD_DO_YOU_WANT_TO_REBUILD_THE_KERN_OPENTYPE_FEATURE", "IDS_YES", "IDS_NO") == 900;
}

// The first button here is Font Info, so true means that the user wants to go there and false that
// the warning is ignored. The check box state goes back through doNotShow in both cases.
int AskOpenTypeUnitsPerEm(FONT*, int* doNotShow) {
  return AskBox(27298, "IDSD_UPM_SIZE_IS_NOT_1000_WHICH_IS_NOT_RECOMMENDED", nullptr, "IDSD_FONT_INFO", "IDSD_IGNORE",
                "IDSD_DO_NOT_SHOW_THIS_WARNING_ANYMORE", doNotShow) == 900;
}

// The end code is not looked at: the answer is dropInstructions as the dialog leaves it.
int AskTrueTypeUnitsPerEm(FONT*) {
  CUPMWarning dialog(AfxGetMainFrame());
  dialog.DoModal();
  return dialog.dropInstructions;
}

int AskKeepOrderForKernTable(FONT*) {
  return AskBox(555, "IDSD_ATTENTION_KERN_TABLE_CANNOT_BE_CREATED", "IDSD_DO_YOU_WANT_TO_SWITCH_OFF_GLYPH_REORDERING",
                "IDS_YES", "IDS_NO") == 900;
}

int AskContinueWithoutNameRecords(FONT*) {
  // Compared with 901 and not with 900 as in the other questions, so only the Cancel code stops
  // the export.
  return AskBox(27361, "IDSD_VELTRAX_IS_SET_TO_EXPORT_ONLY_OPENTYPE_NAME_RECORDS", "IDSD_DO_YOU_WANT_TO_CONTINUE",
                "IDS_YES", "IDS_NO") != 901;
}

// Binary tables or compiled features; the question says which lookups the
// compiled ones would lack.
int AskBinaryLayout(FONT* font, bool kerningChanged) {
  CMsgDlg box(AfxGetMainFrame(), 555);
  std::string message = FrameText(kerningChanged ? "IDSD_BINARY_TABLES_LACK_THE_KERNING"
                                                 : "IDSD_CURRENT_FONT_CONTAINS_BOTH_OPENTYPE_FEATURES");
  // The sentence on missing lookups is added only for a positive count: 1 takes the singular text,
  // 3 the plural one with "3" filled in, 0 adds nothing.
  if (const int leftOut = FeatureCodeLeftOutLookups(font); leftOut > 0)
    message +=
        " " + FrameFormat(leftOut == 1 ? "IDSD_COMPILED_LEAVES_OUT_ONE_LOOKUP" : "IDSD_COMPILED_LEAVES_OUT_LOOKUPS",
                          std::to_string(leftOut));
  box.message = message.c_str();
  box.headline = FrameText("IDSD_WHICH_DATA_YOU_WANT_TO_USE").c_str();
  if (!kerningChanged) {
    box.okCaption = FrameText("IDSD_BINARY").c_str();
    box.cancelCaption = FrameText("IDSD_COMPILED").c_str();
    // True stands for the binary tables, the first button in this arrangement; the second button
    // and Escape choose the compiled features.
    return box.DoModal() == 900;
  }
  // The binary tables lack the edited kerning: the compiled features are
  // the default (Return) and what Escape gives; Binary is the other button.
  box.okCaption = FrameText("IDSD_COMPILED").c_str();
  // Binary moves to the third button and the Cancel button is hidden, so the function's answer can
  // no longer be tested against 900.
  box.thirdCaption = FrameText("IDSD_BINARY").c_str();
  box.showThird = 1;
  box.showCancel = 0;
  // The third button ends the box with 7. Return gives 900 for Compiled, which compares unequal
  // and so answers false, as Escape does; true still means binary, as in the branch above.
  return box.DoModal() == 7;
}

int AskUnicodeMode(FONT*) {
  return AskBox(555, "IDSD_CURRENTLY_SELECTED_OPTIONS_ARE_SET_TO_20", "IDSD_DO_YOU_WANT_TO_EXPORT_FONT_IN_UNICODE_MODE",
                "IDSD_UNICODE", "IDSD_NAMES") == 900;
}

// True when the user answers Yes to the slant question. The automatic slant setting is separate:
// it travels through autoSlant and is updated after No as well.
int AskTrueTypeSlant(FONT*, int* autoSlant) {
  return AskBox(27298, "IDS_TTE_SLANT_ANGLE_WARNING", "IDS_TTE_SLANT_ANGLE_QUESTION", "IDS_YES", "IDS_NO",
                "IDSD_AUTOMATICALLY_SLANT_THE_FONT", autoSlant) == 900;
}

int AskTrueTypeUnicodeMode(FONT*, int* doNotShow) {
  return AskBox(27298, "IDSD_CURRENTLY_SELECTED_OPTIONS_ARE_SET_TO_30",
                "IDSD_DO_YOU_WANT_TO_EXPORT_FONT_IN_UNICODE_MODE", "IDSD_UNICODE", "IDSD_NAMES",
                "IDSD_DO_NOT_SHOW_THIS_WARNING_ANYMORE", doNotShow) == 900;
}

int AskSigningPassword(const char* keyPath, char* out, size_t size) {
  CPasswordDlg dialog(AfxGetMainFrame());
  dialog.keyFile = keyPath ? keyPath : "";
  // The buffer is written only after OK and only when it has room for at least the closing zero;
  // otherwise 0 is returned and out stays as it was.
  if (dialog.DoModal() != 900 || !out || size == 0) return 0;
  std::strncpy(out, dialog.password.c_str(), size - 1);
  // strncpy leaves out the closing zero when the text fills the space. With a size of 8 at most 7
  // bytes are copied and out[7] ends the string; a longer password is cut.
  out[size - 1] = 0;
  return 1;
}

void ShowSigningMessage(const char* key, const char* text) {
  // With a key, its text is the message and the plain text goes below it. Without one the plain
  // text becomes the message itself, and the lower line stays empty so that it is not shown twice.
  FrameMessage(AfxGetMainFrame(), key && *key ? FrameText(key) : std::string(text ? text : ""),
               key && *key && text ? text : "", "IDSD_OK", nullptr);
}

// Kind 8 (".cha") offers no file or a file; kind 9 (".tbl") asks for the file.
int AskCharacterFile(int kind, const char* fontPath, std::string* path, int* useFile) {
  CFileMsgDlg dialog(kind == 8 ? 27476 : 27364, AfxGetMainFrame());
  // Only the last part of the path is shown: "/Fonts/Demo.pfb" gives "Demo.pfb", and a null path
  // gives an empty name.
  const std::string name = fontPath ? std::filesystem::path(fontPath).filename().string() : std::string();
  dialog.message = FrameFormat("IDSD_CHARACTER_FILE_MISSING", name).c_str();
  dialog.secondLine = FrameText("IDSD_WHERE_IS_THE_CHARACTER_FILE").c_str();
  dialog.filter = kind == 8 ? "161" : "162";
  dialog.defaultExtension = kind == 8 ? "cha" : "tbl";
  dialog.folderKey = "CharFiles";
  // The caller's value is the choice the dialog opens with; a null pointer leaves the dialog's own
  // default.
  if (useFile) dialog.useFile = *useFile;
  if (dialog.DoModal() != 900) return 0;
  if (useFile) *useFile = dialog.useFile;
  // The path is emptied when the user chose to go on without a file, so a caller must not take the
  // return value 1 as proof that there is one.
  if (path) *path = dialog.useFile == 1 ? dialog.fileName.c_str() : "";
  return 1;
}

// The stored tables the generated font gets; the export goes on whichever
// button ends the dialog.
void ChooseCustomTables(FONT* font, std::vector<uint32_t>* leftOut) {
  CTTCustomTablesDlg dialog(AfxGetMainFrame());
  dialog.font = font;
  dialog.DoModal();
  // Copied after Cancel too, so the list is whatever the dialog holds when it closes.
  if (leftOut) *leftOut = dialog.leftOut;
}

}  // namespace

// Translates an event into the message the main frame handles. An event uses either value (the
// current font, the cell view question) or datum (compiler output, a project to run); the two
// panel commands use neither and send -1.
MSG_RECORD FontListMessage(FontListEvent event, intptr_t value, intptr_t datum) {
  switch (event) {
    case FontListEvent::kCurrentFontChanged:
      return {kMsgFrameSetting, kSettingCurrentFont, value};
    case FontListEvent::kCompilerOutput:
      return {kMsgOutputText, 0, datum};
    case FontListEvent::kKernFeatureRebuilt:
      return {kMsgPanelCommand, kPanelOpenTypeFont, -1};
    case FontListEvent::kOpenFontInfo:
      return {kMsgPanelCommand, kPanelFontInfo, -1};
    case FontListEvent::kCellViewQuestion:
      return {kMsgFrameQuery, kQueryCellView, value};
    case FontListEvent::kRunProject:
      return {kMsgRunScript, 0, datum};
  }
  // Reached only by an event without a case above; it yields an empty record.
  return {};
}

// Connects the font list and the open and generate procedures to the main frame. The hooks are
// plain function pointers without a frame of their own, so each handler looks up the current main
// frame when it is called. A question added here also needs its line in RemoveOpenQuestions.
void FMAIN::InstallOpenQuestions() {
  TheFontList().notifier = NotifyMainFrame;
  TheFontList().SetGlyphListener(OnFontGlyphEvent);
  OPENQUESTIONS& q = OpenQuestions();
  q.askOpenContours = AskOpenContours;
  q.askRebuildKern = AskRebuildKern;
  q.askOpenTypeUnitsPerEm = AskOpenTypeUnitsPerEm;
  q.askTrueTypeUnitsPerEm = AskTrueTypeUnitsPerEm;
  q.askKeepOrderForKernTable = AskKeepOrderForKernTable;
  q.askContinueWithoutNameRecords = AskContinueWithoutNameRecords;
  q.askBinaryLayout = AskBinaryLayout;
  q.askUnicodeMode = AskUnicodeMode;
  q.askSigningPassword = AskSigningPassword;
  q.showSigningMessage = ShowSigningMessage;
  q.askEncodingExport = AskEncodingExport;
  q.editType1Text = RunT1Terminal;
  q.askCharacterFile = AskCharacterFile;
  q.chooseCustomTables = ChooseCustomTables;
  q.askTrueTypeSlant = AskTrueTypeSlant;
  q.askTrueTypeUnicodeMode = AskTrueTypeUnicodeMode;
}

void FMAIN::RemoveOpenQuestions() {
  // The notifier and the listener are cleared only while they are still the ones installed above,
  // so a replacement set by other code survives. The question hooks below are cleared without such
  // a check.
  if (TheFontList().notifier == NotifyMainFrame) TheFontList().notifier = nullptr;
  if (TheFontList().glyphListener == OnFontGlyphEvent) TheFontList().SetGlyphListener(nullptr);
  OPENQUESTIONS& q = OpenQuestions();
  q.askOpenContours = nullptr;
  q.askRebuildKern = nullptr;
  q.askOpenTypeUnitsPerEm = nullptr;
  q.askTrueTypeUnitsPerEm = nullptr;
  q.askKeepOrderForKernTable = nullptr;
  q.askContinueWithoutNameRecords = nullptr;
  q.askBinaryLayout = nullptr;
  q.askUnicodeMode = nullptr;
  q.askSigningPassword = nullptr;
  q.showSigningMessage = nullptr;
  q.askEncodingExport = nullptr;
  q.editType1Text = nullptr;
  q.askCharacterFile = nullptr;
  q.chooseCustomTables = nullptr;
  q.askTrueTypeSlant = nullptr;
  q.askTrueTypeUnicodeMode = nullptr;
}
