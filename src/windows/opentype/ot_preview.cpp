// The preview tab of the OpenType preview window: a sample string from
// "preview.txt" in the current font, its display switches and sizes, the
// glyph and group modes that follow a glyph window, dropped glyphs,
// printing and the options dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/frame_objects.h"
#include "app/print_params.h"
#include "base/text_utils.h"
#include "controls/dragdrop/dragged_names.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/file_dialog.h"
#include "framework/font_dialog.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "model/encoding/glyph_groups.h"
#include "model/font/font.h"
#include "model/font/glyph_line_text.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"
#include "windows/metrics/metrics_dialogs.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"
#include "windows/preview/host_geometry.h"

namespace {

// Panel command that carries a point size in lParam; WindowProc hands it to ApplyPointSize.
constexpr int32_t kPanelPreviewSize = 2037;
constexpr int32_t kSettingPreviewText = 103;
// Longer lines are cut to this many bytes, at a character boundary, rather than dropped.
constexpr size_t kMaxLineBytes = 8192;

// A size of -1 means automatic. ItemText builds a "points" label only for positive sizes, so the
// automatic entry gets its own text there.
struct SIZECOMMAND {
  uint32_t id;
  int32_t size;
};
constexpr SIZECOMMAND kSizes[] = {{ID_SIZE_AUTO, -1}, {ID_SIZE_24, 24},   {ID_SIZE_36, 36},   {ID_SIZE_48, 48},
                                  {ID_SIZE_72, 72},   {ID_SIZE_128, 128}, {ID_SIZE_256, 256}, {ID_SIZE_96, 96}};

// The display switches: the command and the bits of the preview's style
// it turns over.
struct SWITCHCOMMAND {
  uint32_t id;
  uint32_t bits;
};
// OnCommand flips all bits of an entry with one XOR, so the metrics switch moves its three bits
// together: style 0 becomes 7, and the next use brings back 0.
constexpr SWITCHCOMMAND kSwitches[] = {
    {ID_OTS_METRICS, 0x7},           {ID_OTS_RTL, kRunRightToLeft}, {ID_OTS_INVERT, kPreviewInverse},
    {ID_OTS_VERTICAL, kRunVertical}, {ID_OTS_FLIP, kRunUpsideDown}, {ID_OTS_HFLIP, kRunMirrored}};

constexpr int16_t kViewMenu = 27397, kSizeMenu = 27398;

// One value shared by every preview page, -1 until OnInitDialog loads the stored option. Change it
// through ApplyPointSize, which also updates the option and the view.
int32_t& PreviewSize() {
  static int32_t size = -1;
  return size;
}

}  // namespace

std::vector<std::string> ReadSampleStrings(const std::string& path, size_t maxLines) {
  std::vector<std::string> lines;
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kTextFileLimit);
  std::string line;
  // A file that cannot be opened gives an empty list, since the first read fails. Blank lines are
  // skipped and do not count towards maxLines.
  while (lines.size() < maxLines && std::getline(in, line)) {
    // Files with CR LF line ends leave a CR at the end of each line; removing it first lets a line
    // that holds nothing else count as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() > kMaxLineBytes) line = std::string(vx::Utf8Prefix(line, kMaxLineBytes));
    lines.push_back(line);
  }
  return lines;
}

// ---- COT_PreviewOptions ----

void COT_PreviewOptions::DoDataExchange(CDataExchange* dx) {
  // The controls are bound once, but the texts are exchanged on every call, in whichever direction
  // UpdateData asks for.
  if (!bound_) {
    DDX_Control(dx, kSizes, sizesField);
    DDX_Control(dx, kFontName, fontField);
    DDX_Control(dx, kStrings, stringsField);
    bound_ = true;
  }
  DDX_Text(dx, kSizes, sizes);
  DDX_Text(dx, kFontName, fontName);
  DDX_Text(dx, kStrings, strings);
}

int COT_PreviewOptions::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  return 1;
}

