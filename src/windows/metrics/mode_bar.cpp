// The metrics window's mode bar.
#include "windows/metrics/mode_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/glyph_line_text.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/text_encoding.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/value_panel.h"

// Named, not anonymous: the folder's files share a unity build.
namespace mode_bar {

// The view pop-up's switch of automatic wrapping.
constexpr int32_t kAutoWrapItem = 34075;
// The menus the pop-ups are built in (IDs of this bar's own).
constexpr int16_t kModeMenu = 28441, kViewMenu = 28442, kOptionsMenu = 28443, kSizeMenu = 28444, kFontMenu = 28445;

// This helper builds the menu items, titles and tips below, so a caller needs just the key.
std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The text of an item: the command's own name in the strings.
std::string ItemText(int32_t command) {
  // Plain sizes are written as digits because they read the same in each language; Auto and Custom
  // have string keys of their own. Other commands fall to the default branch, so a command newly
  // added to one of the item lists needs a string there.
  switch (command) {
    case CMetricsBottomDlg::kAutoSize:
      return Text("IDSD_AUTO");
    case CMetricsBottomDlg::kTitleItem:
      return "-";
    case ID_SIZE_CUSTOM:
      return Text("IDS_OOPT_05");
    case ID_SIZE_24:
      return "24";
    case ID_SIZE_36:
      return "36";
    case ID_SIZE_48:
      return "48";
    case ID_SIZE_72:
      return "72";
    case ID_SIZE_96:
      return "96";
    case ID_SIZE_128:
      return "128";
    case ID_SIZE_256:
      return "256";
    default: {
      // The prefix has 13 characters and a 32-bit number at most 11 with its sign, so with the
      // closing zero a key takes at most 25 of the 48 bytes.
      char key[48];
      std::snprintf(key, sizeof key, "IDSD_MODEBAR_%d", command);
      return Text(key);
    }
  }
}

}  // namespace mode_bar

// The owner serves twice: as the parent given to the dialog base, and as the typed pointer through
// which the handlers reach the view, the panel and the commands. The handlers test it for null
// before they use it.
CMetricsBottomDlg::CMetricsBottomDlg(FPREVIEW* owner) : AFXDialog(kModeBarLayout, owner), window(owner) {}

const std::vector<int32_t>& CMetricsBottomDlg::ModeItems() {
  // The order is a contract with ShowMode, which turns a view mode into a position in this list.
  // Moving an entry here without changing that mapping would check the wrong item.
  static const std::vector<int32_t> items = {ID_MODE_PREVIEW, ID_MODE_TEXT, ID_MODE_METRICS, ID_MODE_KERNING};
  return items;
}

// Position by position the sizes -1, -2, -2, 24, ... 256 of the size table.
const std::vector<int32_t>& CMetricsBottomDlg::SizeItems() {
  // CheckSize holds a parallel table of sizes, so an item added, removed or moved here needs the
  // same change there. The separator counts as a position too.
  static const std::vector<int32_t> items = {kAutoSize,  ID_SIZE_CUSTOM, kTitleItem, ID_SIZE_24,  ID_SIZE_36,
                                             ID_SIZE_48, ID_SIZE_72,     ID_SIZE_96, ID_SIZE_128, ID_SIZE_256};
  return items;
}

// The first item of the view and options pop-ups is their title.
const std::vector<int32_t>& CMetricsBottomDlg::ViewItems() {
  // An index in this list is also the item's position in the menu, which UpdateViewMenu relies on
  // for check marks and greying. The title must stay first, because ChosenCommand sets the pop-up
  // back to value 1 after a choice.
  static const std::vector<int32_t> items = {
      kTitleItem,          ID_OPTIONS_SHOWUNDERLINE, ID_OPTIONS_SHOWSTRIKETROUGH, mode_bar::kAutoWrapItem,
      ID_EXPAND_COMMAND,   ID_SHOWBAR_COMMAND,       ID_OTS_SHOWKERNING,          ID_OTS_RTL,
      ID_OTS_FLIP,         ID_OTS_MEASUREMENT,       ID_DEPENDANT_CLASS,          ID_DEPENDANT_EXCEPTION,
      ID_DEPENDANT_LOCKED, ID_DEPENDANT_OFF};
  return items;
}

