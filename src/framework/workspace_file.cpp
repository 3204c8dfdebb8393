// The workspace file: its reader and writer.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/settings/app_preferences.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "platform/byte_order.h"
#include "platform/text_encoding.h"

namespace {

// The position of a word in this table is its value in the Keyword enum below, so the two lists
// must change together. The order also ranks the words: FindKeyword tries them from the top, so
// "MENUITEM SEPARATOR" is a MENUITEM (4) and not a SEPARATOR (6), although both words stand in it.
constexpr const char* kKeywords[] = {"//",
                                     "BEGIN",
                                     "END",
                                     "POPUP",
                                     "MENUITEM",
                                     "MENU",
                                     "SEPARATOR",
                                     "TOOLBAR",
                                     "BUTTON",
                                     "ITEM",
                                     "BAR_TYPE",
                                     "BAR_POSITION",
                                     "BAR_DOCK_STATE",
                                     "BARS",
                                     "@PANELS",
                                     "@DOCKING_PANELS",
                                     "@ACCELERATORS",
                                     "WORKSPACE_VERSION",
                                     "WORKSPACE_LANGUAGE"};

// Indexes into kKeywords. TextAfter and WorkspaceKeyword use the value to look the word up again,
// so a new keyword needs its entry at the same place in both.
enum Keyword : int32_t {
  kComment = 0,
  kBegin,
  kEnd,
  kPopup,
  kMenuItem,
  kMenu,
  kSeparator,
  kToolbar,
  kButton,
  kItem,
  kBarType,
  kBarPosition,
  kBarDockState,
  kBars,
  kPanels,
  kDockingPanels,
  kAccelerators,
  kVersion,
  kLanguage,
};

constexpr const char* kPanelNames[] = {"Properties",     "Layers",  "Primitives", "ELayers",
                                       "Transformation", "Vectors", "MapFrame"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The cast matters where char is signed: bytes of a UTF-8 character above 127 would be negative
// there and would be skipped as control characters.
bool IsSkipped(char c) { return c == ' ' || (static_cast<unsigned char>(c) < 32); }

size_t SkipLeading(const std::string& text, size_t from) {
  while (from < text.size() && IsSkipped(text[from])) ++from;
  return from;
}

// The keyword search over text[from...]: an occurrence at `from` counts as
// starting the text.
int32_t FindKeyword(const std::string& text, size_t from, int depth) {
  // Two slashes anywhere from here on make the whole rest a comment, even when a keyword stands
  // before them or they are inside a quoted title.
  if (text.find("//", from) != std::string::npos) return kComment;
  for (int32_t k = 1; k < int32_t(std::size(kKeywords)); ++k) {
    const size_t len = std::strlen(kKeywords[k]);
    size_t at = text.find(kKeywords[k], from);
    if (at == std::string::npos) continue;
    // A keyword counts as a whole word: "MENU" inside "MENUITEM" fails here because "I" follows
    // it. The start of the search and the end of the text serve as word edges.
    bool before = at == from || IsBlank(text[at - 1]);
    bool after = at + len == text.size() || IsBlank(text[at + len]);
    if (before && after) return k;
    // Just the first place of each word is tested here. When that one is part of a longer word,
    // the rest of the line after it is searched anew for any keyword, and the depth limit bounds
    // the recursion on a line that repeats such words.
    if (depth < 64)
      if (int32_t inner = FindKeyword(text, at + len, depth + 1); inner >= 0) return inner;
  }
  return -1;
}

// Text as it stands in a file: UTF-8 is kept; anything else is read as the
// application's 8-bit encoding (Mac Roman), so the model never holds
// invalid UTF-8.
std::string ValidText(const std::string& text) { return vx::IsValidUtf8(text) ? text : vx::MacRomanToUtf8(text); }

std::string Trimmed(const std::string& text) {
  size_t e = text.size();
  while (e > 0 && IsSkipped(text[e - 1])) --e;
  return text.substr(0, e);
}

// Doubles the first ampersand so that reading, which takes one out as a shortcut mark, gives the
// same text back: Cut & Paste is written as "Cut && Paste", and both TitleOf and ItemTextOf turn
// that into Cut & Paste.
std::string Quoted(const std::string& text) {
  std::string out = "\"" + text;
  if (size_t amp = out.find('&'); amp != std::string::npos) out.insert(amp, "&");
  return out + "\"";
}

// A POPUP or TOOLBAR title: from the first quote, without the first
// ampersand and without any double quote.
std::string TitleOf(const std::string& text) {
  std::string t = text;
  if (size_t q = t.find('"'); q != std::string::npos) t = t.substr(q);
  if (size_t amp = t.find('&'); amp != std::string::npos) t.erase(amp, 1);
  t.erase(std::remove(t.begin(), t.end(), '"'), t.end());
  return t;
}

// A MENUITEM line's text: between the first two quotes, without the last
// ampersand of the line that has a character after it.
std::string ItemTextOf(const std::string& text) {
  size_t q1 = text.find('"');
  if (q1 == std::string::npos) return {};
  size_t q2 = text.find('"', q1 + 1);
  // A missing closing quote lets the text run to the end of the line.
  if (q2 == std::string::npos) q2 = text.size();
  size_t amp = std::string::npos;
  // The search stops one short of the end, so an ampersand that is the last character of the line
  // does not count as a mark and stays in the text.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') amp = i;
  std::string out;
  for (size_t i = q1 + 1; i < q2; ++i)
    if (i != amp) out += text[i];
  return out;
}

// The name after the last comma of a MENUITEM line.
std::string ItemCommandOf(const std::string& text) {
  // The last comma is taken because the item's text may have commas of its own: from "Cut,
  // Copy",Cmd_7 the name is Cmd_7. A line without a comma has no command name.
  size_t comma = text.rfind(',');
  if (comma == std::string::npos) return {};
  size_t p = SkipLeading(text, comma + 1);
  size_t e = p;
  while (e < text.size() && !IsSkipped(text[e])) ++e;
  return text.substr(p, e - p);
}

// Every run of decimal digits, at most `limit` of them.
std::vector<int32_t> DigitRuns(const std::string& text, size_t limit) {
  // Whatever is not a digit just separates the runs, a minus sign included, so "10, 20" and
  // "10,-20" both give 10 and 20.
  std::vector<int32_t> out;
  for (size_t i = 0; i < text.size() && out.size() < limit;) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    int64_t v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Growth stops once the value has reached the largest 32-bit integer. The last step can pass
      // that by a factor of about ten, which 64 bits hold, and the push below cuts it back:
      // 99999999999 becomes 2147483647.
      if (v < 0x7FFFFFFF) v = v * 10 + (text[i] - '0');
      ++i;
    }
    out.push_back(int32_t(std::min<int64_t>(v, 0x7FFFFFFF)));
  }
  return out;
}