void COT_PreviewOptions::Take() { UpdateData(true); }

bool COT_PreviewOptions::LoadStrings(const std::string& path) {
  // A refused file returns false before anything is changed, so the strings already in the dialog
  // stay.
  if (!vx::UserFileProblem(path, vx::kTextFileLimit).empty()) return false;
  std::string text;
  for (const std::string& line : ReadSampleStrings(path, 10000)) text += line + "\n";
  strings = text.c_str();
  // The member is set in either case; the field is written only when its control exists.
  if (stringsField.GetPane()) stringsField.SetWindowText(text.c_str());
  return true;
}

LRESULT COT_PreviewOptions::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // The strings' text area draws no frame of its own.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    // Drawn after the base class has painted, so that the dialog's own painting does not cover the
    // frame.
    FrameChildren(*this, {&stringsField});
    return r;
  }
  if (message >= kMsgCommand && message < kMsgCommand + 0x10000) {
    switch (message - kMsgCommand) {
      case kLoad: {
        CFileDialogEx panel(true, "txt", "", 0x1004u, "130", this);
        if (const char* folder = GetStoredDirectory("PreviewText")) panel.initialFolder = folder;
        if (panel.DoModal() != 900) return 1;
        const std::string path = panel.GetPathName();
        // The folder is remembered before the file is read, so it is kept even if LoadStrings
        // refuses the file.
        SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "PreviewText");
        LoadStrings(path);
        return 1;
      }
      case kResetSizes: {
        const OPTIONS& o = AfxGetOptionsOrDefaults();
        // This resets the dialog's field only. The stored option is written by
        // COTPreviewDlg::Options after the dialog is accepted.
        sizes = o.PreviewPointSize;
        sizesField.SetWindowText(o.PreviewPointSize);
        return 1;
      }
      case kChooseFont: {
        LOGFONT record;
        std::snprintf(record.lfFaceName, sizeof record.lfFaceName, "%s", fontName.c_str());
        record.lfHeight = 80;
        CFontDialog dialog(&record, 0x1300040u, this);
        if (dialog.DoModal() == 900) {
          // Only the face name is taken from the font dialog; a chosen size or style is not read.
          fontName = dialog.GetFaceName();
          fontField.SetWindowText(fontName.c_str());
        }
        return 1;
      }
      case 3:
        Take();
        return 1;
      default:
        break;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- CCommandPullDown ----

std::string CCommandPullDown::ItemText(uint32_t command) {
  // Fixed sizes are labelled from the size table, so a new positive entry there needs no case
  // below. A command known to neither shows its number.
  for (const SIZECOMMAND& s : kSizes)
    if (s.id == command && s.size > 0) {
      char text[64];
      std::snprintf(text, sizeof text, OpenTypeText("IDSD_OT_SIZE_D_POINTS").c_str(), int(s.size));
      return text;
    }
  switch (command) {
    case ID_SIZE_AUTO:
      return OpenTypeText("IDSD_OT_SIZE_AUTO");
    case ID_SIZE_CUSTOM:
      return OpenTypeText("IDSD_OT_SIZE_CUSTOM");
    case ID_OTS_VERTICAL:
      return OpenTypeText("IDSD_OT_VERTICAL");
    case ID_OTS_FLIP:
      return OpenTypeText("IDSD_OT_FLIP_VERTICALLY");
    case ID_OTS_HFLIP:
      return OpenTypeText("IDSD_OT_FLIP_HORIZONTALLY");
    default:
      return std::to_string(command);
  }
}

void CCommandPullDown::Fill(int16_t menuID, const std::string& title, std::vector<uint32_t> items) {
  // The commands are stored before the button is tested, so the list is set even when there is no
  // control to fill.
  commands = std::move(items);
  if (!button.GetPane()) return;
  MenuRef menu = nullptr;
  CreateNewMenu(menuID, 0, &menu);
  button.SetMenuID(menu, true);
  ::ReleaseMenu(menu);
  // The title takes position 0 and is greyed below, so commands[i] sits at menu position i + 1.
  // Update depends on that offset.
  button.AppendMenu(0, 0, title.c_str());
  for (const uint32_t command : commands) button.AppendMenu(0, int32_t(command), ItemText(command).c_str());
  if (auto* popup = dynamic_cast<LPopupButton*>(button.GetPane())) popup->SetPullDownTitle(title);
  button.EnableMenuItem(0, CMenuButton::MF_BYPOSITION | CMenuButton::MF_GRAYED);
}

void CCommandPullDown::Update(AFXHost& panel) {
  for (size_t i = 0; i < commands.size(); ++i) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(commands[i], &on, &usesMark, &mark, text);
    // The panel answers through ui, which points at the locals above. If the low byte of the
    // result is 0, nobody took the query and the item is greyed.
    if (!(panel.SendMessage(kMsgCommandState | commands[i], commands[i], reinterpret_cast<LPARAM>(&ui)) & 0xFF))
      on = false;
    const int32_t item = int32_t(i) + 1;
    button.EnableMenuItem(item, CMenuButton::MF_BYPOSITION | (on ? 0u : uint32_t(CMenuButton::MF_GRAYED)));
    button.CheckMenuItem(item,
                         CMenuButton::MF_BYPOSITION | (usesMark && mark ? uint32_t(CMenuButton::MF_CHECKED) : 0u));
  }
}

