// What the kerning and metrics-class panels share: their texts, the master
// selector, the preview's place, class files on disk, the messages they
// send the main frame, and the font-wide kerning operations of the class
// kerning panel (expansion with the chosen code tables, member-pair
// removal).
#pragma once

#include <cstdint>
#include <string>

#include "base/exarray.h"
#include "model/font/font.h"

class AFXDialog;
class AFXHost;
class CComboBox;

// A list row made current: selected and focused.
inline constexpr uint32_t kSelectedFocused = 0x2 | 0x1;
// The longest class definition the panels store.
inline constexpr int32_t kDefinitionBytes = 4096;
// The settings of kMsgFrameSetting and the panel commands the panels send.
inline constexpr int32_t kSettingShowClass = 22;
inline constexpr int32_t kPanelClassListChanged = 2014;
inline constexpr int32_t kPanelKerningExpanded = 2035, kPanelMemberPairsRemoved = 2036;
inline constexpr int32_t kPanelOpenTypeFontCode = 2033;
// The change flags of kMsgFontChanged.
inline constexpr int32_t kFontChangedGlyphs = 2, kFontChangedClasses = 32;
// Folders remembered for the panels' file dialogs, and their file kinds.
inline constexpr const char* kKerningFolderKey = "KerningAssistance";
inline constexpr const char* kMetricsFolderKey = "MetricsAssistance";
inline constexpr const char* kKerningClassFilter =
    "Class files (*.vxc)|*.vxc|Kerning equivalence files (*.keq)|*.keq|All files|*||";
inline constexpr const char* kMetricsClassFilter =
    "Class files (*.vxc)|*.vxc|Metric equivalence files (*.meq)|*.meq|All files|*||";

std::string KerningText(const char* key);
// The class panels' two buttons by the definition field: their icons
// (3418 apply the definition, 3480 a new class) and tool tips.
void GiveClassButtonIcons(AFXHost* panel, int32_t applyButton, int32_t newButton);
// The text of a key with its one "%s" or "%d" filled in.
std::string KerningFormat(const char* key, const std::string& argument);
std::string KerningFormat(const char* key, int32_t argument);
// The text with white space cut at both ends.
std::string TrimmedText(const char* text);

// Fills a master selector with the font's master names (after the text
// of IDSD_APPLY_TO_ALL_MASTERS when asked).
void FillMasterNames(CComboBox& combo, const FONT* font, bool allMastersFirst);
// Makes the host a child of the dialog over the placeholder item's place.
void PlacePreview(AFXDialog* dialog, AFXHost* host, int32_t placeholder, int32_t id);

// Class files: the path chosen in an open or save dialog (empty when
// cancelled; the folder is remembered under the key), a failure shown,
// the font's classes text written through a file renamed over the target.
std::string AskClassFilePath(AFXHost* parent, bool open, const char* folderKey, const char* filter);
void ReportClassFileError(AFXHost* parent, const char* key, const std::string& path);
bool WriteClassesTextFile(const FONT* font, const std::string& path);
enum class CLASSFILEKIND { kUnreadable, kEmpty, kClassesText, kEquivalence };
// Reads a class file whole; the kind says whether its extension is the
// equivalence extension given (compared without regard to case).
CLASSFILEKIND ReadClassFile(const std::string& path, const char* equivalenceExtension, std::string& text);
// Set by the class-import question when the user chose to create glyphs.
int32_t& ClassImportFlag();
// Reads a class file for a panel: an unreadable one is reported (kind
// kUnreadable), an empty one changes nothing.
CLASSFILEKIND ReadPanelClassFile(AFXHost* panel, const std::string& path, const char* equivalenceExtension,
                                 std::string& text);
// A classes text merged into the font (the class-import question asked
// for names the font lacks); after the panel refilled its list, the
// panel's Cancel says Close and the frame hears of the change.
void ReadClassesTextIntoFont(FONT* font, const std::string& text);
void AnnounceClassesRead(AFXDialog* panel, FONT* font);

// A definition as typed into a panel: trimmed, with the class kind's
// prefix ("_" or ".") put in front when missing. False when it names no
// class; `key` is the key glyph's name (empty when it names none).
bool NormalizeDefinition(const char* typed, char prefix, std::string& text, std::string& name, std::string& key);
// The panels' row order after the use flags: rows whose key glyph exists
// first, by key glyph name (length first), then by class name.
int CompareClassRowsByKey(const FONT* font, int32_t keyA, int32_t keyB, intptr_t a, intptr_t b);

// The expansion of the font's class kerning under the process-wide
// expansion settings (the chosen code tables restrict the glyphs when the
// settings ask; the (1,0) cmap's code page is the one the preference
// "TTECmap10" names, Mac OS Roman by default).
void ExpandWithChosenTables(FONT* font, EXARRAY<KERNPAIRRECORD>& pairs);
// The font's kerning replaced by the pairs (every master's value), one
// undo step per glyph that kerned or kerns now.
void ReplaceKerningWithPairs(FONT* font, const EXARRAY<KERNPAIRRECORD>& pairs);
// Removes member pairs whose values equal their key glyph's pair in every
// master, one undo step per glyph changed.
void RemoveCoveredMemberPairs(FONT* font);
