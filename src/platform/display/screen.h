// The screen of the window platform: layers (one pixel buffer each, with a
// place, an order and a visibility) composed into one screen buffer. Only
// what changed is composed again: callers mark the parts of layers they
// drew, and moving, showing or hiding a layer marks the areas it leaves and
// covers. Pixels are 32-bit 0xAARRGGBB in the processor's order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/qd/port.h"
#include "platform/qd/region.h"

namespace vx::display {

using LayerId = int32_t;

class Screen {
 public:
  Screen(int32_t width, int32_t height);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // A new size: everything is composed again.
  void Resize(int32_t width, int32_t height);
  void SetBackground(uint32_t argb);

  // A layer of width x height, hidden, at (0, 0), in front of the others.
  // Its port draws into its pixels (none for a bad size).
  LayerId AddLayer(int32_t width, int32_t height);
  void RemoveLayer(LayerId id);
  GWorldPtr LayerPort(LayerId id) const;
  IRect LayerBounds(LayerId id) const;  // in screen coordinates
  bool IsLayerVisible(LayerId id) const;
  void MoveLayer(LayerId id, int32_t x, int32_t y);
  // A new size keeps the pixels that still fit; new ones are white.
  void ResizeLayer(LayerId id, int32_t width, int32_t height);
  void SetLayerVisible(LayerId id, bool visible);
  void BringToFront(LayerId id);
  // Puts the layer right behind another (at the back when behind is 0).
  void SendBehind(LayerId id, LayerId behind);
  // Front to back.
  std::vector<LayerId> Order() const;
  // The front-most visible layer under a screen point, or 0.
  LayerId LayerAt(int32_t x, int32_t y) const;

  // Marks part of a layer (its own coordinates) or of the screen changed.
  void InvalidateLayer(LayerId id, const IRect& area);
  void InvalidateLayer(LayerId id);
  void InvalidateScreen(const IRect& area);
  bool HasChanges() const { return !dirty_.IsEmpty(); }

  // An outline shown over every layer (a drag's feedback), in screen
  // coordinates: its pixels are inverted in a grey checkerboard. An empty
  // region takes it away.
  void SetOverlay(const MacRegion& region);
  const MacRegion& Overlay() const { return overlay_; }
  // The overlay as the outline of a rectangle dragged on screen: a frame
  // `thickness` points wide inside `frame` (the exclusive-or outline of a
  // 2 by 2 pen). An empty frame takes it away; since the overlay is laid
  // over the layers as they are composed, taking it away restores every
  // pixel exactly.
  void SetDragOutline(const IRect& frame, int32_t thickness);

  // Composes what changed; answers the screen rectangles that did.
  std::vector<IRect> Compose();

  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  int32_t RowBytes() const { return width_ * 4; }
  uint32_t PixelAt(int32_t x, int32_t y) const;

 private:
  struct Layer;
  Layer* Find(LayerId id) const;
  void Dirty(const IRect& screenArea);

  int32_t width_;
  int32_t height_;
  uint32_t background_ = 0xFF808080u;
  std::vector<uint32_t> pixels_;
  std::vector<std::unique_ptr<Layer>> layers_;  // back to front
  LayerId nextId_ = 1;
  MacRegion dirty_;
  MacRegion overlay_;
};

}  // namespace vx::display
