// The conversion of one Inkvale character into a GLYPH: contours from its
// cubic paths, components, stem hints, guides, bitmap, widths, Unicode value
// and name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/rounding.h"
#include "formats/legacy/ikv_reader.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"

namespace {

// The bits first to last (inclusive) of a row; bit 0 is the most
// significant bit of byte 0. Bits beyond the row are left alone.
void SetBits(uint8_t* row, int rowBytes, int first, int last) {
  last = std::min(last, rowBytes * 8 - 1);
  // Bits 6 to 9 set 0x03 in the first byte and 0xC0 in the second. An empty range, with last below
  // first, sets nothing.
  for (int b = std::max(first, 0); b <= last; ++b) row[b >> 3] |= uint8_t(0x80 >> (b & 7));
}

// Decodes packed rows into `out` (height x rowBytes, blank to start). Codes
// that would write past the last row, or copy a row before the first, are
// ignored: decoding stops at the last row.
void Unpack(const uint8_t* p, size_t n, uint8_t* out, int height, int rowBytes) {
  size_t at = 0;
  int row = 0;
  uint32_t lastCount = 0;
  auto rowAt = [&](int r) { return out + size_t(r) * size_t(rowBytes); };
  // For the first row there is nothing to copy, so it stays blank but still counts as a row.
  auto copyPrevious = [&] {
    if (row > 0) std::memcpy(rowAt(row), rowAt(row - 1), size_t(rowBytes));
    ++row;
  };
  // Rows of up to 31 bytes have at most 248 bits, so a bit position, even an exclusive end, fits
  // in one byte and stays below the special codes from 253 up. Wider rows use big-endian 16-bit
  // codes.
  const bool words = rowBytes > 31;
  while (at < n && row < height) {
    uint32_t code;
    if (words) {
      if (n - at < 2) break;
      code = vx::GetU16BE(p + at);
      at += 2;
    } else {
      code = p[at++];
    }
    const uint32_t repeat = words ? 0xFFFD : 253, copy = words ? 0xFFFE : 254, raw = words ? 0xFFFF : 255;
    if (code == raw) {
      // A raw row needs all of its bytes. If fewer remain, decoding stops and the rest of the
      // image stays blank.
      if (n - at < size_t(rowBytes)) break;
      std::memcpy(rowAt(row++), p + at, size_t(rowBytes));
      at += size_t(rowBytes);
    } else if (code == copy) {
      copyPrevious();
    } else if (code == repeat) {
      // The repeat code is followed by a count in the same width as the codes.
      uint32_t k;
      if (words) {
        if (n - at < 2) break;
        k = vx::GetU16BE(p + at);
        at += 2;
      } else {
        if (n - at < 1) break;
        k = p[at++];
      }
      for (uint32_t i = 0; i < k && row < height; ++i) {
        // lastCount holds the code of the last row that was written as runs. Zero means a row
        // without runs, and since the output starts blank it is enough to step over the repeated
        // rows.
        if (lastCount == 0)
          ++row;
        else
          copyPrevious();
      }
    } else if (words && code == 0xFFF0) {
      if (n - at < 2) break;
      // This form stores byte pairs of gap and length, measured from the end of the previous run.
      // The pairs (3, 2) and (4, 1) set bits 3 and 4, then bit 9.
      const uint32_t m = vx::GetU16BE(p + at);
      at += 2;
      int position = 0;
      for (uint32_t i = 0; i < m && n - at >= 2; ++i, at += 2) {
        position += p[at];
        const int length = p[at + 1];
        SetBits(rowAt(row), rowBytes, position, position + length - 1);
        position += length;
      }
      // A nonzero value, so that a following repeat code copies this row instead of leaving
      // blanks.
      lastCount = 0xFFF0;
      ++row;
    } else if (words && code > 0xFFF0) {
      // Reached for 0xFFF1 to 0xFFFC, because the branches above have already taken 0xFFF0 and the
      // three highest codes.
      ++row;  // blank
    } else {
      // c pairs (first, end): bits first to end - 1.
      const size_t width = words ? 2 : 1;
      // The code itself is the number of pairs. Code 2 with the bytes 1, 4, 6, 8 sets bits 1 to 3
      // and 6 to 7, and code 0 makes a blank row.
      for (uint32_t i = 0; i < code && n - at >= 2 * width; ++i, at += 2 * width) {
        const int first = words ? vx::GetU16BE(p + at) : p[at];
        const int end = words ? vx::GetU16BE(p + at + 2) : p[at + 1];
        SetBits(rowAt(row), rowBytes, first, end - 1);
      }
      lastCount = code;
      ++row;
    }
  }
}

}  // namespace

