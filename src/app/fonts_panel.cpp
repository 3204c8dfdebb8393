// The fonts panel's tree, and its projects: saving the open fonts as a
// project file and opening one. A project is read, never run: its lines are checked before
// any font is closed, the open fonts are closed (the first cancelled save
// question ends the open with nothing done), then its fonts are opened and
// their font windows placed.
#include "app/fonts_panel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/project_file.h"
#include "framework/settings/macro_registry.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/file_access.h"
#include "platform/text_encoding.h"

namespace {

// The key of section "Directories" under which both project panels start.
constexpr const char* kProjectsKey = "Projects";

// The folder a project panel starts in: the stored project's.
std::string ProjectFolder() {
  // What is stored under this key is the path of the last project file, since SaveProject and
  // OpenProject pass the full file path to SetStoredDirectory. With nothing stored the result is
  // empty.
  const char* stored = GetStoredDirectory(kProjectsKey);
  if (!stored) return {};
  const std::filesystem::path path(stored);
  std::error_code error;
  // A stored directory is used as it is; anything else gives its parent, so "/work/set.vxw" gives
  // "/work". A path that cannot be examined takes the second way too, as the error overload does
  // not throw.
  return std::filesystem::is_directory(path, error) ? path.string() : path.parent_path().string();
}

// The projects being opened, outermost first: a project that opens itself,
// directly or through others, is refused instead of opening without end.
std::vector<std::string> projectsOpening;

// Keeps a project's identity in projectsOpening for as long as the object lives, so each return
// path of OpenProject takes it off again. A copy would pop a second entry, hence no copying.
struct ProjectOpening {
  explicit ProjectOpening(std::string path) { projectsOpening.push_back(std::move(path)); }
  ~ProjectOpening() { projectsOpening.pop_back(); }
  ProjectOpening(const ProjectOpening&) = delete;
  ProjectOpening& operator=(const ProjectOpening&) = delete;
};

// One file has one name here, however the project named it.
std::string ProjectIdentity(const std::string& path) {
  std::error_code error;
  // Resolves links and ".." even when the last parts of the path do not exist, so two spellings of
  // one file compare equal. On failure the absolute path is used, and failing that the text as
  // given.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (error) canonical = std::filesystem::absolute(path, error);
  return error ? path : canonical.string();
}

// A stored window place (left, top, right, bottom) made to fit the screen
// of today: no larger than the screen and moved onto it. The file may come
// from a larger screen or from elsewhere, and the window code works in
// 16-bit coordinates.
Rect PlaceOnScreen(const int32_t stored[4]) {
  const Rect screen = GetScreenBoundsAt(Point{0, 0});
  // Fits one axis at a time. The 64-bit parameters keep high - low from overflowing for extreme
  // 32-bit values read from a file. It expects high > low, which OpenProject checks before the
  // call.
  auto fit = [](int64_t low, int64_t high, int64_t first, int64_t last, int16_t* outLow, int16_t* outHigh) {
    // Capping the size first keeps last - size from falling below first, which std::clamp
    // requires. On a screen from 0 to 1440, a stored 1900 to 2500 keeps its size of 600, and its
    // low edge becomes 840, giving 840 to 1440.
    const int64_t size = std::min(high - low, last - first);
    low = std::clamp(low, first, last - size);
    *outLow = int16_t(low);
    *outHigh = int16_t(low + size);
  };
  Rect r{};
  // The stored order is left, top, right, bottom, so the horizontal pair is 0 and 2 and the
  // vertical pair 1 and 3.
  fit(stored[0], stored[2], screen.left, screen.right, &r.left, &r.right);
  fit(stored[1], stored[3], screen.top, screen.bottom, &r.top, &r.bottom);
  return r;
}

// The pictures of the tree's items.
constexpr int32_t kGroupImage = 3561, kFontImage = 3558, kGlyphWindowImage = 3557, kMetricsWindowImage = 3556;

// Null and empty names are both passed over, so the order of the list is the order of preference,
// and "---" stands when none is left.
std::string FirstName(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (name && *name) return name;
  return "---";
}

// The name a question gives a font.
std::string QuestionName(const FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  return FirstName({info.full_name, info.font_name, info.family_name});
}

}  // namespace

