/*
 * Lists the hint commands of an interpreter as text rows and keeps at most one property dialog,
 * built for the selected row. A list message ends in OnListDblClk, which reads the row into
 * `selection`, has the owner highlight it and lets ShowCommandDialog replace the dialog. Nothing
 * here edits the program directly on a button press: the owner gets a command and calls back, for
 * Apply into StoreCommandDialog. Refresh and UpdateExpanded depend on OnInitDialog having bound
 * the list, and `made_` holds back work that arrives earlier.
 */
#include "windows/hinting/tth_program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "framework/text_list.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "platform/text_encoding.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/tt_tool.h"
#include "windows/hinting/tth_command_dialogs.h"

namespace {

constexpr int32_t kPgList = 1524, kPgDialogPlace = 1839, kPgPropertyArea = 1847;
// The listing keeps at least this many pixels of rows when the frame is
// made shorter.
constexpr int16_t kPgMinListHeight = 60;

std::string PgText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// A format of the string tables with its integer arguments.
std::string PgFormat(const char* key, std::initializer_list<int32_t> args) {
  const std::string format = PgText(key);
  // Four integers are passed whatever the key needs, zero where the caller gave fewer, so a format
  // with up to four conversions reads defined values. snprintf ignores the surplus ones.
  int32_t a[4] = {0, 0, 0, 0};
  size_t n = 0;
  for (int32_t v : args)
    if (n < 4) a[n++] = v;
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), a[0], a[1], a[2], a[3]);
  return text;
}

// The name of a stem record as a line of the stem pop-up: at most 63
// bytes, never ending inside a character.
std::string PgStemName(const char* name, size_t size) {
  // strnlen stops at the end of the field, so a name that fills it without a terminating zero is
  // still read within bounds.
  return std::string(vx::Utf8Prefix(std::string_view(name, strnlen(name, size)), 63));
}

}  // namespace

CTTH_Program::CTTH_Program(AFXHost* parent) : AFXDialog(kTthProgramLayout, parent) {}

CTTH_Program::~CTTH_Program() { CloseCommandDialog(); }

std::string CTTH_Program::FormatCommand(const TTH_COMMAND& c) {
  const int32_t* p = c.params;
  std::string text;
  // Shared ending of single links and interpolations: p[3] = 4 adds " 4", and a negative p[3] adds
  // " na".
  auto rounding = [&] {
    if (p[3] < 0) {
      text += " na";
    } else {
      char more[16];
      std::snprintf(more, sizeof more, " %d", p[3]);
      text += more;
    }
  };
  switch (c.code) {
    case kTthAlignTop:
    case kTthAlignBottom:
      text = PgFormat(c.code == kTthAlignTop ? "IDS_TTH_22" : "IDS_TTH_23", {p[0], p[1]});
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV: {
      const bool h = c.code == kTthSingleLinkH;
      text = PgFormat(h ? "IDS_TTH_14" : "IDS_TTH_16", {p[0], p[1]});
      // Three cases for p[2]: zero or more is printed through its own format, -2 adds " r", and
      // another negative value such as -1 adds nothing.
      if (p[2] >= 0)
        text += PgFormat(h ? "IDS_TTH_15" : "IDS_TTH_17", {p[2]});
      else if (p[2] == -2)
        text += " r";
      rounding();
      break;
    }
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      const bool h = c.code == kTthDoubleLinkH;
      text = PgFormat(h ? "IDS_TTH_10" : "IDS_TTH_12", {p[0], p[1]});
      if (p[2] >= 0) text += PgFormat(h ? "IDS_TTH_11" : "IDS_TTH_13", {p[2]});
      break;
    }
    case kTthAlignH:
    case kTthAlignV:
      text = PgFormat(c.code == kTthAlignH ? "IDS_TTH_8" : "IDS_TTH_9", {p[0], p[1]});
      break;
    case kTthInterpolateH:
    case kTthInterpolateV:
      // The second reference point comes first in the text.
      text = PgFormat(c.code == kTthInterpolateH ? "IDS_TTH_20" : "IDS_TTH_21", {p[1], p[0], p[2]});
      rounding();
      break;
    case kTthMiddleDeltaH:
    case kTthMiddleDeltaV:
      text = PgFormat(c.code == kTthMiddleDeltaH ? "IDS_TTH_26" : "IDS_TTH_27", {p[0], p[1], p[2], p[3]});
      break;
    case kTthFinalDeltaH:
    case kTthFinalDeltaV:
      text = PgFormat(c.code == kTthFinalDeltaH ? "IDS_TTH_24" : "IDS_TTH_25", {p[0], p[1], p[2], p[3]});
      break;
    default:
      break;
  }
  return text;
}

