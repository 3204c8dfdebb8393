// The classes panel's commands that replace or rebuild the whole class
// list: class files (".vxc") loaded and saved, removing all classes or the
// kerning classes, the check for glyphs the font lacks, and importing the
// classes of another open font.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/frame_file_panel.h"
#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/font_select_dlg.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/fontwindow/symbols_dialog.h"

namespace {

// Kinds of change passed to TellFrame: the first is sent when glyphs were created on the way, the
// second when the classes alone changed.
constexpr int32_t kChangedGlyphs = 2, kChangedClasses = 32;
constexpr int32_t kFontClassSelectLayout = 28424;
// A class file is text a person wrote or a program of ours saved: a
// file past this size or with a line past this length is not one.
constexpr size_t kClassFileLimit = 16u << 20;
constexpr size_t kClassLineLimit = 1u << 20;
constexpr const char* kFolderKey = "GlyphClasses";
constexpr const char* kClassFilter = "Class files (*.vxc)|*.vxc||";

// The key doubles as the default text for a string that is not found.
std::string FileText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

void TellFrame(int32_t fontIndex, int32_t kind) { NotifyFontChanged(fontIndex, kind); }

// The question of the loader and of reset: Yes, No and one check box.
int32_t AskWithCheck(const char* message, const char* checkCaption, int32_t* checked) {
  // checked is both the box's first state and its result. It is written back on every answer, so
  // callers look at the answer before they use it.
  CMsgDlg box(AfxGetMainWnd());
  box.headline = FileText(message).c_str();
  box.message = FileText("IDSD_DO_YOU_WANT_TO_CONTINUE").c_str();
  box.okCaption = FileText("IDS_YES").c_str();
  box.cancelCaption = FileText("IDS_NO").c_str();
  box.firstCheckCaption = FileText(checkCaption).c_str();
  box.firstCheck = *checked;
  const int32_t answer = box.DoModal();
  *checked = box.firstCheck;
  return answer;
}

void ShowError(const char* key, const std::string& detail) {
  CMsgDlg box(AfxGetMainWnd());
  box.headline = FileText(key).c_str();
  box.message = detail.c_str();
  box.okCaption = FileText("IDSD_OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}

// Whether the text can be a class file: UTF-8 with bounded lines and no
// zero byte (the reader stops at the first one).
bool IsClassFileText(const std::string& text) {
  if (text.find('\0') != std::string::npos || !vx::IsValidUtf8(text)) return false;
  size_t start = 0;
  // For "ab\r\ncd" the lengths tested are 2, 0 and 2: the pair of line-end bytes counts as an
  // empty line in between, which does no harm to a length test. An empty text passes.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end - start > kClassLineLimit) return false;
    start = end + 1;
  }
  return true;
}

// The font model's import callback answers 1 (create) and 6 (drop) where
// the names dialog answers 900 and 7.
int AskMissingForImport(const std::vector<std::string>& names) {
  // Any other answer becomes 0.
  const int answer = CClassDlg::OnMissingGlyphNames(nullptr, names);
  return answer == 900 ? 1 : answer == 7 ? 6 : 0;
}

// The fonts the import offers: open, not the panel's, with classes.
class CFontClassSelectDlg : public CFontSelectDlg {
 public:
  explicit CFontClassSelectDlg(AFXHost* parent) : CFontSelectDlg(kFontClassSelectLayout, parent) {}
  // A font without classes has nothing to import and is left out of the choice.
  bool AcceptFont(FONT* font) override { return font && font->classes.count > 0; }
  int OnInitDialog() override {
    CFontSelectDlg::OnInitDialog();
    SetButtonRole(1, 900);  // Return imports
    return 1;
  }
};

}  // namespace

int CClassDlg::OnMissingGlyphNames(FONT*, const std::vector<std::string>& names) {
  // With no names there is nothing to ask, so the answer is 901 without a dialog.
  if (names.empty()) return 901;
  // The list below holds pointers into this vector. It is filled in one go and must not grow
  // afterwards, or the pointers would dangle.
  std::vector<CRefString> copies(names.begin(), names.end());
  NAMELIST list;
  for (CRefString& name : copies) {
    CRefString* pointer = &name;
    list.Append(&pointer, 1);
  }
  CSymbolsInFontDlg dialog(AfxGetMainWnd(), nullptr, &list, kMissingGlyphsLayout);
  const int32_t answer = dialog.DoModal();
  // The names belong to copies, so the list is emptied before both go out of scope.
  list.count = 0;
  // The callback is given no panel to report to, so it leaves a shared flag. Callers clear the
  // flag before they read or merge classes and test it afterwards.
  if (answer == 900) CreatedMissing() = 1;
  return answer;
}

void CClassDlg::LoadClassFile(const std::string& path) {
  if (!font) return;
  std::string text;
  if (!vx::ReadUserFile(path, &text, nullptr, kClassFileLimit)) return;
  // Checked before the font is touched: a bad file changes nothing.
  if (!IsClassFileText(text)) {
    ShowError("IDSD_NOT_A_CLASS_FILE", path);
    return;
  }
  // The question appears only if the font has classes that could be lost.
  if (font->classes.count > 0) {
    int32_t append = 0;
    if (AskWithCheck("IDSD_YOU_ARE_ABOUT_TO_REPLACE_ALL_CLASSES_IN_THIS_FONT", "IDSD_APPEND_CLASSES_FROM_THE_FILE",
                     &append) == 901)
      return;
    // The flags are kept by class index, so they go together with the classes. Appending leaves
    // both in place.
    if (!append) {
      font->ClearClasses();
      kerningFlags.count = 0;
      metricsFlags.count = 0;
      font->SetClassFlags(kerningFlags);
      font->SetClassMetricsFlags(metricsFlags);
    }
  }
  CreatedMissing() = 0;
  // The length counts the closing zero of c_str().
  const int result = font->ReadClassesText(int(text.size()) + 1, text.c_str(), OnMissingGlyphNames);
  if (result < 0) {
    ShowError("IDSD_NOT_A_CLASS_FILE", path);
    // The old classes may already have been cleared above, so the panel is filled again from what
    // the font now holds.
    SetFont(font, 1, 0);
    return;
  }
  font->SetModified(1);
  font->auxFlag = 1;
  // New glyphs are announced as a glyph change in place of the class change, and the panel is not
  // refilled on this path.
  if (CreatedMissing()) {
    TellFrame(fontIndex, kChangedGlyphs);
  } else {
    TellFrame(fontIndex, kChangedClasses);
    SetFont(font, 1, 0);
  }
}

void CClassDlg::OpenClassFile() {
  if (!font) return;
  CFramePanel panel(true, "vxc", "", 0x801004u, kClassFilter, this);
  if (const char* folder = GetStoredDirectory(kFolderKey)) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  // The folder is stored before loading, so it is remembered even if the file turns out to be no
  // class file. SaveClassFile uses the same key.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), kFolderKey);
  LoadClassFile(path);
  // LoadClassFile does not refill the panel when it created glyphs; this call covers that case.
  SetFont(font, 1, 0);
}

bool CClassDlg::WriteClassFile(const std::string& path) {
  if (!font) return false;
  std::string text;
  font->WriteClassesText(text);
  vx::SafeFile out(path);
  // True needs all three steps in turn: a file that opened, a complete write and the commit.
  return out.IsOpen() && out.Write(text) && out.Commit();
}

void CClassDlg::SaveClassFile() {
  if (!font || font->classes.count == 0) return;
  CFramePanel panel(false, "vxc", "", 0x806u, kClassFilter, this);
  if (const char* folder = GetStoredDirectory(kFolderKey)) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  std::string path = panel.GetPathName();
  // "list" becomes "list.vxc" and "list.txt" becomes "list.txt.vxc"; a foreign extension is kept,
  // not replaced.
  if (std::filesystem::path(path).extension() != ".vxc") path += ".vxc";
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), kFolderKey);
  if (!WriteClassFile(path)) ShowError("IDSD_CANNOT_WRITE_CLASS_FILE", path);
}