// The text is also the group's key: AddFontItem puts fonts with equal texts in one group. Fonts
// without any of these names therefore share the group "---".
std::string CFontsDlg::GroupText(const FONT* font, int32_t mode) {
  const FONTINFOBLOCK& info = font->info;
  if (mode == 1) return FirstName({info.pref_family_name, info.family_name, info.font_name});
  return FirstName({info.family_name, info.font_name});
}

std::string CFontsDlg::FontText(const FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  std::string text = FirstName({info.full_name, info.font_name, info.family_name});
  if (font->filePath && *font->filePath) text += " [" + std::filesystem::path(font->filePath).filename().string() + "]";
  return text;
}

FONTSTREEITEM* CFontsDlg::Insert(FONTSTREEITEM* parent, std::unique_ptr<FONTSTREEITEM> item) {
  item->parent = parent;
  // Taken before the move, which leaves the item empty. The item itself stays at the same address
  // when its owner moves within a vector, so the pointer holds until the item is erased.
  FONTSTREEITEM* added = item.get();
  auto& list = parent ? parent->children : roots_;
  // Roots and children of an expanded parent go in front, others at the end. AddFontItem expands
  // the group after the first font, so fonts 0, 1, 2 of one group stand as 2, 1, 0.
  if (!parent || parent->expanded)
    list.insert(list.begin(), std::move(item));
  else
    list.push_back(std::move(item));
  return added;
}

// A font item's data is the font's index in the open-font list, so the tree has to be renumbered
// or rebuilt whenever that list shifts.
FONTSTREEITEM* CFontsDlg::FindFontItem(int32_t font) const {
  for (const auto& group : roots_)
    for (const auto& item : group->children)
      if (item->data == font) return item.get();
  return nullptr;
}

// An empty result means that this kind of window gets no item; AddWindowItem relies on it. A glyph
// window without a valid or named glyph still gets "[empty]".
std::string CFontsDlg::WindowText(AFXHost* window) const {
  switch (FMAIN::WindowKind(window)) {
    case kGlyphWindowKind: {
      const int32_t font = int32_t(window->SendMessage(kMsgQueryFontIndex));
      const int32_t glyph = int32_t(window->SendMessage(kMsgQueryCurrentGlyph));
      const FONT* f = TheFontList().GetFont(font);
      const GLYPH* g = f && glyph >= 0 && glyph < f->GlyphCount() ? f->GetGlyph(glyph) : nullptr;
      return g && g->name && *g->name ? std::string(g->name) : "[empty]";
    }
    case kMetricsWindowKind: {
      // Up to 20 bytes stay whole; 21 bytes become at most 17 and three dots, so the text within
      // the brackets never passes 20.
      std::string text = window->GetWindowText().ToStdString();
      // Long texts show their first 17 bytes, never a cut character.
      if (text.size() > 20) text = std::string(vx::Utf8Prefix(text, 17)) + "...";
      return "[" + text + "]";
    }
    default:
      return {};
  }
}

void CFontsDlg::UpdateTotal() { totalText = "Total fonts: " + std::to_string(TheFontList().Count()); }

void CFontsDlg::AddFontItem(int32_t font) {
  const FONT* f = TheFontList().GetFont(font);
  // A second call for the same font changes nothing, so it is not listed twice.
  if (!f || FindFontItem(font)) return;
  const std::string groupText = GroupText(f, groupingMode);
  FONTSTREEITEM* group = nullptr;
  for (const auto& root : roots_)
    if (root->text == groupText) group = root.get();
  if (!group) {
    auto item = std::make_unique<FONTSTREEITEM>();
    item->text = groupText;
    item->image = kGroupImage;
    group = Insert(nullptr, std::move(item));
  }
  auto item = std::make_unique<FONTSTREEITEM>();
  item->level = FONTSTREEITEM::kFont;
  item->text = FontText(f);
  item->image = kFontImage;
  item->data = font;
  Insert(group, std::move(item));
  group->expanded = true;
  // Windows opened before the font's item existed are picked up here, after the insertion, because
  // AddWindowItem needs the font item as parent.
  for (AFXMDIWindow* window : AfxDocumentWindows())
    if (AfxIsLiveHost(window) && int32_t(window->SendMessage(kMsgQueryFontIndex)) == font) AddWindowItem(window, font);
  UpdateTotal();
}

