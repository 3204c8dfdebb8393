// The name records page and the builder of the standard records.
#include "windows/fontinfo/font_info_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/tt_info.h"
#include "platform/text_encoding.h"

namespace {

// Builds a TrueType font's standard name records from its info block and runs the dialog page that
// lists, sorts and edits them. The records stay in the font's ttInfo.names; the page keeps rows, a
// sorted array of indices into it, so a list row must be translated before a record is touched.
// Selecting a row copies its record into the text members and controls. An edit travels back the
// same way, from control to member to record to list row. The updating flag is raised while code
// changes the controls, so that the resulting notifications are not taken for user edits.
constexpr int32_t kRecordList = 1901, kNameIdCombo = 1903, kPlatformPopup = 1904, kLanguageCombo = 1905,
                  kTextField = 1906, kEncodingCombo = 1907;
// WindowProc combines these ids with a notification code to form its case labels, and
// UpdateCommands enables the same four controls.
constexpr int32_t kGenerateCommand = 33338, kAddCommand = 33339, kDeleteCommand = 33340, kDeleteAllCommand = 33341;
// Platforms run from 0 to 3 in the popup, where the position is the platform id itself. Both
// directions clamp to this range.
constexpr int32_t kPlatformCount = 4;

// The name ids the combo offers, each item beginning with its number.
constexpr const char* kNameIdItems[] = {"0 Copyright",
                                        "1 Family",
                                        "2 Style",
                                        "3 Unique identifier",
                                        "4 Full name",
                                        "5 Version",
                                        "6 PostScript name",
                                        "7 Trademark",
                                        "8 Manufacturer",
                                        "9 Designer",
                                        "10 Description",
                                        "11 Vendor URL",
                                        "12 Designer URL",
                                        "13 License",
                                        "14 License URL",
                                        "16 Typographic family",
                                        "17 Typographic style",
                                        "18 Mac compatible full name",
                                        "19 Sample text",
                                        "20 PostScript CID name",
                                        "21 WWS family",
                                        "22 WWS style"};

// Info strings may be null or empty, and both count as not set.
bool Set(const char* s) { return s && *s; }

// The leading number of a text (" %i": decimal, or hexadecimal after 0x).
bool LeadingId(const char* text, int32_t* value) { return text && std::sscanf(text, " %i", value) == 1; }

// The first item beginning with the number followed by a space (or the end).
int32_t ItemOfNumber(const std::vector<std::string>& items, int32_t number) {
  // The character after the prefix must be checked too: for number 1, "10 Description" also starts
  // with "1", but a "0" follows instead of a space, so only "1 Family" matches.
  const std::string prefix = std::to_string(number);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].compare(0, prefix.size(), prefix) == 0 &&
        (items[i].size() == prefix.size() || items[i][prefix.size()] == ' '))
      return int32_t(i);
  // Callers treat -1 as a number the list does not name and show the bare number. Name id 15 is
  // such a case, as the items go from 14 to 16.
  return -1;
}

std::vector<std::string> NameIdItems() { return {std::begin(kNameIdItems), std::end(kNameIdItems)}; }

// Converts the zero-terminated code points of a record to UTF-8 as they are, without escapes. A
// record with no text gives an empty string.
std::string RecordText(const FONTNAMERECORD& record) {
  std::string text;
  if (record.text)
    for (const uint32_t* c = record.text; *c; ++c) {
      // Four bytes are enough for the longest UTF-8 sequence. The buffer is not terminated, so the
      // returned length decides how much is appended.
      char bytes[4];
      text.append(bytes, size_t(vx::EncodeUtf8(char32_t(*c), bytes)));
    }
  return text;
}

// Both records of a name: Macintosh (1, 0, 0) and Windows (3, the Windows
// encoding, 1033).
void AddBoth(TTINFO& tt, int winEncoding, int nid, const std::string& text) {
  // An empty text adds neither record, so callers may pass a computed name without testing it
  // first.
  if (text.empty()) return;
  tt.AddNameRecord(1, 0, 0, nid, text.c_str());
  tt.AddNameRecord(3, winEncoding, 1033, nid, text.c_str());
}