// Reads workspace lines. A line longer than the limit is dropped whole,
// so its tail is never taken for a line of its own.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // False at the end of the stream.
  bool Next(std::string& line, size_t limit) {
    // Straight from the stream's buffer (a workspace is a hundred
    // kilobytes, read character by character), with the stream's state
    // set as get() and peek() would set it.
    std::streambuf* buffer = in_.good() ? in_.rdbuf() : nullptr;
    for (;;) {
      line.clear();
      if (!buffer) {
        in_.setstate(std::ios::failbit);
        return false;
      }
      bool any = false, tooLong = false;
      int c;
      while ((c = buffer->sbumpc()) != EOF) {
        any = true;
        if (c == '\r' || c == '\n') {
          // A line ends at CR, LF or a pair of them. The other kind of line end is swallowed with
          // it, so CR LF is one end, while CR CR still gives an empty line between.
          const int other = c == '\r' ? '\n' : '\r';
          int next;
          while ((next = buffer->sgetc()) == other) buffer->sbumpc();
          // The stream ends right after this line. Setting the bit now makes the next call find
          // the stream not good and answer false, while this line is still delivered.
          if (next == EOF) in_.setstate(std::ios::eofbit);
          break;
        }
        if (line.size() < limit)
          line += char(c);
        else
          tooLong = true;
      }
      if (c == EOF) {
        in_.setstate(std::ios::eofbit | std::ios::failbit);
        // A last line without a line end is still answered below. If it was too long, the loop
        // comes round once more, and the null buffer makes it answer false there.
        buffer = nullptr;
      }
      if (!any) return false;
      if (!tooLong) return true;
      // Nothing is returned for a line that was too long: the loop clears it and goes on with the
      // next one. A line of exactly `limit` characters still counts as fitting.
      ++dropped;
    }
  }
  int32_t dropped = 0;

 private:
  std::istream& in_;
};

