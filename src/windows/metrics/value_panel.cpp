// The metrics window's value panel.
#include "windows/metrics/value_panel.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/text_utils.h"
#include "controls/panels/field_helpers.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/data_files.h"
#include "model/font/font.h"
#include "model/font/glyph_line_text.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "platform/kit/l_pane.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/metrics_dialogs.h"
#include "windows/metrics/metrics_edit.h"
#include "windows/metrics/mode_bar.h"

namespace {

// Most of these ids do double duty: DoDataExchange binds members to them, and WindowProc adds them
// to kMsgControlNotify to recognise a control's message. An id changed here must therefore still
// match the control in the panel's layout.
enum PanelControl : int32_t {
  kSampleSpinID = 2023,
  kWidthID = 1230,
  kRightID = 1225,
  kKernID = 1226,
  kLeftID = 1224,
  kPairCountID = 1234,
  kMetricsRadioID = 2036,
  kKerningRadioID = 2037,
  kTextRadioID = 2038,
  kLayerPopupID = 1201,
  kSampleBoxID = 1223,
  kSizeBoxID = 1222,
  kUnderlineID = 1227,
  kUnderlinePositionID = 1228,
  kUnderlineThicknessID = 1229,
  kStrikeoutID = 1235,
  kStrikeoutPositionID = 1236,
  kStrikeoutSizeID = 1237,
};

// The longest sample text one line of the file gives.
constexpr int32_t kSampleLineMax = 8191;

// The ratio of the font's units to the TrueType ones, 1 without TrueType
// units.
double UnitsRatio(int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  // A size of zero or less would make the ratio zero, negative or a division by zero, and
  // StrikeoutToTrueTypeUnits divides by this result. Falling back to 1 leaves values unconverted
  // instead.
  if (trueTypeUnitsPerEm <= 0 || unitsPerEm <= 0) return 1.0;
  return double(unitsPerEm) / double(trueTypeUnitsPerEm);
}

}  // namespace

// Reads the file line by line into one reused buffer, and each kept line is copied out as its own
// string. Order and duplicates are kept as the file has them.
std::vector<std::string> ReadSampleTexts(const std::string& path) {
  std::vector<std::string> samples;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  // One byte more than the line limit, which leaves room for the terminating zero.
  std::vector<char> line(kSampleLineMax + 1);
  while (in.good()) {
    ReadTextLine(in, line.data(), kSampleLineMax);
    // A failed read may leave nothing usable in the buffer, so it is tested before the text. Blank
    // lines are dropped here, so they never become empty entries in the sample box.
    if (!in.fail() && line[0]) samples.emplace_back(line.data());
  }
  return samples;
}

DPREVIEW::DPREVIEW(FPREVIEW* owner) : AFXDialog(kValuePanelLayout, owner), m_owner(owner) {}

// The font stores the strikeout in TrueType units while the panel shows font units. With 1000
// units per em against 2048 TrueType ones the ratio is 0.48828125, so a stored 1024 is shown as
// 500.
int32_t DPREVIEW::StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  return RoundPixel(value * UnitsRatio(unitsPerEm, trueTypeUnitsPerEm));
}

// The way back for ApplyLineMetrics: with the same 1000 and 2048 units, a typed 500 divided by
// 0.48828125 is stored as 1024. Both directions round to whole units, so a value need not survive
// the round trip exactly.
int32_t DPREVIEW::StrikeoutToTrueTypeUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  return RoundPixel(value / UnitsRatio(unitsPerEm, trueTypeUnitsPerEm));
}

// One routine serves both directions: UpdateData(true) brings the controls' contents into the
// members, UpdateData(false) writes the members out. ShowValues relies on the second to fill the
// whole panel at once.
void DPREVIEW::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kSizeBoxID, m_sizeBox);
  DDX_Control(dx, kSampleBoxID, m_sampleBox);
  DDX_Control(dx, kSampleSpinID, m_sampleSpin);
  DDX_Control(dx, kLayerPopupID, m_layerPopup);
  DDX_Value(dx, kMetricsRadioID, metricsRadio);
  DDX_Value(dx, kKerningRadioID, kerningRadio);
  DDX_Value(dx, kTextRadioID, textRadio);
  DDX_Value(dx, kUnderlineID, underlineCheck);
  DDX_Value(dx, kStrikeoutID, strikeoutCheck);
  DDX_EditInt(dx, kLeftID, left);
  DDX_EditInt(dx, kRightID, right);
  DDX_EditInt(dx, kWidthID, width);
  DDX_EditInt(dx, kUnderlinePositionID, underlinePosition);
  DDX_EditInt(dx, kUnderlineThicknessID, underlineThickness);
  DDX_EditInt(dx, kStrikeoutPositionID, strikeoutPosition);
  DDX_EditInt(dx, kStrikeoutSizeID, strikeoutSize);
  DDX_EditInt(dx, kKernID, kerning);
  DDX_EditNumber(dx, kPairCountID, pairCount);
}

