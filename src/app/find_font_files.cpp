// The walk of the find-font search.
#include "app/find_font_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/sys_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/file_filters.h"
#include "platform/file_access.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFontKindList = 153;
constexpr uint32_t kShownKindList = 333;
constexpr size_t kMaxPath = 1024;

std::string Lowered(std::string text) {
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative numbers,
  // for which it is undefined.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

int32_t IconOfKind(int32_t kind) {
  switch (kind) {
    case 6:
      return 1;
    case 1:
      return 2;
    case 30:
    case 31:
      return 4;
    case 23:
      return 5;
    default:
      return 0;
  }
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  if (mask.empty()) return true;
  // Without "*" the mask may stand anywhere in the name and case is ignored: "hel" finds
  // "Helvetica.otf".
  if (mask.find('*') == std::string::npos) return Lowered(name).find(Lowered(mask)) != std::string::npos;
  return MatchWildcard(mask.c_str(), name.c_str()) != 0;
}

uint32_t ForkSizes(const fs::path& file) {
  std::error_code ec;
  const uint64_t data = fs::file_size(file, ec);
  // A classic suitcase or LWFN file keeps its resource fork beside it.
  const uint64_t resources = fs::file_size(fs::path(file.string() + ".rsrc"), ec);
  // The second file_size call sets ec when there is no ".rsrc" companion, and the fork then adds
  // 0.
  return uint32_t(uint32_t(data) + (ec ? 0u : uint32_t(resources)));
}

}  // namespace

std::string FormatFoundSize(uint32_t size) {
  char text[32];
  // Whole-number division rounds down: 1572864 bytes show as "1M", 1048575 as "1023K" and 1000 as
  // "0K".
  if (size >= 1048576u)
    std::snprintf(text, sizeof text, "%uM", size / 1048576u);
  else
    std::snprintf(text, sizeof text, "%uK", size / 1024u);
  return text;
}

std::vector<CFileInfo> FindFontFiles(const FINDFONTOPTIONS& options) {
  std::vector<CFileInfo> found;
  const FILTER_GROUP* kinds = nullptr;
  const uint16_t kindCount = FindFilterSet(kFontKindList, &kinds);
  // typeIndex counts from 1; a value outside the list gives an empty result before the disk is
  // touched.
  if (options.typeIndex < 1 || options.typeIndex > kindCount) return found;
  const FILTER_GROUP& wanted = kinds[options.typeIndex - 1];
  const FILTER_GROUP* shown = nullptr;
  const uint16_t shownCount = FindFilterSet(kShownKindList, &shown);
  // An empty folder means a search from the root of the file system.
  const fs::path root = options.folder.empty() ? fs::path("/") : fs::path(options.folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return found;
  // Symbolic links to folders are not followed, so a link loop ends.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (options.stop && options.stop()) break;
    // This affects only the entry the iterator stands on, so it is repeated for each one, and it
    // must come before the continue that skips folders.
    if (!options.subfolders) it.disable_recursion_pending();
    std::error_code kindError;
    // Both tests follow symbolic links, so a link to a regular file is examined like the file
    // itself.
    if (it->is_directory(kindError) || !it->is_regular_file(kindError)) continue;
    const std::string path = it->path().string();
    if (path.size() >= kMaxPath) continue;
    FilterFileInfo info;
    DescribeFilterFile(path.c_str(), &info);
    // The Mac name of at most 63 characters.
    if (info.name[0] > 63) info.name[0] = 63;
    const int32_t kind = MatchFilterGroup(info.file, wanted);
    if (kind < 0) continue;
    CFileInfo file;
    file.path = path;
    file.name = it->path().filename().string();
    if (!MaskMatches(options.mask, file.name)) continue;
    file.folder = it->path().parent_path().string() + "/";
    file.size = ForkSizes(it->path());
    file.kind = kind;
    // The icon comes from a second kind list, matched separately, so it does not depend on the
    // entry the user chose.
    file.icon = IconOfKind(MatchFilterGroups(info.file, shown, shownCount));
    if (!options.fontName.empty()) {
      char name[1024] = {0};
      // Reading the font name comes last, after the kind and mask tests have thinned out the
      // files. When a font-name text is given, a file whose name cannot be read is left out.
      if (!TheFontList().ReadFontNameOfFile(path.c_str(), name, sizeof name)) continue;
      file.fontName = name;
      if (Lowered(file.fontName).find(Lowered(options.fontName)) == std::string::npos) continue;
    }
    found.push_back(std::move(file));
  }
  return found;
}
