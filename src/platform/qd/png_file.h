// PNG files as rows of 8-bit channels: the one place that speaks libpng,
// for pictures and cursors read from the data folder, screenshots and the
// pixmaps' PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

// An image as bytes alpha, red, green, blue per pixel (the colour-word
// order), rows top to bottom without padding.
struct ARGBImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Reads a PNG file. False with a message in `error` when the file cannot be
// read, is not a valid PNG or is larger than maxWidth by maxHeight.
bool ReadPNGImage(const std::string& path, ARGBImage& image, std::string* error = nullptr, int maxWidth = 32767,
                  int maxHeight = 32767);

// Reads a PNG held in memory, as ReadPNGImage reads a file; the size is
// checked before the pixels are allocated.
bool ReadPNGImageFromBytes(const uint8_t* bytes, size_t size, ARGBImage& image, std::string* error = nullptr,
                           int maxWidth = 32767, int maxHeight = 32767);

// The image's pixels as 0xAARRGGBB words, row by row.
std::vector<uint32_t> ARGBWords(const ARGBImage& image);

// Writes a width x height PNG with straight alpha; `row` fills the 4 x width
// bytes red, green, blue, alpha of one row. The file is written beside the
// target and renamed over it, so an existing file is replaced only by a
// complete one. With `quick` it is compressed for speed rather than size
// (a screen picture: about a quarter of the time, for a larger file), and
// as an opaque picture: `row` fills 3 x width bytes, red, green and blue;
// being a screenshot, it is not forced to the disk before it replaces the
// old file.
bool WritePNGImage(const std::string& path, int width, int height,
                   const std::function<void(int row, uint8_t* rgba)>& row, std::string* error = nullptr,
                   bool quick = false);

}  // namespace vx
