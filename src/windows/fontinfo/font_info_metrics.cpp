// The Font Info pages of the metrics, the vertical metrics and the units
// per em.
#include "windows/fontinfo/font_info_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "windows/preview/host_geometry.h"

namespace {

// Metrics page.
constexpr int32_t kAutoDimensionsButton = 1216, kSampleFrame = 1493, kMasterList = 1217, kSampleId = 2001;
constexpr int32_t kAscenderField = 1213, kCapsField = 1202, kDescenderField = 1201, kLineGapField = 1215,
                  kXHeightField = 1203, kItalicField = 1206, kSlantField = 1214;
constexpr int32_t kBBoxText = 1992, kUnderlinePositionField = 1207, kUnderlineThicknessField = 1218;
constexpr int32_t kLinkAnglesBox = 1661, kTypoMetricsBox = 1983, kFixedPitchBox = 1662;
constexpr int16_t kMeasureIcon = 3406;
// Bounds the metrics in both directions and fits in the int16_t fields they are cast to.
constexpr int32_t kLengthLimit = 16000;

// Units-per-em page.
constexpr int32_t kUpmField = 1200, kScaleOnUpmBox = 1637;

// Vertical metrics page.
constexpr int32_t kStrikeoutButton = 1679, kAutoMetricsButton = 1668, kScaleBox = 2128, kAutoRadio = 1669,
                  kCustomRadio = 1670, kFlag20Box = 2012, kUpmLabel = 2282, kCustomBandEnd = 2322;
// Both lie above the low 16 bits of head_flags, which are all that the flags field of a TrueType
// head table holds, so they cannot clash with flags of the font file.
constexpr uint32_t kCustomModeFlag = 0x10000, kFlag20 = 0x100000;

// The custom mode's values: the hhea, typo and Windows values.
constexpr int kCustomValueCount = 8;

void SetIconOf(AFXHost* page, int32_t id, int16_t icon) {
  if (AFXHost* button = page->GetDlgItem(id)) button->SetButtonIcon(icon);
}

// Clamps to the limit: 20000 becomes 16000 and -20000 becomes -16000. With low set to 0, as for
// the underline thickness, -5 becomes 0.
int32_t Limited(int32_t v, int32_t low = -kLengthLimit) { return std::clamp(v, low, kLengthLimit); }

}  // namespace

// Accepts a decimal comma, so "12,5" gives 12.5, and ignores text after the number. Text without a
// leading number, such as an empty field or a lone "-", returns false and leaves *out untouched,
// which lets callers keep the old angle while the user is still typing.
bool ReadTypedAngle(const std::string& typed, double* out) {
  std::string text = typed;
  std::replace(text.begin(), text.end(), ',', '.');
  float value = 0;
  if (std::sscanf(text.c_str(), "%f", &value) != 1) return false;
  *out = value;
  return true;
}

namespace {

// The order of the names is the order of preference; null means the font has none of them.
GLYPH* FirstGlyphNamed(const FONT* font, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (GLYPH* g = font->GetGlyphByName(name)) return g;
  return nullptr;
}

}  // namespace

// A half goes down, towards minus infinity: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3. std::round
// would give 3 for the first.
int32_t RoundHalfDown(double x) { return int32_t(std::ceil(x - 0.5)); }

// One value for all instances of the page, kept until the program ends. It is returned by
// reference so that the data exchange can write to it directly.
int32_t& DimensionsLinkAngles() {
  static int32_t link = 1;
  return link;
}

// Off at the start; StoreToFont leaves the font's typo values alone until the box is checked.
int32_t& DimensionsSetTypoMetrics() {
  static int32_t set = 0;
  return set;
}

// Shared by all instances of the vertical metrics page. LoadFromFont turns it into the page's
// scale, so a change takes effect only with the next load.
int32_t& VMetricsScaled() {
  static int32_t scaled = 1;
  return scaled;
}

// The sample ------------------------------------------------------------------

