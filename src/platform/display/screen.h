// The screen of the window platform: layers (one pixel buffer each, with a
// place, an order and a visibility) composed into one screen buffer. Only
// what changed is composed again: callers mark the parts of layers they
// drew, and moving, showing or hiding a layer marks the areas it leaves and
// covers. Pixels are 32-bit 0xAARRGGBB in the processor's order.
//
// Places and sizes are in points; the screen and its layers hold `scale`
// pixels a point on each axis (2 on a high-density display), and each
// layer's port draws at that scale, so text and shapes are drawn at the
// real pixel size rather than enlarged.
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
  Screen(int32_t width, int32_t height, int32_t scale = 1);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // In points.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Pixels a point (1 to 4), and the size in pixels.
  int32_t Scale() const { return scale_; }
  int32_t PixelWidth() const { return width_ * scale_; }
  int32_t PixelHeight() const { return height_ * scale_; }
  // A new size in points: everything is composed again.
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

  // Composes what changed; answers the rectangles that did, in pixels.
  std::vector<IRect> Compose();

  // The composed pixels, PixelWidth() by PixelHeight(), valid once Compose
  // has run since the last Resize; PixelAt takes pixel coordinates (the
  // background before that).
  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(pixels_.get()); }
  int32_t RowBytes() const { return PixelWidth() * 4; }
  uint32_t PixelAt(int32_t x, int32_t y) const;

 private:
  struct Layer;
  Layer* Find(LayerId id) const;
  // Marks an area of the screen in points.
  void Dirty(const IRect& screenArea);
  IRect ToPixels(const IRect& points) const;

  int32_t width_;
  int32_t height_;
  int32_t scale_;
  uint32_t background_ = 0xFF808080u;
  // Left unwritten by Resize (which marks the whole screen changed): the
  // first Compose writes every pixel, and a screen's worth of memory is
  // not touched twice while the program starts.
  std::unique_ptr<uint32_t[]> pixels_;
  bool composed_ = false;
  std::vector<std::unique_ptr<Layer>> layers_;  // back to front
  LayerId nextId_ = 1;
  MacRegion dirty_;    // in pixels
  MacRegion overlay_;  // in points
};

}  // namespace vx::display
