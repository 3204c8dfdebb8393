// CFindDialog: Find Outline, run by the glyph window for its font. The
// pattern and the replacement come from the shown glyph's selected nodes
// or from nodes copied to the clipboard; Find Next selects the next match
// (in the shown glyph, then round the font, showing the glyph found),
// Replace puts the replacement in place of the selected match, Select All
// selects the glyphs that hold the pattern in the font's window and Mark
// All gives them the search mark.
#pragma once

#include <cstdint>
#include <memory>

#include "app/dialogs/font_command_dialog.h"

class CONTOUR;
class CSampleWnd;
class FGEDIT;
class FONT;
class GLYPH;

class CFindDialog : public CFontCommandDialog {
 public:
  static constexpr int32_t kTemplate = 358;
  enum : int32_t {
    kMarkAll = 4,
    kSelectAll = 215,
    kReplace = 1706,
    kReplaceAndFind = 1708,
    kPastePattern = 1709,
    kInsertPattern = 1710,
    kPasteReplacement = 1711,
    kInsertReplacement = 1712,
    kPatternPlace = 1713,
    kReplacementPlace = 1714,
    kCurrentOnly = 1716,
    kPatternSample = 1723,
    kReplacementSample = 1724,
  };

  explicit CFindDialog(FGEDIT* window);
  ~CFindDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // OK is Find Next: the dialog stays open.
  void OnOK() override { OnFindNext(); }
  void OnClose() override { OnCancel(); }

  virtual void OnFindNext();
  virtual void OnInsertPattern();
  virtual void OnPastePattern();
  virtual void OnInsertReplacement();
  virtual void OnPasteReplacement();
  virtual void OnReplace();
  virtual void OnReplaceAndFind();
  virtual void OnSelectAll();
  virtual void OnMarkAll();
  void UpdateControls();

  // The outline moved to start at x = 0 in the compared layer, its advance
  // the box's width; a null outline leaves the glyph empty.
  void SetPattern(const CONTOUR* outline);
  void SetReplacement(const CONTOUR* outline);

  const GLYPH* Pattern() const { return pattern_.get(); }
  const GLYPH* Replacement() const { return replacement_.get(); }
  int32_t currentOnly = 0;

 private:
  FONT* Font() const;
  GLYPH* CurrentGlyph(int32_t* index) const;
  std::unique_ptr<CONTOUR> CurrentSelection() const;
  std::unique_ptr<CONTOUR> ClipboardPattern() const;
  void Assign(GLYPH& target, CSampleWnd& sample, const CONTOUR* outline);

  FGEDIT* window_;
  int32_t layer_ = 0;
  std::unique_ptr<GLYPH> pattern_, replacement_;
  std::unique_ptr<CSampleWnd> patternSample_, replacementSample_;
};

// Find Outline in the glyph window: the dialog over its font, the focus
// back to the window afterwards.
int32_t GlyphFindOutline(FGEDIT* window);