void CTTO_DimSample::DrawOverlay(AFXDC* dc, const LONGRECT& client) {
  if (!dc || !showGuide) return;
  // The finished picture goes to the window first and the guide is drawn over it; in the other
  // order the copy would cover the line.
  dc->CopyPixMapToPort();
  dc->ReleasePixMap();
  dc->SaveDC();
  dc->SelectPen(StockPen(2));
  if (guideMode == 0) {
    const int32_t y = view.ToDeviceY(guideHeight);
    dc->MoveTo(client.left, y);
    dc->LineTo(client.right, y);
  } else if (guideMode == 1) {
    // The line runs through the origin: at height y it is shifted by y * sin(guideAngle). For an
    // italic angle of -12 the guide angle is about 0.209, so y = 700 gives x = 146 and y = -200
    // gives x = -42.
    const int32_t yt = view.ToFontY(client.top), yb = view.ToFontY(client.bottom);
    dc->MoveTo(view.ToDeviceX(RoundHalfDown(yt * std::sin(guideAngle))), client.top);
    dc->LineTo(view.ToDeviceX(RoundHalfDown(yb * std::sin(guideAngle))), client.bottom);
  } else {
    dc->MoveTo(0, 0);
    dc->LineTo(0, 0);
  }
  dc->RestoreDC();
}

// Metrics ---------------------------------------------------------------------

CTTO_Dimensions::CTTO_Dimensions(AFXHost* parent) : CTTO_Core(kTemplate, parent), sample(new CTTO_DimSample) {}

// The page owns the sample that its constructor made.
CTTO_Dimensions::~CTTO_Dimensions() { delete sample; }

void CTTO_Dimensions::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kMasterList, masterList_);
    bound_ = true;
  }
  DDX_EditInt(dx, kAscenderField, ascender);
  DDX_EditInt(dx, kCapsField, capHeight);
  DDX_EditInt(dx, kDescenderField, descender);
  DDX_EditInt(dx, kLineGapField, lineGap);
  DDX_TextDouble(dx, kItalicField, italicAngle);
  DDX_TextDouble(dx, kSlantField, slantAngle);
  DDX_EditInt(dx, kXHeightField, xHeight);
  DDX_Text(dx, kBBoxText, bboxText);
  DDX_EditInt(dx, kUnderlinePositionField, underlinePosition);
  DDX_EditInt(dx, kUnderlineThicknessField, underlineThickness);
  // With no item selected the index becomes 0, so it can be used as a master number.
  if (dx->m_bSaveAndValidate)
    masterIndex = std::max(0, masterList_.GetCurSel());
  else
    masterList_.SetCurSel(masterIndex);
  // These two boxes write to shared values, so an exchange changes them at once, without
  // StoreToFont.
  DDX_Value(dx, kLinkAnglesBox, DimensionsLinkAngles());
  DDX_Value(dx, kTypoMetricsBox, DimensionsSetTypoMetrics());
  DDX_Value(dx, kFixedPitchBox, fixedPitch);
}

int CTTO_Dimensions::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);  // binds the master list
  SetIconOf(this, kAutoDimensionsButton, kMeasureIcon);
  if (font) {
    masterList_.ResetContent();
    const int masters = font->LayerCount();
    // A master without a name is listed by its number counted from 1, so the second one appears as
    // "2". With a single layer the list holds one fixed item and is disabled.
    if (masters > 1) {
      for (int m = 0; m < masters; ++m)
        masterList_.AddString(font->design && font->design->masters[m].name[0] ? font->design->masters[m].name
                                                                               : std::to_string(m + 1).c_str());
      EnableDlgItem(kMasterList, true);
    } else {
      masterList_.AddString(FrameText("IDS_ONE_LAYER").c_str());
      EnableDlgItem(kMasterList, false);
    }
    masterList_.SetCurSel(0);
  }
  // The sample window must exist before LoadFromFont, because ShowSampleGlyph fits the glyph only
  // when there is a window.
  sample->Create(0x50000000u, TakePlaceholder(*this, kSampleFrame), this, kSampleId);
  stemGlyph = ascenderGlyph = descenderGlyph = capsGlyph = xHeightGlyph = nullptr;
  sample->SetFont(font);
  sample->filled = 0;
  sample->slant = 0;
  sample->rendererFlag = 0;
  // Matches the selection of item 0 above; LoadFromFont reads the values of this master.
  master = 0;
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// The glyph may be null when the font has none of the names looked for.
void CTTO_Dimensions::ShowSampleGlyph(GLYPH* glyph) {
  sample->SetGlyph(glyph);
  if (sample->GetPane()) sample->FitGlyph();
}