// Three-way comparison for one list column: 0 to 3 compare the numeric ids, 4 the text. A missing
// record or an unknown column compares equal, which leaves the order alone under a stable sort.
int RecordCompare(const FONTNAMERECORD* a, const FONTNAMERECORD* b, int32_t column) {
  if (!a || !b) return 0;
  switch (column) {
    case 0:
      return int(a->nid) - int(b->nid);
    case 1:
      return int(a->pid) - int(b->pid);
    case 2:
      return int(a->eid) - int(b->eid);
    case 3:
      return int(a->lid) - int(b->lid);
    case 4: {
      // A record without text is compared as an empty one, so it sorts before the records that
      // have text.
      const uint32_t empty = 0;
      const uint32_t* x = a->text ? a->text : &empty;
      const uint32_t* y = b->text ? b->text : &empty;
      while (*x && *x == *y) ++x, ++y;
      // The loop stops at the first difference or at the end of x. A prefix sorts first: for
      // "Bold" and "Bold Italic" it compares 0 with the space, 32, and gives -1. The order is by
      // code point, so "Z" (90) comes before "a" (97).
      return *x < *y ? -1 : *x > *y ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// Doubles each backslash so that a literal one survives the trip through the edit field, since
// StoreRecord hands the field's text to SetTextEscaped. A\B is shown as A\\B. Going byte by byte
// is fine in UTF-8, where no multi-byte sequence contains the backslash value.
std::string NameRecordEditText(const FONTNAMERECORD& record) {
  std::string text;
  for (char c : RecordText(record)) {
    if (c == '\\') text += '\\';
    text += c;
  }
  return text;
}

// Adds records from the font's info and clears nothing beforehand. Family and style fall back to
// "Untitled" and "Regular", so names 1 and 2 get a text even from an empty info block; most other
// names are skipped when their source is not set.
void BuildNameRecords(FONT* font, const OPTIONS& options) {
  if (!font) return;
  const FONTINFOBLOCK& info = font->info;
  TTINFO& tt = font->ttInfo;
  // On the Windows platform, encoding 0 is Symbol and 1 is Unicode BMP. Character set 2 is the
  // symbol set, and every Windows record below uses the encoding chosen here.
  const int win = info.ms_charset == 2 ? 0 : 1;
  const std::string family = Set(info.family_name) ? info.family_name : "Untitled";
  const std::string style = Set(info.style_name) ? info.style_name : "Regular";
  std::string psName;
  if (Set(info.font_name)) {
    psName = info.font_name;
  } else {
    // Without an explicit font name, the PostScript name is the family reduced to printable ASCII
    // with no spaces, brackets, quotes, slashes or underscores: "My Font (A)" becomes "MyFontA".
    // The unsigned char matters, because bytes above 127 would be negative in a signed char. A
    // family with no such characters leaves the name empty.
    for (unsigned char c : family)
      if (c > 32 && c < 127 && !std::strchr("_{}[]()`'\"?/\\", c)) psName += char(c);
  }
  const std::string full = Set(info.full_name) ? std::string(info.full_name) : family + style;
  // Names 1 and 2: the Macintosh ones may carry the OpenType names.
  const bool prefSame = Set(info.pref_family_name) && Set(info.pref_style_name) && family == info.pref_family_name &&
                        style == info.pref_style_name;
  // Macintosh names 1 and 2 take the preferred names, while Windows keeps the plain family and
  // style. Each preferred name falls back on its own, so a font with only a preferred family still
  // gets its normal style. When both preferred names equal the plain ones, the simple branch gives
  // the same texts.
  if (options.TTESmartMacNames && !prefSame) {
    tt.AddNameRecord(1, 0, 0, 1, Set(info.pref_family_name) ? info.pref_family_name : family.c_str());
    tt.AddNameRecord(1, 0, 0, 2, Set(info.pref_style_name) ? info.pref_style_name : style.c_str());
    tt.AddNameRecord(3, win, 1033, 1, family.c_str());
    tt.AddNameRecord(3, win, 1033, 2, style.c_str());
  } else {
    AddBoth(tt, win, 1, family);
    AddBoth(tt, win, 2, style);
  }
  if (Set(info.copyright)) AddBoth(tt, win, 0, info.copyright);
  AddBoth(tt, win, 3, MakeTTUniqueID(info, nullptr, false));
  // With this option the two platforms differ in name 4: Macintosh gets the full name and Windows
  // the PostScript name.
  if (options.TTESmartFontName) {
    tt.AddNameRecord(1, 0, 0, 4, full.c_str());
    tt.AddNameRecord(3, win, 1033, 4, psName.c_str());
  } else {
    AddBoth(tt, win, 4, full);
  }
  if (Set(info.tt_version))
    AddBoth(tt, win, 5, info.tt_version);
  else if (Set(info.version))
    AddBoth(tt, win, 5, info.version);
  AddBoth(tt, win, 6, psName);
  if (Set(info.trademark)) AddBoth(tt, win, 7, info.trademark);
  // Name 8 prefers the source. With no source the designer fills both 8 and 9; with a source but
  // no designer, 9 is left out.
  if (Set(info.source)) {
    AddBoth(tt, win, 8, info.source);
    if (Set(info.designer)) AddBoth(tt, win, 9, info.designer);
  } else if (Set(info.designer)) {
    AddBoth(tt, win, 8, info.designer);
    AddBoth(tt, win, 9, info.designer);
  }
  const std::pair<int, const char*> texts[] = {
      {10, info.notice}, {11, info.vendor_url}, {12, info.designer_url}, {13, info.license}, {14, info.license_url}};
  for (const auto& [nid, text] : texts)
    if (Set(text)) AddBoth(tt, win, nid, text);
  // Names 16 and 17 are written only where they differ from names 1 and 2, each tested separately.
  // A preferred family that differs with a preferred style that does not gives 16 alone.
  if (Set(info.pref_family_name) && family != info.pref_family_name) AddBoth(tt, win, 16, info.pref_family_name);
  if (Set(info.pref_style_name) && style != info.pref_style_name) AddBoth(tt, win, 17, info.pref_style_name);
  // Name 18 is for the Macintosh platform only, so it has no Windows twin.
  if (Set(info.mac_compatible)) tt.AddNameRecord(1, 0, 0, 18, info.mac_compatible);
}

// The page -----------------------------------------------------------------------

CTTO_Names::CTTO_Names(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// The gate between a list row and a record: returns the index in ttInfo.names, or -1 for no font,
// a row out of range, a stale index or an empty slot. Callers that get an index of 0 or more may
// dereference the record without further tests.
int32_t CTTO_Names::RecordOfRow(int32_t row) const {
  if (!font || row < 0 || row >= int32_t(rows.size())) return -1;
  const int32_t index = rows[size_t(row)];
  return index >= 0 && index < font->ttInfo.names.count && font->ttInfo.names.data[index] ? index : -1;
}

void CTTO_Names::DoDataExchange(CDataExchange* dx) {
  // The controls are bound and the name id combo filled on the first exchange only; later
  // exchanges just move the three combo texts. The encoding and language combos are filled in
  // FillEncodingLanguage, as their items depend on the platform.
  if (!bound_) {
    DDX_Control(dx, kRecordList, list_);
    DDX_Control(dx, kNameIdCombo, nameIdCombo_);
    DDX_Control(dx, kEncodingCombo, encodingCombo_);
    DDX_Control(dx, kLanguageCombo, languageCombo_);
    DDX_Control(dx, kPlatformPopup, platformPopup_);
    nameIdCombo_.ResetContent();
    for (const char* item : kNameIdItems) nameIdCombo_.AddString(item);
    bound_ = true;
  }
  DDX_CBString(dx, kNameIdCombo, nameIdText);
  DDX_CBString(dx, kEncodingCombo, encodingText);
  DDX_CBString(dx, kLanguageCombo, languageText);
}

int CTTO_Names::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // This exchange goes through DoDataExchange, which binds list_, so it has to come before the
  // list is used below.
  UpdateData(false);
  Rect bounds{0, 0, 0, 0};
  list_.GetClientRect(&bounds);
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  list_.SetExtendedStyle(33);
  list_.InsertColumn(0, FrameText("IDSD_NID").c_str(), 0, 34);
  list_.InsertColumn(1, FrameText("IDSD_PID").c_str(), 0, 30);
  list_.InsertColumn(2, FrameText("IDSD_EID").c_str(), 0, 36);
  list_.InsertColumn(3, FrameText("IDSD_LID").c_str(), 0, 45);
  // The text column takes the width left over, but at least 60. The other four columns use 34 + 30
  // + 36 + 45 = 145 of the 167 subtracted, so a client width of 400 gives 233.
  list_.InsertColumn(4, FrameText("IDSD_TEXT").c_str(), 0, std::max(60, bounds.right - bounds.left - 167));
  LoadFromFont();
  return 1;
}

void CTTO_Names::LoadFromFont() { RefreshList(); }

int CTTO_Names::CopyFromFont(FONT* source, int mode) {
  if (!source || !font) return 1;
  // Copying a font onto itself must be skipped, since the records are deleted before the source is
  // read.
  if (source != font) {
    TTINFO& tt = font->ttInfo;
    while (tt.names.count > 0) tt.DeleteNameRecord(tt.names.count - 1);
    for (int i = 0; i < source->ttInfo.names.count; ++i)
      if (const FONTNAMERECORD* r = source->ttInfo.names.data[i]) {
        // Each record is duplicated, so the two fonts do not share record objects. Append is given
        // the address of the pointer, and the array then holds the new record.
        auto* copy = new FONTNAMERECORD(*r);
        tt.names.Append(&copy, 1);
      }
  }
  if (mode == 1) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

// Rewrites one row from its record. The text column shows the raw text, while the edit field shows
// it with doubled backslashes. The item data is the record index, not the row.
void CTTO_Names::RefreshRow(int32_t row) {
  const int32_t index = RecordOfRow(row);
  if (!HasList() || index < 0) return;
  const FONTNAMERECORD& r = *font->ttInfo.names.data[index];
  list_.SetItemText(row, 0, std::to_string(r.nid).c_str());
  list_.SetItemText(row, 1, std::to_string(r.pid).c_str());
  list_.SetItemText(row, 2, std::to_string(r.eid).c_str());
  list_.SetItemText(row, 3, std::to_string(r.lid).c_str());
  list_.SetItemText(row, 4, RecordText(r).c_str());
  list_.SetItemData(row, index);
}

void CTTO_Names::SelectRow(int32_t row) {
  selectedRow = row;
  if (!HasList()) return;
  // Changing item states can send selection notifications, which would reach ShowRecord through
  // WindowProc. Restoring the earlier value instead of clearing it keeps an outer guard in force.
  const int32_t saved = std::exchange(updating, 1);
  for (int32_t r = 0; r < list_.GetItemCount(); ++r)
    list_.SetItemState(r, r == row ? uint32_t(kLCLCSelected) : 0u, kLCLCSelected);
  if (row >= 0) list_.EnsureVisible(row);
  updating = saved;
}

// Rebuilds rows from the font after records were added or removed in bulk, then sorts by the
// current column and selects the first row. The previous selection is not kept.
void CTTO_Names::RefreshList() {
  rows.clear();
  if (HasList()) list_.DeleteAllItems();
  if (font) {
    updating = 1;
    for (int32_t i = 0; i < font->ttInfo.names.count; ++i)
      if (font->ttInfo.names.data[i]) rows.push_back(i);
  }
  SortBy(sortColumn);
  SelectRow(rows.empty() ? -1 : 0);
  ShowRecord(selectedRow);
  updating = 0;
  UpdateCommands();
}

void CTTO_Names::SortBy(int32_t column) {
  if (font) {
    const EXARRAY<FONTNAMERECORD*>& names = font->ttInfo.names;
    // The selection is remembered as a record index, because the row number loses its meaning once
    // rows is sorted.
    const int32_t chosen = RecordOfRow(selectedRow);
    // A stable sort keeps the earlier order among equal keys: sorting by language and then by name
    // id leaves the languages in order within each name id.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int32_t a, int32_t b) { return RecordCompare(names.data[a], names.data[b], column) < 0; });
    if (HasList()) {
      const int32_t saved = std::exchange(updating, 1);
      list_.DeleteAllItems();
      for (int32_t row = 0; row < int32_t(rows.size()); ++row) {
        list_.InsertItem(row, "");
        RefreshRow(row);
      }
      updating = saved;
    }
    if (chosen >= 0) {
      const auto at = std::find(rows.begin(), rows.end(), chosen);
      SelectRow(at == rows.end() ? -1 : int32_t(at - rows.begin()));
    }
  }
  // Kept so that RefreshList sorts by the same column the next time.
  sortColumn = column;
}

// Rebuilds the encoding and language choices for a platform and carries the current numbers over.
// Items read "number name", the form LeadingId and ItemOfNumber rely on.
void CTTO_Names::FillEncodingLanguage(int32_t newPlatform) {
  int32_t number = 0;
  std::string encoding = encodingText.ToStdString();
  const bool hadEncoding = LeadingId(encodingText, &number);
  if (hadEncoding) encoding = std::to_string(number);
  // An encoding number means something different on each platform, so 0, 1 and 3 get a default
  // instead of the old number. Platform 2 keeps the number that was there.
  if (newPlatform == 1) encoding = "0";
  if (newPlatform == 0) encoding = "3";
  if (newPlatform == 3) encoding = font && font->info.ms_charset == 2 ? "0" : "1";
  int32_t language = 0;
  const bool hadLanguage = LeadingId(languageText, &language);
  encodingItems.clear();
  languageItems.clear();
  char item[160];
  for (int32_t i = 0;; ++i) {
    const vx::TTPlatformEncoding* e = vx::GetPlatformEncodingInfo(i);
    if (!e) break;
    if (e->platformID != newPlatform) continue;
    std::snprintf(item, sizeof item, "%d %s", int(e->encodingID), e->encodingName ? e->encodingName : "");
    encodingItems.push_back(item);
  }
  for (int32_t i = 0;; ++i) {
    const vx::TTLanguageName* l = vx::GetLanguageInfo(i);
    if (!l) break;
    if (l->platformID != newPlatform) continue;
    std::snprintf(item, sizeof item, "%d %s", int(l->languageID), l->languageName.c_str());
    languageItems.push_back(item);
  }
  int32_t encodingNumber = 0;
  const int32_t encodingItem =
      LeadingId(encoding.c_str(), &encodingNumber) ? ItemOfNumber(encodingItems, encodingNumber) : -1;
  encodingText = encodingItem >= 0 ? encodingItems[size_t(encodingItem)] : encoding;
  const int32_t languageItem = hadLanguage ? ItemOfNumber(languageItems, language) : -1;
  // The language number is kept across platforms. If the new platform's catalogue lacks it, the
  // bare number is shown; a text with no leading number stays untouched.
  if (hadLanguage) languageText = languageItem >= 0 ? languageItems[size_t(languageItem)] : std::to_string(language);
  platform = newPlatform;
  if (!HasList()) return;
  encodingCombo_.ResetContent();
  for (const std::string& e : encodingItems) encodingCombo_.AddString(e.c_str());
  languageCombo_.ResetContent();
  for (const std::string& l : languageItems) languageCombo_.AddString(l.c_str());
  encodingCombo_.SetCurSel(encodingItem);
  languageCombo_.SetCurSel(languageItem);
  encodingCombo_.SetWindowText(encodingText);
  languageCombo_.SetWindowText(languageText);
}

void CTTO_Names::ShowRecord(int32_t row) {
  const int32_t index = RecordOfRow(row);
  const int32_t saved = std::exchange(updating, 1);
  // With no record to show, the fields are emptied under the guard, so that clearing them is not
  // stored as an edit.
  if (index < 0) {
    nameIdText = encodingText = languageText = recordText = "";
    if (HasList()) {
      nameIdCombo_.SetCurSel(-1);
      UpdateData(false);
      SetDlgItemText(kTextField, "");
    }
    updating = saved;
    UpdateCommands();
    return;
  }
  const FONTNAMERECORD& r = *font->ttInfo.names.data[index];
  // The lists must match the record's platform before the lookups below search them. They are
  // rebuilt only when the platform changes or none were loaded yet.
  if (r.pid != platform || encodingItems.empty()) FillEncodingLanguage(r.pid);
  const std::vector<std::string> nameItems = NameIdItems();
  auto shown = [](const std::vector<std::string>& items, int32_t number, CComboBox* combo) {
    const int32_t item = ItemOfNumber(items, number);
    if (combo) combo->SetCurSel(item);
    return item >= 0 ? items[size_t(item)] : std::to_string(number);
  };
  nameIdText = shown(nameItems, r.nid, HasList() ? &nameIdCombo_ : nullptr);
  encodingText = shown(encodingItems, r.eid, HasList() ? &encodingCombo_ : nullptr);
  languageText = shown(languageItems, r.lid, HasList() ? &languageCombo_ : nullptr);
  recordText = NameRecordEditText(r);
  if (HasList()) {
    // A platform id above 3 appears as the last popup entry, but the platform member still holds
    // the real id, so storing another field does not change it.
    platformPopup_.SetCurSel(std::clamp<int32_t>(r.pid, 0, kPlatformCount - 1));
    UpdateData(false);
    SetDlgItemText(kTextField, recordText);
  }
  updating = saved;
  UpdateCommands();
}

// Writes the page's members, not the controls, into the record; callers refresh the members first.
void CTTO_Names::StoreRecord(int32_t row) {
  const int32_t index = RecordOfRow(row);
  if (index < 0) return;
  FONTNAMERECORD& r = *font->ttInfo.names.data[index];
  // The platform first: the escapes the text may hold depend on it.
  r.pid = uint16_t(platform);
  std::u32string codes;
  // Empty text and text that is not valid UTF-8 both leave the record with no text.
  if (recordText.IsEmpty() || !vx::DecodeUtf8(recordText.c_str(), codes) || codes.empty()) {
    r.FreeText();
  } else {
    std::vector<uint32_t> wide(codes.begin(), codes.end());
    wide.push_back(0);
    r.SetTextEscaped(wide.data());
  }
  int32_t value = 0;
  // An id whose text has no leading number keeps its value in the record. Numbers are cut to 16
  // bits, so 65537 would be stored as 1.
  if (LeadingId(nameIdText, &value)) r.nid = uint16_t(value);
  if (LeadingId(languageText, &value)) r.lid = uint16_t(value);
  if (LeadingId(encodingText, &value)) r.eid = uint16_t(value);
  updating = 0;
}

// Handles typing or choosing in any of the three id combos. The text argument is the matching
// member, so reading the combo into it is what lets StoreRecord see the new value.
void CTTO_Names::OnIdText(int32_t control, CRefString& text) {
  if (updating) return;
  CComboBox& combo = control == kNameIdCombo     ? nameIdCombo_
                     : control == kEncodingCombo ? encodingCombo_
                                                 : languageCombo_;
  combo.GetWindowText(text);
  int32_t value = 0;
  // A field that is empty or not yet a number changes nothing in the record, so the user can clear
  // it and type a new id.
  if (!LeadingId(text, &value) || selectedRow < 0) return;
  recordText = GetDlgItemText(kTextField);
  StoreRecord(selectedRow);
  RefreshRow(selectedRow);
}

void CTTO_Names::AddRecord() {
  if (!font) return;
  auto* record = new FONTNAMERECORD();
  font->ttInfo.names.Append(&record, 1);
  // The new record goes to the last row whatever the sort column is, and takes its sorted place at
  // the next sort.
  rows.push_back(font->ttInfo.names.count - 1);
  const int32_t row = int32_t(rows.size()) - 1;
  if (HasList()) {
    const int32_t saved = std::exchange(updating, 1);
    list_.InsertItem(row, "");
    RefreshRow(row);
    updating = saved;
  }
  SelectRow(row);
  ShowRecord(row);
}

void CTTO_Names::DeleteRecord() {
  const int32_t index = RecordOfRow(selectedRow);
  if (index < 0) return;
  font->ttInfo.DeleteNameRecord(index);
  rows.erase(rows.begin() + selectedRow);
  // Removing a record moves the later ones down by one, so higher indices must follow. With rows
  // {2, 0, 1} and row 1 deleted, record 0 goes and {2, 1} becomes {1, 0}.
  for (int32_t& r : rows)
    if (r > index) --r;
  if (HasList()) {
    const int32_t saved = std::exchange(updating, 1);
    list_.DeleteItem(selectedRow);
    // The item data holds record indices too and has to be brought in line with the adjusted rows.
    for (int32_t row = 0; row < int32_t(rows.size()); ++row) list_.SetItemData(row, rows[size_t(row)]);
    updating = saved;
  }
  // The selection stays at the same position, which now holds the following record, or moves to
  // the new last row if the last was deleted.
  const int32_t next = rows.empty() ? -1 : std::min(selectedRow, int32_t(rows.size()) - 1);
  SelectRow(next);
  ShowRecord(next);
}

void CTTO_Names::DeleteAllRecords() {
  if (!font) return;
  while (font->ttInfo.names.count > 0) font->ttInfo.DeleteNameRecord(font->ttInfo.names.count - 1);
  RefreshList();
}

void CTTO_Names::GenerateRecords() {
  if (!font) return;
  BuildNameRecords(font, AfxGetOptionsOrDefaults());
  RefreshList();
}

// Deleting one record needs a selected row, while deleting all needs only a record in the font.
// Called whenever the shown record changes.
void CTTO_Names::UpdateCommands() {
  EnableDlgItem(kGenerateCommand, font != nullptr);
  EnableDlgItem(kAddCommand, font != nullptr);
  EnableDlgItem(kDeleteCommand, font != nullptr && selectedRow >= 0);
  EnableDlgItem(kDeleteAllCommand, font != nullptr && font->ttInfo.names.count > 0);
}

LRESULT CTTO_Names::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kGenerateCommand):
      GenerateRecords();
      return 1;
    case kMsgControlNotify | uint32_t(kAddCommand):
      AddRecord();
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteCommand):
      DeleteRecord();
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteAllCommand):
      DeleteAllRecords();
      return 1;
    case kMsgControlNotify | uint32_t(kNameIdCombo):
      OnIdText(kNameIdCombo, nameIdText);
      return 1;
    case kMsgControlNotify | uint32_t(kEncodingCombo):
      OnIdText(kEncodingCombo, encodingText);
      return 1;
    case kMsgControlNotify | uint32_t(kLanguageCombo):
      OnIdText(kLanguageCombo, languageText);
      return 1;
    case kMsgControlNotify | uint32_t(kPlatformPopup):
      if (!updating) {
        // The combo texts are read first because FillEncodingLanguage takes the old numbers from
        // these members. It also sets platform, which StoreRecord writes, so storing has to come
        // last.
        encodingCombo_.GetWindowText(encodingText);
        languageCombo_.GetWindowText(languageText);
        FillEncodingLanguage(std::clamp<int32_t>(platformPopup_.GetCurSel(), 0, kPlatformCount - 1));
        recordText = GetDlgItemText(kTextField);
        StoreRecord(selectedRow);
        RefreshRow(selectedRow);
      }
      return 1;
    case kMsgControlNotify | uint32_t(kTextField):
      if (!updating && selectedRow >= 0) {
        recordText = GetDlgItemText(kTextField);
        StoreRecord(selectedRow);
        RefreshRow(selectedRow);
      }
      return 1;
    case kLCLCSelectionNotify | uint32_t(kRecordList):
      if (!updating && HasList()) {
        int32_t position = list_.GetFirstSelectedItemPosition();
        const int32_t row = list_.GetNextSelectedItem(position);
        // A notification for the row already shown is ignored, so the fields are not reloaded
        // while they are being edited.
        if (row >= 0 && row != selectedRow) {
          selectedRow = row;
          ShowRecord(row);
        }
      }
      return 1;
    case kMsgReflected + (uint32_t(kLVNColumnClick) << 16) + uint32_t(kRecordList):
      if (lParam) SortBy(int32_t(reinterpret_cast<const LCLC_Notify*>(lParam)->w[4]));
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
