// The OpenType feature editor: the block list, the two code editors, the
// rows' commands and the window that holds the editor.
#include "windows/opentype/opentype_panel.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/dragdrop/dragged_names.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/color_word.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"
#include "windows/opentype/ot_sample_frame.h"

namespace {

// SetFont reads at most 64 bytes of the field this limits, so 63 characters of tag leave room for
// the closing zero.
constexpr size_t kStoredTagLength = 63;

// The delimiters of the feature text's tokens.
constexpr const char* kTokenDelimiters = " \t\n\r[];,'\\-={";

// The brace "{" is in the set and "}" is not, so "kern{" yields the token "kern", while a closing
// brace comes out as a token or as part of one. The hyphen also splits: "a-b" is read as two
// tokens.
bool IsDelimiter(char c) { return c == '\0' || std::strchr(kTokenDelimiters, c) != nullptr; }

// The next token at or after `at`; a token starting with "#" skips the
// rest of its line. Empty at the end of the text.
std::string NextToken(const std::string& text, size_t& at) {
  // Each pass first skips delimiters, then either drops a comment and goes round again or returns
  // a token. "#" counts only where a token starts: "a#b" stays one token. The position is left
  // just past the token returned, so calling again with the same variable walks through the whole
  // text.
  while (at < text.size()) {
    while (at < text.size() && IsDelimiter(text[at])) ++at;
    if (at >= text.size()) break;
    if (text[at] == '#') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && !IsDelimiter(text[at])) ++at;
    return text.substr(start, at - start);
  }
  return {};
}

void StoreFontTag(FONT* font, const std::string& tag) {
  if (!font) return;
  // The whole field is zeroed first, so a short tag leaves no tail of a longer one behind it and
  // an empty tag clears the stored choice.
  std::memset(font->selectedFeature, 0, sizeof font->selectedFeature);
  std::strncpy(font->selectedFeature, tag.c_str(), kStoredTagLength);
}

}  // namespace

std::string OpenTypeText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

void FrameChildren(AFXHost& host, std::initializer_list<AFXHost*> children) {
  LPane* pane = host.GetPane();
  if (!pane || !pane->FocusDraw()) return;
  for (AFXHost* child : children)
    if (child && child->GetPane()) {
      Rect around{};
      child->GetPane()->CalcPortFrameRect(around);
      // A negative inset grows the rectangle by two pixels on each side, which puts the frame
      // around the child and not over its edge.
      InsetRectBy(&around, -2, -2);
      DrawPaneFrame(pane, around);
    }
}

// The lower-cased word is looked up with a blank on each side, so "Lookup" is searched as " lookup
// " and part of a longer word does not match. This relies on the word list having a blank before
// its first and after its last entry too. Only the first 62 characters of a word are compared.
bool IsReservedFeatureWord(const std::string& word) {
  if (word.empty()) return false;
  std::string lower = word.substr(0, 62);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return std::strstr(kFeatureReservedWords, (" " + lower + " ").c_str()) != nullptr;
}

// Case does not matter, so "KERN.FEA" is accepted. A file named just ".fea" is not, because the
// standard library treats such a name as having no extension.
bool IsFeatureFileName(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return strcasecmp(ext.c_str(), ".fea") == 0 || strcasecmp(ext.c_str(), ".txt") == 0;
}

// Looks for the first token that is exactly "feature", in lower case, and takes the token after
// it: "feature kern {" gives "kern". A commented-out line is passed over by NextToken. If that
// first tag is missing or longer than four bytes the result is empty, and later blocks in the text
// are not tried. StoreBlock relies on the empty result to keep the old tag while the user is still
// typing.
std::string FeatureTagOfText(const std::string& text) {
  size_t at = 0;
  for (std::string token = NextToken(text, at); !token.empty(); token = NextToken(text, at)) {
    if (token != "feature") continue;
    const std::string tag = NextToken(text, at);
    return !tag.empty() && tag.size() <= 4 ? tag : std::string();
  }
  return {};
}

// ---- CMyRichEditCtrl ----

std::string CMyRichEditCtrl::GlyphNamesText(const std::vector<std::string>& names) const {
  // Several names come back as a bracketed list, "[a b c]", and one name comes back bare with a
  // blank after it, "a ".
  if (names.empty()) return {};
  if (names.size() > 1) {
    std::string text = "[";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? " " : "") + names[i];
    return text + "]";
  }
  // One name: a blank follows unless a semicolon stands right after the
  // cursor.
  const CTextPos at = GetCursorPos();
  const std::string_view line = GetLineChars(at.line);
  // The column is checked against the line's length before the character is read. With the cursor
  // at the end of the line there is nothing to compare, so the blank is added.
  const bool semicolon = at.ch >= 0 && size_t(at.ch) < line.size() && line[size_t(at.ch)] == ';';
  return names[0] + (semicolon ? "" : " ");
}