const std::vector<int32_t>& CMetricsBottomDlg::OptionItems() {
  // As with the view items, index and menu position are the same, and the title has to be first.
  // EnableOptionItems and OnOptionChosen address the menu by these positions.
  static const std::vector<int32_t> items = {
      kTitleItem,           ID_PREVIEW_AUTO, ID_PREVIEW_EXPANDKERNING, ID_PREVIEW_CLEAR, ID_ADD_PAIRS,
      ID_PREVIEW_QUICKSAVE, ID_PREVIEW_UNDO, ID_PREVIEW_OPEN,          ID_PREVIEW_SAVE,  ID_METRICS_COPYTOCOMPOSITES};
  return items;
}

// Turns a size item into the value SetPreviewSize expects. Custom and the separator name no size
// and give 0; OnSizeChosen deals with both before it calls this. Any command not listed counts as
// automatic size.
int32_t CMetricsBottomDlg::SizeOfItem(int32_t command) {
  switch (command) {
    case ID_SIZE_24:
      return 24;
    case ID_SIZE_36:
      return 36;
    case ID_SIZE_48:
      return 48;
    case ID_SIZE_72:
      return 72;
    case ID_SIZE_96:
      return 96;
    case ID_SIZE_128:
      return 128;
    case ID_SIZE_256:
      return 256;
    case ID_SIZE_CUSTOM:
    case kTitleItem:
      return 0;
    default:
      return kAutoSize;
  }
}

void CMetricsBottomDlg::DoDataExchange(CDataExchange* dx) {
  // The controls are bound once. A later exchange returns here, and since the exchange carries no
  // values, nothing is lost by that.
  if (bound_) return;
  DDX_Control(dx, kListButton, listButton);
  DDX_Control(dx, kTextsButton, textsButton);
  DDX_Control(dx, kTextBox, textBox);
  DDX_Control(dx, kModePopup, modePopup);
  DDX_Control(dx, kViewPopup, viewPopup);
  DDX_Control(dx, kOptionsPopup, optionsPopup);
  DDX_Control(dx, kSizePopup, sizePopup);
  DDX_Control(dx, kFontPopup, fontPopup);
  DDX_Control(dx, kZoomOut, zoomOutButton);
  DDX_Control(dx, kZoomIn, zoomInButton);
  bound_ = 1;
}

