// The glyph-classes panel: CClassDlg lists the classes of the current font
// (kerning classes "_", metrics classes ".", OpenType classes otherwise),
// shows the glyphs of the current class and edits the font's class list in
// place: add, remove, rename, edit the text, reorder, the kerning and
// metrics flags, selecting and marking the classes' glyphs in the font
// window, and the class files (load, save, reset, check, import; in
// class_files.cpp). Every change goes into the font at once, marks it
// modified and is announced to the main frame (kMsgFontChanged with 32).
// CClassListCtrl is its class list with the flag boxes; CCollectFrame the
// floating frame that holds the panel for the main frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/dragdrop/drag_lists.h"
#include "controls/panels/panel_dlg.h"
#include "controls/panels/splitter_bar.h"
#include "controls/text/edit_wrappers.h"
#include "framework/commands/command_ids.h"
#include "framework/windows.h"
#include "model/font/font.h"

class CClassDlg;

// The kinds of class, by the first character of the name.
enum class ClassKind : int32_t { kKerning = 0, kMetrics = 1, kOpenType = 2 };
ClassKind KindOfClass(const char* nameOrDefinition);

// The name part of a definition (before the first colon; empty without one).
std::string ClassNameOf(const char* definition);
// The definition with every blank, control or punctuation character of its
// name part turned into "_" (the class text a person typed).
std::string RepairClassName(const std::string& text);
// `stem` followed by 1, 2, 3... (stem%d with the first number tried =
// `first`) until no class of the font has that name; `stem` itself first
// when `bareFirst`.
std::string FreeClassName(const FONT& font, const std::string& stem, int32_t first, bool bareFirst);

// The class list: two columns (name; the flag boxes), one row per listed
// class, the row's data its index in the font's class list; rows move by
// dragging; forward delete removes the current class. The flags column is
// drawn here: boxes (icons 3700 empty, 3701 ticked) between the kerning
// picture (3702) or the metrics pictures (3705 left, 3707 width, 3706
// right), placed against the column's right edge where the clicks toggle
// them.
class CClassListCtrl : public CRearrangeListCtrl {
 public:
  CClassListCtrl();
  ~CClassListCtrl() override;
  CClassListCtrl(const CClassListCtrl&) = delete;
  CClassListCtrl& operator=(const CClassListCtrl&) = delete;
  void OnDeleteKey() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void PaintCell(const LCLC_ItemDraw& record) override;
  // Redraws the flags column of a row.
  void RefreshFlags(int32_t row);
  CClassDlg* owner = nullptr;

  // Where a picture or box starts, in pixels left of the column's right
  // edge (each 11 pixels wide).
  enum : int32_t {
    kRightBox = 11,
    kMiddleBox = 34,
    kLeftMetricsBox = 57,
    kPictureBeforeRight = 22,
    kPictureBeforeMiddle = 45,
    kPictureBeforeLeft = 69,
    kFlagSide = 11,
  };

 private:
  void DrawFlags(int32_t row, const Rect& cell);
  enum { kEmptyBox, kTickedBox, kKerningPicture, kLeftPicture, kRightPicture, kWidthPicture, kIconCount };
  struct CIcon* icons_[kIconCount] = {};
};

// The glyphs of the current class; a right click opens its menu.
class CClassGlyphList : public CCollectListCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  CClassDlg* owner = nullptr;
};

// The bar between the class list and the glyph list (moves sideways; the
// class list takes the new width and the panel is laid out again), and the
// bar between the glyph list and the class text (moves up and down; the
// two keep the sizes the move gave them, and the next resize keeps their
// shares).
class CClassSplitterBar : public CSplitterBar {
 public:
  void OnSplitterMoved() override;
  CClassDlg* owner = nullptr;
};
class CClassVerticalSplitterBar : public CSplitterBar {};

class CClassDlg : public CPanelDlg {
 public:
  // Control identifiers of layout 391.
  enum : int32_t {
    kTemplate = 391,
    kClassList = 2106,
    kGlyphList = 1879,
    kClassText = 1880,
    kInfoLabel = 1911,
    kAddButton = 2107,
    kRemoveButton = 2108,
    kAcceptButton = 2109,
    kFilterBox = 2279,
  };
  // The filter box: all, kerning, metrics, OpenType classes.
  enum : int32_t { kFilterAll = 0, kFilterKerning = 1, kFilterMetrics = 2, kFilterOpenType = 3 };

  explicit CClassDlg(AFXHost* parent);
  ~CClassDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int PreTranslateMessage(MSG_RECORD* record) override;

  // ---- What the main frame calls ----
  void SetFont(FONT* font, int force, int now);
  void DetachFont(FONT* font);
  void RefreshGlyph(FONT* font, int32_t glyph);
  void ShowClass(FONT* font, int32_t classIndex);
  void RestoreListWidth();
  void StoreListWidth();

