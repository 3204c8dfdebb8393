/*
 * Exchanges pixmaps with PNG images. Writing hands over a callback that fetches one row at a time
 * through ReadColors and lays it out as red, green, blue, alpha. Reading decodes the whole image
 * first, then PixMapOfImage copies it row by row into a new 32-bit pixmap. Both readers limit the
 * size to what a pixmap can hold.
 */
#include "graphics/png_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/pixmap.h"
#include "platform/qd/png_file.h"

bool WritePixMapPNG(const CPixMap& pixmap, const std::string& path, std::string* error) {
  int width = pixmap.GetWidth(), height = pixmap.GetHeight();
  if (pixmap.IsEmpty() || width <= 0 || height <= 0) {
    if (error) *error = "cannot write an empty pixmap";
    return false;
  }
  std::vector<COLORWORD> words(static_cast<size_t>(width));
  return vx::WritePNGImage(
      path, width, height,
      [&](int r, uint8_t* row) {
        pixmap.ReadColors(0, r, width, words.data());
        for (int c = 0; c < width; ++c) {
          COLORWORD w = words[size_t(c)];
          uint8_t* p = row + size_t(c) * 4;
          p[0] = ColorRed(w);
          p[1] = ColorGreen(w);
          p[2] = ColorBlue(w);
          p[3] = ColorAlpha(w);
        }
      },
      error);
}

namespace {

std::unique_ptr<CPixMap> PixMapOfImage(const vx::ARGBImage& image) {
  // Rect holds top, left, bottom, right as 16-bit numbers, so the image must already be within the
  // readers' limits.
  Rect bounds{0, 0, int16_t(image.height), int16_t(image.width)};
  auto pixmap = std::make_unique<CPixMap>(bounds, 32);
  size_t stride = size_t(image.width) * 4;
  // The bytes are alpha, red, green, blue: colour words as they lie in memory.
  for (int r = 0; r < image.height; ++r)
    std::memcpy(pixmap->GetRowAddress(r), image.pixels.data() + size_t(r) * stride, stride);
  return pixmap;
}

}  // namespace

std::unique_ptr<CPixMap> ReadPNGFile(const std::string& path, std::string* error) {
  vx::ARGBImage image;
  // 32767 is the largest bottom edge a Rect can hold.
  if (!vx::ReadPNGImage(path, image, error, MaxPixMapWidth(32), 32767)) return nullptr;
  return PixMapOfImage(image);
}

std::unique_ptr<CPixMap> ReadPNGBytes(const uint8_t* bytes, size_t size, int maxWidth, int maxHeight,
                                      std::string* error) {
  vx::ARGBImage image;
  // The caller's limits can only tighten the pixmap's own.
  if (!vx::ReadPNGImageFromBytes(bytes, size, image, error, std::min(maxWidth, MaxPixMapWidth(32)),
                                 std::min(maxHeight, 32767)))
    return nullptr;
  return PixMapOfImage(image);
}