// Turns a drop into text according to its kind. The source window was noted earlier by the
// kMsgDragEnd case of WindowProc; it is taken and cleared here at once, so that a later drop
// cannot use a source left over from this one.
std::string CMyRichEditCtrl::DropText(int32_t kind, LPARAM data) {
  AFXHost* source = dragSource;
  dragSource = nullptr;
  FONT* font = owner_ ? owner_->Font() : nullptr;
  switch (kind) {
    case 2:
    case 3:
      return GlyphNamesText(DraggedGlyphNames(source, kind));
    case 4: {
      // Rows of the classes panel's glyph list: the names of the glyphs
      // selected there.
      auto* rows = dynamic_cast<CCollectListCtrl*>(source);
      if (!rows || !rows->font || !rows->GetPane()) return {};
      std::vector<std::string> names;
      int32_t position = rows->GetFirstSelectedItemPosition();
      for (int32_t row = rows->GetNextSelectedItem(position); row >= 0; row = rows->GetNextSelectedItem(position))
        if (const GLYPH* glyph = rows->font->GetGlyph(int32_t(rows->GetItemData(row) & 0xFFFF)); glyph && glyph->name)
          names.emplace_back(glyph->name);
      return GlyphNamesText(names);
    }
    case 5: {
      // The drag data is an index into the font's classes. It is checked at both ends, and an
      // empty slot gives no text.
      const intptr_t entry = intptr_t(data);
      if (!font || entry < 0 || entry >= font->classes.count || !font->classes.data[entry]) return {};
      const std::string_view definition = font->classes.data[entry];
      // A class is stored as one string with its name before the colon. Without a colon, or with
      // nothing after it, there is no class to insert.
      const size_t colon = definition.find(':');
      if (colon == std::string_view::npos || colon + 1 >= definition.size()) return {};
      // With the flag or one of the keys held, the class is written out as its glyphs, as in "[a b
      // ]"; the blank before the bracket comes from the loop. Otherwise only a reference to the
      // class goes in.
      if (classGlyphsHeld || IsOptionDown() || IsCommandKeyDown()) {
        std::string text = "[";
        for (const std::string& name : ClassEntryNames(definition)) text += name + " ";
        return text + "]";
      }
      // Blanks between the name and the colon are dropped, so "lc : a b" becomes "@lc ".
      std::string name(definition.substr(0, colon));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      return "@" + name + " ";
    }
    default:
      return {};
  }
}

LRESULT CMyRichEditCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The feature editor's commands asked of an editor that has the keyboard
  // (the menus', which a floating window would hand to the document
  // window) are the panel's; closing is the editor's own.
  if (owner_ && ((message >= kMsgCommand && message < kMsgCommand + 0x10000) ||
                 (message >= kMsgCommandState && message < kMsgCommandState + 0x10000))) {
    const uint32_t id = message & 0xFFFF;
    int check = -1;
    // Zero means the panel knows the command but has it disabled. Such a command still goes to the
    // panel, so the editor does not act on it instead; only an answer of -1 leaves it to the
    // switch below.
    if (id != ID_MACROEDITOR_CLOSE && owner_->CommandState(id, check) >= 0)
      return owner_->SendMessage(message, wParam, lParam);
  }
  switch (message) {
    case kMsgDragEnd:
      dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 1;
    case WM_CHAR:
      // Control-R compiles.
      if ((uint32_t(wParam) & 0xFF) == 18) {
        if (AFXHost* page = GetParent()) page->SendMessage(WM_COMMAND, ID_OT_COMPILE, 0);
        SetHandled(true);
        return 1;
      }
      break;
    case WM_LBUTTONDOWN:
      // Control-click (Command-click) goes to the word's definition.
      if ((uint32_t(wParam) & kGoToDefinitionModifiers) && owner_) {
        SetFocus();
        const CTextPos at = PointToTextPos(PointFromParam(lParam));
        SetSelection(at, at);
        SetCursorPos(at);
        owner_->activeEditor = this;
        owner_->GoToDefinition();
        return 1;
      }
      break;
    case WM_RBUTTONDOWN: {
      // The context click: the editor takes the focus (so the menu's
      // commands work on it) unless Command is held, the cursor goes to
      // the click unless it lies in the selection, and the feature
      // editor's menu shows.
      if (!(uint32_t(wParam) & 0x100)) SetFocus();
      CDragRichEditCtrl::WindowProc(message, wParam, lParam);
      if (owner_) {
        Point point = PointFromParam(lParam);
        ClientToScreen(&point);
        owner_->ShowContextMenu(point);
      }
      return 1;
    }
    case WM_SETFOCUS: {
      const LRESULT r = CDragRichEditCtrl::WindowProc(message, wParam, lParam);
      // The editor is noted as the active one after the base class has handled the focus. No case
      // here clears it when the focus leaves, so commands such as ID_FIND_CHARACTER can still work
      // on the editor used last.
      if (owner_) owner_->activeEditor = this;
      return r;
    }
    case WM_OPENDOCUMENTS: {
      // A file dropped on the editor opens when it is a feature file.
      const auto* files = reinterpret_cast<const std::vector<AFXFileFlavor>*>(lParam);
      // Only the first of the dropped files is considered. The file type is tested by the panel's
      // kOpenFile case, which answers 1 even when it leaves the file unopened.
      if (!files || files->empty() || files->front().path.size() > 2048) return 0;
      AFXHost* page = GetParent();
      return page ? page->SendMessage(kMsgPanelCommand, COpenTypeDlg::kOpenFile,
                                      reinterpret_cast<LPARAM>(files->front().path.c_str()))
                  : 0;
    }
    default:
      break;
  }
  return CDragRichEditCtrl::WindowProc(message, wParam, lParam);
}

// ---- COpenTypeDlg ----

COpenTypeDlg::COpenTypeDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// The loop runs over the addresses of the two members, so that the members themselves become null
// and not copies of them. An editor's window is destroyed before its object is deleted, and only
// while the host is still live.
COpenTypeDlg::~COpenTypeDlg() {
  for (CMyRichEditCtrl** editor : {&code, &prefix}) {
    if (!*editor) continue;
    if (AfxIsLiveHost(*editor) && (*editor)->GetPane()) (*editor)->DestroyWindow();
    delete *editor;
    *editor = nullptr;
  }
}

// Passing false asks for existing layout data only, so the result is null for a font that has
// none, and callers must test it. StorePrefix and AddBlock pass true instead, because they need
// somewhere to put new code.
OT_DATA* COpenTypeDlg::Data() const { return font_ ? FontLayoutData(font_, false) : nullptr; }