void CTTO_Dimensions::LoadFromFont() {
  // Cleared before the font is tested, so that no glyph pointer of an earlier font survives when
  // there is none now.
  stemGlyph = ascenderGlyph = descenderGlyph = capsGlyph = xHeightGlyph = nullptr;
  sample->SetFont(font);
  if (!font) return;
  const int masters = font->LayerCount();
  // Keeps the index within both the font's masters and the fixed array. With 2 masters an index of
  // 5 becomes 1; with none it becomes 0.
  master = std::clamp(master, 0, std::max(0, std::min(masters, kMaxMasters) - 1));
  const MASTERRECORD& m = font->masters.masters[master];
  ascender = m.ascender;
  descender = m.descender;
  xHeight = m.x_height;
  capHeight = m.cap_height;
  italicAngle = font->info.italic_angle;
  // The page shows the slant with the opposite sign of the font's value; StoreToFont turns it
  // back.
  slantAngle = -font->info.slant_angle;
  underlinePosition = font->info.underline_position;
  underlineThickness = font->info.underline_thickness;
  fixedPitch = font->info.is_fixed_pitch ? 1 : 0;
  // The typo line gap is kept in TrueType units, which can differ from the font's own. With 2048
  // TrueType units and an upm of 1000, a stored gap of 200 shows as 98. A TrueType size of 0
  // counts as equal to the upm, and if both are 0 the gap shows as 0 instead of dividing by zero.
  const int ttUpm = font->ttInfo.head_units_per_em ? font->ttInfo.head_units_per_em : font->info.upm;
  lineGap = ttUpm ? RoundHalfDown(double(font->info.upm) / ttUpm * font->ttInfo.os2_s_typo_line_gap) : 0;
  WEIGHTVECTOR weights;
  weights.Init(masters);
  // All the weight goes to the chosen master, so the sample shows that master and not a blend.
  weights.SetSingleMaster(master);
  sample->SetWeightVector(&weights);
  // Each guide gets a letter that reaches the height in question. The Greek and Cyrillic names let
  // fonts without Latin letters have a sample too.
  stemGlyph = FirstGlyphNamed(font, {"I", "H", "T", "one", "Iota", "afii10026"});
  ascenderGlyph = FirstGlyphNamed(font, {"b", "d", "afii10066", "delta"});
  descenderGlyph = FirstGlyphNamed(font, {"g", "eta", "afii10085"});
  capsGlyph = FirstGlyphNamed(font, {"H", "I", "K", "L", "afii10031", "E", "Epsilon"});
  xHeightGlyph = FirstGlyphNamed(font, {"x", "y", "v", "w", "kappa", "afii10087"});
  // The box is read from the master record just below, so it has to be calculated first.
  font->CalcBoundingBox(master, false, false);
  const MASTERBBOX& b = font->masters.masters[master].bbox;
  char text[80];
  std::snprintf(text, sizeof text, "(%d, %d) - (%d, %d)", b.xMin, b.yMin, b.xMax, b.yMax);
  bboxText = text;
  ShowSampleGlyph(stemGlyph);
}

void CTTO_Dimensions::StoreToFont() {
  if (!font) return;
  // The members are limited too, not only the font's values, so the next exchange shows what was
  // stored.
  ascender = Limited(ascender);
  descender = Limited(descender);
  xHeight = Limited(xHeight);
  capHeight = Limited(capHeight);
  // Uses master, not masterIndex: after a new choice in the list the edited values still belong to
  // the old master.
  MASTERRECORD& m = font->masters.masters[master];
  m.ascender = ascender;
  m.descender = descender;
  m.x_height = xHeight;
  m.cap_height = capHeight;
  // The reverse of the conversion in LoadFromFont: with an upm of 1000 and 2048 TrueType units k
  // is 2.048, and an ascender of 750 is stored as 1536. The line gap is stored only here, so
  // without the box an edit of it does not reach the font. The upm test prevents a division by
  // zero.
  if (DimensionsSetTypoMetrics() && font->info.upm) {
    const int ttUpm = font->ttInfo.head_units_per_em ? font->ttInfo.head_units_per_em : font->info.upm;
    const double k = double(ttUpm) / font->info.upm;
    font->ttInfo.os2_s_typo_ascender = RoundHalfDown(ascender * k);
    font->ttInfo.os2_s_typo_descender = RoundHalfDown(descender * k);
    font->ttInfo.os2_s_typo_line_gap = RoundHalfDown(Limited(lineGap) * k);
  }
  font->info.is_fixed_pitch = fixedPitch ? 1 : 0;
  // In PANOSE this digit is the proportion, and 9 means monospaced. Turning the box off clears
  // only a 9; another proportion value stays as it was.
  if (fixedPitch)
    font->info.panose[3] = 9;
  else if (font->info.panose[3] == 9)
    font->info.panose[3] = 0;
  font->info.italic_angle = italicAngle;
  font->info.slant_angle = -slantAngle;
  font->info.underline_position = int16_t(Limited(underlinePosition));
  font->info.underline_thickness = int16_t(Limited(underlineThickness, 0));
}

