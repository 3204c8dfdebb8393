/*
 * Keeps a stack of pixel buffers and copies the changed parts of it into one screen buffer.
 * Changes to a visible layer, the background or the overlay add rectangles to dirty_, a region in
 * pixels, and Compose repaints those rectangles from back to front and then empties the region.
 * Whatever adds to dirty_ first clips to the screen, and Compose relies on that, since it indexes
 * the buffer without a check. Drawing into a layer's port marks nothing by itself, so callers
 * follow it with InvalidateLayer.
 */
#include "platform/display/screen.h"

#include <algorithm>
#include <cstring>

namespace vx::display {

// Place and size are in points, while the world holds scale_ times as many pixels on each axis.
// The layer owns its world.
struct Screen::Layer {
  LayerId id = 0;
  GWorldPtr world = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool visible = false;

  ~Layer() { DisposeGWorld(world); }
  IRect Bounds() const { return IRect{x, y, x + width, y + height}; }
};

Screen::Screen(int32_t width, int32_t height, int32_t scale) : width_(0), height_(0), scale_(std::clamp(scale, 1, 4)) {
  Resize(width, height);
}

// Defined here because destroying layers_ needs the complete Layer type, which the header only
// declares.
Screen::~Screen() = default;

// The size is held to 8192 pixels an axis, so at scale 3 to 2730 points. dirty_ is replaced, not
// added to, as old rectangles could lie outside a smaller buffer.
void Screen::Resize(int32_t width, int32_t height) {
  width_ = std::clamp(width, 1, 8192 / scale_);
  height_ = std::clamp(height, 1, 8192 / scale_);
  pixels_.reset(new uint32_t[size_t(PixelWidth()) * size_t(PixelHeight())]);
  composed_ = false;
  dirty_.SetRect(IRect{0, 0, PixelWidth(), PixelHeight()});
}

IRect Screen::ToPixels(const IRect& r) const {
  return IRect{r.left * scale_, r.top * scale_, r.right * scale_, r.bottom * scale_};
}

void Screen::SetBackground(uint32_t argb) {
  // Alpha is forced to opaque, so that background pixels match the composed layer pixels.
  background_ = argb | 0xFF000000u;
  Dirty(IRect{0, 0, width_, height_});
}

// Null for an unknown id, which the callers take as nothing to do. Ids start at 1, so 0 finds no
// layer.
Screen::Layer* Screen::Find(LayerId id) const {
  for (const auto& l : layers_)
    if (l->id == id) return l.get();
  return nullptr;
}

void Screen::Dirty(const IRect& area) {
  MacRegion r;
  r.SetRect(ToPixels(SectIRect(area, IRect{0, 0, width_, height_})));
  dirty_ = CombineRegions(dirty_, r, RegionOp::kUnion);
}

LayerId Screen::AddLayer(int32_t width, int32_t height) {
  auto layer = std::make_unique<Layer>();
  // The width limit comes from rowBytes, of which 15 bits hold the length: 8191 pixels of 4 bytes
  // make 32764, which fits in 32767, while 8192 would make 32768. The layer may thus come out
  // smaller than asked, and its size is read back from r.
  Rect r{0, 0, int16_t(std::clamp(height, 0, 16384 / scale_)), int16_t(std::clamp(width, 0, 8191 / scale_))};
  if (width <= 0 || height <= 0 || NewScaledGWorld(&layer->world, &r, scale_) != noErr) return 0;
  layer->id = nextId_++;
  layer->width = r.right;
  layer->height = r.bottom;
  LayerId id = layer->id;
  layers_.push_back(std::move(layer));
  return id;
}

void Screen::RemoveLayer(LayerId id) {
  for (auto it = layers_.begin(); it != layers_.end(); ++it)
    if ((*it)->id == id) {
      // Marked before the erase, which destroys the layer and its bounds.
      if ((*it)->visible) Dirty((*it)->Bounds());
      layers_.erase(it);
      return;
    }
}

GWorldPtr Screen::LayerPort(LayerId id) const {
  Layer* l = Find(id);
  return l ? l->world : nullptr;
}

IRect Screen::LayerBounds(LayerId id) const {
  Layer* l = Find(id);
  return l ? l->Bounds() : IRect{};
}

bool Screen::IsLayerVisible(LayerId id) const {
  Layer* l = Find(id);
  return l && l->visible;
}

void Screen::MoveLayer(LayerId id, int32_t x, int32_t y) {
  Layer* l = Find(id);
  if (!l || (l->x == x && l->y == y)) return;
  // Marks the place it leaves; the second call below marks the place it covers.
  if (l->visible) Dirty(l->Bounds());
  l->x = x;
  l->y = y;
  if (l->visible) Dirty(l->Bounds());
}

// Builds the new world before touching the old one, so a failure leaves the layer as it was.
// Success replaces the port: a pointer got earlier from LayerPort is stale, and callers must ask
// again.
void Screen::ResizeLayer(LayerId id, int32_t width, int32_t height) {
  Layer* l = Find(id);
  if (!l || width <= 0 || height <= 0) return;
  GWorldPtr fresh = nullptr;
  Rect r{0, 0, int16_t(std::min(height, 16384 / scale_)), int16_t(std::min(width, 8191 / scale_))};
  if (NewScaledGWorld(&fresh, &r, scale_) != noErr) return;
  // Rows and columns in pixels.
  int32_t w = std::min<int32_t>(l->width, r.right) * scale_, h = std::min<int32_t>(l->height, r.bottom) * scale_;
  for (int32_t row = 0; row < h; ++row)
    std::memcpy(fresh->portPixMap.baseAddr + ptrdiff_t(row) * (fresh->portPixMap.rowBytes & 0x7FFF),
                l->world->portPixMap.baseAddr + ptrdiff_t(row) * (l->world->portPixMap.rowBytes & 0x7FFF),
                size_t(w) * 4);
  if (l->visible) Dirty(l->Bounds());
  CGrafPtr current;
  GDHandle device;
  GetGWorld(&current, &device);
  // If the old world is the current port, drawing moves to the new one before the old is disposed
  // of; otherwise the current port would dangle.
  if (current == l->world) SetGWorld(fresh, device);
  DisposeGWorld(l->world);
  l->world = fresh;
  l->width = r.right;
  l->height = r.bottom;
  if (l->visible) Dirty(l->Bounds());
}

void Screen::SetLayerVisible(LayerId id, bool visible) {
  Layer* l = Find(id);
  if (!l || l->visible == visible) return;
  l->visible = visible;
  Dirty(l->Bounds());
}

void Screen::BringToFront(LayerId id) {
  for (auto it = layers_.begin(); it != layers_.end(); ++it)
    if ((*it)->id == id) {
      std::unique_ptr<Layer> l = std::move(*it);
      layers_.erase(it);
      if (l->visible) Dirty(l->Bounds());
      layers_.push_back(std::move(l));
      return;
    }
}

void Screen::SendBehind(LayerId id, LayerId behind) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [id](const auto& l) { return l->id == id; });
  if (it == layers_.end() || id == behind) return;
  std::unique_ptr<Layer> l = std::move(*it);
  layers_.erase(it);
  // Looked up only after the erase, which invalidates iterators. The list runs back to front, so
  // inserting before the target puts the layer right behind it: with 1, 2, 3, sending 3 behind 2
  // gives 1, 3, 2. An unknown target sends it to the back.
  auto at = std::find_if(layers_.begin(), layers_.end(), [behind](const auto& x) { return x->id == behind; });
  if (behind == 0 || at == layers_.end()) at = layers_.begin();
  if (l->visible) Dirty(l->Bounds());
  layers_.insert(at, std::move(l));
}