// The base class runs first so that the controls are attached before they are filled. A missing
// sample file leaves the sample box as it is, and the panel still opens.
int DPREVIEW::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The pair count only shows a value.
  EnableDlgItem(kPairCountID, false);
  // The layer pop-up shows for fonts of several masters.
  layerPopupShown = 1;
  // The flag is set to 1 just before because ShowLayerPopup returns at once when the state does
  // not change. Starting from "shown", this call really hides the pop-up and moves the controls
  // after it to the left.
  ShowLayerPopup(false);
  if (m_sizeBox.GetPane()) {
    m_sizeBox.AddString(vx::BundleCopyLocalizedString("IDS_OOPT_07", "Auto").c_str());
    for (const char* size : {"12", "18", "24", "36", "48", "72", "96", "128", "192", "256"}) m_sizeBox.AddString(size);
    m_sizeBox.AddString(vx::BundleCopyLocalizedString("IDS_OOPT_05", "Other…").c_str());
  }
  const std::string samples = FindSharedDataFile("Data", kSampleTextFile);
  if (!samples.empty()) ReadSamples(samples);
  return 1;
}

// Any size below 1 is shown as the automatic text, which covers the -1 that stands for automatic.
// This writes the box's text and does not touch the view's size.
void DPREVIEW::ShowSize(int32_t size) {
  if (!m_sizeBox.GetPane()) return;
  const std::string text = size >= 1 ? std::to_string(size) : vx::BundleCopyLocalizedString("IDSD_AUTO", "Auto");
  m_sizeBox.SetWindowTextUTF8(text.c_str());
}

// Turns the box's text, picked or typed, into one of three actions: automatic size, the size
// dialog, or a number.
void DPREVIEW::OnSizeBox() {
  if (!m_sizeBox.GetPane() || !m_owner) return;
  char text[64] = {};
  m_sizeBox.GetWindowTextToBuffer(text, int32_t(sizeof text));
  const std::string automatic = vx::BundleCopyLocalizedString("IDS_OOPT_07", "Auto");
  // Four bytes are compared without regard to case, so "auto" typed by hand counts as well. The
  // same short comparison below lets the list's "Other…" match whatever follows its first four
  // letters.
  if (strncasecmp(text, automatic.c_str(), 4) == 0) {
    m_owner->SetPreviewSize(-1);
    ShowSize(-1);
    return;
  }
  const std::string other = vx::BundleCopyLocalizedString("IDS_OOPT_05", "Other");
  if (strncasecmp(text, other.c_str(), 4) == 0) {
    RunSizeDialog();
    return;
  }
  // atoi reads the leading digits and stops at the first other character, so "48 pt" gives 48.
  m_owner->SetPreviewSize(std::atoi(text));
}

// Replaces the whole list, then brings the spin control and the mode bar into step with it. The
// first text becomes the box's selection, but OnSampleChosen is not called here, so this method
// itself does not set the line's text.
void DPREVIEW::ReadSamples(const std::string& path) {
  if (!m_sampleBox.GetPane()) return;
  m_sampleBox.ResetContent();
  for (const std::string& text : ReadSampleTexts(path))
    if (m_sampleBox.AddString(text.c_str()) < 0) break;
  if (m_sampleBox.GetCount() > 0) m_sampleBox.SetCurSel(0);
  if (m_sampleSpin.GetPane()) {
    // The spin position is the index in the box, so five texts give the range 0 to 4. The lower
    // bound of 0 keeps an empty box from giving a range that ends at -1.
    m_sampleSpin.SetRange(0, std::max(m_sampleBox.GetCount() - 1, 0));
    m_sampleSpin.SetPos(0);
  }
  // The mode bar offers the same texts.
  if (m_owner && m_owner->modeBar) {
    // The texts are read back from the box rather than from the file, so the mode bar gets exactly
    // those the box accepted, in the same order.
    std::vector<std::string> samples;
    for (int32_t i = 0; i < m_sampleBox.GetCount(); ++i) {
      CRefString item;
      m_sampleBox.GetLBText(i, item);
      samples.emplace_back(item.c_str() ? item.c_str() : "");
    }
    m_owner->modeBar->FillTexts(samples);
  }
}