  // ---- The lists ----
  void FillClassList(int now);
  void SelectClassRow(int32_t row);
  void FillGlyphList();
  void UpdateInfoText();
  void RebuildClassText();
  void ApplyClassText(bool refresh);
  void CommitEdit();
  // glyph: the glyph a Shift-add names the kerning class after (-1 none).
  void AddClass(int32_t glyph, ClassKind kind);
  void AddClassForGlyph(int32_t glyph);
  void AddDroppedGlyph(int32_t glyph);
  void RemoveSelectedGlyphs();
  void RemoveClass();
  // movedRow: the row the list moved (-1: the current class's row).
  void ApplyRowOrder(int32_t movedRow = -1);
  // A click in the flags column of a row, `fromRight` pixels left of the
  // column's right edge; true when it toggled a flag.
  bool ClickFlags(int32_t row, int32_t fromRight);
  void SelectClassGlyphs(const std::vector<int32_t>& classIndices);
  void MarkGlyphs();
  void LayOut(int32_t width, int32_t height);
  // The class splitter was moved: the class list keeps its new width.
  void ClassBarMoved();
  void UpdateColumnWidths();
  // A right click at `local` in the class list or the glyph list: the row
  // under it is chosen first (kept when already selected), then the
  // list's workspace menu opens there, its commands for the panel.
  void ShowListMenu(CListCtrl& list, Point local);

  // ---- Class files, checks and import (class_files.cpp) ----
  void LoadClassFile(const std::string& path);
  void OpenClassFile();
  void SaveClassFile();
  // Writes the font's classes to `path` (through a file written beside it
  // and renamed over it); false when it could not be written.
  bool WriteClassFile(const std::string& path);
  void ResetClasses();
  void CheckClasses();
  void ImportClasses();
  // The callback given to the font's class readers.
  static int OnMissingGlyphNames(FONT* font, const std::vector<std::string>& names);

  // ---- Commands ----
  bool OnPanelCommand(uint32_t command);
  // -1 unknown; else enabled (0/1) with the check state in `check` (-1 none).
  int CommandState(uint32_t command, int* check);

  // The class shown by a row (-1 none).
  int32_t RowClass(int32_t row) const;
  int32_t RowCount() const;
  std::vector<int32_t> GlyphListGlyphs() const;

  FONT* font = nullptr;
  int32_t fontIndex = -1;
  int32_t currentRow = -1;
  CRefString className;
  CRefString classText;
  CRefString infoText;
  int32_t deferredRefresh = 0;
  EXARRAY<CLASSFLAGS> kerningFlags;
  EXARRAY<CLASSMETRICSFLAGS> metricsFlags;
  int32_t dragFont = -1, dragClass = -1;
  // The glyph marked as the key of the current class (-1 none).
  int32_t keyGlyph = -1;
  // The add button's last menu choice (ID_ADD_METRICSCLASS,
  // ID_ADD_OPENTYPECLASS or ID_ADD_KERNINGCLASS).
  int32_t addChoice = ID_ADD_OPENTYPECLASS;
  int32_t listWidth = 180;

  // Kept for the run of the program.
  static int32_t& Filter();
  static int32_t& DoNotAsk();
  // Whether the user accepted creating the missing glyphs in the last read.
  static int32_t& CreatedMissing();
  // The import choices: OpenType, kerning, metrics classes.
  static int32_t* ImportChoices();

  CClassListCtrl classList;
  CClassGlyphList glyphList;
  CEdit textField;
  CStatic infoLabel;
  CComboBox filterBox;
  CButton addButton, removeButton, acceptButton;
  CClassSplitterBar listBar;
  CClassVerticalSplitterBar textBar;

 private:
  void WriteFlagsToFont();
  // Marks the font modified, its classes changed, renews the key glyphs
  // and tells the main frame.
  void ClassesChanged(bool keyGlyphs = true);
  void SelectRow(int32_t row);
  // No class is current: the glyph list, the texts and the font's
  // remembered class name are emptied.
  void ClearCurrentClass();
  void RefreshControls() { UpdateData(false); }
  void ReadControls() { UpdateData(true); }
  int32_t FindRowOfClass(int32_t classIndex) const;
  bool bound_ = false;
  // The glyph list and the class text have been placed once: a resize
  // keeps the glyph list's share of their height from then on.
  bool laidOut_ = false;
};

// The floating frame of the classes panel (an AFXMiniGluedWindow that
// only hides when closed and tells the main frame kMsgFrameSetting with 20).
class CCollectFrame : public AFXMiniGluedWindow {
 public:
  explicit CCollectFrame(AFXHost* parent) : AFXMiniGluedWindow(parent) {}
  ~CCollectFrame() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPARAM lParam) override;
  void OnClose() override;
  void AfterFinalDetach() override { delete this; }
  CClassDlg* panel = nullptr;  // owned
};

class FMAIN;
// Makes the classes panel's frame over the main frame (hidden) and hands
// the frame and the panel to it (the main frame's kCollectFrame maker);
// the frame, or null when it could not be made.
AFXHost* MakeClassesPanel(FMAIN* mainFrame, const char* caption, uint32_t style);