void CCommandPullDown::Choose(AFXHost& panel) {
  LPane* pane = button.GetPane();
  if (!pane) return;
  const int32_t value = pane->GetValue();
  {
    StBroadcastingStopper quiet(pane);
    // Value 1 is the title item. Going back to it lets the same command be picked again as a
    // change, and the stopper keeps this reset from being broadcast as another choice.
    pane->SetValue(1);
  }
  // Control values count from 1 with the title first. With three commands the valid values are 2
  // to 4, and value 3 gives commands[1].
  if (value < 2 || size_t(value - 1) > commands.size()) return;
  const uint32_t command = commands[size_t(value - 2)];
  // The menu's marks may date from an earlier state, so they are refreshed before the chosen item
  // is tested. A command that is disabled by now is not sent.
  Update(panel);
  if (!IsMenuItemEnabled(button.GetMenuHandle(), MenuItemIndex(value))) return;
  panel.SendMessage(kMsgCommand | command, 0, 0);
}

// ---- COTPreviewDlg ----

void COTPreviewDlg::DoDataExchange(CDataExchange* dx) {
  if (bound_) return;
  DDX_Control(dx, kCombo, combo);
  DDX_Control(dx, kViewButton, viewPullDown.button);
  DDX_Control(dx, kSizeButton, sizePullDown.button);
  bound_ = true;
}

std::string COTPreviewDlg::WritablePath() {
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  char path[1024] = {0};
  // An empty result means there is no place to write to, and SaveSampleStrings then gives up.
  if (!files || files->GetFilePath("Data", "preview.txt", path, sizeof path, 0) != noErr || !*path) return "";
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, the later write fails and
  // SaveSampleStrings reports that.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return path;
}

int COTPreviewDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The default string stays in the box unless the sample file exists and yields at least one
  // line.
  combo.SetWindowText(OpenTypeText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  combo.SetEditFace(AfxGetOptionsOrDefaults().PreviewFontName);
  viewPullDown.Fill(kViewMenu, OpenTypeText("IDSD_OT_VIEW_BUTTON"), {ID_OTS_VERTICAL, ID_OTS_FLIP, ID_OTS_HFLIP});
  sizePullDown.Fill(kSizeMenu, OpenTypeText("IDSD_OT_SIZE_BUTTON"),
                    {ID_SIZE_AUTO, ID_SIZE_24, ID_SIZE_36, ID_SIZE_48, ID_SIZE_72, ID_SIZE_96, ID_SIZE_128, ID_SIZE_256,
                     ID_SIZE_CUSTOM});
  if (const CSharedFilesMgr* files = AfxGetSharedFilesMgr()) {
    char path[1024] = {0};
    if (files->GetDomainPath("Data", "preview.txt", path, sizeof path, 0) == noErr && *path &&
        std::filesystem::exists(path))
      LoadSampleStrings(path);
  }
  preview.Create(0x50000000u, TakePlaceholder(*this, kPreviewPlace), this, kPreview);
  // SetFont may have been called before the preview had a pane. It only stored font_ and glyph_
  // then, and they reach the preview here.
  preview.SetFontAndLayout(font_, 0);
  preview.currentGlyph = glyph_;
  preview.showKerning = 1;
  preview.style = 0;
  PreviewSize() = AfxGetOptionsOrDefaults().OTPreviewSize;
  CRefString text;
  // The text is read back from the box because LoadSampleStrings may have replaced the default.
  // The preview must already be created, as TakeText and ApplyPointSize work on it.
  combo.GetWindowText(text);
  TakeText(text.c_str());
  ApplyPointSize(PreviewSize());
  Layout();
  return 1;
}

void COTPreviewDlg::LoadSampleStrings(const std::string& path) {
  combo.ResetContent();
  for (const std::string& line : ReadSampleStrings(path, kMaxSampleLines))
    if (combo.AddString(line.c_str()) < 0) break;
  // Only the box is filled here. With no lines read, its list is empty but the text in its edit
  // field is left alone.
  if (combo.GetCount() > 0) {
    combo.SetCurSel(0);
    CRefString first;
    combo.GetLBText(0, first);
    combo.SetWindowText(first.c_str());
  }
}

bool COTPreviewDlg::SaveSampleStrings(const std::string& strings) {
  const std::string path = WritablePath();
  if (path.empty()) return false;
  // The atomic write replaces the file as a whole, so a failed save does not leave half a list
  // behind.
  const std::string error = vx::WriteFileAtomically(path, strings);
  if (!error.empty()) {
    FrameMessage(this, OpenTypeText("IDSD_PREVIEW_STRINGS_NOT_SAVED"), error, "IDSD_OK", nullptr);
    return false;
  }
  // The box is filled from the file again, so it gets the same line limits and loses blank lines
  // just as at the next start.
  LoadSampleStrings(path);
  return true;
}

void COTPreviewDlg::TakeText(const std::string& text) {
  // The cut falls between characters, so an overlong text does not end in a broken UTF-8 sequence.
  text_ = std::string(vx::Utf8Prefix(text, CFontPreview::kMaxText));
  // The glyph is set before the text, the order SetFont keeps as well, so that the text is set
  // with the right glyph in place.
  preview.currentGlyph = glyph_;
  preview.SetText(text_.c_str());
}

std::string COTPreviewDlg::Text() const { return text_; }

bool COTPreviewDlg::GlyphWindowActive() const {
  auto* active = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryActiveDocument, 0));
  return active && active->SendMessage(kMsgQueryWindowKind) == kGlyphWindowKind;
}

