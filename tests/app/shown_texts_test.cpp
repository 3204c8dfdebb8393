// The texts the program ships and shows: they name the keys a person
// presses on this system (the key map reads Ctrl as the command key, Alt as
// the option key and Super as the control key), the status bar is never
// handed a string's key in place of its text, and a label of one line is
// wide enough for its text, and a key shared by several string files has
// one text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "framework/shortcuts.h"
#include "platform/bundle.h"
#include "platform/carbon/appearance.h"
#include "platform/data_dir.h"
#include "platform/kit/layout.h"
#include "support/file_contents.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// Words of another system's keyboard: its key symbols, and its key names
// used as keys ("Option-click", "Command: …", "Option pulls …"). "Command"
// as a column title or in "Metrics Command Bar", and "Control points", are
// not keys.
bool NamesAMacKey(const std::string& text) {
  static const std::regex kSymbols("\xE2\x8C\x98|\xE2\x8C\xA5|\xE2\x8C\x83");  // the command, option, control keys
  static const std::regex kAsKey("\\b(Command|Cmd|Option|Opt|Control)(-|\\+|:)");
  static const std::regex kAsSubject("\\b(Command|Option) [a-z]");
  return std::regex_search(text, kSymbols) || std::regex_search(text, kAsKey) || std::regex_search(text, kAsSubject);
}

TEST(ShownTexts, TheCheckFindsMacKeyWordsAndPassesOrdinaryOnes) {
  struct Case {
    const char* text;
    bool mac;
  } cases[] = {
      {"Option pulls out a handle", true},
      {"Command-click shows the properties", true},
      {"(Option: the long way round)", true},
      {"Press \xE2\x8C\x98S", true},
      {"Alt-click to zoom out", false},
      {"Command", false},
      {"Metrics Command Bar", false},
      {"Control points", false},
      {"Options", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesAMacKey(c.text), c.mac) << c.text;
}

// The fonts of another system's interface (the Mac's and the Windows
// console's), which this one has not.
bool NamesAMacFont(const std::string& text) {
  static const std::regex kFonts(
      "\\b(Geneva|Lucida Grande|TiniNumbers|Aerial Mono|Monaco|Chicago|Charcoal|Osaka|Menlo|Lucida Console|Courier "
      "New|Arial)\\b");
  return std::regex_search(text, kFonts);
}

// Every shipped text a person reads that `names` flags: the string tables'
// texts, the layouts and menus, and the quoted texts of the default
// workspace (its menus and bar titles; its shortcut list is stored in the
// workspace's own notation and shown only through the key names).
std::vector<std::string> ShippedTextsThat(bool (*names)(const std::string&)) {
  const fs::path data = vx::ApplicationDataDir();
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(data / "strings")) {
    std::map<std::string, std::string> entries;
    std::string error;
    EXPECT_TRUE(vx::ParseStringsText(ReadAll(entry.path()), entries, &error)) << entry.path() << ": " << error;
    for (const auto& [key, text] : entries)
      if (names(text)) found.push_back(entry.path().filename().string() + " " + key + ": " + text);
  }
  for (const char* folder : {"layouts", "menus"})
    for (const auto& entry : fs::directory_iterator(data / folder))
      if (names(ReadAll(entry.path()))) found.push_back(entry.path().string());
  const std::string workspace = ReadAll(data / "workspaces" / "VX5.rc");
  EXPECT_FALSE(workspace.empty());
  static const std::regex kQuoted("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(workspace.begin(), workspace.end(), kQuoted); it != std::sregex_iterator(); ++it)
    if (names((*it)[1].str())) found.push_back("VX5.rc: " + (*it)[1].str());
  return found;
}

TEST(ShownTexts, ShippedTextsNameTheLinuxKeys) {
  EXPECT_EQ(ShippedTextsThat(NamesAMacKey), std::vector<std::string>{});
}

// No shipped text, and no font a fresh record of the options names, is a
// font of another system: the interface defaults to the desktop's own
// families (fontconfig's generic names).
TEST(ShownTexts, NoShippedTextOrDefaultFontIsAMacFont) {
  EXPECT_EQ(ShippedTextsThat(NamesAMacFont), std::vector<std::string>{});
  const OPTIONS o;
  std::vector<std::string> defaults;
  for (const char* face :
       {o.FontRulerName, o.FontPanelName, o.FontSmallName, o.FontDialogName, o.FontTableName, o.FontFixedName,
        o.ChartCaptionFontName, o.ChartTemplateFontName, o.MacroFontName, o.OutputFontName, o.PaintTextFont})
    if (NamesAMacFont(face) || !*face) defaults.push_back(face);
  EXPECT_EQ(defaults, std::vector<std::string>{});
}

// No default shortcut needs the Mac's Control key, which is Super here (the
// window manager's): neither the default workspace's list ("Ctrl-" in its
// notation) nor the built-in table.
TEST(ShownTexts, NoDefaultShortcutNeedsTheSuperKey) {
  const std::string workspace = ReadAll(vx::ApplicationDataDir() / "workspaces" / "VX5.rc");
  const size_t list = workspace.find("@ACCELERATORS");
  ASSERT_NE(list, std::string::npos);
  std::vector<std::string> super;
  static const std::regex kSuper("(^|[\\t ])(Cmd-)?(Shift-)?(Opt-)?Ctrl-[^\\t \\n]*");
  const std::string keys = workspace.substr(list);
  for (auto it = std::sregex_iterator(keys.begin(), keys.end(), kSuper); it != std::sregex_iterator(); ++it)
    super.push_back(it->str());
  size_t count = 0;
  const SShortcutDef* rows = GetDefaultShortcuts(&count);
  ASSERT_GT(count, 50u);
  for (size_t i = 0; i < count; ++i)
    if (rows[i].modifiers & kAccelControl) super.push_back("default row " + std::to_string(i));
  EXPECT_EQ(super, std::vector<std::string>{});
}

// A table is read from several files (its whole file, then its parts in
// name order), and a key given twice keeps the last text read: two windows
// that share a key then show each other's wording. A key that stands in
// more than one file of a table carries one text.
TEST(ShownTexts, AKeyOfSeveralFilesOfOneTableHasOneText) {
  std::map<std::string, std::map<std::string, std::string>> seen;  // table -> key -> "file: text"
  std::vector<std::string> differing;
  for (const auto& entry : fs::directory_iterator(vx::ApplicationDataDir() / "strings")) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".strings") continue;
    std::map<std::string, std::string> entries;
    std::string error;
    ASSERT_TRUE(vx::ParseStringsText(ReadAll(entry.path()), entries, &error)) << file << ": " << error;
    auto& table = seen[file.substr(0, file.find('.'))];
    for (const auto& [key, text] : entries) {
      auto [it, added] = table.emplace(key, file + ": " + text);
      if (!added && it->second.substr(it->second.find(": ") + 2) != text)
        differing.push_back(key + " (" + it->second + " / " + file + ": " + text + ")");
    }
  }
  EXPECT_EQ(differing, std::vector<std::string>{});
}

