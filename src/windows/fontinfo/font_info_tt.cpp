// The Font Info pages of the gasp ranges, the head values, the embedding
// permissions and the subscript and superscript values.
#include "windows/fontinfo/font_info_tt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "formats/mac/mac_suit.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/glyph/glyph.h"

namespace {

// Gasp page.
constexpr int32_t kDefaultButton = 1576, kSplitButton = 1572, kMergeButton = 1573, kSmoothBox = 1473,
                  kGridFitBox = 1575, kMaxPpemField = 1472, kRangeList = 1571, kFromField = 1577;
// Also used by the Unicode range and cmap pages further down.
constexpr int16_t kDefaultIcon = 3406;
constexpr uint16_t kGridFitBit = 1, kSmoothBit = 2;
// Sizes 0 to 8 are smoothed only, 9 to 16 grid-fitted only, and 17 upwards get both. The last
// range ends at 65535, which stands for no upper limit.
const TTINFO_GASPRECORD kDefaultRanges[3] = {{8, 2}, {16, 1}, {65535, 3}};
// Head page.
constexpr int32_t kDirectionList = 1764, kLowestPpemField = 1761;
// Embedding page.
constexpr int32_t kKindList = 1673, kMakeDefaultBox = 1472, kSubsettingBox = 2260, kBitmapOnlyBox = 2095;
// The fsType value for each position of the kind list: preview and print, editable, installable,
// restricted. Show makes the reverse choice and must keep the same positions.
constexpr uint32_t kKindValues[4] = {4, 8, 0, 2};
// Superscript page.
constexpr int32_t kSuperscriptScaleBox = 2128;

// Rounds to the nearest integer with ties going down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
int32_t RoundHalfDownValue(double x) { return int32_t(std::ceil(x - 0.5)); }

}  // namespace

// Builds the tab-separated row of the list. The record {16, 1} with first size 9 shows 9, a dash,
// 16 and the letter G; an end of 65535 shows as dots.
std::string GaspRangeText(int32_t first, const TTINFO_GASPRECORD& range) {
  char text[64];
  if (range.ppm == 65535)
    std::snprintf(text, sizeof text, "%d\t-\t... \t", first);
  else
    std::snprintf(text, sizeof text, "%d\t-\t%d \t", first, range.ppm);
  std::string row = std::string(text) + "\t";
  if (range.behavior & kSmoothBit) row += "S";
  if (range.behavior & kGridFitBit) row += "G";
  return row;
}

// Gasp ------------------------------------------------------------------------------