void CTTO_Dimensions::HideGuide() {
  // The flag has to be off before the sample is shown again.
  sample->showGuide = 0;
  ShowSampleGlyph(stemGlyph);
}

// The guide's settings are complete before the glyph is shown, as DrawOverlay reads them when it
// draws.
void CTTO_Dimensions::ShowHorizontalGuide(int32_t height, GLYPH* glyph) {
  sample->showGuide = 1;
  sample->guideMode = 0;
  sample->guideHeight = height;
  ShowSampleGlyph(glyph);
}

void CTTO_Dimensions::ShowAscenderGuide() { ShowHorizontalGuide(ascender, ascenderGlyph); }
void CTTO_Dimensions::ShowCapsGuide() { ShowHorizontalGuide(capHeight, capsGlyph); }
void CTTO_Dimensions::ShowDescenderGuide() { ShowHorizontalGuide(descender, descenderGlyph); }
void CTTO_Dimensions::ShowXHeightGuide() { ShowHorizontalGuide(xHeight, xHeightGlyph); }

void CTTO_Dimensions::ShowItalicGuide() {
  sample->showGuide = 1;
  sample->guideMode = 1;
  // Degrees become radians with the sign reversed: an italic angle of -12 gives about +0.209,
  // which moves the upper end of the guide to the right.
  sample->guideAngle = -M_PI * italicAngle / 180;
  ShowSampleGlyph(stemGlyph);
}

// Reads just this one field, so the members behind the other fields stay as last exchanged. The
// font itself changes only in StoreToFont.
void CTTO_Dimensions::OnAscenderEdited() {
  ascender = sample->guideHeight = GetFieldNumber(kAscenderField);
  ShowAscenderGuide();
}

void CTTO_Dimensions::OnCapsEdited() {
  capHeight = sample->guideHeight = GetFieldNumber(kCapsField);
  ShowCapsGuide();
}

void CTTO_Dimensions::OnXHeightEdited() {
  xHeight = sample->guideHeight = GetFieldNumber(kXHeightField);
  ShowXHeightGuide();
}

// Serves the descender and the line gap fields. The gap has no guide of its own, so the
// descender's is shown for both.
void CTTO_Dimensions::OnDescenderEdited() {
  descender = GetFieldNumber(kDescenderField);
  lineGap = GetFieldNumber(kLineGapField);
  sample->guideHeight = descender;
  ShowDescenderGuide();
}

void CTTO_Dimensions::OnItalicAngleEdited() {
  double angle = 0;
  // Unfinished input keeps the last angle and guide.
  if (!ReadTypedAngle(GetDlgItemText(kItalicField).ToStdString(), &angle)) return;
  italicAngle = angle;
  ShowItalicGuide();
}

void CTTO_Dimensions::OnSlantAngleEdited() {
  const std::string typed = GetDlgItemText(kSlantField).ToStdString();
  double angle = 0;
  if (!ReadTypedAngle(typed, &angle)) return;
  // The link works from slant to italic; an edit of the italic field leaves the slant alone. The
  // italic field receives the text as typed, so both fields read the same even in the middle of an
  // entry.
  if (DimensionsLinkAngles()) {
    slantAngle = italicAngle = angle;
    SetDlgItemText(kItalicField, typed.c_str());
  }
  if (font) font->info.slant_angle = -slantAngle;
  sample->Redraw();
}

void CTTO_Dimensions::OnLinkAnglesToggled() {
  UpdateData(true);
  // When the link is turned on with different angles, the slant wins and the italic angle follows
  // it.
  if (DimensionsLinkAngles() && slantAngle != italicAngle) {
    italicAngle = slantAngle;
    UpdateData(false);
  }
}

// The exchange changes masterIndex but not master, so StoreToFont still writes the fields to the
// master they were typed for. Only then does master move and the new values load. Setting master
// first would copy the old master's numbers over the new one.
void CTTO_Dimensions::OnMasterChosen() {
  UpdateData(true);
  StoreToFont();
  master = masterIndex;
  LoadFromFont();
  UpdateData(false);
}

// The measured values land in the font's master record and come to the page through LoadFromFont,
// which replaces edits not yet stored. The italic angle is set after that call, since the call
// would overwrite it: bit 0 of font_style gives -12, otherwise 0. This angle reaches the font only
// with StoreToFont.
void CTTO_Dimensions::OnAutoDimensions() {
  if (!font) return;
  font->MeasureVerticalMetrics(master, 15);
  LoadFromFont();
  italicAngle = (font->info.font_style & 1) ? -12.0 : 0.0;
  UpdateData(false);
  HideGuide();
}