void CClassDlg::ResetClasses() {
  if (!font || font->classes.count == 0) return;
  int32_t kerningOnly = 0;
  if (AskWithCheck("IDSD_YOU_ARE_ABOUT_TO_REMOVE_ALL_CLASSES_IN_THIS_FONT", "IDSD_REMOVE_ONLY_KERNING_CLASSES",
                   &kerningOnly) == 901)
    return;
  // These hold the flags of the surviving classes while the panel's own arrays are emptied below.
  EXARRAY<CLASSFLAGS> keptKerning;
  EXARRAY<CLASSMETRICSFLAGS> keptMetrics;
  if (kerningOnly) {
    // The classes that stay keep their flags: the arrays are rebuilt for
    // them rather than emptied.
    font->GetClassFlags(kerningFlags);
    font->GetClassMetricsFlags(metricsFlags);
    // Runs from the end so that a removal does not shift the entries still to be visited. With A,
    // _k, B the class at 1 goes, B moves down to 1, and the loop goes on at 0.
    for (int32_t c = font->classes.count - 1; c >= 0; --c) {
      const char* def = font->classes.data[c];
      // A kerning class is known by the underscore that begins its definition.
      if (def && def[0] == '_') {
        // The string is freed while its slot still holds the pointer. Flags are removed at the
        // same index to keep them paired with their classes, and the count tests allow for flag
        // arrays shorter than the class list.
        StrFree(&font->classes.data[c]);
        font->classes.RemoveAt(c);
        if (c < kerningFlags.count) kerningFlags.RemoveAt(c);
        if (c < metricsFlags.count) metricsFlags.RemoveAt(c);
      }
    }
    keptKerning.Assign(&kerningFlags);
    keptMetrics.Assign(&metricsFlags);
  } else {
    font->ClearClasses();
  }
  kerningFlags.count = 0;
  metricsFlags.count = 0;
  if (kerningOnly) {
    kerningFlags.Assign(&keptKerning);
    metricsFlags.Assign(&keptMetrics);
  }
  // The flags are written back after the class list has its final length, since they are matched
  // by index.
  font->SetClassFlags(kerningFlags);
  font->SetClassMetricsFlags(metricsFlags);
  font->SetModified(1);
  font->auxFlag = 1;
  font->UpdateKeyGlyphClasses();
  SetFont(font, 1, 0);
  TellFrame(fontIndex, kChangedClasses);
}