CTTO_Gasp::CTTO_Gasp(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Gasp::DoDataExchange(CDataExchange* dx) {
  // The control is bound once, on the first exchange, while the fields below are exchanged on each
  // call.
  if (!bound_) {
    DDX_Control(dx, kRangeList, list_);
    bound_ = true;
  }
  DDX_EditInt(dx, kFromField, fromPpem);
  DDX_EditInt(dx, kMaxPpemField, toPpem);
  DDX_Value(dx, kSmoothBox, smoothFlag);
  DDX_Value(dx, kGridFitBox, gridFitFlag);
}

int CTTO_Gasp::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  if (AFXHost* b = GetDlgItem(kDefaultButton)) b->SetButtonIcon(kDefaultIcon);
  if (AFXHost* b = GetDlgItem(kSplitButton)) b->SetToolTipText(FrameText("IDSD_SPLIT").c_str());
  if (AFXHost* b = GetDlgItem(kMergeButton)) b->SetToolTipText(FrameText("IDSD_MERGE").c_str());
  // In pixels: the sizes, the dash, the end, then the letters.
  const int32_t stops[3] = {30, 50, 90};
  list_.SetTabStops(3, stops);
  // The start of a range is not stored but follows from the end of the one before, so it can be
  // seen and not edited.
  EnableDlgItem(kFromField, false);
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// The ranges hold only their ends, so a range starts one above the end of its predecessor. The
// default ranges start at 0, 9 and 17.
int32_t CTTO_Gasp::FirstSize(int32_t i) const { return i <= 0 ? 0 : ranges[size_t(i - 1)].ppm + 1; }

// Rebuilds the list and moves the selection to the first range. It does not touch the fields or
// buttons, so callers follow it with ShowSelection and UpdateButtons.
void CTTO_Gasp::FillRangeList() {
  if (HasList()) {
    list_.ResetContent();
    for (int32_t i = 0; i < int32_t(ranges.size()); ++i)
      list_.AddString(GaspRangeText(FirstSize(i), ranges[size_t(i)]).c_str());
  }
  selectedRange = ranges.empty() ? -1 : 0;
  if (HasList()) list_.SetCurSel(selectedRange);
}

void CTTO_Gasp::LoadFromFont() {
  if (!font) return;
  const TTINFO& tt = font->ttInfo;
  // A null pointer or a negative count gives no ranges, which the next line turns into the default
  // ones. A store then writes those defaults to the font even without an edit.
  ranges.assign(tt.gasp, tt.gasp + (tt.gasp ? std::max(0, tt.gasp_count) : 0));
  if (ranges.empty()) ranges.assign(std::begin(kDefaultRanges), std::end(kDefaultRanges));
  FillRangeList();
  ShowSelection();
  UpdateButtons();
}

void CTTO_Gasp::StoreToFont() {
  if (!font) return;
  TTINFO& tt = font->ttInfo;
  // The copy is complete before the old array is deleted. The font owns the array, and it has to
  // come from new[] to match the delete[] here.
  auto* fresh = new TTINFO_GASPRECORD[ranges.size()];
  std::copy(ranges.begin(), ranges.end(), fresh);
  delete[] tt.gasp;
  tt.gasp = fresh;
  tt.gasp_count = int32_t(ranges.size());
}

// A range needs at least two sizes to be split. 9 to 16 passes with 16 - 8 = 8, while 9 to 9 fails
// with 9 - 8 = 1. The first range needs an end of 2 or more, and the last one has no upper limit.
// The cap keeps a split from exceeding kMaxRanges.
bool CTTO_Gasp::CanSplit() const {
  const int32_t s = selectedRange, count = int32_t(ranges.size());
  if (s < 0 || s >= count || count > kMaxRanges - 1) return false;
  if (s == count - 1) return true;
  return ranges[size_t(s)].ppm - (s > 0 ? ranges[size_t(s - 1)].ppm : 0) > 1;
}

bool CTTO_Gasp::CanMerge() const { return selectedRange >= 0 && ranges.size() >= 2; }

void CTTO_Gasp::UpdateButtons() {
  if (!GetPane()) return;
  EnableDlgItem(kMergeButton, CanMerge());
  EnableDlgItem(kSplitButton, CanSplit());
}

// Copies the selected range to the fields. The end of the last range is fixed, so its field is
// disabled and shows 0. Without a valid selection the controls are disabled and the field values
// stay as they were.
void CTTO_Gasp::ShowSelection() {
  if (!font) return;
  const bool valid = selectedRange >= 0 && selectedRange < int32_t(ranges.size());
  const bool last = valid && selectedRange == int32_t(ranges.size()) - 1;
  if (GetPane()) {
    EnableDlgItem(kSmoothBox, valid);
    EnableDlgItem(kGridFitBox, valid);
    EnableDlgItem(kMaxPpemField, valid && !last);
  }
  if (!valid) return;
  const TTINFO_GASPRECORD& r = ranges[size_t(selectedRange)];
  fromPpem = FirstSize(selectedRange);
  toPpem = last ? 0 : r.ppm;
  smoothFlag = (r.behavior & kSmoothBit) ? 1 : 0;
  gridFitFlag = (r.behavior & kGridFitBit) ? 1 : 0;
  UpdateData(false);
}

// Takes over the row as the page's selection but leaves the list's highlight alone; callers that
// change rows set the highlight themselves.
void CTTO_Gasp::SelectRange(int32_t row) {
  selectedRange = row;
  ShowSelection();
  UpdateButtons();
}

// Replaces the row's text by deleting and inserting it again, which also moves the list's
// selection to this row. Callers updating several rows have to finish with the one that should
// stay selected.
void CTTO_Gasp::UpdateRow(int32_t i) {
  if (!HasList() || i < 0 || i >= int32_t(ranges.size())) return;
  list_.DeleteString(i);
  list_.InsertString(i, GaspRangeText(FirstSize(i), ranges[size_t(i)]).c_str());
  list_.SetCurSel(i);
}

void CTTO_Gasp::OnSplitRange() {
  if (!font || !CanSplit()) return;
  const int32_t s = selectedRange, f = FirstSize(s);
  const bool last = s == int32_t(ranges.size()) - 1;
  // An inner range is cut in the middle: 9 to 16 gives (16 + 9) / 2 = 12, so 9 to 12 and 13 to 16.
  // The last range has no middle, so its lower part ends 8 above its start: from 17 it becomes 17
  // to 25 and 26 upwards.
  const uint16_t end = last ? uint16_t(f + 8) : uint16_t((ranges[size_t(s)].ppm + f) / 2);
  // The new record goes in front and takes the lower part. The old one keeps its end, so the last
  // range still ends where it did, and both parts have the same behavior.
  ranges.insert(ranges.begin() + s, TTINFO_GASPRECORD{end, ranges[size_t(s)].behavior});
  if (HasList()) list_.InsertString(s, GaspRangeText(f, ranges[size_t(s)]).c_str());
  UpdateRow(s + 1);
  // UpdateRow has just selected the upper part, so the selection is moved back to the lower one.
  if (HasList()) list_.SetCurSel(s);
  SelectRange(s);
}

// Joins the selected range with the one before it by erasing the earlier record. The selected
// range then starts where the erased one did and keeps its own end and flags: 0 to 8 and 9 to 16
// become 0 to 16 with the flags of the second. The first range has no predecessor and is left
// alone.
void CTTO_Gasp::OnMergeRange() {
  const int32_t s = selectedRange;
  if (!font || s < 1 || ranges.size() < 2 || s >= int32_t(ranges.size())) return;
  ranges.erase(ranges.begin() + (s - 1));
  if (HasList()) list_.DeleteString(s - 1);
  UpdateRow(s - 1);
  SelectRange(s - 1);
}

// Keeps the ends strictly rising by holding the new one between its neighbours. With ends 8, 16
// and 65535 and the middle range selected, 5 becomes 9 and 70000 becomes 65534. The last range is
// refused, because its end must stay the upper limit.
void CTTO_Gasp::SetRangeEnd(int32_t size) {
  const int32_t s = selectedRange;
  if (!font || s < 0 || s >= int32_t(ranges.size()) - 1) return;
  int32_t end = std::min(size, int32_t(ranges[size_t(s + 1)].ppm) - 1);
  if (s > 0) end = std::max(end, int32_t(ranges[size_t(s - 1)].ppm) + 1);
  ranges[size_t(s)].ppm = uint16_t(std::clamp(end, 0, 65535));
  toPpem = ranges[size_t(s)].ppm;
  // The next range starts one above this end, so its row changes too. It is redrawn first, so that
  // the selection ends on row s.
  UpdateRow(s + 1);
  UpdateRow(s);
}

void CTTO_Gasp::SetRangeFlag(uint16_t bit, bool on) {
  const int32_t s = selectedRange;
  if (s < 0 || s >= int32_t(ranges.size())) return;
  uint16_t& behavior = ranges[size_t(s)].behavior;
  // The other behavior bits of the range are kept as they are.
  behavior = on ? uint16_t(behavior | bit) : uint16_t(behavior & ~bit);
  UpdateRow(s);
}

// Replaces the page's ranges only; the font gets them with StoreToFont.
void CTTO_Gasp::OnDefaultRanges() {
  ranges.assign(std::begin(kDefaultRanges), std::end(kDefaultRanges));
  FillRangeList();
  ShowSelection();
  UpdateButtons();
}

LRESULT CTTO_Gasp::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kGridFitBox):
      // The new state of the box has to be read into gridFitFlag before it is passed on.
      UpdateData(true);
      SetRangeFlag(kGridFitBit, gridFitFlag != 0);
      return 1;
    case kMsgControlNotify | uint32_t(kSmoothBox):
      UpdateData(true);
      SetRangeFlag(kSmoothBit, smoothFlag != 0);
      return 1;
    case kMsgControlNotify | uint32_t(kSplitButton):
      OnSplitRange();
      return 1;
    case kMsgControlNotify | uint32_t(kMergeButton):
      OnMergeRange();
      return 1;
    case kMsgControlNotify | uint32_t(kMaxPpemField):
      SetRangeEnd(GetFieldNumber(kMaxPpemField));
      return 1;
    case kLCLCSelectionNotify | uint32_t(kRangeList):
      // With nothing selected the list may report a negative row, which ShowSelection treats as no
      // valid range.
      if (HasList()) SelectRange(list_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kDefaultButton):
      OnDefaultRanges();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Head ------------------------------------------------------------------------------

CTTO_Head::CTTO_Head(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Head::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    // The direction entries are added together with the binding, so the list is complete before
    // its text is first exchanged.
    DDX_Control(dx, kDirectionList, directionList_);
    directionList_.ResetContent();
    for (const char* key : {"IDSD_HEAD_DIRECTION_0", "IDSD_HEAD_DIRECTION_1", "IDSD_HEAD_DIRECTION_2",
                            "IDSD_HEAD_DIRECTION_M1", "IDSD_HEAD_DIRECTION_M2"})
      directionList_.AddString(FrameText(key).c_str());
    bound_ = true;
  }
  DDX_CBString(dx, kDirectionList, directionHintText);
  DDX_EditInt(dx, kLowestPpemField, lowestRecPpem);
}

int CTTO_Head::OnInitDialog() { return CTTO_Core::OnInitDialog(); }

void CTTO_Head::LoadFromFont() {
  if (!font) return;
  lowestRecPpem = int32_t(font->ttInfo.head_lowest_rec_ppem);
  // The hint is stored through an unsigned cast, and the signed cast brings a negative one back:
  // 0xFFFFFFFE shows as -2.
  directionHintText = std::to_string(int32_t(font->ttInfo.head_font_direction_hint)).c_str();
}

void CTTO_Head::StoreToFont() {
  if (!font) return;
  // Sizes above 128 are stored as 128.
  font->ttInfo.head_lowest_rec_ppem = uint32_t(std::min(lowestRecPpem, 128));
  int hint = 0;
  // Reads the number at the start of the text and ignores what follows it. A text without a
  // leading number leaves the font's hint unchanged.
  if (std::sscanf(directionHintText.c_str(), "%d", &hint) == 1) font->ttInfo.head_font_direction_hint = uint32_t(hint);
}

// Embedding ------------------------------------------------------------------------------

CTTO_Embedding::CTTO_Embedding(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Embedding::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kKindList, embeddingKind);
  DDX_Value(dx, kMakeDefaultBox, makeDefault);
  DDX_Value(dx, kSubsettingBox, allowSubsetting);
  DDX_Value(dx, kBitmapOnlyBox, bitmapOnly);
}