LRESULT CTTO_Dimensions::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A field the pointer enters shows its guide; a typed value moves it.
  switch (message) {
    case kMsgControlNotify | uint32_t(kAscenderField):
      OnAscenderEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kCapsField):
      OnCapsEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kDescenderField):
    case kMsgControlNotify | uint32_t(kLineGapField):
      OnDescenderEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kXHeightField):
      OnXHeightEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kItalicField):
      OnItalicAngleEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kSlantField):
      OnSlantAngleEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoDimensionsButton):
      OnAutoDimensions();
      return 1;
    case kMsgControlNotify | uint32_t(kMasterList):
      OnMasterChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kLinkAnglesBox):
      OnLinkAnglesToggled();
      return 1;
    case kMsgMouseEntered | uint32_t(kAscenderField):
      ShowAscenderGuide();
      return 1;
    case kMsgMouseEntered | uint32_t(kCapsField):
      ShowCapsGuide();
      return 1;
    case kMsgMouseEntered | uint32_t(kDescenderField):
    case kMsgMouseEntered | uint32_t(kLineGapField):
      ShowDescenderGuide();
      return 1;
    case kMsgMouseEntered | uint32_t(kXHeightField):
      ShowXHeightGuide();
      return 1;
    case kMsgMouseEntered | uint32_t(kItalicField):
      ShowItalicGuide();
      return 1;
    // The slant has no guide, so entering its field removes the one shown before.
    case kMsgMouseEntered | uint32_t(kSlantField):
      HideGuide();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Units per em ------------------------------------------------------------------

CTTO_UPM::CTTO_UPM(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_UPM::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kUpmField, upmText);
  // The box writes to state shared outside this page, so the exchange alone changes it.
  DDX_Value(dx, kScaleOnUpmBox, TheFontInfoState().scaleOnUpmChange);
}

void CTTO_UPM::LoadFromFont() {
  // The page edits a pending value, not info.upm. A pending value of 0 or less counts as unset and
  // is replaced by the font's current upm; without a font the page shows 1000.
  upmValue = font ? font->upmBeforeEdit : 1000;
  if (font && upmValue <= 0) upmValue = font->info.upm;
  upmText = std::to_string(upmValue).c_str();
}

// Text that is not a number keeps the previous value. Otherwise it is limited to 1 to 16000, and
// the font gets at least 16: "20000" gives 16000, while "8" leaves 8 on the page and puts 16 in
// the font.
void CTTO_UPM::StoreToFont() {
  int read = 0;
  if (std::sscanf(upmText.c_str(), " %d", &read) == 1) upmValue = std::clamp(read, 1, 16000);
  if (font) font->upmBeforeEdit = uint32_t(upmValue) >= 16 ? upmValue : 16;
}

// Takes over the source's current upm as this font's pending one, so info.upm does not change
// here. Only mode 1 refreshes the page, and the result is 1 even when nothing was copied.
int CTTO_UPM::CopyFromFont(FONT* source, int mode) {
  if (source && font) {
    font->upmBeforeEdit = source->info.upm;
    if (mode == 1) {
      LoadFromFont();
      UpdateData(false);
    }
  }
  return 1;
}

// Vertical metrics ------------------------------------------------------------------

const int32_t CTTO_VMetrics::kFields[kValueCount] = {1676, 1674, 1672, 1673, 1677, 1678, 1666, 1667, 1700, 1472, 1701};

CTTO_VMetrics::CTTO_VMetrics(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_VMetrics::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kAutoRadio, mode);
  // Field ids and values are paired by index, so the order of kFields has to agree with the value
  // constants.
  for (int v = 0; v < kValueCount; ++v) DDX_EditInt(dx, kFields[v], values[v]);
  DDX_Value(dx, kFlag20Box, flag20);
  DDX_Text(dx, kUpmLabel, upmText);
}

int CTTO_VMetrics::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Holds only while there is no font; otherwise LoadFromFont sets the mode from the font's own
  // flag.
  mode = AfxGetOptionsOrDefaults().TTEAutoWinAscDesc == 0 ? 1 : 0;
  SetIconOf(this, kAutoMetricsButton, kMeasureIcon);
  SetIconOf(this, kStrikeoutButton, kMeasureIcon);
  LoadFromFont();
  UpdateData(false);
  // Comes last because it depends on the final mode.
  EnableCustomControls();
  return 1;
}