void CFontsDlg::AddWindowItem(AFXHost* window, int32_t font) {
  FONTSTREEITEM* parent = FindFontItem(font);
  const std::string text = WindowText(window);
  if (!parent || text.empty()) return;
  auto item = std::make_unique<FONTSTREEITEM>();
  item->level = FONTSTREEITEM::kWindow;
  item->text = text;
  item->image = FMAIN::WindowKind(window) == kGlyphWindowKind ? kGlyphWindowImage : kMetricsWindowImage;
  // The tree keeps the bare window pointer and does not own the window. It may outlive the window,
  // so users of the pointer test it with AfxIsLiveHost first.
  item->data = reinterpret_cast<intptr_t>(window);
  Insert(parent, std::move(item));
}

// Builds the whole tree anew from the open-font list. Expanded font items are remembered by index;
// the selection is lost, and callers that need one set it afterwards.
void CFontsDlg::Rebuild() {
  std::vector<int32_t> expanded;
  for (const auto& group : roots_)
    for (const auto& item : group->children)
      if (item->expanded) expanded.push_back(int32_t(item->data));
  // The selection points into the tree, so it is cleared before the items it could point to are
  // freed.
  selected = nullptr;
  roots_.clear();
  for (int32_t i = 0; i < TheFontList().Count(); ++i) AddFontItem(i);
  for (const auto& group : roots_)
    for (const auto& item : group->children)
      item->expanded = std::find(expanded.begin(), expanded.end(), int32_t(item->data)) != expanded.end();
  UpdateTotal();
}

// An index with no item, such as -1, clears the selection.
void CFontsDlg::SelectFontItem(int32_t font) { selected = FindFontItem(font); }

int32_t CFontsDlg::GetSelectedFontIndex() const {
  if (!selected || selected->level == FONTSTREEITEM::kGroup) return -1;
  // A window item's data is a pointer, not an index, so the font is read from its parent.
  return int32_t(selected->level == FONTSTREEITEM::kFont ? selected->data : selected->parent->data);
}

AFXHost* CFontsDlg::GetSelectedWindow() const {
  return selected && selected->level == FONTSTREEITEM::kWindow ? reinterpret_cast<AFXHost*>(selected->data) : nullptr;
}

void CFontsDlg::OnFontClosed(int32_t font) {
  // Called while the font is still in the list: the tree is built as it
  // will stand once the font is gone.
  if (font < 0 || busy) return;
  // The new tree still holds the closing font and the old numbering; the steps below take the font
  // out and renumber the rest. Rebuild has also cleared the selection, so erasing items leaves no
  // pointer to them.
  Rebuild();
  OPENFONTLIST& list = TheFontList();
  std::vector<std::unique_ptr<FONTSTREEITEM>> kept;
  for (auto& group : roots_) {
    auto& fonts = group->children;
    fonts.erase(std::remove_if(fonts.begin(), fonts.end(), [&](const auto& item) { return item->data == font; }),
                fonts.end());
    // With fonts 0, 1, 2 and font 1 closing, the item for 2 becomes 1, the index it will have in
    // the list.
    for (auto& item : fonts)
      if (item->data > font) --item->data;
    // A group whose last font goes is dropped with it.
    if (!fonts.empty()) kept.push_back(std::move(group));
  }
  roots_ = std::move(kept);
  int32_t current = list.Count() > 0 ? list.current : -1;
  // The current index follows the same shift: 2 becomes 1 when font 1 closes. If the current font
  // itself closes, its number now selects the font after it, or nothing if it was the last.
  if (current > font) --current;
  SelectFontItem(current);
  totalText = "Total fonts: " + std::to_string(std::max(list.Count() - 1, 0));
}

