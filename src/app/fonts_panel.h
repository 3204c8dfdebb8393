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

#include "framework/commands/command_ids.h"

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

// The menu group of the macros listed by the panel; command 11600 + n runs
// the n-th of them.
inline constexpr int32_t kFontsPanelMacroKey = 600;
inline constexpr uint32_t kFirstFontsMacroCommand = 11000, kLastFontsMacroCommand = 13000,
                          kFontsMacroCommandBase = 11600;

class CFontsDlg {
 public:
  explicit CFontsDlg(FMAIN* frame) : frame_(frame) {}

  // Whether a command is the panel's.
  static bool IsPanelCommand(uint32_t command);
  // 1 enabled, 0 disabled, -1 not the panel's; `check` 0 or 1 for the
  // grouping commands, else -1.
  int CommandState(uint32_t command, int* check) const;
  // Carries out one of the panel's commands; false for any other.
  bool OnCommand(uint32_t command);
  // Font Info on the selected font (through the main frame).
  void FontInfo();
  // Copies every glyph of the selected font into the current font after a
  // question; both open, different, with as many masters.
  void AppendFont();
  bool CanAppend() const;
  // The project panels: the open fonts saved as a project, or a project
  // opened in their place.
  void SaveProject();
  void OpenProject();
  // Runs the n-th macro of the panel's group; false when there is none.
  bool RunPanelMacro(int32_t n);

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
