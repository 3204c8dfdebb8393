/*
 * Moves images between PNG data and memory through libpng. Both readers zero a png_image, begin
 * the read from a file or a byte buffer, and pass it to FinishPNGRead, which checks the size,
 * allocates and decodes. The writer pulls rows from a callback into a SafeFile that is committed
 * once the whole image has been encoded. Failures return false, with a message if the caller gave
 * a string for it.
 */
#include "platform/qd/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/safe_file.h"

namespace vx {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

std::vector<uint32_t> ARGBWords(const ARGBImage& image) {
  // One word per four bytes; shifts build it, so the result is the same on any processor: FF 10 20
  // 30 becomes 0xFF102030.
  std::vector<uint32_t> words(image.pixels.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    words[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }
  return words;
}

namespace {

// The rest of a read begun on `png`: the size checked before anything is
// allocated, then the pixels.
bool FinishPNGRead(png_image& png, const std::string& name, ARGBImage& image, std::string* error, int maxWidth,
                   int maxHeight) {
  // The begin call has parsed the header, so the size is known here. Giving up now means freeing
  // what libpng holds for the read.
  if (png.width == 0 || png.height == 0 || png.width > uint32_t(maxWidth) || png.height > uint32_t(maxHeight)) {
    png_image_free(&png);
    SetError(error, name + ": image too large");
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the channel count from it: 10 x 5
  // pixels need 200 bytes.
  png.format = PNG_FORMAT_ARGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // Row stride 0 asks for rows packed without padding, as ARGBImage promises.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, name + ": " + png.message);
    png_image_free(&png);
    return false;
  }
  // The caller's image is assigned only after a full decode, so a failed read leaves it as it was.
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels = std::move(pixels);
  return true;
}

}  // namespace

bool ReadPNGImage(const std::string& path, ARGBImage& image, std::string* error, int maxWidth, int maxHeight) {
  png_image png;
  // libpng requires a zeroed structure with its version filled in before a begin call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    SetError(error, path + ": " + png.message);
    return false;
  }
  return FinishPNGRead(png, path, image, error, maxWidth, maxHeight);
}

bool ReadPNGImageFromBytes(const uint8_t* bytes, size_t size, ARGBImage& image, std::string* error, int maxWidth,
                           int maxHeight) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // Null or empty input never reaches libpng, so png.message is used only when the call was made.
  if (!bytes || size == 0 || !png_image_begin_read_from_memory(&png, bytes, size)) {
    SetError(error, std::string("the image: ") + (bytes && size ? png.message : "no data"));
    return false;
  }
  return FinishPNGRead(png, "the image", image, error, maxWidth, maxHeight);
}

bool WritePNGImage(const std::string& path, int width, int height, const std::function<void(int, uint8_t*)>& fill,
                   std::string* error, bool quick) {
  if (width <= 0 || height <= 0) {
    SetError(error, "cannot write an empty image");
    return false;
  }
  SafeFile out(path);
  if (!out.IsOpen()) {
    SetError(error, "cannot create a file beside " + path + ": " + std::strerror(out.Errno()));
    return false;
  }
  // A quick picture is a screenshot, a test's or a diagnosis's output.
  out.SetFlushToDisk(!quick);
  FILE* file = out.File();
  if (!file) {
    SetError(error, "cannot open " + out.TempPath());
    return false;
  }
  // One row buffer serves the whole image: 100 pixels take 400 bytes, or 300 when quick.
  std::vector<png_byte> row(size_t(width) * (quick ? 3 : 4));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Volatile because it changes after setjmp and is read after a possible longjmp.
  volatile bool ok = png && info;
  // setjmp first returns 0 and the encoding branch runs; a libpng error jumps back here with a
  // nonzero value.
  if (ok && setjmp(png_jmpbuf(png))) {
    ok = false;
  } else if (ok) {
    png_init_io(png, file);
    if (quick) {
      // Screens are mostly flat colour, whose rows the fastest level finds
      // repeated as they are: a filter pass costs more than it saves.
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    // A quick picture is of a screen, opaque: its rows come without alpha
    // bytes (a quarter less to compress).
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 quick ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int r = 0; r < height; ++r) {
      fill(r, row.data());
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  // Runs after success and failure alike; either structure may be null if its creation failed.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Commit is not attempted after an encoding error, so a partial image never replaces the target.
  if (!ok || !out.Commit()) {
    out.Discard();
    SetError(error, "cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace vx
