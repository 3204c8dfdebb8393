/*
 * Reads PICT, PNG, JPEG and PDF files into 32-bit pixmaps, writes pixmaps through a list of
 * converters, and moves pictures in and out of glyph backgrounds. Reading asks the converters in
 * order, and the first that claims the file decides the result. PICT data is replayed opcode by
 * opcode into an offscreen world, while the other formats are decoded by libraries and laid over
 * white. Glyph pictures pass through a one-bit pixmap that shares the glyph image's pixels, where
 * ink has the opposite bit value, so the image is inverted around each use.
 */
#include "graphics/picture_files.h"

#include <dlfcn.h>
#include <jpeglib.h>
#include <strings.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/rounding.h"
#include "graphics/ext_gworld.h"
#include "graphics/pdf_pages/pdf_pages.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/safe_file.h"

namespace {

// Largest amount of memory an image may ask for (four times its pixel
// data, as the picture importers reckon).
constexpr int64_t kPictureMemoryBudget = int64_t(1) << 30;

// A PDF page is drawn at the size of an A4 page at 300 pixels per inch.
constexpr int kPdfWidth = 2479, kPdfHeight = 3508;

// More than any picture a glyph's background takes.
constexpr size_t kPictureFileLimit = size_t(256) << 20;

// A file shorter than the magic gives a short head and does not match.
bool StartsWith(const char* path, const char* magic, size_t n) {
  const std::string head = vx::UserFileHead(path, n);
  return head.size() == n && std::memcmp(head.data(), magic, n) == 0;
}

const char* Extension(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* colon = std::strrchr(path, ':');
  // Both slash and colon separate path parts; the later of the two starts the name, so a dot in a
  // folder name is not taken for an extension.
  const char* name = std::max(slash ? slash + 1 : path, colon ? colon + 1 : path);
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : "";
}

// Starts all white, so pixels a decoder does not deliver stay paper. The bounds are 16-bit, so
// callers must keep both sides within 32767.
std::unique_ptr<CPixMap> NewPixMap(int width, int height) {
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  auto pm = std::make_unique<CPixMap>(bounds, 32);
  std::vector<COLORWORD> white(static_cast<size_t>(width), kColorOpaqueWhite);
  for (int r = 0; r < height; ++r) pm->WriteColors(0, r, width, white.data());
  return pm;
}

// ---- PICT ---------------------------------------------------------------

// A cursor over the picture data that fails, rather than reads past the
// end, on every short field.
struct Cursor {
  const uint8_t* p;
  size_t size, pos = 0;
  bool ok = true;

  bool Need(size_t n) {
    // pos never passes size, so the subtraction cannot wrap, whereas pos + n could. A failure is
    // final: later reads give 0 and do not move, which lets callers read several fields and test
    // ok once.
    if (!ok || n > size - pos) ok = false;
    return ok;
  }
  uint8_t U8() { return Need(1) ? p[pos++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    pos += 2;
    return vx::GetU16BE(p + pos - 2);
  }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() {
    // The high half is read in a statement of its own, because the order of two calls within one
    // expression is not fixed.
    const uint32_t hi = U16();
    return hi << 16 | U16();
  }
  void Skip(size_t n) {
    if (Need(n)) pos += n;
  }
  Rect ReadRect() {
    Rect r;
    r.top = S16();
    r.left = S16();
    r.bottom = S16();
    r.right = S16();
    return r;
  }
  // Gives a pointer into the data itself, not a copy, or null when fewer than n bytes are left.
  const uint8_t* Take(size_t n) {
    if (!Need(n)) return nullptr;
    const uint8_t* q = p + pos;
    pos += n;
    return q;
  }
};

// PackBits: a count byte n, then n + 1 literal bytes (n < 128) or one
// byte repeated 257 - n times (n > 128); 128 is skipped. `unit` is 2 for
// the word-sized variant of 16-bit pixmaps.
bool UnpackBits(const uint8_t* in, size_t n, uint8_t* out, size_t want, size_t unit) {
  size_t i = 0, o = 0;
  while (i < n && o < want) {
    const uint8_t c = in[i++];
    if (c < 128) {
      const size_t len = (size_t(c) + 1) * unit;
      if (len > n - i || len > want - o) return false;
      std::memcpy(out + o, in + i, len);
      i += len;
      o += len;
    } else if (c > 128) {
      const size_t count = 257 - size_t(c);
      if (unit > n - i || count * unit > want - o) return false;
      for (size_t k = 0; k < count; ++k) std::memcpy(out + o + k * unit, in + i, unit);
      i += unit;
      o += count * unit;
    }
  }
  return o == want;
}

// Appends the packed form of the bytes to `out`. Only runs of three or more become repeats, as a
// pair saves nothing: AA AA AA BB becomes FE AA 00 BB.
void PackBits(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < n) {
    // A run stops at 128, whose count byte is 129; a longer one would reach 128, the byte the
    // reader skips.
    size_t run = 1;
    while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(257 - run));
      out.push_back(in[i]);
      i += run;
      continue;
    }
    size_t lit = 0;
    while (i + lit < n && lit < 128) {
      // Stops the literals where a run of three starts. This cannot happen at the first byte,
      // since such a run was taken above, so lit is at least 1 and lit - 1 does not wrap.
      if (i + lit + 2 < n && in[i + lit] == in[i + lit + 1] && in[i + lit] == in[i + lit + 2]) break;
      ++lit;
    }
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), in + i, in + i + lit);
    i += lit;
  }
}

struct PictColor {
  uint8_t r = 0, g = 0, b = 0;
};