int CTTO_Embedding::OnInitDialog() { return CTTO_Core::OnInitDialog(); }

void CTTO_Embedding::LoadFromFont() {
  if (!font) return;
  Show(font->ttInfo.os2_fs_type);
}

// Splits an fsType value into the page's controls. The later tests win, so a value with several
// kind bits shows the one tested last: 12 is 4 and 8 together and shows as editable (1). The
// subsetting box is the inverse of its bit, because 0x100 forbids subsetting. This sets the
// members only and leaves UpdateData to others.
void CTTO_Embedding::Show(uint32_t type) {
  const uint32_t low = type & 0xFF;
  embeddingKind = low == 0 ? 2 : 0;
  if (low & 2) embeddingKind = 3;
  if (low & 4) embeddingKind = 0;
  if (low & 8) embeddingKind = 1;
  allowSubsetting = (type & 0x100) ? 0 : 1;
  bitmapOnly = (type & 0x200) ? 1 : 0;
}

void CTTO_Embedding::StoreToFont() {
  if (!font) return;
  // A value the page shows as it stands (12, two kinds; bits the page has
  // no place for) stays as it is unless something on the page changed.
  const int kind = embeddingKind, subsetting = allowSubsetting, bitmaps = bitmapOnly;
  // Show overwrites the page's members with what the font's value would display. They are saved
  // before and put back after the comparison, which tells whether the user's choices differ from
  // the font.
  Show(font->ttInfo.os2_fs_type);
  const bool same = kind == embeddingKind && subsetting == allowSubsetting && bitmaps == bitmapOnly;
  embeddingKind = kind, allowSubsetting = subsetting, bitmapOnly = bitmaps;
  // A position outside the list is stored as preview and print.
  uint32_t type = embeddingKind >= 0 && embeddingKind < 4 ? kKindValues[embeddingKind] : 4;
  // This comes before the early return, so the kind can be made the default for new work without
  // changing the font. The option gets the kind alone, without the subsetting and bitmap bits.
  if (makeDefault)
    if (OPTIONS* options = AfxGetOptions()) options->EmbeddingType = int32_t(type);
  if (same) return;
  if (!allowSubsetting) type |= 0x100;
  if (bitmapOnly) type |= 0x200;
  // Once something has changed, the value is built anew from the controls, so bits the page does
  // not show are dropped.
  font->ttInfo.os2_fs_type = type;
}

// Subscript and superscript ----------------------------------------------------------------

const int32_t CTTO_Superscript::kFields[kValueCount] = {1204, 1209, 1207, 1211, 1205, 1210, 1208, 1212};

// One setting for the whole run of the program, shared by the pages that use it. It is returned by
// reference so that OnScaleToggled can assign to it.
int32_t& SuperscriptScaleToUpm() {
  static int32_t scaled = 1;
  return scaled;
}

CTTO_Superscript::CTTO_Superscript(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// Points into the font's own record, so writing through the result changes the font. The order has
// to match kFields, because the same index also selects the dialog field, values and loaded_. The
// font must not be null, and v must lie below kValueCount.
int32_t* CTTO_Superscript::Field(int v) const {
  TTINFO& tt = font->ttInfo;
  int32_t* fields[kValueCount] = {&tt.os2_y_subscript_x_offset,   &tt.os2_y_subscript_y_offset,
                                  &tt.os2_y_subscript_x_size,     &tt.os2_y_subscript_y_size,
                                  &tt.os2_y_superscript_x_offset, &tt.os2_y_superscript_y_offset,
                                  &tt.os2_y_superscript_x_size,   &tt.os2_y_superscript_y_size};
  return fields[v];
}

void CTTO_Superscript::DoDataExchange(CDataExchange* dx) {
  for (int v = 0; v < kValueCount; ++v) DDX_EditInt(dx, kFields[v], values[v]);
}

void CTTO_Superscript::LoadFromFont() {
  if (!font) return;
  const int32_t ttUpm = font->ttInfo.head_units_per_em;
  // Without a separate em size, or with the same one, there is nothing to convert. The box is
  // hidden, and a zero size never reaches the division below.
  if (ttUpm == 0 || font->info.upm == ttUpm) {
    EnableDlgItem(kSuperscriptScaleBox, false);
    ShowDlgItem(kSuperscriptScaleBox, 0);
    scale = 1.0;
  } else {
    EnableDlgItem(kSuperscriptScaleBox, true);
    ShowDlgItem(kSuperscriptScaleBox, 1);
    SetDlgItemValue(kSuperscriptScaleBox, SuperscriptScaleToUpm() ? 1 : 0);
    // With a font em of 1000 and a TrueType em of 2048 the scale is about 0.488, so a stored 1434
    // is shown as 700.
    scale = SuperscriptScaleToUpm() ? double(font->info.upm) / ttUpm : 1.0;
  }
  for (int v = 0; v < kValueCount; ++v) {
    // loaded_ remembers what was shown, which lets StoreToFont tell edited values from untouched
    // ones.
    values[v] = loaded_[v] = RoundHalfDownValue(*Field(v) * scale);
  }
  loadedScale_ = scale;
}

// Writes back just the values that were edited, or all of them if the scale changed since loading.
// Converting untouched ones would let rounding alter them: at 1000 to 2048, a stored 1433 shows as
// 700, and 700 would return as 1434.
void CTTO_Superscript::StoreToFont() {
  if (!font) return;
  for (int v = 0; v < kValueCount; ++v)
    if (values[v] != loaded_[v] || scale != loadedScale_)
      *Field(v) = scale != 0 ? RoundHalfDownValue(values[v] / scale) : values[v];
  // The stored values become the new reference, so a second store without edits writes nothing.
  std::copy(values, values + kValueCount, loaded_);
  loadedScale_ = scale;
}

void CTTO_Superscript::OnScaleToggled() {
  if (!font) return;
  const int32_t checked = GetDlgItemValue(kSuperscriptScaleBox) ? 1 : 0;
  if (checked == SuperscriptScaleToUpm()) return;
  // The order matters: the page's values are still in the old scale, so they are stored with it
  // before the setting flips. The reload then shows the font's values in the new scale.
  StoreToFont();
  SuperscriptScaleToUpm() = checked;
  LoadFromFont();
  UpdateData(false);
}

LRESULT CTTO_Superscript::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kSuperscriptScaleBox))) {
    OnScaleToggled();
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// Unicode ranges ------------------------------------------------------------------------

namespace {

constexpr int32_t kRangeCheckList = 1766, kAutoRangesButton = 1767, kClearRangesButton = 1768;
// The Unicode range field of the OS/2 table is four words of 32 bits.
constexpr int kRangeBits = 128;

// Bit 57, for example, is bit 25 of words[1]. The bit must lie in 0 to 127.
bool BitSet(const uint32_t words[4], int32_t bit) { return (words[bit / 32] >> (bit % 32)) & 1u; }

}  // namespace

CTTO_Ranges::CTTO_Ranges(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Ranges::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kRangeCheckList, list_);
    bound_ = true;
  }
}

