/*
 * Keeps the open fonts in slots, each with its font in memory or the path of a temporary document
 * to read it from; a slot with neither gives null. GetFont reloads a swapped-out slot, after
 * SwapOutLast has tried to make room if loadLimit is reached, and Touch then puts it at the front
 * of loadedOrder. Fonts are named by index, so loadedOrder, current and the slots have to change
 * together, as they do in RemoveFont.
 */
#include "formats/fontlist/open_font_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "base/text_utils.h"
#include "formats/fontlist/file_results.h"
#include "formats/native/kzd_file.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "framework/settings/system_services.h"
#include "model/font/font.h"
#include "platform/text_encoding.h"

namespace {

std::unique_ptr<OPENFONTLIST> g_list;

uint32_t Now() { return GetTickCount() / 1000; }

// A new, empty file with a unique name in the private temporary folder
// (mode 0600 inside a 0700 folder); empty when none can be made.
std::string MakeSwapPath() {
  std::string folder = GetPrivateTempFolder();
  if (folder.empty()) return {};
  std::string pattern = folder + "/~vxXXXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  int fd = mkstemp(buffer.data());
  if (fd < 0) return {};
  close(fd);
  return buffer.data();
}

}  // namespace

OPENFONTLIST& TheFontList() {
  if (!g_list) g_list = std::make_unique<OPENFONTLIST>();
  return *g_list;
}

void ResetFontList() { g_list.reset(); }

intptr_t ReportWithoutWindows(FontListEvent event, intptr_t, intptr_t datum) {
  if (event == FontListEvent::kCellViewQuestion) return -1;
  const char* text = reinterpret_cast<const char*>(datum);
  // Matches the prefixes CompilerMessage puts on levels 2 and 3: "[ERROR] bad lookup" is printed,
  // a "[WARNING]" line is dropped. The line brings its own newline, which fputs would not add.
  if (event == FontListEvent::kCompilerOutput && text &&
      (std::strncmp(text, "[ERROR]", 7) == 0 || std::strncmp(text, "[FATAL]", 7) == 0 ||
       std::strncmp(text, "ERROR", 5) == 0))
    std::fputs(text, stderr);
  return 0;
}

// Outside any unnamed namespace so that the store is kept: leak checkers
// count what a global still points to as in use.
extern OPENFONTLIST* g_fontListLeftToExit;
OPENFONTLIST* g_fontListLeftToExit = nullptr;

void LeaveFontListToExit() {
  if (!g_list) return;
  for (const std::unique_ptr<FONTSLOT>& slot : g_list->slots)
    if (slot && slot->owner) slot->RemoveFiles();
  g_fontListLeftToExit = g_list.release();
}

// --- slots ----------------------------------------------------------------------------

FONTSLOT::FONTSLOT(FONT* f, const char* path, int own) : savedAt(Now()), font(f), owner(own) {
  if (font) flags |= 1;
  MakeAutosavePath(path);
  UpdateDisplayName();
}

FONTSLOT::~FONTSLOT() { Release(); }

void FONTSLOT::UpdateDisplayName() {
  if (!font) {
    if (displayName.empty()) displayName = "Empty font";
    return;
  }
  const char* name = font->info.full_name && *font->info.full_name ? font->info.full_name : font->info.font_name;
  displayName = name && *name ? name : "No name";
}

void FONTSLOT::MakeAutosavePath(const char* path) {
  CSharedFilesMgr* manager = AfxGetSharedFilesMgr();
  if (!manager) return;
  char folder[2048];
  if (manager->GetDomainFolder("Autosave", 0, folder, sizeof folder, 0) != 0 || !*folder) return;
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string prefix = "vxsv";
  if (path && *path) {
    std::string stem = std::filesystem::path(path).stem().string();
    if (!stem.empty()) prefix = stem.substr(0, 4);
  }
  // For a path ending in Garamond.otf and the number 0x1F3A2 the name is Gara0001F3A2 and the
  // document Gara0001F3A2.save.kzd; without a stem to cut, the name begins with vxsv.
  std::random_device random;
  char name[64];
  std::snprintf(name, sizeof name, "%s%08X", prefix.c_str(), unsigned(random()));
  std::string base = dir + "/" + name;
  std::error_code ec;
  std::filesystem::remove(base + ".save.kzd", ec);
  autosavePath = base + ".save.kzd";
  autosaveName = name;
}

