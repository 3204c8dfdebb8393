// The font sample window.
#include "printing/font_sample_dlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_objects.h"
#include "base/ref_string.h"
#include "controls/text/edit_wrappers.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/controls.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_traits.h"
#include "platform/text_encoding.h"
#include "platform/typeservices/type_services.h"
#include "printing/text_print.h"

namespace fs = std::filesystem;

namespace {

// Runs a window in which a sample text is typed, sized and printed in one font. The text and size
// live in a single static state that outlasts the window: the constructor supplies a default text,
// OnInitDialog copies the state into the controls, and SaveText brings the text back before
// printing and on closing. WindowProc routes control messages to the handlers; the size handlers
// all end in ApplySize, and a choice in the source menu reaches OnTextSource, which replaces the
// sample. Controls may be used only after DoDataExchange has bound them, which bound_ records.
constexpr int32_t kSampleText = 2292, kPrintButton = 2010, kSizeBox = 1222, kSizeArrows = 2023, kSource = 3,
                  kDone = 900;
// The sizes the size box offers; any other can be typed.
constexpr const char* kSizes[] = {"9", "10", "12", "14", "18", "24", "36", "48", "72", "96", "144"};
// The first menu takes this number and each submenu the next one, so the numbers that follow must
// stay free for them.
constexpr MenuID kSourceMenu = 1900;
constexpr const char* kDefaultSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

// Shared by all windows of this kind. When hasText is false the next constructor puts the default
// sample in, so an emptied text does not come back empty.
struct SAMPLESTATE {
  bool hasText = false;
  std::string text;
  int32_t size = 12;
};

SAMPLESTATE& State() {
  static SAMPLESTATE state;
  return state;
}

// The folder of the "Test" texts: the shared files' domain, else the
// program's data folder.
fs::path TestFolder() {
  // The shared folder counts only when the lookup returns 0 and the path is a folder that exists;
  // otherwise the program's own data folder is used.
  char buffer[2048] = {0};
  if (CSharedFilesMgr* files = AfxGetSharedFilesMgr();
      files && files->GetDomainFolder("Test", 0, buffer, sizeof buffer, 0) == 0 && fs::is_directory(buffer))
    return buffer;
  return vx::ApplicationDataDir() / "Test";
}

// CR, LF and CR LF become one line feed.
std::string OneLineFeed(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The line feed of a CR LF pair is skipped here, so "a", CR, LF, CR, "b" becomes "a", two
      // line feeds, "b".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A code page's identifier as a menu item: a tab goes on to the next
// multiple of six characters, counted on the identifier; a leading tab
// is dropped.
std::string CodePageItemText(const char* id) {
  // For "1252", a tab and "Latin", the tab stands at k = 4 and becomes 6 - 4 = 2 spaces. A tab at
  // k = 6 becomes six spaces.
  std::string out;
  for (size_t k = 0; id[k]; ++k) {
    if (id[k] != '\t')
      out += id[k];
    else if (k > 0)
      out.append(6 - k % 6, ' ');
  }
  return out;
}

// A source item: its number rides in the item's reference value (a command
// number would put the item under the commanders' enabling).
void AppendSource(MenuRef menu, const std::string& text, int32_t source) {
  AppendMenuItemText(menu, text, 0, 0, nullptr);
  // The new item is the last one, so the item count is also its number. The value stored here is
  // what WindowProc later hands to OnTextSource.
  SetMenuItemRefCon(menu, CountMenuItems(menu), source);
}

// The chosen item checked, every other item of the menu and its submenus
// cleared.
void MarkChoice(MenuRef menu, MenuRef chosen, MenuItemIndex item, int depth = 0) {
  // The depth limit ends the recursion on menus nested more than eight levels below the first.
  // Item numbers start at 1.
  if (!IsValidMenu(menu) || depth > 8) return;
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    MenuRef sub = nullptr;
    // An item that opens a submenu is descended into and gets no check mark itself. Item numbers
    // repeat from menu to menu, so the test below compares the menu as well as the number.
    if (GetMenuItemHierarchicalMenu(menu, i, &sub) == noErr && IsValidMenu(sub))
      MarkChoice(sub, chosen, item, depth + 1);
    else
      CheckMenuItem(menu, i, menu == chosen && i == item);
  }
}

}  // namespace