int CTTO_Ranges::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Binds list_, which LoadFromFont needs in order to fill it.
  UpdateData(false);
  if (AFXHost* b = GetDlgItem(kClearRangesButton)) b->SetToolTipText(FrameText("IDSD_DESELECT_ALL").c_str());
  if (AFXHost* b = GetDlgItem(kAutoRangesButton)) {
    b->SetButtonIcon(kDefaultIcon);
    b->SetToolTipText(FrameText("IDSD_AUTO").c_str());
  }
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Makes one row for each range bit the catalogue names. Several blocks can share a bit; the first
// of them gives the row its name, and its record number is kept to look the block up again.
void CTTO_Ranges::LoadFromFont() {
  if (!font) return;
  rows.clear();
  bool seen[kRangeBits] = {};
  // The catalogue has no count; a null record marks its end.
  for (int32_t i = 0; const vx::TTUnicodeRange* block = vx::GetUnicodeRangeInfo(i); ++i) {
    if (block->bit < 0 || block->bit >= kRangeBits || seen[block->bit]) continue;
    seen[block->bit] = true;
    rows.push_back({i, block->bit, BitSet(font->ttInfo.os2_ul_unicode_range, block->bit) ? 1 : 0});
  }
  if (HasList()) {
    list_.ResetContent();
    for (const ROW& r : rows)
      list_.SetItemData(list_.AddString((std::string(" ") + vx::GetUnicodeRangeInfo(r.record)->name).c_str()),
                        r.record);
  }
  ShowChecks();
}

// Shows the state held in rows. The list may hold fewer items than there are rows, so the loop
// stops at the shorter of the two.
void CTTO_Ranges::ShowChecks() {
  if (!HasList()) return;
  for (int32_t r = 0; r < int32_t(rows.size()) && r < list_.GetCount(); ++r) list_.SetCheck(r, rows[size_t(r)].checked);
  Invalidate();
}

// Takes the boxes over into rows. Without a list the rows keep their state, so StoreToFont works
// for a page that is not on screen.
void CTTO_Ranges::ReadChecks() {
  if (!HasList()) return;
  for (int32_t r = 0; r < int32_t(rows.size()) && r < list_.GetCount(); ++r)
    rows[size_t(r)].checked = list_.GetCheck(r) ? 1 : 0;
}

void CTTO_Ranges::StoreToFont() {
  if (!font) return;
  ReadChecks();
  uint32_t* words = font->ttInfo.os2_ul_unicode_range;
  for (const ROW& r : rows) {
    // Only bits that have a row are set or cleared; the others stay as the font had them.
    const uint32_t mask = 1u << (r.bit % 32);
    words[r.bit / 32] = r.checked ? words[r.bit / 32] | mask : words[r.bit / 32] & ~mask;
  }
}

void CTTO_Ranges::OnClearRanges() {
  for (ROW& r : rows) r.checked = 0;
  ShowChecks();
}

// Checks the ranges the font's characters cover. With percent 0 a single character is enough.
// Otherwise the hits must reach that share of the block: 128 code points at 50 percent need 64,
// since 64 * 100 >= 128 * 50. The result goes to the rows, not yet to the font.
void CTTO_Ranges::OnAutoRanges(int32_t percent) {
  if (!font) return;
  std::vector<int64_t> size(kRangeBits, 0), hits(kRangeBits, 0);
  std::vector<const vx::TTUnicodeRange*> blocks;
  for (int32_t i = 0; const vx::TTUnicodeRange* block = vx::GetUnicodeRangeInfo(i); ++i)
    if (block->bit >= 0 && block->bit < kRangeBits) {
      // Blocks that share a bit add up, so the share is measured against the size of all of them
      // together.
      size[size_t(block->bit)] += int64_t(block->last) - int64_t(block->first) + 1;
      // A block that starts at 0xFFFF counts towards the size of its bit but is not searched for
      // characters.
      if (block->first != 0xFFFF) blocks.push_back(block);
    }
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    const int count = glyph->UnicodeCount();
    for (int k = 0; k < count; ++k) {
      const uint32_t u = glyph->GetUnicode(k);
      for (const vx::TTUnicodeRange* block : blocks)
        if (u >= block->first && u <= block->last) ++hits[size_t(block->bit)];
    }
  }
  bool supplementary = false;
  for (ROW& r : rows) {
    const size_t b = size_t(r.bit);
    r.checked = size[b] > 0 && ((percent == 0 && hits[b] > 0) || (percent != 0 && hits[b] * 100 >= size[b] * percent));
    // Bit 57 of the OS/2 field says that the font has characters beyond the first 65536, so a
    // checked range from 0x10000 upwards calls for it too.
    if (r.checked && vx::GetUnicodeRangeInfo(r.record)->first >= 0x10000) supplementary = true;
  }
  // A second pass is needed because the row of bit 57 may come before the rows that require it.
  for (ROW& r : rows)
    if (r.bit == 57 && supplementary) r.checked = 1;
  ShowChecks();
}

LRESULT CTTO_Ranges::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAutoRangesButton):
      OnAutoRanges(AfxGetOptionsOrDefaults().UnicodeRangePercent);
      return 1;
    case kMsgControlNotify | uint32_t(kClearRangesButton):
      OnClearRanges();
      return 1;
    case kLCLCCheckNotify | uint32_t(kRangeCheckList):
      // Brings the rows up to date at once, so that they agree with what the list shows.
      ReadChecks();
      Invalidate();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Code pages ------------------------------------------------------------------------

namespace {

constexpr int32_t kUnsetBox = 1387, kSetBox = 1388, kAddBitButton = 1389, kDeleteBitButton = 1390,
                  kResetBitsButton = 1391, kAutoBitsButton = 1397, kCharsetPopup = 1398, kDefaultCharacter = 1725,
                  kScriptPopup = 1399, kFondIdField = 1726;

// One bit of the two OS/2 code page words, numbered 0 to 63 across both. The text is a code page
// number and a name split by a tab; the number is empty for a set without one.
struct CODEPAGEBIT {
  int32_t bit;
  const char* text;
};
// The order of this table is the display order, and the page's lists refer to bits by their place
// in it.
const CODEPAGEBIT kDefinedBits[34] = {{0, "1252\tLatin 1"},
                                      {1, "1250\tLatin 2: Eastern Europe"},
                                      {2, "1251\tCyrillic"},
                                      {3, "1253\tGreek"},
                                      {4, "1254\tTurkish"},
                                      {5, "1255\tHebrew"},
                                      {6, "1256\tArabic"},
                                      {7, "1257\tWindows Baltic"},
                                      {8, "1258\tWindows Vietnamese"},
                                      {16, "874\tThai"},
                                      {17, "932\tJIS/Japan"},
                                      {18, "936\tSimplified Chinese"},
                                      {19, "949\tKorean Wansung"},
                                      {20, "950\tTraditional Chinese"},
                                      {21, "1361\tKorean Johab"},
                                      {29, "\tMacintosh Character Set (US Roman)"},
                                      {30, "\tOEM Character Set"},
                                      {31, "\tSymbol Character Set"},
                                      {48, "869\tIBM Greek"},
                                      {49, "866\tMS-DOS Russian"},
                                      {50, "865\tMS-DOS Nordic"},
                                      {51, "864\tArabic"},
                                      {52, "863\tMS-DOS Canadian French"},
                                      {53, "862\tHebrew"},
                                      {54, "861\tMS-DOS Icelandic"},
                                      {55, "860\tMS-DOS Portuguese"},
                                      {56, "857\tIBM Turkish"},
                                      {57, "855\tIBM Cyrillic; primarily Russian"},
                                      {58, "852\tLatin 2"},
                                      {59, "775\tMS-DOS Baltic"},
                                      {60, "737\tGreek; former 437 G"},
                                      {61, "708\tArabic; ASMO 708"},
                                      {62, "850\tWE/Latin 1"},
                                      {63, "437\tUS"}};

// The 64 bits in display order: the defined ones, then the reserved ones.
const std::vector<int32_t>& DisplayOrder() {
  // Built once and then shared. Position 9 is bit 16, the tenth defined one, and position 34 is
  // bit 9, the first reserved one.
  static const std::vector<int32_t> order = [] {
    std::vector<int32_t> bits;
    bool defined[64] = {};
    for (const CODEPAGEBIT& b : kDefinedBits) {
      bits.push_back(b.bit);
      defined[b.bit] = true;
    }
    for (int32_t bit = 0; bit < 64; ++bit)
      if (!defined[bit]) bits.push_back(bit);
    return bits;
  }();
  return order;
}

bool RangeBitSet(const uint32_t ranges[2], int32_t bit) { return (ranges[bit / 32] >> (bit % 32)) & 1u; }

}  // namespace