// Shows the line's text in the box without choosing a list entry. The field is left alone when it
// already holds that text.
void DPREVIEW::ShowLineText(const std::string& utf8) {
  if (!m_sampleBox.GetPane()) return;
  CRefString shown;
  m_sampleBox.GetWindowText(shown);
  if (utf8 != (shown.c_str() ? shown.c_str() : "")) m_sampleBox.SetWindowTextUTF8(utf8.c_str());
}

// A positive step goes forward, any other goes back, always by one entry whatever the step's size.
void DPREVIEW::StepSample(int32_t step) {
  const int32_t n = m_sampleBox.GetPane() ? m_sampleBox.GetCount() : 0;
  if (n == 0) return;
  const int32_t i = m_sampleBox.GetCurSel();
  // Both ends wrap. With five texts, forward from 4 gives 0 and back from 0 gives 4; with nothing
  // selected (-1), forward gives 0 and back gives 4.
  const int32_t next = step > 0 ? (i >= n - 1 ? 0 : i + 1) : (i <= 0 ? n - 1 : i - 1);
  m_sampleBox.SetCurSel(next);
  if (m_sampleSpin.GetPane()) m_sampleSpin.SetPos(next);
  OnSampleChosen();
}

// The counterpart of StepSample: here the spin control has already moved and the box follows it.
// An empty box is refused first, since position 0 would then name no entry.
void DPREVIEW::OnSampleSpin() {
  if (!m_sampleSpin.GetPane() || !m_sampleBox.GetPane() || m_sampleBox.GetCount() == 0) return;
  int32_t low = 0, high = 0;
  m_sampleSpin.GetRange(low, high);
  m_sampleBox.SetCurSel(std::clamp(m_sampleSpin.GetPos(), low, high));
  OnSampleChosen();
}

// Adds the typed text to the box's list; an empty text or an exact duplicate is ignored. Nothing
// is written to disk here.
void DPREVIEW::OnAddSample() {
  if (!m_sampleBox.GetPane()) return;
  CRefString text;
  m_sampleBox.GetWindowText(text);
  const char* typed = text.c_str() ? text.c_str() : "";
  if (!*typed || m_sampleBox.FindStringExact(-1, typed) >= 0) return;
  m_sampleBox.AddString(typed);
  // The range must grow with the list, or the spin control could not reach the new last entry.
  if (m_sampleSpin.GetPane()) m_sampleSpin.SetRange(0, m_sampleBox.GetCount() - 1);
}

// Copies the two check boxes into the view, which holds the state ShowValues later reads back. The
// number fields are enabled to match even when neither check changed.
void DPREVIEW::OnLineCheck() {
  WPREVIEW* view = m_owner ? m_owner->view : nullptr;
  if (!view || !m_sizeBox.GetPane()) return;
  UpdateData(true);
  if (view->showUnderline != underlineCheck || view->showStrikeout != strikeoutCheck) {
    view->showUnderline = underlineCheck;
    view->showStrikeout = strikeoutCheck;
    if (view->mode == 0) view->Invalidate();
  }
  EnableDlgItem(kUnderlinePositionID, underlineCheck != 0);
  EnableDlgItem(kUnderlineThicknessID, underlineCheck != 0);
  EnableDlgItem(kStrikeoutPositionID, strikeoutCheck != 0);
  EnableDlgItem(kStrikeoutSizeID, strikeoutCheck != 0);
}