// Frees the font only after its document has been written and closed. Later swap-outs write to the
// same tempPath again, since Reload leaves both the path and the file in place.
int FONTSLOT::SwapOut() {
  if (!font) return 1;
  if (tempPath.empty()) tempPath = MakeSwapPath();
  if (tempPath.empty()) return 0;
  int ok;
  {
    KZDWRITER writer(tempPath.c_str());
    ok = writer.IsOk() && writer.WriteFont(font) && writer.Close();
  }
  if (!ok) {
    // The font stays in memory; the half-written document goes.
    std::error_code ec;
    std::filesystem::remove(tempPath, ec);
    tempPath.clear();
    return 0;
  }
  fontPath = font->filePath ? font->filePath : "";
  fontModified = font->modified;
  delete font;
  font = nullptr;
  flags &= uint16_t(~1u);
  return 1;
}

int FONTSLOT::Reload() {
  if (font || tempPath.empty()) return font ? 1 : 0;
  flags &= uint16_t(~1u);
  FONT* read = nullptr;
  FONT* companion = nullptr;
  int ok;
  {
    KZDREADER reader(tempPath.c_str());
    ok = reader.IsOk() && reader.ReadFont(&read, &companion);
  }
  delete companion;
  if (!ok) {
    delete read;  // never a half-read font in the slot
    return 0;
  }
  // The document was written from this slot's font: it keeps its own path.
  font = read;
  StrAssign(&font->filePath, fontPath.empty() ? nullptr : fontPath.c_str());
  font->modified = fontModified;
  font->MapCellsByEncoding();
  flags |= 1;
  return 1;
}

void FONTSLOT::RemoveFiles() {
  std::error_code ec;
  if (!autosavePath.empty()) std::filesystem::remove(autosavePath, ec);
  if (!tempPath.empty()) std::filesystem::remove(tempPath, ec);
}

// A slot without ownership leaves font and files alone. Clearing owner makes a second call, such
// as the destructor's after an explicit Release, do nothing.
void FONTSLOT::Release() {
  if (!owner) return;
  RemoveFiles();
  delete font;
  font = nullptr;
  owner = 0;
}

// --- the list -------------------------------------------------------------------------

OPENFONTLIST::~OPENFONTLIST() { slots.clear(); }

const OPTIONS& OPENFONTLIST::Preferences() const { return preferences ? *preferences : DefaultOptions(); }

bool OPENFONTLIST::IsLoaded(int index) const {
  return index >= 0 && index < Count() && slots[size_t(index)]->font != nullptr;
}

// Swaps out the least recently loaded font that can be written; a font
// whose document fails stays loaded (the list then holds one more).
int OPENFONTLIST::SwapOutLast() {
  for (size_t k = loadedOrder.size(); k-- > 0;) {
    int i = loadedOrder[k];
    if (slots[size_t(i)]->SwapOut()) {
      loadedOrder.erase(loadedOrder.begin() + std::ptrdiff_t(k));
      return 1;
    }
    // Recorded even if a more recently loaded font can then be swapped out, so lastError can be
    // set although the result is 1.
    lastError = kOpenFileError;
  }
  return 0;
}

// With loadLimit 2 and the order {4, 1}, touching 7 swaps out 1 and leaves {7, 4}; if neither font
// can be written, the order grows to {7, 4, 1}. The new index goes in after the swap, so the font
// just loaded cannot be the one chosen.
void OPENFONTLIST::Touch(int index) {
  auto it = std::find(loadedOrder.begin(), loadedOrder.end(), index);
  if (it != loadedOrder.end()) {
    loadedOrder.erase(it);
  } else if (int(loadedOrder.size()) >= loadLimit) {
    SwapOutLast();
  }
  loadedOrder.insert(loadedOrder.begin(), index);
}

// A font already in memory is returned without touching loadedOrder or current, so the order goes
// by loading and not by use. The pointer is good until that font is swapped out or removed, and
// fetching another index can swap it out.
FONT* OPENFONTLIST::GetFont(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  FONTSLOT& slot = *slots[size_t(index)];
  if (!slot.font) {
    if (slot.tempPath.empty()) return nullptr;
    if (int(loadedOrder.size()) >= loadLimit) SwapOutLast();
    if (!slot.Reload()) {
      lastError = kOpenNativeError;
      return nullptr;
    }
    Touch(index);
    current = index;
    Listen(slot.font);
  }
  return slot.font;
}