// Walks the tags in their stored order and fills a new glyph, which the caller owns. A null object
// means that the entry is a plain number in values. Outline, bitmap, background and guide
// characters all come through here, so the reader's scale has to be set for the font at hand
// before the call.
GLYPH* IKVREADER::ConvertCharacter(ikv_TagDict* container) {
  auto glyph = std::make_unique<GLYPH>(1);
  for (size_t i = 0; i < container->Count(); ++i) {
    ikv_Atom* object = container->objects[i];
    const bool number = object == nullptr;
    switch (container->tags[i]) {
      case tagBasePoint:
        if (object && object->Is(ikvMesaPoint)) {
          auto* p = static_cast<ikv_MesaPoint*>(object);
          glyph->rpoint[0] = int16_t(Scaled(p->x));
          glyph->rpoint[1] = int16_t(Scaled(p->y));
        }
        break;
      case tagBits:
        // A preview needs neither bitmaps nor hints nor guides, and the respective cases leave
        // early.
        if (Preview() || !object) break;
        // Bitmaps from a list are converted with flip 0, a single one with flip 1. ConvertBitmap
        // empties its target first, so the last bitmap of a list is the one that counts.
        if (object->Is(ikvMListExt)) {
          for (ikv_Atom* b : static_cast<ikv_List*>(object)->objects)
            if (b && b->Is(ikvCCBitmap)) ConvertBitmap(static_cast<ikv_Bitmap*>(b), glyph->image, glyph->image_rect, 0);
        } else if (object->Is(ikvCCBitmap)) {
          ConvertBitmap(static_cast<ikv_Bitmap*>(object), glyph->image, glyph->image_rect, 1);
        }
        break;
      case tagCharNum:
        // A fallback such as f0065 for character 65, used only while the glyph has no name.
        // ConvertFont sets names from the encoding later.
        if (number && (!glyph->name || !*glyph->name)) {
          char name[32];
          std::snprintf(name, sizeof name, "f%.4d", int(container->values[i]));
          glyph->SetName(name, true);
        }
        break;
      case tagHints:
        if (object && object->Is(ikvCharHint)) ConvertHints(glyph.get(), static_cast<ikv_Hints*>(object));
        break;
      case tagGuidelines: {
        if (Preview() || !object || !object->Is(ikvGuidelines)) break;
        auto* g = static_cast<ikv_Guidelines*>(object);
        const size_t h = g->horizontal, v = g->vertical;
        if (h < 1 && v < 1) break;
        GLYPHGUIDES* guides = glyph->GetGuides();
        // The values hold the horizontal guides first and the vertical ones after them. With h = 2
        // and v = 1, entries 0 and 1 are added as kind 1 and entry 2 as kind 2. A list shorter
        // than h + v ends the loop early.
        for (size_t k = 0; k < h + v && k < g->values.size(); ++k) {
          SHINT s;
          s.position = int16_t(Scaled(int32_t(g->values[k])));
          s.width = 0;
          guides->AddGuide(k < h ? 1 : 2, &s);
        }
        break;
      }
      case tagPath: {
        if (!object || !object->Is(ikvCompPath)) break;
        ikv_Atom* parts = static_cast<ikv_CompPath*>(object)->parts;
        if (!parts || !parts->Is(ikvMListExt)) break;
        for (ikv_Atom* part : static_cast<ikv_List*>(parts)->objects) {
          if (part && part->Is(ikvCubicPath)) {
            auto* path = static_cast<ikv_CubicPath*>(part);
            // The nodes run: first point, its outgoing control, then incoming control, point and
            // outgoing control for each further point, and at the end the incoming control of the
            // first point. A closed path of two points thus has six nodes.
            const size_t n = path->nodes.size();
            const bool closed = path->pathFlags & (1u << 29);
            // The cap of 1 << 20 nodes keeps the product at 10,485,760 bytes, within int, whatever
            // the file claims.
            glyph->ReserveBytes(int(std::min<size_t>(n, 1u << 20) * 10));
            size_t i2 = 0;
            bool first = true;
            uint8_t previousKind = 0;
            LONGPOINT previousControl(0, 0), start(0, 0);
            uint16_t startFlags = 0;
            auto pointOf = [&](size_t k) { return LONGPOINT(Scaled(path->nodes[k].x), Scaled(path->nodes[k].y)); };
            // A pass handles one on-curve point p with the controls on both sides. i2 moves over
            // the nodes used, and previousControl and previousKind carry the outgoing side into
            // the next pass.
            while (i2 < n) {
              const LONGPOINT incoming = pointOf(i2);
              uint8_t incomingKind = path->nodes[i2].kind;
              LONGPOINT p;
              uint16_t nodeFlags;
              if (i2 == 0) {
                p = incoming;
                nodeFlags = startFlags = path->nodes[0].flags;
                // The first point has no incoming control, so it is treated as straight.
                incomingKind = 2;
              } else if (i2 == n - 1) {
                // The last node is the incoming control of the closing segment, which ends at the
                // start point with that point's flags.
                p = start;
                nodeFlags = startFlags;
              } else {
                ++i2;
                p = pointOf(i2);
                nodeFlags = path->nodes[i2].flags;
              }
              const LONGPOINT control1 = previousControl;
              uint8_t outgoingKind;
              if (i2 + 1 < n) {
                ++i2;
                previousControl = pointOf(i2);
                outgoingKind = path->nodes[i2].kind;
              } else {
                // An open path has no closing segment, so its last pass ends here without adding a
                // node.
                if (!closed) break;
                outgoingKind = 2;
                previousControl = p;
              }
              NODE node;
              bool make = true;
              if (first) {
                const uint32_t pt = PackShortPoint(p.x, p.y);
                NODE::Init(&node, 1, uint16_t(nMOVE | (closed ? 0 : nOPEN)), &pt);
                // Kept in scaled form for the closing segment.
                start = p;
              } else if (previousKind == 2 && incomingKind == 2) {
                // The closing line of a closed path is implied.
                make = !(closed && i2 + 1 >= n);
                const uint32_t pt = PackShortPoint(p.x, p.y);
                NODE::Init(&node, 1, nLINE, &pt);
              } else {
                // A curve node takes the end point first, then the control leaving the previous
                // point, then the control arriving at this one.
                const uint32_t pts[3] = {PackShortPoint(p.x, p.y), PackShortPoint(control1.x, control1.y),
                                         PackShortPoint(incoming.x, incoming.y)};
                NODE::Init(&node, 1, nCURVE, pts);
              }
              if (make) {
                // Bit 0 marks a selected point, and either of bits 1 and 2 a smooth one. The
                // closing segment gets the flags of the first point.
                if (nodeFlags & 1) node.header |= nSELECTED;
                if (nodeFlags & 6) node.header |= nSMOOTH;
                glyph->AppendNode(&node);
              }
              ++i2;
              first = false;
              previousKind = outgoingKind;
            }
          } else if (part && part->Is(ikvCharCompPath)) {
            auto* comp = static_cast<ikv_CharCompPath*>(part);
            // A component without its placement has no transform to read.
            if (!comp->placement || !comp->placement->Is(ikvXform)) continue;
            // A copy, so the conversion to floating point leaves the stored transform as it was.
            IKVTRANSFORM t = static_cast<ikv_Xform*>(comp->placement)->transforms[0];
            TransformToFloat(t);
            if (!glyph->components) glyph->components = NewComponentArray();
            SEACDATA s;
            // Entries 4 and 5 are the offset and need the font's scale; entries 0 and 3 are plain
            // factors for x and y and must not be scaled.
            s.shift[0] = PackShortPoint(RoundToLong(t.Value(4) * scale), RoundToLong(t.Value(5) * scale));
            s.scale[0][0] = t.Value(0);
            s.scale[0][1] = t.Value(3);
            // This is still a character number. ConvertFont replaces it with a glyph index once
            // all characters are read, since a component may refer to a character that comes
            // later.
            s.index = int32_t(comp->charNum);
            glyph->components->Append(&s, 1);
          }
        }
        break;
      }
      case tagUnicode:
        if (number) glyph->AddUnicode(container->values[i]);
        break;
      case tagVertWidth:
      case tagWidth: {
        if (!number) break;
        // The advance word holds the width in its low and the vertical
        // advance in its high half.
        const uint32_t advance = glyph->GetAdvance(0, nullptr);
        const int v = ScaledValue(container, i);
        if (container->tags[i] == tagWidth)
          glyph->SetAdvance(0, v, int16_t(advance >> 16));
        else
          glyph->SetAdvance(0, int16_t(advance & 0xFFFF), v);
        break;
      }
      default:
        break;
    }
  }
  return glyph.release();
}