void COpenTypeDlg::DoDataExchange(CDataExchange* dx) {
  // The controls are bound once; later exchanges must not attach them again.
  if (bound_) return;
  DDX_Control(dx, kList, list);
  DDX_Control(dx, kAdd, addButton);
  DDX_Control(dx, kRemove, removeButton);
  bound_ = true;
}

int COpenTypeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  list.ModifyStyle(kLCLCViewMask, kLCLCReportView | kLCLCSingleSel);
  Rect place{};
  list.GetClientRect(&place);
  // The column is 17 pixels narrower than the list but at least 40 wide: a list 160 wide gets a
  // column of 143. Layout applies the same rule to the outer width whenever the list changes.
  list.InsertColumn(0, OpenTypeText("IDSD_NAME").c_str(), 0, std::max(40, place.right - place.left - 17));
  addButton.SetButtonIcon(3498);
  addButton.SetToolTipText(OpenTypeText("IDSD_ADD_FEATURE").c_str());
  removeButton.SetButtonIcon(3536);
  removeButton.SetToolTipText(OpenTypeText("IDSD_REMOVE_FEATURE").c_str());
  MakeEditors();
  return 1;
}

void COpenTypeDlg::MakeEditors() {
  // Both OnInitDialog and COpenTypeBar::OnCreate call this method, and this test makes the second
  // call do nothing.
  if (code) return;
  auto make = [this](int32_t place, int32_t id) {
    // Rect holds top, left, bottom and right in that order, so this default is 300 wide and 200
    // high. It is used when the template has no placeholder; otherwise the editor takes the
    // placeholder's position and the placeholder is hidden.
    Rect r{0, 0, 200, 300};
    if (AFXHost* holder = GetDlgItem(place)) {
      holder->GetWindowRect(&r);
      ScreenToClientRect(&r);
      holder->ShowWindow(0);
    }
    auto* editor = new CMyRichEditCtrl(this);
    editor->Create(0x50800000u, r, this, id);
    editor->EnableDropTarget();
    editor->SetMarginShown(false);
    editor->SetAutoIndent(true);
    return editor;
  };
  code = make(kCodePlace, kCodeId);
  prefix = make(kPrefixPlace, kPrefixId);
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  // The prefix shows that the font's classes go ahead of it.
  if (options.OTAddClasses) prefix->SetBackgroundColor(int64_t(MakeColorWord(0xFF, 250, 250, 240)));
  LOGFONT font;
  font.lfHeight = 120;
  font.lfWeight = 400;
  std::strncpy(font.lfFaceName, options.MacroFontName[0] ? options.MacroFontName : "monospace", 80);
  code->SetFont(font);
  prefix->SetFont(font);
  // The macro menu stands right of the row buttons.
  Rect place{};
  removeButton.GetWindowRect(&place);
  ScreenToClientRect(&place);
  place.left = int16_t(place.right + 8);
  place.right = int16_t(place.left + 110);
  macroButton.Create(OpenTypeText("IDSD_OT_MACROS").c_str(), 0x50000000u, place, this, ID_OT_MACRO);
  FillMacroMenu();
  // The list keeps at least its first width; it comes back as it was left.
  Rect listRect{};
  list.GetWindowRect(&listRect);
  ScreenToClientRect(&listRect);
  // The minimum is taken before a saved width is applied. Taken afterwards, it would be the saved
  // width, and the list could no longer be made narrower than that.
  listMinWidth_ = listRect.right - listRect.left;
  if (CProfileStore* store = AfxGetProfileStore())
    if (const int32_t width = store->GetInt("General", "FeatListWidth", 0); width > listMinWidth_ && width < 2000) {
      listRect.right = int16_t(listRect.left + width);
      list.MoveWindow(listRect);
    }
  listBar.owner = this;
  listBar.movesVertically = 0;
  listBar.CreateBar(Rect{0, 0, 4, 4}, this, 999);
  editorBar.owner = this;
  editorBar.movesVertically = 1;
  editorBar.CreateBar(Rect{0, 0, 4, 4}, this, 999);
  // The bars were created with a dummy rectangle. This call gives them their real places and
  // limits, so it has to come after both editors and both bars exist.
  Layout();
}

// The bar has already moved the panes beside it. Layout reads their new rectangles back and
// arranges everything else around them, so no separate splitter position is kept here.
void COTSplitterBar::OnSplitterMoved() {
  if (owner) owner->Layout();
}

void COTVerticalSplitterBar::OnSplitterMoved() {
  if (owner) owner->Layout();
}

// The items follow the order of the macro table, limited to the OpenType category. OnCommand
// passes an item's position to RunMacro as the macro's rank, so the filter and the order here must
// agree with the way RunMacro counts.
void COpenTypeDlg::FillMacroMenu() {
  if (!macroButton.GetPane()) return;
  macroButton.DeleteAllItems();
  const EventMacroTable* table = AfxGetMacroTable();
  for (const auto& record : table->records)
    if (record && record->category == kOpenTypeMacroKey)
      macroButton.AppendMenu(0, 0, record->title[0] ? record->title : record->baseName);
  // Without OpenType macros there is no menu to show.
  macroButton.ShowWindow(MacroCount() > 0 ? 1 : 0);
}

// A list without a pane counts as empty, so the range checks made with this number also protect
// callers from using a list that is not there.
int32_t COpenTypeDlg::RowCount() const { return list.GetPane() ? list.GetItemCount() : 0; }

void COpenTypeDlg::MarkRow(int32_t row) {
  if (row < 0 || row >= RowCount()) return;
  list.SetItemState(row, kLCLCSelected, kLCLCSelected);
  list.EnsureVisible(row);
}