void CFontsDlg::OnFontsChanged(int32_t font) {
  if (font < 0) return;
  Rebuild();
  SelectFontItem(TheFontList().current);
}

void CFontsDlg::SetGroupingMode(int32_t mode) {
  // Choosing the mode already set returns early, which keeps the selection that Rebuild would
  // clear.
  if (groupingMode == mode) return;
  groupingMode = mode;
  Rebuild();
}

void CFontsDlg::ActivateSelection() {
  if (AFXHost* window = GetSelectedWindow()) {
    // A window item whose window is gone does nothing; it does not fall back to activating the
    // font.
    if (AfxIsLiveHost(window)) {
      window->ActivateFrame();
      window->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    }
    return;
  }
  const int32_t font = GetSelectedFontIndex();
  if (font >= 0) frame_->SendMessage(kMsgSetFontIndex, WPARAM(font), 0);
}

void CFontsDlg::CloseSelection() {
  if (!selected) return;
  if (AFXHost* window = GetSelectedWindow()) {
    auto& siblings = selected->parent->children;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const auto& item) { return item.get() == selected; }),
        siblings.end());
    // The erased item was the selected one, so the pointer is cleared before DestroyWindow, and
    // code run by the closing window finds neither the item nor a selection of it.
    selected = nullptr;
    if (AfxIsLiveHost(window)) window->DestroyWindow();
    return;
  }
  if (selected->level == FONTSTREEITEM::kFont) {
    // The index is copied because closing the font can rebuild the tree and free the selected
    // item.
    const int32_t font = int32_t(selected->data);
    frame_->SendMessage(kMsgCloseFont, WPARAM(font), 1);
    Rebuild();
    return;
  }
  // A group: its fonts close one by one; after each close the later
  // indices move down with the open-font list.
  busy = true;
  std::vector<int32_t> fonts;
  // The indices are copied out, so the loop does not depend on the group's items while fonts
  // close. Meanwhile busy makes OnFontClosed return at once, and one Rebuild follows at the end.
  for (const auto& item : selected->children) fonts.push_back(int32_t(item->data));
  for (size_t i = 0; i < fonts.size(); ++i) {
    // A result other than 1 counts as a font that stayed open, so the later indices are left
    // alone. For 0, 2, 3: closing 0 leaves 1, 2 to close, and closing 1 leaves 1.
    if (frame_->SendMessage(kMsgCloseFont, WPARAM(fonts[i]), 1) != 1) continue;
    for (size_t j = i + 1; j < fonts.size(); ++j)
      if (fonts[j] >= fonts[i]) --fonts[j];
  }
  Rebuild();
  busy = false;
}

bool CFontsDlg::IsPanelCommand(uint32_t command) {
  switch (command) {
    case ID_FONTS_ACTIVATE:
    case ID_FONTS_DELETE:
    case ID_FONTS_FONTINFO:
    case ID_FONTS_OPEN:
    case ID_FONTS_SAVE:
    case ID_FONTS_MACRO:
    case ID_FONTS_APPEND:
    case ID_FONTS_VIEW:
    case ID_FONTSVIEW_GROUPBYFONT:
    case ID_FONTSVIEW_GROUPBYOTFAMILY:
      return true;
    default:
      return false;
  }
}

// Returns -1 for a command that is not the panel's, 0 for a disabled one and 1 for an enabled one.
// The check value stays -1 for commands without a check mark, else it is 0 or 1.
int CFontsDlg::CommandState(uint32_t command, int* check) const {
  *check = -1;
  switch (command) {
    case ID_FONTS_ACTIVATE:
      return selected && selected->level != FONTSTREEITEM::kGroup;
    case ID_FONTS_FONTINFO:
      return selected && selected->level != FONTSTREEITEM::kGroup && HasFrameDialog(FrameDialogKind::kFontInfo);
    case ID_FONTS_DELETE:
      return selected != nullptr;
    case ID_FONTS_OPEN:
    case ID_FONTS_VIEW:
      return 1;
    case ID_FONTS_SAVE:
      return TheFontList().Count() > 0;
    case ID_FONTS_MACRO:
      return CountRecordsWithKey(AfxGetMacroTable(), kFontsPanelMacroKey) > 0;
    case ID_FONTS_APPEND:
      return CanAppend();
    case ID_FONTSVIEW_GROUPBYFONT:
      *check = groupingMode == 0;
      return 1;
    case ID_FONTSVIEW_GROUPBYOTFAMILY:
      *check = groupingMode == 1;
      return 1;
    default:
      return -1;
  }
}

