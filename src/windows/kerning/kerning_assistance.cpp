// The class kerning panel: its lists, preview, definitions and commands.
#include "windows/kerning/kerning_assistance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "controls/lists/list_ctrl.h"
#include "framework/window_messages.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/gdi_objects.h"
#include "model/font/class_check.h"
#include "model/font/class_equivalence.h"
#include "model/font/font_naming.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/kerning/kerning_shared.h"

namespace {

// The process-wide side of the row comparator: 0 the left flag, 1 the right.
int32_t gClassSortSide = 0;
// The comparator gets just two class indices, so SortList lends it the font and flags through
// these pointers. They are set only while SortRows runs; outside it every comparison answers 0.
const FONT* gClassSortFont = nullptr;
const EXARRAY<CLASSFLAGS>* gClassSortFlags = nullptr;

int CompareClassRows(intptr_t a, intptr_t b, intptr_t) {
  if (!gClassSortFont || !gClassSortFlags) return 0;
  const auto flagOf = [](intptr_t c) {
    if (c < 0 || c >= gClassSortFlags->count) return 0;
    const CLASSFLAGS& f = gClassSortFlags->data[c];
    return gClassSortSide == 0 ? f.left : f.right;
  };
  const int32_t fa = flagOf(a) ? 1 : 0, fb = flagOf(b) ? 1 : 0;
  // Ticked classes come first: with a ticked and b not, this gives 0 - 1 = -1 and a sorts ahead.
  // Equal ticks fall through to the key glyph comparison.
  if (fa != fb) return fb - fa;
  const int32_t ka = a < gClassSortFlags->count ? gClassSortFlags->data[a].keyGlyph : -1;
  const int32_t kb = b < gClassSortFlags->count ? gClassSortFlags->data[b].keyGlyph : -1;
  return CompareClassRowsByKey(gClassSortFont, ka, kb, a, b);
}

}  // namespace

// ---- CClassKerningListCtrl ----

