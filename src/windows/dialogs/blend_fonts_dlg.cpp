// The Blend Fonts dialog: the choice of fonts and settings, and the run of
// the blend from its OK button.
#include "windows/dialogs/blend_fonts_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/progress/status_dlg.h"
#include "framework/window_messages.h"
#include "geometry/editing/blend_fonts.h"
#include "model/font/font.h"
#include "windows/preview/font_preview.h"

namespace {

// Lets the user pick two open fonts, a destination and percentages, passes them to BlendFonts and
// reports the glyphs it left out. The settings sit in one static record, Choices(), which
// DoDataExchange reads and writes directly. The popups depend on one another: their entries carry
// open-font indexes as item data, and the second and destination lists leave out fonts chosen
// elsewhere, so the first is filled before the second and the second before the destination.
// Control notices reach WindowProc, which updates the members and then the controls. OnOK runs
// Blend while the popups can still be read, then closes.
constexpr size_t kMostNamesShown = 20;

// The name a font shows in the popups, and whether it is the font's own
// (the fallback text never matches a remembered name).
std::string PopupName(const FONT* font, bool* own = nullptr) {
  if (font)
    for (const char* name : {font->info.font_name, font->info.full_name, font->info.family_name})
      if (name && *name) {
        if (own) *own = true;
        return name;
      }
  if (own) *own = false;
  return FrameText("IDS_PROBLEM_WITH_THIS_FONT");
}

// Counts equal leading bytes, case-sensitively: "Sample Light" and "Sample Bold" share 7, the
// space included.
size_t CommonPrefix(const std::string& a, const std::string& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

int32_t ItemWithData(const CComboBox& popup, int32_t data) {
  for (int32_t i = 0; i < popup.GetCount(); ++i)
    if (int32_t(popup.GetItemData(i)) == data) return i;
  return -1;
}

// Keeps an old position valid after a list has shrunk: item 3 in a popup of 2 entries becomes 1,
// and an empty popup gives -1.
int32_t Clamped(int32_t item, const CComboBox& popup) { return std::min(item, popup.GetCount() - 1); }

int32_t RunBlendFontsDialog(AFXHost* parent, FrameDialogRecord& record) {
  CBlendFontsDlg dialog(parent);
  record.answer = dialog.DoModal();
  return record.answer;
}

}  // namespace

// With 20 names the whole list is shown; with 21, the first 20 and the ellipsis. No names leaves
// the request alone.
std::string BlendWarningDetail(const std::vector<std::string>& names) {
  std::string text = FrameText("IDSD_PLEASE_CHECK_ALL_GLYPHS");
  if (names.empty()) return text;
  text += "\n";
  for (size_t k = 0; k < names.size() && k < kMostNamesShown; ++k) text += (k ? ", " : "") + names[k];
  if (names.size() > kMostNamesShown) text += ", …";
  return text;
}

// Built on the first call and then shared by later dialog objects, which is how settings carry
// over from one opening to the next.
CBlendFontsDlg::Remembered& CBlendFontsDlg::Choices() {
  static Remembered choices;
  return choices;
}

void CBlendFontsDlg::ResetChoices() { Choices() = Remembered{}; }

CBlendFontsDlg::CBlendFontsDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// Defined where CFontPreview is a complete type: the header only forward-declares it, and the
// unique_ptr members need the full type to delete it.
CBlendFontsDlg::~CBlendFontsDlg() = default;

int32_t CBlendFontsDlg::ItemFont(const CComboBox& popup) {
  // An empty popup still answers its first item.
  const int32_t item = popup.GetCurSel();
  return item >= 0 && item < popup.GetCount() ? int32_t(popup.GetItemData(item)) : -1;
}

std::string CBlendFontsDlg::ItemName(const CComboBox& popup) {
  CRefString text;
  const int32_t item = popup.GetCurSel();
  if (item >= 0 && item < popup.GetCount()) popup.GetLBText(item, text);
  return text.c_str();
}

int32_t CBlendFontsDlg::FirstFont() const { return ItemFont(first_); }
int32_t CBlendFontsDlg::SecondFont() const { return ItemFont(second_); }
int32_t CBlendFontsDlg::Destination() const { return ItemFont(destination_); }

LRESULT CBlendFontsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kFirstFont):
      OnFirstFontChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kSecondFont):
      OnSecondFontChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kDestination):
      OnDestinationChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kModeBlend):
    case kMsgControlNotify | uint32_t(kModeMasters):
      // The read comes first because it also writes c.mode, which the next line then sets from the
      // button's id: 2059 - 2058 gives 1. It also saves typed values from the UpdateData(false) in
      // UpdateControls.
      UpdateData(true);
      Choices().mode = int32_t(message & 0xFFFF) - kModeBlend;
      OnModeChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kScopeAll):
    case kMsgControlNotify | uint32_t(kScopeSelected):
      UpdateData(true);
      Choices().scope = int32_t(message & 0xFFFF) - kScopeAll;
      UpdateData(false);
      return 1;
    case kMsgControlNotify | uint32_t(kPresetFirst):
    case kMsgControlNotify | uint32_t(kPresetFirst + 1):
      UpdateData(true);
      preset_ = int32_t(message & 0xFFFF) - kPresetFirst;
      UpdateData(false);
      return 1;
    case kMsgControlNotify | uint32_t(kSameValue):
      OnSameValueChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kCompatibleFirst):
      OnCompatibleFirstChanged();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CBlendFontsDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kFirstFont, first_);
    DDX_Control(dx, kSecondFont, second_);
    DDX_Control(dx, kDestination, destination_);
    DDX_Control(dx, kVertical, verticalSpin_);
    DDX_Control(dx, kHorizontal, horizontalSpin_);
    bound_ = true;
  }
  // The exchange works on the shared record itself, so values read here remain for the next
  // opening even if this dialog is cancelled.
  Remembered& c = Choices();
  DDX_Value(dx, kKeepPrevious, c.keepPrevious);
  DDX_Radio(dx, kScopeAll, c.scope);
  DDX_Value(dx, kVertical, c.vertical);
  DDX_Value(dx, kHorizontal, c.horizontal);
  DDX_Value(dx, kStrict, c.strict);
  DDX_Value(dx, kCompatibleFirst, c.compatibleFirst);
  DDX_Value(dx, kSameValue, c.sameValue);
  DDX_Radio(dx, kModeBlend, c.mode);
  DDX_Radio(dx, kPresetFirst, preset_);
  DDX_Text(dx, kAxisName, axisName_);
  DDX_Text(dx, kTitle, title_);
  // Selections travel as popup positions, not font indexes. A rebuilt list must update its
  // position member, or the next UpdateData(false) selects the old one again.
  if (dx->m_bSaveAndValidate) {
    firstItem_ = first_.GetCurSel();
    secondItem_ = second_.GetCurSel();
    destinationItem_ = destination_.GetCurSel();
  } else {
    first_.SetCurSel(firstItem_);
    second_.SetCurSel(secondItem_);
    destination_.SetCurSel(destinationItem_);
  }
}