// A zero from the first lookup counts as not found and leads to the second, which wants a Pascal
// string.
int16_t ActiveFamilyNumber(const std::string& name) {
  // A family activated for the program first, then the drawing layer's
  // own names.
  if (const int16_t active = ::GetFNum(name)) return active;
  unsigned char pascal[256] = {0};
  // A Pascal string holds its length in the first byte, so 255 bytes is the most it can carry, and
  // with that byte they just fill the 256-byte array. "Arial" is stored as 5 followed by its five
  // letters.
  const std::string cut = name.substr(0, 255);
  pascal[0] = uint8_t(cut.size());
  std::memcpy(pascal + 1, cut.data(), cut.size());
  int16_t number = 0;
  ::GetFNum(pascal, &number);
  return number;
}

// Puts the size back to 12 and clears the text, so that the next window opened starts with the
// default sample.
void ResetFontSampleState() { State() = SAMPLESTATE(); }

int32_t FontSampleSize() { return State().size; }

CFontSampleDlg::CFontSampleDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {
  if (!State().hasText) {
    State().text = kDefaultSample;
    State().hasText = true;
  }
}

// Binding happens once, however often data is exchanged. The flag also tells the other methods
// that the controls can be read and written.
void CFontSampleDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kSampleText, sample_);
    DDX_Control(dx, kPrintButton, print_);
    DDX_Control(dx, kSizeBox, sizeBox_);
    DDX_Control(dx, kSizeArrows, sizeArrows_);
    DDX_Control(dx, kDone, done_);
    bound_ = true;
  }
}

// Once the controls are bound the edit field is the source, since the user may have changed it;
// before that the saved state answers.
std::string CFontSampleDlg::SampleText() {
  if (bound_) {
    CRefString text;
    sample_.GetWindowText(text);
    return text.c_str();
  }
  return State().hasText ? State().text : std::string();
}

// Does nothing before the controls are bound: the text is neither shown nor kept for later.
void CFontSampleDlg::SetSampleText(const std::string& text) {
  if (bound_) sample_.SetWindowText(text.c_str());
}

void CFontSampleDlg::SetSampleText(const std::vector<char32_t>& codes) {
  std::string text;
  for (char32_t c : codes) vx::AppendUtf8(text, c);
  SetSampleText(text);
}

// The saved state is written only here while a window is in use, so edits reach it on printing and
// on closing, not as they are typed.
void CFontSampleDlg::SaveText() {
  const std::string text = SampleText();
  State().hasText = !text.empty();
  State().text = text;
}

// Reads the leading whole number, so "18 pt" gives 18. Text that starts with no number, such as an
// emptied box, leaves the last size in force.
void CFontSampleDlg::ApplySize(const std::string& text) {
  int size = 0;
  if (std::sscanf(text.c_str(), " %d", &size) != 1) return;
  State().size = size;
  if (bound_) {
    TextTraitsRecord traits;
    // The traits hold the size in 16 bits, so it is limited first: 40000 becomes 32767 instead of
    // wrapping to a negative number.
    traits.size = int16_t(std::clamp(size, 1, 32767));
    // The name goes in as a Pascal string: its length byte, then the bytes without a terminator.
    const std::string name = fontName.substr(0, 254);
    traits.fontName[0] = uint8_t(name.size());
    std::memcpy(traits.fontName + 1, name.data(), name.size());
    traits.fontNumber = ActiveFamilyNumber(fontName);
    sample_.SetTextTraits(traits);
    if (LPane* pane = FindChildPane(kSampleText)) pane->Refresh();
  }
  // The arrows follow the applied size, so a typed 18 is the point from which their next step
  // starts.
  if (sizeArrows_.GetPane()) sizeArrows_.SetPos(size);
}

// The arrows' position is the source here: it is copied to the size box and then applied, which
// keeps the two controls on the same number.
void CFontSampleDlg::OnSizeArrows() {
  const std::string size = std::to_string(sizeArrows_.GetPos());
  sizeBox_.SetWindowText(size.c_str());
  ApplySize(size);
}

void CFontSampleDlg::OnSizeEdited() {
  CRefString text;
  sizeBox_.GetWindowText(text);
  ApplySize(text.c_str() ? text.c_str() : "");
}