CTTO_Codepages::CTTO_Codepages(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// Turns a display position into a bit number. The position must lie in 0 to 63, as no check is
// made here.
int32_t CTTO_Codepages::BitAt(int32_t position) { return DisplayOrder()[size_t(position)]; }

std::string CTTO_Codepages::BitText(int32_t bit) {
  for (const CODEPAGEBIT& b : kDefinedBits)
    if (b.bit == bit) return b.text;
  char text[160];
  // The frame text serves as the format, so it has to take exactly one integer, the bit number.
  std::snprintf(text, sizeof text, FrameText("IDS_RESERVED_BIT").c_str(), int(bit));
  return text;
}

void CTTO_Codepages::DoDataExchange(CDataExchange* dx) {
  // The character set popup is filled in the same order as MsCharsetValue counts, so charsetChoice
  // works as an index for both.
  if (!bound_) {
    DDX_Control(dx, kUnsetBox, unsetBox_);
    DDX_Control(dx, kSetBox, setBox_);
    DDX_Control(dx, kCharsetPopup, charsetPopup_);
    charsetPopup_.ResetContent();
    for (int i = 0; i < MsCharsetCount(); ++i) charsetPopup_.AddString(MsCharsetName(i));
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate)
    charsetChoice = charsetPopup_.GetCurSel();
  else
    charsetPopup_.SetCurSel(charsetChoice);
  DDX_Text(dx, kDefaultCharacter, defaultCharacter);
  DDX_CBIndex(dx, kScriptPopup, macScript);
  DDX_EditInt(dx, kFondIdField, fondId);
}

int CTTO_Codepages::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  // In pixels: room for a four-digit code page number.
  const int32_t stops[1] = {40};
  unsetBox_.SetTabStops(1, stops);
  setBox_.SetTabStops(1, stops);
  const struct {
    int32_t id;
    const char* tip;
    int16_t icon;
  } faces[] = {{kAddBitButton, "IDSD_ADD", 0},
               {kDeleteBitButton, "IDSD_DELETE", 0},
               {kResetBitsButton, "IDSD_RESET", 0},
               {kAutoBitsButton, "IDSD_AUTO", 3406}};
  for (const auto& face : faces)
    if (AFXHost* b = GetDlgItem(face.id)) {
      // Icon 0 means that the button keeps its own face and gets just a tool tip.
      if (face.icon) b->SetButtonIcon(face.icon);
      b->SetToolTipText(FrameText(face.tip).c_str());
    }
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Sorts the 64 bits into the two lists by the words in ranges. The lists hold display positions,
// not bit numbers, and walking the positions upwards leaves both in display order.
void CTTO_Codepages::RebuildLists() {
  unsetList.clear();
  setList.clear();
  for (int32_t p = 0; p < 64; ++p) (RangeBitSet(ranges, BitAt(p)) ? setList : unsetList).push_back(p);
  FillListBoxes();
}

// Refills both boxes from the lists. Callers that want a certain row selected set it afterwards
// and call UpdateButtons again.
void CTTO_Codepages::FillListBoxes() {
  if (!unsetBox_.GetPane()) return;
  unsetBox_.ResetContent();
  setBox_.ResetContent();
  for (int32_t p : unsetList) unsetBox_.AddString(BitText(BitAt(p)).c_str());
  for (int32_t p : setList) setBox_.AddString(BitText(BitAt(p)).c_str());
  UpdateButtons();
}

void CTTO_Codepages::UpdateButtons() {
  if (!unsetBox_.GetPane()) return;
  EnableDlgItem(kAddBitButton, unsetBox_.GetCurSel() >= 0 && !unsetList.empty());
  EnableDlgItem(kDeleteBitButton, setBox_.GetCurSel() >= 0 && !setList.empty());
  EnableDlgItem(kResetBitsButton, !setList.empty());
}

void CTTO_Codepages::LoadFromFont() {
  if (!font) return;
  ranges[0] = font->ttInfo.os2_ul_code_page_range1;
  ranges[1] = font->ttInfo.os2_ul_code_page_range2;
  // A character set that is not in the list leaves -1, and StoreToFont then keeps the font's
  // value.
  charsetChoice = -1;
  for (int i = 0; i < MsCharsetCount(); ++i)
    if (MsCharsetValue(i) == font->info.ms_charset) {
      charsetChoice = i;
      break;
    }
  defaultCharacter = font->defaultCharacter ? font->defaultCharacter : "";
  fondId = font->info.fond_id;
  macScript = MacScriptFromFondID(int16_t(fondId));
  RebuildLists();
}

// The words are built from setList and not from ranges, because AddEntry, DeleteEntry and OnReset
// change the lists and leave ranges as it was. Bit 62, for example, becomes bit 30 of the second
// word.
void CTTO_Codepages::StoreToFont() {
  if (!font) return;
  uint32_t words[2] = {0, 0};
  for (int32_t p : setList) {
    const int32_t bit = BitAt(p);
    words[bit / 32] |= 1u << (bit % 32);
  }
  font->ttInfo.os2_ul_code_page_range1 = words[0];
  font->ttInfo.os2_ul_code_page_range2 = words[1];
  font->info.fond_id = uint16_t(fondId);
  if (charsetChoice >= 0 && charsetChoice < MsCharsetCount())
    font->info.ms_charset = uint16_t(MsCharsetValue(charsetChoice));
  // An empty field is stored as no string at all, which LoadFromFont shows as empty again.
  StrAssign(&font->defaultCharacter, defaultCharacter.IsEmpty() ? nullptr : defaultCharacter.c_str());
}

void CTTO_Codepages::AddEntry(int32_t row) {
  if (row < 0 || row >= int32_t(unsetList.size())) return;
  const int32_t p = unsetList[size_t(row)];
  unsetList.erase(unsetList.begin() + row);
  // The bit joins at the end rather than in display order, so the newest one is at the bottom
  // until the lists are rebuilt.
  setList.push_back(p);
  FillListBoxes();
  if (unsetBox_.GetPane()) {
    setBox_.SetCurSel(int32_t(setList.size()) - 1);
    // The next unset bit moves up into the same row and is selected, so repeated adding walks down
    // the list. After the last row it is the new last one, and -1 when the list is empty.
    unsetBox_.SetCurSel(std::min(row, int32_t(unsetList.size()) - 1));
    UpdateButtons();
  }
}

void CTTO_Codepages::DeleteEntry(int32_t row) {
  if (row < 0 || row >= int32_t(setList.size())) return;
  const int32_t p = setList[size_t(row)];
  setList.erase(setList.begin() + row);
  // Unlike setList, unsetList stays in display order, so the bit returns to its old place:
  // position 7 goes before 9 in {2, 5, 9}, at row 2.
  const auto at = std::find_if(unsetList.begin(), unsetList.end(), [&](int32_t q) { return q > p; });
  const int32_t placed = int32_t(at - unsetList.begin());
  unsetList.insert(at, p);
  FillListBoxes();
  if (unsetBox_.GetPane()) {
    unsetBox_.SetCurSel(placed);
    setBox_.SetCurSel(std::min(row, int32_t(setList.size()) - 1));
    UpdateButtons();
  }
}

// Empties the set list by rebuilding from zeroed words and then puts the words back. The font
// still ends up with no bits on a store, since StoreToFont reads the lists.
void CTTO_Codepages::OnReset() {
  const uint32_t kept[2] = {ranges[0], ranges[1]};
  ranges[0] = ranges[1] = 0;
  RebuildLists();
  ranges[0] = kept[0];
  ranges[1] = kept[1];
}

void CTTO_Codepages::OnAuto() {
  if (!font) return;
  ranges[0] = ranges[1] = 0;
  // The characters of all glyphs are gathered once and then tested against one code page after
  // another.
  std::vector<int32_t> unicodes;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* glyph = font->GetGlyph(g)) {
      const int count = glyph->UnicodeCount();
      for (int k = 0; k < count; ++k) unicodes.push_back(int32_t(glyph->GetUnicode(k)));
    }
  for (int slot = 0; slot < kCodePageSlotCount; ++slot) {
    const int32_t* table = CodePageByIndex(slot);
    // The first element of a code page table is its bit number. Pages without a bit in 0 to 63
    // cannot be recorded and are skipped; an element of 16 sets the Thai bit.
    if (!table || table[0] == 0xFFFF || table[0] < 0 || table[0] > 63) continue;
    if (CodePageCovered(slot, unicodes.data(), int(unicodes.size()), 98.0))
      ranges[table[0] / 32] |= 1u << (table[0] % 32);
  }
  RebuildLists();
}

