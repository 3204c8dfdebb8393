// The font dialog, its preview caption, its lists and the static text that
// fits its height.
#include "framework/font_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/code_panes.h"
#include "framework/string_utils.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "platform/carbon/unicode_text.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"
#include "render/engines/font_list.h"

namespace {

// Runs a modal chooser that edits a caller's font record, and holds the one installed-font list
// behind it. The constructor turns the record into family, style and size. DoModal fills the list
// before it creates the window, because OnInitDialog builds its rows from that list. While the
// dialog runs, WindowProc pulls the controls into the members, derives the font id from the picked
// row and pushes the values back to the controls and the preview. OnOK turns the font id back into
// a family and style, which DoModal then writes to the record.
FIEFontList* gFontList = nullptr;

std::string FamilyName(FIEFontList* list, uint32_t family) {
  char buffer[513];
  uint32_t length = sizeof buffer;
  if (FIE_GetFontFamilyName(list, family, buffer, &length) != 0) return {};
  return std::string(buffer, length);
}

// Reads one face; font and name may each be null when the caller has no use for them. On failure
// both are left as they were, so callers set their id to 0 beforehand. The name is taken by the
// returned length, not by a terminator.
bool FamilyMember(FIEFontList* list, uint32_t family, uint32_t member, ATSUFontID* font, std::string* name) {
  char buffer[513];
  uint32_t length = sizeof buffer;
  uint32_t id = 0;
  if (FIE_GetFamilyMember(list, family, member, &id, buffer, &length) != 0) return false;
  if (font) *font = id;
  if (name) name->assign(buffer, length);
  return true;
}

}  // namespace

// CFontCaption ---------------------------------------------------------------------

CFontCaption::CFontCaption(const SPaneInfo& info) : LPane(info) { ATSUCreateStyle(&style_); }

CFontCaption::CFontCaption(LStream* stream) : LPane(stream) { ATSUCreateStyle(&style_); }

CFontCaption::~CFontCaption() { ATSUDisposeStyle(style_); }

void CFontCaption::SetFont(ATSUFontID font, int32_t size) {
  font_ = font;
  size_ = size;
  // The size attribute is a 16.16 fixed-point number, so 12 points become 12 << 16 = 0x000C0000.
  Fixed fixedSize = Fixed(size << 16);
  const ATSUAttributeTag tags[] = {kATSUFontTag, kATSUSizeTag};
  const uint32_t sizes[] = {sizeof font, sizeof fixedSize};
  const void* values[] = {&font, &fixedSize};
  ATSUSetAttributes(style_, 2, tags, sizes, values);
  Refresh();
}

void CFontCaption::SetText(const std::string& utf8) {
  text_ = utf8;
  Refresh();
}

void CFontCaption::DrawSelf() {
  Rect frame;
  if (!CalcLocalFrameRect(frame)) return;
  // Erased before the early return below, so a caption without a font or text shows as an empty
  // frame, not as its previous content.
  EraseRect(&frame);
  Rect inner = frame;
  inner.left = int16_t(inner.left + 2);
  inner.top = int16_t(inner.top + 2);
  inner.right = int16_t(inner.right - 2);
  inner.bottom = int16_t(inner.bottom - 2);
  std::u16string text;
  if (!font_ || text_.empty() || !vx::carbon::Utf8ToUtf16(text_, text)) return;
  // The old clip is saved and put back at the end, since clipping to the inner rectangle would
  // otherwise carry over to whatever is drawn next in this port.
  RgnHandle saved = NewRgn();
  GetClip(saved);
  ClipRect(&inner);
  ATSUTextLayout layout = nullptr;
  if (ATSUCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text.data()), uint32_t(text.size()), style_,
                                      &layout) == noErr) {
    ATSFontMetrics metrics;
    int32_t ascent = size_;
    // The metric is a fraction of the font size: an ascent of 0.9 at 24 points gives 21.6 + 0.5,
    // cut to 22 pixels. That places the baseline so the tallest letters start at the inner top.
    // Without metrics the whole size serves as the ascent.
    if (ATSFontGetHorizontalMetrics(font_, &metrics) == noErr) ascent = int32_t(metrics.ascent * float(size_) + 0.5f);
    ATSUDrawText(layout, frame.left + 2, frame.top + 2 + ascent);
    ATSUDisposeTextLayout(layout);
  }
  SetClip(saved);
  DisposeRgn(saved);
}

// CDynHeightStaticText -------------------------------------------------------------

