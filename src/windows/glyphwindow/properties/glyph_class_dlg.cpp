// The glyph class dialog of the glyph page.
#include "windows/glyphwindow/properties/glyph_class_dlg.h"

#include <cstring>

#include "base/text_utils.h"
#include "controls/lists/list_ctrl.h"
#include "framework/afx_host.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// Sorts the font's glyph classes into two lists, those that hold one glyph and the rest, and
// writes the new memberships back on OK. The caller sets font and glyph before the dialog runs;
// OnInitDialog fills the lists from them. Each row carries its class index as item data, which
// travels with the row when it is moved. Until OnOK the moves touch just the lists and the
// modified flag. OnOK then turns the rows into one flag per class and hands them to
// RewriteGlyphClasses.
constexpr int32_t kClassDialogTemplate = 27358;
constexpr int32_t kMemberList = 1977, kOtherList = 1976, kJoinButton = 1975, kLeaveButton = 1978, kResetButton = 1979;
constexpr int32_t kDisplayNameBytes = 128;
// A glyph's name as the dialog keeps it.
constexpr size_t kGlyphNameBytes = 127;

LCustomListCtrl* ListOf(AFXHost* dialog, int32_t id) {
  return dynamic_cast<LCustomListCtrl*>(dialog->FindChildPane(id));
}

// Answers -1 for a missing list as well, so callers can test for a row >= 0 without checking the
// list first.
int32_t SelectedRow(LCustomListCtrl* list) {
  if (!list) return -1;
  int32_t position = list->GetFirstSelectedItemPosition();
  return list->GetNextSelectedItem(position);
}

// The buffer starts zeroed, so a lookup that writes nothing gives an empty text. A trailing colon
// is dropped: "caps:" is listed as "caps".
std::string DisplayName(const char* definition) {
  char buffer[kDisplayNameBytes] = {0};
  FONT::FindGlyphNameInClass("", definition, buffer, sizeof buffer);
  std::string text = buffer;
  if (!text.empty() && text.back() == ':') text.pop_back();
  return text;
}

// The row's position says nothing about the class; the index stored here is what OnOK reads back.
void AddRow(LCustomListCtrl* list, const std::string& text, int32_t classIndex) {
  const int32_t row = list->InsertItem(list->GetItemCount(), text.c_str());
  list->SetItemData(row, classIndex);
}

}  // namespace

bool RewriteGlyphClasses(FONT* font, const std::string& name, const std::vector<bool>& member) {
  if (!font || name.empty()) return false;
  bool changed = false;
  // Stops at the shorter of the two, so classes beyond the end of member keep their text.
  for (int i = 0; i < font->classes.count && size_t(i) < member.size(); ++i) {
    char*& definition = font->classes.data[i];
    const char* at = FONT::FindGlyphNameInClass(name.c_str(), definition, nullptr, 0);
    std::string text = definition ? definition : "";
    if (member[size_t(i)] && !at) {
      text += " " + name;
    } else if (!member[size_t(i)] && at) {
      // Cuts exactly the name at the place where it was found. With "caps: A B C" and name "B" the
      // offset is 8 and one byte goes, leaving "caps: A  C".
      const size_t offset = size_t(at - definition);
      text.erase(offset, name.size());
    } else {
      // Membership already matches, so the string is not reallocated and does not count as a
      // change.
      continue;
    }
    // The new string is made before the old one is freed, and the slot is set last; definition is
    // a reference into the font's array, so this replaces the font's own pointer.
    char* copy = StrDup(text.c_str());
    StrFree(&definition);
    definition = copy;
    changed = true;
  }
  return changed;
}

CGlyphClassDlg::CGlyphClassDlg(AFXHost* parent) : AFXDialog(kClassDialogTemplate, parent) {}

int CGlyphClassDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  LCustomListCtrl* members = ListOf(this, kMemberList);
  LCustomListCtrl* others = ListOf(this, kOtherList);
  if (font && glyph && members && others) {
    // The cut name is used for the lookups here and for the rewrite in OnOK, so both work with the
    // same text.
    name = std::string(glyph->name ? glyph->name : "").substr(0, kGlyphNameBytes);
    for (LCustomListCtrl* list : {members, others}) list->InsertColumn(0, "", 0, 200, 0);
    for (int i = 0; i < font->classes.count; ++i) {
      const char* definition = font->classes.data[i];
      const bool in = FONT::FindGlyphNameInClass(name.c_str(), definition, nullptr, 0) != nullptr;
      AddRow(in ? members : others, DisplayName(definition), i);
    }
  }
  UpdateButtons();
  return 1;
}

// Runs after each change of rows or selection, because the join and leave buttons depend on a
// selected row and the reset button on a non-empty member list.
void CGlyphClassDlg::UpdateButtons() {
  LCustomListCtrl* members = ListOf(this, kMemberList);
  LCustomListCtrl* others = ListOf(this, kOtherList);
  EnableDlgItem(kJoinButton, SelectedRow(others) >= 0);
  EnableDlgItem(kLeaveButton, SelectedRow(members) >= 0);
  EnableDlgItem(kResetButton, members && members->GetItemCount() > 0);
}

void CGlyphClassDlg::MoveSelected(bool join) {
  LCustomListCtrl* from = ListOf(this, join ? kOtherList : kMemberList);
  LCustomListCtrl* to = ListOf(this, join ? kMemberList : kOtherList);
  // A missing source list gives -1 here, so the test below covers it too.
  const int32_t row = SelectedRow(from);
  if (!to || row < 0) return;
  const char* text = from->GetItemText(row, 0);
  // Text and class index are taken from the source row before it is deleted; afterwards the row
  // number may mean another class.
  AddRow(to, text ? text : "", int32_t(from->GetItemData(row)));
  from->DeleteItem(row);
  from->Refresh();
  to->Refresh();
  modified = 1;
  UpdateButtons();
}

// Lists every class anew from the font as a non-member. The font's definitions stay as they are
// until OK.
void CGlyphClassDlg::ResetAll() {
  LCustomListCtrl* members = ListOf(this, kMemberList);
  LCustomListCtrl* others = ListOf(this, kOtherList);
  if (!font || !members || !others) return;
  members->DeleteAllItems();
  others->DeleteAllItems();
  for (int i = 0; i < font->classes.count; ++i) AddRow(others, DisplayName(font->classes.data[i]), i);
  members->Refresh();
  others->Refresh();
  modified = 1;
  UpdateButtons();
}

void CGlyphClassDlg::OnOK() {
  LCustomListCtrl* members = ListOf(this, kMemberList);
  // Without a move or reset the font is left alone. Moving a class away and back still sets
  // modified, but then RewriteGlyphClasses finds nothing to change and the font is not marked.
  if (modified && font && glyph && members) {
    // Starts with no memberships, so a class missing from the member list counts as left.
    std::vector<bool> member(size_t(font->classes.count), false);
    for (int32_t row = 0; row < members->GetItemCount(); ++row) {
      const intptr_t i = members->GetItemData(row);
      if (i >= 0 && size_t(i) < member.size()) member[size_t(i)] = true;
    }
    // The font's class list changed: it is marked for saving.
    if (RewriteGlyphClasses(font, name, member)) font->SetModified(1);
  }
  AFXDialog::OnOK();
}

LRESULT CGlyphClassDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kJoinButton:
      MoveSelected(true);
      return 1;
    case kMsgControlNotify + kLeaveButton:
      MoveSelected(false);
      return 1;
    case kMsgControlNotify + kResetButton:
      ResetAll();
      return 1;
    case kLCLCSelectionNotify | uint32_t(kMemberList):
    case kLCLCSelectionNotify | uint32_t(kOtherList):
      UpdateButtons();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