bool CFontsDlg::OnCommand(uint32_t command) {
  if (command >= kFirstFontsMacroCommand && command <= kLastFontsMacroCommand) {
    RunPanelMacro(int32_t(command) - int32_t(kFontsMacroCommandBase));
    return true;
  }
  int check = -1;
  // False leaves an unknown command to the caller, while a disabled one is taken and does nothing.
  if (CommandState(command, &check) < 0) return false;
  if (CommandState(command, &check) == 0) return true;
  switch (command) {
    case ID_FONTS_ACTIVATE:
      ActivateSelection();
      break;
    case ID_FONTS_DELETE:
      CloseSelection();
      break;
    case ID_FONTS_FONTINFO:
      FontInfo();
      break;
    case ID_FONTS_OPEN:
      OpenProject();
      break;
    case ID_FONTS_SAVE:
      SaveProject();
      break;
    case ID_FONTS_APPEND:
      AppendFont();
      break;
    case ID_FONTSVIEW_GROUPBYFONT:
      SetGroupingMode(0);
      break;
    case ID_FONTSVIEW_GROUPBYOTFAMILY:
      SetGroupingMode(1);
      break;
    default:
      break;
  }
  return true;
}

void CFontsDlg::FontInfo() {
  const int32_t font = GetSelectedFontIndex();
  if (font >= 0 && TheFontList().GetFont(font)) frame_->SendMessage(kMsgPanelCommand, kPanelFontInfo, font);
}

// Merging needs two different open fonts with the same number of layers. The list's current index
// is read only when the list is not empty.
bool CFontsDlg::CanAppend() const {
  OPENFONTLIST& list = TheFontList();
  const int32_t source = GetSelectedFontIndex();
  const FONT* from = list.GetFont(source);
  const FONT* into = list.Count() > 0 ? list.GetFont(list.current) : nullptr;
  return from && into && from != into && from->LayerCount() == into->LayerCount();
}

void CFontsDlg::AppendFont() {
  // Tested again here, so that both fonts below are known to exist whichever way the call came.
  if (!CanAppend()) return;
  OPENFONTLIST& list = TheFontList();
  // Kept for the change message after the merge, which names the font that received the glyphs.
  const int32_t current = list.current;
  FONT* into = list.GetFont(current);
  const FONT* from = list.GetFont(GetSelectedFontIndex());
  // The text names the current font, then the selected one.
  std::string text = FrameText("IDSD_THIS_OPERATION_WILL_ALL_GLYPHS_FROM_S_TO_S");
  // Each pass fills the first "%s" still found, so the order of the names here sets their order in
  // the text. A text with fewer marks simply leaves a name out.
  for (const std::string& name : {QuestionName(into), QuestionName(from)})
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  if (FrameMessage(frame_, text, FrameText("IDSD_DO_YOU_WANT_TO_CONTINUE"), "IDS_YES", "IDS_NO") != 900) return;
  into->MergeFonts(from, 0);
  frame_->SendMessage(kMsgFontChanged, WPARAM(current), 2);
}

void CFontsDlg::SaveProject() {
  if (TheFontList().Count() == 0) return;
  CFramePanel panel(false, "vxw", "Untitled.vxw", 6, nullptr, frame_);
  panel.title = FrameText("IDSD_SAVE_PROJECT");
  panel.initialFolder = ProjectFolder();
  if (panel.DoModal() != 900) return;
  std::string error;
  if (!frame_->SaveProject(panel.GetPathName(), &error))
    FrameMessage(frame_, "The project is not saved.", error, "IDSD_OK", nullptr);
}