void CClassDlg::CheckClasses() {
  if (!font || font->classes.count == 0) return;
  int32_t sort = 0;
  if (AskWithCheck("IDSD_THIS_OPERATION_WILL_CHECK_ALL_CLASSES_FOR_GLYPHS_MISSING_IN_THE_FONT",
                   "IDSD_SORT_CLASSES_ALPHABETICALLY", &sort) != 900)
    return;
  // The check is a round trip: the classes are written out as text, cleared and read again, so
  // that the reader reports the missing names through the callback.
  std::string text;
  font->WriteClassesText(text);
  // Must stay ahead of the clearing below, after which this text is the source the classes are
  // rebuilt from.
  if (text.empty()) return;
  // Pointer and byte count are reset together, so the font does not refer to freed flags while the
  // classes are read back.
  delete[] font->classMetricsFlags;
  font->classMetricsFlags = nullptr;
  font->classMetricsFlagsBytes = 0;
  delete[] font->classKerningFlags;
  font->classKerningFlags = nullptr;
  font->classKerningFlagsBytes = 0;
  font->ClearClasses();
  CreatedMissing() = 0;
  font->ReadClassesText(int(text.size()) + 1, text.c_str(), OnMissingGlyphNames);
  if (sort) {
    // The rows sorted by name become the font's order.
    EXARRAY<CLASSFLAGS> k;
    EXARRAY<CLASSMETRICSFLAGS> m;
    font->GetClassFlags(k);
    font->GetClassMetricsFlags(m);
    std::vector<int32_t> order(size_t(font->classes.count));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
    // Sorts indices rather than the classes, so that the flags can follow: names C, A, B give the
    // order 1, 2, 0. Classes of equal name keep their present sequence.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return ClassNameOf(font->classes.data[a]) < ClassNameOf(font->classes.data[b]);
    });
    std::vector<char*> defs;
    EXARRAY<CLASSFLAGS> k2;
    EXARRAY<CLASSMETRICSFLAGS> m2;
    for (int32_t i : order) {
      defs.push_back(font->classes.data[i]);
      // Needs a flag entry for each class in k and m, as the index is not tested here.
      k2.Append(&k.data[i], 1);
      m2.Append(&m.data[i], 1);
    }
    // Only pointers move, so no string is copied or freed. They were gathered in defs first
    // because writing in place would overwrite entries not yet read.
    for (size_t i = 0; i < defs.size(); ++i) font->classes.data[i] = defs[i];
    font->SetClassFlags(k2);
    font->SetClassMetricsFlags(m2);
    // Run after the reorder so that it works on the new class order.
    font->UpdateKeyGlyphClasses();
  }
  font->SetModified(1);
  font->auxFlag = 1;
  if (CreatedMissing())
    TellFrame(fontIndex, kChangedGlyphs);
  else if (!sort)
    TellFrame(fontIndex, kChangedClasses);
  if (!CreatedMissing()) SetFont(font, 1, 0);
}

void CClassDlg::ImportClasses() {
  if (!font) return;
  CFontClassSelectDlg dialog(AfxGetMainWnd());
  dialog.excludedFont = font;
  // The choices of the last accepted import open the dialog again; they are stored below once it
  // is accepted and a source font is found.
  int32_t* choices = ImportChoices();
  dialog.option1472 = choices[0];
  dialog.option2094 = choices[1];
  dialog.option1473 = choices[2];
  if (dialog.DoModal() != 900) return;
  FONT* source = TheFontList().GetFont(dialog.chosenFont);
  // The chosen index may yield no font, and merging a font into itself is ruled out here as well
  // as by excludedFont.
  if (!source || source == font) return;
  choices[0] = dialog.option1472;
  choices[1] = dialog.option2094;
  choices[2] = dialog.option1473;
  if (source->classes.count == 0) return;
  // One bit for each choice: the first and third set give 1 + 4 = 5.
  const unsigned flags = (choices[0] ? 1u : 0u) | (choices[1] ? 2u : 0u) | (choices[2] ? 4u : 0u);
  CreatedMissing() = 0;
  // Takes AskMissingForImport instead of OnMissingGlyphNames because the merge expects other
  // answer codes; the wrapper still sets the created flag through the names dialog.
  font->MergeClasses(source, flags, AskMissingForImport);
  font->SetModified(1);
  font->auxFlag = 1;
  font->UpdateKeyGlyphClasses();
  if (CreatedMissing()) {
    TellFrame(fontIndex, kChangedGlyphs);
  } else {
    TellFrame(fontIndex, kChangedClasses);
    SetFont(font, 1, 0);
  }
}
