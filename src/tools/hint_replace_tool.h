// HINTREPLACETOOL: edits a glyph's hint replacement table, the division of
// its outline into runs of nodes (sets) that each have their own active
// PostScript hints, so that overlapping hints never act on the same stretch
// of outline. The tool shows the hints of the current set over the outline;
// a click on the outline picks the set; the right button on a node adds or
// removes a replacement point, on a hint adds it to the set or removes it;
// its commands rebuild the table automatically, delete and reverse hints,
// mark flex candidates and show the glyph rasterised from a temporary Type
// 1 export of the font by the imaging engines, over the outline.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/image.h"
#include "tools/measure_tool.h"
#include "windows/glyphwindow/tool.h"

struct FIEContext;
class CEditWnd;

// The hinting preview panel in its PostScript mode, as this tool shows it:
// the panel belongs to the hinting library, which sits above this one and
// registers its maker at start. ID_TTH_PREVIEW shows and hides it; each new
// preview font is handed to it.
class HINTREPLACEPREVIEW {
 public:
  virtual ~HINTREPLACEPREVIEW() = default;
  virtual void Show(bool show) = 0;
  virtual bool IsShown() const = 0;
  // The engine holding the preview font (its glyph 1 the tool's glyph),
  // the font's name (empty: none) and the size.
  virtual void Update(FIEContext* engine, const std::string& fontName, int32_t ppem) = 0;
};
using HintReplacePreviewMaker = HINTREPLACEPREVIEW* (*)(CEditWnd* canvas);
void SetHintReplacePreviewMaker(HintReplacePreviewMaker maker);

// The tool's floating options panel (pixel size, zoom, the glyph's raster),
// made by the window layer. It tells the tool's window 40998 when its size
// changed and 40001 on Return.
class HINTREPLACEOPTIONS {
 public:
  virtual ~HINTREPLACEOPTIONS() = default;
  virtual void SetPreview(const IMAGE* image, int32_t current) = 0;
  virtual void SetSize(int32_t ppem) = 0;
  // The size the panel shows; 0 when its text is no number.
  virtual int32_t Size() const = 0;
};
using HintReplaceOptionsMaker = HINTREPLACEOPTIONS* (*)(CEditWnd* canvas);
void SetHintReplaceOptionsMaker(HintReplaceOptionsMaker maker);
inline constexpr uint32_t kHROptionsSizeChanged = 40998;

// ID_CANCEL of the measuring tool is always enabled here too.
// The size buttons of the options panel, which reuse the numbers of the
// commands that step through a group of glyphs.
inline constexpr uint32_t kHRSmallerButton = ID_STRING_NEXT;
inline constexpr uint32_t kHRLargerButton = ID_STRING_PREV;

class HINTREPLACETOOL : public TOOL {
 public:
  HINTREPLACETOOL(CEditWnd* canvas, TOOL* parent);
  ~HINTREPLACETOOL() override;

  // The sub-menus of the context menu.
  enum { kMenuRemovePoint = 0, kMenuAddPoint = 1, kMenuAddHint = 2, kMenuRemoveHint = 3, kMenuHintCommands = 4 };

  int32_t currentSet = 0;
  int32_t rememberedNodes = -1;
  int32_t layer = 0;
  // The combined lists (hints, then links made hints) of each direction:
  // 16 layers per entry, and bit 0 of the flag set while the entry is in
  // the current set.
  std::vector<SHINT> hEntries, vEntries;
  int32_t hCount = 0, vCount = 0;
  std::vector<uint16_t> hFlags, vFlags;
  int32_t selectedNode = -1;
  int32_t selectedPoint = -1;
  int32_t highlightedNode = -1;
  int32_t selectedH = -1, selectedV = -1;
  int32_t highlightedH = -1, highlightedV = -1;
  int32_t edgeKind = -1;
  int32_t showFlex = 0;
  int32_t showBitmap = 1;
  int32_t squarePixels = 0;
  int32_t ppem = 12;
  int32_t active = 0;
  int32_t finishing = 0;
  // The last menu request (tests and the frame see the same record).
  TOOLMENUREQUEST lastMenu;

  // The preview: the imaging-engine context, the temporary Type 1 font
  // (its private folder and file, removed on each rebuild and at the end),
  // the rendered glyph and its bounds in 1/64 pixel.
  FIEContext* engine = nullptr;
  std::filesystem::path tempFolder;
  std::filesystem::path tempFont;
  std::string tempName;
  int32_t loaded = 0;
  IMAGE preview;
  int32_t bounds[4]{};
  // The preview panel, once ID_TTH_PREVIEW asked for it.
  std::unique_ptr<HINTREPLACEPREVIEW> previewPanel;
  void TogglePreviewPanel();
  // The options panel, made with the tool when the window layer gave its
  // maker.
  std::unique_ptr<HINTREPLACEOPTIONS> optionsPanel;
  void MakeOptionsPanel();

  // Start: the PostScript and open-contour checks (warnings or not), then
  // the arrays and the preview. False when stopped (the caller ends the
  // tool).
  bool Start(bool warnings);
  void RebuildArrays();
  void ComputeSetFlags();
  // Current-layer range of entry i of a direction (1 horizontal, 2
  // vertical), ordered.
  void EntryRange(int kind, int i, int* low, int* high) const;
  bool Overlap(int kind, int i, int j) const;
  // The smallest entry under the device point of each direction (filter 0
  // all, 1 the current set's, 2 the others); sets the edge kind.
  bool HitEntries(uint32_t point, int filter, int* h, int* v);
  // The set (table position) that covers node n.
  int SetOfNode(int n) const;
  void ClearSelection();
  void SetPixelsPerEm(int n);

  // Preview.
  void DeleteTempFont();
  bool RebuildPreviewFont();
  void RenderGlyphBitmap();
  void RefreshPreview();

  void ChooseCursor() override { cursorId = 193; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnUndoBegin(int32_t) override;
  void OnUndoEnd() override;
  bool OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) override { return false; }
  void OnLayerChanged() override;
  void OnWeightVectorChanged() override { RefreshPreview(); }
  void OnGlyphChanged() override;
  void Paint(AFXDC* dc) override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnReturn() override;
  void OnEscape() override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t id, int32_t, intptr_t) override;
  bool GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) override;
  void OnMenuPopup() override { ClearSelection(); }
  const char* GetStatusKey() override { return "IDST_HR"; }

 private:
  void DrawBitmapOverlay(AFXDC* dc);
  void DrawFlex(AFXDC* dc);
  void SendMenu(uint32_t point, int32_t submenu, int32_t menu);
  int32_t HintCount(int kind) const;
};

// The question before the tool converts a glyph to PostScript form or
// works on open contours: answers true for OK and sets *dontAsk from the
// check box. Until a dialog registers, the message box is shown.
using HintReplaceQuestion = bool (*)(const char* message, const char* question, const char* check, int* dontAsk);
void SetHintReplaceQuestion(HintReplaceQuestion question);

// Hands the hint replacement tool's maker to the canvas's table.
void RegisterHintReplaceTool();