// One bitmap or pixmap opcode: reads its record and rows and draws them
// into the destination pixmap (the picture's frame at its origin).
bool ReadBitsOpcode(Cursor& c, uint16_t op, const Rect& frame, CPixMap& dest, bool bitmapsOnly) {
  // Of the opcodes that come here, 0x90 and 0x91 hold unpacked rows, 0x98 and 0x99 packed ones,
  // and 0x9A and 0x9B direct colour without a table. The odd ones carry a mask region as well.
  const bool direct = op == 0x9A || op == 0x9B;
  const bool packed = op != 0x90 && op != 0x91;
  const bool region = op == 0x91 || op == 0x99 || op == 0x9B;
  if (direct) c.Skip(4);  // base address
  const uint16_t rowWord = c.U16();
  // For the opcodes that are not direct, the top bit of the row length tells a pixmap from a plain
  // bitmap.
  const bool isPixMap = direct || (rowWord & 0x8000);
  if (isPixMap && bitmapsOnly) return false;
  const size_t rowBytes = rowWord & (bitmapsOnly ? 0x7FFF : 0x3FFF);
  const Rect bounds = c.ReadRect();
  int depth = 1, packType = 0, cmpCount = 1;
  // A plain bitmap has no table of its own: 0 is white and 1 is black.
  std::vector<PictColor> table = {{255, 255, 255}, {0, 0, 0}};
  if (isPixMap) {
    c.Skip(2);  // version
    packType = c.U16();
    c.Skip(4 + 8);  // pack size, resolutions
    c.Skip(2);      // pixel type
    depth = c.U16();
    cmpCount = c.U16();
    c.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
    if (!direct) {
      c.Skip(4 + 2);
      // The table stores its last index, so one is added. All 256 places are filled with black
      // first, so a pixel whose index the table does not list still finds an entry.
      const int n = c.U16() + 1;
      if (!c.ok || n > 256) return false;
      table.assign(256, PictColor{});
      for (int k = 0; k < n; ++k) {
        const int index = c.U16() & 0xFF;
        // Braces evaluate from left to right, which keeps red, green and blue in file order. Of
        // each 16-bit channel the high byte is used.
        table[size_t(index)] = {uint8_t(c.U16() >> 8), uint8_t(c.U16() >> 8), uint8_t(c.U16() >> 8)};
      }
    }
  }
  const Rect src = c.ReadRect(), dst = c.ReadRect();
  c.Skip(2);  // transfer mode
  // The region's size counts its own two bytes: a size of 10 leaves 8 to skip. The region is
  // passed over and does not clip the image.
  if (region) c.Skip(size_t(std::max<int>(0, c.U16() - 2)));
  if (!c.ok) return false;
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // Checked before the pixel buffer is allocated, since the bounds come straight from the file.
  if (width <= 0 || height <= 0 || !CPixMapFile::HasMemoryFor(width, height, 32)) return false;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return false;
  // The fewest bytes a row can have: three for each pixel with pack type 2, else the pixel bits
  // rounded up, so 10 pixels of 1 bit need 2 bytes.
  const size_t need = direct && packType == 2 ? size_t(width) * 3 : (size_t(width) * size_t(depth) + 7) / 8;
  if (rowBytes < need && !(direct && packType == 4)) return false;

  std::vector<PictColor> pixels(size_t(width) * size_t(height));
  // Room for four bytes a pixel even when rowBytes is smaller, because pack type 4 stores up to
  // four planes of `width` bytes.
  std::vector<uint8_t> row(std::max(rowBytes, size_t(width) * 4));
  for (int y = 0; y < height; ++y) {
    size_t rowLength = rowBytes;
    if (direct && packType == 2) rowLength = size_t(width) * 3;
    if (direct && packType == 4) rowLength = size_t(width) * size_t(cmpCount);
    if (rowLength > row.size()) return false;
    // Rows shorter than 8 bytes are stored as they are, even under the packed opcodes.
    if (!packed || rowBytes < 8 || packType == 1 || packType == 2) {
      const uint8_t* data = c.Take(rowLength);
      if (!data) return false;
      std::memcpy(row.data(), data, rowLength);
    } else {
      // The packed length takes two bytes when rowBytes is above 250 and one byte otherwise;
      // PutPackedRow follows the same limit.
      const size_t count = rowBytes > 250 ? c.U16() : c.U8();
      const uint8_t* data = c.Take(count);
      if (!data || !UnpackBits(data, count, row.data(), rowLength, depth == 16 && direct ? 2 : 1)) return false;
    }
    for (int x = 0; x < width; ++x) {
      PictColor& px = pixels[size_t(y) * size_t(width) + size_t(x)];
      if (direct && packType == 4) {
        // With four components the first plane is not a colour, so red starts one width further
        // on.
        const size_t off = cmpCount == 4 ? size_t(width) : 0;
        px = {row[off + size_t(x)], row[off + size_t(width) + size_t(x)], row[off + 2 * size_t(width) + size_t(x)]};
      } else if (direct && packType == 2) {
        px = {row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]};
      } else if (depth == 32) {
        // The first byte of each 32-bit pixel is not used.
        px = {row[size_t(x) * 4 + 1], row[size_t(x) * 4 + 2], row[size_t(x) * 4 + 3]};
      } else if (depth == 16) {
        const uint16_t v = uint16_t(row[size_t(x) * 2] << 8 | row[size_t(x) * 2 + 1]);
        // Stretches 5 bits to 8: 31 becomes 255 and 16 becomes 131.
        px = {uint8_t(((v >> 10) & 31) * 255 / 31), uint8_t(((v >> 5) & 31) * 255 / 31), uint8_t((v & 31) * 255 / 31)};
      } else {
        const size_t bit = size_t(x) * size_t(depth);
        // Pixels fill a byte from its high bits down. At depth 4, pixel 3 starts at bit 12, which
        // is byte 1 with shift 0, its low half.
        const int shift = 8 - depth - int(bit & 7);
        const int index = (row[bit >> 3] >> shift) & ((1 << depth) - 1);
        px = index < int(table.size()) ? table[size_t(index)] : PictColor{};
      }
    }
  }
  // Into the frame: the source rectangle (in the record's bounds) scaled
  // onto the destination rectangle (in picture coordinates).
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  // Nothing to draw is no error: the record has been read whole, so the cursor stands at the next
  // opcode.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return true;
  std::vector<COLORWORD> words(static_cast<size_t>(dw));
  for (int y = 0; y < dh; ++y) {
    // WriteColors counts from the pixmap's corner, so the frame's origin is taken off; QuickDraw
    // shapes keep the picture's coordinates.
    const int fy = dst.top + y - frame.top;
    if (fy < 0 || fy >= dest.GetHeight()) continue;
    // Nearest-pixel scaling: from 5 source rows to 10 drawn ones, row 3 reads 3 * 5 / 10 = 1. The
    // product is 64-bit so that two large sides do not overflow.
    const int sy = src.top - bounds.top + int(int64_t(y) * sh / dh);
    int count = 0, startX = 0;
    for (int x = 0; x < dw; ++x) {
      const int fx = dst.left + x - frame.left;
      if (fx < 0 || fx >= dest.GetWidth()) continue;
      // Visible columns follow one another without gaps, so the first one and a count describe the
      // whole run to write.
      if (count == 0) startX = fx;
      const int sx = src.left - bounds.left + int(int64_t(x) * sw / dw);
      // Where the source rectangle reaches outside the image, white is drawn.
      PictColor px{255, 255, 255};
      if (sx >= 0 && sx < width && sy >= 0 && sy < height) px = pixels[size_t(sy) * size_t(width) + size_t(sx)];
      words[size_t(count++)] = MakeColorWord(0xFF, px.r, px.g, px.b);
    }
    if (count) dest.WriteColors(startX, fy, count, words.data());
  }
  return true;
}

