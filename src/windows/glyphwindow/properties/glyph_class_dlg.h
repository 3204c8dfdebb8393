// CGlyphClassDlg: which of the font's glyph classes one glyph belongs to.
// Two lists (the classes that hold the glyph, the others) and buttons that
// move a class between them; OK appends the glyph's name to the classes it
// joined and cuts it out of those it left. RewriteGlyphClasses is that
// rewrite, on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dialogs.h"

class FONT;
class GLYPH;

// Makes glyph `name` a member of class i exactly when member[i] is set:
// a joined class becomes "definition name", a left one loses the name
// (the spaces around it stay). Answers whether any class changed.
bool RewriteGlyphClasses(FONT* font, const std::string& name, const std::vector<bool>& member);

class CGlyphClassDlg : public AFXDialog {
 public:
  explicit CGlyphClassDlg(AFXHost* parent);
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Moves the selected class of one list to the other (to members when
  // `join`); puts every class among the others.
  void MoveSelected(bool join);
  void ResetAll();
  void UpdateButtons();

  FONT* font = nullptr;
  GLYPH* glyph = nullptr;
  std::string name;
  int32_t modified = 0;
};