// Takes the typed underline and strikeout numbers into the font. It does nothing while the view is
// being dragged or when neither line is shown, and a hidden line's values in the font stay
// untouched even if its fields were read.
void DPREVIEW::ApplyLineMetrics() {
  WPREVIEW* view = m_owner ? m_owner->view : nullptr;
  FONT* font = view ? view->font : nullptr;
  if (!font || view->dragging || !(view->showUnderline || view->showStrikeout) || !m_sizeBox.GetPane()) return;
  // Each field read alone (the value fields may be empty); one that holds
  // no number keeps its value, one out of range is written back clamped.
  struct Field {
    int32_t id;
    int32_t* value;
    int32_t low, high;
  } fields[] = {{kUnderlinePositionID, &underlinePosition, -16000, 16000},
                {kUnderlineThicknessID, &underlineThickness, 0, 16000},
                {kStrikeoutPositionID, &strikeoutPosition, -16000, 16000},
                {kStrikeoutSizeID, &strikeoutSize, 0, 16000}};
  for (const Field& f : fields) {
    char text[64] = {};
    GetDlgItemText(f.id, text, int32_t(sizeof text));
    int32_t typed = 0;
    if (!ReadTypedNumber(text, &typed)) continue;
    *f.value = std::clamp(typed, f.low, f.high);
    if (*f.value != typed) SetDlgItemText(f.id, std::to_string(*f.value).c_str());
  }
  bool changed = false;
  if (view->showUnderline &&
      (font->info.underline_position != underlinePosition || font->info.underline_thickness != underlineThickness)) {
    font->info.underline_position = int16_t(underlinePosition);
    font->info.underline_thickness = int16_t(underlineThickness);
    changed = true;
  }
  // The typed values are converted before the comparison, because the font holds TrueType units.
  // Comparing the panel's numbers directly would report a change whenever the two unit sizes
  // differ.
  if (view->showStrikeout) {
    const int32_t upm = font->UnitsPerEm(), ttUpm = font->ttInfo.head_units_per_em;
    const int32_t position = StrikeoutToTrueTypeUnits(strikeoutPosition, upm, ttUpm);
    const int32_t size = StrikeoutToTrueTypeUnits(strikeoutSize, upm, ttUpm);
    if (font->ttInfo.os2_y_strikeout_position != position || font->ttInfo.os2_y_strikeout_size != size) {
      font->ttInfo.os2_y_strikeout_position = int16_t(position);
      font->ttInfo.os2_y_strikeout_size = int16_t(size);
      changed = true;
    }
  }
  // The font is marked modified and the view repainted just when a stored number differs, so
  // pressing Return on unchanged underline values does not dirty the font.
  if (changed) {
    font->SetModified(1);
    view->Invalidate();
  }
}

namespace value_panel {

// A control that is absent reads as 0, the same as a button that is off.
int32_t ButtonValue(DPREVIEW& panel, int32_t id) {
  AFXHost* item = panel.GetDlgItem(id);
  return item && item->GetPane() ? item->GetPane()->GetValue() : 0;
}

void SetButtonValue(DPREVIEW& panel, int32_t id, int32_t value) {
  AFXHost* item = panel.GetDlgItem(id);
  if (!item || !item->GetPane()) return;
  // Holds back the pane's broadcast until the end of the scope. Otherwise setting a button from
  // code could be reported like a click and lead back into OnModeButton.
  StBroadcastingStopper quiet(item->GetPane());
  item->GetPane()->SetValue(value);
}

}  // namespace value_panel

// Reduces the three button states to one mode: 1 metrics, 2 kerning, 3 text, 0 none. The arguments
// are rewritten so that at most one stays set, and the caller must put them back into the buttons.
int32_t DPREVIEW::ModeOfButtons(int32_t& metrics, int32_t& kerning, int32_t& text, bool kerningJustChecked) {
  if (metrics && kerning) {
    text = 0;
    // With both set, the button checked last wins. If metrics was on and kerning is clicked,
    // kerningJustChecked is true and the mode is 2; if kerning was on and metrics is clicked, it
    // is false and the mode is 1.
    if (kerningJustChecked) {
      metrics = 0;
      return 2;
    }
    kerning = 0;
    return 1;
  }
  if (text) {
    metrics = kerning = 0;
    return 3;
  }
  return metrics ? 1 : kerning ? 2 : 0;
}

