// Background pictures of glyphs: image files read into pixmaps and written
// from them through a fixed list of converters (our own PICT reader and
// writer of the bitmap and pixmap opcodes, version 1 and 2 pictures; PNG,
// JPEG and the first page of a PDF read through libpng, libjpeg and Poppler),
// one-bit glyph images made from them, placed over the glyph and saved
// back. Converters decide by a file's content (and PICT also by its
// extension); files are written through vx::SafeFile, so a failed write
// leaves the old file alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mac_types.h"

class CPixMap;
class FONT;
class GLYPH;
class IMAGE;

// Result codes of the converters and of CPixMapFile.
enum : int {
  kPictureOk = 0,
  kPictureUnreadable = 1,   // cannot be read, or the decoder failed
  kPictureWriteFailed = 2,  // the writer failed (nothing replaced) or cannot write
  kPictureNoConverter = 3,  // no converter for the type, or a PICT file shorter than its header
};

class CPixMapFileConverter {
 public:
  const char* name;
  const char* extension;
  OSType fileType;

  CPixMapFileConverter(const char* n, const char* ext, OSType type) : name(n), extension(ext), fileType(type) {}
  virtual ~CPixMapFileConverter() = default;
  // Reads the file into a new pixmap (owned by the caller): a result code.
  virtual int Read(const char* path, std::unique_ptr<CPixMap>* out) = 0;
  virtual int Write(const char* path, OSType creator, const CPixMap& pixmap) = 0;
  virtual int CanRead(const char* path) { return (void)path, 0; }
  virtual int CanWrite(OSType type) { return type == fileType ? 1 : 0; }
};

class CPICTConverter : public CPixMapFileConverter {
 public:
  CPICTConverter() : CPixMapFileConverter("Picture (PICT file)", "pict", FourCC("PICT")) {}
  int Read(const char* path, std::unique_ptr<CPixMap>* out) override;
  int Write(const char* path, OSType creator, const CPixMap& pixmap) override;
  int CanRead(const char* path) override;
};

// PNG, JPEG and PDF files (recognised by their content); writes nothing.
class CQTConverter : public CPixMapFileConverter {
 public:
  CQTConverter() : CPixMapFileConverter("Image files", "", FourCC("????")) {}
  int Read(const char* path, std::unique_ptr<CPixMap>* out) override;
  int Write(const char*, OSType, const CPixMap&) override { return kPictureWriteFailed; }
  int CanRead(const char* path) override;
  int CanWrite(OSType) override { return 0; }
};

class CPixMapFile {
 public:
  int32_t result = kPictureOk;
  std::string path;

  explicit CPixMapFile(const char* p);
  virtual ~CPixMapFile() = default;

  int CanRead(const char* p) const;
  // The pixmap of the first converter that reads the file, or null (the
  // result code says why).
  std::unique_ptr<CPixMap> Read();
  // 1 when written. A type no converter writes ("????" never is) falls
  // back to PICT when asked.
  int Write(const CPixMap& pixmap, OSType type, OSType creator, int fallBackToPICT);
  // The file type of the path's extension, "PICT" when unknown.
  static OSType FileTypeFromName(const char* path);
  // Whether an image of that size and depth may be made: widths up to 32767
  // pixels (less above 8 bits per pixel), heights up to 32767, and a fixed
  // budget of memory (in place of asking the system for a free block).
  static int HasMemoryFor(int width, int height, int depth);
};

// Any supported picture file as a new one-bit image (0 bits ink, dark
// pixels at 50 % or more), or null. Throws 2005 when the image cannot be
// allocated.
IMAGE* ReadPictureImage(const char* path);
// Makes the picture the background of the glyph (or of glyph `index` of
// the font for a null glyph), placed over the layer's outline or, for an
// empty glyph, at 7/10 of the em high, as one change of the glyph
// (model/font/glyph_change_scope.h). 1 when done; 0 for a null font, a
// missing glyph or an unreadable file (the glyph unchanged).
int LoadGlyphPicture(FONT* font, int index, GLYPH* glyph, const char* path, int layer);
// The same for a picture in memory, PICT data as the clipboard holds it
// (a file's contents without its 512-byte header).
int LoadGlyphPictureData(FONT* font, int index, GLYPH* glyph, const uint8_t* data, size_t size, int layer);
// Writes the glyph's background image as a picture file (PICT unless the
// extension names a type a converter writes). 1 when written.
int SaveGlyphPicture(const char* path, IMAGE* image);
// The glyph's background image as PICT data the way the clipboard holds it
// (without a file's 512-byte header); empty for an empty image.
std::vector<uint8_t> GlyphPictureData(IMAGE* image);