void OPENFONTLIST::Listen(FONT* font) const {
  if (font && !font->glyphEvent) font->glyphEvent = glyphListener;
}

// The fonts are changed before glyphListener is, because comparing with the old value is what
// tells the list's callback from a font's own. Swapped-out fonts get the new one through Listen
// when GetFont reloads them.
void OPENFONTLIST::SetGlyphListener(GlyphListener listener) {
  for (const std::unique_ptr<FONTSLOT>& slot : slots)
    if (FONT* font = slot->font; font && font->glyphEvent == glyphListener) font->glyphEvent = listener;
  glyphListener = listener;
}

void OPENFONTLIST::AddFont(FONT* font, const char* path) {
  Listen(font);
  // Owner stays 0 until the slot is in the vector: if storing it throws, the slot's destructor
  // does not delete the font, which is still the caller's.
  slots.push_back(std::make_unique<FONTSLOT>(font, path, 0));
  slots.back()->owner = 1;
  int index = Count() - 1;
  if (font) Touch(index);
  current = index;
}

// Indexes above the removed one move down: removing 1 turns a loadedOrder of {3, 1, 0} into {2, 0}
// and a current of 3 into 2. A current equal to the removed index stays and names the next font,
// or is cut to the last one, -1 when the list is empty.
void OPENFONTLIST::RemoveFont(int index) {
  if (index < 0 || index >= Count()) return;
  loadedOrder.erase(std::remove(loadedOrder.begin(), loadedOrder.end(), index), loadedOrder.end());
  for (int32_t& entry : loadedOrder)
    if (entry > index) --entry;
  if (current > index) --current;
  slots.erase(slots.begin() + index);
  if (current > Count() - 1) current = Count() - 1;
}

int OPENFONTLIST::IndexOf(const FONT* font) {
  for (int i = 0; i < Count(); ++i)
    if (GetFont(i) == font) return i;
  return -1;
}

void OPENFONTLIST::SetCurrent(int index) {
  // Nothing is reported while announced is negative, its starting value; it has to be set to an
  // index before changes are passed on.
  if (index < 0 || announced < 0 || index == announced) return;
  Notify(FontListEvent::kCurrentFontChanged, index);
  announced = index;
}

void OPENFONTLIST::MarkSaved(int index) {
  if (index < 0 || index >= Count()) return;
  FONTSLOT& slot = *slots[size_t(index)];
  slot.savedAt = Now();
  if (!slot.autosavePath.empty()) {
    std::error_code ec;
    std::filesystem::remove(slot.autosavePath, ec);
    // MakeAutosavePath can return without setting a path; cleared first, the slot then has none
    // instead of the deleted file's.
    slot.autosavePath.clear();
  }
  slot.MakeAutosavePath(slot.font ? slot.font->filePath : nullptr);
  slot.UpdateDisplayName();
}

// --- services of the generate procedures ------------------------------------------------

void* OPENFONTLIST::CompilerAlloc(void*, void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return block ? std::realloc(block, size) : std::malloc(size);
}

void OPENFONTLIST::CompilerMessage(void*, int level, const char* text) {
  if (!text) return;
  static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  std::string line = (level >= 0 && level <= 3 ? kPrefixes[level] : "") + std::string(text) + "\n";
  // The text lives only until this call returns, so a notifier that wants to keep it has to copy
  // it.
  TheFontList().Notify(FontListEvent::kCompilerOutput, 0, reinterpret_cast<intptr_t>(line.c_str()));
}

void ConvertToUTF8(const char* text, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!text) return;
  std::optional<std::string> converted = CreateCFStringFromUTF8(text);
  // Text that cannot be converted is passed on byte for byte. The limit of size - 1 below leaves
  // room for the closing zero, so a size of 1 gives an empty string.
  std::string result = converted ? *converted : std::string(text);
  // A cut never splits a character.
  const size_t n = vx::Utf8Prefix(result, size - 1).size();
  std::memcpy(out, result.data(), n);
  out[n] = 0;
}