void CDynHeightStaticText::SetText(const std::string& utf8) {
  std::string text = utf8.substr(0, 255);
  std::replace(text.begin(), text.end(), '\n', '\r');
  LStaticText::SetText(text);
  SDimension16 size;
  GetFrameSize(size);
  int32_t needed = GetWrappedTextHeight(text.c_str(), int32_t(text.size()), -1, size.width);
  // Positive to grow, negative to shrink. With a height of 16 and 48 needed, d is 32: a sibling
  // that starts at or below the old bottom moves down 32 and the enclosing view or window gets 32
  // taller.
  int32_t d = needed - size.height;
  if (d == 0) return;
  SPoint32 where = GetFrameLocationInSuper();
  // Taken before the resize, because the siblings are still laid out against the old bottom edge.
  // Panes beside the text start above it and stay where they are.
  int32_t oldBottom = where.v + size.height;
  ResizeFrameBy(0, int16_t(d), true);
  LView* super = GetSuperView();
  if (!super) return;
  for (LPane* pane : super->GetSubPanes())
    if (pane != this && pane->GetFrameLocationInSuper().v >= oldBottom) pane->MoveBy(0, d, true);
  // A window is resized through its content bounds; a plain view just changes its frame, and the
  // views around that view are not adjusted here.
  if (auto* window = dynamic_cast<LWindow*>(super)) {
    Rect bounds;
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &bounds);
    bounds.bottom = int16_t(bounds.bottom + d);
    window->DoSetBounds(bounds);
  } else {
    super->ResizeFrameBy(0, int16_t(d), true);
  }
}

// CFontDialog ----------------------------------------------------------------------

namespace {

LPane* MakeFontCaption(LStream* stream) { return new CFontCaption(stream); }

}  // namespace

void CFontCaption::RegisterPaneClass() {
  URegistrar::RegisterClass({FourCC("CFct"), MakeFontCaption, PaneStreamFields(), 200, 40});
}

// Row numbers of the size list are indexes into this vector, so sizeIndex_ can be used for both.
// Size 12 is index 6; size 13 is not listed and gives -1.
const std::vector<int32_t>& CFontDialog::StandardSizes() {
  static const std::vector<int32_t> sizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 36, 48, 72, 96, 128};
  return sizes;
}

// The list is created on the first call and refreshed in place afterwards, so a pointer obtained
// earlier stays the current one until ReleaseFontList.
FIEFontList* CFontDialog::CacheFontList() {
  std::string status = vx::BundleCopyLocalizedString("IDSD_CACHING_ATSUI_FONTS", "IDSD_CACHING_ATSUI_FONTS");
  ShowStatusText(status.c_str());
  if (!gFontList)
    gFontList = FIE_CreateFontList();
  else
    FIE_RefreshFontList(gFontList);
  ShowStatusText("");
  return gFontList;
}

FIEFontList* CFontDialog::GetFontList() { return gFontList; }

void CFontDialog::ReleaseFontList() {
  if (gFontList) FIE_DisposeFontList(gFontList);
  gFontList = nullptr;
}

CFontDialog::CFontDialog(LOGFONT* record, uint32_t flags, AFXHost* parent)
    : AFXDialog(-1, parent), record_(record), flags_(flags) {
  CFontCaption::RegisterPaneClass();
  // Without a record, family, style and size stay 0 and DoModal has nothing to write back.
  if (record_) {
    CFont font;
    font.CreateFontIndirect(*record_);
    family_ = font.m_record.fontNumber;
    style_ = font.m_record.style;
    size_ = font.m_record.size;
  }
}

CFontDialog::~CFontDialog() {
  if (GetPane()) DestroyWindow();
}

int CFontDialog::DoModal() {
  CacheFontList();
  std::string title = vx::BundleCopyLocalizedString("IDSD_FONT_TITLE", "Font");
  CreateWindow(title.c_str(), 0x400000, Rect{100, 150, 430, 570}, parent_, -1);
  int result = AFXDialog::DoModal();
  // Cancel leaves the record untouched. On OK the font starts from the caller's record again and
  // only then takes the chosen family, style and size.
  if (result == 900 && record_) {
    CFont font;
    font.CreateFontIndirect(*record_);
    font.SetFontNumber(family_);
    font.m_record.style = style_;
    font.m_record.size = int16_t(size_);
    font.GetLogFont(record_);
  }
  return result;
}

CTextList* CFontDialog::List(int32_t id) { return dynamic_cast<CTextList*>(FindChildPane(id)); }