void CTTO_Codepages::OnScriptChosen() {
  // The chosen script has to be read before an ID is made for it, and the second exchange then
  // shows that ID.
  UpdateData(true);
  fondId = uint16_t(MacRandomFondID(macScript, false));
  UpdateData(false);
}

// The reverse of OnScriptChosen: the typed ID decides the script shown. The ID is taken as a
// signed 16-bit number, so 40000 counts as -25536.
void CTTO_Codepages::OnFondIdEdited() {
  fondId = GetFieldNumber(kFondIdField);
  macScript = MacScriptFromFondID(int16_t(fondId));
  UpdateData(false);
}

LRESULT CTTO_Codepages::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAddBitButton):
      // Without a selection the row is negative, and AddEntry ignores it.
      AddEntry(unsetBox_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteBitButton):
      DeleteEntry(setBox_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kResetBitsButton):
      OnReset();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoBitsButton):
      OnAuto();
      return 1;
    case kLCLCSelectionNotify | uint32_t(kUnsetBox):
    case kLCLCSelectionNotify | uint32_t(kSetBox):
      UpdateButtons();
      return 1;
    case kMsgControlNotify | uint32_t(kScriptPopup):
      OnScriptChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kFondIdField):
      OnFondIdEdited();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Cmap records ------------------------------------------------------------------------

namespace {

constexpr int32_t kCmapDefaultButton = 1767, kContentsPopup = 1909, kCmapList = 2194, kCmapPlatformPopup = 1904,
                  kLanguagePopup = 1905, kEncodingPopup = 1907, kFormatPopup = 1908, kDeleteCmapButton = 1978,
                  kAddCmapButton = 1975, kOwnCmapsBox = 2195;
constexpr uint16_t kOwnCmapsFlag = 4;
// The formats in the order of the popup's items; FormatItem and ItemFormat convert between the
// two.
constexpr int32_t kFormats[5] = {0, 2, 4, 6, 12};
// Bit 18 lies above the 16 flag bits that the head table of a font file has room for.
constexpr uint32_t kAddCharactersFlag = 1u << 18;
constexpr int32_t kAddCharactersBox = 1672;

// Reads the leading number and ignores the rest, so both "3" and a list entry such as "3 name"
// give 3. The %i form also takes 0x for hexadecimal and a leading 0 for octal. Text without a
// number gives false and leaves the value alone.
bool ReadId(const std::string& text, int32_t* value) { return std::sscanf(text.c_str(), " %i ", value) == 1; }

}  // namespace

CTTO_CmapTables::CTTO_CmapTables(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// A format that is not offered falls to the nearest lower one that is: 3 shows as format 2 and 8
// as format 6. Anything outside 0 to 12 gives -1.
int32_t CTTO_CmapTables::FormatItem(int32_t format) {
  if (format < 0 || format >= 13) return -1;
  if (format <= 1) return 0;
  if (format <= 3) return 1;
  if (format <= 5) return 2;
  if (format <= 11) return 3;
  return 4;
}

int32_t CTTO_CmapTables::ItemFormat(int32_t item) { return item >= 0 && item < 5 ? kFormats[item] : 0; }

std::string CTTO_CmapTables::ContentsText(const CMAPTABLERECORD& r) {
  if (r.type == 0) return FrameText("IDSD__UNICODE_");
  if (r.type == 2) return FrameText("IDSD__FONT_WINDOW_");
  // The length is bounded because a name that fills its array has no terminating zero.
  return std::string(r.pagename, strnlen(r.pagename, sizeof r.pagename));
}

void CTTO_CmapTables::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kCmapList, list_);
    DDX_Control(dx, kContentsPopup, contentsPopup_);
    DDX_Control(dx, kLanguagePopup, languagePopup_);
    DDX_Control(dx, kEncodingPopup, encodingPopup_);
    bound_ = true;
  }
  // The own-records box is the one value exchanged here. Edits to a record go straight to the font
  // through WriteRecord.
  DDX_Value(dx, kOwnCmapsBox, useOwnCmaps);
}

int CTTO_CmapTables::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  if (AFXHost* b = GetDlgItem(kCmapDefaultButton)) b->SetButtonIcon(kDefaultIcon);
  if (AFXHost* b = GetDlgItem(kDeleteCmapButton)) b->SetButtonIcon(3438);
  if (AFXHost* b = GetDlgItem(kAddCmapButton)) b->SetButtonIcon(3498);
  Rect bounds{0, 0, 0, 0};
  list_.GetClientRect(&bounds);
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  list_.SetExtendedStyle(33);
  list_.InsertColumn(0, FrameText("IDSD_PID").c_str(), 0, 40);
  list_.InsertColumn(1, FrameText("IDSD_EID").c_str(), 0, 40);
  list_.InsertColumn(2, FrameText("IDSD_LID").c_str(), 0, 60);
  list_.InsertColumn(3, FrameText("IDSD_FORMAT").c_str(), 0, 60);
  list_.InsertColumn(4, FrameText("IDSD_CONTENTS").c_str(), 0,
                     std::max(80, int(bounds.right - bounds.left) - 200 - 16));
  // ShowRecord and WriteRecord rely on this order: item 0 is Unicode, item 1 the font window, and
  // the code pages follow.
  contentsPopup_.ResetContent();
  contentsPopup_.AddString(FrameText("IDSD__UNICODE_").c_str());
  contentsPopup_.AddString(FrameText("IDSD__FONT_WINDOW_").c_str());
  for (int i = 0; i < CodePageCount(); ++i)
    if (const CODEPAGE* page = CodePageAt(i)) contentsPopup_.AddString(page->name);
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_CmapTables::EnableByFlag() {
  if (!GetPane()) return;
  for (int32_t id : {kCmapDefaultButton, kContentsPopup, kCmapList, kCmapPlatformPopup, kLanguagePopup, kEncodingPopup,
                     kFormatPopup, kDeleteCmapButton, kAddCmapButton})
    EnableDlgItem(id, useOwnCmaps != 0);
  if (useOwnCmaps) UpdateButtons();
}

