// The hint and link sub-tools of the glyph window. HHINTTOOL and
// VHINTTOOL move one edge of a horizontal or vertical stem hint (with
// Shift the other edge stays); HLINKTOOL and VLINKTOOL re-attach one end
// of a link (a hint bound to two nodes) or build a new link from a node,
// with ghost ends (-1, -2) for horizontal links dropped away from the
// nodes. Each reports to its owner (101 horizontal, 102 vertical hints;
// 101 links) and finishes at the release. VLINKTOOL::BeginDrag throws
// BadLinkOrHint (edit_tool.h) for a link it cannot drag.
#pragma once

#include <cstdint>

#include "tools/edit_tool.h"
#include "tools/line_drag_tool.h"

class GLYPHHINTS;

// The meter texts the hint, link and guide tools write (kind 12) are at
// most this long, terminator included.
inline constexpr int32_t kToolMeterTextSize = 32;

class HHINTTOOL : public HGUIDETOOL {
 public:
  HHINTTOOL(CEditWnd* canvas, TOOL* owner, int32_t index, GLYPHHINTS* hints, int32_t edge, int32_t isNew,
            int32_t forceNodeSnap);

  GLYPHHINTS* hints;
  int32_t edge;  // 0 the position edge, 1 the far edge
  int32_t isNew;
  int32_t forceNodeSnap;

  const char* GetStatusKey() override { return "IDST_HINT"; }
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  void DrawFeedback(AFXDC* dc) override;
  void InvalidateFeedback() override;
  bool SnapPosition(int32_t* value, uint32_t point) override;
  void ApplyPosition() override;
  void LoadPosition() override;
  void DeleteItem() override;
  void BeginDrag() override;
  void Commit() override;

 protected:
  // The hint's values at the tool's layer (null when the hint is gone).
  SHINT* LayerHint() const;
  void BeginChange();
};

class VHINTTOOL : public HHINTTOOL {
 public:
  VHINTTOOL(CEditWnd* canvas, TOOL* owner, int32_t index, GLYPHHINTS* hints, int32_t edge, int32_t isNew,
            int32_t forceNodeSnap);
};

class HLINKTOOL : public HGUIDETOOL {
 public:
  HLINKTOOL(CEditWnd* canvas, TOOL* owner, int32_t index, int32_t grabbedEnd, int32_t newLink);
  ~HLINKTOOL() override;

  int32_t grabbedEnd;  // 0 the node1 end, 1 the node2 end
  int32_t newLink;
  SHINT hint;  // the link as a hint at the canvas layer
  uint32_t otherEnd = 0;
  int32_t ghostDrag = 0;
  int32_t node1 = -1, node2 = -1;
  int32_t targetNode = -1;
  int32_t showMarker = 1;
  int32_t linkKind = 1;  // 1 horizontal, 2 vertical
  int16_t cursorOnNode = 190, cursorNormal = 203;

  void ChooseCursor() override { cursorId = tracking && targetNode >= 0 ? cursorOnNode : cursorNormal; }
  const char* GetStatusKey() override { return tracking ? "IDST_LINK" : "IDST_LINK_NEW"; }
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnUndoBegin(int32_t) override;
  int32_t GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) override;
  void Paint(AFXDC* dc) override;
  void DrawFeedback(AFXDC* dc) override;
  void InvalidateFeedback() override;
  void ApplyPosition() override;
  void LoadPosition() override;
  void DeleteItem() override;
  void BeginDrag() override;
  void Commit() override;

  virtual void ResetMode(int32_t end, int32_t isNewLink);
  virtual void DrawNodeMarker(AFXDC* dc);
  virtual void FindTargetNode();
  // Ends the tool at once: the caller returns and touches nothing more.
  virtual void CancelLink();

 protected:
  // The vertical tool's constructor: no drag begins here.
  HLINKTOOL(CEditWnd* canvas, TOOL* owner, int32_t index, int32_t grabbedEnd, int32_t newLink, int32_t kindOfLink);
  int16_t& LinkAcross() { return linkKind == 1 ? y : x; }
  // The exactly hit node at a device point, or -1 (`excluded` never).
  int32_t NodeAt(int32_t h, int32_t v, int32_t excluded) const;
  uint32_t NodePoint(int32_t node) const;
  void BeginChange();

 private:
  void Construct(int32_t end, int32_t isNewLink);
};

class VLINKTOOL : public HLINKTOOL {
 public:
  VLINKTOOL(CEditWnd* canvas, TOOL* owner, int32_t index, int32_t grabbedEnd, int32_t newLink);
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
};