// The status bar shows a string by its key (ShowStatusKey) and plain text
// as it is (ShowStatusText): every key the sources hand it, every tool's
// status key and every status key of the metrics window's line (IDSP_) is
// in the string tables, and no key goes in as text.
TEST(ShownTexts, StatusBarKeysResolveAndNoKeyIsShownAsText) {
  const fs::path sources = fs::path(VX_FIXTURES_DIR) / ".." / ".." / "src";
  ASSERT_TRUE(fs::is_directory(sources));
  static const std::regex kKeyCall("ShowStatusKey\\(\"([^\"]+)\"\\)");
  static const std::regex kToolKey("\"(IDST[A-Z]*_[A-Za-z0-9_]+|IDSP_[A-Za-z0-9_]+)\"");
  static const std::regex kKeyAsText("ShowStatusText\\(\"(IDS[A-Z]*_[A-Za-z0-9_]+)\"\\)");
  std::vector<std::string> unresolved, asText;
  size_t keys = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = ReadAll(entry.path());
    if (text.find("ShowStatus") == std::string::npos && text.find("\"IDST") == std::string::npos &&
        text.find("\"IDSP_") == std::string::npos)
      continue;
    const std::string file = entry.path().filename().string();
    for (const std::regex* pattern : {&kKeyCall, &kToolKey})
      for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern); it != std::sregex_iterator(); ++it) {
        ++keys;
        if (!vx::BundleLookupString((*it)[1].str())) unresolved.push_back(file + ": " + (*it)[1].str());
      }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kKeyAsText); it != std::sregex_iterator(); ++it)
      asText.push_back(file + ": " + (*it)[1].str());
  }
  EXPECT_GT(keys, 0u);  // the scan saw the tools' keys
  EXPECT_EQ(unresolved, std::vector<std::string>{});
  EXPECT_EQ(asText, std::vector<std::string>{});
}

// Every static text of one line in the shipped layouts shows its whole
// text in the interface font ("Right sidebearing:" lost its last letters
// in a label 96 pixels wide), and a push button's title keeps clear of its
// border ("Make kern feature" touched the edges of a button 110 wide).
constexpr int32_t kButtonTitleRoom = 4;  // two pixels of the face on both sides of the title
void CollectCutLabels(const LayoutNode& node, const std::string& table, const std::string& file,
                      std::vector<std::string>* cut) {
  const std::string kind = node.Get("class");
  if (node.kind == "pane" && (kind == "stxt" || kind == "push") && !node.Get("title").empty() &&
      !node.Get("width").empty()) {
    const int32_t width = std::atoi(node.Get("width").c_str()) - (kind == "push" ? kButtonTitleRoom : 0);
    const std::string height = node.Get("height");
    const bool oneLine = height.empty() || std::atoi(height.c_str()) < 2 * kThemeLineHeight;
    const std::string text = vx::BundleCopyLocalizedString(node.Get("title"), node.Get("title"), table);
    if (oneLine && ThemeTextWidth(text) > width)
      cut->push_back(file + ": \"" + text + "\" " + std::to_string(ThemeTextWidth(text)) + " > " +
                     std::to_string(width));
  }
  for (const LayoutNode& child : node.children) CollectCutLabels(child, table, file, cut);
}

TEST(ShownTexts, LabelsOfOneLineAreWideEnoughForTheirText) {
  ASSERT_GT(ThemeTextWidth("Right sidebearing:"), 96);  // measured in the interface font
  std::vector<std::string> cut;
  for (const auto& entry : fs::directory_iterator(vx::ApplicationDataDir() / "layouts")) {
    LayoutNode root;
    std::string error;
    ASSERT_TRUE(ParseLayout(ReadAll(entry.path()), root, &error)) << entry.path() << ": " << error;
    // The table the layout takes its texts from.
    const std::string table = root.Get("strings", std::string(vx::kDefaultStringTable));
    CollectCutLabels(root, table, entry.path().filename().string(), &cut);
  }
  EXPECT_EQ(cut, std::vector<std::string>{});
}

}  // namespace