int CTTH_Program::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (!list.GetPane()) list.SubclassDlgItem(kPgList, this);
  list.SetTabStop(16);
  // Starts on the first row when there are commands, and on -1 for an empty program or no
  // interpreter.
  selection = !interpreter ? -1 : interpreter->commands.count > 0 ? 0 : -1;
  // Must be set before Refresh, which returns at once while it is false.
  made_ = true;
  Refresh();
  UpdateExpanded();
  return 1;
}

// Saving takes the row from the list into `selection`, loading sets the list from it.
// UpdateData(true) is therefore how the handlers below pick up the user's current row.
void CTTH_Program::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  if (!list.GetPane()) return;
  if (dx->m_bSaveAndValidate)
    selection = list.GetCurSel();
  else
    list.SetCurSel(selection);
}

void CTTH_Program::Notify(uint32_t command) {
  if (owner) owner->SendMessage(kMsgCommand | command, 0, 0);
}

void CTTH_Program::Refresh() {
  if (!made_) return;
  // The dialog belongs to a command of the old listing, so it goes before the rows do. Closing
  // does not call Read, so fields that were not applied are not written to the command here.
  CloseCommandDialog();
  // A local copy, so a selection message handled while the list is emptied and refilled cannot
  // replace the row to return to.
  const int32_t remembered = selection;
  list.ResetContent();
  const int32_t count = interpreter ? interpreter->commands.count : 0;
  // Every command gets a row, even one whose text is empty, so a row number is also the index into
  // `commands`. The rest of the class relies on that.
  for (int32_t i = 0; i < count; ++i) {
    char row[320];
    std::snprintf(row, sizeof row, "%d:\t%s", i, FormatCommand(*interpreter->commands.data[i]).c_str());
    list.AddString(row);
  }
  // With row 5 of 6 selected and one command deleted, min(5, 4) selects row 4. An empty program
  // gives -1, and -1 stays -1.
  selection = std::min(remembered, count - 1);
  list.SetCurSel(selection);
  ShowCommandDialog();
}

void CTTH_Program::SelectCommand(int32_t row) {
  selection = row;
  // The list has to be set first: ShowCommandDialog reads `selection` back from it and would
  // otherwise return to the old row.
  if (list.GetPane()) list.SetCurSel(row);
  ShowCommandDialog();
}

// Clearing the pointer at the end makes repeated calls do nothing, which happens often: Refresh
// closes and then calls ShowCommandDialog, and the destructor runs after OnDestroy.
void CTTH_Program::CloseCommandDialog() {
  if (!commandDialog) return;
  commandDialog->UpdateData(true);
  commandDialog->DestroyWindow();
  delete commandDialog;
  commandDialog = nullptr;
  commandTemplate = 0;
}

// Acts on the two link dialogs, each with a stemCombo of its own; for another dialog the lambda
// gives null and nothing is filled.
void CTTH_Program::FillStemCombo(bool horizontal) {
  auto* linkCombo = [&]() -> CComboBox* {
    if (auto* s = dynamic_cast<CTTHC_SingleLink*>(commandDialog)) return &s->stemCombo;
    if (auto* d = dynamic_cast<CTTHC_DoubleLink*>(commandDialog)) return &d->stemCombo;
    return nullptr;
  }();
  if (!linkCombo || !interpreter) return;
  BindCommandPopup(*commandDialog, 1843, *linkCombo);
  std::vector<std::string> stems;
  if (font) {
    // Horizontal links measure x, so they take the vertical stems (x widths).
    const std::vector<int32_t>& widths = horizontal ? interpreter->baseVstems : interpreter->baseHstems;
    const EXARRAY<TTINFO_STEMRECORD>& records = horizontal ? font->ttInfo.vstem_data : font->ttInfo.hstem_data;
    // One entry per width, in order, so the position in the pop-up is the stem's index. Widths 80
    // and 120 with the first record named "Stem" and the second unnamed give "Stem" and "X: 120"
    // for a horizontal link. Skipping an entry would shift the stems after it.
    for (size_t i = 0; i < widths.size(); ++i) {
      const int32_t at = int32_t(i);
      // The widths come from the interpreter and the records from the font, so their counts are
      // compared before a record is read.
      if (at < records.count && records.data[at].name[0]) {
        stems.push_back(PgStemName(records.data[at].name, sizeof records.data[at].name));
      } else {
        char text[32];
        std::snprintf(text, sizeof text, horizontal ? "X: %d" : "Y: %d", int(widths[i]));
        stems.push_back(text);
      }
    }
  }
  FillStemPopup(*linkCombo, stems);
}