// Gives a pop-up a new menu and appends one entry per command, in list order. That one-to-one
// order lets the rest of the bar use list indexes as menu positions and index plus 1 as the
// control's value. A control without a pane is skipped.
void CMetricsBottomDlg::FillMenu(CMenuButton& button, int16_t menuID, const std::vector<int32_t>& items) {
  if (!button.GetPane()) return;
  MenuRef menu = nullptr;
  CreateNewMenu(menuID, 0, &menu);
  // The button gets the menu first, and the reference that CreateNewMenu gave this function is
  // released afterwards. From then on the items are added through the button.
  button.SetMenuID(menu, true);
  ::ReleaseMenu(menu);
  for (int32_t command : items) {
    // The same marker means a separator in the size pop-up and a title in the other two. The
    // separator is appended as an entry of its own, so the sizes after it keep their positions: 24
    // is at index 3 in both the list and the menu.
    if (command == kTitleItem && &button == &sizePopup) {
      button.AppendMenu(CMenuButton::MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = mode_bar::ItemText(command);
    if (command == kTitleItem) text = mode_bar::Text(&button == &viewPopup ? "IDSD_MODEBAR_VIEW" : "IDSD_MODEBAR_MORE");
    button.AppendMenu(0, command, text.c_str());
  }
}

// The order matters: the base class sets up the dialog first, then the menus are filled, and only
// then are titles set and entries greyed, since those steps need the panes and the items to exist.
int CMetricsBottomDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  FillMenu(modePopup, mode_bar::kModeMenu, ModeItems());
  FillMenu(viewPopup, mode_bar::kViewMenu, ViewItems());
  FillMenu(optionsPopup, mode_bar::kOptionsMenu, OptionItems());
  FillMenu(sizePopup, mode_bar::kSizeMenu, SizeItems());
  // View and More are pull-downs: their items are switches and commands,
  // checked by the bar; the size pop-up shows "Size:" and the size.
  for (auto [button, title] :
       {std::pair{&viewPopup, "IDSD_MODEBAR_VIEW"}, std::pair{&optionsPopup, "IDSD_MODEBAR_MORE"}})
    if (auto* popup = dynamic_cast<LPopupButton*>(button->GetPane())) {
      popup->SetPullDownTitle(mode_bar::Text(title));
      // Entry 0 is the title, not a command, so it is greyed to keep it from being chosen.
      button->EnableMenuItem(0, CMenuButton::MF_BYPOSITION | CMenuButton::MF_GRAYED);
    }
  // Here entry 0 is not greyed: in the size pop-up it is Auto, a real choice. CheckSize later
  // replaces this title with one that includes the size.
  if (auto* popup = dynamic_cast<LPopupButton*>(sizePopup.GetPane()))
    popup->SetPullDownTitle(mode_bar::Text("IDSD_SIZE_COLON_"));
  // The zoom buttons show magnifiers, their tips say which way.
  for (const auto& [button, icon, tip] : {std::tuple{&zoomInButton, 3416, "IDSD_MODEBAR_ZOOM_IN"},
                                          std::tuple{&zoomOutButton, 3417, "IDSD_MODEBAR_ZOOM_OUT"}}) {
    if (auto* bevel = dynamic_cast<LBevelButton*>(button->GetPane())) bevel->SetContentIcon(int16_t(icon));
    button->SetToolTipText(mode_bar::Text(tip).c_str());
  }
  // The font menu starts empty. FillFontMenu only deletes and appends entries, so the menu has to
  // be in place before its first call.
  if (fontPopup.GetPane()) {
    MenuRef menu = nullptr;
    CreateNewMenu(mode_bar::kFontMenu, 0, &menu);
    fontPopup.SetMenuID(menu, true);
    ::ReleaseMenu(menu);
  }
  FillFontMenu();
  UpdateListButton();
  return 1;
}

void CMetricsBottomDlg::ShowMode() {
  const WPREVIEW* view = window ? window->view : nullptr;
  if (!view || !modePopup.GetPane()) return;
  const int32_t mode = view->mode;
  // Mode numbers and menu positions differ: modes 0, 1, 2 and 3 are at positions 0, 2, 3 and 1.
  // Kerning, mode 2, gives position 3 and so control value 4. An unknown mode keeps the previous
  // position.
  modePosition = mode == 0 ? 0 : mode == 1 ? 2 : mode == 2 ? 3 : mode == 3 ? 1 : modePosition;
  if (modePosition >= 0) {
    // Broadcasting is stopped while the value is set. Otherwise the change would be reported as a
    // user's choice and lead through OnModeChosen back into this method.
    StBroadcastingStopper quiet(modePopup.GetPane());
    modePopup.GetPane()->SetValue(modePosition + 1);
    // Each of the four positions is written, not just the new one, so that the mark of the
    // previous mode goes away.
    for (int32_t i = 0; i < 4; ++i)
      modePopup.CheckMenuItem(
          i, CMenuButton::MF_BYPOSITION | (i == modePosition ? uint32_t(CMenuButton::MF_CHECKED) : 0u));
  }
  EnableOptionItems();
  UpdateListButton();
  UpdateViewMenu();
}

// Runs after a mode change and again just before the More menu opens, because what the window can
// run may change without a change of mode.
void CMetricsBottomDlg::EnableOptionItems() {
  const WPREVIEW* view = window ? window->view : nullptr;
  if (!view || !optionsPopup.GetPane()) return;
  const int32_t mode = view->mode;
  const auto& items = OptionItems();
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t command = items[i];
    // The title was greyed when the dialog was set up and must stay so, whatever the mode.
    if (command == kTitleItem) continue;
    // Automatic runs are for Metrics and Kerning; clearing and adding
    // pairs for Kerning alone. The others are offered when the window
    // would run them (Restore Quick Save only with a backup to restore).
    bool on = true;
    if (command == ID_PREVIEW_AUTO || command == ID_PREVIEW_EXPANDKERNING) {
      on = mode == 1 || mode == 2;
    } else if (command == ID_PREVIEW_CLEAR || command == ID_ADD_PAIRS) {
      on = mode == 2;
    } else {
      on = window->CanRunCommand(uint32_t(command));
    }
    optionsPopup.EnableMenuItem(int32_t(i), CMenuButton::MF_BYPOSITION | (on ? 0u : uint32_t(CMenuButton::MF_GRAYED)));
  }
}

