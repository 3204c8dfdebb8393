#include "graphics/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/pixmap.h"
#include "platform/safe_file.h"

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

bool WritePixMapPNG(const CPixMap& pixmap, const std::string& path, std::string* error) {
  int width = pixmap.GetWidth(), height = pixmap.GetHeight();
  if (pixmap.IsEmpty() || width <= 0 || height <= 0) {
    SetError(error, "cannot write an empty pixmap");
    return false;
  }
  vx::SafeFile out(path);
  if (!out.IsOpen()) {
    SetError(error, "cannot create a file beside " + path + ": " + std::strerror(out.Errno()));
    return false;
  }
  FILE* file = out.File();
  if (!file) {
    SetError(error, "cannot open " + out.TempPath());
    return false;
  }

  std::vector<COLORWORD> words(static_cast<size_t>(width));
  std::vector<png_byte> row(size_t(width) * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)))
    ok = false;
  else if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int r = 0; r < height; ++r) {
      pixmap.ReadColors(0, r, width, words.data());
      for (int c = 0; c < width; ++c) {
        COLORWORD w = words[size_t(c)];
        png_byte* p = &row[size_t(c) * 4];
        p[0] = ColorRed(w);
        p[1] = ColorGreen(w);
        p[2] = ColorBlue(w);
        p[3] = ColorAlpha(w);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (!ok || !out.Commit()) {
    out.Discard();
    SetError(error, "cannot write " + path);
    return false;
  }
  return true;
}

std::unique_ptr<CPixMap> ReadPNGFile(const std::string& path, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    SetError(error, path + ": " + image.message);
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 || image.width > uint32_t(MaxPixMapWidth(32)) || image.height > 32767) {
    png_image_free(&image);
    SetError(error, path + ": image too large");
    return nullptr;
  }
  image.format = PNG_FORMAT_ARGB;  // bytes alpha, red, green, blue: a colour word
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, path + ": " + image.message);
    png_image_free(&image);
    return nullptr;
  }
  Rect bounds{0, 0, int16_t(image.height), int16_t(image.width)};
  auto pixmap = std::make_unique<CPixMap>(bounds, 32);
  size_t stride = size_t(image.width) * 4;
  for (uint32_t r = 0; r < image.height; ++r)
    std::memcpy(pixmap->GetRowAddress(int(r)), pixels.data() + r * stride, stride);
  return pixmap;
}