// While busy_ is set, StoreBlock and StorePrefix ignore the change notices that loading causes.
// Without it, showing a block would write it back and mark the font as modified. The undo history
// is cleared so that Undo cannot bring the previous block's text into this one.
void COpenTypeDlg::LoadEditor(CMyRichEditCtrl* editor, const std::string& text) {
  if (!editor) return;
  busy_ = true;
  if (text.empty())
    editor->ClearText();
  else
    editor->SetText(WithLineFeeds(text));
  if (editor->GetViewBuffer()) editor->GetViewBuffer()->ClearUndo();
  editor->SetCursorPos(CTextPos{0, 0});
  editor->SetSelection(CTextPos{0, 0}, CTextPos{0, 0});
  // A shorter text than the one scrolled through shows from its start.
  editor->ScrollToLine(0);
  editor->Invalidate();
  busy_ = false;
}

void COpenTypeDlg::ReloadPrefix() {
  OT_DATA* data = Data();
  LoadEditor(prefix, data && data->HasPrefix() ? data->PrefixText() : std::string());
}

void COpenTypeDlg::SetFont(FONT* font, bool force) {
  // An unforced call for the font already shown returns here, unless selectedRow_ is -2, which
  // makes the panel fill itself even for the same font.
  if (!force && font == font_ && selectedRow_ != -2) return;
  if (list.GetPane()) {
    list.SetRedraw(false);
    list.DeleteAllItems();
  }
  font_ = font;
  selectedRow_ = 0;
  // The remembered tag must be read before SelectRow runs below, because SelectRow begins by
  // clearing it in the font.
  if (font_) currentTag_ = std::string(font_->selectedFeature, strnlen(font_->selectedFeature, 64));
  int32_t chosen = 0;
  if (OT_DATA* data = Data(); data && list.GetPane()) {
    for (size_t i = 0; i < data->featureBlocks.size(); ++i) {
      const std::string tag = TagToString(data->featureBlocks[i]->tag);
      list.InsertItem(int32_t(i), tag.c_str());
      // The item data is the index of the block in featureBlocks. Rows and blocks start in the
      // same order but can drift apart, so the other methods reach a block through this value and
      // not through the row number.
      list.SetItemData(int32_t(i), intptr_t(i));
      // When several blocks have the remembered tag, the last of them is chosen; when none has it,
      // row 0 stays chosen.
      if (!currentTag_.empty() && tag == currentTag_) chosen = int32_t(i);
    }
  }
  // The chosen row is stored before MarkRow selects it, so a selection notice for that row finds
  // nothing to change and does not load the block a second time.
  selectedRow_ = chosen;
  if (list.GetPane()) {
    MarkRow(selectedRow_);
    list.SetRedraw(true);
    list.Invalidate();
  }
  SelectRow(selectedRow_);
  ReloadPrefix();
  UpdateRemoveButton();
  // The sample tab shapes with the font's layout data as it now is.
  if (COTSampleDlg* sample = SamplePanel()) {
    sample->SetFont(font_, true);
    sample->FillScriptList();
  }
}

COTS_Frame* COpenTypeDlg::PanelFrame() const {
  auto* main = dynamic_cast<FMAIN*>(AfxGetMainWnd());
  AFXHost* window = main ? main->Panel(FMAIN::FramePanel::kOpenTypeSample) : nullptr;
  // The liveness test comes before the cast because dynamic_cast reads the object, which must not
  // happen once the window is gone.
  return window && AfxIsLiveHost(window) ? dynamic_cast<COTS_Frame*>(window) : nullptr;
}

COTSampleDlg* COpenTypeDlg::SamplePanel() const {
  COTS_Frame* window = PanelFrame();
  return window && window->sample && AfxIsLiveHost(window->sample) ? window->sample : nullptr;
}

void COpenTypeDlg::ShowSample() {
  COTS_Frame* window = PanelFrame();
  COTSampleDlg* sample = SamplePanel();
  if (!window || !sample) return;
  sample->SetFont(font_, false);
  sample->FillScriptList();
  if (!window->IsWindowVisible())
    if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, CG_ID_VIEW_OPENTYPESAMPLE, 0);
  window->SelectTab(0);
  window->Invalidate();
}

void COpenTypeDlg::UpdateRemoveButton() {
  OT_DATA* data = Data();
  if (removeButton.GetPane()) removeButton.EnableWindow(data && !data->featureBlocks.empty() && RowCount() > 0);
}

void COpenTypeDlg::ShowContextMenu(Point global) { ShowWorkspaceContextMenu(IDR_CONTEXT_OPENTYPE, global, this); }

// Only the pointer is dropped; the rows and the text stay as they are. From then on Data() returns
// null and StorePrefix stops at its own test, so later edits cannot reach the closed font.
void COpenTypeDlg::DetachFont(FONT* font) {
  if (!font || font != font_) return;
  font_ = nullptr;
}

void COpenTypeDlg::SelectRow(int32_t row) {
  currentTag_.clear();
  // The stored tag is cleared before the checks, so each early return below leaves the font
  // without a remembered block and not with the previous one.
  StoreFontTag(font_, currentTag_);
  OT_DATA* data = Data();
  if (!data || row < 0 || row >= RowCount()) {
    selectedRow_ = row < 0 || row >= RowCount() ? -1 : row;
    LoadEditor(code, std::string());
    return;
  }
  selectedRow_ = row;
  const intptr_t block = list.GetItemData(row);
  if (block < 0 || size_t(block) >= data->featureBlocks.size()) return;
  currentTag_ = list.GetItemText(row, 0).c_str();
  StoreFontTag(font_, currentTag_);
  std::ostringstream text;
  // The editor gets the block as WriteFeature puts it out. StoreBlock takes the text back on each
  // change.
  data->WriteFeature(text, int32_t(block));
  LoadEditor(code, text.str());
}