// The data length of the opcodes that only set the text's state (font,
// face, mode, extra space, size, ratio), which neither the bit images nor
// the shapes use; -1 for every other opcode.
int StateOpcodeLength(uint16_t op) {
  switch (op) {
    case 0x03:  // text font
    case 0x05:  // text mode
    case 0x0D:  // text size
      return 2;
    case 0x04:  // text face
      return 1;
    case 0x06:  // extra space
      return 4;
    case 0x10:  // text ratio
      return 8;
    default:
      return -1;
  }
}

// The shapes a picture draws, replayed through QuickDraw into the world
// the bit images are written to: lines, rectangles, rounded rectangles,
// ovals, arcs and polygons with their five verbs (frame, paint, erase, invert,
// fill), with the pen size and mode, the patterns and the colours set
// before them. The "same" opcodes repeat the last rectangle or polygon.
class PICTSHAPES {
 public:
  ~PICTSHAPES() {
    if (poly_) KillPoly(poly_);
  }
  // False for an opcode that is not one of these.
  bool Replay(Cursor& c, uint16_t op, bool version1) {
    auto point = [&]() {
      // Points are stored vertical first but returned horizontal first, the order the QuickDraw
      // calls take.
      const int16_t v = c.S16(), h = c.S16();
      return std::pair<int16_t, int16_t>{h, v};
    };
    switch (op) {
      case 0x07: {  // pen size
        const auto [h, v] = point();
        PenSize(h, v);
        return true;
      }
      case 0x08:
        PenMode(c.S16());
        return true;
      case 0x09:
      case 0x0A: {
        Pattern p;
        for (uint8_t& b : p.pat) b = c.U8();
        if (op == 0x09)
          PenPat(&p);
        else
          fill_ = p;
        return true;
      }
      case 0x0B: {
        const auto [h, v] = point();
        ovalWidth_ = h, ovalHeight_ = v;
        return true;
      }
      case 0x0E:
        ForeColor(int32_t(c.U32()));
        return true;
      case 0x0F:
        BackColor(int32_t(c.U32()));
        return true;
      case 0x1A:
      case 0x1B: {
        // Version 1 pictures do not get these two; the caller then finds no other meaning for the
        // opcode and gives up.
        if (version1) return false;
        RGBColor rgb;
        rgb.red = c.U16(), rgb.green = c.U16(), rgb.blue = c.U16();
        if (op == 0x1A)
          RGBForeColor(&rgb);
        else
          RGBBackColor(&rgb);
        return true;
      }
      case 0x20: {
        const auto [h0, v0] = point();
        const auto [h1, v1] = point();
        MoveTo(h0, v0);
        LineTo(h1, v1);
        return true;
      }
      case 0x21: {
        // Continues from the pen position the previous line left in the port.
        const auto [h, v] = point();
        LineTo(h, v);
        return true;
      }
      case 0x22: {
        const auto [h, v] = point();
        // Short lines store signed byte offsets, so 0xFF is -1.
        const int8_t dh = int8_t(c.U8()), dv = int8_t(c.U8());
        MoveTo(h, v);
        LineTo(h + dh, v + dv);
        return true;
      }
      case 0x23: {
        const int8_t dh = int8_t(c.U8()), dv = int8_t(c.U8());
        Line(dh, dv);
        return true;
      }
      default:
        break;
    }
    // The low three bits give the verb, bit 3 asks for the last shape again, and the high half
    // gives the shape. 0x51 paints an oval in a new rectangle; 0x5A erases one in the last
    // rectangle.
    const int verb = op & 7, shape = op & 0xF0;
    const bool same = (op & 8) != 0;
    if (op < 0x30 || op > 0x7F || verb > 4) return false;
    if (shape == 0x70) {
      // False here makes the whole picture unreadable, as the caller knows no other use of these
      // opcodes. The same goes for a repeat before any polygon was read.
      if (!same && !ReadPoly(c)) return false;
      if (!poly_) return false;
      switch (verb) {
        case 0:
          FramePoly(poly_);
          break;
        case 1:
          PaintPoly(poly_);
          break;
        case 2:
          ErasePoly(poly_);
          break;
        case 3:
          InvertPoly(poly_);
          break;
        default:
          FillPoly(poly_, &fill_);
          break;
      }
      return true;
    }
    // All rectangle-based shapes share one last rectangle, so an oval can repeat the rectangle of
    // a frame before it.
    if (!same) rect_ = c.ReadRect();
    const Rect* r = &rect_;
    const int16_t w = ovalWidth_, h = ovalHeight_;
    if (shape == 0x60) {
      // An arc: its rectangle (or the last one), then its start and arc
      // angles in degrees.
      const int16_t start = c.S16(), angle = c.S16();
      // Tested before drawing, so a record cut short leaves no shape made of zeros.
      if (!c.ok) return false;
      switch (verb) {
        case 0:
          FrameArc(r, start, angle);
          break;
        case 1:
          PaintArc(r, start, angle);
          break;
        case 2:
          EraseArc(r, start, angle);
          break;
        case 3:
          InvertArc(r, start, angle);
          break;
        default:
          FillArc(r, start, angle, &fill_);
          break;
      }
      return true;
    }
    if (!c.ok) return false;
    if (shape == 0x30) {
      switch (verb) {
        case 0:
          FrameRect(r);
          break;
        case 1:
          PaintRect(r);
          break;
        case 2:
          EraseRect(r);
          break;
        case 3:
          InvertRect(r);
          break;
        default:
          FillRect(r, &fill_);
          break;
      }
    } else if (shape == 0x40) {
      switch (verb) {
        case 0:
          FrameRoundRect(r, w, h);
          break;
        case 1:
          PaintRoundRect(r, w, h);
          break;
        case 2:
          EraseRoundRect(r, w, h);
          break;
        case 3:
          InvertRoundRect(r, w, h);
          break;
        default:
          FillRoundRect(r, w, h, &fill_);
          break;
      }
    } else {
      switch (verb) {
        case 0:
          FrameOval(r);
          break;
        case 1:
          PaintOval(r);
          break;
        case 2:
          EraseOval(r);
          break;
        case 3:
          InvertOval(r);
          break;
        default:
          FillOval(r, &fill_);
          break;
      }
    }
    return true;
  }

