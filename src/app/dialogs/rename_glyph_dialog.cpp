/*
 * Edits, check boxes and the two generate buttons all run UpdateData and then Validate, which
 * decides whether OK and the apply-and-previous button are enabled. Applying validates again,
 * parses the value text and passes the result to RenameGlyphEverywhere, which changes the font
 * first and then, on request, its class definitions and feature code. The check box states sit in
 * one static record shared by all instances of the dialog. The caller sets the font pointer and
 * glyph index before the dialog starts, because OnInitDialog fills the fields from them.
 */
#include "app/dialogs/rename_glyph_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text_utils.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/ot_data.h"

namespace {

// Glyph names and Unicode values as the other name fields take them.
constexpr size_t kRenameNameMax = 255;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr size_t kMostValues = 64;
constexpr unsigned kRenameTakeValues = 8;

// The length is counted in bytes: 255 pass, 256 do not. A blank, tab or line end anywhere in the
// name refuses it.
bool UsableName(const std::string& name) {
  return !name.empty() && name.size() <= kRenameNameMax && name.find_first_of(" \t\r\n") == std::string::npos;
}

// The values of the text, each once, at most 64; false when an entry is no value.
bool DistinctValues(const std::string& text, std::vector<uint32_t>& values) {
  // Parsing goes into a list of its own, so a bad entry leaves the caller's values as they were.
  std::vector<uint32_t> all;
  if (!ParseUnicodeList(text, all)) return false;
  values.clear();
  // The order of first appearance is kept: "0041 00C1 0041" gives 0x41, 0xC1. Distinct values
  // after the 64th are dropped and the result is still true.
  for (uint32_t v : all)
    if (values.size() < kMostValues && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  return true;
}

}  // namespace

bool ParseUnicodeList(const std::string& text, std::vector<uint32_t>& values) {
  values.clear();
  std::string piece;
  // The added blank closes the last piece; without it the final number of "0041 00C1" would never
  // be stored.
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n') {
      // Runs of separators leave empty pieces, so ", " counts as one separator and an empty text
      // is a valid, empty list.
      if (piece.empty()) continue;
      // Eight hexadecimal digits fit in 32 bits, so strtoul cannot overflow here. A prefix such as
      // "U+" is refused. After a false return, values holds the entries read before the bad one.
      if (piece.size() > 8 || piece.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      const unsigned long value = std::strtoul(piece.c_str(), nullptr, 16);
      if (value > kLastCodePoint) return false;
      values.push_back(uint32_t(value));
      piece.clear();
    } else {
      piece += c;
    }
  }
  return true;
}

bool RenameGlyphEverywhere(FONT* font, int32_t glyph, const std::string& name, const std::vector<uint32_t>& values,
                           unsigned flags, bool inClasses, bool inFeatures) {
  GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!g) return false;
  // Copied before the rename, because the comparison and the replacements below need the old text
  // after g->name has changed.
  const std::string oldName = g->name ? g->name : "";
  font->RenameGlyph(glyph, name.c_str(), int(values.size()), values.data(), flags);
  g->SetModified(1);
  font->RebuildCellMap();
  // The name the glyph has now (a variant when another glyph kept it).
  const std::string newName = g->name ? g->name : "";
  // Without an old name there is nothing to search for, and an unchanged name needs no replacing.
  // The new values are already set by this point.
  if (oldName.empty() || oldName == newName) return true;
  if (inClasses)
    for (int i = 0; i < font->classes.count; ++i) {
      std::string replaced;
      if (font->classes.data[i] && ReplaceWholeWords(font->classes.data[i], oldName.c_str(), newName.c_str(), replaced))
        StrAssign(&font->classes.data[i], replaced.c_str());
    }
  if (inFeatures)
    if (auto* features = dynamic_cast<OT_DATA*>(font->otData))
      features->ReplaceGlyphName(oldName.c_str(), newName.c_str());
  font->SetModified(1);
  return true;
}

CRenameGlyph::Remembered& CRenameGlyph::Choices() {
  static Remembered choices;
  return choices;
}

CRenameGlyph::CRenameGlyph(AFXHost* parent) : CFontCommandDialog(27498, parent) {}

LRESULT CRenameGlyph::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Each label joins a message code with a control ID, so one switch selects both. Both
  // notifications of a text field lead to the same handler.
  switch (message) {
    case kMsgControlNotify | uint32_t(kNameField):
    case kMsgTextChanged | uint32_t(kNameField):
      OnNameChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kUnicodeField):
    case kMsgTextChanged | uint32_t(kUnicodeField):
      OnUnicodeChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kGenerateName):
      OnGenerateName();
      return 1;
    case kMsgControlNotify | uint32_t(kGenerateUnicode):
      OnGenerateUnicode();
      return 1;
    case kMsgControlNotify | uint32_t(kReplace):
    case kMsgControlNotify | uint32_t(kKeepConflicts):
      OnReplaceChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kApplyAndPrevious):
      OnApplyAndPrevious();
      return 1;
    default:
      return CFontCommandDialog::WindowProc(message, wParam, lParam);
  }
}