void CTTH_Program::ShowCommandDialog() {
  CloseCommandDialog();
  if (list.GetPane()) selection = list.GetCurSel();
  if (!made_ || !interpreter || selection < 0 || selection >= interpreter->commands.count) return;
  const TTH_COMMAND& command = *interpreter->commands.data[selection];
  commandDialog = MakeCommandDialog(command, this);
  if (!commandDialog) return;
  commandTemplate = commandDialog->templateId;
  // A dialog that cannot be created is deleted and the pointer cleared, so the other methods see
  // the same state as with no dialog at all.
  if (!commandDialog->CreateFromResource(commandTemplate, this, true, kPgDialogPlace)) {
    delete commandDialog;
    commandDialog = nullptr;
    return;
  }
  commandDialog->SendMessage(WM_INITDIALOG, 0, 0);
  if (command.code >= kTthSingleLinkH && command.code <= kTthDoubleLinkV)
    FillStemCombo(command.code == kTthSingleLinkH || command.code == kTthDoubleLinkH);
  // Comes after the stem pop-up is filled, so the entry for the command's stem exists when the
  // fields are shown.
  commandDialog->UpdateData(false);
  // The dialog is made even while the panel is collapsed, and is then just kept hidden.
  commandDialog->ShowWindow(TheTTToolState().programExpanded ? 8 : 0);
}

bool CTTH_Program::StoreCommandDialog() {
  if (!interpreter || !commandDialog || selection < 0 || selection >= interpreter->commands.count) return false;
  // A failed validation returns before Read, so the command keeps its old values.
  if (!commandDialog->UpdateData(true)) return false;
  const int32_t points = int32_t(interpreter->baseOutline.size());
  commandDialog->Read(*interpreter->commands.data[selection], points);
  return true;
}

void CTTH_Program::OnApply() {
  if (!interpreter || selection < 0 || !commandDialog) return;
  // The tool stores the dialog inside one undoable change of the glyph's
  // program, recompiles and refreshes this listing.
  applying = 1;
  Notify(kTthProgramApply);
  // SendMessage returns after the owner has handled the command, so the flag covers the whole
  // store and refresh. Meanwhile OnListDblClk does not replace the dialog being stored.
  applying = 0;
}

// Serves both a selection change and a double click. The dialog is rebuilt when the row differs
// from before, so a double click on the same row keeps what was typed.
void CTTH_Program::OnListDblClk() {
  const int32_t before = selection;
  UpdateData(true);
  EnableDlgItem(int32_t(kTthProgramApply), selection >= 0 && interpreter);
  // Set before the notification, since the owner reads it to know which command to highlight.
  hoverCommand = selection;
  Notify(kTthProgramHover);
  if (!applying && selection != before) ShowCommandDialog();
}

// With a list inset of 10 and the last button ending 400 below the panel's top, the height is 410.
// A missing pane gives 0, which UpdateExpanded takes as no height to fit.
int16_t CTTH_Program::PanelHeight(bool expanded) const {
  // The list's inset m: collapsed, the panel ends m below the buttons
  // under the list; expanded, m below Apply under the property area.
  auto* self = const_cast<CTTH_Program*>(this);
  LPane* panel = self->GetPane();
  LPane* listPane = self->FindChildPane(kPgList);
  LPane* last = self->FindChildPane(int32_t(expanded ? kTthProgramApply : kTthProgramToggle));
  if (!panel || !listPane || !last) return 0;
  Rect p, l, b;
  panel->CalcPortFrameRect(p);
  listPane->CalcPortFrameRect(l);
  last->CalcPortFrameRect(b);
  const int16_t m = int16_t(l.left - p.left);
  return int16_t(b.bottom - p.top + m);
}

void CTTH_Program::FitListTo(int16_t height) {
  LPane* panel = GetPane();
  LPane* listPane = FindChildPane(kPgList);
  if (!panel || !listPane) return;
  SDimension16 size;
  listPane->GetFrameSize(size);
  const bool expanded = TheTTToolState().programExpanded != 0;
  // What the panel needs besides the list. At a panel height of 410 with a list of 200, rest is
  // 210: a new height of 500 gives a list of 290, while 250 would give 40 and is raised to the
  // minimum of 60.
  const int16_t rest = int16_t(PanelHeight(expanded) - size.height);
  const int16_t want = std::max<int16_t>(kPgMinListHeight, int16_t(height - rest));
  const int16_t delta = int16_t(want - size.height);
  if (delta == 0) return;
  // The list grows by delta: the views that hold it grow with it, and
  // whatever stands below it on the way up moves down as much.
  for (LPane* p = listPane; p && p != panel; p = p->GetSuperView()) {
    LView* holder = p->GetSuperView();
    if (!holder) break;
    // Despite its name this is the pane's frame location, compared with the same value of its
    // siblings, so one that starts level with the pane stays put.
    const int32_t bottom = p->GetFrameLocationInSuper().v;
    for (LPane* sibling : holder->GetSubPanes())
      if (sibling != p && sibling->GetFrameLocationInSuper().v > bottom) sibling->MoveBy(0, delta, false);
    p->ResizeFrameBy(0, delta, false);
  }
  // The moves and resizes above pass false for their refresh argument, so the panel is redrawn
  // once here.
  panel->Refresh();
}