void COpenTypeDlg::StoreBlock() {
  OT_DATA* data = Data();
  // This runs on each change of the code editor's text. It does nothing while LoadEditor is
  // filling the editor or when no row is selected, since the text would then belong to no block.
  if (busy_ || !data || !code || selectedRow_ < 0 || selectedRow_ >= RowCount()) return;
  const intptr_t block = list.GetItemData(selectedRow_);
  if (block < 0 || size_t(block) >= data->featureBlocks.size()) return;
  std::string text;
  code->GetText(text);
  OT_FEATURE_INFO& info = *data->featureBlocks[size_t(block)];
  // The list follows the tag typed after "feature".
  if (const std::string tag = FeatureTagOfText(text); !tag.empty()) {
    // OpenType tags have four characters, padded with blanks. Adding four blanks makes even the
    // shortest tag long enough: "a" is passed as "a" followed by four blanks.
    SetTag(info.tag, (tag + "    ").c_str());
    list.SetItemText(selectedRow_, 0, tag.c_str());
    currentTag_ = tag;
    StoreFontTag(font_, tag);
  }
  // The name field holds the block's entire text, not only its tag, just as AddBlock creates a
  // block with kNewBlockText.
  info.SetName(WithLineFeeds(text));
  font_->SetModified(1);
}

void COpenTypeDlg::StorePrefix() {
  if (busy_ || !font_ || !prefix) return;
  OT_DATA* data = FontLayoutData(font_, true);
  std::string text;
  prefix->GetText(text);
  if (!text.empty()) {
    data->SetPrefix(WithLineFeeds(text).c_str());
  } else {
    // An empty editor removes the prefix. If there are no blocks and no lookups either, the layout
    // data itself is deleted, after which Data() returns null and the local pointer must not be
    // used again.
    data->SetPrefix(nullptr);
    // Nothing left: the font has no layout data.
    if (data->featureBlocks.empty() && data->lookups.empty()) {
      delete font_->otData;
      font_->otData = nullptr;
    }
  }
  font_->SetModified(1);
}

void COpenTypeDlg::AddBlock() {
  if (!font_) return;
  OT_DATA* data = FontLayoutData(font_, true);
  // The block goes to the end of the vector, but its row goes in at the selected position. With
  // three blocks and row 1 selected, the new row 1 holds index 3 and the old row 1 becomes row 2,
  // still holding index 1. The indexes of the other rows therefore stay valid.
  data->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("xxxx"), kNewBlockText));
  const int32_t row = selectedRow_ >= 0 && selectedRow_ < RowCount() ? selectedRow_ : 0;
  list.InsertItem(row, "xxxx");
  list.SetItemData(row, intptr_t(data->featureBlocks.size() - 1));
  selectedRow_ = row;
  MarkRow(row);
  font_->SetModified(1);
  currentTag_ = "xxxx";
  StoreFontTag(font_, currentTag_);
  LoadEditor(code, kNewBlockText);
  UpdateRemoveButton();
}

void COpenTypeDlg::RemoveSelectedBlock() {
  OT_DATA* data = Data();
  if (!data || data->featureBlocks.empty() || selectedRow_ < 0 || selectedRow_ >= RowCount()) return;
  const intptr_t block = list.GetItemData(selectedRow_);
  if (block < 0 || size_t(block) >= data->featureBlocks.size()) return;
  data->featureBlocks.erase(data->featureBlocks.begin() + block);
  // Erasing a block moves the later ones down by one, so rows that point past it must follow. With
  // row data 0, 3, 1, 2 and block 1 removed, the remaining rows hold 0, 2, 1.
  for (int32_t r = 0; r < RowCount(); ++r)
    if (const intptr_t value = list.GetItemData(r); value > block) list.SetItemData(r, value - 1);
  list.DeleteItem(selectedRow_);
  font_->SetModified(1);
  // The row count is already one lower here, so the selection stays on the row that moved up, or
  // goes to the new last row. For an emptied list the result is -1, which MarkRow ignores and
  // SelectRow answers by clearing the editor.
  const int32_t row = std::min(selectedRow_, RowCount() - 1);
  MarkRow(row);
  SelectRow(row);
  UpdateRemoveButton();
}

// Puts the blocks in the order of the rows and renumbers the rows to match: row data 2, 0, 1 moves
// those blocks to places 0, 1, 2 and becomes 0, 1, 2. A block that has been moved leaves a null
// pointer behind, so a second row naming it is skipped. Each row's old index is read before its
// new one is written.
void COpenTypeDlg::SyncBlockOrder() {
  OT_DATA* data = Data();
  if (!data) return;
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> ordered;
  for (int32_t r = 0; r < RowCount(); ++r) {
    const intptr_t block = list.GetItemData(r);
    if (block < 0 || size_t(block) >= data->featureBlocks.size() || !data->featureBlocks[size_t(block)]) continue;
    ordered.push_back(std::move(data->featureBlocks[size_t(block)]));
    list.SetItemData(r, intptr_t(ordered.size() - 1));
  }
  // Blocks no row names (none, in a list kept in step) stay at the end.
  for (auto& left : data->featureBlocks)
    if (left) ordered.push_back(std::move(left));
  data->featureBlocks = std::move(ordered);
}