// One pass over a stream. Read looks at the top-level lines and hands each block to its own
// method. They all draw from the same LineReader and consume the lines up to the block's END, so
// Read goes on behind it.
struct Reader {
  WORKSPACE& ws;
  WORKSPACE_HEADER& header;
  LineReader lines;
  // When set, the reader touches nothing but the menu bars and the header: toolbars, bar values,
  // settings and shortcuts are passed over.
  bool menusOnly = false;

  std::string TextAfter(const std::string& line, int32_t keyword) {
    size_t at = line.find(kKeywords[keyword]);
    if (at == std::string::npos) return {};
    return line.substr(SkipLeading(line, at + std::strlen(kKeywords[keyword])));
  }

  void ReadMenuBlock(const std::string& first) {
    std::string name;
    // The bar's name is the first word, and it must start in the first column. With a leading
    // blank the name stays empty, and the bar gets a pseudo-random identifier instead.
    if (!first.empty() && !IsSkipped(first[0])) name = first.substr(0, first.find_first_of(" \t"));
    uint32_t id = CommandIDFromName(&ws, name.empty() ? nullptr : name.c_str(), true);
    std::unique_ptr<AFXMenu> bar;
    std::vector<AFXPopup*> stack;  // the popup of each open block (null for the bar's own)
    AFXPopup* current = nullptr;
    AFXPopup* pending = nullptr;
    int32_t depth = 0;
    std::string line;
    while (lines.Next(line, kWorkspaceLineLimit)) {
      size_t after = 0;
      int32_t k = WorkspaceKeyword(line, &after);
      if (k == kBegin) {
        if (!bar) bar = std::make_unique<AFXMenu>(int32_t(id));
        ++depth;
        // Each open block keeps the popup it belongs to. For a bar with one popup the stack goes:
        // null (the bar's BEGIN), then null and File (the popup's BEGIN), then null again after
        // its END. A popup that was refused also leaves null here, so its items and submenus are
        // dropped with it while the nesting stays in step.
        stack.push_back(pending);
        current = pending;
        pending = nullptr;
      } else if (k == kEnd) {
        if (depth > 0) {
          --depth;
          stack.pop_back();
        }
        current = stack.empty() ? nullptr : stack.back();
        // The END that closes the bar's own BEGIN ends the block. An END before any BEGIN ends it
        // too, and then there is no bar to add.
        if (depth == 0) break;
      } else if (k == kPopup) {
        std::string text = ValidText(TextAfter(line, kPopup));
        // Forgotten before the checks, so that a popup refused below does not pass its lines to
        // the popup read before it.
        pending = nullptr;
        current = nullptr;
        if (!bar || depth < 1 || depth >= kWorkspaceMaxDepth || bar->GetCount() >= kWorkspaceMaxPopups) continue;
        AFXPopup* parent = stack.empty() ? nullptr : stack.back();
        // At depth 1 the parent is null by design, since the popup belongs to the bar. Deeper down
        // a null parent means that the enclosing popup was refused.
        if (depth > 1 && (!parent || parent->itemCount >= kWorkspaceMaxItems)) continue;
        int16_t menuID;
        if (text.find('\x14') != std::string::npos) {
          menuID = kApplicationMenuID;
        } else if (WorkspaceKeyword(text, nullptr) < 0 && text.find("APPLE_MENU") != std::string::npos) {
          text = kAppleMenuTitle;
          menuID = kApplicationMenuID;
        } else {
          menuID = AfxAllocateMenuID(3000);
        }
        if (menuID == 0) continue;
        // A submenu needs two things: an item in its parent that carries the menu's ID, and a
        // popup of its own in the bar's flat list. WritePopup later pairs the two by order, so the
        // submenus must follow their parent in the order of its items.
        if (depth > 1) parent->AppendItem(ItemTextOf(text), 0, menuID, -1, true);
        AFXPopup* popup = AFXPopup::Create(menuID, text == kAppleMenuTitle ? text : TitleOf(text), depth >= 2);
        bar->InsertPopup(popup, -1);
        current = pending = popup;
      } else if (k == kMenuItem) {
        if (!current || current->itemCount >= kWorkspaceMaxItems) continue;
        std::string text = ValidText(TextAfter(line, kMenuItem));
        // The line's keyword is already MENUITEM, so a separator is known by the text after it.
        // Blanks and control characters at the end do not matter.
        if (Trimmed(text) == "SEPARATOR") {
          current->AppendSeparator(-1);
          continue;
        }
        std::string command = ItemCommandOf(text);
        // An item without a name gets command 0. Unlike a menu bar, it is not given a random
        // identifier, which could be that of a real command.
        uint32_t cmd = CommandIDFromName(&ws, command.empty() ? nullptr : command.c_str(), false);
        current->AppendItem(ItemTextOf(text), cmd, 0, -1, true);
      }
      (void)after;
    }
    // Reached after the closing END and also when the stream stops early, in which case the bar is
    // kept with what was read. A bar beyond the limit is read to its end and then freed by the
    // unique_ptr.
    if (!bar || ws.GetMenuCount() >= kWorkspaceMaxMenuBars) return;
    ws.AddMenu(bar.release());
  }