// Marks the entry of a size and shows the size in the pop-up's title. For 48 the match is at index
// 5, so the control's value becomes 6 and the title ends in 48.
void CMetricsBottomDlg::CheckSize(int32_t size) {
  if (!sizePopup.GetPane()) return;
  static constexpr int32_t kTable[] = {-1, -2, -2, 24, 36, 48, 72, 96, 128, 256};
  const auto& items = SizeItems();
  bool matched = false;
  int32_t chosen = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool on = kTable[i] == size;
    matched = matched || on;
    if (on) chosen = int32_t(i);
    sizePopup.CheckMenuItem(int32_t(i), CMenuButton::MF_BYPOSITION | (on ? uint32_t(CMenuButton::MF_CHECKED) : 0u));
  }
  // A size without an entry of its own is shown as Custom, at index 1. A size of 60 matches
  // nothing, so Custom is checked and the value becomes 2, while the title still shows 60.
  if (!matched) {
    chosen = 1;
    sizePopup.CheckMenuItem(1, CMenuButton::MF_BYPOSITION | CMenuButton::MF_CHECKED);
  }
  // The value is set quietly, because a reported change would run OnSizeChosen, and for Custom
  // that would open the size dialog.
  StBroadcastingStopper quiet(sizePopup.GetPane());
  sizePopup.GetPane()->SetValue(chosen + 1);
  if (auto* popup = dynamic_cast<LPopupButton*>(sizePopup.GetPane()))
    popup->SetPullDownTitle(mode_bar::Text("IDSD_SIZE_COLON_") +
                            (size > 0 ? std::to_string(size) : mode_bar::Text("IDSD_AUTO")));
}

// Rebuilds the menu from the fonts the main window reports, so no earlier entry or check mark
// survives. It runs at set-up and after a font was chosen here.
void CMetricsBottomDlg::FillFontMenu() {
  if (!fontPopup.GetPane()) return;
  fontPopup.DeleteAllItems();
  const int32_t count = int32_t(SendToMainWindow(kMsgFrameQuery, 7, 0));
  const FONT* shown = window ? window->GetFont() : nullptr;
  int32_t checked = -1;
  for (int32_t i = 0; i < count; ++i) {
    const auto* font = reinterpret_cast<const FONT*>(SendToMainWindow(kMsgQueryFontByIndex, WPARAM(i), 0));
    // An index for which the main window gives no font gets no entry.
    if (!font) continue;
    const char* names[] = {font->info.full_name, font->info.menu_name, font->info.style_name};
    std::string name;
    // The first name that is not empty wins, in the order full name, menu name, style name. A font
    // with none of them gets a fixed text, so that its entry is never blank.
    for (const char* n : names)
      if (name.empty() && n && n[0]) name = n;
    if (name.empty()) name = mode_bar::Text("IDS_PROBLEM_WITH_THIS_FONT");
    // The count before the append is the position this font is about to take. It is used instead
    // of i because a skipped font would make the two differ.
    if (font == shown) checked = fontPopup.GetItemCount();
    fontPopup.AppendMenu(font == shown ? uint32_t(CMenuButton::MF_CHECKED) : 0u, i, name.c_str());
  }
  // With fewer than two fonts there is nothing to switch to, so the pop-up is disabled.
  fontPopup.EnableWindow(count >= 2);
  // When the shown font is not among the entries, the control keeps its value rather than pointing
  // at another font.
  if (checked >= 0) {
    StBroadcastingStopper quiet(fontPopup.GetPane());
    fontPopup.GetPane()->SetValue(checked + 1);
  }
}