void COpenTypeDlg::ImportClasses() {
  if (!font_) return;
  std::string text;
  font_->WriteClassesFeatureText(text, AfxGetOptionsOrDefaults());
  // The class text replaces the whole prefix. LoadEditor suppresses the change notice that would
  // normally save it, so StorePrefix has to be called here explicitly.
  LoadEditor(prefix, text);
  StorePrefix();
}

// Answers -1 for a command the panel does not know, 0 for one that is disabled and 1 for one that
// is enabled. Callers treat -1 and 0 differently, since only -1 lets a command go elsewhere. The
// check mark is set for the sample command alone and otherwise left as the caller had it.
int COpenTypeDlg::CommandState(uint32_t id, int& check) {
  if (id >= kFirstMacroCommand && id <= kLastMacroCommand) return 1;
  OT_DATA* data = Data();
  const bool hasCode = data && (!data->featureBlocks.empty() || (data->HasPrefix() && !data->PrefixEmpty()));
  switch (id) {
    case ID_OT_COMPILE:
    case ID_OT_COMPILE_AND_STORE:
      if (font_ && TheFontList().IndexOf(font_) < 0) SetFont(nullptr, true);
      return hasCode ? 1 : 0;
    case ID_OT_DECOMPILE:
      return HasBinaryLayout() ? 1 : 0;
    case ID_OT_IMPORT_FEATURES:
      // At least two fonts must be open, because the panel's own font cannot be chosen as the
      // source.
      return font_ && TheFontList().Count() > 1 ? 1 : 0;
    case ID_MACRO_RUN:
    case ID_MACROEDITOR_CLOSE:
      return 1;
    case ID_FEATURES_OPEN:
      return font_ ? 1 : 0;
    case ID_OTRENAME:
      return data ? 1 : 0;
    case ID_FEATURES_SAVE:
    case ID_FEATURES_NEW:
      return hasCode ? 1 : 0;
    case ID_OT_IMPORT_CLASSES:
      return font_ && font_->classes.count > 0 ? 1 : 0;
    case ID_UPDATE_KERN_FEATURE:
      return font_ && font_->HasKerning() ? 1 : 0;
    case ID_FIND_CHARACTER: {
      std::string text;
      if (activeEditor) activeEditor->GetText(text);
      return activeEditor && !text.empty() ? 1 : 0;
    }
    case ID_OT_ADDANCHOR: {
      auto* window = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryActiveDocument, 0));
      return window && window->SendMessage(kMsgQueryWindowKind, 0, 0) == kGlyphWindowKind ? 1 : 0;
    }
    case ID_OT_MACRO:
      return MacroCount() > 0 ? 1 : 0;
    case ID_OT_SAMPLE: {
      const COTSampleDlg* sample = SamplePanel();
      // PanelFrame needs no null test here: SamplePanel returns a sample only when that window
      // exists.
      check = sample && sample->IsWindowVisible() && PanelFrame()->IsWindowVisible() ? 1 : 0;
      UpdateRemoveButton();
      return 1;
    }
    default:
      return -1;
  }
}

bool COpenTypeDlg::OnCommand(uint32_t id) {
  int check = -1;
  // The state is asked again before anything runs, so a command that is disabled or unknown does
  // nothing even when it arrives from somewhere other than a menu.
  if (CommandState(id, check) <= 0) return false;
  if (id >= kFirstMacroCommand && id <= kLastMacroCommand) {
    RunMacro(int32_t(id) - int32_t(kMacroCommandBase));
    return true;
  }
  switch (id) {
    case ID_FIND_CHARACTER:
      GoToDefinition();
      return true;
    case ID_OT_ADDANCHOR:
      AddAnchorToCurrentGlyph();
      return true;
    case ID_OT_SAMPLE:
      ShowSample();
      return true;
    case ID_OT_MACRO:
      // The chosen item's position is its rank among the macros.
      if (macroButton.selection >= 1) RunMacro(macroButton.selection - 1);
      return true;
    case ID_OT_COMPILE:
    case ID_MACRO_RUN:
      OnCompile();
      return true;
    case ID_OT_COMPILE_AND_STORE:
      OnCompileAndStore();
      return true;
    case ID_OT_DECOMPILE:
      BuildFromBinaryTables();
      return true;
    case ID_OT_IMPORT_FEATURES:
      OnImportFeatures();
      return true;
    case ID_OT_IMPORT_CLASSES:
      ImportClasses();
      return true;
    case ID_FEATURES_OPEN:
      OpenFeatureFileDialog();
      return true;
    case ID_OTRENAME:
      OnRename();
      return true;
    case ID_FEATURES_SAVE:
      SaveFeatureFileDialog();
      return true;
    case ID_FEATURES_NEW:
      RemoveAllData();
      return true;
    case ID_UPDATE_KERN_FEATURE:
      if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, WPARAM(id), 0);
      return true;
    case ID_MACROEDITOR_CLOSE:
      // Closing only hides the window; the panel, its font and its text remain for the next time
      // it is shown.
      if (AFXHost* window = GetParent()) window->ShowWindow(0);
      return true;
    default:
      return false;
  }
}