int CFontDialog::OnCreate(LPARAM lParam) {
  auto* view = dynamic_cast<LView*>(GetPane());
  if (!view) throw kErrNilP;
  auto info = [&](int32_t id, int32_t left, int32_t top, int32_t width, int32_t height) {
    return PaneInfoIn(view, id, left, top, width, height);
  };
  // None of these panes is kept in a member; the other methods find them through their ids, so an
  // id must match the one used in List, DoDataExchange and WindowProc.
  new CTextList(info(kFamilyList, 12, 12, 190, 200), this);
  new CTextList(info(kFaceList, 210, 12, 120, 200), this);
  new LEditText(info(kSizeField, 338, 12, 70, 20), dynamic_cast<LCommander*>(GetPane()), "", kSizeField);
  new CTextList(info(kSizeList, 338, 38, 70, 174), this);
  auto* caption = new CFontCaption(info(kPreview, 12, 220, 396, 56));
  caption->SetText(vx::BundleCopyLocalizedString("IDSD_FONT_SAMPLE", "AaBbCc 0123"));
  new LPushButton(info(901, 240, 290, 80, 20), 901, 0, 0, 0, vx::BundleCopyLocalizedString("IDSD_CANCEL", "Cancel"));
  new LPushButton(info(900, 328, 290, 80, 20), 900, 0, 0, 0, vx::BundleCopyLocalizedString("IDSD_OK", "OK"));
  return AFXDialog::OnCreate(lParam);
}

void CFontDialog::FillFaces(int32_t family) {
  CTextList* faces = List(kFaceList);
  if (!faces) return;
  faces->Clear();
  // A family of -1 (nothing selected) or a missing font list counts as no faces, which leaves the
  // list cleared.
  int32_t count = gFontList && family >= 0 ? FIE_CountFamilyMembers(gFontList, uint32_t(family)) : 0;
  for (int32_t j = 0; j < count; ++j) {
    ATSUFontID id = 0;
    std::string name;
    // The font id travels as the row's data, from which WindowProc reads it when a face is picked.
    if (FamilyMember(gFontList, uint32_t(family), uint32_t(j), &id, &name)) faces->AddRow(name, intptr_t(id));
  }
}

int CFontDialog::OnInitDialog() {
  ATSUFontID wanted = 0;
  font_ = 0;
  // Only the bold and italic bits choose a face; other style bits are left out of the lookup. If
  // no font answers, font_ stays 0 and no family gets selected.
  if (ATSUFONDtoFontID(family_, Style(style_ & (bold | italic)), &wanted) == noErr) font_ = wanted;
  CTextList* families = List(kFamilyList);
  if (families && gFontList) {
    families->Clear();
    int32_t n = FIE_CountFontFamilies(gFontList);
    for (int32_t f = 0; f < n; ++f) {
      ATSUFontID first = 0;
      // The row carries the font of the family's first face, which becomes the current font when
      // the person picks the family.
      FamilyMember(gFontList, uint32_t(f), 0, &first, nullptr);
      families->AddRow(FamilyName(gFontList, uint32_t(f)), intptr_t(first));
      // The first family that contains the font wins. Later families still get their row but are
      // no longer searched.
      if (familyIndex_ >= 0 || !font_) continue;
      int32_t members = FIE_CountFamilyMembers(gFontList, uint32_t(f));
      for (int32_t j = 0; j < members; ++j) {
        ATSUFontID id = 0;
        if (FamilyMember(gFontList, uint32_t(f), uint32_t(j), &id, nullptr) && id == font_) {
          familyIndex_ = f;
          faceIndex_ = j;
          break;
        }
      }
    }
    FillFaces(familyIndex_);
  }
  if (CTextList* sizes = List(kSizeList)) {
    sizes->Clear();
    for (int32_t s : StandardSizes()) sizes->AddRow(std::to_string(s));
  }
  const auto& standard = StandardSizes();
  auto it = std::find(standard.begin(), standard.end(), size_);
  sizeIndex_ = it == standard.end() ? -1 : int32_t(it - standard.begin());
  int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  // Comes after the lists are filled, since it selects rows in them by index.
  ShowValues();
  UpdatePreview();
  return r;
}