LRESULT CClassKerningListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kLCLCCustomDraw) {
    auto* record = reinterpret_cast<LCLC_CustomDraw*>(lParam);
    LRESULT answer = 0;
    if (record && record->w[3] == 1) {
      answer = 32;
    } else if (record && record->w[3] == 0x30001 && panel) {
      // Sorting moves rows about, so the class is read from the row's item data and not taken from
      // the row number.
      const int32_t classIndex = int32_t(GetItemData(int32_t(record->w[7])));
      const int32_t marks = panel->MarksOf(classIndex, secondList);
      // The check mark is tested first, so a row carrying both marks shows the check colour.
      if (marks & CKerningAssistance::kCheckMark)
        record->w[11] = ListColorWord(RGB(255, 128, 128));
      else if (marks & CKerningAssistance::kKernedMark)
        record->w[11] = ListColorWord(GetSysColor(24));
    }
    SetListDrawAnswer(int32_t(answer));
    return answer;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---- CKerningClassPreview ----

int32_t CKerningClassPreview::DrawLine(AFXDC* dc, const LONGRECT& rect) {
  CKerningAssistance* p = panel;
  if (!p || !p->font) return -1;
  // A pair needs a current class in both lists; otherwise the pane keeps its plain background.
  const int32_t lc = p->CurrentClass(false), rc = p->CurrentClass(true);
  if (lc < 0 || rc < 0) return -1;
  FONT* font = p->font;
  EXARRAY<int> left, right;
  // kl and kr are positions in the parsed arrays, not glyph indices; a negative one means the
  // class has no key, and no line is drawn.
  const int32_t kl = font->ParseKerningClass(left, font->classes.data[lc]);
  const int32_t kr = font->ParseKerningClass(right, font->classes.data[rc]);
  if (kl < 0 || kr < 0 || !font->GetGlyph(left.data[kl]) || !font->GetGlyph(right.data[kr])) return -1;
  CLASSLINEPEN pen;
  // The left key alone sets the scale, so all other glyphs of the line share its size and may be
  // cut off if taller.
  if (!FitPen(pen, font, p->master, left.data[kl], rect)) return -1;
  const int32_t direction = rightToLeft ? -1 : 1;
  // The line starts 6 pixels inside the edge it reads from: with offset 0, at 6, or at 294 when
  // rect.right is 300.
  const int32_t start = rightToLeft ? int32_t(rect.right) + offset - 6 : offset + 6;
  int32_t x = start;
  DRAWPARAMS params(pen.master);
  int32_t k = GetViewKerning(font->GetGlyph(left.data[kl]), &params, right.data[kr]);
  // A pair without kerning is drawn like one with a value of 0; UpdateKerningText tells the two
  // apart.
  if (k == kNoViewKerning) k = 0;
  const int32_t ks = pen.Scaled(k);
  // The key pair in red.
  const int32_t a = pen.Scaled(pen.Advance(left.data[kl]));
  // Draw takes the left origin, so right to left the advance comes off before drawing instead of
  // being added after.
  if (rightToLeft) x -= a;
  pen.Draw(dc, left.data[kl], x, RGB(255, 0, 0));
  // With advances 40 and 30 and kerning -5, left to right from 6 puts the second glyph at 41 and
  // leaves x at 81. Right to left from 294 the glyphs land at 254 and 229, and x ends at 219.
  x = rightToLeft ? x - ks : x + a + ks;
  const int32_t b = pen.Scaled(pen.Advance(right.data[kr]));
  if (rightToLeft) x -= b;
  pen.Draw(dc, right.data[kr], x, RGB(255, 0, 0));
  x = rightToLeft ? x - 10 : x + b + 10;
  // Member pairs, kerned only when both classes are in use on their side.
  const bool used = lc < p->flags.count && rc < p->flags.count && p->flags.data[lc].left && p->flags.data[rc].right;
  // The key pair shows its kerning regardless of the ticks; the members show it only while the
  // left class is ticked in the first list and the right class in the second.
  const int32_t mk = used ? ks : 0;
  const int32_t n = std::max(left.count, right.count);
  std::vector<int32_t> separators;
  int32_t i = 0, j = 0;
  // Walks both classes in step, passing over the keys drawn above. When one runs out, its last
  // entry is repeated against the rest of the other. With four left and two right glyphs and both
  // keys first, the pairs are (1,1), (2,1) and (3,1), and the fourth step stops.
  for (int32_t step = 0; step < n; ++step) {
    if (i == kl) ++i;
    if (j == kr) ++j;
    if (i < left.count) {
      // j may have run past the end; stepping back can land on the key, as when the right class
      // holds nothing else.
      j = std::min(j, right.count - 1);
    } else {
      // Both classes are used up, which happens before n steps because the keys were skipped.
      if (j >= right.count) break;
      i = left.count - 1;
    }
    // Noted now and drawn after the loop; the 10 pixels added before and after each pair keep the
    // line clear of the glyphs.
    separators.push_back(x);
    x += 10 * direction;
    const int32_t la = pen.Scaled(pen.Advance(left.data[i])), ra = pen.Scaled(pen.Advance(right.data[j]));
    if (rightToLeft) {
      x -= la;
      pen.Draw(dc, left.data[i], x, RGB(0, 0, 0));
      // Kerning and the right glyph's advance come off together, which leaves x at that glyph's
      // left origin.
      x -= mk + ra;
      pen.Draw(dc, right.data[j], x, RGB(0, 0, 0));
    } else {
      pen.Draw(dc, left.data[i], x, RGB(0, 0, 0));
      x += la + mk;
      pen.Draw(dc, right.data[j], x, RGB(0, 0, 0));
      x += ra;
    }
    x += 10 * direction;
    ++i;
    ++j;
  }
  // The glyphs are copied out before the separators are drawn, so this copy cannot cover the
  // lines.
  dc->CopyPixMapToPort();
  dc->ReleasePixMap();
  dc->SaveDC();
  dc->SetColors(RGB(80, 80, 80), RGB(0, 0, 0));
  for (int32_t s : separators) {
    dc->MoveTo(s, int32_t(rect.top) + 13);
    dc->LineTo(s, int32_t(rect.bottom) - 3);
  }
  dc->RestoreDC();
  // start holds the scroll offset too, so it cancels out and the length stays the same while
  // dragging. The direction factor makes it positive for right to left lines; Paint derives the
  // overflow from it.
  return (x - start) * direction;
}

// ---- CKerningAssistance ----

namespace {

// Ties each button to the command that PanelCommandState enables and RunPanelCommand carries out;
// the base class receives this table in the constructor.
constexpr PANELCOMMANDBUTTON kKerningButtons[] = {
    {CKerningAssistance::kOpenButton, CKerningAssistance::kCmdOpen},
    {CKerningAssistance::kSaveButton, CKerningAssistance::kCmdSave},
    {CKerningAssistance::kCheckButton, CKerningAssistance::kCmdCheck},
    {CKerningAssistance::kCheckFirstButton, CKerningAssistance::kCmdCheckFirst},
    {CKerningAssistance::kUncheckFirstButton, CKerningAssistance::kCmdUncheckFirst},
    {CKerningAssistance::kCheckSecondButton, CKerningAssistance::kCmdCheckSecond},
    {CKerningAssistance::kUncheckSecondButton, CKerningAssistance::kCmdUncheckSecond},
    {CKerningAssistance::kRightToLeftBox, CKerningAssistance::kCmdRightToLeft}};

}  // namespace

CKerningAssistance::CKerningAssistance(AFXHost* parent)
    : CClassPanelBase(kTemplate, parent, '_', false,
                      {kKerningFolderKey, kKerningClassFilter, ".keq", kCmdOpen, kCmdSave}, kKerningButtons) {
  // The lists and the preview keep no class data of their own and reach the font, flags and marks
  // through this pointer. Without it the preview draws nothing and the rows get no mark colour.
  firstList.panel = secondList.panel = preview.panel = this;
  // Selects which half of the packed marks MarksOf reads for this list's rows.
  secondList.secondList = true;
}

void CKerningAssistance::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kFirstList, firstList);
    DDX_Control(dx, kSecondList, secondList);
    bound_ = true;
  }
  CClassPanelBase::DoDataExchange(dx);
  DDX_Text(dx, kKerningText, kerningText);
}

