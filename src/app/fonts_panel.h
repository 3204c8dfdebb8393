// The fonts panel's tree of the open fonts: a group per family (or per
// OpenType preferred family), under it the fonts, under each font its
// glyph and metrics windows; the panel's selection queries, activation and
// closing (a whole group at once), and its rebuild after fonts were closed
// or changed. The tree is never saved: it is rebuilt from the open-font
// list and the document windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AFXHost;
class FMAIN;
class FONT;

struct FONTSTREEITEM {
  enum Level { kGroup, kFont, kWindow } level = kGroup;
  std::string text;
  int32_t image = 0;
  // Groups -1, fonts their index, windows the window.
  intptr_t data = -1;
  bool expanded = false;
  FONTSTREEITEM* parent = nullptr;
  std::vector<std::unique_ptr<FONTSTREEITEM>> children;
};

class CFontsDlg {
 public:
  explicit CFontsDlg(FMAIN* frame) : frame_(frame) {}

  void AddFontItem(int32_t font);
  void AddWindowItem(AFXHost* window, int32_t font);
  void Rebuild();
  void OnFontClosed(int32_t font);
  void OnFontsChanged(int32_t font);
  void SelectFontItem(int32_t font);
  // The selected font (of a font item or a window item's parent); -1 for a
  // group or nothing.
  int32_t GetSelectedFontIndex() const;
  AFXHost* GetSelectedWindow() const;
  void ActivateSelection();
  // Closes the selected window, font, or every font of the selected group
  // (each with its save question; a cancelled one keeps that font).
  void CloseSelection();
  // 0 groups by family name, 1 by OpenType preferred family.
  void SetGroupingMode(int32_t mode);

  // Group and font texts of an open font.
  static std::string GroupText(const FONT* font, int32_t mode);
  static std::string FontText(const FONT* font);

  const std::vector<std::unique_ptr<FONTSTREEITEM>>& Roots() const { return roots_; }
  FONTSTREEITEM* FindFontItem(int32_t font) const;
  FONTSTREEITEM* selected = nullptr;
  std::string totalText;
  int32_t groupingMode = 0;
  bool busy = false;

 private:
  // Inserts with no insert-after item: first among the top level or the
  // children of an expanded parent, last among a collapsed parent's.
  FONTSTREEITEM* Insert(FONTSTREEITEM* parent, std::unique_ptr<FONTSTREEITEM> item);
  std::string WindowText(AFXHost* window) const;
  void UpdateTotal();

  FMAIN* frame_;
  std::vector<std::unique_ptr<FONTSTREEITEM>> roots_;
};