void CBlendFontsDlg::FillFirstFonts() {
  Remembered& c = Choices();
  OPENFONTLIST& fonts = TheFontList();
  first_.ResetContent();
  int32_t preferred = -1;
  // Without keepPrevious the current font is preselected, and clearing firstName stops an earlier
  // choice from matching. With it, preferred stays -1 until a remembered name is found.
  if (!c.keepPrevious) {
    preferred = fonts.Count() > 0 ? fonts.current : -1;
    c.firstName.clear();
  }
  bool matched = false;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    bool own = false;
    const std::string name = PopupName(fonts.GetFont(i), &own);
    const int32_t item = first_.AddString(name.c_str());
    first_.SetItemData(item, uint32_t(i));
    if (i == preferred && name != c.firstName) c.firstName.clear(), c.secondName.clear(), c.destinationName.clear();
    // Nothing stops a later match from replacing an earlier one, so among fonts of the same name
    // the last is selected.
    if (own && !c.firstName.empty() && name == c.firstName) {
      firstItem_ = item;
      preferred = i;
      matched = true;
    }
  }
  if (!matched && preferred >= 0) firstItem_ = ItemWithData(first_, preferred);
  first_.SetCurSel(firstItem_);
}

void CBlendFontsDlg::FillSecondFonts() {
  const Remembered& c = Choices();
  OPENFONTLIST& fonts = TheFontList();
  const int32_t firstFont = FirstFont();
  const int32_t destination = c.mode == 0 ? Destination() : -1;
  bool firstOwn = false;
  const std::string firstName = firstFont >= 0 ? PopupName(fonts.GetFont(firstFont), &firstOwn) : "";
  second_.ResetContent();
  int32_t remembered = -1, candidate = -1;
  size_t longest = 0;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    if (i == firstFont || i == destination) continue;
    bool own = false;
    const std::string name = PopupName(fonts.GetFont(i), &own);
    const int32_t item = second_.AddString(name.c_str());
    second_.SetItemData(item, uint32_t(i));
    if (c.keepPrevious) {
      if (own && remembered < 0 && name == c.secondName) remembered = item;
    } else if (firstOwn && !firstName.empty()) {
      if (own && remembered < 0 && !name.empty() && name == c.secondName) remembered = item;
      // The longest shared beginning picks a likely partner: for "Sample Light", "Sample Bold"
      // shares 7 bytes and beats "Sans" with 2. On a tie the earlier entry stays, as only a longer
      // prefix replaces it.
      const size_t common = own ? CommonPrefix(name, firstName) : 0;
      if (common >= 1 && common > longest) {
        longest = common;
        candidate = item;
      }
    }
  }
  // A remembered name comes before the best prefix, and that before the old position, cut to the
  // new list's length.
  secondItem_ = remembered >= 0 ? remembered : candidate >= 0 ? candidate : Clamped(secondItem_, second_);
  second_.SetCurSel(secondItem_);
}