// Turns a list's current row into a class index through the item data, since sorted or skipped
// rows break any match between the two. Answers -1 when no valid row is current, which callers
// must test before indexing.
int32_t CKerningAssistance::CurrentClass(bool second) const {
  const int32_t row = second ? rightRow : leftRow;
  const CClassKerningListCtrl& list = second ? secondList : firstList;
  if (row < 0 || row >= list.GetItemCount()) return -1;
  return int32_t(list.GetItemData(row));
}

int32_t CKerningAssistance::MarksOf(int32_t classIndex, bool second) const {
  if (classIndex < 0 || classIndex >= flags.count) return 0;
  // One word holds the marks of both lists, the second list's in the low 16 bits and the first's
  // in the high 16: 0x00030001 gives 1 for the second and 3 for the first.
  const uint32_t marks = uint32_t(flags.data[classIndex].reserved);
  return int32_t(second ? marks & 0xFFFF : marks >> 16);
}

int CKerningAssistance::OnInitDialog() {
  CClassPanelBase::OnInitDialog();
  for (bool second : {false, true}) {
    CClassKerningListCtrl& list = List(second);
    Rect client{0, 0, 0, 200};
    list.GetClientRect(&client);
    // The column takes the client width less 16 pixels, but at least 40: a width of 200 gives 184
    // and one of 50 gives 40.
    list.InsertColumn(0, KerningText(second ? "IDSD_2ND_CLASSES" : "IDSD_1ST_CLASSES").c_str(), 0,
                      std::max(40, client.right - client.left - 16));
    list.SetExtendedStyle(37);
  }
  PlacePreview(this, &preview, kPreviewFrame, kPreview);
  FillLists();
  return 1;
}

// Adds a row at the end, unsorted, and ties it to its class. Each caller raises filling around it,
// so that change notices from the insert or the tick are not taken for the user's.
void CKerningAssistance::AppendRow(bool second, const char* text, int32_t classIndex, int32_t check) {
  CClassKerningListCtrl& list = List(second);
  const int32_t row = list.InsertItem(list.GetItemCount(), text);
  list.SetItemData(row, classIndex);
  if (list.GetList()) list.GetList()->SetCheck(row, check ? 1 : 0);
}

