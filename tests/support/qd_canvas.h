// A current offscreen world for one test, with pixel reading as 0xRRGGBB.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/qd/raster.h"

// Makes a new GWorld the current port for the length of a test, then puts the earlier port and
// device back before disposing of it. Reading and filling go through PixelIO on the world's pixel
// map and count device pixels, that is, bounds times scale.
struct Canvas {
  GWorldPtr world = nullptr;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;

  Canvas(int depth, int width, int height, GWorldFlags flags = 0, CTabHandle table = nullptr) {
    GetGWorld(&savedPort, &savedDevice);
    Rect r{0, 0, int16_t(height), int16_t(width)};
    EXPECT_EQ(NewGWorld(&world, int16_t(depth), &r, table, nullptr, flags), noErr);
    SetGWorld(world, nullptr);
  }
  ~Canvas() {
    // The world must not be current when it is disposed of, so a saved port equal to it gives way
    // to null.
    SetGWorld(savedPort == world ? nullptr : savedPort, savedDevice);
    DisposeGWorld(world);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The colour of device pixel (x, y).
  uint32_t At(int x, int y) const {
    qd_raster::PixelIO io(world->portPixMap);
    return io.Read(io.Row(y), x);
  }
  void Fill(uint32_t rgb) {
    qd_raster::PixelIO io(world->portPixMap);
    const Rect& b = world->portPixMap.bounds;
    // Bounds 10 high at scale 2 give rows 0 to 19.
    for (int y = 0; y < (b.bottom - b.top) * world->scale; ++y)
      for (int x = 0; x < (b.right - b.left) * world->scale; ++x) io.Write(io.Row(y), x, rgb);
  }
  std::vector<uint8_t> Bytes() const { return world->storage; }
};

inline RGBColor Colour(uint32_t rgb) { return qd_raster::ColorOf(rgb); }
inline Rect R(int left, int top, int right, int bottom) {
  // Rect stores top before left: R(1, 2, 30, 40) becomes {2, 1, 40, 30}.
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}