 private:
  Rect rect_{};
  PolyHandle poly_ = nullptr;
  // All bits set, so fills are solid in the foreground colour until a pattern is set.
  Pattern fill_{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  int16_t ovalWidth_ = 0, ovalHeight_ = 0;

  // A polygon record: its size in bytes, its box, then (size - 10) / 4
  // points.
  bool ReadPoly(Cursor& c) {
    const int size = c.U16();
    c.Skip(8);
    // 14 bytes is a polygon of one point, and 22 bytes, (22 - 10) / 4, has three.
    if (!c.ok || size < 14 || (size - 10) % 4 != 0) return false;
    const int count = (size - 10) / 4;
    if (!c.Need(size_t(count) * 4)) return false;
    if (poly_) KillPoly(poly_);
    // Between OpenPoly and ClosePoly QuickDraw collects the lines as the polygon's edges instead
    // of drawing them.
    poly_ = OpenPoly();
    for (int k = 0; k < count; ++k) {
      const int16_t v = c.S16(), h = c.S16();
      if (k == 0)
        MoveTo(h, v);
      else
        LineTo(h, v);
    }
    ClosePoly();
    return true;
  }
};

// Version 2 pictures (0x0011 0x02FF) have 16-bit opcodes on even offsets;
// version 1 pictures (0x11 0x01) byte opcodes, packed one after another,
// and only bitmaps.
int ReadPict(const std::vector<uint8_t>& file, std::unique_ptr<CPixMap>* out);

// The picture after the file's 512-byte header (as the clipboard holds it).
int ReadPictData(const uint8_t* data, size_t size, std::unique_ptr<CPixMap>* out) {
  Cursor c{data, size};
  c.Skip(2);  // size: the low 16 bits only, so the data's length rules
  const Rect frame = c.ReadRect();
  const size_t versionAt = c.pos;
  bool version1 = false;
  if (c.U8() == 0x11 && c.U8() == 0x01) {
    version1 = true;
  } else {
    // The version 1 test may have eaten one or two bytes, so the cursor goes back before the
    // 16-bit words are read.
    c.pos = versionAt;
    if (c.U16() != 0x0011 || c.U16() != 0x02FF) return kPictureUnreadable;
  }
  if (!c.ok) return kPictureUnreadable;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0 || !CPixMapFile::HasMemoryFor(width, height, 32)) return kPictureUnreadable;
  // The picture's frame is the world's bounds, so shapes are drawn in the
  // picture's own coordinates.
  std::unique_ptr<LExtGWorld> world;
  // The world's constructor reports failure by throwing plain integers, which a handler for
  // std::exception would miss.
  try {
    world = std::make_unique<LExtGWorld>(frame, int16_t(32), nullptr);
  } catch (...) {
    return kPictureUnreadable;
  }
  {
    // White paper goes down before any opcode, as a picture need not paint its background.
    std::vector<COLORWORD> white(static_cast<size_t>(width), kColorOpaqueWhite);
    for (int r = 0; r < height; ++r) world->WriteColors(0, r, width, white.data());
  }
  world->BeginDrawing();
  // Ends drawing on every return below. Locals are destroyed in reverse, so the shapes go first,
  // then drawing ends, and the world goes last; moving a declaration changes that order.
  struct EndDrawingOnExit {
    LExtGWorld* w;
    ~EndDrawingOnExit() { w->EndDrawing(); }
  } endDrawing{world.get()};
  // Replay relies on a known start, since a picture sets only the pen and colours it wants
  // changed.
  PenNormal();
  ForeColor(33);  // black
  BackColor(30);  // white
  PICTSHAPES shapes;
  for (;;) {
    // Offsets count from the start of the picture data. The size, frame and version take 14 bytes,
    // so the first opcode is already even.
    if (!version1 && (c.pos & 1)) c.Skip(1);  // opcodes start on even offsets
    const uint16_t op = version1 ? c.U8() : c.U16();
    if (!c.ok) return kPictureUnreadable;
    if (shapes.Replay(c, op, version1)) {
      if (!c.ok) return kPictureUnreadable;
      continue;
    }
    if (const int skip = StateOpcodeLength(op); skip >= 0) {
      c.Skip(size_t(skip));
      continue;
    }
    switch (op) {
      case 0x0000:
        break;
      case 0x001E:
        if (version1) return kPictureUnreadable;
        break;
      case 0x0C00:
        // The version 2 header's data, which EncodePict writes in the same 24 bytes: two words,
        // two resolutions, a rectangle and a long.
        c.Skip(24);
        break;
      case 0x0001:
        // The clip region: its size includes the size word itself, and the clip is not applied.
        c.Skip(size_t(std::max<int>(0, c.U16() - 2)));
        break;
      case 0x00A0:
        c.Skip(2);
        break;
      case 0x00A1:
        // A comment's kind comes first, then the length of the data that follows.
        c.Skip(2);
        c.Skip(c.U16());
        break;
      case 0x0090:
      case 0x0091:
      case 0x0098:
      case 0x0099:
        // For version 1 the last argument admits plain bitmaps only.
        if (!ReadBitsOpcode(c, op, frame, *world, version1)) return kPictureUnreadable;
        break;
      case 0x009A:
      case 0x009B:
        if (version1 || !ReadBitsOpcode(c, op, frame, *world, false)) return kPictureUnreadable;
        break;
      // The result is a pixmap of its own, since the world ends with this call.
      case 0x00FF:
        *out = std::make_unique<CPixMap>(*world, true);
        return kPictureOk;
      default:
        // Text, regions and the other opcodes we do not replay: their
        // lengths are not all known, so the picture cannot be read on.
        return kPictureUnreadable;
    }
    if (!c.ok) return kPictureUnreadable;
  }
}

