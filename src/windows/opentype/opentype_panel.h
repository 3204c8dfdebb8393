// The OpenType feature editor (COpenTypeDlg, layout 163) in its floating
// window (COpenTypeBar): the feature blocks of the current font listed on
// the left in the order they are written and compiled, the selected
// block's code and the prefix code (classes, language systems) in two code
// editors. The text is the font's own data; the list follows the tag after
// "feature" as it is typed. Compile hands the whole code to the feature
// compiler and keeps the lookups it built in the font's layout data; its
// messages go to the output panel, a failing line is selected in its
// editor, and glyph names the font lacks are listed once and can be made.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/buttons/control_wrappers.h"
#include "controls/dragdrop/drag_lists.h"
#include "controls/editor/crystal_edit_view.h"
#include "controls/panels/splitter_bar.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"
#include "framework/windows.h"
#include "graphics/gdi_objects.h"

class COTS_Frame;
class COTSampleDlg;
class FMAIN;
struct FEATURETABLES;
class FONT;
class OT_DATA;

// The feature language's reserved words, each with a blank on both sides.
inline constexpr const char* kFeatureReservedWords =
    " anonymous anon by cursive device enumerate enum except excludeDFLT feature feat from include includeDFLT "
    "language lookup lookupflag mark nameid position pos required script substitute sub subtable table ";
// Whether the word (cut to 62 characters) is one of them, in lower case.
bool IsReservedFeatureWord(const std::string& word);
// The tag a block's text gives itself: the token after the keyword
// "feature" (comments skipped) when it has 1 to 4 characters; empty else.
std::string FeatureTagOfText(const std::string& text);

// A text of the editor's string table (the key itself when missing).
std::string OpenTypeText(const char* key);
// A list-box frame drawn just outside each child (text areas that draw
// none of their own).
void FrameChildren(AFXHost& host, std::initializer_list<AFXHost*> children);

// Whether a dropped file is one the editor opens: a ".fea" or ".txt" name.
bool IsFeatureFileName(const std::string& path);

// The word of a line at a column: from after the nearest delimiter of
// " \t[];,#'\\-=}" on the left to the next one; at a delimiter, the word
// that follows it; empty at the end of the line.
std::string FeatureWordAt(std::string_view line, int32_t column);