void DPREVIEW::OnModeButton() {
  using value_panel::ButtonValue;
  int32_t m = ButtonValue(*this, kMetricsRadioID), k = ButtonValue(*this, kKerningRadioID),
          t = ButtonValue(*this, kTextRadioID);
  // The members hold the last settled state, so a message that brings no change ends here and does
  // not set the mode again.
  if (m == metricsRadio && k == kerningRadio && t == textRadio) return;
  // Kerning counts as just checked when its button is on now but was off in the remembered state.
  // The members must therefore be updated after this call, not before.
  const int32_t mode = ModeOfButtons(m, k, t, k && !kerningRadio);
  metricsRadio = m, kerningRadio = k, textRadio = t;
  value_panel::SetButtonValue(*this, kMetricsRadioID, m);
  value_panel::SetButtonValue(*this, kKerningRadioID, k);
  value_panel::SetButtonValue(*this, kTextRadioID, t);
  if (m_owner) m_owner->SetMode(mode);
}

// Rebuilds the pop-up with one entry per layer, numbered from 1 while the indexes start at 0. No
// font gives an empty list, and the pop-up shows from two layers up.
void DPREVIEW::FillLayers(const FONT* font) {
  if (!m_layerPopup.GetPane()) return;
  m_layerPopup.ResetContent();
  const int32_t layers = font ? std::max(font->LayerCount(), 1) : 0;
  // "Master n"; one master: its own text.
  const std::string format = vx::BundleCopyLocalizedString("IDS_MASTER_N", "Master %d");
  // The number is spliced in by hand, so the localized text is never used as a printf format.
  // "Master %d" gives "Master 2" for index 1, and a translation without "%d" falls back to the
  // bare number.
  const size_t at = format.find("%d");
  for (int32_t i = 0; i < layers; ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string name = layers == 1               ? vx::BundleCopyLocalizedString("IDSD_12", "Master")
                             : at == std::string::npos ? number
                                                       : format.substr(0, at) + number + format.substr(at + 2);
    m_layerPopup.AddString(name.c_str());
  }
  if (layers > 0) m_layerPopup.SetCurSel(0);
  ShowLayerPopup(layers > 1);
}

void DPREVIEW::ShowLayerPopup(bool show) {
  // The controls are moved by a relative distance, so repeating the same state would push them
  // further each time. This test makes each change of state move them once.
  if (layerPopupShown == int32_t(show)) return;
  layerPopupShown = show ? 1 : 0;
  ShowDlgItem(kLayerPopupID, show);
  EnableDlgItem(kLayerPopupID, show);
  // The controls after it close the gap it leaves, or make room for it
  // again: its width and the row's spacing.
  if (layerPopupWidth <= 0) {
    LPane* popup = FindChildPane(kLayerPopupID);
    if (!popup) return;
    Rect r;
    popup->CalcPortFrameRect(r);
    layerPopupWidth = r.right - r.left + 6;
  }
  static constexpr int32_t kAfterPopup[] = {1856, kSizeBoxID, kSampleBoxID, kSampleSpinID, 1232, 1231, 1233};
  for (int32_t id : kAfterPopup)
    if (LPane* pane = FindChildPane(id)) pane->MoveBy(show ? layerPopupWidth : -layerPopupWidth, 0, true);
}

// Follows the flag set by LayoutRows, which itself changes no size; whoever places the panel has
// to ask for the height again after a switch.
int32_t DPREVIEW::Height() const { return expanded ? kValuePanelHeight : kValuePanelFirstRow; }

void DPREVIEW::LayoutRows(bool expand) {
  expanded = expand ? 1 : 0;
  // The second row's controls show only in the expanded form.
  static constexpr int32_t kSecondRow[] = {1857,
                                           kLeftID,
                                           1858,
                                           kWidthID,
                                           1859,
                                           kRightID,
                                           1860,
                                           kKernID,
                                           1861,
                                           kPairCountID,
                                           kUnderlineID,
                                           kUnderlinePositionID,
                                           kUnderlineThicknessID,
                                           kStrikeoutID,
                                           kStrikeoutPositionID,
                                           kStrikeoutSizeID};
  for (int32_t id : kSecondRow) ShowDlgItem(id, expand);
  Invalidate();
}