int ReadPict(const std::vector<uint8_t>& file, std::unique_ptr<CPixMap>* out) {
  // The first 512 bytes are a header that is stepped over unread; a file without room for it is no
  // PICT.
  if (file.size() < 512) return kPictureNoConverter;
  return ReadPictData(file.data() + 512, file.size() - 512, out);
}

// Writes the high byte first and drops what lies above 16 bits; -2 becomes FF FE.
void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, int(x >> 16));
  Put16(v, int(x & 0xFFFF));
}
void PutRect(std::vector<uint8_t>& v, int top, int left, int bottom, int right) {
  Put16(v, top);
  Put16(v, left);
  Put16(v, bottom);
  Put16(v, right);
}
// The width of the count follows rowBytes, the figure in the record, not the length of the row
// packed. At 250 bytes or fewer PackBits adds at most two bytes, so the count fits one byte.
void PutPackedRow(std::vector<uint8_t>& v, const std::vector<uint8_t>& row, size_t rowBytes) {
  std::vector<uint8_t> packed;
  PackBits(row.data(), row.size(), packed);
  if (rowBytes > 250) {
    Put16(v, int(packed.size()));
  } else {
    v.push_back(uint8_t(packed.size()));
  }
  v.insert(v.end(), packed.begin(), packed.end());
}

// Builds a version 2 file in memory: 512 zero bytes, the picture with a single image opcode, and
// the end opcode. Pixmaps of depth 1 become a bitmap, and any other depth is written as 32-bit
// direct colour through ReadColors.
std::vector<uint8_t> EncodePict(const CPixMap& pm) {
  const int w = pm.GetWidth(), h = pm.GetHeight();
  std::vector<uint8_t> v(512, 0);
  Put16(v, 0);  // size, set below
  PutRect(v, 0, 0, h, w);
  Put16(v, 0x0011);
  Put16(v, 0x02FF);
  Put16(v, 0x0C00);
  Put16(v, -2);
  Put16(v, 0);
  // 72 pixels per inch as a 16.16 fixed-point number.
  Put32(v, 0x00480000);
  Put32(v, 0x00480000);
  PutRect(v, 0, 0, h, w);
  Put32(v, 0);
  Put16(v, 0x001E);
  Put16(v, 0x0001);
  // The clip region is a plain rectangle: 2 bytes of size and 8 of box.
  Put16(v, 10);
  PutRect(v, 0, 0, h, w);
  if (pm.GetDepth() == 1) {
    // A bitmap: 1 bits black, rows padded to whole words and packed.
    const size_t rowBytes = size_t((w + 15) / 16 * 2);
    Put16(v, 0x0098);
    Put16(v, int(rowBytes));
    PutRect(v, 0, 0, h, w);
    PutRect(v, 0, 0, h, w);
    PutRect(v, 0, 0, h, w);
    Put16(v, 0);  // srcCopy
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < h; ++y) {
      std::fill(row.begin(), row.end(), 0);
      std::memcpy(row.data(), pm.GetRowAddress(y), std::min(rowBytes, size_t(pm.GetRowBytes())));
      // Bits past the width stay clear.
      if (w % 8) row[size_t(w / 8)] &= uint8_t(0xFF << (8 - w % 8));
      for (size_t k = size_t((w + 7) / 8); k < rowBytes; ++k) row[k] = 0;
      // The reader takes rows under 8 bytes as unpacked, so they must be written that way.
      if (rowBytes < 8) {
        v.insert(v.end(), row.begin(), row.end());
      } else {
        PutPackedRow(v, row, rowBytes);
      }
    }
  } else {
    // A direct pixmap of 32 bits, red, green and blue planes packed per row.
    const size_t rowBytes = size_t(w) * 4;
    Put16(v, 0x009A);
    Put32(v, 0x000000FF);
    Put16(v, int(rowBytes | 0x8000));
    PutRect(v, 0, 0, h, w);
    Put16(v, 0);  // version
    Put16(v, 4);  // pack type: components
    Put32(v, 0);  // pack size
    Put32(v, 0x00480000);
    Put32(v, 0x00480000);
    Put16(v, 16);  // RGB direct
    Put16(v, 32);
    Put16(v, 3);
    Put16(v, 8);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    PutRect(v, 0, 0, h, w);
    PutRect(v, 0, 0, h, w);
    Put16(v, 0);
    std::vector<COLORWORD> words(static_cast<size_t>(w));
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
      pm.ReadColors(0, y, w, words.data());
      // Each row holds all its reds, then the greens, then the blues, which gives PackBits longer
      // runs than mixed pixels would.
      for (int x = 0; x < w; ++x) {
        row[size_t(x)] = ColorRed(words[size_t(x)]);
        row[size_t(w + x)] = ColorGreen(words[size_t(x)]);
        row[size_t(2 * w + x)] = ColorBlue(words[size_t(x)]);
      }
      PutPackedRow(v, row, rowBytes);
    }
  }
  // Packed rows can end on an odd offset, but opcodes must start on an even one. The 512 bytes in
  // front are even, so the whole size can be tested.
  if (v.size() & 1) v.push_back(0);
  Put16(v, 0x00FF);
  // Only the low 16 bits of the size fit the field; ReadPictData skips it for that reason.
  const size_t size = v.size() - 512;
  v[512] = uint8_t(size >> 8);
  v[513] = uint8_t(size);
  return v;
}

