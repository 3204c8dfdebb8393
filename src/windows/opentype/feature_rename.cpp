// Renaming a glyph or class name in the feature code: the word under the
// cursor, the rename dialog, and the rename through the code, the font's
// classes and the glyph.
#include <cstdio>
#include <cstring>

#include "app/dialogs/frame_notifications.h"
#include "base/text_utils.h"
#include "controls/bold_labels.h"
#include "framework/message_box.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "platform/bundle.h"
#include "windows/opentype/opentype_panel.h"

namespace {

// "@" is not a delimiter, so a class name is picked up with its sign, which GoToDefinition and the
// rename use to tell classes from glyphs.
constexpr const char* kWordDelimiters = " \t[];,#'\\-=}";
constexpr int32_t kOldName = 1523, kNewName = 1532, kClassBox = 1969, kGlyphBox = 1970;
constexpr int32_t kPanelClassesChanged = 2014;

// strchr also finds the terminating zero, so a zero byte in a line ends a word too.
bool IsWordDelimiter(char c) { return std::strchr(kWordDelimiters, c) != nullptr; }

}  // namespace

// The column is a byte index. In "sub a by b;" column 7 lies inside "by" and gives "by", while
// column 5, the space after "a", moves on to 6 and also gives "by". A column at or past the line's
// end gives an empty string.
std::string FeatureWordAt(std::string_view line, int32_t column) {
  if (column < 0 || size_t(column) >= line.size()) return {};
  size_t at = size_t(column);
  // At a delimiter: the word that follows it.
  while (at < line.size() && IsWordDelimiter(line[at])) ++at;
  // Nothing but delimiters followed, as at the ";" in column 10 of that line.
  if (at >= line.size()) return {};
  size_t start = at;
  while (start > 0 && !IsWordDelimiter(line[start - 1])) --start;
  size_t end = at;
  while (end < line.size() && !IsWordDelimiter(line[end])) ++end;
  return std::string(line.substr(start, end - start));
}

// A static behind a reference: DDX_Value writes the check box straight into it, so the choice
// outlives the dialog and is preset the next time. It starts unchecked.
int32_t& COTRename::ClassOption() {
  static int32_t option = 0;
  return option;
}

int32_t& COTRename::GlyphOption() {
  static int32_t option = 0;
  return option;
}

void COTRename::DoDataExchange(CDataExchange* dx) {
  // The exchange runs more than once for a dialog, for example through UpdateData in OnInitDialog,
  // but the field is bound to its control only the first time.
  if (!bound_) {
    DDX_Control(dx, kNewName, newField);
    bound_ = true;
  }
  DDX_Text(dx, kOldName, oldName);
  DDX_Text(dx, kNewName, newName);
  DDX_Value(dx, kClassBox, ClassOption());
  DDX_Value(dx, kGlyphBox, GlyphOption());
}

int COTRename::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return renames (the layout lists Cancel first).
  SetButtonRole(1, 900);
  SetBoldLabels(*this, bold_, {1944, 1945});
  // A class name: the new one starts with its "@".
  if (oldName.c_str()[0] == '@') {
    newName = "@";
    // Copies the "@" from the member into the field; without it the field would not show the sign
    // and the caret position set below would have nothing to stand behind.
    UpdateData(false);
    newField.SetFocus();
    // An empty selection after the "@", so typing continues the name instead of replacing the
    // sign.
    newField.SetSel(1, 1);
  } else {
    newField.SetFocus();
    newField.SetSel(0, 0);
  }
  return 0;
}

// All checks come before the first change, so a refused rename leaves everything as it was. The
// feature code is always rewritten; the glyph and the class definitions follow only when asked
// for. True means the rename ran, not that the name was found.
bool COpenTypeDlg::RenameInFeatureCode(const std::string& oldName, const std::string& newName, bool classes,
                                       bool glyph) {
  OT_DATA* data = Data();
  if (!font_ || !data || oldName.empty() || newName.empty()) return false;
  // A reserved word is never a name to rename from or to: renaming "sub"
  // would rewrite every rule.
  for (const std::string* name : {&newName, &oldName})
    if (IsReservedFeatureWord(*name)) {
      // The buffer suffices because the name takes the place of the two characters "%s": a format
      // of 2 and "sub" reserve 6 bytes where 4 are needed.
      const std::string format = vx::BundleCopyLocalizedString("IDSD_S_IS_A_RESERVED_KEYWORD", "%s");
      std::vector<char> text(format.size() + name->size() + 1);
      std::snprintf(text.data(), text.size(), format.c_str(), name->c_str());
      AfxMessageBox(text.data());
      return false;
    }
  data->ReplaceGlyphName(oldName.c_str(), newName.c_str());
  font_->SetModified(1);
  // The data was changed, not the editors' text, so the selected block and the prefix are loaded
  // again.
  SelectRow(selectedRow_);
  ReloadPrefix();
  bool glyphRenamed = false;
  if (glyph && oldName[0] != '@') {
    int index = -1;
    if (font_->FindGlyphByName(oldName.c_str(), &index, 1) && index >= 0) {
      font_->RenameGlyph(index, newName.c_str(), 0, nullptr, 0);
      glyphRenamed = true;
    }
  }
  if (!classes) return true;
  // Only "@" on both names renames a class itself; otherwise the old name is replaced as a whole
  // word inside the definitions.
  const bool classRename = oldName[0] == '@' && newName[0] == '@';
  for (int c = 0; c < font_->classes.count; ++c) {
    const char* definition = font_->classes.data[c];
    if (!definition) continue;
    std::string text = definition, result;
    if (classRename) {
      // Definitions carry the class name without "@" before a colon. Renaming "@caps" to "@upper"
      // turns "caps : A B" into "upper : A B": the space is trimmed just for the comparison, and
      // everything after the name is kept.
      const size_t colon = text.find(':');
      std::string name = text.substr(0, colon == std::string::npos ? text.size() : colon);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name != oldName.substr(1)) continue;
      result = newName.substr(1) + text.substr(name.size());
    } else if (!ReplaceWholeWords(definition, oldName.c_str(), newName.c_str(), result)) {
      continue;
    }
    StrAssign(&font_->classes.data[c], result.c_str());
  }
  // One message goes out, even if no definition matched: the font-wide one when a glyph got a new
  // name, otherwise the one for the classes panel alone.
  if (glyphRenamed)
    SendToMainWindow(kMsgFontChanged, WPARAM(-1), 2);
  else
    SendToMainWindow(kMsgPanelCommand, kPanelClassesChanged, -1);
  return true;
}

void COpenTypeDlg::OnRename() {
  if (!font_ || !Data()) return;
  COTRename dialog(this);
  if (activeEditor) {
    const CTextPos at = activeEditor->GetCursorPos();
    dialog.oldName = FeatureWordAt(activeEditor->GetLineChars(at.line), at.ch).c_str();
  }
  if (dialog.DoModal() != 900) return;
  // The check boxes are read from the statics, which the dialog's exchange has filled.
  RenameInFeatureCode(dialog.oldName.c_str(), dialog.newName.c_str(), COTRename::ClassOption() != 0,
                      COTRename::GlyphOption() != 0);
}