// Rename in the feature code: the name under the cursor, the new name, and
// the two options kept for the run of the program.
class COTRename : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27356;
  explicit COTRename(AFXHost* parent) : AFXDialog(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Check boxes 1969 (the font's classes follow) and 1970 (the glyph is
  // renamed too).
  static int32_t& ClassOption();
  static int32_t& GlyphOption();

  CRefString oldName, newName;
  CEdit newField;

 private:
  CFont bold_;
  bool bound_ = false;
};

// The result of a compile of the editor's code.
struct FEATURECOMPILE {
  bool compiled = false;             // the tables were built and kept
  std::vector<std::string> missing;  // glyph names the font lacks, once each
  int32_t errorLine = 0;             // the compiler's line in the written file, 0 none
  int32_t errorBlock = -2;           // -1 the prefix, a block index, -2 none
  int32_t errorLineInPart = 0;       // 1-based
};

class COpenTypeDlg;

// The feature editor's code editors: glyphs dragged from a font window or
// a glyph list go in as their names (several in brackets), a class as
// "@name" (with Command or Option held, its glyphs in brackets); Control-R
// compiles; a file dropped on the editor opens when it is a feature file.
class CMyRichEditCtrl : public CDragRichEditCtrl {
 public:
  explicit CMyRichEditCtrl(COpenTypeDlg* owner) : CDragRichEditCtrl(nullptr), owner_(owner) {}
  // The click modifiers of go to definition: Command (Control on Linux)
  // and the first modifier bit.
  static constexpr uint32_t kGoToDefinitionModifiers = 0x101;
  bool AcceptsDrag(int32_t kind) const override { return kind >= 2 && kind <= 5; }
  std::string DropText(int32_t kind, LPARAM data) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // A search of all that ends in the block's editor goes on in the other
  // blocks.
  bool SearchBeyondText(std::string_view what, uint32_t flags, CTextPos& found) override;
  // The text of a drop of glyph names at the cursor.
  std::string GlyphNamesText(const std::vector<std::string>& names) const;

  AFXHost* dragSource = nullptr;  // the source of the drag that ended last
  // Command or Option held at the drop (tests set it).
  bool classGlyphsHeld = false;

 private:
  COpenTypeDlg* owner_;
};

// The bar between the block list and the editors, and the bar between the
// code editor and the prefix editor: a move lays the editor out again.
class COTSplitterBar : public CSplitterBar {
 public:
  void OnSplitterMoved() override;
  COpenTypeDlg* owner = nullptr;
};
class COTVerticalSplitterBar : public CSplitterBar {
 public:
  void OnSplitterMoved() override;
  COpenTypeDlg* owner = nullptr;
};

class COpenTypeDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 163;
  static constexpr int32_t kList = 1971, kAdd = 1738, kRemove = 1739;
  static constexpr int32_t kCodePlace = 2241, kPrefixPlace = 2242;
  static constexpr int32_t kCodeId = 1734, kPrefixId = 1735;
  // The panel command of a new row order (lParam the moved row's index).
  static constexpr int32_t kRowsMoved = 2015;
  // The panel command that opens a feature file (lParam its path).
  static constexpr int32_t kOpenFile = 2001;
  // The template of a new block.
  static constexpr const char* kNewBlockText = "feature xxxx {\n  sub by ;\n} xxxx;";

  explicit COpenTypeDlg(AFXHost* parent);
  ~COpenTypeDlg() override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Return and Escape do not close the panel.
  void OnOK() override {}
  void OnCancel() override {}

  // Makes the font the one edited (none: the editors empty); without force
  // nothing happens for the font already shown.
  void SetFont(FONT* font, bool force);
  // Forgets the font when it is the one edited.
  void DetachFont(FONT* font);
  FONT* Font() const { return font_; }

  void SelectRow(int32_t row);
  void AddBlock();
  void RemoveSelectedBlock();
  // The block array in the list's order; each row's data its position.
  void SyncBlockOrder();
  // The font's classes as the prefix (the old prefix replaced).
  void ImportClasses();
  // The code editor's and the prefix editor's texts to the font.
  void StoreBlock();
  void StorePrefix();
  // Compiles the code and keeps the lookups built in the font's layout
  // data (its feature text stays). A compile that fails keeps the font's
  // compiled data; missing glyphs are offered for creation and the tables
  // of that compile are not used.
  FEATURECOMPILE OnCompile();
  // ID_OT_COMPILE_AND_STORE: compiles and keeps the tables built as the font's own
  // binary GPOS and GSUB (after a question; the old GDEF, GSUB and GPOS
  // go), for a font that stores binary layout tables. The feature text
  // stays.
  FEATURECOMPILE OnCompileAndStore();
  // Control (Command) and Shift held at a compile: the compiled tables
  // replace the code with the code generated from them (tests set it).
  bool installHeld = false;

  // Whether the font stores binary layout tables the code can be built
  // from: GDEF, GSUB, GPOS, or a morph table the preferences read.
  bool HasBinaryLayout() const;
  // The feature code built from the font's stored binary tables (after a
  // question when the font has code of its own).
  bool BuildFromBinaryTables();
  // Layout data read from tables becomes the font's: its code generated,
  // the classes it uses in the font's class list, and (offered when the
  // font has kerning) its kern feature as the font's kerning.
  void InstallRebuiltData(std::unique_ptr<OT_DATA> rebuilt);
  // The feature code of another open font copied into this one (its
  // compiled data is not: the code is compiled again).
  void CopyFeaturesFrom(FONT* source);
  void OnImportFeatures();

  // A feature file replaces the font's layout data (after a question when
  // it has some); an unreadable or empty file changes nothing.
  bool LoadFeatureFile(const std::string& path);
  // The text a ".fea" file gets: the classes when the preferences ask for
  // them, the prefix and the blocks.
  std::string FeatureFileText();
  // Saves the code as a feature file, or compiled as a VOLT project for a
  // ".vtp" name; the old file stays whole when the new one cannot be
  // written, and the failure is shown.
  bool SaveFeatureFile(const std::string& path);
  // Removes the font's layout data after a question.
  void RemoveAllData();
  void OpenFeatureFileDialog();
  void SaveFeatureFileDialog();

  // Renames a glyph or class name everywhere in the font's feature code,
  // and with the options in the classes and the glyph; false (and a
  // message) when either name is a reserved word.
  bool RenameInFeatureCode(const std::string& oldName, const std::string& newName, bool classes, bool glyph);
  // ID_OTRENAME: the dialog on the word under the active editor's cursor.
  void OnRename();

  // Go to definition on the word under the active editor's cursor: a
  // class ("@name") is shown in the classes panel and its definition (in
  // the prefix) or its use selected; a glyph name shows the glyph.
  void GoToDefinition();
  // A search of all that found nothing more in the selected block: the
  // other blocks once each, from the next one (the one before, searching
  // up); the first that holds the text is selected and the match in it.
  bool SearchOtherBlocks(const std::string& what, uint32_t flags, CTextPos& found);
  // ID_OT_ADDANCHOR: "anchor<n>" at (100 + 100 n, 200) in every master of
  // the active glyph window's glyph, one undo step in the glyph's own
  // font; false without a glyph window. The anchors tab adds its anchors
  // the same way.
  static bool AddAnchorToCurrentGlyph();
  // The OpenType macros (key 650) of the macro list: their number, and
  // running the one of a rank (0-based) among them.
  static constexpr int32_t kOpenTypeMacroKey = 650;
  static constexpr uint32_t kMacroCommandBase = 11650, kFirstMacroCommand = 11000, kLastMacroCommand = 13000;
  static int32_t MacroCount();
  static bool RunMacro(int32_t rank);
  // The macro menu button's items: the macros' names.
  void FillMacroMenu();

  bool OnCommand(uint32_t id);
  // -1: not this panel's command; else 0 disabled, 1 enabled.
  int CommandState(uint32_t id, int& check);
  void Layout();
  void MakeEditors();
  // The feature editor's menu (the workspace's OpenType editor menu) at
  // a global point, its commands for this panel.
  void ShowContextMenu(Point global);

  // The OpenType preview window the main frame keeps, and its sample tab,
  // which shows what the compiled features do; null while there is none.
  COTS_Frame* PanelFrame() const;
  COTSampleDlg* SamplePanel() const;
  // ID_OT_SAMPLE: the preview window shown on its sample tab, the font's
  // scripts listed again.
  void ShowSample();
  // The remove button is on while there is a block to remove.
  void UpdateRemoveButton();

  int32_t RowCount() const;
  int32_t SelectedRow() const { return selectedRow_; }
  const std::string& CurrentTag() const { return currentTag_; }

  COTSplitterBar listBar;            // list | editors, moves sideways
  COTVerticalSplitterBar editorBar;  // code over prefix, moves up and down
  CRearrangeListCtrl list;
  CButton addButton, removeButton;
  // The OpenType macros' menu (command ID_OT_MACRO).
  CMenuButton macroButton;
  CMyRichEditCtrl* code = nullptr;    // owned
  CMyRichEditCtrl* prefix = nullptr;  // owned
  // The editor that last had the focus.
  CMyRichEditCtrl* activeEditor = nullptr;

 private:
  OT_DATA* Data() const;
  // The text into an editor with the busy flag raised, the cursor at the
  // start.
  void LoadEditor(CMyRichEditCtrl* editor, const std::string& text);
  void ReloadPrefix();
  void MarkRow(int32_t row);
  // Selects the 1-based line of the editor and gives it the focus.
  void SelectLine(CMyRichEditCtrl* editor, int32_t line);
  void CreateMissingGlyphs(const std::vector<std::string>& names);
  // Writes the code and runs the compiler; true when it built the tables
  // (none missing). A failure's line is selected in its editor.
  bool CompileTables(FEATURECOMPILE& result, FEATURETABLES& tables);

  FONT* font_ = nullptr;
  int32_t listMinWidth_ = 0;  // the list's width at initialisation
  bool layingOut_ = false;
  int32_t selectedRow_ = -2;
  bool busy_ = false;
  bool bound_ = false;
  std::string currentTag_;
};

// The floating window of the feature editor.
class COpenTypeBar : public AFXMiniGluedWindow {
 public:
  explicit COpenTypeBar(AFXHost* parent) : AFXMiniGluedWindow(parent) {}
  ~COpenTypeBar() override;
  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void AfterFinalDetach() override { delete this; }

  COpenTypeDlg* panel = nullptr;  // owned
};

// The OpenType window's maker, registered as the main frame's
// FrameObjectKind::kOpenTypeBar.
void RegisterOpenTypePanels();