void COpenTypeDlg::Layout() {
  // Moving the children can lead back here through size and splitter messages, so the flag stops a
  // nested run. It is cleared on the last line, which means that a return added anywhere in
  // between would block all later layouts.
  if (!code || !prefix || layingOut_) return;
  layingOut_ = true;
  Rect client{};
  GetClientRect(&client);
  const int16_t width = int16_t(client.right - client.left), height = int16_t(client.bottom - client.top);
  Rect listRect{};
  list.GetWindowRect(&listRect);
  ScreenToClientRect(&listRect);
  Rect add{}, remove{};
  addButton.GetWindowRect(&add);
  ScreenToClientRect(&add);
  removeButton.GetWindowRect(&remove);
  ScreenToClientRect(&remove);
  const int16_t listWidth = int16_t(listRect.right - listRect.left);
  const int16_t buttonHeight = int16_t(add.bottom - add.top);
  // The row of buttons keeps 8 pixels from the bottom edge: with a height of 400 and buttons 20
  // high, it starts at 372.
  const int16_t buttonTop = int16_t(height - 8 - buttonHeight);
  const int16_t addWidth = int16_t(add.right - add.left), removeWidth = int16_t(remove.right - remove.left);
  addButton.MoveWindow(Rect{buttonTop, 8, int16_t(buttonTop + buttonHeight), int16_t(8 + addWidth)});
  removeButton.MoveWindow(Rect{buttonTop, int16_t(8 + addWidth + 2), int16_t(buttonTop + buttonHeight),
                               int16_t(8 + addWidth + 2 + removeWidth)});
  if (macroButton.GetPane()) {
    Rect menu{};
    macroButton.GetWindowRect(&menu);
    const int16_t left = int16_t(8 + addWidth + 2 + removeWidth + 8);
    macroButton.MoveWindow(
        Rect{buttonTop, left, int16_t(buttonTop + buttonHeight), int16_t(left + (menu.right - menu.left))});
  }
  // The code editor keeps its share of the two editors' height; the list
  // stands level with it.
  Rect codeRect{}, prefixRect{};
  code->GetWindowRect(&codeRect);
  ScreenToClientRect(&codeRect);
  prefix->GetWindowRect(&prefixRect);
  ScreenToClientRect(&prefixRect);
  list.MoveWindow(Rect{codeRect.top, 8, int16_t(buttonTop - 4), int16_t(8 + listWidth)});
  const int32_t top = codeRect.top;
  const int32_t before = prefixRect.bottom - top;
  // The share is read from the editors' present rectangles, so a split set with the bar survives a
  // resize of the window. Two thirds is used when those rectangles have no height: with 300 pixels
  // of room the code editor gets 200.
  const double share = before > 0 ? double(codeRect.bottom - top + 1) / double(before) : 2.0 / 3.0;
  const int32_t room = height - top - 9;
  const int32_t codeHeight = std::max<int32_t>(20, int32_t(std::ceil(share * room - 0.5)));
  const int16_t left = int16_t(8 + listWidth + 8), right = int16_t(width - 9);
  code->MoveWindow(Rect{int16_t(top), left, int16_t(top + codeHeight), right});
  // The prefix starts 6 pixels below the code editor and is at least 20 high, so in a very low
  // window it extends past the bottom edge and does not collapse.
  prefix->MoveWindow(
      Rect{int16_t(top + codeHeight + 6), left, int16_t(std::max<int32_t>(top + codeHeight + 26, height - 9)), right});
  code->SendMessage(WM_SIZE, 0, 0);
  prefix->SendMessage(WM_SIZE, 0, 0);
  list.SetColumnWidth(0, int16_t(std::max(40, listWidth - 17)));
  // The bars between the list and the editors and between the editors,
  // with their limits: the list keeps its first width, every editor 50
  // pixels.
  const int16_t editorsBottom = int16_t(std::max<int32_t>(top + codeHeight + 26, height - 9));
  if (listBar.GetPane()) {
    listBar.pane1 = &list;
    listBar.pane2 = code;
    listBar.MoveWindow(Rect{int16_t(top), int16_t(8 + listWidth), editorsBottom, int16_t(8 + listWidth + 4)});
    // With a first list width of 120 and a panel 620 wide, the bar can move from 128 to 561. In a
    // narrow window the maximum is raised to the minimum, so the range is never reversed.
    listBar.minPos = 8 + listMinWidth_;
    listBar.maxPos = std::max<int32_t>(listBar.minPos, right - 50);
  }
  if (editorBar.GetPane()) {
    editorBar.pane1 = code;
    editorBar.pane2 = prefix;
    editorBar.MoveWindow(Rect{int16_t(top + codeHeight), left, int16_t(top + codeHeight + 4), right});
    editorBar.minPos = top + 50;
    editorBar.maxPos = std::max<int32_t>(editorBar.minPos, editorsBottom - 6 - 50);
  }
  Invalidate();
  layingOut_ = false;
}