  void ReadToolbarBlock(const std::string& first) {
    AFXToolbarBlock block;
    std::string name = first.substr(SkipLeading(first, 0));
    name = name.substr(0, name.find_first_of(" \t"));
    block.number = CommandIDFromName(&ws, name.empty() ? nullptr : name.c_str(), false);
    if (first.find('"') != std::string::npos) block.title = ValidText(TitleOf(first));
    // The version comes from the header as it stands now, so WORKSPACE_VERSION must come before
    // the toolbars in the file. For other versions the block is still read to its END, but no
    // toolbar is made.
    const bool building = header.version == 5002;
    bool container = false;
    // The left edge of the next item, which grows by each item's width: a BUTTON stands at 3, a
    // MENUITEM after it at 27, and the next item at 63.
    int16_t h = 3;
    int32_t depth = 0;
    AFXToolbarServices* services = AfxGetToolbarServices();
    std::string line;
    while (lines.Next(line, kWorkspaceLineLimit)) {
      int32_t k = WorkspaceKeyword(line, nullptr);
      std::string text = k >= 0 ? TextAfter(line, k) : std::string();
      switch (k) {
        case kBegin:
          if (building) container = true;
          ++depth;
          break;
        case kEnd:
          --depth;
          break;
        case kBarType:
          block.flags = std::atoi(text.c_str());
          break;
        case kBarPosition: {
          // At most four numbers are taken, which bounds the index into the block's position
          // below.
          std::vector<int32_t> v = DigitRuns(text, 4);
          for (size_t i = 0; i < v.size(); ++i) block.position[i] = v[i] & 0xFFFF;
          break;
        }
        case kBarDockState:
          block.dockState = std::atoi(text.c_str());
          break;
        case kMenuItem:
        case kButton:
        case kItem:
        case kSeparator: {
          if (!building || !container || text.empty() || int32_t(block.items.size()) >= kWorkspaceMaxToolbarItems)
            break;
          if (k == kSeparator) {
            h = int16_t(h + 5);
            break;
          }
          std::string itemName = text.substr(0, text.find_first_of(" \t"));
          AFXToolbarItem item;
          item.command = CommandIDFromName(&ws, itemName.c_str(), false);
          item.v = 3;
          item.h = h;
          if (k == kMenuItem) {
            item.kind = -2;
            item.width = 36;
          } else if (k == kButton) {
            item.kind = -1;
            item.width = 24;
          } else {
            // The kinds -2 and -1 stand for menu items and buttons. For an ITEM the kind itself
            // holds the identifier of its name and the command stays 0, which is how WriteToolbar
            // tells the three apart.
            item.kind = int32_t(item.command);
            item.command = 0;
            item.width = services ? services->ItemViewWidth(item.kind) : 24;
          }
          item.height = 24;
          h = int16_t(h + item.width);
          block.items.push_back(item);
          break;
        }
        default:
          break;
      }
      // The BAR_ lines stand between the title line and BEGIN, where the depth is still 0, so the
      // depth alone cannot end the block: it takes an END as well.
      if (depth <= 0 && k == kEnd) break;
    }
    if (!building || !services || ws.GetToolbarCount() >= kWorkspaceMaxToolbars) return;
    if (CToolbarObject* bar = services->MakeWorkspaceToolbar(block)) ws.toolbars.push_back(bar);
  }