void CRenameGlyph::DoDataExchange(CDataExchange* dx) {
  DDX_CFText(dx, kNameField, name);
  DDX_CFText(dx, kUnicodeField, unicodes);
  DDX_CFText(dx, kOldName, oldName_);
  // The check boxes are bound straight to the shared record, so whatever UpdateData(true) reads
  // stays there even if the dialog is then cancelled.
  Remembered& c = Choices();
  DDX_Value(dx, kReplace, c.replace);
  DDX_Value(dx, kKeepConflicts, c.keepConflicts);
  DDX_Value(dx, kInClasses, c.inClasses);
  DDX_Value(dx, kInFeatures, c.inFeatures);
}

int CRenameGlyph::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  const auto* features = font ? dynamic_cast<const OT_DATA*>(font->otData) : nullptr;
  EnableDlgItem(kInFeatures, features && !features->featureBlocks.empty());
  EnableDlgItem(kInClasses, font && font->classes.count > 0);
  LoadGlyph();
  if (AFXHost* field = GetDlgItem(kNameField)) field->SetFocus();
  return 1;
}

void CRenameGlyph::LoadGlyph() {
  // With no such glyph the fields keep their text, and Validate disables both buttons.
  if (const GLYPH* g = font ? font->GetGlyph(glyph) : nullptr) {
    oldName_ = name = g->name ? g->name : "";
    unicodes.clear();
    for (int k = 0; k < g->UnicodeCount(); ++k) {
      char value[16];
      // Pads to at least four digits: 0x41 becomes "0041", 0x1F600 becomes "1F600".
      // ParseUnicodeList reads the joined text back.
      std::snprintf(value, sizeof value, "%.4X", unsigned(g->GetUnicode(k)));
      if (k) unicodes += ' ';
      unicodes += value;
    }
  }
  UpdateData(false);
  Validate();
}

// Works on the members, not the controls, so UpdateData(true) has to run first when the user has
// edited a field.
bool CRenameGlyph::Validate() {
  bool valid = font && font->GetGlyph(glyph) && UsableName(name);
  std::vector<uint32_t> values;
  valid = valid && DistinctValues(unicodes, values);
  // Conflicts matter only while Replace is off. The glyph's own present name and values are no
  // conflict, hence the comparisons with glyph.
  if (valid && !Choices().replace) {
    int other = -1;
    if (font->FindGlyphByName(name.c_str(), &other, 1) && other >= 0 && other != glyph) valid = false;
    for (uint32_t v : values) {
      int holder = -1;
      if (font->FindGlyphWithUnicode(v, &holder) && holder >= 0 && holder != glyph) valid = false;
    }
  }
  EnableDlgItem(900, valid);
  EnableDlgItem(kApplyAndPrevious, valid);
  return valid;
}

void CRenameGlyph::OnNameChanged() {
  UpdateData(true);
  Validate();
}

void CRenameGlyph::OnUnicodeChanged() { OnNameChanged(); }

void CRenameGlyph::OnReplaceChanged() { OnNameChanged(); }

void CRenameGlyph::OnGenerateName() {
  UpdateData(true);
  name.clear();
  std::vector<uint32_t> values;
  DistinctValues(unicodes, values);
  char found[NAMETABLE::kNameBufferSize] = {};
  // The first value with a name in the table wins. If none has one, or the value text does not
  // parse, the name field ends up empty and Validate refuses it.
  for (uint32_t v : values)
    if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(found, v)) {
      name = found;
      break;
    }
  UpdateData(false);
  Validate();
}

void CRenameGlyph::OnGenerateUnicode() {
  UpdateData(true);
  unicodes.clear();
  // The whole table is scanned because several records may carry the same name; each match adds
  // its value and a blank, and the last blank is removed afterwards.
  if (const NAMETABLE* table = NAMETABLE::global)
    for (int i = 0; i < table->Count(); ++i) {
      const NAMERECORD* r = table->Record(i);
      if (r && r->name && name == r->name) {
        char value[16];
        std::snprintf(value, sizeof value, "%.4X ", unsigned(r->value));
        unicodes += value;
      }
    }
  if (!unicodes.empty()) unicodes.pop_back();
  UpdateData(false);
  Validate();
}

bool CRenameGlyph::Apply() {
  // Success here means that the font and glyph exist and the value text parses, so the result of
  // the second parse is not checked.
  if (!Validate()) return false;
  std::vector<uint32_t> values;
  DistinctValues(unicodes, values);
  const Remembered& c = Choices();
  // The flag is set only with Replace on and Keep Conflicts off; the starting choices (0 and 1)
  // give 0.
  const unsigned flags = c.replace && !c.keepConflicts ? kRenameTakeValues : 0;
  return RenameGlyphEverywhere(font, glyph, name, values, flags, c.inClasses != 0, c.inFeatures != 0);
}

void CRenameGlyph::OnOK() {
  // A refused apply returns before the base class's OnOK, so that call never sees unapplied
  // fields.
  if (!UpdateData(true) || !Apply()) return;
  CFontCommandDialog::OnOK();
}

void CRenameGlyph::OnApplyAndPrevious() {
  if (!UpdateData(true) || !Apply()) return;
  NotifyFontChanged(fontIndex, 0);
  // The step comes after the notice, and LoadGlyph then replaces the fields with the new glyph's
  // name and values.
  glyph = font->PreviousGlyphIndex(glyph);
  LoadGlyph();
}
