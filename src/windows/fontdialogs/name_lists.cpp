// Adding the font's glyph names to the standard name list.
#include "windows/fontdialogs/name_lists.h"

#include <cstring>
#include <set>

#include "base/text_utils.h"
#include "controls/panels/msg_dlg.h"
#include "framework/afx_host.h"
#include "model/encoding/data_files.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/symbols_dialog.h"

namespace {

constexpr const char* kStandardNames = "STANDARD.NAM";
constexpr size_t kNameLimit = 255;

std::string NamesText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// A name the list's "value name" lines can hold and read back as it was:
// printable ASCII without blanks, not starting with the comment mark "%"
// or the alternative mark "!".
bool WritableName(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0 || length > kNameLimit || name[0] == '%' || name[0] == '!') return false;
  for (size_t i = 0; i < length; ++i)
    if (uint8_t(name[i]) <= 32 || uint8_t(name[i]) >= 127) return false;
  return true;
}

}  // namespace

NAMESADDED AddFontNamesToTable(NAMETABLE& table, const FONT& font, bool replace) {
  NAMESADDED result;
  std::set<std::string> seen;
  for (int g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (!glyph || !glyph->name || !*glyph->name) continue;
    const std::string name = glyph->name;
    if (!seen.insert(name).second) continue;
    if (!WritableName(name.c_str()) || glyph->UnicodeCount() == 0) {
      result.leftOut.push_back(name);
      continue;
    }
    const uint32_t value = glyph->GetUnicode(0);
    const int found = table.FindName(name.c_str());
    // Names added in this run are not in the name index yet.
    int addedAt = -1;
    for (int i = table.IndexedCount(); found < 0 && i < table.records.count; ++i)
      if (table.records.data[i].name && name == table.records.data[i].name) addedAt = i;
    const int record = found >= 0 ? found : addedAt;
    if (record < 0) {
      NAMERECORD r;
      r.Init(name.c_str(), value);
      *table.records.GetAt(table.records.count) = r;
      ++result.added;
    } else if (replace && table.records.data[record].value != value) {
      table.records.data[record].value = value;
      ++result.replaced;
    }
  }
  return result;
}

bool RunAddNamesToList(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  NAMETABLE* table = NAMETABLE::global;
  if (!font || !table) return false;
  CMsgDlg box(AfxGetMainWnd());
  box.message = NamesText("IDSD_REPLACE_EXISTING_NAMES").c_str();
  box.okCaption = NamesText("IDS_YES").c_str();
  box.thirdCaption = NamesText("IDS_NO").c_str();
  box.cancelCaption = NamesText("IDSD_CANCEL").c_str();
  box.showThird = 1;
  const int32_t answer = box.DoModal();
  if (answer == 901) return false;
  const NAMESADDED result = AddFontNamesToTable(*table, *font, answer == 900);
  const std::string path = UserDataFilePath("Mapping", kStandardNames);
  // Read back at once: the indexes take the new names, and the program
  // goes on with exactly what the file holds.
  const bool written = !path.empty() && table->SaveToPath(path.c_str()) && table->Load(path.c_str());
  if (!result.leftOut.empty()) RunGlyphNamesDialog(result.leftOut, "IDSD_NAMES_WITHOUT_UNICODE", nullptr, nullptr);
  return written;
}