  // Copies "name value" lines into one section of the settings until END. Each value is stored as
  // soon as it is read, so it stays even if the reading of the file fails later. Lines holding
  // another keyword, names without a value and names that are not UTF-8 are passed over, and a
  // value that is no number becomes 0.
  void ReadSettingsBlock(const char* section) {
    CAppPreferences* prefs = AfxGetAppPreferences();
    std::string line;
    while (lines.Next(line, kWorkspaceLineLimit)) {
      int32_t k = WorkspaceKeyword(line, nullptr);
      if (k == kEnd) break;
      if (k >= 0) continue;
      size_t p = SkipLeading(line, 0);
      size_t e = line.find_first_of(" \t", p);
      if (p >= line.size() || e == std::string::npos) continue;
      std::string key = line.substr(p, e - p);
      if (!vx::IsValidUtf8(key)) continue;
      int32_t value = std::atoi(line.c_str() + e + 1);
      if (prefs) prefs->GetProfileStore().WriteInt(section, key.c_str(), value);
    }
  }

  void ReadAccelerators() {
    std::string line;
    while (lines.Next(line, kWorkspaceAcceleratorLineLimit)) {
      // The whole line is compared instead of searching for keywords, because the rows carry
      // display names and prompts that may contain such words or two slashes. An END with a blank
      // before it therefore does not close this block.
      if (line == "END") break;
      size_t p = SkipLeading(line, 0);
      if (p >= line.size()) continue;
      std::vector<std::string> fields;
      // Up to three fields are cut at tabs and the remainder is one more, so tabs inside the key
      // text stay in it. The row is command name, shown name, prompt and keys; the second and
      // third are not used.
      while (fields.size() < 3) {
        size_t tab = line.find('\t', p);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(p, tab - p));
        p = tab + 1;
      }
      fields.push_back(line.substr(std::min(p, line.size())));
      if (fields.size() < 3 || !ws.commands) continue;
      uint32_t id = ws.commands->FindCommandByName(fields[0].c_str());
      if (!id) continue;
      SAcceleratorList list;
      // A row with just three fields has no keys, and the command is handed an empty list.
      if (fields.size() == 4) list.Parse(fields[3].c_str());
      ws.commands->SetAccelerators(id, list);
    }
    if (ws.commands) ws.commands->ReplaceRetiredShortcuts();
  }

  bool Read() {
    std::string line;
    while (lines.Next(line, kWorkspaceLineLimit)) {
      int32_t k = WorkspaceKeyword(line, nullptr);
      switch (k) {
        case kMenu:
          ReadMenuBlock(line);
          break;
        case kToolbar:
          if (!menusOnly) ReadToolbarBlock(line);
          break;
        case kBars:
          if (!menusOnly) {
            // The limit is far above four so that a line with too many numbers shows itself: five
            // or more and the whole line is ignored. With fewer than four the remaining values
            // keep what they had.
            std::vector<int32_t> v = DigitRuns(TextAfter(line, kBars), 256);
            if (v.size() < 5)
              for (size_t i = 0; i < v.size(); ++i) ws.bars[i] = v[i];
          }
          break;
        case kPanels:
          if (!menusOnly) ReadSettingsBlock("General");
          break;
        case kDockingPanels:
          if (!menusOnly) ReadSettingsBlock("AFXWindowPos");
          break;
        case kAccelerators:
          if (!menusOnly) ReadAccelerators();
          break;
        case kVersion:
          header.version = std::atoi(TextAfter(line, kVersion).c_str());
          break;
        case kLanguage: {
          std::string language = TextAfter(line, kLanguage);
          if (menusOnly) {
            std::strncpy(header.language, language.c_str(), sizeof header.language - 1);
            // strncpy writes no terminator when the text fills the field, so the last byte is set
            // by hand.
            header.language[sizeof header.language - 1] = 0;
          } else if (language != header.language) {
            // For a full read the caller puts the expected language into the header beforehand, as
            // Reset does with "en". Another language ends the reading at this line, but whatever
            // stood before it has already been applied. The rest of the line is compared exactly,
            // trailing blanks included.
            return false;
          }
          break;
        }
        default:
          break;
      }
    }
    return true;
  }
};

// Toolbar records of the settings store (big-endian).
struct StoredToolbar {
  std::string title;
  uint32_t number = 0;
  uint32_t type = 0;
  uint16_t flags = 1;
  struct Item {
    int32_t kind;
    uint32_t command;
    uint32_t separatorBefore;
  };
  std::vector<Item> items;
};