void CBlendFontsDlg::FillDestinations() {
  const Remembered& c = Choices();
  OPENFONTLIST& fonts = TheFontList();
  const int32_t firstFont = FirstFont(), secondFont = SecondFont();
  destination_.ResetContent();
  // The new-font entry goes in first, so position 0 means a new font throughout the dialog, and
  // Destination() answers -1 for it.
  destination_.SetItemData(destination_.AddString(FrameText("IDSD_NEW_FONT").c_str()), uint32_t(-1));
  int32_t remembered = -1;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const FONT* font = fonts.GetFont(i);
    if (i == firstFont || i == secondFont || !font || font->LayerCount() > 1) continue;
    bool own = false;
    const std::string name = PopupName(font, &own);
    const int32_t item = destination_.AddString(name.c_str());
    destination_.SetItemData(item, uint32_t(i));
    if (own && remembered < 0 && !c.destinationName.empty() && name == c.destinationName) remembered = item;
  }
  destinationItem_ = remembered >= 0 ? remembered : Clamped(destinationItem_, destination_);
  destination_.SetCurSel(destinationItem_);
}

int CBlendFontsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  preset_ = 0;
  axisName_ = "Weight";
  // The popups' menus outlive a dialog: nothing of the last one stays.
  first_.ResetContent();
  second_.ResetContent();
  destination_.ResetContent();
  fontCount_ = TheFontList().Count();
  // With fewer than two fonts the popups stay empty, FirstFont() and SecondFont() answer -1, and
  // OK closes the dialog without blending.
  if (fontCount_ > 1) {
    verticalSpin_.SetRange(0, 100);
    horizontalSpin_.SetRange(0, 100);
    // Starting positions, kept by the fill calls when no name or prefix decides. Each fill reads
    // the selections made before it; the destination popup is still empty while the second list is
    // built, so it excludes nothing there.
    destinationItem_ = 0;
    firstItem_ = 0;
    secondItem_ = 1;
    FillFirstFonts();
    FillSecondFonts();
    FillDestinations();
    // A new font has no glyph selection to restrict the blend to.
    if (destinationItem_ == 0) Choices().scope = 0;
  }
  for (auto [preview, place] : {std::pair{&firstPreview_, int32_t(kFirstPreview)}, {&secondPreview_, kSecondPreview}}) {
    Rect r{0, 0, 60, 300};
    if (AFXHost* item = FindChildPane(place) ? GetDlgItem(place) : nullptr) {
      item->GetWindowRect(&r);
      ScreenToClientRect(&r);
    }
    *preview = std::make_unique<CFontPreview>();
    (*preview)->themeFrame = 1;
    (*preview)->Create(0x50000000u, r, this, place + 100);
    (*preview)->SetText(FrameText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  }
  EnableDlgItem(kStrict, Choices().compatibleFirst != 0);
  UpdatePreviews();
  UpdateControls();
  return 1;
}