void CTTO_CmapTables::UpdateButtons() {
  if (!GetPane()) return;
  EnableDlgItem(kAddCmapButton, useOwnCmaps != 0);
  EnableDlgItem(kDeleteCmapButton, useOwnCmaps != 0 && font && font->ttInfo.cmaps.count > 0);
}

// The language is shown for platform 1 alone and left blank for others. The item data is the
// record's index in the font, which can differ from the row. Rows exist only while a font is set,
// so the record is read without a test.
void CTTO_CmapTables::RefreshRow(int32_t row) {
  if (!HasList() || row < 0 || row >= int32_t(rows.size())) return;
  const CMAPTABLERECORD& r = *font->ttInfo.cmaps.data[rows[size_t(row)]];
  list_.SetItemText(row, 0, std::to_string(r.pid).c_str());
  list_.SetItemText(row, 1, std::to_string(r.eid).c_str());
  list_.SetItemText(row, 2, r.pid == 1 ? std::to_string(r.lid).c_str() : "");
  list_.SetItemText(row, 3, std::to_string(r.format).c_str());
  list_.SetItemText(row, 4, ContentsText(r).c_str());
  list_.SetItemData(row, rows[size_t(row)]);
}

// rows maps each list row to an index in the font's records and leaves out empty slots. Other
// methods must go through it and not use a row as an index.
void CTTO_CmapTables::FillList() {
  rows.clear();
  for (int i = 0; font && i < font->ttInfo.cmaps.count; ++i)
    if (font->ttInfo.cmaps.data[i]) rows.push_back(i);
  if (HasList()) {
    list_.DeleteAllItems();
    for (int32_t row = 0; row < int32_t(rows.size()); ++row) {
      list_.InsertItem(row, "");
      RefreshRow(row);
    }
  }
  SelectRow(rows.empty() ? -1 : 0);
}

void CTTO_CmapTables::LoadFromFont() {
  if (!font) return;
  // While this is set, notifications that come from filling the controls are not taken for edits
  // and do not write to the records.
  loading_ = 1;
  useOwnCmaps = (font->exportFlags & kOwnCmapsFlag) ? 1 : 0;
  EnableByFlag();
  FillList();
  UpdateButtons();
  loading_ = 0;
}

// Only the flag has to be stored, since the records themselves are changed in the font as they are
// edited.
void CTTO_CmapTables::StoreToFont() {
  if (!font) return;
  font->exportFlags =
      useOwnCmaps ? uint16_t(font->exportFlags | kOwnCmapsFlag) : uint16_t(font->exportFlags & ~kOwnCmapsFlag);
}

void CTTO_CmapTables::SelectRow(int32_t row) {
  // currentRow is set before the list's selection changes, so a notification for the same row
  // finds nothing new and does not show the record again.
  currentRow = row;
  if (HasList())
    for (int32_t r = 0; r < list_.GetItemCount(); ++r)
      list_.SetItemState(r, r == row ? uint32_t(kLCLCSelected) : 0u, kLCLCSelected);
  ShowRecord();
}

void CTTO_CmapTables::FillEncodingLanguage(int32_t platform) {
  if (!GetPane()) return;
  // Refilling the popups can lose the text in them, so it is read first and put back at the end.
  const std::string encoding = encodingPopup_.GetPane() ? GetDlgItemText(kEncodingPopup).ToStdString() : "";
  const std::string language = GetDlgItemText(kLanguagePopup).ToStdString();
  encodingPopup_.ResetContent();
  languagePopup_.ResetContent();
  // Languages are offered for platform 1 alone, where the catalogue is listed below.
  EnableDlgItem(kLanguagePopup, platform == 1 && useOwnCmaps);
  char item[160];
  for (int32_t i = 0; const vx::TTPlatformEncoding* e = vx::GetPlatformEncodingInfo(i); ++i)
    if (e->platformID == platform) {
      // Items begin with the number and a space. ShowRecord searches for this prefix, and ReadId
      // takes the number back out of it.
      std::snprintf(item, sizeof item, "%d %s", int(e->encodingID), e->encodingName ? e->encodingName : "");
      encodingPopup_.AddString(item);
    }
  if (platform == 1)
    for (int32_t i = 0; const vx::TTLanguageName* l = vx::GetLanguageInfo(i); ++i)
      if (l->platformID == 1) {
        std::snprintf(item, sizeof item, "%d %s", int(l->languageID), l->languageName.c_str());
        languagePopup_.AddString(item);
      }
  encodingPopup_.SetWindowText(encoding.c_str());
  languagePopup_.SetWindowText(language.c_str());
}

void CTTO_CmapTables::ShowRecord() {
  if (!GetPane()) return;
  // The old value is saved rather than cleared at the end, because LoadFromFont may already have
  // set it and still be filling controls.
  const int32_t saved = std::exchange(loading_, 1);
  if (currentRow < 0 || !font || currentRow >= int32_t(rows.size())) {
    encodingPopup_.SetWindowText("");
    languagePopup_.SetWindowText("");
    contentsPopup_.SetCurSel(-1);
    SetDlgItemValue(kFormatPopup, 0);
    loading_ = saved;
    return;
  }
  const CMAPTABLERECORD& r = *font->ttInfo.cmaps.data[rows[size_t(currentRow)]];
  // Popup values count from 1, so platform 3 is value 4. The encoding and language lists depend on
  // the platform alone and are refilled just when it differs.
  if (GetDlgItemValue(kCmapPlatformPopup) - 1 != r.pid) {
    FillEncodingLanguage(r.pid);
    SetDlgItemValue(kCmapPlatformPopup, r.pid + 1);
  }
  auto select = [](CComboBox& popup, int32_t number) {
    const std::string prefix = std::to_string(number);
    for (int32_t i = 0; i < popup.GetCount(); ++i) {
      CRefString text;
      popup.GetLBText(i, text);
      // The space in the prefix keeps encoding 1 from matching an item that starts with 10.
      if (text.ToStdString().rfind(prefix + " ", 0) == 0) {
        popup.SetCurSel(i);
        popup.SetWindowText(text.c_str());
        return;
      }
    }
    // A number without an item is shown bare, so it is not lost when the record is written back.
    popup.SetWindowText(prefix.c_str());
  };
  select(encodingPopup_, r.eid);
  select(languagePopup_, r.lid);
  if (r.type == 0)
    contentsPopup_.SetCurSel(0);
  else if (r.type == 2)
    contentsPopup_.SetCurSel(1);
  else
    contentsPopup_.SetCurSel(contentsPopup_.FindStringExact(-1, ContentsText(r).c_str()));
  SetDlgItemValue(kFormatPopup, FormatItem(r.format) + 1);
  loading_ = saved;
}