std::vector<LayerId> Screen::Order() const {
  std::vector<LayerId> out;
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) out.push_back((*it)->id);
  return out;
}

LayerId Screen::LayerAt(int32_t x, int32_t y) const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    const Layer& l = **it;
    // The right and bottom edges are outside: a layer at x 10, 20 wide, is hit from 10 to 29.
    if (l.visible && x >= l.x && y >= l.y && x < l.x + l.width && y < l.y + l.height) return l.id;
  }
  return 0;
}

void Screen::InvalidateLayer(LayerId id, const IRect& area) {
  Layer* l = Find(id);
  if (!l || !l->visible) return;
  // Clipped in the layer's own coordinates before the shift, so an area reaching past the layer
  // does not mark its neighbours.
  IRect a = SectIRect(area, IRect{0, 0, l->width, l->height});
  Dirty(IRect{a.left + l->x, a.top + l->y, a.right + l->x, a.bottom + l->y});
}

void Screen::InvalidateLayer(LayerId id) {
  Layer* l = Find(id);
  if (l) InvalidateLayer(id, IRect{0, 0, l->width, l->height});
}

void Screen::InvalidateScreen(const IRect& area) { Dirty(area); }

void Screen::SetOverlay(const MacRegion& region) {
  if (region == overlay_) return;
  // Only the bands that change are composed again.
  MacRegion changed = CombineRegions(overlay_, region, RegionOp::kXor);
  overlay_ = region;
  MacRegion screen;
  screen.SetRect(IRect{0, 0, width_, height_});
  changed = CombineRegions(changed, screen, RegionOp::kSect);
  // From points to pixels, the unit of dirty_.
  changed.ScaleAndOffset(scale_, 0, 0);
  dirty_ = CombineRegions(dirty_, changed, RegionOp::kUnion);
}