void CFontsDlg::OpenProject() {
  CFramePanel panel(true, "vxw", "", 0x1004u, "144", frame_);
  panel.title = FrameText("IDSD_OPEN_PROJECT");
  panel.initialFolder = ProjectFolder();
  if (panel.DoModal() != 900) return;
  std::string error;
  if (!frame_->OpenProject(panel.GetPathName(), &error))
    FrameMessage(frame_, "The project is not opened.", error, "IDSD_OK", nullptr);
  // Done after a failure too, since some fonts may already have been closed by then. With no font
  // open, the selection that follows ends up empty.
  Rebuild();
  SelectFontItem(0);
}

bool CFontsDlg::RunPanelMacro(int32_t n) {
  // Turns the panel's own macro number into the record's index in the whole macro table, which is
  // what the run message carries.
  const int32_t record = FindNthRecordWithKey(AfxGetMacroTable(), kFontsPanelMacroKey, n);
  if (record < 0) return false;
  frame_->SendMessage(kMsgRunMacro, WPARAM(record), 0);
  return true;
}

bool FMAIN::SaveProject(const std::string& path, std::string* error) {
  OPENFONTLIST& list = TheFontList();
  // Stored before the write, so the next project panel starts in this folder even if the write
  // fails.
  SetStoredDirectory(path.c_str(), kProjectsKey);
  // The font windows' places come from the hook the font window installs.
  const int written = list.SaveProjectFile(path.c_str());
  if (!written && error) *error = list.failureDetail.empty() ? "the project cannot be written" : list.failureDetail;
  return written != 0;
}

bool FMAIN::OpenProject(const std::string& path, std::string* error) {
  const std::string identity = ProjectIdentity(path);
  // If A opens B and B opens A again, the list holds A and B at the third call, and A is refused.
  if (std::find(projectsOpening.begin(), projectsOpening.end(), identity) != projectsOpening.end()) {
    if (error) *error = "the project " + path + " opens itself";
    return false;
  }
  // Entered only after the search above, which would otherwise find this very project and refuse
  // it.
  const ProjectOpening opening(identity);
  // A project lists a few paths a line each: far below this.
  constexpr size_t kProjectFileLimit = size_t(16) << 20;
  std::string text, why;
  if (!vx::ReadUserFile(path, &text, &why, kProjectFileLimit)) {
    if (error) *error = "the project " + path + " cannot be read: " + why;
    return false;
  }
  // All steps are read before any font is closed, so an unreadable or refused project leaves the
  // open fonts and the stored folder as they were.
  std::vector<PROJECTSTEP> steps;
  if (!ReadProjectText(text, &steps, &why)) {
    if (error) *error = "the project " + path + " is refused: " + why;
    return false;
  }
  SetStoredDirectory(path.c_str(), kProjectsKey);
  OPENFONTLIST& list = TheFontList();
  while (list.Count() > 0) {
    // Index 0 is closed each time because the remaining fonts move down. When a font is kept open
    // the loop stops, and those closed in earlier passes stay closed.
    if (!CloseFont(0, true, false)) {
      if (error) *error = "a font was kept open: the project is not opened";
      return false;
    }
  }
  // The steps run in list order, so a font has to be opened before the step that places its
  // window. A missing window skips only its own step.
  for (const PROJECTSTEP& step : steps) {
    switch (step.kind) {
      case PROJECTSTEP::kOpen:
        OpenDocument(step.path.c_str(), 0, -1);
        break;
      case PROJECTSTEP::kPlaceWindow: {
        AFXHost* window = FindFontWindow(step.font);
        if (!window) break;
        // Empty or reversed places are passed over, which gives PlaceOnScreen the positive width
        // and height it expects.
        if (step.rect[2] <= step.rect[0] || step.rect[3] <= step.rect[1]) break;
        const Rect r = PlaceOnScreen(step.rect);
        if (r.right > r.left && r.bottom > r.top) window->MoveWindow(r);
        break;
      }
    }
  }
  // True means that the steps were gone through; the result of each OpenDocument call is not part
  // of it.
  return true;
}