void CKerningAssistance::FillLists() {
  // While this is set OnItemChanged returns at once; the rows and ticks made below would otherwise
  // write to the flags and redraw half-built lists.
  filling = 1;
  if (font) font->GetClassFlags(flags);
  leftRow = rightRow = -1;
  firstList.DeleteAllItems();
  secondList.DeleteAllItems();
  if (font) {
    for (int32_t i = 0; i < font->classes.count; ++i) {
      CLASSFLAGS& record = *flags.GetAt(i);
      std::string text;
      // A class refused here gets no row in either list, so row numbers and class indices may
      // differ.
      if (!ClassRow(i, text, record.keyGlyph)) continue;
      AppendRow(false, text.c_str(), i, record.left);
      AppendRow(true, text.c_str(), i, record.right);
      // The row just appended is the last one, so count - 1 is its number until SortList runs.
      if (i == preselected) {
        leftRow = firstList.GetItemCount() - 1;
        rightRow = secondList.GetItemCount() - 1;
      }
    }
  }
  for (bool second : {false, true}) {
    if (Current(second) >= 0) List(second).SetItemState(Current(second), kSelectedFocused, kSelectedFocused);
    SortList(second);
    // Without a preselected class the choice waits until after the sort, so that it falls on the
    // top row as shown.
    if (Current(second) < 0 && List(second).GetItemCount() > 0) {
      Current(second) = 0;
      List(second).SetItemState(0, kSelectedFocused, kSelectedFocused);
    }
  }
  if (leftRow >= 0) ShowDefinition(CurrentClass(false));
  filling = 0;
  // The steps that OnItemChanged skipped are made up here. Marks come after both current rows are
  // settled, as each list's marks depend on the class current in the other.
  UpdateData(false);
  preview.Redraw();
  UpdateKerningText();
  UpdateMarks(false);
  UpdateMarks(true);
  UpdateButtons();
}

void CKerningAssistance::SortList(bool second) {
  gClassSortSide = second ? 1 : 0;
  gClassSortFont = font;
  gClassSortFlags = &flags;
  SortRows(List(second), Current(second), CompareClassRows);
  // Cleared so that no pointer to this panel's flags or font outlasts the sort.
  gClassSortFont = nullptr;
  gClassSortFlags = nullptr;
}

// Handles a tick or a selection change made in a list. A tick updates the flags held by the panel,
// and the font sees it only when StoreFlags runs; a new current row also resets the scroll, the
// definition and the other list's marks.
void CKerningAssistance::OnItemChanged(bool second, int32_t row, uint32_t newState, uint32_t oldState) {
  if (filling || !font) return;
  const int32_t before = Current(second);
  int32_t check = 0;
  // Current(second) is compared with its earlier value below because this call may move it; the
  // class index it answers is negative when no flag is to be written.
  const int32_t c = FollowRowChange(List(second), Current(second), row, newState, oldState, check);
  if (c >= 0 && c < flags.count) (second ? flags.data[c].right : flags.data[c].left) = check;
  if (Current(second) != before) {
    preview.ResetScroll();
    // The opposite list is the one to renew: its marks show which classes kern with the row that
    // just became current here.
    UpdateMarks(!second);
    ShowDefinition(CurrentClass(second));
  }
  preview.Redraw();
  UpdateKerningText();
  UpdateButtons();
}

// Makes a class current in one list from code, with the follow-up work that OnItemChanged does for
// a click. A class without a row, or one already current, changes nothing, but the current row is
// still scrolled into view.
void CKerningAssistance::SelectClass(int32_t classIndex, bool second) {
  const int32_t row = FindClassRow(List(second), classIndex);
  if (row >= 0 && row != Current(second)) {
    MakeCurrent(List(second), Current(second), row);
    preview.ResetScroll();
    UpdateMarks(!second);
    ShowDefinition(classIndex);
    preview.Redraw();
    UpdateKerningText();
  }
  if (Current(second) >= 0) List(second).EnsureVisible(Current(second));
}