void CBlendFontsDlg::UpdateControls() {
  const Remembered& c = Choices();
  const bool blend = c.mode == 0;
  for (int32_t id : {kScopeAll, kScopeSelected, kHorizontalLabel, kHorizontal, kSameValue}) EnableDlgItem(id, blend);
  ShowDlgItem(kDestination, blend ? 5 : 0);
  ShowDlgItem(kDestinationLabel, blend ? 5 : 0);
  ShowDlgItem(kAxisName, blend ? 0 : 5);
  ShowDlgItem(kAxisLabel, blend ? 0 : 5);
  EnableDlgItem(kScopeSelected, blend && destinationItem_ > 0);
  title_ = FrameText(blend ? "IDS_BL_TITLE1" : "IDS_BL_TITLE2").c_str();
  EnableDlgItem(kVertical, blend && !c.sameValue);
  EnableDlgItem(kVerticalLabel, blend && !c.sameValue);
  UpdateData(false);
}

void CBlendFontsDlg::UpdatePreviews() {
  if (firstPreview_) firstPreview_->SetFontAndLayout(TheFontList().GetFont(FirstFont()), 1);
  if (secondPreview_) secondPreview_->SetFontAndLayout(TheFontList().GetFont(SecondFont()), 1);
}

// UpdateData(true) overwrites firstItem_, so the old position is saved to tell a real change from
// picking the same entry again. The second list is rebuilt before the destinations, which leave
// out the font chosen in it.
void CBlendFontsDlg::OnFirstFontChanged() {
  const int32_t before = firstItem_;
  UpdateData(true);
  if (firstItem_ == before) return;
  Choices().secondName.clear();
  Choices().destinationName.clear();
  FillSecondFonts();
  FillDestinations();
  UpdateData(false);
  UpdatePreviews();
}

void CBlendFontsDlg::OnSecondFontChanged() {
  const int32_t before = secondItem_;
  UpdateData(true);
  if (secondItem_ == before) return;
  Choices().destinationName.clear();
  FillDestinations();
  UpdateData(false);
  UpdatePreviews();
}

void CBlendFontsDlg::OnDestinationChanged() {
  UpdateData(true);
  if (destinationItem_ <= 0) {
    Choices().scope = 0;
    EnableDlgItem(kScopeSelected, false);
    UpdateData(false);
  } else {
    EnableDlgItem(kScopeSelected, Choices().mode == 0);
  }
}

void CBlendFontsDlg::OnModeChanged() { UpdateControls(); }

void CBlendFontsDlg::OnSameValueChanged() {
  UpdateData(true);
  // With sameValue on, Blend takes the horizontal figure for both directions, so the vertical
  // field is disabled.
  const bool on = Choices().mode == 0 && !Choices().sameValue;
  EnableDlgItem(kVertical, on);
  EnableDlgItem(kVerticalLabel, on);
}

void CBlendFontsDlg::OnCompatibleFirstChanged() {
  UpdateData(true);
  EnableDlgItem(kStrict, Choices().compatibleFirst != 0);
}

void CBlendFontsDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (FirstFont() >= 0 && SecondFont() >= 0) Blend();
  AFXDialog::OnOK();
}