void CMetricsBottomDlg::UpdateListButton() {
  // The button shows the list pane shown or empty; its tip says what a
  // press does.
  if (!listButton.GetPane() || !window) return;
  const int16_t icon = window->showList ? 3467 : 3468;
  // The icon is set only when it differs from the one shown; the tip and the redraw below follow
  // on each call.
  if (auto* bevel = dynamic_cast<LBevelButton*>(listButton.GetPane()); bevel && bevel->GetContentIconID() != icon)
    bevel->SetContentIcon(icon);
  listButton.SetToolTipText(
      mode_bar::Text(window->showList ? "IDSD_MODEBAR_HIDE_LIST" : "IDSD_MODEBAR_SHOW_LIST").c_str());
  listButton.Invalidate();
}

// Recomputes each check mark from the current state instead of flipping it, so it can be called
// after any change. The state comes from three places: the view, the window for the list pane, and
// the program's options for automatic wrapping.
void CMetricsBottomDlg::UpdateViewMenu() {
  const WPREVIEW* view = window ? window->view : nullptr;
  if (!view || !viewPopup.GetPane()) return;
  const auto& items = ViewItems();
  for (size_t i = 0; i < items.size(); ++i) {
    bool on = false;
    switch (items[i]) {
      case ID_OPTIONS_SHOWUNDERLINE:
        on = view->showUnderline != 0;
        break;
      case ID_OPTIONS_SHOWSTRIKETROUGH:
        on = view->showStrikeout != 0;
        break;
      case mode_bar::kAutoWrapItem:
        on = AfxGetOptionsOrDefaults().PreviewAutoWrap != 0;
        break;
      case ID_EXPAND_COMMAND:
        on = view->showTable != 0;
        break;
      case ID_SHOWBAR_COMMAND:
        on = view->showKernBand != 0;
        break;
      case ID_OTS_SHOWKERNING:
        on = window->showList != 0;
        break;
      case ID_OTS_RTL:
        on = view->rightToLeft != 0;
        break;
      case ID_OTS_FLIP:
        on = view->flipped != 0;
        break;
      case ID_OTS_MEASUREMENT:
        on = view->useMeasurementLine != 0;
        break;
      case ID_DEPENDANT_CLASS:
      case ID_DEPENDANT_EXCEPTION:
      case ID_DEPENDANT_LOCKED:
        // The distance from the first of the three commands is compared with the view's mode: the
        // Class command stands for 0. This needs the command IDs to keep their spacing. With class
        // kerning off none of the three is checked, and Off is checked instead.
        on = view->useClassKerning && view->dependMode == int32_t(items[i] - ID_DEPENDANT_CLASS);
        break;
      case ID_DEPENDANT_OFF:
        on = !view->useClassKerning;
        break;
      default:
        break;
    }
    viewPopup.CheckMenuItem(int32_t(i), CMenuButton::MF_BYPOSITION | (on ? uint32_t(CMenuButton::MF_CHECKED) : 0u));
  }
  // Underline and strikeout values are Preview mode's.
  for (int32_t command : {ID_OPTIONS_SHOWUNDERLINE, ID_OPTIONS_SHOWSTRIKETROUGH}) {
    // The position is looked up rather than written as a number, so these two entries can move in
    // the list without a change here.
    const auto at = std::find(items.begin(), items.end(), command);
    viewPopup.EnableMenuItem(int32_t(at - items.begin()),
                             CMenuButton::MF_BYPOSITION | (view->mode == 0 ? 0u : uint32_t(CMenuButton::MF_GRAYED)));
  }
}