// Writes the controls to the selected record in one go, whichever of them changed. The record
// changes in the font at once, without waiting for StoreToFont.
void CTTO_CmapTables::WriteRecord() {
  if (!font || currentRow < 0 || currentRow >= int32_t(rows.size()) || !GetPane()) return;
  CMAPTABLERECORD& r = *font->ttInfo.cmaps.data[rows[size_t(currentRow)]];
  const int32_t contents = contentsPopup_.GetCurSel();
  // The first two items give types 0 and 2. Any other state, including no selection, gives type 1,
  // which is identified by its page name.
  r.type = contents == 0 ? 0u : contents == 1 ? 2u : 1u;
  std::memset(r.pagename, 0, sizeof r.pagename);
  if (r.type == 1) {
    const std::string name = GetDlgItemText(kContentsPopup).ToStdString();
    // One byte less than the array is copied, so the cleared last byte always ends the name.
    std::memcpy(r.pagename, name.data(), std::min(name.size(), sizeof r.pagename - 1));
  }
  r.pid = uint16_t(std::max(0, GetDlgItemValue(kCmapPlatformPopup) - 1));
  r.format = uint16_t(ItemFormat(GetDlgItemValue(kFormatPopup) - 1));
  int32_t number = 0;
  // Text that does not start with a number leaves the record's old language, and the same holds
  // for the encoding.
  if (ReadId(GetDlgItemText(kLanguagePopup).ToStdString(), &number)) r.lid = uint16_t(number);
  if (ReadId(GetDlgItemText(kEncodingPopup).ToStdString(), &number)) r.eid = uint16_t(number);
  RefreshRow(currentRow);
}

void CTTO_CmapTables::AddRecord() {
  if (!font) return;
  auto* record = new CMAPTABLERECORD;
  *font->ttInfo.cmaps.GetAt(font->ttInfo.cmaps.count) = record;
  // Storing at the count has just added a slot, so the new record is the last one.
  rows.push_back(font->ttInfo.cmaps.count - 1);
  if (HasList()) {
    list_.InsertItem(int32_t(rows.size()) - 1, "");
    RefreshRow(int32_t(rows.size()) - 1);
  }
  SelectRow(int32_t(rows.size()) - 1);
  UpdateButtons();
}

void CTTO_CmapTables::DeleteRecord() {
  if (!font || currentRow < 0 || currentRow >= int32_t(rows.size())) return;
  const int32_t index = rows[size_t(currentRow)];
  delete font->ttInfo.cmaps.data[index];
  font->ttInfo.cmaps.RemoveAt(index);
  rows.erase(rows.begin() + currentRow);
  // Indexes above the removed record have moved down by one: {0, 1, 2} without its middle row is
  // {0, 2} and becomes {0, 1}. The item data is rewritten below for the same reason.
  for (int32_t& r : rows)
    if (r > index) --r;
  if (HasList()) {
    list_.DeleteItem(currentRow);
    for (int32_t row = 0; row < int32_t(rows.size()); ++row) list_.SetItemData(row, rows[size_t(row)]);
  }
  // Selects the row that moved up, or the new last one; with no rows left this is -1, which clears
  // the controls.
  SelectRow(std::min(currentRow, int32_t(rows.size()) - 1));
  UpdateButtons();
}

// Replaces the font's records at once with a standard set. A symbol font gets the (1, 0) and (3,
// 0) records; others get (1, 0) and the Unicode records (3, 1) and (0, 3), and (3, 10) if
// characters need it.
void CTTO_CmapTables::DefaultRecords() {
  if (!font) return;
  EXARRAY<CMAPTABLERECORD*>& cmaps = font->ttInfo.cmaps;
  for (int i = 0; i < cmaps.count; ++i) delete cmaps.data[i];
  cmaps.count = 0;
  auto add = [&](uint16_t pid, uint16_t eid, uint16_t lid, uint16_t format, uint32_t type) {
    auto* r = new CMAPTABLERECORD;
    r->pid = pid;
    r->eid = eid;
    r->lid = lid;
    r->format = format;
    r->type = type;
    *cmaps.GetAt(cmaps.count) = r;
  };
  const bool symbol = font->info.ms_charset == 2;
  add(1, 0, 0, 6, 2);
  if (symbol) {
    add(3, 0, 0, 0, 2);
  } else {
    add(3, 1, 1033, 4, 0);
    add(0, 3, 1033, 4, 0);
    bool supplementary = false;
    for (int g = 0; g < font->GlyphCount() && !supplementary; ++g)
      if (const GLYPH* glyph = font->GetGlyph(g)) {
        const int count = glyph->UnicodeCount();
        for (int k = 0; k < count; ++k)
          supplementary |= glyph->GetUnicode(k) > 0xFFFF && glyph->GetUnicode(k) != 0xFFFFFFFF;
      }
    // Format 4 reaches no further than 0xFFFF, so a format 12 record is added once a glyph has a
    // code above that. 0xFFFFFFFF does not count as one.
    if (supplementary) add(3, 10, 0, 12, 0);
  }
  // The old rows still name freed records, so the page has to be loaded again.
  LoadFromFont();
}

// Frees the font's records and then copies the source's one by one, so the two fonts share none.
// The source must be a different font, because the page's own records are gone before the copying
// starts.
int CTTO_CmapTables::CopyFromFont(FONT* source, int mode) {
  if (!source || !font) return 1;
  EXARRAY<CMAPTABLERECORD*>& cmaps = font->ttInfo.cmaps;
  for (int i = 0; i < cmaps.count; ++i) delete cmaps.data[i];
  cmaps.count = 0;
  for (int i = 0; i < source->ttInfo.cmaps.count; ++i)
    if (const CMAPTABLERECORD* r = source->ttInfo.cmaps.data[i]) *cmaps.GetAt(cmaps.count) = new CMAPTABLERECORD(*r);
  if (mode == 1) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

LRESULT CTTO_CmapTables::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAddCmapButton):
      AddRecord();
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteCmapButton):
      DeleteRecord();
      return 1;
    case kMsgControlNotify | uint32_t(kCmapDefaultButton):
      DefaultRecords();
      return 1;
    case kMsgControlNotify | uint32_t(kOwnCmapsBox):
      UpdateData(true);
      EnableByFlag();
      return 1;
    case kLCLCSelectionNotify | uint32_t(kCmapList):
      if (!loading_ && HasList()) {
        int32_t position = list_.GetFirstSelectedItemPosition();
        const int32_t row = list_.GetNextSelectedItem(position);
        // A cleared selection gives a negative row and is ignored, so the controls keep showing
        // the last record.
        if (row >= 0 && row != currentRow) {
          currentRow = row;
          ShowRecord();
        }
      }
      return 1;
    case kMsgControlNotify | uint32_t(kCmapPlatformPopup):
      if (!loading_) {
        // The lists for the new platform are filled before the record is written, so the popups
        // already match it.
        FillEncodingLanguage(std::max(0, GetDlgItemValue(kCmapPlatformPopup) - 1));
        WriteRecord();
      }
      return 1;
    case kMsgControlNotify | uint32_t(kEncodingPopup):
    case kMsgControlNotify | uint32_t(kLanguagePopup):
    case kMsgControlNotify | uint32_t(kFormatPopup):
    case kMsgControlNotify | uint32_t(kContentsPopup):
      if (!loading_) WriteRecord();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Cmap option ------------------------------------------------------------------------

CTTO_Cmap::CTTO_Cmap(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Cmap::DoDataExchange(CDataExchange* dx) { DDX_Value(dx, kAddCharactersBox, addCharacters); }

// The program option decides the box only without a font; with one, its own flag does.
void CTTO_Cmap::LoadFromFont() {
  addCharacters = AfxGetOptionsOrDefaults().TTEAddCharacters ? 1 : 0;
  if (font) addCharacters = (font->ttInfo.head_flags & kAddCharactersFlag) ? 1 : 0;
}

// The choice goes to the program option as well, even when no font is set.
void CTTO_Cmap::StoreToFont() {
  if (OPTIONS* options = AfxGetOptions()) options->TTEAddCharacters = addCharacters;
  if (!font) return;
  if (addCharacters)
    font->ttInfo.head_flags |= kAddCharactersFlag;
  else
    font->ttInfo.head_flags &= ~kAddCharactersFlag;
}