void CKerningAssistance::UpdateMarks(bool second) {
  // second: the marks of the 2nd-classes list from the current left class;
  // else those of the 1st-classes list from the current right class.
  for (int32_t i = 0; i < flags.count; ++i)
    flags.data[i].reserved &= second ? ~int32_t(kKernedMark) : ~int32_t(kKernedMark << 16);
  if (font) {
    if (second) {
      const int32_t c = CurrentClass(false);
      const GLYPH* key = c >= 0 && c < flags.count ? font->GetGlyph(flags.data[c].keyGlyph) : nullptr;
      // kernRight names the glyphs this key kerns with; each class whose key is among them gets
      // the mark in the low half, which the second list reads. Without a key the old marks just
      // stay cleared.
      for (int32_t p = 0; key && p < key->kernRight.count; ++p)
        for (int32_t i = 0; i < flags.count; ++i)
          if (flags.data[i].keyGlyph == key->kernRight.data[p]) flags.data[i].reserved |= kKernedMark;
    } else {
      const int32_t c = CurrentClass(true);
      const int32_t k = c >= 0 && c < flags.count ? flags.data[c].keyGlyph : -1;
      // Kerning is stored with the left glyph, so the reverse question has to ask each class's key
      // in turn whether it has a pair with k.
      for (int32_t i = 0; k >= 0 && i < flags.count; ++i) {
        const GLYPH* g = font->GetGlyph(flags.data[i].keyGlyph);
        // The shift puts the mark in the high half, which MarksOf reads for the first list.
        if (g && g->FindKerningPair(k) >= 0) flags.data[i].reserved |= kKernedMark << 16;
      }
    }
  }
  RefreshList(second);
}

void CKerningAssistance::RefreshList(bool second) {
  if (LCustomListCtrl* rows = List(second).GetList()) rows->Refresh();
}

void CKerningAssistance::UpdateKerningText() {
  kerningText = "";
  const int32_t lc = CurrentClass(false), rc = CurrentClass(true);
  if (font && lc >= 0 && rc >= 0 && lc < flags.count && rc < flags.count) {
    const GLYPH* left = font->GetGlyph(flags.data[lc].keyGlyph);
    if (left) {
      DRAWPARAMS params(master);
      const int32_t k = GetViewKerning(left, &params, flags.data[rc].keyGlyph);
      // A pair stored with the value 0 still shows as a number; only the absence of a pair gives
      // the other text.
      kerningText = k == kNoViewKerning ? KerningText("IDSD_THERE_IS_NO_KERNING_DEFINED_FOR_THIS_PAIR").c_str()
                                        : KerningFormat("IDSD_KERNING_D", k).c_str();
    }
  }
  SetDlgItemText(kKerningText, kerningText.c_str());
}

void CKerningAssistance::ApplyDefinition() {
  if (!font) return;
  // The definition goes to the class of the list last made active; unless that is clearly the
  // second list, the first one counts.
  const bool second = leftActive == 0 && rightActive == 1;
  const int32_t c = CurrentClass(second);
  int32_t key = -1;
  std::string row;
  if (c < 0 || c >= font->classes.count || !StoreDefinition(c, key, row)) return;
  // A negative key leaves the rows, the recorded key and the marks as they were; the frame is
  // still told of the class.
  if (key >= 0) {
    for (bool side : {false, true})
      if (const int32_t r = FindClassRow(List(side), c); r >= 0) List(side).SetItemText(r, 0, row.c_str());
    // The kerning shown and the other list's marks follow the new key glyph.
    if (c < flags.count) flags.data[c].keyGlyph = key;
  }
  SendFrameSetting(kSettingShowClass, c);
  if (key >= 0) {
    SetDlgItemText(kDefinition, definitionText.c_str());
    preview.Redraw();
    UpdateKerningText();
    // The class may be current in one list and a candidate in the other, so a new key can change
    // the marks on both sides.
    UpdateMarks(false);
    UpdateMarks(true);
  }
}

void CKerningAssistance::AddClass() {
  if (!font) return;
  const int32_t c = AddEmptyClass();
  // Used on the left; no key glyph until its definition names one.
  CLASSFLAGS record{0, 1, 0, -1, 0};
  *flags.GetAt(c) = record;
  filling = 1;
  AppendRow(false, "_new", c, 1);
  // Every class has a row in both lists, and the tick alone says on which side it is used; the new
  // one starts ticked on the left only.
  AppendRow(true, "_new", c, 0);
  filling = 0;
  SelectClass(c, false);
  SelectClass(c, true);
  UpdateButtons();
}

