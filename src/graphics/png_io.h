// PNG files for pixmaps: writing any pixmap as RGBA (tests, screenshots)
// and reading an image into a 32-bit pixmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CPixMap;

// Writes the pixmap's colours (straight alpha) beside the target and
// renames over it, so an existing file is replaced only by a complete one.
// Answers false with a message in `error` on failure.
bool WritePixMapPNG(const CPixMap& pixmap, const std::string& path, std::string* error = nullptr);

// A 32-bit pixmap with bounds (0, 0, height, width), or null when the file
// cannot be read or is not a valid PNG (message in `error`).
std::unique_ptr<CPixMap> ReadPNGFile(const std::string& path, std::string* error = nullptr);
// The same for a PNG held in memory, no larger than maxWidth by maxHeight
// (checked before the pixels are allocated).
std::unique_ptr<CPixMap> ReadPNGBytes(const uint8_t* bytes, size_t size, int maxWidth, int maxHeight,
                                      std::string* error = nullptr);
