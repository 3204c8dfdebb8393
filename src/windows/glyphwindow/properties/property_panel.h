// The glyph Properties panel: the floating frame (CPropertyFrame) that holds
// the panel proper (CPropertyPanel), which owns the thirteen pages and shows
// one at a time, and the base of every page (CParentProperty). The main
// frame hands the panel the element that became current
// (kMsgUpdateProperties) and asks it to write the edited page back
// (kMsgApplyProperties); RegisterPropertyPanel gives the main frame the
// frame's maker.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/dialogs.h"
#include "framework/window_handlers.h"
#include "windows/glyphwindow/mini_frames.h"

class CEditWnd;
class FGEDIT;
class FONT;
class GLYPH;
class LPane;

// Sub-codes of kMsgPanelCommand the pages send.
inline constexpr int32_t kPropFocusCanvas = 2006, kPropClassesChanged = 2014, kPropHeightChanged = 2026;
// The kind that only shows the panel and focuses its page.
inline constexpr int32_t kPropShowKind = 65535;
// The range of the value fields (font units) where a page names no other.
inline constexpr int32_t kPropValueLimit = 10000;

// Page numbers, in the order in which the panel makes them.
enum PropertyPage : int32_t {
  kPageNone = 0,
  kPageNode = 1,
  kPageGuide = 2,
  kPageHint = 3,
  kPageGlyph = 4,
  kPageSelection = 5,
  kPageMetrics = 6,
  kPageBase = 7,
  kPageLink = 8,
  kPageFontGuide = 9,
  kPageAnchors = 10,
  kPageComponent = 11,
  kPageEmpty = 12,
  kPageLine = 13,
};
inline constexpr int32_t kPropertyPageCount = 13;

// What an element kind shows: its page (kPageNone: none), mode (1
// horizontal, 2 vertical, else 0), caption key, and whether the page takes
// the keyboard focus. The node kinds' mode depends on the glyph's handle
// and is worked out by the panel.
struct PROPERTYCHOICE {
  int32_t page;
  int32_t mode;
  const char* caption;
  bool focus;
};
PROPERTYCHOICE PropertyChoiceOf(int32_t kind);

class CParentProperty : public AFXDialog {
 public:
  explicit CParentProperty(int32_t resource);

  // Reads the page's controls and changes the element in the glyph of
  // `window`.
  virtual void Apply(FGEDIT* window, int32_t mode) { (void)window, (void)mode; }
  // Fills the controls from element `value` of the glyph in `window`.
  virtual void Update(FGEDIT* window, intptr_t value, int32_t mode) { (void)window, (void)value, (void)mode; }
  virtual void SetHandleKind(int32_t kind) { handleKind = kind; }
  // The font is about to be closed: the page lets go of it and of any
  // value typed for it and not applied.
  virtual void ForgetFont(const FONT* font) { (void)font; }
  // Return or Enter: apply and give the glyph window the keyboard focus.
  virtual void OnReturn();

  int PreTranslateMessage(MSG_RECORD* record) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Pages are never ended like dialogs; Return and Escape are theirs.
  void OnOK() override {}
  void OnCancel() override {}

  // Whether the page's window exists.
  bool HasWindow() const { return GetPane() != nullptr; }

  int32_t resource;
  int32_t handleKind = 0;

 protected:
  // The end of editing of a value field (the pointer leaving it): by
  // default applies without moving the focus.
  virtual void OnFieldDone(int32_t id);
  // Values of the page's controls. A number field limited to [lo, hi]: a
  // text that does not read as a number gives `fallback`.
  int32_t FieldInt(int32_t id, int32_t lo, int32_t hi, int32_t fallback = 0);
  void SetFieldInt(int32_t id, int32_t value);
  std::string FieldText(int32_t id);
  void SetFieldText(int32_t id, const std::string& text);
  int32_t Check(int32_t id);
  void SetCheck(int32_t id, int32_t value);
  void Enable(int32_t id, bool on);
  void ShowItem(int32_t id, bool on);
  void SetItemText(int32_t id, const std::string& text);
  // Tells the main frame.
  static LRESULT TellMain(uint32_t message, WPARAM wParam, LPARAM lParam);
};

class CPropertyPanel : public AFXDialog {
 public:
  explicit CPropertyPanel(AFXHost* frame);
  ~CPropertyPanel() override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override;

  // The main frame's element (kind, value): picks, fills and shows the page.
  void ShowElement(int32_t kind, intptr_t value);
  // The main frame's apply request: the page of the glyph's current
  // element writes its values; the canvas takes the focus when asked.
  void ApplyCurrent(bool focusCanvas);
  // Makes `number` the shown page (its window made, the frame sized and
  // titled); false when its window cannot be made.
  bool SwitchTo(int32_t number, const char* caption);
  // Sizes the frame to the current page (after a page changed its height).
  void FitFrame();
  // Font `index` of the open-font list is about to be closed: every page
  // drops what was typed for it.
  void ForgetFont(int32_t index);

  CParentProperty* Page(int32_t number) const {
    return number >= 1 && number <= kPropertyPageCount ? pages[size_t(number - 1)] : nullptr;
  }

  CParentProperty* current = nullptr;
  Rect clientRect{0, 0, 0, 0};
  int32_t currentNumber = 0;
  // The glyph window and glyph the shown element page was filled for: its
  // typed values belong to them and to no other.
  AFXHostLink filledWindow{nullptr};
  int32_t filledGlyph = -1;
  std::array<CParentProperty*, kPropertyPageCount> pages{};  // owned
};

class CPropertyFrame : public CMiniFrameBase {
 public:
  CPropertyFrame();
  explicit CPropertyFrame(AFXHost* parent);
  ~CPropertyFrame() override;
  int OnCreate(LPARAM lParam) override;
  // Closing hides the frame; it and its panel stay.
  void OnClose() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  CPropertyPanel* panel = nullptr;  // owned
};

// The text of a field (a spin box's field, or any pane's text), and
// filling it without the change being taken for an edit.
std::string PaneFieldText(LPane* pane);
void SetPaneFieldText(LPane* pane, const std::string& text);

// The glyph window in front (null when the front document window is none).
FGEDIT* FrontGlyphWindow();
// The glyph a glyph window shows (null without one).
GLYPH* WindowGlyph(FGEDIT* window);
// The canvas's current layer, 0 when outside the glyph's layers.
int32_t WindowLayer(FGEDIT* window);

void RegisterPropertyPanel();