void CKerningAssistance::CheckAll(bool second, int32_t state) {
  CClassKerningListCtrl& list = List(second);
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    const int32_t c = int32_t(list.GetItemData(r));
    // Flag and tick are set together, so the preview's test for used classes agrees with what the
    // list shows.
    if (c >= 0 && c < flags.count) (second ? flags.data[c].right : flags.data[c].left) = state;
    if (list.GetList()) list.GetList()->SetCheck(r, state);
  }
  preview.Redraw();
  UpdateButtons();
}

void CKerningAssistance::AnnounceRow(bool second, int32_t row) { AnnounceListRow(List(second), row); }

// Copies the ticks of both lists into the flags and hands them to the font. Work that reads the
// flags from the font must call this first, or it sees the state from before the dialog's changes.
void CKerningAssistance::StoreFlags() {
  if (!font) return;
  // Everything is cleared first, so a class that has no row ends up unused on both sides.
  for (int32_t i = 0; i < flags.count; ++i) flags.data[i].left = flags.data[i].right = 0;
  for (bool second : {false, true}) {
    CClassKerningListCtrl& list = List(second);
    for (int32_t r = 0; r < list.GetItemCount(); ++r) {
      const int32_t c = int32_t(list.GetItemData(r));
      if (c < 0 || c >= flags.count) continue;
      (second ? flags.data[c].right : flags.data[c].left) = list.GetCheck(r) ? 1 : 0;
    }
  }
  font->SetClassFlags(flags);
  font->auxFlag = 1;
}

void CKerningAssistance::OnOK() {
  StoreFlags();
  AFXDialog::OnOK();
}

void CKerningAssistance::RunCheck() {
  if (!font) return;
  // The result holds one finding per side at most, so after a correction the check has to be run
  // again to reach the next.
  const CLASSCHECKRESULT result = CheckClassConsistency(font, flags);
  std::string message;
  auto glyphName = [&](int32_t g) {
    const GLYPH* glyph = font->GetGlyph(g);
    return std::string(glyph && glyph->name ? glyph->name : "");
  };
  if (result.left.Found()) {
    message = KerningFormat("IDSD_GLYPH_S_IS_REFERENCED_IN_TWO_OR_MORE_LEFT_CLASSES_", glyphName(result.left.glyph));
    // Shows the later of the two classes that share the glyph.
    SelectClass(result.left.later, false);
  }
  // Needed besides SelectClass, which renews only the opposite list and does nothing when the row
  // is already current.
  RefreshList(false);
  if (result.right.Found()) {
    // Both sides can fail in one run; the message then holds two lines, the left finding first.
    if (!message.empty()) message += "\n";
    message += KerningFormat("IDSD_GLYPH_S_IS_REFERENCED_IN_TWO_OR_MORE_RIGHT_CLASSES", glyphName(result.right.glyph));
    SelectClass(result.right.later, true);
  }
  RefreshList(true);
  if (message.empty())
    FrameMessage(this, KerningText("IDSD_NO_ERRORS_FOUND"), "", "IDSD_OK", nullptr);
  else
    FrameMessage(this, KerningText("IDSD_ERROR_CLASS_CHECK"), message, "IDSD_OK", nullptr);
}