// Gives the font's value in TrueType units, unscaled and with the Windows descent positive. The
// default case is the average width. The caller makes sure there is a font.
int32_t CTTO_VMetrics::StoredValue(int v) const {
  const TTINFO& tt = font->ttInfo;
  switch (v) {
    case kHheaLineGap:
      return tt.hhea_line_gap;
    case kHheaAscender:
      return tt.hhea_ascender;
    case kHheaDescender:
      return tt.hhea_descender;
    case kTypoLineGap:
      return tt.os2_s_typo_line_gap;
    case kTypoAscender:
      return tt.os2_s_typo_ascender;
    case kTypoDescender:
      return tt.os2_s_typo_descender;
    case kWinAscent:
      return tt.os2_us_win_ascent;
    case kWinDescent:
      return tt.os2_us_win_descent;
    case kStrikeoutPosition:
      return tt.os2_y_strikeout_position;
    case kStrikeoutSize:
      return tt.os2_y_strikeout_size;
    default:
      return tt.os2_x_avg_width;
  }
}

void CTTO_VMetrics::LoadFromFont() {
  if (!font) return;
  // The values are shown in the units the font is about to have; without a pending size these are
  // its current ones.
  const int32_t pending = font->upmBeforeEdit > 0 ? font->upmBeforeEdit : font->info.upm;
  const int32_t ttUpm = font->ttInfo.head_units_per_em;
  // The scale box appears only when the two sizes differ. With 1000 pending and 2048 TrueType
  // units the scale is about 0.488, and a stored ascender of 1536 shows as 750. A TrueType size of
  // 0 gives no ratio, so the scale stays 1.
  if (pending != ttUpm && ttUpm > 0) {
    EnableDlgItem(kScaleBox, true);
    ShowDlgItem(kScaleBox, 1);
    SetDlgItemValue(kScaleBox, VMetricsScaled() ? 1 : 0);
    scale = VMetricsScaled() ? double(pending) / ttUpm : 1.0;
  } else {
    EnableDlgItem(kScaleBox, false);
    ShowDlgItem(kScaleBox, 0);
    scale = 1.0;
  }
  for (int v = 0; v < kValueCount; ++v) {
    // The unrounded original is kept beside the shown value, because StoreToFont needs it for
    // fields that were not edited.
    stored_[v] = StoredValue(v);
    values[v] = RoundHalfDown(stored_[v] * scale);
  }
  // The Windows descent is stored positive but shown negative, like the other descenders;
  // StoreToFont reverses the sign.
  values[kWinDescent] = -values[kWinDescent];
  // The average the font is written with: the user's, the one read from
  // its font file (kept negated) while its advances still give it, or the
  // one its advances give.
  const int os2Version = Os2VersionWritten(font->ttInfo, AfxGetOptionsOrDefaults().TTEVersionOS2);
  values[kAvgWidth] = RoundHalfDown(font->Os2AverageWidthToWrite(os2Version) * scale);
  // Copied after the sign change and the average width are in place. Taken earlier, these two
  // would look edited to StoreToFont.
  std::copy(values, values + kValueCount, loaded_);
  loadedScale_ = scale;
  char text[160];
  std::snprintf(text, sizeof text, FrameText("IDSD_CURRENT_TT_UPM_SIZE_IS_D").c_str(), int(ttUpm));
  upmText = text;
  mode = (font->ttInfo.head_flags & kCustomModeFlag) ? 1 : 0;
  flag20 = (font->ttInfo.head_flags & kFlag20) ? 1 : 0;
}