// A negative index means that no entry of the list is chosen, and the size stays as it is.
void CFontSampleDlg::OnSizeSelected() {
  const int32_t item = sizeBox_.GetCurSel();
  if (item < 0) return;
  CRefString text;
  sizeBox_.GetLBText(item, text);
  ApplySize(text.c_str() ? text.c_str() : "");
}

int CFontSampleDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 900);
  // The exchange binds the controls, so it must come before SetSampleText, which drops its text
  // until then.
  UpdateData(false);
  if (State().hasText) SetSampleText(State().text);
  if (sizeBox_.GetPane())
    for (const char* size : kSizes) sizeBox_.AddString(size);
  // The range is set before ApplySize moves the arrows, so the starting position is judged against
  // 2 to 512 and not against an earlier range.
  if (sizeArrows_.GetPane()) sizeArrows_.SetRange(2, 512);
  ApplySize(std::to_string(State().size));
  sizeBox_.SetWindowText(std::to_string(State().size).c_str());
  BuildSourceMenu();
  return 1;
}

void CFontSampleDlg::BuildSourceMenu() {
  auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kSource));
  if (!popup) return;
  // The font's characters, then the "Test" files, then the code pages by
  // their groups, each list in a submenu of its own.
  textFiles.clear();
  // With an error code a missing folder yields an empty list instead of an exception, and the
  // submenu of text files is then left out.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(TestFolder(), ec))
    if (e.path().extension() == ".txt") textFiles.push_back(e.path().stem().string());
  // A menu item stores the position of its file in this list, so the order must not change while
  // the menu is in use.
  std::sort(textFiles.begin(), textFiles.end());
  // Code pages nothing else has read are read for this window alone.
  if (CodePageCount() == 0) readCodePages_ = LoadCodePages() != 0 || CodePageCount() > 0;
  MenuID nextID = kSourceMenu;
  MenuRef menu = nullptr;
  CreateNewMenu(nextID++, 0, &menu);
  AppendSource(menu, PrintText("IDSD_ALL_CHARACTERS"), kAllCharacters);
  // A submenu appended to `parent` under `title`; the caller releases it.
  auto submenu = [&](MenuRef parent, const std::string& title) {
    MenuRef sub = nullptr;
    CreateNewMenu(nextID++, 0, &sub);
    SetMenuTitle(sub, title);
    AppendMenuItemText(parent, title, 0, 0, nullptr);
    // The title item was appended just before, so the count gives its number, and the submenu is
    // hung on that item.
    SetMenuItemHierarchicalMenu(parent, CountMenuItems(parent), sub);
    return sub;
  };
  if (!textFiles.empty()) {
    MenuRef files = submenu(menu, PrintText("IDSD_MENU_TEXT_FILES"));
    for (size_t i = 0; i < textFiles.size(); ++i) AppendSource(files, textFiles[i], kFirstTextFile + int32_t(i));
    ReleaseMenu(files);
  }
  if (CodePageCount() > 0) {
    MenuRef pages = submenu(menu, PrintText("IDSD_MENU_CODEPAGES"));
    MenuRef group = nullptr;
    std::string previous;
    for (int i = 0; i < CodePageCount(); ++i) {
      const char* name = CodePageGroupName(i);
      const std::string groupName = name ? name : "";
      // A new submenu starts whenever the group name differs from the one before, so pages of a
      // group must stand next to each other to share one. Pages without a group name go straight
      // into the code page menu.
      if (groupName != previous) {
        ReleaseMenu(group);
        group = groupName.empty() ? nullptr : submenu(pages, groupName);
        previous = groupName;
      }
      std::string text = CodePageItemText(CodePageAt(i)->name);
      // Items of the "custom" group, in whatever case it is written, lose their first seven
      // characters; a shorter text becomes empty.
      if (strcasecmp(groupName.c_str(), "custom") == 0) text.erase(0, std::min<size_t>(7, text.size()));
      AppendSource(group ? group : pages, text, kFirstCodePage + i);
    }
    ReleaseMenu(group);
    ReleaseMenu(pages);
  }
  popup->SetMacMenuH(menu);
  ReleaseMenu(menu);
}

// The text is saved while the edit field can still be read, so this comes before the base class's
// handling.
void CFontSampleDlg::OnDestroy() {
  SaveText();
  if (readCodePages_) FreeCodePages();
  readCodePages_ = false;
  AFXDialog::OnDestroy();
}