// ---- JPEG and PDF -----------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

int ReadJpeg(const char* path, std::unique_ptr<CPixMap>* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return kPictureUnreadable;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  // The library expects error_exit not to return, and its standard handler ends the process; this
  // one jumps back to the setjmp below.
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  std::unique_ptr<CPixMap> pm;
  std::vector<JSAMPLE> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return kPictureUnreadable;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // Has to stand between reading the header and starting to decompress: the header sets a default,
  // and the start fixes the choice.
  info.out_color_space = JCS_RGB;
  const int w = int(info.image_width), h = int(info.image_height);
  if (!CPixMapFile::HasMemoryFor(w, h, 32)) {
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    // kPictureOk with `out` still null, so callers must test the pixmap as well as the result.
    return kPictureOk;  // too large: no picture
  }
  jpeg_start_decompress(&info);
  pm = NewPixMap(w, h);
  row.resize(size_t(w) * size_t(info.output_components));
  std::vector<COLORWORD> words(static_cast<size_t>(w));
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // Taken before the read, which moves output_scanline on.
    const int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < w; ++x)
      words[size_t(x)] = MakeColorWord(0xFF, row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]);
    pm->WriteColors(0, y, w, words.data());
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  *out = std::move(pm);
  return kPictureOk;
}

// The PDF renderer's module, loaded on the first PDF read: beside the
// program, else where the build put it; null when it cannot be loaded (the
// PDF is then unreadable).
VxPdfRenderFirstPage PdfRenderer() {
  static const VxPdfRenderFirstPage render = [] {
    std::vector<std::string> places = {(vx::ExecutableDir() / "libvx_pdf_pages.so").string()};
#ifdef VX_PDF_PAGES_MODULE
    places.push_back(VX_PDF_PAGES_MODULE);
#endif
    for (const std::string& place : places)
      if (void* module = vx::FileExists(place.c_str()) ? dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr)
        if (void* entry = dlsym(module, VX_PDF_RENDER_FIRST_PAGE)) return reinterpret_cast<VxPdfRenderFirstPage>(entry);
    return VxPdfRenderFirstPage(nullptr);
  }();
  return render;
}

// A document without a page to draw gives kPictureOk and no pixmap, while a locked or broken one
// is unreadable.
int ReadPdf(const char* path, std::unique_ptr<CPixMap>* out) {
  VxPdfRenderFirstPage render = PdfRenderer();
  if (!render) return kPictureUnreadable;
  auto pm = NewPixMap(kPdfWidth, kPdfHeight);
  std::vector<COLORWORD> words(static_cast<size_t>(kPdfWidth));
  // The renderer takes a plain function pointer, so the callback cannot capture anything and gets
  // its buffers through this struct.
  struct Rows {
    CPixMap* pixmap;
    std::vector<COLORWORD>* words;
  } rows{pm.get(), &words};
  // The media box scaled to the picture's size in each direction.
  const int drawn = render(
      path, kPdfWidth, kPdfHeight,
      [](void* context, int y, const uint32_t* px, int w) {
        auto* r = static_cast<Rows*>(context);
        for (int x = 0; x < w; ++x) {
          // Premultiplied ARGB words; drawn over white.
          const uint32_t v = px[x];
          const unsigned a = v >> 24;
          // The colour already contains its alpha, so only the white showing through is added:
          // black at alpha 128 gives 127. The limit guards against a sum above 255.
          auto over = [&](unsigned c) { return uint8_t(std::min(255u, c + (255 - a))); };
          (*r->words)[size_t(x)] = MakeColorWord(0xFF, over((v >> 16) & 0xFF), over((v >> 8) & 0xFF), over(v & 0xFF));
        }
        r->pixmap->WriteColors(0, y, w, r->words->data());
      },
      &rows);
  if (drawn == kVxPdfUnreadable) return kPictureUnreadable;
  if (drawn == kVxPdfDrawn) *out = std::move(pm);
  return kPictureOk;
}

// ---- the converter list ---------------------------------------------------

std::vector<std::unique_ptr<CPixMapFileConverter>>& Converters() {
  static std::vector<std::unique_ptr<CPixMapFileConverter>> list;
  if (list.empty()) {
    list.push_back(std::make_unique<CPICTConverter>());
    list.push_back(std::make_unique<CQTConverter>());
  }
  return list;
}

}  // namespace

int CPICTConverter::CanRead(const char* path) {
  const char* ext = Extension(path);
  if (strcasecmp(ext, "pict") == 0 || strcasecmp(ext, "pct") == 0) return 1;
  // The version follows the 512-byte header, 2 bytes of size and 8 of frame, so it stands at 522
  // to 525. Only version 2 is recognised this way; a version 1 picture needs the extension.
  const std::string bytes = vx::UserFileHead(path, 526);
  if (bytes.size() < 526) return 0;
  const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
  return head[522] == 0x00 && head[523] == 0x11 && head[524] == 0x02 && head[525] == 0xFF ? 1 : 0;
}

int CPICTConverter::Read(const char* path, std::unique_ptr<CPixMap>* out) {
  std::vector<uint8_t> file;
  if (!path || !vx::ReadUserFile(path, &file, nullptr, kPictureFileLimit)) return kPictureUnreadable;
  return ReadPict(file, out);
}

