// The quick backup of a font's metrics in the "Autosave" folder.
#include "windows/metrics/quick_save.h"

#include <cstdio>

#include "base/ref_string.h"
#include "base/weight_vector.h"
#include "formats/metrics/metrics_files.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "platform/safe_file.h"
#include "windows/metrics/metrics_runs.h"

namespace {

// Writes the metrics of the font to `path`; 0 on success.
int WriteMetricsTo(const FONT* font, const WEIGHTVECTOR& weights, const char* path, const OPTIONS& preferences) {
  if (font->LayerCount() < 2) {
    FONTINFO record(font, &weights, false, preferences);
    return WriteAFM(&record, path, 0);
  }
  return WriteBinaryMetrics(const_cast<FONT*>(font), path);
}

// The weights of the backup: all on the layer shown, or on master 0 when
// the layer is not one of the font's masters.
WEIGHTVECTOR LayerWeights(const FONT* font, int layer) {
  WEIGHTVECTOR w(font->LayerCount());
  w.SetSingleMaster(layer >= 0 && layer < font->LayerCount() ? layer : 0);
  return w;
}

// Writes through a file beside the target that replaces it only when
// complete; "" or the reason of the failure.
std::string WriteBackup(const FONT* font, const WEIGHTVECTOR& weights, const std::filesystem::path& target,
                        vx::SafeFile& file, const OPTIONS& preferences) {
  if (!file.IsOpen()) return file.Error();
  if (WriteMetricsTo(font, weights, file.TempPath().c_str(), preferences) != 0) {
    file.Discard();
    return "cannot write " + target.string();
  }
  return "";
}

}  // namespace

std::filesystem::path AutosaveFolder(const CSharedFilesMgr* files) {
  if (!files) return {};
  char path[1024];
  if (files->GetDomainFolder("Autosave", 0, path, sizeof path, 0) != noErr) return {};
  return path;
}

std::filesystem::path QuickSavePath(const std::filesystem::path& folder, const FONT* font) {
  char name[64];
  std::snprintf(name, sizeof name, "~SAVE-%08X.%s", font ? unsigned(font->transferToken) : 0u,
                font && font->LayerCount() >= 2 ? "MMM" : "AFM");
  return folder / name;
}

bool QuickSave(const FONT* font, int layer, const std::filesystem::path& folder, QUICKSAVE& state, std::time_t now,
               const OPTIONS& preferences) {
  if (!font) return false;
  const std::filesystem::path target = QuickSavePath(folder, font);
  vx::SafeFile file(target);
  std::string error = WriteBackup(font, LayerWeights(font, layer), target, file, preferences);
  if (error.empty() && !file.Commit()) error = file.Error();
  state.error = error;
  if (!error.empty()) return false;
  state.hasBackup = true;
  state.backupTime = now;
  state.fontToken = font->transferToken;
  return true;
}

QUICKRESTORE RestoreQuickSave(FONT* font, int layer, const WEIGHTVECTOR* weights, const std::filesystem::path& folder,
                              bool keepCurrent, QUICKSAVE& state, RUNCHANGES& changes, const OPTIONS& preferences) {
  if (!font || !state.hasBackup || state.fontToken != font->transferToken) return QUICKRESTORE::nothing;
  const std::filesystem::path backup = QuickSavePath(folder, font);
  // The metrics shown now go beside the backup first; they take its place
  // only once it has been read.
  std::unique_ptr<vx::SafeFile> keep;
  if (keepCurrent) {
    keep = std::make_unique<vx::SafeFile>(backup);
    const WEIGHTVECTOR current = weights ? *weights : LayerWeights(font, layer);
    state.error = WriteBackup(font, current, backup, *keep, preferences);
    if (!state.error.empty()) return QUICKRESTORE::failed;
  }
  bool read = false;
  if (font->LayerCount() < 2) {
    FONTINFO record;
    if (ReadAFM(&record, backup.c_str()) == 0) {
      font->ApplyMetrics(record, 17, 0.0, layer);
      read = true;
    }
  } else {
    read = ReadBinaryMetrics(font, backup.c_str(), 3) == 0;
  }
  if (!read) {
    if (keep) keep->Discard();
    state.error = "cannot read " + backup.string();
    return QUICKRESTORE::failed;
  }
  state.error.clear();
  if (keep && !keep->Commit()) state.error = keep->Error();
  changes.Changed(-1);
  return QUICKRESTORE::restored;
}

std::string QuickSaveAgeText(long seconds) {
  if (seconds < 0) seconds = 0;
  CRefString text;
  if (seconds >= 3600) {
    CRefString hours;
    hours.Format(STRINGID("IDSD_PREVIEW_UNDO_01"), int(seconds / 3600));
    text += hours;
  }
  CRefString rest;
  if (seconds < 60)
    rest.Format(STRINGID("IDSD_PREVIEW_UNDO_03"), int(seconds));
  else
    rest.Format(STRINGID("IDSD_PREVIEW_UNDO_02"), int(seconds % 3600 / 60));
  text += rest;
  return std::string(text.c_str());
}