void CTTO_VMetrics::StoreToFont() {
  if (!font) return;
  // The mode is also kept as the program's default, besides the flag in the font.
  if (OPTIONS* options = AfxGetOptions()) options->TTEAutoWinAscDesc = mode == 0 ? 1 : 0;
  TTINFO& tt = font->ttInfo;
  // A value shown as it was loaded keeps the font's value; a typed one is
  // taken back to the font's units.
  auto back = [&](int v) {
    // Converting back would lose precision: 1537 of 2048 units shows as 750 at an upm of 1000, and
    // 750 converts back to 1536. An untouched field therefore returns the stored 1537. A change of
    // scale also counts as an edit.
    if (values[v] == loaded_[v] && scale == loadedScale_) return stored_[v];
    const int32_t shown = v == kWinDescent ? -values[v] : values[v];
    return scale != 0 ? RoundHalfDown(shown / scale) : shown;
  };
  // In automatic mode the flag stays cleared and the line gaps, ascenders and descenders in the
  // font keep their values.
  tt.head_flags &= ~kCustomModeFlag;
  if (mode != 0) {
    tt.head_flags |= kCustomModeFlag;
    tt.hhea_line_gap = int16_t(back(kHheaLineGap));
    tt.hhea_ascender = int16_t(back(kHheaAscender));
    tt.hhea_descender = int16_t(back(kHheaDescender));
    tt.os2_s_typo_line_gap = back(kTypoLineGap);
    tt.os2_s_typo_ascender = back(kTypoAscender);
    tt.os2_s_typo_descender = back(kTypoDescender);
    // A VDMX table lists heights worked out for particular Windows ascent and descent values, so
    // it is dropped when either changes. The pointer and count are reset with it, so the freed
    // array is not used again.
    const int32_t a = back(kWinAscent), d = back(kWinDescent);
    if (a != tt.os2_us_win_ascent || d != tt.os2_us_win_descent) {
      tt.os2_us_win_ascent = uint16_t(std::clamp(a, 0, 0xFFFF));
      tt.os2_us_win_descent = uint16_t(std::clamp(d, 0, 0xFFFF));
      delete[] tt.vdmx;
      tt.vdmx = nullptr;
      tt.vdmx_count = 0;
    }
  }
  // The strikeout values and the average width lie outside the custom mode and are stored in
  // either mode.
  tt.os2_y_strikeout_position = back(kStrikeoutPosition);
  tt.os2_y_strikeout_size = back(kStrikeoutSize);
  // A negative average width is not stored; the font keeps the one it has.
  if (values[kAvgWidth] >= 0) {
    // A width shown as 0 for a stored value below 1 stays as stored.
    tt.os2_x_avg_width = back(kAvgWidth);
  }
  if (flag20)
    tt.head_flags |= kFlag20;
  else
    tt.head_flags &= ~kFlag20;
  // What is stored is what the page shows from now on.
  for (int v = 0; v < kValueCount; ++v) stored_[v] = StoredValue(v);
  std::copy(values, values + kValueCount, loaded_);
  loadedScale_ = scale;
}

// Switches the controls lying between the custom radio button and the end of the band, one pixel
// inside both. Placement in the dialog decides which controls belong to the mode.
void CTTO_VMetrics::EnableCustomControls() {
  if (!GetPane()) return;
  EnableControlsBetween(DlgItemClientRect(kCustomRadio).bottom + 1, DlgItemClientRect(kCustomBandEnd).top - 1,
                        mode == 1);
}

void CTTO_VMetrics::OnMetricsModeChanged(int32_t clicked) {
  mode = clicked == kAutoRadio ? 0 : 1;
  EnableCustomControls();
}

void CTTO_VMetrics::OnValueEdited() {
  // Only a typed value (not a visit of the field) chooses the custom mode.
  if (mode == 1) return;
  mode = 1;
  // The two buttons are set directly, since a full exchange would rewrite the field the user is
  // typing in.
  SetDlgItemValue(kAutoRadio, 0);
  SetDlgItemValue(kCustomRadio, 1);
  EnableCustomControls();
}

void CTTO_VMetrics::OnScaleChanged() {
  if (!font) return;
  const int32_t checked = GetDlgItemValue(kScaleBox) ? 1 : 0;
  if (checked == VMetricsScaled()) return;
  // The values go back to the font's units with the old scale, and only then does the switch
  // change and LoadFromFont compute the new scale. An unchanged box has already returned.
  StoreToFont();
  VMetricsScaled() = checked;
  LoadFromFont();
  UpdateData(false);
}

void CTTO_VMetrics::OnAutoStrikeout() {
  if (!font) return;
  // Brings the typed values into the members first; the exchange at the end would otherwise
  // replace them with older ones.
  UpdateData(true);
  const int32_t pending = font->upmBeforeEdit > 0 ? font->upmBeforeEdit : font->info.upm;
  // For a pending upm of 1000 this gives a size of 50 and a position of 250.
  values[kStrikeoutSize] = RoundHalfDown(pending * 0.05);
  values[kStrikeoutPosition] = RoundHalfDown(pending * 0.25);
  UpdateData(false);
}

void CTTO_VMetrics::OnAutoMetrics() {
  ComputeAutoMetrics();
  // StoreToFont writes the vertical metrics only in custom mode, so without this the computed
  // values would not reach the font.
  mode = 1;
  UpdateData(false);
}

