/*
 * Builds the program's own resources in memory from files in the data folder and opens them as a
 * resource file. OpenApplicationResources has BuildApplicationResources turn numbered PNG cursors
 * into CURS data and menu texts into MENU data, then opens the filled map and keeps its number in
 * gAppFile and its path in gAppName. Those two are checked together before the number is used
 * again.
 */
#include "platform/carbon/app_resources.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/byte_order.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/qd/png_file.h"
#include "platform/text_encoding.h"

namespace vx::carbon {

namespace {

ResFileRefNum gAppFile = -1;
std::string gAppName;

// Whether gAppFile is still the program's file (a reset of the resource
// files may have closed it and given its number to another).
bool AppFileOpen() {
  std::string path;
  return gAppFile >= 0 && GetResFileInfo(gAppFile, &path, nullptr) && path == gAppName;
}

bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// A resource ID of a file name's leading number: 16 bits, signed.
bool ParseId(const std::string& s, int16_t* id) {
  // The limit of five digits keeps strtol in range. The result is 0 to 32767, so a name cannot
  // give a negative ID, and id is left alone on failure.
  if (!AllDigits(s) || s.size() > 5) return false;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (v > 32767) return false;
  *id = int16_t(v);
  return true;
}

// One line of menu text split into its words; quoted words keep their
// blanks and may hold \" and \\.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // A quote may open in the middle of a word: key="a b" is one word, and "" gives an empty word.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) c = line[i++];
        word += c;
      }
      if (!closed) {
        *error = "unclosed quote";
        return false;
      }
    }
    words->push_back(word);
  }
  return true;
}

bool AppendPString(const std::string& utf8, std::vector<uint8_t>* out, std::string* error) {
  std::string roman;
  if (!vx::Utf8ToMacRoman(utf8, roman, false)) {
    *error = "\"" + utf8 + "\" has characters Mac Roman lacks";
    return false;
  }
  // The length goes into a single byte, hence the limit; it counts Mac Roman bytes, not UTF-8
  // ones.
  if (roman.size() > 255) {
    *error = "text longer than 255 bytes";
    return false;
  }
  out->push_back(uint8_t(roman.size()));
  out->insert(out->end(), roman.begin(), roman.end());
  return true;
}

}  // namespace

// Packs a 16 by 16 ARGB image into the 68 bytes of a CURS resource: 32 bytes of black-and-white
// data, 32 of mask, then the hot spot. Row y takes two bytes at 2y and two at 32 + 2y, so row 3
// lies at 6 and 38. out is untouched when the size is wrong.
bool EncodeCursorResource(const vx::display::CursorImage& image, std::vector<uint8_t>* out) {
  if (image.width != 16 || image.height != 16 || image.argb.size() != 256) return false;
  out->assign(68, 0);
  for (int y = 0; y < 16; ++y) {
    uint16_t data = 0, mask = 0;
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = image.argb[size_t(y) * 16 + size_t(x)];
      const bool opaque = (p >> 24) >= 128;
      // The weights add up to 100, so luma stays within 0 to 255. Pure red gives 255 * 30 / 100 =
      // 76 and turns black; pure green gives 150 and turns white.
      const uint32_t luma = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
      const uint16_t bit = uint16_t(0x8000u >> x);
      if (opaque) mask |= bit;
      // A transparent pixel must set neither bit, since QuickDraw inverts the screen where data is
      // set without mask.
      if (opaque && luma < 128) data |= bit;
    }
    vx::PutU16BE(&(*out)[size_t(y) * 2], data);
    vx::PutU16BE(&(*out)[32 + size_t(y) * 2], mask);
  }
  // Vertical comes first, as in a QuickDraw Point; clamping keeps the spot inside the image.
  vx::PutU16BE(&(*out)[64], uint16_t(std::clamp(image.hotY, 0, 15)));
  vx::PutU16BE(&(*out)[66], uint16_t(std::clamp(image.hotX, 0, 15)));
  return true;
}