// Copies the edges of stem hints into the glyph and returns 0 in every case. Objects of another
// class in the list are skipped.
int IKVREADER::ConvertHints(GLYPH* glyph, ikv_Hints* hints) {
  if (Preview() || !glyph || !hints) return 0;
  for (ikv_Atom* object : hints->objects) {
    if (!object || !object->Is(ikvStemHint)) continue;
    auto* stems = static_cast<ikv_StemHint*>(object);
    // Edges and flags are parallel lists; the shorter one sets the limit.
    for (size_t j = 0; j < stems->edges.size() && j < stems->flags.size(); ++j) {
      const uint16_t f = stems->flags[j];
      // Bit 2 is tested before bit 1, so a flag word of 6 gives kind 1. An edge with neither bit
      // is no hint.
      const int kind = (f & 4) ? 1 : (f & 2) ? 2 : 0;
      if (!kind) continue;
      SHINT h;
      h.position = int16_t(Scaled(stems->edges[j].start));
      // The width is the difference of the two rounded edges rather than a rounded difference, so
      // position plus width lands exactly on the scaled far edge.
      h.width = int16_t(Scaled(stems->edges[j].end) - Scaled(stems->edges[j].start));
      glyph->GetHints()->AddHint(kind, &h);
    }
  }
  return 0;
}