void CFontDialog::DoDataExchange(CDataExchange* dx) {
  LPane* field = FindChildPane(kSizeField);
  if (!field) throw kErrNilP;
  if (dx->m_bSaveAndValidate) {
    std::string text = field->GetText();
    char* end = nullptr;
    long size = std::strtol(text.c_str(), &end, 10);
    // Empty text, "0" or "40000" keeps the last good size. The upper bound matters because DoModal
    // narrows the size to 16 bits.
    if (end != text.c_str() && size > 0 && size <= 32767) size_ = int32_t(size);
    if (CTextList* l = List(kFamilyList)) familyIndex_ = l->GetSel();
    if (CTextList* l = List(kFaceList)) faceIndex_ = l->GetSel();
    if (CTextList* l = List(kSizeList)) sizeIndex_ = l->GetSel();
  } else {
    // Setting the text would otherwise broadcast a change of the size field, which WindowProc
    // answers by reading the half-updated controls back into the members.
    StBroadcastingStopper quiet(field);
    field->SetText(size_ > 0 ? std::to_string(size_) : std::string());
    if (CTextList* l = List(kFamilyList)) l->SetSel(familyIndex_);
    if (CTextList* l = List(kFaceList)) l->SetSel(faceIndex_);
    if (CTextList* l = List(kSizeList)) l->SetSel(sizeIndex_);
  }
}

void CFontDialog::ShowValues() { UpdateData(false); }

void CFontDialog::UpdatePreview() {
  // Without a font or a positive size the caption keeps what it last showed.
  if (auto* caption = dynamic_cast<CFontCaption*>(FindChildPane(kPreview)); caption && font_ && size_ > 0)
    caption->SetFont(font_, size_);
}

LRESULT CFontDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgListSelection + kFamilyList:
    case kMsgListDoubleClick + kFamilyList: {
      UpdateData(true);
      if (CTextList* families = List(kFamilyList); families && familyIndex_ >= 0)
        font_ = ATSUFontID(families->RowData(familyIndex_));
      FillFaces(familyIndex_);
      // The old face index belongs to the previous family's rows, so the first face is chosen,
      // matching the font taken from the family row. This has to follow UpdateData(true), which
      // overwrites faceIndex_ from the list.
      faceIndex_ = 0;
      ShowValues();
      UpdatePreview();
      // A double click on a family accepts the dialog; on a face or a size it is consumed without
      // closing.
      if (message == kMsgListDoubleClick + kFamilyList) OnOK();
      return 1;
    }
    case kMsgListSelection + kFaceList:
      UpdateData(true);
      if (CTextList* faces = List(kFaceList); faces && faceIndex_ >= 0) font_ = ATSUFontID(faces->RowData(faceIndex_));
      UpdatePreview();
      return 1;
    case kMsgListSelection + kSizeList:
      UpdateData(true);
      if (sizeIndex_ >= 0 && sizeIndex_ < int32_t(StandardSizes().size())) size_ = StandardSizes()[size_t(sizeIndex_)];
      ShowValues();
      UpdatePreview();
      return 1;
    case kMsgControlNotify + kSizeField: {
      UpdateData(true);
      const auto& standard = StandardSizes();
      auto it = std::find(standard.begin(), standard.end(), size_);
      sizeIndex_ = it == standard.end() ? -1 : int32_t(it - standard.begin());
      // Only the list's selection follows, and the field is not rewritten while the person types.
      // Typing "14" passes through "1", which selects nothing, and then reaches index 7.
      if (CTextList* l = List(kSizeList)) l->SetSel(sizeIndex_);
      UpdatePreview();
      return 1;
    }
    case kMsgListDoubleClick + kFaceList:
    case kMsgListDoubleClick + kSizeList:
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CFontDialog::OnOK() {
  UpdateData(true);
  int16_t family = 1;
  Style style = normal;
  // Several names of the font list share a family: the record keeps its own
  // name when that draws the chosen face.
  bool kept = false;
  // The plain style is tried first, so if the family gives the same font for several styles, the
  // record gets the simplest of them.
  for (Style s : {Style(normal), Style(bold), Style(italic), Style(bold | italic)}) {
    ATSUFontID id = 0;
    if (font_ && ATSUFONDtoFontID(family_, s, &id) == noErr && id == font_) {
      family = family_;
      style = s;
      kept = true;
      break;
    }
  }
  // Otherwise the font id names its own family and style; with no font, or when that lookup fails,
  // family 1 in the normal style is stored.
  if (!kept && (!font_ || ATSUFontIDtoFOND(font_, &family, &style) != noErr)) {
    family = 1;
    style = normal;
  }
  family_ = family;
  style_ = int16_t(style & 0xFF);
  // Ends the run with the result that makes DoModal write the record, so family_ and style_ must
  // be final by now.
  EndDialog(900);
}