// Sends the box's text to the glyph line. StepSample and OnSampleSpin end here too, after setting
// the selection.
void DPREVIEW::OnSampleChosen() {
  if (!m_owner || !m_sampleBox.GetPane()) return;
  const int32_t chosen = m_sampleBox.GetCurSel();
  CRefString text;
  // A selected entry is read from the list; with no selection the text typed in the field is
  // taken.
  if (chosen >= 0)
    m_sampleBox.GetLBText(chosen, text);
  else
    m_sampleBox.GetWindowText(text);
  std::string utf8 = text.c_str() ? text.c_str() : "";
  // The line takes valid UTF-8 only, at most 16,384 bytes of it.
  utf8 = std::string(vx::Utf8Prefix(utf8, 16384));
  // Cutting to a length does not prove the bytes are well formed, so invalid text is dropped here
  // and the line keeps what it had.
  if (!vx::IsValidUtf8(utf8)) return;
  m_owner->SetText(LineTextFromUtf8(utf8));
}

// Builds the newline-separated list for the options dialog with the shown text first, leaving out
// empty entries and later copies of that text. A box showing "AV" with entries "Hello", "AV" and
// "To" gives "AV", "Hello", "To".
std::string DPREVIEW::SampleListText() {
  CRefString shown;
  m_sampleBox.GetWindowText(shown);
  const std::string first = shown.c_str() ? shown.c_str() : "";
  std::string list = first;
  for (int32_t i = 0; i < m_sampleBox.GetCount(); ++i) {
    CRefString item;
    m_sampleBox.GetLBText(i, item);
    const std::string text = item.c_str() ? item.c_str() : "";
    if (text.empty() || text == first) continue;
    if (!list.empty()) list.push_back('\n');
    list += text;
  }
  return list;
}

// Edits the second line and the sample list in one dialog. Any result but 900 leaves the
// preferences, the view and the file as they were.
void DPREVIEW::OnEditSamples() {
  WPREVIEW* view = m_owner ? m_owner->view : nullptr;
  if (!view || !m_sampleBox.GetPane()) return;
  CPreviewOptions dialog(m_owner);
  dialog.secondLine = CRefString(LineTextTo8Bit(view->secondLineText).c_str());
  dialog.sampleList = CRefString(SampleListText().c_str());
  if (dialog.DoModal() != 900) return;
  // The second line: kept in the preferences (at most 1,023 bytes, whole
  // characters) and drawn at once.
  const std::string second(vx::Utf8Prefix(dialog.secondLine.c_str() ? dialog.secondLine.c_str() : "", 1023));
  if (OPTIONS* o = AfxGetOptions()) {
    // The whole field is cleared first, so that a shorter text leaves no tail of the longer one
    // before it.
    std::memset(o->PreviewSecondLine, 0, sizeof o->PreviewSecondLine);
    std::memcpy(o->PreviewSecondLine, second.data(), second.size());
  }
  // The text must be set before BuildSecondLine, which takes no argument and works on the view's
  // own state.
  view->secondLineText = LineTextFromUtf8(second);
  view->BuildSecondLine();
  // The list replaces the user's "preview.txt", written whole or not at
  // all, and the box is filled from it again.
  const std::string path = UserDataFilePath("Data", kSampleTextFile);
  const char* list = dialog.sampleList.c_str() ? dialog.sampleList.c_str() : "";
  // An empty result from WriteFileAtomically means success. If the path is empty or the write
  // fails, the box keeps its present texts instead of reloading a file that does not hold the
  // edited list.
  if (!path.empty() && vx::WriteFileAtomically(path, list).empty()) ReadSamples(path);
  m_owner->Refresh(32);
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  SendToMainWindow(kMsgPanelCommand, 2015, 0);
}

// Writes the list's entries, one a line, in the form ReadSampleTexts reads. Text typed in the
// field but not added to the list is not included. Returns true when the write reported no error.
bool DPREVIEW::WriteSamples(const std::string& path) {
  std::string text;
  for (int32_t i = 0; i < m_sampleBox.GetCount(); ++i) {
    CRefString item;
    m_sampleBox.GetLBText(i, item);
    text.append(item.c_str() ? item.c_str() : "").push_back('\n');
  }
  return vx::WriteFileAtomically(path, text).empty();
}