// False comes before anything is put into `out`, so the caller can try another section with the
// same object.
bool ReadStoredToolbar(CProfileStore& store, const char* section, const char* key, StoredToolbar* out) {
  void* data = nullptr;
  uint32_t size = 0;
  if (!store.GetBinary(section, key, &data, &size) || !data) return false;
  // The store hands over a block that the caller must release with free; the pointer does so on
  // each way out.
  std::unique_ptr<uint8_t, decltype(&std::free)> bytes(static_cast<uint8_t*>(data), &std::free);
  // The head is 268 bytes: a title with its length in the first byte (256), two 32-bit fields and
  // two 16-bit ones. Items of 32 bytes follow, so a record of 332 bytes has two, and a remainder
  // too short for an item is ignored.
  constexpr uint32_t kHead = 256 + 4 + 4 + 2 + 2;
  if (size < kHead) return false;
  const uint8_t* p = bytes.get();
  out->title = ValidText(std::string(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], 255)));
  // The record's key is the bar's number; the toolbar manager keeps the
  // bar's home place in the field after the title.
  out->number = uint32_t(std::strtoul(key, nullptr, 10));
  out->type = vx::GetU32BE(p + 260);
  out->flags = vx::GetU16BE(p + 264);
  for (uint32_t at = kHead; at + 32 <= size; at += 32)
    out->items.push_back({int32_t(vx::GetU32BE(p + at)), vx::GetU32BE(p + at + 4), vx::GetU32BE(p + at + 12)});
  return true;
}

class Writer {
 public:
  Writer(WORKSPACE& ws, std::ostream& out) : ws_(ws), out_(out) {}

  // Lines end in a bare CR, which LineReader accepts as it does LF and CR LF.
  void Line(const std::string& text) { out_ << text << '\r'; }

  std::string NameOf(uint32_t id) {
    if (!ws_.commands) return "NO_ID_YET";
    std::string name = ws_.commands->GetName(id);
    return name.empty() ? "Cmd_" + std::to_string(id) : name;
  }

  // Writes the popup at `index` at depth d; answers the index after it and
  // its submenus.
  size_t WritePopup(const AFXMenu& bar, size_t index, int32_t d) {
    const AFXPopup* popup = bar.popups[index];
    std::string tabs(size_t(d), '\t');
    std::string title = popup->GetTitle();
    Line(tabs + "POPUP " +
         (popup->GetMenuID() == kApplicationMenuID || title == kAppleMenuTitle ? "APPLE_MENU" : Quoted(title)));
    Line(tabs + "BEGIN");
    // The index of the next submenu in the flat list. With File, Recent (a submenu of File) and
    // Edit, writing File at 0 meets the item that opens Recent, writes it from index 1 and answers
    // 2, where WriteMenus goes on with Edit.
    size_t next = index + 1;
    MenuRef m = popup->menu->GetMacMenuH();
    UInt16 count = CountMenuItems(m);
    std::string inner(size_t(d + 1), '\t');
    for (UInt16 i = 1; i <= count; ++i) {
      MenuID submenu = 0;
      GetMenuItemHierarchicalID(m, i, &submenu);
      if (submenu) {
        if (next < bar.popups.size() && d < kWorkspaceMaxDepth) next = WritePopup(bar, next, d + 1);
        // The item itself gets no MENUITEM line. The submenu's POPUP line stands for it, and the
        // reader makes the parent's item from that line.
        continue;
      }
      if (IsMenuItemSeparator(m, i)) {
        Line(inner + "MENUITEM SEPARATOR");
        continue;
      }
      MenuCommand command = 0;
      GetMenuItemCommandID(m, i, &command);
      Line(inner + "MENUITEM " + Quoted(GetMenuItemText(m, i)) + ",\t\t\t" + NameOf(command));
    }
    Line(tabs + "END");
    return next;
  }

  void WriteMenus() {
    for (const AFXMenu* bar : ws_.menuBars) {
      Line(NameOf(uint32_t(bar->GetID())) + " MENU");
      Line("BEGIN");
      for (size_t i = 0; i < bar->popups.size();) {
        if (bar->popups[i]->IsSubmenu()) {
          ++i;  // a submenu no item opens
          continue;
        }
        i = WritePopup(*bar, i, 1);
      }
      Line("END");
      Line("");
    }
  }