void COTPreviewDlg::SetFont(FONT* font, int32_t glyph, bool force) {
  // A scroll position belongs to the old font's line; a new glyph of the same font keeps it.
  if (font != font_) preview.scroll = Point{0, 0};
  if (!force && font == font_) {
    if (glyph == glyph_) return;
    // Outside the glyph mode, a text without '@' does not depend on the current glyph. The new
    // glyph is just remembered, which saves a new layout at each step through the font.
    if (!glyphEffective && text_.find('@') == std::string::npos) {
      glyph_ = glyph;
      return;
    }
  }
  font_ = font;
  glyph_ = glyph;
  // Before OnInitDialog has made the preview, storing the values is all that can be done.
  if (!preview.GetPane()) return;
  if (font && groupEffective && GLYPHGROUPS::global && GlyphWindowActive() && glyph >= 0 &&
      glyph < font->GlyphCount()) {
    // The group of the glyph's name, or of its base when it is an accent
    // composite of two components.
    const GLYPH* g = font->GetGlyph(glyph);
    const GLYPHGROUPS* groups = GLYPHGROUPS::global;
    int item = -1;
    int found = g && g->name && groups ? groups->Find(g->name, &item) : -1;
    // An accented letter built from a base and an accent can have a group through its base: if
    // "Aacute" is in no group, its first component "A" is looked up instead.
    if (found < 0 && groups && g && g->components && g->components->count == 2)
      if (const GLYPH* base = font->GetGlyph(g->components->data[0].index); base && base->name)
        found = groups->Find(base->name, &item);
    if (found < 0) return;
    std::string group;
    // Each name gets a slash in front, so a group of A and Aacute becomes the text "/A/Aacute".
    // text_ is not touched and returns when the mode ends.
    for (const std::string& name : groups->groups[size_t(found)]) group += "/" + name;
    preview.SetFontAndLayout(font, 0);
    preview.currentGlyph = glyph;
    preview.SetText(group.c_str());
    return;
  }
  // With no particular glyph to show, the preview goes back to the weights stored with the font.
  if (glyph < 0 && font) preview.SetWeightVector(&font->savedWeights);
  preview.SetFontAndLayout(font, 0);
  preview.currentGlyph = glyph;
  preview.waterfall = glyphEffective ? 1 : 0;
  preview.SetText(text_.c_str());
  preview.SetPointSize(PreviewSize());
}

void COTPreviewDlg::DetachFont(FONT* font) {
  // Closing some other font must not empty this page. ClearFont below is the call that drops the
  // font whichever it is.
  if (!font || font != font_) return;
  font_ = nullptr;
  glyph_ = -1;
  preview.DetachFont(font);
}

void COTPreviewDlg::ClearFont() {
  font_ = nullptr;
  glyph_ = -1;
  preview.SetFontAndLayout(nullptr, 0);
}

void COTPreviewDlg::SetWeightVector(const WEIGHTVECTOR* weights) {
  preview.SetWeightVector(weights);
  preview.Invalidate();
}

void COTPreviewDlg::GlyphChanged(FONT* font, int32_t glyph) {
  if (!preview.GetPane() || !IsWindowVisible() || !font || font != font_) return;
  // A negative glyph means the whole font may have changed. In glyph mode the current glyph is
  // what is shown, so a change to it needs no search through the slots.
  bool redraw = glyph < 0 || (glyph == glyph_ && glyphEffective);
  for (int32_t i = 0; i < preview.glyphCount && !redraw; ++i) {
    const int32_t g = preview.slots[i].glyph;
    const GLYPH* shown = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
    // A composite changes with its parts: after an edit of "A", a line showing "Aacute" is redrawn
    // as well. Slots whose glyph number is outside the font are compared by number only.
    redraw = g == glyph || (shown && shown->UsesComponent(glyph));
  }
  if (redraw) preview.Invalidate();
}

void COTPreviewDlg::ApplyPointSize(int32_t size) {
  PreviewSize() = size;
  // The size is stored at once, so the next start of the page opens with it. The static value
  // stays in use even when there are no options to write to.
  if (OPTIONS* o = AfxGetOptions()) o->OTPreviewSize = size;
  preview.scroll = Point{0, 0};
  preview.SetPointSize(size);
  preview.UpdateWindow();
}

void COTPreviewDlg::Print() {
  if (!font_) return;
  SamplePrintParams record;
  record.font = font_;
  record.glyph = glyph_;
  std::snprintf(record.sizes, sizeof record.sizes, "%s", AfxGetOptionsOrDefaults().PreviewPointSize);
  record.flags = 0;
  FrameDialogRecord dialog;
  dialog.font = font_;
  dialog.printType = kPrintTypeFontWaterfall;
  // The dialog gets a pointer to a local record, so it has to be finished with it before this
  // method returns.
  dialog.printParams = &record;
  RunFrameDialog(FrameDialogKind::kPrint, GetParent() ? GetParent() : this, dialog);
}