// Replaces the box's list with the samples in their given order. OnTextChosen uses a position in
// this box for the panel's sample box too, so both must list the samples in the same order. The
// first entry that cannot be added ends the filling, which avoids a gap that would shift later
// positions.
void CMetricsBottomDlg::FillTexts(const std::vector<std::string>& samples) {
  if (!textBox.GetPane()) return;
  textBox.ResetContent();
  for (const std::string& s : samples)
    if (textBox.AddString(s.c_str()) < 0) break;
}

void CMetricsBottomDlg::ShowText(const std::string& utf8) {
  if (!textBox.GetPane()) return;
  CRefString shown;
  textBox.GetWindowText(shown);
  // The box is written only when its text differs, so showing the same text again does not disturb
  // what is being edited.
  if (utf8 != (shown.c_str() ? shown.c_str() : "")) textBox.SetWindowTextUTF8(utf8.c_str());
}

// An item outside the list leaves the selection as it is.
void CMetricsBottomDlg::SelectText(int32_t item) {
  if (textBox.GetPane() && item >= 0 && item < textBox.GetCount()) textBox.SetCurSel(item);
}

// Translates the control's value, which counts from 1, into a command: value 4 in the mode pop-up
// gives entry 3, Kerning. A value of 0 or past the list gives kNoItem. With keepTitle the value is
// read first and then reset, since the reset would overwrite the choice.
int32_t CMetricsBottomDlg::ChosenCommand(CMenuButton& button, const std::vector<int32_t>& items, bool keepTitle) {
  LPane* pane = button.GetPane();
  if (!pane) return kNoItem;
  const int32_t value = pane->GetValue();
  const int32_t command = value >= 1 && size_t(value) <= items.size() ? items[size_t(value - 1)] : kNoItem;
  if (keepTitle) {
    // The pop-up shows its title again.
    StBroadcastingStopper quiet(pane);
    pane->SetValue(1);
  }
  return command;
}

void CMetricsBottomDlg::OnModeChosen() {
  const int32_t command = ChosenCommand(modePopup, ModeItems(), false);
  // This is the reverse of the mapping in ShowMode, here from commands to mode numbers. A command
  // that is no mode gives -1 and changes nothing.
  const int32_t mode = command == ID_MODE_PREVIEW   ? 0
                       : command == ID_MODE_TEXT    ? 3
                       : command == ID_MODE_METRICS ? 1
                       : command == ID_MODE_KERNING ? 2
                                                    : -1;
  if (mode >= 0 && window) window->SetMode(mode, true);
  // Called even when no mode was set, so that the pop-up goes back to showing the view's actual
  // mode.
  ShowMode();
}

void CMetricsBottomDlg::OnSizeChosen() {
  const int32_t command = ChosenCommand(sizePopup, SizeItems(), false);
  if (!window || command == kTitleItem || command == kNoItem) return;
  if (command == ID_SIZE_CUSTOM) {
    if (window->panel) window->panel->RunSizeDialog();
  } else {
    window->SetPreviewSize(SizeOfItem(command));
  }
  // The mark follows the size the view has now, not the entry picked. If the size dialog leaves
  // the size unchanged, the pop-up returns to the earlier entry.
  if (window->view) CheckSize(window->view->previewSize);
}

void CMetricsBottomDlg::OnViewChosen() {
  const int32_t command = ChosenCommand(viewPopup, ViewItems(), true);
  WPREVIEW* view = window ? window->view : nullptr;
  if (!view || command == kTitleItem || command == kNoItem) return;
  switch (command) {
    case ID_OPTIONS_SHOWUNDERLINE:
      view->showUnderline = !view->showUnderline;
      break;
    case ID_OPTIONS_SHOWSTRIKETROUGH:
      view->showStrikeout = !view->showStrikeout;
      break;
    case mode_bar::kAutoWrapItem:
      // The switch is stored in the program's options, and the view's own copy is then refreshed
      // from them. Without an options object nothing is switched and the view takes the default.
      // Wrapping moves glyphs between lines, so the layout is made anew.
      if (OPTIONS* o = AfxGetOptions()) o->PreviewAutoWrap = !o->PreviewAutoWrap;
      view->autoWrap = AfxGetOptionsOrDefaults().PreviewAutoWrap;
      view->Layout();
      break;
    default:
      // The command is sent, not posted, so it has been carried out by the time UpdateViewMenu
      // below reads the state for the check marks.
      window->SendMessage(kMsgCommand | uint32_t(command), 0, 0);
      break;
  }
  view->Invalidate();
  window->Refresh(32);
  UpdateViewMenu();
}