void CKerningAssistance::MakeFeature() {
  if (!font) return;
  // Stores the ticks for good even if no feature comes of it or the replacement is declined.
  StoreFlags();
  std::unique_ptr<OT_FEATURE_INFO> made = MakeKernFeature(font, flags, master, nullptr);
  // An empty result skips the layout data and the panel command, yet the dialog still closes
  // below.
  if (made && made->Name() && *made->Name()) {
    // Asked with false, this can answer null for a font without layout data, which counts as
    // having no kern feature.
    OT_DATA* data = FontLayoutData(font, false);
    const int32_t at = data ? data->FindFeature("kern") : -1;
    if (at >= 0) {
      if (FrameMessage(this, KerningText("IDSD_CURRENT_FONT_ALREADY_CONTAINS_THE_KERN_FEATURE"),
                       KerningText("IDSD_DO_YOU_WANT_TO_REPLACE_EXISTING_KERN_FEATURE"), "IDS_YES", "IDS_NO") == 900) {
        data->featureBlocks[size_t(at)]->SetName(std::string(made->name));
        font->SetModified(1);
      }
    } else {
      // Asked with true this time, to have layout data to add to. Ownership of the feature moves
      // into its list, so made must not be used afterwards.
      FontLayoutData(font, true)->featureBlocks.push_back(std::move(made));
      font->SetModified(1);
    }
    SendPanelCommand(kPanelOpenTypeFontCode, -1);
  }
  EndDialog(kEndFeature);
}

void CKerningAssistance::ExpandClassKerning() {
  if (!font) return;
  // Comes before the options are asked, so the ticks stay stored in the font even if the user
  // cancels either question.
  StoreFlags();
  CMsgExpandKerning options(this);
  if (options.DoModal() != 900) return;
  EXARRAY<KERNPAIRRECORD> pairs;
  // The pairs are gathered in a separate array first: the question needs their count, and the
  // font's kerning is replaced only after a yes.
  ExpandWithChosenTables(font, pairs);
  if (FrameMessage(this, KerningFormat("IDSD_KERNING_IN_THIS_FONT_WILL_BE_REPLACED_BY_THE_EXPANDED_DATA", pairs.count),
                   KerningText("IDSD_DO_YOU_WANT_TO_EXPAND_CLASS_KERNING"), "IDS_YES", "IDS_NO") != 900)
    return;
  ReplaceKerningWithPairs(font, pairs);
  SendPanelCommand(kPanelKerningExpanded, reinterpret_cast<intptr_t>(font));
  EndDialog(kEndExpanded);
}

void CKerningAssistance::RemoveMemberPairs() {
  if (!font) return;
  CRemoveMemberPairsDlg confirm(this);
  // Stops on 901 alone and before StoreFlags, so a cancelled removal leaves the font's flags as
  // they were.
  if (confirm.DoModal() == 901) return;
  StoreFlags();
  // Takes just the font, hence the StoreFlags call before it.
  RemoveCoveredMemberPairs(font);
  SendPanelCommand(kPanelMemberPairsRemoved, reinterpret_cast<intptr_t>(font));
  EndDialog(kEndExpanded);
}

// Adds the classes read from the text to the font and to both lists. It uses font at once, so the
// caller must have one set.
void CKerningAssistance::ReadEquivalence(const std::string& text) {
  std::vector<CLASSFILEROW> rows;
  EXARRAY<CLASSFLAGS> added;
  // Taken before the read appends its classes: with 12 present, added entries 0 and 1 belong to
  // classes 12 and 13.
  const int32_t first = font->classes.count;
  ReadKerningEquivalence(font, text, rows, added);
  for (int32_t i = 0; i < added.count; ++i) *flags.GetAt(first + i) = added.data[i];
  filling = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t c = rows[i].classIndex;
    const bool left = c < flags.count && flags.data[c].left;
    // Each class read is ticked in exactly one list, on the left if flagged so and otherwise on
    // the right.
    AppendRow(false, rows[i].text.c_str(), c, left ? 1 : 0);
    AppendRow(true, rows[i].text.c_str(), c, left ? 0 : 1);
  }
  for (bool second : {false, true}) {
    // The old row is deselected and forgotten before the first row becomes current, so that each
    // list ends with one selection.
    if (Current(second) >= 0) List(second).SetItemState(Current(second), 0, kSelectedFocused);
    Current(second) = -1;
    if (List(second).GetItemCount() > 0) MakeCurrent(List(second), Current(second), 0);
  }
  filling = 0;
  font->UpdateKeyGlyphClasses();
  font->SetModified(1);
  font->auxFlag = 1;
  // Done by hand because OnItemChanged stayed silent while filling was set.
  ShowDefinition(CurrentClass(false));
  UpdateKerningText();
  preview.Redraw();
  UpdateButtons();
}