void Screen::SetDragOutline(const IRect& frame, int32_t thickness) {
  MacRegion outline;
  if (!frame.IsEmpty() && thickness > 0) {
    MacRegion inner;
    outline.SetRect(frame);
    // A 2 point outline of (10, 10, 50, 40) cuts out (12, 12, 48, 38).
    inner.SetRect(
        IRect{frame.left + thickness, frame.top + thickness, frame.right - thickness, frame.bottom - thickness});
    outline = CombineRegions(outline, inner, RegionOp::kDiff);
  }
  SetOverlay(outline);
}

std::vector<IRect> Screen::Compose() {
  std::vector<IRect> changed;
  const int32_t pixelWidth = PixelWidth();
  MacRegion overlay = overlay_;
  overlay.ScaleAndOffset(scale_, 0, 0);
  for (const MacRegion::Band& band : dirty_.bands)
    for (size_t k = 0; k + 1 < band.xs.size(); k += 2) {
      // The xs of a band are pairs of left and right edges: 0, 10, 20, 30 make two rectangles.
      IRect r{band.xs[k], band.top, band.xs[k + 1], band.bottom};
      changed.push_back(r);
      // The background only where no layer covers the whole rectangle
      // (layers are opaque).
      const bool covered = std::any_of(layers_.begin(), layers_.end(), [&](const auto& l) {
        // One layer must cover the rectangle alone; two that cover it jointly still get the
        // background painted first, which costs time but shows nothing.
        return l->visible && SectIRect(r, ToPixels(l->Bounds())) == r;
      });
      if (!covered)
        for (int32_t y = r.top; y < r.bottom; ++y)
          std::fill_n(&pixels_[size_t(y) * size_t(pixelWidth) + size_t(r.left)], r.right - r.left, background_);
      // Back to front, each visible layer over what lies behind it.
      for (const auto& lp : layers_) {
        const Layer& l = *lp;
        if (!l.visible) continue;
        const IRect at = ToPixels(l.Bounds());
        IRect part = SectIRect(r, at);
        if (part.IsEmpty()) continue;
        const PixMap& pm = l.world->portPixMap;
        int32_t rowBytes = pm.rowBytes & 0x7FFF;
        for (int32_t y = part.top; y < part.bottom; ++y) {
          const uint8_t* src = pm.baseAddr + ptrdiff_t(y - at.top) * rowBytes + ptrdiff_t(part.left - at.left) * 4;
          uint32_t* dst = &pixels_[size_t(y) * size_t(pixelWidth) + size_t(part.left)];
          std::memcpy(dst, src, size_t(part.right - part.left) * 4);
          // A port's pixels may carry any top byte; the screen's are opaque.
          for (int32_t i = 0; i < part.right - part.left; ++i) dst[i] |= 0xFF000000u;
        }
      }
      // The overlay over all, inverted on every other pixel.
      for (const MacRegion::Band& ob : overlay.bands) {
        // The layers have just been repainted here, so each overlay pixel is inverted once. The
        // checkerboard is fixed to screen pixels, not to the outline, which lets SetOverlay leave
        // the parts common to the old and new overlay alone.
        const int32_t top = std::max(ob.top, r.top), bottom = std::min(ob.bottom, r.bottom);
        for (int32_t y = top; y < bottom; ++y)
          for (size_t j = 0; j + 1 < ob.xs.size(); j += 2)
            for (int32_t x = std::max(ob.xs[j], r.left); x < std::min(ob.xs[j + 1], r.right); ++x)
              if (((x + y) & 1) == 0) pixels_[size_t(y) * size_t(pixelWidth) + size_t(x)] ^= 0x00FFFFFFu;
      }
    }
  dirty_ = MacRegion();
  composed_ = true;
  return changed;
}

uint32_t Screen::PixelAt(int32_t x, int32_t y) const {
  // 0 marks a place off the screen; composed pixels have alpha 0xFF and cannot be 0.
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return 0;
  if (!composed_) return background_;
  return pixels_[size_t(y) * size_t(PixelWidth()) + size_t(x)];
}

}  // namespace vx::display