void DPREVIEW::OnSaveSamples() {
  if (!m_sampleBox.GetPane()) return;
  CFileDialogEx save(false, "txt", nullptr, 0x806, "130", this);
  save.title = vx::BundleCopyLocalizedString("IDSD_SAVE_SAMPLE_TEXTS", "Save Sample Texts");
  if (const char* folder = GetStoredDirectory("PreviewText")) save.initialFolder = folder;
  if (save.DoModal() != 900) return;
  const std::string path = save.GetPathName();
  // The chosen file's folder is remembered under the key read above, so the next save dialog
  // starts there.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "PreviewText");
  WriteSamples(path);
}

// Lets the user set the preview size in a dialog and then brings the size box into line with the
// outcome.
void DPREVIEW::RunSizeDialog() {
  WPREVIEW* view = m_owner ? m_owner->view : nullptr;
  if (!view) return;
  // The size the zoom gives when the size is automatic.
  const int32_t before = view->previewSize;
  const double unitsPerEm = view->font ? view->font->UnitsPerEm() : 1000.0;
  CMetricsSizeDlg dialog(m_owner);
  // For an automatic size the dialog starts from the current scale. With scaleY at -0.125 and 1000
  // units per em the result is 125; the minus sign turns the negative scale into a positive size,
  // and the cast drops any fraction.
  dialog.size = before >= 0 ? before : int32_t(-72.0 * view->viewMap.scaleY * unitsPerEm / 72.0);
  dialog.target = m_owner;
  if (dialog.DoModal() == 901) {
    m_owner->SetPreviewSize(before);
    ShowSize(before);
  } else {
    ShowSize(view->previewSize);
  }
}

// Refreshes the panel from the view and the font: members first, then UpdateData(false), then the
// fields that have nothing to show.
void DPREVIEW::ShowValues(const WPREVIEW& view) {
  if (!m_sizeBox.GetPane()) return;
  // The layer is checked against the pop-up's count, because the view can name a layer that the
  // list does not hold.
  if (m_layerPopup.GetPane() && view.font && m_layerPopup.GetCurSel() != view.layer &&
      view.layer < m_layerPopup.GetCount())
    m_layerPopup.SetCurSel(view.layer);
  const FONT* font = view.font;
  const int32_t mode = view.mode;
  underlineCheck = view.showUnderline;
  strikeoutCheck = view.showStrikeout;
  metricsRadio = mode == 1;
  kerningRadio = mode == 2;
  textRadio = mode == 3;
  left = right = width = kerning = 0;
  pairCount = font ? font->CountKerningPairs(view.layer) : 0;
  bool haveGlyph = false, haveLeft = false, haveRight = false, havePair = false;
  if (font && view.current >= 0 && view.current < view.itemCount) {
    const PREVIEWRUNITEM& it = view.items[size_t(view.current)];
    haveGlyph = it.glyph >= 0;
    width = it.advance;
    // A sidebearing of 0 is a real value and is shown, while kNoSidebearing means there is none
    // and leads to an empty field.
    haveLeft = it.leftSidebearing != kNoSidebearing;
    haveRight = it.rightSidebearing != kNoSidebearing;
    left = haveLeft ? it.leftSidebearing : 0;
    right = haveRight ? it.rightSidebearing : 0;
    // Kerning belongs to a pair, so the current glyph needs a neighbour after it; the last glyph
    // of the line has no kerning value. The field is filled in mode 2 alone.
    if (view.current + 1 < view.itemCount) {
      kerning = it.xAdjust;
      havePair = mode == 2;
    }
  }
  if (font) {
    underlinePosition = font->info.underline_position;
    underlineThickness = font->info.underline_thickness;
    const int32_t upm = font->UnitsPerEm(), ttUpm = font->ttInfo.head_units_per_em;
    strikeoutPosition = StrikeoutToFontUnits(font->ttInfo.os2_y_strikeout_position, upm, ttUpm);
    strikeoutSize = StrikeoutToFontUnits(font->ttInfo.os2_y_strikeout_size, upm, ttUpm);
  }
  UpdateData(false);
  // A field without a value stays empty.
  if (!haveGlyph) SetDlgItemText(kWidthID, "");
  if (!haveLeft) SetDlgItemText(kLeftID, "");
  if (!haveRight) SetDlgItemText(kRightID, "");
  if (!havePair) SetDlgItemText(kKernID, "");
  if (!font) SetDlgItemText(kPairCountID, "");
  EnableDlgItem(kUnderlinePositionID, underlineCheck != 0);
  EnableDlgItem(kUnderlineThicknessID, underlineCheck != 0);
  EnableDlgItem(kStrikeoutPositionID, strikeoutCheck != 0);
  EnableDlgItem(kStrikeoutSizeID, strikeoutCheck != 0);
  ShowSize(view.previewSize);
}