int CPICTConverter::Write(const char* path, OSType, const CPixMap& pixmap) {
  // An empty pixmap creates no file and still counts as success.
  if (pixmap.IsEmpty() || pixmap.GetWidth() <= 0 || pixmap.GetHeight() <= 0) return kPictureOk;
  const std::vector<uint8_t> bytes = EncodePict(pixmap);
  vx::SafeFile file(path);
  // Commit comes last and only after a complete write, and a failure at any of the three steps is
  // reported alike.
  if (!file.IsOpen() || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) return kPictureWriteFailed;
  return kPictureOk;
}

int CQTConverter::CanRead(const char* path) {
  // Goes by the first bytes alone, so a wrong extension does no harm.
  return StartsWith(path, "\x89PNG\r\n\x1a\n", 8) || StartsWith(path, "\xFF\xD8\xFF", 3) || StartsWith(path, "%PDF-", 5)
             ? 1
             : 0;
}

int CQTConverter::Read(const char* path, std::unique_ptr<CPixMap>* out) {
  if (StartsWith(path, "%PDF-", 5)) return ReadPdf(path, out);
  if (StartsWith(path, "\xFF\xD8\xFF", 3)) return ReadJpeg(path, out);
  // Whatever is neither PDF nor JPEG is read as PNG, which matches the third signature CanRead
  // accepts.
  std::string error;
  std::unique_ptr<CPixMap> pm = ReadPNGFile(path, &error);
  if (!pm) return kPictureUnreadable;
  if (!CPixMapFile::HasMemoryFor(pm->GetWidth(), pm->GetHeight(), 32)) return kPictureOk;
  // Transparent pixels are drawn over white.
  const int w = pm->GetWidth();
  std::vector<COLORWORD> words(static_cast<size_t>(w));
  for (int y = 0; y < pm->GetHeight(); ++y) {
    pm->ReadColors(0, y, w, words.data());
    for (COLORWORD& c : words) {
      const unsigned a = ColorAlpha(c);
      // Here the colour does not contain its alpha, unlike in ReadPdf, so it is weighted: black at
      // alpha 128 gives (0 + 255 * 127) / 255 = 127.
      auto over = [&](unsigned v) { return uint8_t((v * a + 255 * (255 - a)) / 255); };
      c = MakeColorWord(0xFF, over(ColorRed(c)), over(ColorGreen(c)), over(ColorBlue(c)));
    }
    pm->WriteColors(0, y, w, words.data());
  }
  *out = std::move(pm);
  return kPictureOk;
}

CPixMapFile::CPixMapFile(const char* p) : path(p ? p : "") { Converters(); }

int CPixMapFile::CanRead(const char* p) const {
  if (!p) return 0;
  for (auto& c : Converters())
    if (c->CanRead(p)) return 1;
  return 0;
}

// Null alone does not mean an error: `result` is kPictureOk when the picture was too large or had
// no page. A file no converter claims keeps the kPictureUnreadable set at the start.
std::unique_ptr<CPixMap> CPixMapFile::Read() {
  result = kPictureUnreadable;
  // Every converter reads a regular file only (a pipe would block it).
  if (!vx::UserFileProblem(path, kPictureFileLimit).empty()) return nullptr;
  for (auto& c : Converters()) {
    if (!c->CanRead(path.c_str())) continue;
    std::unique_ptr<CPixMap> pm;
    result = c->Read(path.c_str(), &pm);
    // The first converter that claims the file is the only one tried.
    if (result != kPictureOk) return nullptr;
    return pm;
  }
  return nullptr;
}

int CPixMapFile::Write(const CPixMap& pixmap, OSType type, OSType creator, int fallBackToPICT) {
  CPixMapFileConverter* converter = nullptr;
  if (type != FourCC("????"))
    for (auto& c : Converters())
      if (c->CanWrite(type)) {
        converter = c.get();
        break;
      }
  if (!converter && fallBackToPICT)
    for (auto& c : Converters())
      if (c->CanWrite(FourCC("PICT"))) {
        converter = c.get();
        break;
      }
  if (!converter) {
    result = kPictureNoConverter;
    return 0;
  }
  result = converter->Write(path.c_str(), creator, pixmap);
  return result == kPictureOk ? 1 : 0;
}

// The comparison ignores case, and an unknown or missing extension counts as PICT.
OSType CPixMapFile::FileTypeFromName(const char* path) {
  static const struct {
    const char* ext;
    OSType type;
  } kTypes[] = {{"pict", FourCC("PICT")}, {"pct", FourCC("PICT")}, {"png", FourCC("PNGf")}, {"jpg", FourCC("JPEG")},
                {"jpeg", FourCC("JPEG")}, {"pdf", FourCC("PDF ")}, {"tif", FourCC("TIFF")}, {"tiff", FourCC("TIFF")},
                {"gif", FourCC("GIFf")},  {"bmp", FourCC("BMPf")}};
  const char* ext = Extension(path ? path : "");
  for (const auto& t : kTypes)
    if (strcasecmp(ext, t.ext) == 0) return t.type;
  return FourCC("PICT");
}

int CPixMapFile::HasMemoryFor(int width, int height, int depth) {
  if (width <= 0 || height <= 0 || depth <= 0) return 0;
  // Keeps a row within 32767 bytes: at depth 32 that allows 8191 pixels.
  const int maxWidth = depth <= 8 ? 32767 : 32767 / (depth / 8);
  if (width > maxWidth || height > 32767) return 0;
  // Depth / 2 is four times the bytes of a pixel. At depth 32 the budget of 2^30 therefore allows
  // 67108864 pixels; the 64-bit product cannot overflow with sides this small.
  return int64_t(depth) * width * height / 2 <= kPictureMemoryBudget ? 1 : 0;
}