void CMetricsBottomDlg::OnOptionChosen() {
  const int32_t command = ChosenCommand(optionsPopup, OptionItems(), true);
  // The entries of this menu are commands, not switches, so a check mark that a choice may have
  // left is removed from each position.
  for (size_t i = 0; i < OptionItems().size(); ++i) optionsPopup.CheckMenuItem(int32_t(i), CMenuButton::MF_BYPOSITION);
  // Posting lets this handler finish before the command runs.
  if (window && command != kTitleItem && command != kNoItem) window->PostMessage(kMsgCommand | uint32_t(command), 0, 0);
}

void CMetricsBottomDlg::OnFontChosen() {
  LPane* pane = fontPopup.GetPane();
  const int32_t k = pane ? pane->GetValue() : 0;
  if (!window || k < 1) return;
  // The position names an open font; the menu skips none while they are
  // all there.
  window->SetFontIndex(k - 1);
  // Filling the menu again moves the check mark and the value to the font the window shows now.
  FillFontMenu();
}

void CMetricsBottomDlg::OnTextChosen() {
  if (!window || !textBox.GetPane()) return;
  const int32_t chosen = textBox.GetCurSel();
  if (chosen < 0) return;
  CRefString text;
  textBox.GetLBText(chosen, text);
  // The text is cut through Utf8Prefix with a limit of 16384 before it is checked. Text that is
  // not valid UTF-8 is dropped, and the line stays as it was.
  const std::string utf8(vx::Utf8Prefix(text.c_str() ? text.c_str() : "", 16384));
  if (!vx::IsValidUtf8(utf8)) return;
  window->SetText(LineTextFromUtf8(utf8));
  // The panel's sample box is set to the same position, so that both boxes show the same sample.
  if (window->panel && window->panel->m_sampleBox.GetPane()) window->panel->m_sampleBox.SetCurSel(chosen);
}

void CMetricsBottomDlg::OnTextEdited() {
  if (!window || !window->view || !textBox.GetPane()) return;
  CRefString text;
  textBox.GetWindowText(text);
  const std::string utf8(vx::Utf8Prefix(text.c_str() ? text.c_str() : "", 16384));
  if (!vx::IsValidUtf8(utf8)) return;
  // The comparison is made on the decoded text, the form the view holds. Text that ShowText has
  // put in the box therefore does not set the line a second time.
  const std::u32string wide = LineTextFromUtf8(utf8);
  // Only a text that differs from the line's changes it.
  if (wide == window->view->Text()) return;
  window->SetText(wide);
  // The part of the line that changed comes into view.
  if (window->view) window->view->ScrollToChangedSlot();
}