LRESULT COpenTypeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // A list-box frame just outside each editor.
      const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
      FrameChildren(*this, {code, prefix});
      return r;
    }
    case WM_SIZE: {
      const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
      Layout();
      return r;
    }
    case WM_DESTROY:
      // A notice that names another host is not about this panel, so it is answered without saving
      // or destroying anything.
      if (lParam != 0 && lParam != reinterpret_cast<LPARAM>(this)) return 1;
      if (list.GetPane())
        if (CProfileStore* store = AfxGetProfileStore()) {
          Rect r{};
          // The width is saved before the base class handles the message, while the list can still
          // be measured. MakeEditors reads it back under the same name.
          list.GetWindowRect(&r);
          store->WriteInt("General", "FeatListWidth", r.right - r.left);
        }
      return AFXDialog::WindowProc(message, wParam, lParam);
    case WM_COMMAND:
      if (uint32_t(wParam) == kMsgTextChanged + uint32_t(kCodeId)) {
        StoreBlock();
        return 1;
      }
      if (uint32_t(wParam) == kMsgTextChanged + uint32_t(kPrefixId)) {
        StorePrefix();
        return 1;
      }
      // The main frame offers the panel's commands.
      if (uint32_t(wParam) <= 0xFFFF) {
        int check = -1;
        if (CommandState(uint32_t(wParam), check) < 0) return AFXDialog::WindowProc(message, wParam, lParam);
        return OnCommand(uint32_t(wParam)) ? 1 : 0;
      }
      return AFXDialog::WindowProc(message, wParam, lParam);
    case kMsgControlNotify + kAdd:
    case kMsgButtonNotify + kAdd:
      AddBlock();
      return 1;
    case kMsgControlNotify + kRemove:
    case kMsgButtonNotify + kRemove:
      RemoveSelectedBlock();
      return 1;
    case kMsgControlNotify + ID_OT_MACRO:
      OnCommand(ID_OT_MACRO);
      return 1;
    case kLCLCSelectionNotify + kList: {
      int32_t position = list.GetFirstSelectedItemPosition();
      const int32_t row = list.GetNextSelectedItem(position);
      // A row that is already current is skipped, so selections made by the panel itself do not
      // reload the editor. A notice without a selected row leaves the current block open.
      if (row >= 0 && row != selectedRow_) SelectRow(row);
      return 1;
    }
    case kMsgPanelCommand:
      switch (int32_t(wParam)) {
        case kOpenFile:
          // A dropped file is taken only when it is a feature or text file.
          if (lParam && IsFeatureFileName(reinterpret_cast<const char*>(lParam)))
            LoadFeatureFile(reinterpret_cast<const char*>(lParam));
          return 1;
        case kRowsMoved:
          // The blocks are put in order first, because SelectRow finds its block through the row
          // data that SyncBlockOrder rewrites.
          SyncBlockOrder();
          MarkRow(int32_t(lParam));
          SelectRow(int32_t(lParam));
          return 1;
        case kPanelRestartScripting:
          FillMacroMenu();
          return 1;
        case kPanelOpenTypeFont:
          // A negative index stands for the current font.
          SetFont(TheFontList().GetFont(lParam >= 0 ? int32_t(lParam) : TheFontList().current), true);
          return 1;
        case kPanelApplyTextFonts: {
          LOGFONT font;
          font.lfHeight = 120;
          font.lfWeight = 400;
          const OPTIONS& options = AfxGetOptionsOrDefaults();
          std::strncpy(font.lfFaceName, options.MacroFontName[0] ? options.MacroFontName : "monospace", 80);
          for (CMyRichEditCtrl* editor : {code, prefix})
            if (editor) {
              editor->SetFont(font);
              editor->Invalidate();
            }
          return 1;
        }
        default:
          return AFXDialog::WindowProc(message, wParam, lParam);
      }
    case kMsgSetFontIndex:
      // Bit 0 of lParam is the force flag; without it, naming the font already shown changes
      // nothing.
      SetFont(TheFontList().GetFont(int32_t(wParam)), (lParam & 1) != 0);
      return 1;
    case kMsgFontChanged:
      if (font_ && TheFontList().GetFont(int32_t(wParam) < 0 ? TheFontList().current : int32_t(wParam)) == font_)
        SetFont(font_, true);
      return 0;
    case kMsgCloseFont:
      DetachFont(TheFontList().GetFont(int32_t(wParam)));
      // The zero answer makes COpenTypeBar pass the same message on to its own base class as well.
      return 0;
    case WM_IDLEUPDATE:
      UpdateRemoveButton();
      return 0;
    default:
      break;
  }
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnCommand(id); },
          [this](uint32_t id, int& check) { return CommandState(id, check); }))
    return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- COpenTypeBar ----

COpenTypeBar::~COpenTypeBar() {
  delete panel;
  panel = nullptr;
}

int COpenTypeBar::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  panel = new COpenTypeDlg(this);
  if (!EmbedPanelPage(panel, COpenTypeDlg::kTemplate, this)) {
    // The window is still reported as created, but MakeOpenTypeBar finds no panel in it and gives
    // the bar up.
    panel = nullptr;
    return 0;
  }
  panel->MakeEditors();
  SendMessage(WM_SIZE, 0, 0);
  return 0;
}

// Resizing is handled here by fitting the panel into the client area, 4 pixels below its top. The
// listed notices go to the panel first, and a nonzero answer ends them there; zero lets the base
// class handle them too.
LRESULT COpenTypeBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
    if (panel) {
      Rect client{};
      GetClientRect(&client);
      client.top += 4;
      panel->MoveWindow(client);
      panel->SendMessage(WM_SIZE, 0, 0);
    }
    Invalidate();
    return r;
  }
  // The main frame's notices for the panel reach it through its window.
  if (panel && (message == kMsgCloseFont || message == kMsgPanelCommand || message == kMsgSetFontIndex ||
                (message >= kMsgCommand && message < kMsgCommand + 0x10000) ||
                (message >= kMsgCommandState && message < kMsgCommandState + 0x10000)))
    if (const LRESULT r = panel->SendMessage(message, wParam, lParam)) return r;
  return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
}

namespace {

AFXHost* MakeOpenTypeBar(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* bar = new COpenTypeBar(frame);
  const std::string title = OpenTypeText("IDSD_OPENTYPE");
  if (!bar->CreateAtSavedPlace(title.c_str(), 0, 620, 400, frame, 33202) || !bar->panel) {
    // A bar whose window came up is taken down through DestroyWindow; one that never became live
    // is simply deleted.
    if (AfxIsLiveHost(bar))
      bar->DestroyWindow();
    else
      delete bar;
    return nullptr;
  }
  // The bar starts hidden. Bar and panel are attached to the frame separately, so the frame can
  // reach either one.
  bar->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kOpenTypeBar, bar);
  frame->AttachPanel(FMAIN::FramePanel::kOpenTypeDialog, bar->panel);
  return bar;
}

}  // namespace

void RegisterOpenTypePanels() { RegisterFrameObject(FrameObjectKind::kOpenTypeBar, MakeOpenTypeBar); }