void COTPreviewDlg::Options() {
  COT_PreviewOptions options(this);
  std::string strings = text_;
  for (int32_t i = 0; i < combo.GetCount(); ++i) {
    CRefString item;
    combo.GetLBText(i, item);
    // The current text already stands first, so an equal list entry is left out. With text "abc"
    // and entries "abc" and "xyz", the dialog shows "abc" and "xyz" on two lines.
    if (text_ != item.c_str()) strings += std::string("\n") + item.c_str();
  }
  options.strings = strings.c_str();
  options.fontName = AfxGetOptionsOrDefaults().PreviewFontName;
  options.sizes = AfxGetOptionsOrDefaults().PreviewPointSize;
  if (options.DoModal() != 900) return;
  // The combo box's face (none: the interface font): a face that is not
  // installed leaves the box as it is.
  if (OPTIONS* o = AfxGetOptions()) {
    // One byte is kept back for the terminating zero written below, and the cut does not split a
    // character.
    const std::string_view face = vx::Utf8Prefix(options.fontName.c_str(), sizeof o->PreviewFontName - 1);
    std::memcpy(o->PreviewFontName, face.data(), face.size());
    o->PreviewFontName[face.size()] = 0;
  }
  combo.SetEditFace(AfxGetOptionsOrDefaults().PreviewFontName);
  SaveSampleStrings(options.strings.c_str());
  if (OPTIONS* o = AfxGetOptions()) {
    std::snprintf(o->PreviewPointSize, sizeof o->PreviewPointSize, "%s", options.sizes.c_str());
    // The parser returns the array and sets its length. Without an array the length is put to 0,
    // so the two agree.
    preview.waterfallSizes.reset(ParseNumberRanges(&preview.waterfallCount, o->PreviewPointSize));
    if (!preview.waterfallSizes) preview.waterfallCount = 0;
  }
  preview.Invalidate();
}

void COTPreviewDlg::Layout() {
  if (!preview.GetPane() || !combo.GetPane()) return;
  Rect client{};
  GetClientRect(&client);
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  Rect c = ChildPlace(*this, combo), p = ChildPlace(*this, preview);
  // The box ends 190 units before the right edge but stays at least 20 wide. With its left at 10,
  // a page 520 wide gives a right edge of 330, and one 200 wide gives 30 instead of 10.
  c.right = int16_t(std::max(w - 190, c.left + 20));
  combo.MoveWindow(c);
  // The preview keeps its own top left corner and stretches to 8 units from the right and bottom
  // edges.
  preview.MoveWindow(PlaceRect(p.left, p.top, int16_t(w - 8), int16_t(h - 8)));
  preview.RecalcLayout();
  preview.Invalidate();
}

