/*
 * Edits one font family record: its name, ID, script, four metrics and two groups of flag boxes.
 * OnInitDialog copies the record into the members and boxes, DoDataExchange carries the members to
 * and from the fields, and OnOK checks the numbers before it writes the record. Meanwhile
 * WindowProc keeps the ID and the script in step in both directions. Metrics are edited in
 * thousandths but stored as 4.12 fixed point, so OnOK converts only those that differ from the
 * numbers first shown. Without a family, nothing is stored.
 */
#include "windows/suitcase/mac_fond_dlg.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "formats/mac/fond_style_table.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/vxx_mac_suit.h"
#include "framework/message_box.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_text_edit.h"
#include "windows/suitcase/suitcase_texts.h"

namespace {

constexpr int32_t kNameField = 3, kScriptPopup = 30, kIdField = 10, kFirstMetric = 11;
constexpr int32_t kFirstHeaderBox = 15, kFirstClassBox = 20;
// Bit i belongs to the box kFirstHeaderBox + i, so the order must match the layout; the class bits
// below pair with their boxes in the same way.
constexpr uint16_t kHeaderBits[] = {0x8000, 0x4000, 0x2000, 0x1000, 0x0800};
constexpr uint16_t kClassBits[] = {0x1, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x400};
// The sum of the five header bits above; a bit added there has to be added here, or OnOK could no
// longer clear it.
constexpr uint16_t kShownHeaderBits = 0xF800;

// The Mac script codes 0 to 32, named as the Script Manager names them.
const char* const kScripts[] = {"Roman",
                                "Japanese",
                                "Traditional Chinese",
                                "Korean",
                                "Arabic",
                                "Hebrew",
                                "Greek",
                                "Cyrillic",
                                "Right-to-left symbols",
                                "Devanagari",
                                "Gurmukhi",
                                "Gujarati",
                                "Oriya",
                                "Bengali",
                                "Tamil",
                                "Telugu",
                                "Kannada",
                                "Malayalam",
                                "Sinhalese",
                                "Burmese",
                                "Khmer",
                                "Thai",
                                "Lao",
                                "Georgian",
                                "Armenian",
                                "Simplified Chinese",
                                "Tibetan",
                                "Mongolian",
                                "Ethiopic",
                                "Central European",
                                "Vietnamese",
                                "Extended Arabic",
                                "Uninterpreted"};

}  // namespace

// For 750 the scaled value is 49152000, the rounded quotient 49152 and the result 3072, which is
// 0.75 times 4096. On failure `out` is left untouched.
bool ThousandthsTo412(int32_t value, int16_t* out) {
  // FixDiv(v << 16, 1000 << 16) rounds to the nearest 16.16 value; the
  // family record keeps its top 16 bits as 4.12.
  const int64_t scaled = int64_t(value) * 65536;
  // Integer division cuts towards zero, so negative values are rounded on their magnitude and the
  // sign is put back.
  const int64_t fixed = scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000);
  // The shift rounds down, not to the nearest: 1 gives 4, but -1 gives -5.
  const int64_t v412 = fixed >> 4;
  // 7999 gives 32763 and fits; 8000 gives 32768 and is refused, while -8000 still fits as -32768.
  if (v412 < INT16_MIN || v412 > INT16_MAX) return false;
  *out = int16_t(v412);
  return true;
}

CMacFONDDlg::CMacFONDDlg(AFXHost* parent) : AFXDialog(19712, parent) {}

LRESULT CMacFONDDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | kIdField)) {
    // The family ID's block names its script. The field is read alone and
    // left as typed: a half-typed value ("", "-") changes nothing yet, and
    // neither the field's text nor its caret moves under the person.
    const std::string text = GetDlgItemText(kIdField).c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would reject a good
    // number.
    errno = 0;
    const long id = std::strtol(text.c_str(), &end, 10);
    // An empty text also ends at a zero byte, hence its own test. "12a" stops at the letter, and
    // 40000 exceeds the 16-bit ID.
    if (!text.empty() && end && *end == 0 && errno == 0 && id >= 0 && id <= INT16_MAX) {
      familyId = int32_t(id);
      script = MacScriptFromFondID(int16_t(familyId));
      scripts_.SetCurSel(script);
    }
    return 1;
  }
  if (message == (kMsgControlNotify | kScriptPopup)) {
    // Reads all the fields first, so that writing them back below keeps what was typed in the
    // others. If the reading fails, the ID stays.
    if (UpdateData(true)) {
      familyId = MacRandomFondID(script, true);
      UpdateData(false);
    }
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CMacFONDDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kScriptPopup, scripts_);
  DDX_Text(dx, kNameField, name);
  DDX_CBIndex(dx, kScriptPopup, script);
  DDX_EditInt(dx, kIdField, familyId);
  // Pointers, so that the loop can fill the members as well as show them. OnInitDialog and OnOK
  // use the same order for their arrays.
  int32_t* metrics[] = {&ascent, &descent, &leading, &maxWidth};
  for (int i = 0; i < 4; ++i) DDX_EditInt(dx, kFirstMetric + i, *metrics[i]);
}

int CMacFONDDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  scripts_.ResetContent();
  // Added in code order, so an entry's index in the popup is the script code itself.
  for (const char* s : kScripts) scripts_.AddString(s);
  const CFONDStyleTable* table = family ? family->GetStyleTable() : nullptr;
  // The boxes first: each tells the dialog, which then reads the fields.
  for (int i = 0; i < 5; ++i)
    if (LPane* box = FindChildPane(kFirstHeaderBox + i))
      box->SetValue(family && (family->flags & kHeaderBits[i]) ? 1 : 0);
  for (int i = 0; i < 9; ++i)
    if (LPane* box = FindChildPane(kFirstClassBox + i))
      box->SetValue(table && (uint16_t(table->fontClass) & kClassBits[i]) ? 1 : 0);
  // Comes after the boxes, as their notifications would overwrite these members with what the
  // fields held before.
  if (family) {
    name = CRefString(ShownName(family->name).c_str());
    familyId = family->familyId;
    script = MacScriptFromFondID(family->familyId);
    ascent = Thousandths412(family->ascent);
    descent = Thousandths412(family->descent);
    leading = Thousandths412(family->leading);
    maxWidth = Thousandths412(family->widMax);
  }
  // Kept so that OnOK can tell an edited metric from an untouched one.
  shown_[0] = ascent, shown_[1] = descent, shown_[2] = leading, shown_[3] = maxWidth;
  UpdateData(false);
  scripts_.SetCurSel(script);
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CMacFONDDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (family) {
    // Every value must fit its field before anything is stored: a metric
    // or ID that would wrap keeps the dialog open on its field.
    // A metric left as shown keeps its exact value: thousandths of an em
    // are coarser than the record's 4.12 units.
    int16_t metrics412[4] = {family->ascent, family->descent, family->leading, family->widMax};
    const int32_t metrics[] = {ascent, descent, leading, maxWidth};
    for (int i = 0; i < 4; ++i)
      if (metrics[i] != shown_[i] && !ThousandthsTo412(metrics[i], &metrics412[i])) {
        // The field becomes the target before the message, so the person can correct it once the
        // message is closed.
        if (auto* field = dynamic_cast<LCommander*>(FindChildPane(kFirstMetric + i))) LCommander::SwitchTarget(field);
        AfxMessageBox(SuitcaseText("IDSD_FOND_METRIC_TOO_LARGE").c_str());
        return;
      }
    if (familyId < 0 || familyId > INT16_MAX) {
      if (auto* field = dynamic_cast<LCommander*>(FindChildPane(kIdField))) LCommander::SwitchTarget(field);
      AfxMessageBox(SuitcaseText("IDSD_FOND_ID_OUT_OF_RANGE").c_str());
      return;
    }
    // From here on nothing returns early, so the record is never left half written.
    family->name = MacRomanName(name.c_str());
    family->familyId = int16_t(familyId);
    family->ascent = metrics412[0];
    family->descent = metrics412[1];
    family->leading = metrics412[2];
    family->widMax = metrics412[3];
    // The header bits the dialog does not show stay as they were.
    uint16_t flags = family->flags & uint16_t(~kShownHeaderBits);
    for (int i = 0; i < 5; ++i)
      if (LPane* box = FindChildPane(kFirstHeaderBox + i); box && box->GetValue() == 1) flags |= kHeaderBits[i];
    family->flags = flags;
    if (CFONDStyleTable* table = family->GetStyleTable()) {
      // Bit 0x2 has no box and is carried over from the table; the class bits with boxes are set
      // again from them.
      uint16_t fontClass = uint16_t(table->fontClass) & 0x2;
      for (int i = 0; i < 9; ++i)
        if (LPane* box = FindChildPane(kFirstClassBox + i); box && box->GetValue() == 1) fontClass |= kClassBits[i];
      table->fontClass = int16_t(fontClass);
    }
  }
  // Reached only when the checks passed, or at once without a family; the early returns above
  // leave the dialog open.
  AFXDialog::OnOK();
}
