// FPREVIEW: the metrics window, the document window that shows a line of one
// open font's glyphs (the glyph line WPREVIEW) under its value panel
// (DPREVIEW). It answers the program's questions about its font, glyph,
// master and weights, follows the notifications about its font, keeps its
// mode (0 Preview, 1 Metrics, 2 Kerning, 3 Text, 4 frame) with the per-mode
// preferences, and runs its commands from one table.
// RegisterMetricsWindow hands its maker to the main frame.
#pragma once

#include <cstdint>
#include <string>

#include "app/frame_objects.h"
#include "framework/windows.h"

class DPREVIEW;
class FONT;
class WPREVIEW;

class FPREVIEW : public AFXMDIWindow, public FrameDocument {
 public:
  // The view's control identifier.
  static constexpr int32_t kViewID = 1972;

  explicit FPREVIEW(AFXHost* parent = nullptr);
  ~FPREVIEW() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Makes the view and the value panel (after the window itself), in mode
  // 1, or 2 when Command is held; false when the view could not be made.
  bool CreateChildren();
  void RecalcLayout();
  FONT* GetFont() const;
  // The font of an index of the open-font list (-1 or an unknown one: none).
  void SetFontIndex(int32_t index);
  void SetMode(int32_t mode, bool force = false);
  int32_t Mode() const;
  void SetLayer(int32_t layer);
  // The line text: wide, and for other windows as 8-bit text (characters
  // above 255 as a backslash and four hex digits).
  void SetText(const std::u32string& text);
  std::string GetLineText() const;
  void UpdateTitle();
  // The pixel size (negative: fitted to the window at zoom 1) and the
  // zoom presets.
  void SetPreviewSize(int32_t size);
  void SetZoom(double factor);
  void ZoomIn();
  void ZoomOut();
  // Refreshes the value panel from the current item (what: the view's
  // change word).
  void Refresh(int32_t what);
  // Removes the current pair's kerning (Kerning mode).
  void RemoveCurrentPair();
  // Undo and redo of the glyph line's changes.
  bool CanUndo(bool redo) const;
  void UndoOrRedo(bool redo);
  // Toggles of the view's display and lock words (kept in the preferences).
  void SetPaintFlag(bool on, uint32_t bit);
  void SetLockFlag(bool on, uint32_t bit);
  void SetClassKerning(bool on);
  void ReplaceCurrentGlyph(int32_t step);

  // FrameDocument.
  std::string MetricsText() override;
  void SetMetricsText(const std::string& text) override;
  int32_t MetricsTextMode() override;

  WPREVIEW* view = nullptr;
  DPREVIEW* panel = nullptr;
  int32_t fontIndex = -1;

 private:
  template <class Window>
  friend bool RunOrAnswerCommand(Window* window, uint32_t message, LPARAM lParam);
  LRESULT OnCommandMessage(uint32_t id);
  bool CommandEnabled(uint32_t id, bool* known, int* check);
  void LoadModePreferences(int32_t mode);
  void StoreModePreferences(int32_t mode);
  int32_t PanelHeight() const;
};

void RegisterMetricsWindow();
AFXHost* MakeMetricsWindow(FMAIN* frame, const char* caption, uint32_t style);
