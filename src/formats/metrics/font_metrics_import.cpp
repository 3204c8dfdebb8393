// Finding the metrics files of a Type 1 font beside it and merging them in.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "base/text_utils.h"
#include "formats/metrics/afm_file.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"

int ImportType1Metrics(FONT* font, const char* path, int master) {
  namespace fs = std::filesystem;
  if (!path) path = font->filePath;
  if (!path || !*path) return -1;
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  const std::string name = file.stem().string();
  std::error_code ec;
  auto exists = [&](const fs::path& p) { return fs::is_regular_file(p, ec); };
  const fs::path folders[2] = {folder, folder / "pfm"};
  if (font->LayerCount() > 1 && master == -1) {
    for (const fs::path& f : folders)
      if (exists(f / (name + ".mmm"))) return ReadBinaryMetrics(font, (f / (name + ".mmm")).string().c_str(), 8 | 1);
  }
  if (master < 0) master = 0;
  fs::path found;
  for (const fs::path& f : folders) {
    for (const char* ext : {".afm", ".pfm"})
      if (found.empty() && exists(f / (name + ext))) found = f / (name + ext);
  }
  if (found.empty()) return -1;
  FONTINFO record;
  const int result = ReadMetricsRecord(*font, found.string().c_str(), master, &record, font);
  if (result != 0) return result;
  StrAssign(&font->info.menu_name, nullptr);
  StrAssign(&font->info.apple_name, nullptr);
  font->ApplyMetrics(record, 272, 0.1, master);
  if (found.extension() == ".afm") {
    KeepMetricsFileKerning(*font, record);
    KeepMetricsFileBoxes(*font, record);
  }
  return 0;
}

int ReadMetricsRecord(const FONT& font, const char* path, int master, FONTINFO* record, FONT* keepAfmValues) {
  namespace fs = std::filesystem;
  if (!path || !record) return -1;
  const fs::path file(path);
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  int result;
  if (extension == ".pfm") {
    if (font.encoding) record->encoding.Assign(font.encoding);
    result = ReadPFM(record, path);
  } else {
    result = ReadAFM(record, path);
    if (result == 0 && keepAfmValues) KeepMetricsFileValues(*keepAfmValues, *record);
    // An AFM file names no style bits: the font's own stay unless an INF
    // file beside it gives them.
    record->font_style = font.info.font_style;
    std::error_code ec;
    const fs::path inf = fs::path(file).replace_extension(".inf");
    if (result == 0 && fs::is_regular_file(inf, ec)) result = ReadINF(record, inf.string().c_str());
  }
  if (result != 0) return result;
  // No metrics file carries ForceBold: the font's own value stays.
  record->master.force_bold = font.masters.masters[std::clamp(master, 0, font.LayerCount() - 1)].force_bold;
  return 0;
}