bool COTPreviewDlg::OnCommand(uint32_t id) {
  for (const SIZECOMMAND& s : kSizes)
    if (s.id == id) {
      ApplyPointSize(s.size);
      return true;
    }
  for (const SWITCHCOMMAND& s : kSwitches)
    if (s.id == id) {
      // The command is taken without effect while the glyph mode is chosen; CommandState shows it
      // disabled for the same time.
      if (id == ID_OTS_METRICS && glyphChosen) return true;
      preview.style ^= s.bits;
      // Both switches change the way the line runs, so the old scroll offset no longer fits.
      if (id == ID_OTS_RTL || id == ID_OTS_VERTICAL) preview.scroll = Point{0, 0};
      if (id == ID_OTS_VERTICAL) preview.RecalcLayout();
      preview.Invalidate();
      return true;
    }
  switch (id) {
    case ID_OTS_WATERFALL:
      // "Chosen" is the user's wish, "effective" what is shown now. Both are set here, and
      // CommandState lowers the effective one again while no glyph window is active.
      glyphChosen = glyphEffective = !glyphChosen;
      preview.waterfall = glyphEffective ? 1 : 0;
      preview.RecalcLayout();
      preview.Invalidate();
      return true;
    case ID_OTS_GROUP: {
      groupChosen = groupEffective = !groupChosen;
      // The group's names replace the typed text, so the box is locked for as long as the mode
      // lasts.
      combo.EnableWindow(!groupEffective);
      if (!groupEffective) {
        CRefString t;
        combo.GetWindowText(t);
        TakeText(t.c_str());
      } else {
        // Font and glyph are unchanged, so without force SetFont would return before it built the
        // group's text.
        SetFont(font_, glyph_, true);
      }
      return true;
    }
    case ID_OTS_PRINT:
      Print();
      return true;
    case ID_OTS_OPTIONS:
      Options();
      return true;
    case ID_OTS_VIEW_OPTIONS:
    case ID_STRING_SIZE:
      return true;
    case ID_SIZE_CUSTOM: {
      // The dialog applies its sizes as they change; Cancel puts the old
      // one back.
      const int32_t before = PreviewSize();
      CMetricsSizeDlg dialog(this);
      // The dialog needs a real size to start from: automatic (-1) opens it at 48. Cancel still
      // restores -1, because "before" keeps the original value.
      dialog.size = before < 0 ? 48 : before;
      dialog.target = this;
      if (dialog.DoModal() == 901) ApplyPointSize(before);
      return true;
    }
    default:
      return false;
  }
}

// Returns 1 for enabled, 0 for disabled and -1 for a command that is not the page's own, with the
// mark in check. It is more than a query: the two mode commands bring the effective modes in line
// with the active window here, so they depend on being asked regularly.
int COTPreviewDlg::CommandState(uint32_t id, int& check) {
  for (const SIZECOMMAND& s : kSizes)
    if (s.id == id) {
      // A custom size such as 60 matches no entry, so none of the fixed sizes is marked.
      check = PreviewSize() == s.size ? 1 : 0;
      return glyphEffective ? 0 : 1;
    }
  for (const SWITCHCOMMAND& s : kSwitches)
    if (s.id == id) {
      check = (preview.style & s.bits) ? 1 : 0;
      if (id == ID_OTS_METRICS) return font_ && !glyphChosen ? 1 : 0;
      if (id == ID_OTS_FLIP || id == ID_OTS_HFLIP) return font_ && !glyphEffective ? 1 : 0;
      return font_ ? 1 : 0;
    }
  const bool glyphWindow = GlyphWindowActive();
  switch (id) {
    case ID_OTS_WATERFALL:
      // The user's choice is kept while another kind of window is in front, and the mode comes
      // back with the next glyph window.
      glyphEffective = glyphWindow && glyphChosen;
      if (preview.waterfall != (glyphEffective ? 1 : 0)) {
        preview.waterfall = glyphEffective ? 1 : 0;
        preview.Invalidate();
      }
      check = glyphEffective ? 1 : 0;
      return glyphWindow && font_ ? 1 : 0;
    case ID_OTS_GROUP: {
      check = groupChosen ? 1 : 0;
      // The glyph mode outranks the group mode: while it is chosen, the group is switched off
      // below but stays chosen.
      if (glyphWindow && !glyphChosen) {
        if (groupChosen && !groupEffective) {
          // The flag is changed before SetFont is called, since SetFont reads it to decide between
          // the group and the typed text.
          groupEffective = true;
          combo.EnableWindow(false);
          SetFont(font_, glyph_, true);
        }
        return font_ ? 1 : 0;
      }
      if (groupEffective) {
        groupEffective = false;
        combo.EnableWindow(true);
        SetFont(font_, glyph_, true);
      }
      return 0;
    }
    case ID_OTS_PRINT:
      return font_ && glyphEffective && HasFrameDialog(FrameDialogKind::kPrint) ? 1 : 0;
    case ID_OTS_OPTIONS:
    case ID_OTS_VIEW_OPTIONS:
      return 1;
    case ID_SIZE_CUSTOM:
    case ID_STRING_SIZE:
      return glyphEffective ? 0 : 1;
    default:
      return -1;
  }
}