// Fits the controls to the bar: the pop-ups and zoom buttons change only in height, while the text
// box takes the width left over and pushes its two buttons to the right end.
void CMetricsBottomDlg::LayOut(int32_t width, int32_t height) {
  if (!textBox.GetPane() || !window) return;
  // With the list pane hidden, some width at the right end is kept free of controls.
  const int32_t usable = window->showList ? width : width - GetSystemMetrics(21) - 2;
  Rect box{}, texts{}, list{};
  textBox.GetWindowRect(&box);
  // A Carbon Point holds the vertical coordinate first, so top comes before left. The conversion
  // is needed because the window rectangle is in screen coordinates and MoveWindow is given the
  // bar's own.
  Point corner{box.top, box.left};
  ScreenToClient(&corner);
  box.left = corner.h;
  textsButton.GetWindowRect(&texts);
  listButton.GetWindowRect(&list);
  const int16_t textsWidth = int16_t(texts.right - texts.left), listWidth = int16_t(list.right - list.left);
  // The lower limit of 2 keeps the controls at least one unit high even in a bar of no height.
  const int16_t top = 1, bottom = int16_t(std::max(height - 1, 2));
  // The pop-ups and buttons keep their places across and span the bar's
  // height.
  for (AFXHost* control : std::initializer_list<AFXHost*>{&modePopup, &fontPopup, &sizePopup, &zoomOutButton,
                                                          &zoomInButton, &viewPopup, &optionsPopup}) {
    if (!control->GetPane()) continue;
    Rect r{};
    control->GetWindowRect(&r);
    Point at{r.top, r.left};
    ScreenToClient(&at);
    control->MoveWindow(Rect{top, at.h, bottom, int16_t(at.h + (r.right - r.left))});
  }
  // With 600 usable, a texts button of 20 and a list button of 24, the box ends at 552, the
  // buttons span 554 to 574 and 576 to 600. The box is never narrower than 40, so in a very narrow
  // bar the buttons run past the usable width instead.
  const int16_t boxRight = int16_t(std::max<int32_t>(box.left + 40, usable - textsWidth - listWidth - 4));
  textBox.MoveWindow(Rect{top, box.left, bottom, boxRight});
  textsButton.MoveWindow(Rect{top, int16_t(boxRight + 2), bottom, int16_t(boxRight + 2 + textsWidth)});
  listButton.MoveWindow(
      Rect{top, int16_t(boxRight + 4 + textsWidth), bottom, int16_t(boxRight + 4 + textsWidth + listWidth)});
  listButton.Invalidate();
}

// A control's notice arrives as a base code plus the control's ID, so each case names one control.
// Handled messages answer 1; the others go to the dialog base.
LRESULT CMetricsBottomDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + kListButton:
      // The button posts the same command that the View menu sends, so the list pane is switched
      // in one place, the window.
      if (window) window->PostMessage(kMsgCommand | ID_OTS_SHOWKERNING, 0, 0);
      return 1;
    case uint32_t(kMsgControlNotify) + kTextsButton:
      if (window && window->panel) window->panel->OnEditSamples();
      return 1;
    case uint32_t(kMsgControlNotify) + kTextBox:
      OnTextChosen();
      return 1;
    // The text box has two notices: the one above for a sample picked from the list, this one for
    // text edited in the box. They need different handlers because an edit has no list position.
    case 0xE0020000u + kTextBox:
      OnTextEdited();
      return 1;
    case uint32_t(kMsgControlNotify) + kModePopup:
      OnModeChosen();
      return 1;
    case uint32_t(kMsgControlNotify) + kFontPopup:
      OnFontChosen();
      return 1;
    case uint32_t(kMsgControlNotify) + kSizePopup:
      OnSizeChosen();
      return 1;
    case uint32_t(kMsgControlNotify) + kZoomIn:
      if (window) window->PostMessage(kMsgCommand | ID_TOOL_ZOOMIN, 0, 0);
      return 1;
    case uint32_t(kMsgControlNotify) + kZoomOut:
      if (window) window->PostMessage(kMsgCommand | ID_TOOL_ZOOMOUT, 0, 0);
      return 1;
    case uint32_t(kMsgControlNotify) + kViewPopup:
      OnViewChosen();
      return 1;
    case uint32_t(kMsgControlNotify) + kOptionsPopup:
      OnOptionChosen();
      return 1;
    case WM_MENUFONT:
      // The More pull-down about to open offers what can run now.
      if (wParam == WPARAM(kOptionsPopup)) EnableOptionItems();
      return 1;
    case WM_SIZE: {
      // The base handles the new size first, so that LayOut has the last word on where the
      // controls go. The base's answer is kept and returned.
      const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
      Rect client{};
      GetClientRect(&client);
      LayOut(client.right - client.left, client.bottom - client.top);
      return r;
    }
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
