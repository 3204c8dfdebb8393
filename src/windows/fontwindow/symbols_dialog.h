// Glyph-name lists shown for confirmation: NAMELIST, the list of names
// (pointers to strings the filler owns), and CSymbolsInFontDlg, the modal
// dialog that shows a message, the names, a check box and three ways out
// (OK 900, Cancel 901 and the button 7). CNewCharWarning is the question
// the font window asks before it builds a glyph from a cell's template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

// The names do not belong to the list: whoever fills it frees the strings
// and empties it after the dialog closed.
using NAMELIST = EXARRAY<CRefString*>;

// Dialog layouts: the default names dialog, and the variants the callers
// name (the classes panel's asks whether to create what the font lacks).
inline constexpr int32_t kSymbolsDialogLayout = 523;
inline constexpr int32_t kSymbolsListLayout = 28407;
inline constexpr int32_t kMissingGlyphsLayout = 28411;
inline constexpr int32_t kNewCharWarningLayout = 546;

class CSymbolsInFontDlg : public AFXDialog {
 public:
  // message: the key of a localised text (null: no message); resource:
  // the dialog layout, 523 when negative.
  CSymbolsInFontDlg(AFXHost* parent, const char* message, NAMELIST* names, int32_t resource = -1);
  ~CSymbolsInFontDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The check box's value, kept for the run of the program (initially 1).
  static int32_t& CheckValue();

  NAMELIST* names;
  CRefString messageText;
  // The check box's caption in place of the layout's (empty: the layout's).
  CRefString checkCaption;
  CListBox list;
};

class CNewCharWarning : public AFXDialog {
 public:
  explicit CNewCharWarning(AFXHost* parent = nullptr);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Check box 1902, kept for the run of the program (initially 1): off,
  // the new glyph is placed in the template glyph's place.
  static int32_t& CheckValue();

  CRefString text;
};

// Shows `names` with the message of the key `message` over the main frame;
// `checkCaption`, when not null, is the key of the check box's caption.
// Answers the button (900 goes on), with the check box's value (kept for
// the run) in `checked`.
int32_t RunGlyphNamesDialog(const std::vector<std::string>& names, const char* message, const char* checkCaption,
                            bool* checked);

// The partner server's name-clash question: glyphs received from a partner
// program bear names the font already has. Shows the names with
// "IDS_DROPOVERLAP" over the main frame; 900 when the user goes on, with
// the dialog's check box (kept for the run) in `checked`.
int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked);