void CBlendFontsDlg::Blend() {
  Remembered& c = Choices();
  // Names are remembered rather than indexes, since the open-font list may have changed by the
  // next opening.
  c.firstName = ItemName(first_);
  c.secondName = ItemName(second_);
  const int32_t destinationIndex = c.mode == 0 ? Destination() : -1;
  c.destinationName = destinationIndex >= 0 ? ItemName(destination_) : "Untitled";
  OPENFONTLIST& fonts = TheFontList();
  const FONT* firstFont = fonts.GetFont(FirstFont());
  const FONT* secondFont = fonts.GetFont(SecondFont());
  if (!firstFont || !secondFont) return;

  BLENDFONTSPARAMS params;
  params.mode = c.mode;
  // Percentages are limited to 0 to 100 and become fractions: 50 gives 0.5, 130 gives 1.0.
  params.horizontal = std::clamp(c.horizontal, 0, 100) / 100.0;
  params.vertical = c.sameValue ? params.horizontal : std::clamp(c.vertical, 0, 100) / 100.0;
  params.compatibleFirst = c.compatibleFirst != 0;
  params.strict = c.strict != 0;
  params.preset = preset_;
  params.axisName = axisName_.c_str();
  FONT* destination = destinationIndex >= 0 ? fonts.GetFont(destinationIndex) : nullptr;
  params.destination = destination;
  // Only the cells selected in the destination's font window.
  std::vector<uint32_t> scope;
  if (destination && c.scope == 1) {
    // One bit per glyph in 32-bit words, rounded up: 33 glyphs take 2 words. Bits start clear, so
    // a null answer from the main frame selects no glyph.
    scope.assign(size_t(destination->GlyphCount() + 31) / 32, 0u);
    const auto* cells = reinterpret_cast<const std::vector<uint32_t>*>(AskMainFrame(18, destinationIndex));
    for (size_t cell = 0; cells && cell < cells->size() * 32; ++cell)
      if ((*cells)[cell / 32] >> (cell % 32) & 1u) {
        // The font window marks cells while the scope goes by glyph index, so set bits are
        // translated; cell 37 is bit 5 of word 1. Cells without a glyph in the destination are
        // skipped.
        const int32_t glyph = destination->CellToGlyphIndex(int32_t(cell));
        if (glyph >= 0 && glyph < destination->GlyphCount()) scope[size_t(glyph) / 32] |= 1u << (glyph % 32);
      }
    params.scope = &scope;
  }

  int32_t cancelled = 0;
  CStatusDlg::Begin(&cancelled);
  CStatusDlg::SetTextId("IDSD_PROCESSING");
  CStatusDlg::SetText2Id("IDSD_WORKING");
  CStatusDlg::SetRange(0, firstFont->GlyphCount());
  // The callback pumps events so that a click on Cancel can arrive during the blend; its answer
  // turns false once either cancel sign is seen.
  BLENDFONTSRESULT result = BlendFonts(firstFont, secondFont, params, [&](int32_t i) {
    CStatusDlg::PumpEvents();
    CStatusDlg::SetPos(i);
    CStatusDlg::PumpEvents();
    return !cancelled && !CStatusDlg::IsCancelled();
  });
  CStatusDlg::End();

  // release() gives up ownership, so from here the new font belongs to the receiver of
  // kPanelAddFont. An open destination was changed in place and needs a change notice instead.
  if (result.newFont) {
    SendPanelCommand(kPanelAddFont, reinterpret_cast<intptr_t>(result.newFont.release()));
  } else if (destination) {
    NotifyFontGlyphChanged(-1, destination);
  }
  notBlended_ = result.notBlended;
  if (!notBlended_.empty())
    FrameMessage(AfxGetMainWnd(), FrameText("IDSD_SOME_GLYPHS_HAVE_DIFFERENT"), BlendWarningDetail(notBlended_),
                 "IDSD_OK", nullptr);
}

void RegisterBlendFontsDialog() { RegisterFrameDialog(FrameDialogKind::kBlendFonts, RunBlendFontsDialog); }