// Compiles one title line and the item lines into MENU data: a 14-byte header, the title, the
// items and a closing zero byte. Items gather in a buffer of their own, because the title may
// follow them and enableFlags is complete only after the last item.
bool CompileMenuSource(int16_t id, const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  std::string why;
  std::string title;
  bool haveTitle = false;
  std::vector<uint8_t> items;
  uint32_t enableFlags = 1;  // bit 0: the menu; bit n: item n (items past 31 are always enabled)
  int count = 0;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& message) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> words;
    if (!SplitWords(line, &words, &why)) return fail(why);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "title") {
      if (words.size() != 2 || haveTitle) return fail("a menu has one title");
      title = words[1];
      haveTitle = true;
      continue;
    }
    if (words[0] != "item") return fail("unknown word \"" + words[0] + "\"");
    // A zero length byte ends the item list, so an item with empty text would cut the menu short.
    if (words.size() < 2 || words[1].empty()) return fail("an item needs its text");
    if (!AppendPString(words[1], &items, &why)) return fail(why);
    uint8_t icon = 0, key = 0, mark = 0;
    bool enabled = true;
    for (size_t w = 2; w < words.size(); ++w) {
      const std::string& word = words[w];
      const size_t eq = word.find('=');
      const std::string name = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
      if (word == "disabled") {
        enabled = false;
      } else if (name == "key" && value.size() == 1 && value[0] > ' ' && uint8_t(value[0]) < 0x7F) {
        // The key byte serves two purposes: 0x1B there means that the mark byte holds the
        // submenu's ID. This check catches a submenu given before the key, the one below a key
        // given before the submenu.
        if (key == 0x1B) return fail("an item with a submenu has no key");
        key = uint8_t(std::toupper(uint8_t(value[0])));
      } else if (name == "mark" && value == "check") {
        mark = 0x12;
      } else if (name == "submenu" && AllDigits(value) && value.size() <= 3 && std::atoi(value.c_str()) >= 1 &&
                 std::atoi(value.c_str()) <= 255) {
        if (key != 0) return fail("an item with a key has no submenu");
        key = 0x1B;
        mark = uint8_t(std::atoi(value.c_str()));
      } else if (name == "icon" && AllDigits(value) && value.size() <= 3 && std::atoi(value.c_str()) <= 255) {
        icon = uint8_t(std::atoi(value.c_str()));
      } else {
        return fail("unknown item attribute \"" + word + "\"");
      }
    }
    items.push_back(icon);
    items.push_back(key);
    items.push_back(mark);
    items.push_back(0);  // style
    ++count;
    // Items 1 and 3 enabled and item 2 disabled give 1 + 2 + 8 = 11. The limit of 31 also keeps
    // the shift inside 32 bits.
    if (count <= 31 && enabled) enableFlags |= 1u << count;
  }
  if (!haveTitle) return fail("no title");
  out->assign(14, 0);
  vx::PutU16BE(out->data(), uint16_t(id));
  // width, height, procID and filler stay 0: the standard menu, sized when shown.
  vx::PutU32BE(out->data() + 10, enableFlags);
  if (!AppendPString(title, out, &why)) return fail(why);
  out->insert(out->end(), items.begin(), items.end());
  out->push_back(0);
  return true;
}

bool BuildApplicationResources(const std::filesystem::path& dataDir, vx::ResourceMap* map, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const char* sub : {"cursors", "menus"})
    for (const auto& entry : fs::directory_iterator(dataDir / sub, ec)) files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the order of the Put calls the same on each run.
  // A missing folder adds no files and is not an error.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string folder = path.parent_path().filename().string();
    std::string why;
    if (folder == "cursors") {
      // Numbered cursors only; the named ones are the theme's.
      if (path.extension() != ".png") continue;
      const std::string stem = path.stem().string();
      const size_t a = stem.find('_'), b = stem.rfind('_');
      int16_t id = 0;
      // "128_7_9.png" is ID 128 with hotX 7 and hotY 9. A name without two underscores or a
      // leading number is passed over, but once the ID fits, a bad hot spot stops the build.
      if (a == std::string::npos || a == b || !ParseId(stem.substr(0, a), &id)) continue;
      const std::string hx = stem.substr(a + 1, b - a - 1), hy = stem.substr(b + 1);
      if (!AllDigits(hx) || !AllDigits(hy) || hx.size() > 2 || hy.size() > 2) {
        if (error) *error = path.string() + ": the hot spot in the name is not two numbers";
        return false;
      }
      vx::ARGBImage png;
      if (!vx::ReadPNGImage(path.string(), png, &why, 16, 16)) {
        if (error) *error = path.string() + ": " + why;
        return false;
      }
      vx::display::CursorImage image;
      image.width = png.width;
      image.height = png.height;
      image.hotX = std::atoi(hx.c_str());
      image.hotY = std::atoi(hy.c_str());
      image.argb = vx::ARGBWords(png);
      vx::ResourceEntry e;
      e.type = FourCC("CURS");
      e.id = id;
      if (!EncodeCursorResource(image, &e.data)) {
        if (error) *error = path.string() + ": a numbered cursor is 16 by 16";
        return false;
      }
      map->Put(std::move(e));
    } else {
      if (path.extension() != ".menu") continue;
      const std::string stem = path.stem().string();
      int16_t id = 0;
      // The ID ends at the first "-" or runs to the end of the stem: "129-edit" gives 129. Unlike
      // a cursor, a .menu file without an ID stops the build.
      if (!ParseId(stem.substr(0, stem.find('-')), &id)) {
        if (error) *error = path.string() + ": the name does not begin with the menu's ID";
        return false;
      }
      std::string text;
      const bool read = vx::ReadWholeFile(path, &text);
      vx::ResourceEntry e;
      e.type = FourCC("MENU");
      e.id = id;
      if (!read || !CompileMenuSource(id, text, &e.data, &why)) {
        // CompileMenuSource sets why whenever it fails, so an empty why means that the file was
        // not read.
        if (error) *error = path.string() + ": " + (why.empty() ? "cannot be read" : why);
        return false;
      }
      map->Put(std::move(e));
    }
  }
  return true;
}

OSErr OpenApplicationResources(std::string* error) {
  if (AppFileOpen()) return noErr;
  vx::ResourceMap map;
  if (!BuildApplicationResources(vx::ApplicationDataDir(), &map, error)) return mapReadErr;
  // This must be the path the map is opened under, since AppFileOpen compares it with the one
  // GetResFileInfo reports.
  gAppName = (vx::ApplicationDataDir() / "resources").string();
  return OpenResourceMapAtRoot(std::move(map), gAppName, &gAppFile);
}

ResFileRefNum ApplicationResFile() { return AppFileOpen() ? gAppFile : -1; }

void CloseApplicationResources() {
  // Without the check this could close another file that has been given the number.
  if (AppFileOpen()) CloseResFile(gAppFile);
  gAppFile = -1;
}

}  // namespace vx::carbon
