// DRAWPARAMS: which master layer (or blend) to show, how font units map to
// device pixels, which glyph parts are shown and hit-testable, the display
// preferences, and the device rectangle that a drawing or edit touches
// (collected for invalidation).
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "framework/settings/options_fwd.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/node.h"

class WEIGHTVECTOR;
class VIEWMAP;
class GLYPH;
class GLYPHHINTS;
class GLYPHGUIDES;

class DRAWPARAMS {
 public:
  // Option bits tested by the model.
  enum : uint32_t {
    kNoHandles = 0x3,       // both set: no handle hit test
    kMetrics = 0x800,       // metric lines are hit-testable
    kHints = 0x10000,       // hints and links shown
    kPointNotes = 0x40000,  // point notes and guides hit-testable
    kGrid = 0x80000,
    kAnchors = 0x00800000,  // this bit or any higher one: anchors and carets
  };

  int32_t layer;  // -1 = blend with the weights
  const WEIGHTVECTOR* weights;
  const VIEWMAP* viewmap;  // null = identity
  uint32_t options;
  int32_t value1;  // 0, or 16 for the tools' node searches
  int32_t value2 = 0;
  uint16_t layerMask;
  int32_t blendShown = 0;
  uint16_t gridX = 100;
  uint16_t gridY = 100;
  __RECT<short> bounds;   // collected device rectangle
  __RECT<long> viewRect;  // the view in device units, set by the caller
  // The preferences the drawing and the bounds follow (colours, what is
  // shown, whether open contours are filled, the other masters' nodes of a
  // selection); null: the built-in defaults. Not owned.
  const OPTIONS* preferences = nullptr;

  DRAWPARAMS(int layer = 0, const WEIGHTVECTOR* weights = nullptr, uint32_t options = 0,
             const VIEWMAP* viewmap = nullptr, uint16_t layerMask = 1, int32_t value = 0);
  void EmptyRect() { bounds.SetEmpty(); }
  const OPTIONS& Preferences() const;
  // The preferences of possibly null parameters.
  static const OPTIONS& PreferencesOf(const DRAWPARAMS* params);
  bool AnchorsShown() const { return options >= kAnchors; }

  // Mapping.
  int32_t ToDeviceX(int32_t x) const;
  int32_t ToDeviceY(int32_t y) const;
  LONGPOINT ToDeviceXY(int32_t x, int32_t y) const;
  uint32_t ToDevicePoint(uint32_t p) const;
  void DeviceRectToFont(__RECT<long>* out, const __RECT<long>& device) const;

  // Layer values: 16-bit pairs, 32-bit points or packed points, one per layer.
  void GetLayerPair(SHINT* out, const SHINT* pairs) const;
  LONGPOINT GetLayerPoint(const int32_t (*points)[2]) const;
  uint32_t GetLayerShortPoint(const uint32_t* points) const;
  void NodeToDevice(const NODE* node, uint32_t* out, int layers, double slant) const;
  void NodeToDeviceLong(const NODE* node, LONGPOINT* out, int layers, double slant) const;
  void HintToDevice(const SHINT& hint, int32_t* first, int32_t* second, int kind) const;
  void HGuideToDevice(int32_t* left, int32_t* right, const SHINT& guide, const __RECT<long>& fontRect) const;
  void VGuideToDevice(int32_t* top, int32_t* bottom, const SHINT& guide, const __RECT<long>& fontRect) const;

  // Bounds collection.
  void AddPointToRect(uint32_t devicePoint);
  void AddPointsToRect(const NODE* node, const uint32_t* devicePoints);
  void AddNodeToRect(const NODE* node, int layers, double slant);
  void AddHintToRect(int position, int width, int kind);
  void AddHintRectByIndex(const GLYPHHINTS* hints, int kind, int i);
  void AddLinkToRect(const GLYPH* glyph, int kind, int i);
  void AddGuideToRect(const GLYPHGUIDES* guides, int kind, int i);
  void AddAnchorToRect(const GLYPH* glyph, int i);

  // Hit tests (tolerances in device pixels).
  bool IsNearPoint(uint32_t fontPoint, uint32_t devicePoint, int tolerance) const;
  bool IsNearHintCoord(int value, uint32_t devicePoint, int kind, int tolerance) const;
  int HitTestHintEdge(const SHINT& hint, uint32_t devicePoint, int kind, int tolerance) const;
  int HitTestMetrics(const GLYPH* glyph, int tolerance, uint32_t devicePoint, int flag) const;
  int HitTestCaret(const GLYPH* glyph, int tolerance, uint32_t devicePoint) const;
  int HitTestPointNote(const GLYPH* glyph, uint32_t devicePoint) const;
  int HitTestAnchor(const GLYPH* glyph, int tolerance, uint32_t devicePoint) const;
  int HitTestHandles(const GLYPH* glyph, int tolerance, uint32_t devicePoint, int* kind) const;
  int SelectNodesInRect(GLYPH* glyph, const __RECT<short>& deviceRect, int keep, int testOnly);

 private:
  void AddDeviceXY(int32_t x, int32_t y);
};