void CTTO_VMetrics::ComputeAutoMetrics() {
  if (!font) return;
  int32_t a = 0, d = 0;
  auto contribute = [&](const GLYPH* g) {
    if (!g) return;
    __RECT<short> box{};
    g->GetBoundingBox(0, &box, font->glyphs, 0, 1);
    if (box.left > box.right) return;  // an empty glyph
    // In this box bottom holds the highest y and top the lowest: a glyph from -210 to 730 raises a
    // to at least 730 and d to at least 210. Both start at 0, so a glyph wholly above the baseline
    // does not affect the descent.
    a = std::max<int32_t>(a, box.bottom);
    d = std::max<int32_t>(d, -box.top);
  };
  // Charset 2 is the Windows symbol charset, whose characters sit at 0xF000 plus the code: 32
  // becomes 0xF020. Other fonts use the code page, whose entries start at element 1, or the plain
  // code when there is no page.
  const bool symbol = font->info.ms_charset == 2;
  const int32_t* codePage = CodePageByIndex(0);
  auto codeOf = [&](int c) -> int32_t { return symbol ? 0xF000 + c : codePage ? codePage[1 + c] : c; };
  // There are three ways to find the glyphs of the character set: by cell when the font is not
  // mapped by Unicode, through the Unicode index when there is one, and otherwise by a search
  // through every glyph's code points.
  if (!font->IsUnicodeMapped()) {
    if (font->cellCount <= 0 || font->lastCell < 0) return;
    for (int c = 32; c <= 255 && c <= font->lastCell; ++c) contribute(font->GetGlyphAtCell(c));
  } else if (font->unicodeToGlyph) {
    for (int c = 32; c <= 255; ++c) {
      const int32_t u = codeOf(c);
      // The index is addressed by 16-bit codes, so a negative or larger code would read outside
      // it. An entry of 0xFFFF means that no glyph has the code.
      if (u < 0 || u > 0xFFFF) continue;
      const uint16_t g = font->unicodeToGlyph[u];
      if (g != 0xFFFF && g < font->GlyphCount()) contribute(font->GetGlyph(g));
    }
  } else {
    std::vector<int32_t> wanted;
    for (int c = 0; c < 256; ++c) wanted.push_back(codeOf(c));
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      const int count = glyph->UnicodeCount();
      for (int i = 0; i < count; ++i) {
        const uint32_t u = glyph->GetUnicode(i);
        const bool fits =
            symbol ? (u >= 0xF020 && u <= 0xF0FF) : std::find(wanted.begin(), wanted.end(), int32_t(u)) != wanted.end();
        // One matching code point is enough; measuring the glyph again for another would not
        // change the result.
        if (fits) {
          contribute(glyph);
          break;
        }
      }
    }
  }
  // The Windows and hhea pairs get the same extents. The Windows descent is set negative here
  // because that is how the page holds it.
  values[kWinAscent] = a;
  values[kWinDescent] = -d;
  values[kHheaAscender] = a;
  values[kHheaDescender] = -d;
  values[kHheaLineGap] = RoundHalfDown((a - d) * 0.038);
  MASTERRECORD& m0 = font->masters.masters[0];
  // MeasureVerticalMetrics writes its result into the master record, which m0 refers to. The
  // record's own values and the modified mark are saved here and put back afterwards, so computing
  // a proposal does not change the font.
  const int32_t keptAscender = m0.ascender, keptDescender = m0.descender;
  const int32_t keptModified = font->modified;
  font->MeasureVerticalMetrics(0, 3);
  values[kTypoAscender] = m0.ascender;
  values[kTypoDescender] = m0.descender;
  m0.ascender = keptAscender;
  m0.descender = keptDescender;
  font->modified = keptModified;
  values[kTypoLineGap] = RoundHalfDown((a - d) * 0.075);
}

LRESULT CTTO_VMetrics::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Only the first eight fields choose the custom mode. The strikeout and average width fields
  // come after them in kFields and can be edited in automatic mode.
  for (int v = 0; v < kCustomValueCount; ++v)
    if (message == (kMsgControlNotify | uint32_t(kFields[v]))) {
      OnValueEdited();
      return 1;
    }
  switch (message) {
    case kMsgControlNotify | uint32_t(kAutoMetricsButton):
      OnAutoMetrics();
      return 1;
    case kMsgControlNotify | uint32_t(kStrikeoutButton):
      OnAutoStrikeout();
      return 1;
    case kMsgControlNotify | uint32_t(kScaleBox):
      OnScaleChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoRadio):
    case kMsgControlNotify | uint32_t(kCustomRadio):
      // The low 16 bits of the message carry the control's id, which tells the two radio buttons
      // apart.
      OnMetricsModeChanged(int32_t(message & 0xFFFF));
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