// The command's range tells the source. Code pages are tested before text files, so their numbers
// must lie above those of the files. A source that cannot be read leaves the sample unchanged.
void CFontSampleDlg::OnTextSource(int32_t command) {
  if (command == kAllCharacters) {
    if (!font) return;
    std::vector<char32_t> codes;
    for (int g = 0; g < font->GlyphCount(); ++g)
      if (const GLYPH* glyph = font->GetGlyph(g))
        for (int i = 0; i < glyph->UnicodeCount(); ++i) {
          const uint32_t u = glyph->GetUnicode(i);
          // Tab, line feed and carriage return would break up the sample, and values above 0xFFFE
          // are left out too, so 0x1F600 does not appear.
          if (u >= 1 && u <= 0xFFFE && u != 0x09 && u != 0x0A && u != 0x0D) codes.push_back(char32_t(u));
        }
    std::sort(codes.begin(), codes.end());
    // std::unique removes only neighbouring duplicates, hence the sort before it. A value carried
    // by two glyphs then appears once.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    SetSampleText(codes);
  } else if (command >= kFirstCodePage) {
    const int32_t* table = CodePageLookup(command - kFirstCodePage, 0);
    if (!table) return;
    // In code-page order: the mapped values the font carries (all of them
    // without a font).
    std::vector<char32_t> codes;
    // The values are read from table[1] to table[256]; element 0 is not used as a character.
    for (int c = 1; c <= 256; ++c) {
      const int32_t u = table[c];
      if (u <= 0 || u == 0xFFFF) continue;
      if (font && !font->FindGlyphWithUnicode(uint32_t(u), nullptr)) continue;
      codes.push_back(char32_t(u));
    }
    SetSampleText(codes);
  } else if (command >= kFirstTextFile && command - kFirstTextFile < int32_t(textFiles.size())) {
    // Binary mode hands over the line ends as they stand in the file, and OneLineFeed then makes
    // them uniform.
    std::ifstream in(TestFolder() / (textFiles[size_t(command - kFirstTextFile)] + ".txt"), std::ios::binary);
    if (!in) return;
    std::stringstream whole;
    whole << in.rdbuf();
    SetSampleText(OneLineFeed(whole.str()));
  }
}

void CFontSampleDlg::OnPrint() {
  // Saving first brings the latest edits into the state, from which the record below is filled.
  SaveText();
  TEXTPRINTPARAMS record;
  if (State().hasText) {
    record.text = State().text;
    std::u32string wide;
    // The length counts characters when the text decodes as UTF-8 and bytes otherwise: a lone "é"
    // is two bytes but has length 1.
    record.length = vx::DecodeUtf8(record.text, wide) ? int32_t(wide.size()) : int32_t(record.text.size());
  }
  record.size = State().size;
  std::snprintf(record.fontName, sizeof record.fontName, "%s", fontName.c_str());
  std::snprintf(record.displayName, sizeof record.displayName, "%s", displayName.c_str());
  CTextPrint job;
  // The job keeps a pointer to the local record, so the record must stay alive until
  // PrintWithDialog returns.
  job.params = &record;
  job.SetItemCount(1);
  job.PrintWithDialog(this);
}

// Each case joins a kind of message with a control's number. The size box has two: a change of its
// text reads the typed size, a notification reads the entry picked from the list.
LRESULT CFontSampleDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kPrintButton):
      OnPrint();
      return 0;
    case kMsgControlNotify | uint32_t(kSizeArrows):
      OnSizeArrows();
      return 0;
    case kMsgTextChanged | uint32_t(kSizeBox):
      OnSizeEdited();
      return 0;
    case kMsgControlNotify | uint32_t(kSizeBox):
      OnSizeSelected();
      return 0;
    case kMsgControlNotify | uint32_t(kSource):
      if (auto* popup = dynamic_cast<LPopupButton*>(FindChildPane(kSource))) {
        // The check mark is moved over the whole menu tree first, then the chosen item's stored
        // value selects the text.
        MarkChoice(popup->GetMacMenuH(), popup->GetChosenMenu(), popup->GetChosenItem());
        intptr_t source = -1;
        GetMenuItemRefCon(popup->GetChosenMenu(), popup->GetChosenItem(), &source);
        OnTextSource(int32_t(source));
      }
      return 0;
    default:
      break;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