namespace {

// A one-bit image of the pixmap (0 bits ink, dark pixels at 50 % or more).
IMAGE* ImageOfPixMap(const CPixMap& source) {
  auto image = std::make_unique<IMAGE>();
  image->Allocate(source.GetWidth(), source.GetHeight());
  image->Clear(0);
  {
    // This pixmap works directly on the image's memory, so the threshold result lands there
    // without a copy. Its dark pixels come out as 1 bits, which is why the image is inverted
    // afterwards.
    CPixMap bits(source.GetBounds(), 1, nullptr, image->rowBytes, image->pixels, false);
    THRESHOLDOPTIONS options;
    options.percent = 50;
    options.mode = 1;
    source.ConvertWithThreshold(bits, options);
  }
  image->Invert();
  return image.release();
}

// The glyph LoadGlyphPicture works on (null: none).
GLYPH* PictureGlyph(FONT* font, int index, GLYPH* glyph) {
  if (!font) return nullptr;
  if (glyph) return glyph;
  return index < 0 ? nullptr : font->GetGlyph(index);
}

// Makes the image the glyph's background, placed as LoadGlyphPicture says.
int PlaceGlyphPicture(FONT* font, int index, GLYPH* glyph, std::unique_ptr<IMAGE> image, int layer) {
  GLYPHCHANGE change(font, index);
  // The pixels move to the glyph here, so the sizes below are read from the glyph's image and no
  // longer from `image`.
  image->MoveTo(glyph->image);
  const int w = glyph->image.width, h = glyph->image.height;
  // Counts steps between pixels, and at least 1 so that an image one pixel wide or high does not
  // divide by zero.
  const double wp = std::max(1, w - 1), hp = std::max(1, h - 1);
  double s;
  int ox = 0, oy = 0;
  // With an outline present the picture is fitted to its bounding box and set at the lower left
  // corner; otherwise it stands on the origin at seven tenths of the em.
  if (glyph->Present(33)) {
    __RECT<short> box;
    glyph->GetBoundingBox(layer < 0 || layer >= glyph->layers ? 0 : layer, &box, font->glyphs);
    // The box's corners may come in either order, so they are sorted before the sizes are taken.
    const short left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const short bottom = std::min(box.top, box.bottom), top = std::max(box.top, box.bottom);
    // The smaller of the two scales keeps the proportions and fits both directions.
    s = std::min((right - left) / wp, (top - bottom) / hp);
    ox = left;
    oy = bottom;
  } else {
    // With 1000 units per em and 701 rows this is 7000 / (10 * 700) = 1 unit a pixel.
    s = 7.0 * font->UnitsPerEm() / (10 * hp);
  }
  // Gives a size as a low and a high end in order: 701 becomes 0 to 701, and a rounded size below
  // 1 becomes the low end with 0 as the high one.
  auto span = [](double size, int16_t* lo, int16_t* hi) {
    const int32_t r = RoundToLong(size);
    *lo = int16_t(r < 1 ? r : 0);
    *hi = int16_t(r < 1 ? 0 : r);
  };
  int16_t x0, x1, y0, y1;
  span(w * s, &x0, &x1);
  span(h * s, &y0, &y1);
  glyph->image_rect[0] = int16_t(x0 + ox);
  glyph->image_rect[1] = int16_t(y0 + oy);
  glyph->image_rect[2] = int16_t(x1 + ox);
  glyph->image_rect[3] = int16_t(y1 + oy);
  return 1;
}

// Runs `use` on the glyph image as a one-bit pixmap with ink as set bits
// (the image keeps ink as 0 bits), and puts the image back afterwards.
template <class Use>
auto WithInkBits(IMAGE* image, Use use) {
  image->Invert();
  // The image is inverted back when `use` returns or throws. The result is built before that, so
  // it must not refer to the pixmap, which ends with this call.
  struct Restore {
    IMAGE* image;
    ~Restore() { image->Invert(); }
  } restore{image};
  const Rect bounds{0, 0, int16_t(image->height), int16_t(image->width)};
  CPixMap bits(bounds, 1, nullptr, image->rowBytes, image->pixels, false);
  return use(bits);
}

}  // namespace

// Gives null for a file that cannot be read and for one without a usable picture. The caller owns
// the image.
IMAGE* ReadPictureImage(const char* path) {
  if (!path) return nullptr;
  CPixMapFile file(path);
  std::unique_ptr<CPixMap> source = file.Read();
  return source ? ImageOfPixMap(*source) : nullptr;
}

int LoadGlyphPicture(FONT* font, int index, GLYPH* glyph, const char* path, int layer) {
  glyph = PictureGlyph(font, index, glyph);
  if (!glyph) return 0;
  // The file is read before the glyph is touched, so a failed read leaves the old background in
  // place.
  std::unique_ptr<IMAGE> image(ReadPictureImage(path));
  if (!image) return 0;
  return PlaceGlyphPicture(font, index, glyph, std::move(image), layer);
}

// Takes the picture without the 512-byte file header, the form GlyphPictureData gives.
int LoadGlyphPictureData(FONT* font, int index, GLYPH* glyph, const uint8_t* data, size_t size, int layer) {
  glyph = PictureGlyph(font, index, glyph);
  if (!glyph || !data) return 0;
  std::unique_ptr<CPixMap> source;
  if (ReadPictData(data, size, &source) != kPictureOk || !source) return 0;
  return PlaceGlyphPicture(font, index, glyph, std::unique_ptr<IMAGE>(ImageOfPixMap(*source)), layer);
}

int SaveGlyphPicture(const char* path, IMAGE* image) {
  if (!path || !image || !image->HasContent()) return 0;
  return WithInkBits(image, [&](const CPixMap& bits) {
    // The extension chooses the format. Where no converter writes that type, the final 1 lets a
    // PICT be written under the same name.
    return CPixMapFile(path).Write(bits, CPixMapFile::FileTypeFromName(path), FourCC("????"), 1);
  });
}

std::vector<uint8_t> GlyphPictureData(IMAGE* image) {
  if (!image || !image->HasContent()) return {};
  return WithInkBits(image, [](const CPixMap& bits) {
    std::vector<uint8_t> data;
    if (bits.IsEmpty() || bits.GetWidth() <= 0 || bits.GetHeight() <= 0) return data;
    data = EncodePict(bits);
    // Drops the file header, leaving the bare picture data that ReadPictData expects.
    data.erase(data.begin(), data.begin() + 512);
    return data;
  });
}