void CKerningAssistance::UpdateButtons() {
  CClassPanelBase::UpdateButtons();
  for (int32_t id : {int32_t(kMakeFeature), int32_t(kExpand), int32_t(kRemoveMemberPairs), int32_t(kNewClass),
                     int32_t(kApplyDefinition)})
    if (FindChildPane(id)) EnableDlgItem(id, font != nullptr);
}

int32_t CKerningAssistance::PanelCommandState(uint32_t n, int32_t& check) {
  const bool rows = font && firstList.GetItemCount() > 0;
  int32_t on = 0, off = 0;
  switch (n) {
    case kCmdCheck:
      return rows ? 1 : 0;
    case kCmdCheckFirst:
    case kCmdUncheckFirst:
      CountChecks(firstList, on, off);
      // A command is offered only if it would change something: with all five rows ticked, Check
      // is off and Uncheck is on.
      return rows && (n == kCmdCheckFirst ? off : on) > 0 ? 1 : 0;
    case kCmdCheckSecond:
    case kCmdUncheckSecond:
      CountChecks(secondList, on, off);
      return font && secondList.GetItemCount() > 0 && (n == kCmdCheckSecond ? off : on) > 0 ? 1 : 0;
    case kCmdRightToLeft:
      check = preview.rightToLeft ? 1 : 0;
      return font ? 1 : 0;
    default:
      // Means that n is not decided here; Open and Save, which the table above also lists, end up
      // here.
      return -1;
  }
}

void CKerningAssistance::RunPanelCommand(uint32_t n) {
  switch (n) {
    case kCmdCheck:
      RunCheck();
      break;
    case kCmdCheckFirst:
    case kCmdUncheckFirst:
      CheckAll(false, n == kCmdCheckFirst ? 1 : 0);
      break;
    case kCmdCheckSecond:
    case kCmdUncheckSecond:
      CheckAll(true, n == kCmdCheckSecond ? 1 : 0);
      break;
    case kCmdRightToLeft:
      preview.rightToLeft = !preview.rightToLeft;
      // The allowed offsets change sign with the direction, so an old offset would lie outside the
      // new range.
      preview.ResetScroll();
      preview.Redraw();
      break;
    default:
      break;
  }
}

// Tries the list notices first, then the panel's own buttons, then the routing shared by class
// panels, and leaves the rest to the dialog.
LRESULT CKerningAssistance::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (bool second : {false, true}) {
    const int32_t id = second ? kSecondList : kFirstList;
    if (message == ListNotice(kLVNItemChanged, id)) {
      const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
      if (record) OnItemChanged(second, int32_t(record->w[3]), uint32_t(record->w[5]), uint32_t(record->w[6]));
      return 1;
    }
    if (message == ListNotice(kLVNColumnClick, id)) {
      // Ticking a row does not move it; a click on the header sorts again, which brings the newly
      // ticked classes to the top.
      SortList(second);
      return 1;
    }
    if (message == ListNotice(kLVNDoubleClick, id)) {
      const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
      // Positions count from 1, so without a record the selected row is one less, and -1 if none
      // is selected.
      AnnounceRow(second, record ? int32_t(record->w[3]) : List(second).GetFirstSelectedItemPosition() - 1);
      return 1;
    }
    if (message == ListNotice(0xFF8, id)) {
      // Exactly one of the two is set from here on; ApplyDefinition uses them to choose the class
      // it stores to.
      leftActive = second ? 0 : 1;
      rightActive = second ? 1 : 0;
      return 1;
    }
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kMakeFeature):
      MakeFeature();
      return 1;
    case kMsgControlNotify | uint32_t(kMasterSelector):
      // Must come before the redraw, as both the preview and the kerning text read master.
      master = ChosenMaster();
      preview.Redraw();
      UpdateKerningText();
      return 1;
    case kMsgControlNotify | uint32_t(kExpand):
      ExpandClassKerning();
      return 1;
    case kMsgControlNotify | uint32_t(kRemoveMemberPairs):
      RemoveMemberPairs();
      return 1;
    default:
      break;
  }
  if (RoutePanelMessage(message, lParam)) return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- CRemoveMemberPairsDlg ----

int CRemoveMemberPairsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  return 1;
}