// Returns 201 to 204 for the left, right, width and kerning fields, 1 for any underline or
// strikeout field, and 0 when none has the focus. OnKeyDown picks its action from these numbers.
int32_t DPREVIEW::FocusedValueField() {
  const LCommander* target = LCommander::GetTarget();
  // The first entry names std::pair so that the list's element type can be deduced; the other
  // entries convert to it.
  for (const auto& [id, field] : {std::pair{kLeftID, 201},
                                  {kRightID, 202},
                                  {kWidthID, 203},
                                  {kKernID, 204},
                                  {kUnderlinePositionID, 1},
                                  {kUnderlineThicknessID, 1},
                                  {kStrikeoutPositionID, 1},
                                  {kStrikeoutSizeID, 1}}) {
    AFXHost* item = GetDlgItem(id);
    // The cast yields null for a pane that is no commander. Without the test of target, such a
    // pane would match when nothing has the focus.
    if (target && item && dynamic_cast<const LCommander*>(item->GetPane()) == target) return field;
  }
  return 0;
}

bool DPREVIEW::ApplyValueField(int32_t field) {
  // The order must match the field numbers: 203 gives index 2, the width field. The range test
  // below keeps the index within the four entries.
  static constexpr int32_t kIDs[] = {kLeftID, kRightID, kWidthID, kKernID};
  if (!m_owner || field < 201 || field > 204) return false;
  char text[64] = {};
  GetDlgItemText(kIDs[field - 201], text, int32_t(sizeof text));
  int32_t value = 0;
  // Text that holds no number leaves every value as it was.
  if (!ReadTypedNumber(text, &value)) {
    m_owner->Refresh(3);
    return false;
  }
  return m_owner->ApplyFieldValue(field, value);
}

// A handled key stops here and does not reach the base dialog; with the focus elsewhere it goes on
// as usual. From any underline or strikeout field, ApplyLineMetrics reads all four of them.
void DPREVIEW::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  // Return or Enter in a value field applies it.
  if (keyCode == 36 || keyCode == 76) {
    if (const int32_t field = FocusedValueField()) {
      if (field >= 201 && field <= 204)
        ApplyValueField(field);
      else
        ApplyLineMetrics();
      return;
    }
  }
  AFXDialog::OnKeyDown(keyCode, repeat, modifiers);
}

// Control messages arrive as a base number plus the control's id, and returning 1 reports them as
// handled. The number fields have no case here: their values are applied through OnKeyDown.
LRESULT DPREVIEW::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + kSizeBoxID:
    case 0xE0020000u + kSizeBoxID:
      OnSizeBox();
      return 1;
    case uint32_t(kMsgControlNotify) + kSampleBoxID:
      OnSampleChosen();
      return 1;
    case uint32_t(kMsgControlNotify) + kSampleSpinID:
      OnSampleSpin();
      return 1;
    case uint32_t(kMsgControlNotify) + 1231:
      OnAddSample();
      return 1;
    case uint32_t(kMsgControlNotify) + 1232:
      OnEditSamples();
      return 1;
    case uint32_t(kMsgControlNotify) + 1233:
      OnSaveSamples();
      return 1;
    case uint32_t(kMsgControlNotify) + kUnderlineID:
    case uint32_t(kMsgControlNotify) + kStrikeoutID:
      OnLineCheck();
      return 1;
    case uint32_t(kMsgControlNotify) + kMetricsRadioID:
    case uint32_t(kMsgControlNotify) + kKerningRadioID:
    case uint32_t(kMsgControlNotify) + kTextRadioID:
      OnModeButton();
      return 1;
    case uint32_t(kMsgControlNotify) + kLayerPopupID:
      // A pop-up without a selection gives -1, which is raised to 0 so that the first layer is
      // used.
      if (m_owner && m_layerPopup.GetPane()) m_owner->SetLayer(std::max(m_layerPopup.GetCurSel(), 0));
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