// Unpacks the rows into a temporary buffer, moves them into an image and works out the placement
// rectangle. A refused bitmap returns -1 and leaves the target empty and rect unchanged.
int IKVREADER::ConvertBitmap(ikv_Bitmap* bitmap, IMAGE& target, int16_t rect[4], int flip) {
  target.Free();
  target.Init();
  const int32_t* b = bitmap->bounds;
  if (b[0] > b[2] || b[1] > b[3] || bitmap->rowBytes == 0) return -1;
  // The bounds are 16.16 numbers and inclusive: 0 to 7.0 makes 8 pixels. The subtraction is done
  // in 64 bits, because the difference of two int32_t values can overflow.
  const int64_t width = ((int64_t(b[2]) - b[0]) >> 16) + 1, height = ((int64_t(b[3]) - b[1]) >> 16) + 1;
  // The rows come from the bitmap's own bytes (raw rows, or packed data
  // that cannot describe more than a bounded number of rows per byte).
  const size_t rowBytes = bitmap->rowBytes;
  // These limits come before the allocation. 100 bytes of data allow at most 25,601 rows, and
  // width times height is held to 67,108,864 pixels.
  if (width > int64_t(rowBytes) * 8 + 32 || height > 1 + int64_t(bitmap->pixels.size()) * 256 ||
      width * height > (int64_t(1) << 26))
    return -1;
  // The zero fill matters: rows that the data doesn't reach remain blank.
  std::vector<uint8_t> source(size_t(height) * rowBytes, 0);
  if (!bitmap->Packed()) {
    std::memcpy(source.data(), bitmap->pixels.data(), std::min(source.size(), bitmap->pixels.size()));
  } else if (bitmap->pixels.size() >= 4) {
    // Packed data starts with a big-endian length that includes its own four bytes, so 104
    // announces 100 bytes of codes. The number is then cut to what is really there.
    const uint32_t length = vx::GetU32BE(bitmap->pixels.data());
    if (length >= 4 && length - 4 <= 32767) {
      const size_t n = std::min<size_t>(length - 4, bitmap->pixels.size() - 4);
      Unpack(bitmap->pixels.data() + 4, n, source.data(), int(height), int(rowBytes));
    }
  }
  IMAGE temp;
  temp.Allocate(int(width), int(height));
  // The source rows and the image rows can differ in length, so just the shared part is copied and
  // each side advances by its own row size.
  const size_t copy = std::min<size_t>(rowBytes, size_t(temp.rowBytes));
  for (int64_t r = 0; r < height; ++r) {
    const int64_t from = flip ? height - 1 - r : r;
    std::memcpy(temp.pixels + r * temp.rowBytes, source.data() + size_t(from) * rowBytes, copy);
  }
  temp.Copy(target);
  if (!flip) target.Invert();
  // The corners are converted from 16.16, put through the bitmap's own transform and only then
  // scaled to font units.
  double x0 = b[0] / 65536.0, y0 = b[1] / 65536.0, x1 = b[2] / 65536.0, y1 = b[3] / 65536.0;
  TransformPoint(bitmap->transform, x0, y0);
  TransformPoint(bitmap->transform, x1, y1);
  rect[0] = int16_t(RoundToLong(x0 * scale));
  rect[1] = int16_t(RoundToLong(y0 * scale));
  rect[2] = int16_t(RoundToLong(x1 * scale));
  rect[3] = int16_t(RoundToLong(y1 * scale));
  return 0;
}