  void WriteToolbar(CProfileStore& store, const char* key, AFXToolbarServices* services) {
    StoredToolbar t;
    // The record in the user section wins; the default one serves when there is none or it is too
    // short.
    if (!ReadStoredToolbar(store, "Toolbars:User", key, &t) && !ReadStoredToolbar(store, "Toolbars:Default", key, &t))
      return;
    Line(NameOf(t.number) + " TOOLBAR " + Quoted(t.title));
    if (t.flags != 1) Line("BAR_TYPE " + std::to_string(t.flags));
    AFXToolbarPlace place;
    // This call comes before GetLastPlace so that a shown bar's present place is stored before it
    // is asked for.
    bool shown = services && services->StoreLastPlaceOfShown(t.number);
    if (services && services->GetLastPlace(t.number, &place)) {
      Line("BAR_POSITION " + std::to_string(place.position[0]) + ", " + std::to_string(place.position[1]) + ", " +
           std::to_string(place.position[2]) + ", " + std::to_string(place.position[3]));
      // Turns a side from 1 to 5 into its file value; 32 is added for a shown bar. Side 3 of a
      // shown bar gives 16 + 32 = 48, and a side out of range gives 0 before that addition.
      static constexpr int32_t kDock[] = {0, 1, 2, 16, 4, 8};
      int32_t state = (place.side >= 1 && place.side <= 5 ? kDock[place.side] : 0) + (shown ? 32 : 0);
      Line("BAR_DOCK_STATE " + std::to_string(state));
    }
    Line("BEGIN");
    for (const StoredToolbar::Item& item : t.items) {
      std::string line = "\t";
      // The CR inside the text makes two lines out of one call: the SEPARATOR and, indented like
      // it, the item that follows.
      if (item.separatorBefore) line += "SEPARATOR\r\t";
      if (item.kind == -2)
        line += "MENUITEM " + NameOf(item.command);
      else if (item.kind == -1)
        line += "BUTTON " + NameOf(item.command);
      else
        line += "ITEM " + NameOf(uint32_t(item.kind));
      Line(line);
    }
    Line("END");
    Line("");
  }

  void WriteToolbars() {
    AFXToolbarServices* services = AfxGetToolbarServices();
    int32_t sides[4] = {};
    // The order of the sides in the BARS line. There must be no more than four numbers, or Read
    // ignores the line.
    static constexpr int32_t kSides[] = {4, 2, 5, 3};
    for (int i = 0; i < 4; ++i) sides[i] = services ? services->CountDockViews(kSides[i]) : 0;
    Line("BARS " + std::to_string(sides[0]) + ", " + std::to_string(sides[1]) + ", " + std::to_string(sides[2]) + ", " +
         std::to_string(sides[3]));
    Line("");
    CAppPreferences* prefs = AfxGetAppPreferences();
    if (!prefs) return;
    CProfileStore& store = prefs->GetProfileStore();
    int32_t n = store.GetKeyCount("Toolbars:Default");
    for (int32_t i = 0; i < n; ++i) {
      CRefString key = store.GetKeyName("Toolbars:Default", i);
      WriteToolbar(store, key.c_str(), services);
    }
    for (uint32_t number = kFirstUserToolbar; number <= kLastUserToolbar; ++number) {
      std::string key = std::to_string(number);
      void* data = nullptr;
      uint32_t size = 0;
      // The user section is probed by number over the whole range. The data serves just to show
      // that a record exists, so it is freed at once, and WriteToolbar reads it again.
      if (store.GetBinary("Toolbars:User", key.c_str(), &data, &size)) {
        std::free(data);
        WriteToolbar(store, key.c_str(), services);
      }
    }
  }