LRESULT COTPreviewDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | kCombo) || message == (kMsgTextChanged | kCombo)) {
    CRefString t;
    // For a pick from the list the text is read from the chosen entry; otherwise, as when the user
    // types, the edit field has it.
    if (message == (kMsgControlNotify | kCombo) && combo.GetCurSel() >= 0)
      combo.GetLBText(combo.GetCurSel(), t);
    else
      combo.GetWindowText(t);
    TakeText(t.c_str());
    return 1;
  }
  // The frame's notices end here once they are taken, so these messages do not reach the cases
  // below.
  if (PreviewFollowsFrame(*this, message, wParam, lParam)) return 1;
  for (CCommandPullDown* pullDown : {&viewPullDown, &sizePullDown}) {
    const uint32_t id = pullDown == &viewPullDown ? kViewButton : kSizeButton;
    if (message == (kMsgControlNotify | id)) {
      pullDown->Choose(*this);
      return 1;
    }
    if (message == WM_MENUFONT && wParam == id) {
      // Marks and enabled states are worked out when asked for, not kept up to date as the modes
      // change.
      pullDown->Update(*this);
      return 1;
    }
  }
  switch (message) {
    case WM_SIZE:
      CPanelDlg::WindowProc(message, wParam, lParam);
      Layout();
      return 0;
    case kMsgPanelCommand:
      if (int32_t(wParam) == kPanelPreviewSize) {
        ApplyPointSize(int32_t(lParam));
        return 1;
      }
      break;
    case kMsgFrameQuery:
      // This is a pointer into text_, valid only until the text next changes; a caller that keeps
      // it needs a copy.
      if (int32_t(wParam) == kQueryPreviewText) return reinterpret_cast<LRESULT>(text_.c_str());
      break;
    case kMsgFrameSetting:
      if (int32_t(wParam) == kSettingPreviewText) {
        const char* text = reinterpret_cast<const char*>(lParam);
        // The box and the preview are set separately, and a null pointer counts as an empty text.
        combo.SetWindowText(text ? text : "");
        TakeText(text ? text : "");
        return 1;
      }
      break;
    case kMsgDragEnd:
      preview.dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case kMsgDragDrop: {
      // Dropped glyphs are added to the text (Command: they replace it):
      // a glyph list as names, font-window cells as their characters
      // where the font maps cells by bytes, else as Unicode escapes or
      // names.
      if (wParam != 2 && wParam != 3) return 0;
      // A source noted by an earlier kMsgDragEnd comes before the one in lParam.
      AFXHost* source = preview.dragSource ? preview.dragSource : reinterpret_cast<AFXHost*>(lParam);
      const bool replace = (GetCurrentKeyModifiers() & 0x0100) != 0;
      std::string text = replace ? std::string() : text_;
      if (wParam == 2) {
        std::vector<int32_t> cells;
        if (const FONT* font = DraggedCells(source, &cells)) {
          std::vector<int> glyphs;
          for (int32_t cell : cells)
            if (const int g = font->CellToGlyphIndex(cell); g >= 0 && font->GetGlyph(g)) glyphs.push_back(g);
          text = AppendDroppedGlyphs(font, text, glyphs, replace);
        }
      } else {
        for (const std::string& name : DraggedGlyphNames(source, int32_t(wParam))) text += "/" + name;
      }
      // Forgotten after the drop, so that the next one does not take its glyphs from this source.
      preview.dragSource = nullptr;
      combo.SetWindowText(text.c_str());
      // The preview is given the text directly, and TakeText applies the length limit to it.
      TakeText(text);
      return 1;
    }
    default:
      break;
  }
  // Commands and state queries come last, after the page's own messages; what OnCommand and
  // CommandState do not know goes on to the base class.
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnCommand(id); },
          [this](uint32_t id, int& check) { return CommandState(id, check); }))
    return 1;
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