void CTTH_Program::UpdateExpanded() {
  const bool expanded = TheTTToolState().programExpanded != 0;
  for (int32_t id : {kPgPropertyArea, int32_t(kTthProgramApply)})
    if (LPane* p = FindChildPane(id)) expanded ? p->Show() : p->Hide();
  if (commandDialog) commandDialog->ShowWindow(expanded ? 8 : 0);
  SetDlgItemText(int32_t(kTthProgramToggle), PgText(expanded ? "IDSD_LESS" : "IDSD_MORE").c_str());
  EnableDlgItem(int32_t(kTthProgramApply), selection >= 0 && interpreter);
  if (auto* frame = dynamic_cast<CTTFrame*>(GetParent())) {
    const int16_t height = PanelHeight(expanded);
    if (height > 0) {
      // The frame's height counts its title bar: the room around the
      // content stays as it is.
      Rect outer, client;
      frame->GetWindowRect(&outer);
      frame->GetClientRect(&client);
      const int16_t chrome = int16_t((outer.bottom - outer.top) - (client.bottom - client.top));
      // A panel of 410, a title bar of 16 and insets of 5 above and below make 436.
      const int16_t total = int16_t(height + chrome + frame->insets[0] + frame->insets[2]);
      frame->fixedHeight = total;
      frame->SetWindowPos(0, 0, outer.right - outer.left, total, 1);
      // Rect runs top, left, bottom, right. If this move sends WM_SIZE, FitListTo receives the
      // height PanelHeight just measured, finds a delta of 0 and leaves a list of at least the
      // minimum height alone.
      MoveWindow(Rect{frame->insets[0], frame->insets[1], int16_t(height + frame->insets[0]),
                      int16_t(client.right - client.left - frame->insets[3])});
      // The frame is made taller or shorter by its user, never shorter
      // than a few rows of the listing.
      if (LWindow* window = frame->GetWindow()) {
        LPane* listPane = FindChildPane(kPgList);
        SDimension16 listSize{0, 0};
        if (listPane) listPane->GetFrameSize(listSize);
        const HISize minimum{double(client.right - client.left),
                             double(height - listSize.height + kPgMinListHeight + frame->insets[0] + frame->insets[2])};
        // Minimum and maximum share one width, so the user can change the height alone. Both
        // limits describe the content area, which is why `chrome` is not part of them.
        const HISize maximum{double(client.right - client.left), 32000.0};
        SetWindowResizeLimits(window->GetMacWindow(), &minimum, &maximum);
      }
    }
  }
  if (expanded) ShowCommandDialog();
}

void CTTH_Program::OnToggleExpanded() {
  TTTOOLSTATE& state = TheTTToolState();
  state.programExpanded = state.programExpanded ? 0 : 1;
  UpdateExpanded();
}

void CTTH_Program::OnCancel() {
  // The frame is hidden, not destroyed, so the rows and the selection remain for the next showing.
  if (AFXHost* frame = GetParent()) frame->ShowWindow(0);
}

void CTTH_Program::OnDestroy() {
  // The command dialog is a child of this window and has to go before the base class tears it
  // down.
  CloseCommandDialog();
  AFXDialog::OnDestroy();
}

LRESULT CTTH_Program::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The base class handles the new size first, then the list is fitted to the resulting client
    // area.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    Rect client;
    GetClientRect(&client);
    if (made_) FitListTo(int16_t(client.bottom - client.top));
    return r;
  }
  // A control's message carries its kind in the upper 16 bits and the control's id in the lower
  // 16.
  const uint32_t id = message & 0xFFFFu;
  const uint32_t kind = message & 0xFFFF0000u;
  if (id == uint32_t(kPgList) && (kind == kMsgListSelection || kind == kMsgListDoubleClick)) {
    OnListDblClk();
    return 1;
  }
  if (message == kMsgMouseEntered + uint32_t(kPgList)) {
    // Entering just notes the row; the highlight is sent on a selection message, and leaving the
    // list sends -1 to remove it.
    if (owner) hoverCommand = selection;
    return 1;
  }
  if (message == kMsgMouseLeft + uint32_t(kPgList)) {
    if (owner) {
      hoverCommand = -1;
      Notify(kTthProgramHover);
    }
    return 1;
  }
  if (kind == kMsgControlNotify) {
    switch (id) {
      case kTthProgramDelete:
      case kTthProgramClear:
        // Brings `selection` up to date before the owner reads it. The button ids are the owner's
        // command numbers too, so the id is passed on unchanged.
        UpdateData(true);
        Notify(id);
        return 1;
      case kTthProgramApply:
        OnApply();
        return 1;
      case kTthProgramToggle:
        OnToggleExpanded();
        return 1;
      default:
        break;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