  void WritePanels() {
    // Sent first because everything below is read from the settings store, which has to hold the
    // present state by then.
    SendToMainWindow(kMsgSaveUIState, 0, 0);
    Line("@PANELS");
    Line("BEGIN");
    CAppPreferences* prefs = AfxGetAppPreferences();
    for (const char* panel : kPanelNames)
      for (const char* suffix : {"PosX", "PosY", "State"}) {
        // Three settings for each panel, such as LayersPosX, LayersPosY and LayersState. One that
        // is not stored is written as 0, and so are all of them when there are no preferences.
        std::string key = std::string(panel) + suffix;
        int32_t value = prefs ? prefs->GetProfileStore().GetInt("General", key.c_str(), 0) : 0;
        Line("\t" + key + " " + std::to_string(value));
      }
    Line("END");
    Line("");
    Line("@DOCKING_PANELS");
    Line("BEGIN");
    if (prefs) {
      CProfileStore& store = prefs->GetProfileStore();
      int32_t n = store.GetKeyCount("AFXWindowPos");
      for (int32_t i = 0; i < n; ++i) {
        CRefString key = store.GetKeyName("AFXWindowPos", i);
        Line("\t" + std::string(key.c_str()) + " " + std::to_string(store.GetInt("AFXWindowPos", key.c_str(), 0)));
      }
    }
    Line("END");
    Line("");
  }

  void WriteAccelerators() {
    Line("@ACCELERATORS");
    Line("BEGIN");
    if (AFXCommands* commands = ws_.commands)
      for (int32_t i = 0; i < commands->GetCommandCount(); ++i) {
        CCommand* c = commands->GetCommandAt(i);
        const char* display = c->GetDisplayName(c->category, false);
        std::string shown = display && *display ? display : "Command";
        if (shown != "Command")
          for (char& ch : shown) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        std::string keys;
        c->accelerators.Format(keys, " ", true);
        // The column order is what ReadAccelerators relies on: it finds the command by the first
        // column and parses the keys from the fourth.
        Line("\t" + c->GetName() + "\t" + shown + "\t" + c->prompt + "\t" + keys);
      }
    Line("END");
    Line("");
  }

 private:
  WORKSPACE& ws_;
  std::ostream& out_;
};

}  // namespace

int32_t WorkspaceKeyword(const std::string& line, size_t* after) {
  size_t from = SkipLeading(line, 0);
  int32_t k = FindKeyword(line, from, 0);
  // `after` may be null. Without a keyword it is set to the end of the line, so a caller that cuts
  // there gets an empty text.
  if (after) {
    *after = line.size();
    if (k >= 0)
      if (size_t at = line.find(kKeywords[k]); at != std::string::npos)
        *after = SkipLeading(line, at + std::strlen(kKeywords[k]));
  }
  return k;
}

uint32_t CommandIDFromName(const WORKSPACE* workspace, const char* name, bool randomIfUnknown) {
  AFXCommands* commands = workspace ? workspace->commands : AfxGetCommands();
  if (name && *name && commands) return commands->FindCommandByName(name);
  if (!randomIfUnknown) return 0;
  // Scales 16 random bits to the range: 0 gives 1, and 65535 gives 1 + 655284465 / 65536 = 9999.
  // The product stays below the 32-bit limit.
  return uint32_t(1 + ((std::rand() & 0xFFFF) * 9999) / 65536);
}

void WORKSPACE::Reset(WORKSPACE_HEADER& header) {
  header.version = 5000;
  std::memset(header.language, 0, sizeof header.language);
  std::strncpy(header.language, "en", sizeof header.language - 1);
}

// Adds to the workspace as it is, without clearing it first. An exception from any block is
// answered as false, and what was read up to then stays in the model and in the settings.
bool WORKSPACE::ReadFile(WORKSPACE_HEADER& header, std::istream& in) {
  if (!in.good()) return false;
  Reader reader{*this, header, LineReader(in)};
  try {
    return reader.Read();
  } catch (...) {
    return false;
  }
}

bool WORKSPACE::ReadMenus(WORKSPACE_HEADER& header, std::istream& in) {
  Reader reader{*this, header, LineReader(in)};
  reader.menusOnly = true;
  try {
    reader.Read();
  } catch (...) {
    return false;
  }
  return in.good();
}

bool WORKSPACE::WriteFile(const WORKSPACE_HEADER& header, std::ostream& out) {
  Writer w(*this, out);
  // Written as a fixed 5002, whatever the header says, because ReadToolbarBlock builds toolbars
  // for that version alone. It has to stand before the toolbar blocks.
  w.Line("WORKSPACE_VERSION 5002");
  w.Line(std::string("WORKSPACE_LANGUAGE ") + header.language);
  w.Line("");
  w.WriteMenus();
  w.WriteToolbars();
  w.WritePanels();
  w.WriteAccelerators();
  // Pushes out what is still buffered, so that a failed write shows in the state answered below.
  out.flush();
  return out.good();
}
