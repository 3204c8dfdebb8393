// What the kerning and metrics-class panels share: their texts, the master
// selector, the preview's place, class files on disk, the messages they
// send the main frame, and the font-wide kerning operations of the class
// kerning panel (expansion with the chosen code tables, member-pair
// removal).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/dialogs/frame_notifications.h"
#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "model/font/font.h"

class CListCtrl;

// A list row made current: selected and focused.
inline constexpr uint32_t kSelectedFocused = 0x2 | 0x1;
// The longest class definition the panels store.
inline constexpr int32_t kDefinitionBytes = 4096;
// The panel commands the panels send (and kSettingShowClass of the main
// frame's settings).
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
// Shows the master selector and its label only for a font of several
// masters, filled and on the master; answers the master kept in range
// (-1, every master, only when that entry comes first), 0 for one master.
int32_t SetUpMasterSelector(AFXDialog* dialog, CComboBox& combo, int32_t selector, int32_t label, const FONT* font,
                            int32_t master, bool allMastersFirst);
// The message a list control of the dialog reflects for a notification.
constexpr uint32_t ListNotice(uint32_t code, int32_t id) {
  return kMsgReflected + ((code & 0xFFF) << 16) + uint32_t(id);
}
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

// A button of a class panel that sends one of the panel's commands.
struct PANELCOMMANDBUTTON {
  int32_t id;
  uint32_t command;
};

// What the class kerning panel and the metrics classes panel share: the
// font and master, the definition field with its two buttons, the master
// selector, the class rows (classes of the panel's prefix that name a key
// glyph), class files, and the buttons that send the panel's commands.
class CClassPanelBase : public AFXDialog {
 public:
  enum : int32_t {
    kPreview = 2003,
    kPreviewFrame = 2039,
    kMasterSelector = 2040,
    kMasterLabel = 2041,
    kDefinition = 2072,
    kApplyDefinition = 2073,
    kNewClass = 1975,
  };

  ~CClassPanelBase() override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Set by the caller before the run.
  FONT* font = nullptr;
  int32_t preselected = -1;
  int32_t master = 0;
  int32_t filling = 1;
  CRefString definitionText;

  void OpenClassFile();
  void SaveClassFile();
  void LoadClassFile(const std::string& path);
  bool WriteClassFile(const std::string& path);
  // A command of the panel: false when it is not one, nothing done while
  // it is disabled.
  bool RunCommand(uint32_t n);
  // 1 enabled, 0 disabled, -1 not a command of the panel.
  int32_t CommandState(uint32_t n, int32_t& check);
  virtual void UpdateButtons();
  // The definition field's two buttons.
  virtual void ApplyDefinition() = 0;
  virtual void AddClass() = 0;

 protected:
  // The class files a panel opens: the folder key, the dialogs' filter,
  // the extension of its equivalence files, and the panel's commands that
  // open and save them.
  struct CLASSFILES {
    const char* folderKey;
    const char* filter;
    const char* equivalenceExtension;
    uint32_t openCommand, saveCommand;
  };
  CClassPanelBase(int32_t templateId, AFXHost* parent, char prefix, bool allMastersFirst, const CLASSFILES& files,
                  std::span<const PANELCOMMANDBUTTON> buttons);

  // What each panel does its own way: its commands other than the file
  // commands,
  virtual int32_t PanelCommandState(uint32_t n, int32_t& check) = 0;
  virtual void RunPanelCommand(uint32_t n) = 0;
  // The panel's choices put into the font (before a file is written).
  virtual void StoreInFont() = 0;
  virtual void FillRows() = 0;
  // An equivalence file's text read into the font and the rows.
  virtual void ReadEquivalence(const std::string& text) = 0;
  // Whether there are rows to save.
  virtual bool HasRows() const = 0;

  // The row text ("name, key") and key glyph of class i when it is one of
  // the panel's classes.
  bool ClassRow(int32_t i, std::string& text, int32_t& key) const;
  void ShowDefinition(int32_t classIndex);
  // A new empty class added to the font and shown in the field; answers
  // its index.
  int32_t AddEmptyClass();
  // The definition field's text made class c's: false (nothing changed) when
  // it names no class or a key glyph the font lacks. `key` is the key
  // glyph (-1 when it names none), `row` the row's new text.
  bool StoreDefinition(int32_t c, int32_t& key, std::string& row);
  // The master the selector shows.
  int32_t ChosenMaster() const;
  // The row made the list's current one (selected and focused).
  void MakeCurrent(CListCtrl& list, int32_t& current, int32_t row);
  // The list sorted by the comparator, its selected row made current.
  void SortRows(CListCtrl& list, int32_t& current, int (*compare)(intptr_t, intptr_t, intptr_t));
  // A row's change of state: the current row follows a selection, or a
  // check given to a row not yet current. Answers the row's class index
  // (-1 none) and its check.
  int32_t FollowRowChange(CListCtrl& list, int32_t& current, int32_t row, uint32_t newState, uint32_t oldState,
                          int32_t& check);
  // The frame shown the class of a list's row.
  void AnnounceListRow(const CListCtrl& list, int32_t row) const;
  // The definition field's buttons, the command buttons' notices and the
  // panel's commands.
  bool RoutePanelMessage(uint32_t message, LPARAM lParam);
  CComboBox masters_;

 private:
  char prefix_;
  bool allMastersFirst_;
  CLASSFILES files_;
  std::span<const PANELCOMMANDBUTTON> buttons_;
  bool bound_ = false;
};

// The row of the list whose item data is the class index (-1 none).
int32_t FindClassRow(const CListCtrl& list, int32_t classIndex);
// How many of the list's rows are checked and how many not.
void CountChecks(const CListCtrl& list, int32_t& checked, int32_t& unchecked);
