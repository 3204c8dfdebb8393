// The quick backup of a font's metrics: the metrics window writes the
// metrics of its font into the shared "Autosave" folder and can put them
// back. Each open font has its own backup file (named with the font's
// random transfer token), so a restore never loads another font's metrics;
// a font with fewer than two masters is written as an AFM file of the
// layer shown, one with more as the binary metrics of all masters. Files
// are replaced only after a complete write; write errors are reported and
// leave the old backup as it was.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "framework/settings/options_fwd.h"

class CSharedFilesMgr;
class FONT;
class RUNCHANGES;
class WEIGHTVECTOR;

// What a metrics window remembers of its backup.
struct QUICKSAVE {
  bool hasBackup = false;
  std::time_t backupTime = 0;
  uint32_t fontToken = 0;  // the font the backup belongs to
  std::string error;       // the last write or read error, "" when none
};

// The user's "Autosave" folder; empty when there is none.
std::filesystem::path AutosaveFolder(const CSharedFilesMgr* files);
// The backup file of the font in the folder.
std::filesystem::path QuickSavePath(const std::filesystem::path& folder, const FONT* font);

// Writes the font's metrics (the layer shown for one master) as its
// backup. True and the state set on success; false with `state.error` set
// when the file could not be written completely (the state and the old
// backup stay as they were). The preferences shape the AFM file as they
// shape an exported one.
bool QuickSave(const FONT* font, int layer, const std::filesystem::path& folder, QUICKSAVE& state, std::time_t now,
               const OPTIONS& preferences = DefaultOptions());

enum class QUICKRESTORE { nothing, restored, failed };
// Puts the font's backup back (widths and kerning of the layer, or of all
// masters): nothing without a backup of this font. With `keepCurrent` the
// metrics shown before (at `weights`) become the new backup, replacing the
// old one only after they were written completely; when that write fails
// nothing is restored. A restore that reads announces the whole font.
QUICKRESTORE RestoreQuickSave(FONT* font, int layer, const WEIGHTVECTOR* weights, const std::filesystem::path& folder,
                              bool keepCurrent, QUICKSAVE& state, RUNCHANGES& changes,
                              const OPTIONS& preferences = DefaultOptions());

// The age of a backup for the restore question: whole hours, then the
// minutes past them, or the seconds under one minute.
std::string QuickSaveAgeText(long seconds);
