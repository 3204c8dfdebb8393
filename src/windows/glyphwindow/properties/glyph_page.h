// CGlyphProp: the Properties page of the current glyph as a whole: its
// name and Unicode values, note, OpenType glyph class with the number of
// ligature components (and so the ligature carets), and statistics of the
// outline. When the front window is a font window with several selected
// glyphs it sets the class and carets of all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/glyphwindow/properties/property_panel.h"

// The Unicode list of the page: pieces separated by " ", "," and ";", each
// read as hexadecimal; repeated and unreadable pieces are dropped, at most
// 64 values kept, and at most 511 characters of the text read.
std::vector<uint32_t> ParseUnicodeList(const std::string& text);

class CGlyphProp : public CParentProperty {
 public:
  CGlyphProp();
  int OnInitDialog() override;
  void OnDestroy() override;
  void Apply(FGEDIT* window, int32_t mode) override;
  void Update(FGEDIT* window, intptr_t value, int32_t mode) override;
  void OnReturn() override;
  void ForgetFont(const FONT* gone) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void ReadControls();
  void PushControls();
  // Enables the apply and naming buttons after the name or list changed.
  void UpdateButtons();
  void UnicodesFromName();
  void NameFromUnicodes();
  // Note, class and carets, then the name and Unicode values.
  void ApplyAll();

  // Whether another glyph of the font uses the name or one of the values.
  bool ValuesTaken();
  // Shows or hides the editing part (the duplicates box, the class and the
  // note), the controls below it moving up or down by its height, gives
  // button 1013 its picture and the panel the page's new size.
  void SetExpanded(bool on);

  int32_t glyphIndex = -1;
  AFXHost* selectionSource = nullptr;  // a font window in multi mode
  int32_t fontIndex = -1;
  FONT* font = nullptr;
  std::string fontName, name, unicodes, ligatureText, note;
  int32_t ligatureCount = 1;
  int32_t glyphClass = 0;
  // The page's state, kept as "GlyphPropExpanded"; the height of the part
  // that collapses, measured when the page's window is made.
  bool expanded = false;
  int32_t collapsedHeight = 0;
};
