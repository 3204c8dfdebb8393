/*
 * Writes a glyph and its parts to a PACKSTREAM and reads them back. The glyph body is a four-byte
 * header, then parts that each start with a tag byte, then an end tag; the outline comes early
 * because its layer count sizes the parts after it. Images, links, masks, bitmaps, OpenType data,
 * guide names and point notes are records without a tag here, so a caller must read them in the
 * order it wrote them. Readers take numbers, counts and strings through the kzd functions, which
 * check the bytes left first. A reader that returns false may leave its target partly filled.
 * Writer and reader of a part must change together.
 */
#include "model/glyph/glyph_stream.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_utils.h"

namespace {

// ReadGlyphParts compares these four bytes before it touches the glyph, so changing them makes
// bodies already stored unreadable.
constexpr uint8_t kBodyHeader[4] = {1, 9, 7, 1};
// The writer ends a body with this tag. The reader also stops at 0, 7 or another value above 10,
// so a new part cannot take one of those tags without a change to its default case.
constexpr uint8_t kBodyEnd = 15;

// Node codes of the stream (low 4 bits) and the node types they stand for.
constexpr uint16_t kCodeTypes[16] = {0x11, 0x01, 0x00, 0x23, 0x41, 0x51, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The largest node record: a curve with 16 layers.
constexpr int kMaxNodeBytes = 2 + 3 * kMaxLayers * 4;

// Maps a node type to its stream code and reports how many points the writer must emit. The count
// comes from kCodeTypes, not from the node, because the reader derives it from the same table and
// both must agree.
uint8_t TypeCode(int type, int* points) {
  uint8_t code;
  switch (type) {
    case 0x11:
      code = 0;
      break;
    case 0x01:
      code = 1;
      break;
    case 0x23:
      code = 3;
      break;
    case 0x41:
      code = 4;
      break;
    case 0x51:
      code = 5;
      break;
    case 0x00:
      code = 2;
      break;
    // Other types are written as the node kind with their number of points.
    default:
      // The low 4 bits of a type are its point count. Type 0x13 has three and is written as code
      // 3; type 0x02 has two and becomes code 1, which carries one point.
      code = (type & 0x0F) >= 3 ? 3 : ((type & 0x0F) == 0 ? 2 : 1);
      break;
  }
  *points = kCodeTypes[code] & 0x0F;
  return code;
}

// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536. The steps through
// unsigned types make the narrowing plain modulo arithmetic, which the delta coding of coordinates
// relies on.
int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

void WriteDouble(PACKSTREAM& s, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  uint8_t bytes[8];
  // Shifting the integer, instead of copying its memory, gives the same byte order on every host.
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(bits >> (8 * i));  // little-endian
  s.WriteBytes(bytes, 8);
}

bool ReadDouble(PACKSTREAM& s, double& v) {
  if (s.Remaining() < 8) return false;
  uint8_t bytes[8];
  s.ReadBytes(bytes, 8);
  uint64_t bits = 0;
  // Runs from the last byte to the first, since the last one written holds the highest bits.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

// Writes the record count, then one position and width pair per layer. A null array is written as
// count 0, so the reader cannot tell it from an empty one.
void WriteShintRecords(const EXARRAY<SHINT>* a, int layers, PACKSTREAM& s) {
  int n = a ? a->count : 0;
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i)
    for (int l = 0; l < layers; ++l) {
      // The stride is the array's own itemsPerRecord, while only the first `layers` items of a
      // record are written.
      const SHINT& h = a->data[i * a->itemsPerRecord + l];
      s.WriteNumber(h.position);
      s.WriteNumber(h.width);
    }
}

// Reads count records of `layers` (position, width) pairs into the array,
// which is sized to the count first.
bool ReadShintRecords(EXARRAY<SHINT>& a, int layers, PACKSTREAM& s) {
  int32_t n;
  // A number takes at least one byte, so a record needs 2 * layers bytes. Checking this first
  // keeps a damaged count from causing a huge allocation.
  if (!kzd::Count(s, n, 2 * layers)) return false;
  // The loop below indexes with `layers` as the stride, so an array built for another layer count
  // is refused before anything is stored.
  if (a.itemsPerRecord != layers) return false;
  a.count = 0;
  a.Grow(n);
  a.count = n;
  for (int i = 0; i < n; ++i)
    for (int l = 0; l < layers; ++l) {
      int32_t position, width;
      if (!kzd::Number(s, position) || !kzd::Number(s, width)) return false;
      SHINT& h = a.data[i * layers + l];
      h.position = Wrap16(position);
      h.width = Wrap16(width);
    }
  return true;
}

// Replaces the glyph's per-layer advance and vsb blocks by zeroed blocks for
// the layer count (the one-layer form lives inside the glyph).
void ResetLayerMetrics(GLYPH& g, int layers) {
  int16_t(*inlinePair)[2] = reinterpret_cast<int16_t(*)[2]>(g.inlineMetrics);
  // The one-layer form points into the glyph itself and must not be deleted, so only blocks that
  // differ from the inline ones are freed.
  if (g.metrics && g.metrics != inlinePair) delete[] g.metrics;
  if (g.vsb && g.vsb != &g.inlineVsb) delete[] g.vsb;
  g.inlineMetrics[0] = g.inlineMetrics[1] = 0;
  g.inlineVsb = 0;
  if (layers >= 2) {
    // The trailing () zeroes the block, so layers hold 0 until a metrics part is read.
    g.metrics = new int16_t[static_cast<size_t>(layers)][2]();
    g.vsb = new int16_t[static_cast<size_t>(layers)]();
  } else {
    g.metrics = inlinePair;
    g.vsb = &g.inlineVsb;
  }
}

// Replaces the glyph's kerning. kernRight and kernValues grow in step, so index i in one belongs
// to index i in the other, and both start empty here.
bool ReadKerning(GLYPH& g, PACKSTREAM& s) {
  const int layers = g.layers;
  delete g.kernValues;
  g.kernValues = new EXARRAY<short>(layers);
  g.kernRight.Clear();
  int32_t n;
  if (!kzd::Count(s, n, 1 + layers)) return false;
  // The values go through this buffer so that a repeated pair is still consumed in full; skipping
  // it earlier would leave the stream in the middle of a record.
  std::vector<short> values(static_cast<size_t>(layers));
  for (int i = 0; i < n; ++i) {
    int32_t right;
    if (!kzd::Number(s, right)) return false;
    for (int l = 0; l < layers; ++l) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      values[size_t(l)] = Wrap16(v);
    }
    if (g.kernRight.Find(right) >= 0) continue;  // the first pair for a glyph keeps its values
    g.kernRight.Append(right);
    g.kernValues->Append(values.data(), 1);
  }
  return true;
}

void WriteKerning(const GLYPH& g, PACKSTREAM& s) {
  s.WriteNumber(g.kernRight.count);
  for (int i = 0; i < g.kernRight.count; ++i) {
    s.WriteNumber(g.kernRight.data[i]);
    for (int l = 0; l < g.layers; ++l) s.WriteNumber(g.GetKerningValue(i, l, nullptr));
  }
}

bool ReadComponents(GLYPH& g, PACKSTREAM& s) {
  delete g.components;
  g.components = NewComponentArray();
  int32_t n;
  // The least size of a component is one byte for the index and, per layer, two one-byte numbers
  // and two 8-byte doubles. With one layer that is 1 + 18 = 19 bytes.
  if (!kzd::Count(s, n, 1 + g.layers * 18)) return false;
  // One record is reused for all components. Layers beyond g.layers keep the state Clear gave
  // them, as ReadSeacData does not touch them.
  SEACDATA scratch;
  scratch.Clear();
  for (int i = 0; i < n; ++i) {
    if (!ReadSeacData(scratch, s, g.layers)) return false;
    g.components->Append(&scratch, 1);
  }
  return true;
}

}  // namespace

// --- checked reading ---------------------------------------------------------------

namespace kzd {

// Reads one number only if all its bytes are there. It peeks at the first byte to learn the length
// and leaves the decoding to ReadNumber.
bool Number(PACKSTREAM& s, int32_t& out) {
  int32_t left = s.Remaining();
  if (left < 1) {
    out = 0;
    return false;
  }
  uint8_t b = s.start[s.position];
  // A first byte up to 246 is a whole number, 247 to 254 has one more byte, and 255 has four more.
  // This must match the encoding ReadNumber decodes.
  int need = b <= 246 ? 1 : (b <= 254 ? 2 : 5);
  if (left < need) {
    out = 0;
    s.position = s.limit;  // nothing after a cut number can be trusted
    return false;
  }
  out = s.ReadNumber();
  return true;
}

// Reads a count and accepts it only if that many items of minBytes each could still follow. Count
// 1000 with minBytes 3 needs 3000 bytes left. A negative max means no upper limit.
bool Count(PACKSTREAM& s, int32_t& out, int32_t minBytes, int32_t max) {
  if (!Number(s, out)) return false;
  if (out < 0 || (max >= 0 && out > max)) return false;
  if (minBytes < 1) minBytes = 1;
  // The product is taken in 64 bits, because a large count times minBytes can exceed 32 bits and
  // would then pass the test by wrapping.
  return int64_t(out) * minBytes <= s.Remaining();
}

bool Byte(PACKSTREAM& s, uint8_t& out) {
  if (s.Remaining() < 1) {
    out = 0;
    return false;
  }
  out = s.ReadByte();
  return true;
}

// Reads a length and that many bytes, keeping at most `keep` of them. The buffer needs keep + 1
// bytes for the closing zero; a null `out` just skips the string.
bool String(PACKSTREAM& s, char* out, int32_t keep) {
  int32_t n;
  if (out) out[0] = 0;
  if (!Count(s, n, 1)) return false;
  int32_t k = n < keep ? n : keep;
  if (out) {
    if (k > 0) std::memcpy(out, s.start + s.position, size_t(k));
    out[k] = 0;
  }
  // Moves past the whole string, not just the part kept: with 300 bytes and keep 255, the last 45
  // are dropped but the next field is still found.
  s.position += n;
  return true;
}

}  // namespace kzd

// --- the node part ------------------------------------------------------------------

void WriteNodes(const CONTOUR& c, PACKSTREAM& s) {
  const int layers = c.layers;
  s.WriteNumber(layers);
  s.WriteNumber(c.used);
  s.WriteNumber(c.nodeCount);
  int32_t prev[kMaxLayers][2] = {};
  for (int i = 0; i < c.nodeCount; ++i) {
    const NODE* n = c.GetNode(i);
    int points;
    uint8_t code = TypeCode(n->Type(), &points);
    // The low half of the byte is the node code and the high half holds the top 4 bits of the
    // header. ReadNodes shifts them back to bits 12 to 15; bits 8 to 11 are not stored.
    s.WriteByte(uint8_t(code | ((n->header >> 8) & 0xF0)));
    int have = n->PointCount();
    for (int p = 0; p < points; ++p)
      for (int l = 0; l < layers; ++l) {
        // If the code calls for more points than the node has, the extra ones are written as
        // coordinate 0, still as a difference from the previous point.
        int32_t x = p < have ? n->X(p, l, layers) : 0;
        int32_t y = p < have ? n->Y(p, l, layers) : 0;
        s.WriteNumber(x - prev[l][0]);
        s.WriteNumber(y - prev[l][1]);
        prev[l][0] = x;
        prev[l][1] = y;
      }
  }
}

// Decodes the nodes into a local buffer first and replaces the contour only once the stream has
// proved sound, so damaged node data leaves the old contour in place.
bool ReadNodes(CONTOUR& c, PACKSTREAM& s) {
  int32_t layers, size, count;
  if (!kzd::Number(s, layers) || !kzd::Number(s, size) || !kzd::Count(s, count, 1)) return false;
  if (layers < 1 || layers > kMaxLayers || size < 0 || (size & 1)) return false;
  // Each node takes a code byte and each coordinate a number of at least one
  // byte, which become two bytes of the record: a declared size beyond twice
  // the bytes left cannot be filled.
  if (int64_t(size) > int64_t(count) * kMaxNodeBytes || int64_t(size) > 2 * int64_t(s.Remaining())) return false;
  // Sized in 16-bit units, as records have an even length. The extra unit keeps the buffer
  // non-empty when the size is 0.
  std::vector<uint16_t> buffer(size_t(size) / 2 + 1);
  int32_t prev[kMaxLayers][2] = {};
  int64_t used = 0;
  NODE rec;
  for (int i = 0; i < count; ++i) {
    uint8_t code;
    if (!kzd::Byte(s, code)) return false;
    uint16_t header = uint16_t(kCodeTypes[code & 0x0F] | ((code & 0xF0) << 8));
    // An outline starts with a move, and every node has its point 0: every
    // walker of the model relies on both.
    if (i == 0 && (header & 0xFF) != nMOVE) return false;
    // Codes without an entry in the table map to type 0, which has no points, so they are refused
    // here too.
    if ((header & 0x0F) == 0) return false;
    int recordBytes = NODE::Size(header, layers);
    if (used + recordBytes > size) return false;  // records beyond the declared size
    // One NODE is filled again for each record; only its first recordBytes bytes are copied out,
    // as the length depends on points and layers.
    NODE::Init(&rec, layers, header);
    for (int p = 0; p < (header & 0x0F); ++p)
      for (int l = 0; l < layers; ++l) {
        int32_t dx, dy;
        if (!kzd::Number(s, dx) || !kzd::Number(s, dy)) return false;
        // Coordinates are 16-bit: the sum wraps (in 64 bits, so that a
        // damaged delta cannot overflow).
        prev[l][0] = Wrap16(int32_t(int64_t(prev[l][0]) + dx));
        prev[l][1] = Wrap16(int32_t(int64_t(prev[l][1]) + dy));
        rec.SetXY(p, l, layers, prev[l][0], prev[l][1]);
      }
    std::memcpy(buffer.data() + used / 2, &rec, size_t(recordBytes));
    used += recordBytes;
  }
  // The records must fill the declared size exactly; fewer bytes than declared means damage just
  // as more does.
  if (used != size) return false;
  c.FreeNodes();
  c.error = CONTOUR::errNone;
  // The layer count has to be set before the records are appended, since their length depends on
  // it.
  c.layers = layers;
  c.growStep = layers * 32 + 8;
  c.ReserveTotalBytes(size);
  for (int64_t off = 0; off < used;) {
    const NODE* record = reinterpret_cast<const NODE*>(buffer.data() + off / 2);
    if (!c.AppendNode(record)) return false;
    off += record->Size(layers);
  }
  c.ValidateTypes();
  c.InvalidateIndex();
  return true;
}

// --- glyph body parts -----------------------------------------------------------

void WriteGlyphMetrics(const GLYPH& g, PACKSTREAM& s) {
  for (int l = 0; l < g.layers; ++l) {
    s.WriteNumber(g.metrics[l][0]);
    s.WriteNumber(g.metrics[l][1]);
  }
}

// Fills the blocks that g.metrics already points to, so they must hold g.layers pairs. For two or
// more layers that is the work of ResetLayerMetrics, after the outline.
bool ReadGlyphMetrics(GLYPH& g, PACKSTREAM& s) {
  for (int l = 0; l < g.layers; ++l) {
    int32_t x, y;
    if (!kzd::Number(s, x) || !kzd::Number(s, y)) return false;
    g.metrics[l][0] = Wrap16(x);
    g.metrics[l][1] = Wrap16(y);
  }
  return true;
}

// Writes the two hint arrays and the replacement list. Links are not part of this; WriteLinks
// stores them separately.
void WriteHints(const GLYPHHINTS& h, PACKSTREAM& s) {
  WriteShintRecords(h.hhints, h.layers, s);
  WriteShintRecords(h.vhints, h.layers, s);
  s.WriteNumber(h.replace.count);
  for (int i = 0; i < h.replace.count; ++i) {
    s.WriteByte(uint8_t(h.replace.data[i].type));
    s.WriteNumber(h.replace.data[i].index);
  }
}

bool ReadHints(GLYPHHINTS& h, PACKSTREAM& s) {
  // Both arrays are dereferenced on the next line, so they have to exist first.
  h.EnsureHintArrays();
  if (!ReadShintRecords(*h.hhints, h.layers, s) || !ReadShintRecords(*h.vhints, h.layers, s)) return false;
  int32_t n;
  // A replacement entry is a type byte and a number, hence at least 2 bytes.
  if (!kzd::Count(s, n, 2)) return false;
  h.replace.count = 0;
  h.replace.Grow(n);
  h.replace.count = n;
  for (int i = 0; i < n; ++i) {
    uint8_t type;
    int32_t value;
    if (!kzd::Byte(s, type) || !kzd::Number(s, value)) return false;
    h.replace.data[i].type = type;
    h.replace.data[i].index = value;
  }
  return true;
}

void WriteGuides(const GLYPHGUIDES& g, PACKSTREAM& s) {
  WriteShintRecords(g.hguides, g.layers, s);
  WriteShintRecords(g.vguides, g.layers, s);
}

// Reads both guide arrays, creating them if needed, and rebuilds the name lists to the same
// length, so that name i belongs to guide i. The names themselves come later, from ReadGuideNames.
bool ReadGuides(GLYPHGUIDES& g, PACKSTREAM& s) {
  if (!g.hguides) g.hguides = new EXARRAY<SHINT>(g.layers);
  if (!g.vguides) g.vguides = new EXARRAY<SHINT>(g.layers);
  g.ClearNames();
  if (!ReadShintRecords(*g.hguides, g.layers, s) || !ReadShintRecords(*g.vguides, g.layers, s)) return false;
  // Every guide read gets an empty name entry.
  for (int kind : {1, 2}) {
    EXARRAY<GUIDENAME*>& names = kind == 1 ? g.hnames : g.vnames;
    int n = g.Guides(kind)->count;
    for (int i = 0; i < n; ++i) {
      GUIDENAME* name = new GUIDENAME();
      std::memset(name->name, 0, sizeof name->name);
      names.Append(&name, 1);
    }
  }
  return true;
}

// Writes the component's index, then shift and scale per layer. A shift packs x and y in one
// value, so they are taken apart here and packed again on reading.
void WriteSeacData(const SEACDATA& c, PACKSTREAM& s, int layers) {
  s.WriteNumber(c.index);
  for (int l = 0; l < layers && l < 16; ++l) {
    s.WriteNumber(PackedX(c.shift[l]));
    s.WriteNumber(PackedY(c.shift[l]));
    WriteDouble(s, c.scale[l][0]);
    WriteDouble(s, c.scale[l][1]);
  }
}

bool ReadSeacData(SEACDATA& c, PACKSTREAM& s, int layers) {
  int32_t index;
  // The per-layer arrays are filled for up to 16 layers, so a larger layer count is refused.
  if (!kzd::Number(s, index) || layers > 16) return false;
  c.index = index;
  for (int l = 0; l < layers; ++l) {
    int32_t x, y;
    if (!kzd::Number(s, x) || !kzd::Number(s, y)) return false;
    c.shift[l] = PackShortPoint(x, y);
    if (!ReadDouble(s, c.scale[l][0]) || !ReadDouble(s, c.scale[l][1])) return false;
  }
  return true;
}

// Writes tagged sub-parts: 41 metrics, 42 contours and points, 43 instructions, 44 hdmx, and 40 as
// the end. A missing array is written as count 0, whatever its count field says.
void WriteTTData(const GLYPHTTDATA& d, PACKSTREAM& s) {
  s.WriteByte(41);
  for (int32_t v : {int32_t(d.advanceWidth), int32_t(d.lsb), int32_t(d.advanceHeight), int32_t(d.tsb),
                    int32_t(d.y_pels), int32_t(d.bbox[0]), int32_t(d.bbox[1]), int32_t(d.bbox[2]), int32_t(d.bbox[3])})
    s.WriteNumber(v);
  s.WriteByte(42);
  int contours = d.endPoints ? d.contourCount : 0;
  s.WriteNumber(contours);
  for (int i = 0; i < contours; ++i) s.WriteNumber(d.endPoints[i]);
  int points = d.points ? d.pointCount : 0;
  s.WriteNumber(points);
  int16_t px = 0, py = 0;
  for (int i = 0; i < points; ++i) {
    // Differences wrap to 16 bits and the reader's sum wraps back. From 30000 to -30000 the
    // difference -60000 is stored as 5536; 30000 + 5536 = 35536, which wraps to -30000.
    s.WriteNumber(Wrap16(d.points[i].x - px));
    s.WriteNumber(Wrap16(d.points[i].y - py));
    s.WriteByte(d.points[i].flag);
    px = d.points[i].x;
    py = d.points[i].y;
  }
  s.WriteByte(43);
  int instructions = d.instructions ? d.instructionCount : 0;
  s.WriteNumber(instructions);
  if (instructions > 0) s.WriteBytes(d.instructions, instructions);
  s.WriteByte(44);
  int hdmx = d.hdmx ? d.hdmxCount : 0;
  s.WriteNumber(hdmx);
  if (hdmx > 0) s.WriteBytes(d.hdmx, hdmx);
  s.WriteByte(40);
}

// Drops the old outline and instructions, then reads sub-parts until tag 40. They may come in any
// order, and a repeated one replaces the arrays read before it.
bool ReadTTData(GLYPHTTDATA& d, PACKSTREAM& s) {
  delete[] d.endPoints;
  delete[] d.points;
  delete[] d.instructions;
  d.endPoints = nullptr;
  d.points = nullptr;
  d.instructions = nullptr;
  d.contourCount = d.pointCount = d.instructionCount = 0;
  d.advanceWidth = d.advanceHeight = 0;
  d.lsb = d.tsb = 0;
  d.y_pels = 1;
  for (;;) {
    uint8_t tag;
    if (!kzd::Byte(s, tag)) return false;
    switch (tag) {
      case 40:
        return true;
      case 41: {
        int32_t v[9];
        for (int32_t& x : v)
          if (!kzd::Number(s, x)) return false;
        d.advanceWidth = uint16_t(v[0]);
        d.lsb = Wrap16(v[1]);
        d.advanceHeight = uint16_t(v[2]);
        d.tsb = Wrap16(v[3]);
        d.y_pels = uint8_t(v[4]);
        for (int i = 0; i < 4; ++i) d.bbox[i] = Wrap16(v[5 + i]);
        break;
      }
      case 42: {
        int32_t n;
        // The limit 32767 is the largest value the int16_t count fields hold, so the casts below
        // lose nothing.
        if (!kzd::Count(s, n, 1, 32767)) return false;
        delete[] d.endPoints;
        d.endPoints = n > 0 ? new uint16_t[size_t(n)]() : nullptr;
        d.contourCount = int16_t(n);
        for (int i = 0; i < n; ++i) {
          int32_t e;
          if (!kzd::Number(s, e)) return false;
          d.endPoints[i] = uint16_t(e);
        }
        // A point is two numbers and a flag byte, so at least 3 bytes.
        if (!kzd::Count(s, n, 3, 32767)) return false;
        delete[] d.points;
        d.points = n > 0 ? new TTpoint[size_t(n)] : nullptr;  // flag 255 at (32767, 32767)
        d.pointCount = int16_t(n);
        int16_t px = 0, py = 0;
        for (int i = 0; i < n; ++i) {
          int32_t dx, dy;
          uint8_t flag;
          if (!kzd::Number(s, dx) || !kzd::Number(s, dy) || !kzd::Byte(s, flag)) return false;
          px = Wrap16(int32_t(int64_t(px) + dx));
          py = Wrap16(int32_t(int64_t(py) + dy));
          d.points[i].x = px;
          d.points[i].y = py;
          d.points[i].flag = flag;
        }
        break;
      }
      case 43: {
        int32_t n;
        if (!kzd::Count(s, n, 1, 32767)) return false;
        delete[] d.instructions;
        d.instructions = n > 0 ? new uint8_t[size_t(n)] : nullptr;
        d.instructionCount = int16_t(n);
        if (n > 0) s.ReadBytes(d.instructions, n);
        break;
      }
      case 44: {
        int32_t n;
        if (!kzd::Count(s, n, 1, 255)) return false;
        // SetHdmx gets a pointer into the stream and does not move the stream, so the position is
        // advanced by hand. Count has already made sure that n bytes are there.
        d.SetHdmx(s.start + s.position, n);
        s.position += n;
        break;
      }
      default:
        return false;  // not a sub-part: the part is damaged
    }
  }
}

// --- the glyph body ---------------------------------------------------------------

int WriteGlyphParts(const GLYPH& g, PACKSTREAM& s) {
  s.WriteBytes(kBodyHeader, 4);
  s.WriteByte(1);
  s.WriteString(g.name);
  // The outline must come before the per-layer parts: the reader sizes metrics, hints, guides,
  // components and kerning by the layer count it brings.
  s.WriteByte(8);
  WriteNodes(g, s);
  s.WriteByte(2);
  WriteGlyphMetrics(g, s);
  if (g.hints) {
    s.WriteByte(3);
    WriteHints(*g.hints, s);
  }
  if (g.guides) {
    s.WriteByte(4);
    WriteGuides(*g.guides, s);
  }
  if (g.components && g.components->count > 0) {
    s.WriteByte(5);
    s.WriteNumber(g.components->count);
    for (int i = 0; i < g.components->count; ++i) WriteSeacData(g.components->data[i], s, g.layers);
  }
  if (g.kernRight.count > 0) {
    s.WriteByte(6);
    WriteKerning(g, s);
  }
  if (g.ttdata) {
    s.WriteByte(9);
    WriteTTData(*g.ttdata, s);
  }
  if (g.instructions && g.instructionLength > 0) {
    s.WriteByte(10);
    s.WriteNumber(g.instructionLength);
    s.WriteBytes(g.instructions, g.instructionLength);
  }
  s.WriteByte(kBodyEnd);
  return s.IsWithinLimit() ? 1 : 0;
}

// Reads parts until an end tag and returns 1, or 0 for a damaged or cut body. A wrong header
// returns before Clear, so the glyph is then unchanged; after later failures it is partly filled.
int ReadGlyphParts(GLYPH& g, PACKSTREAM& s) {
  if (s.Remaining() < 4 || std::memcmp(s.start + s.position, kBodyHeader, 4) != 0) return 0;
  s.position += 4;
  g.Clear();
  // Set by the parts whose arrays depend on the layer count, and tested when an outline follows
  // them.
  bool perLayerSeen = false;
  for (;;) {
    // A body ends with its end tag; one that stops before it was cut.
    uint8_t tag;
    if (!kzd::Byte(s, tag)) return 0;
    bool ok = true;
    switch (tag) {
      case 1: {
        char name[256];
        ok = kzd::String(s, name, 255);
        if (ok) {
          // An empty name is passed as null. The name has to be set before the Unicode values are
          // looked up from it.
          g.SetName(name[0] ? name : nullptr, true);
          g.SetUnicodesFromNameTable();
        }
        break;
      }
      case 2:
        perLayerSeen = true;
        ok = ReadGlyphMetrics(g, s);
        break;
      case 3:
        perLayerSeen = true;
        delete g.hints;
        g.hints = new GLYPHHINTS(g.layers);
        ok = ReadHints(*g.hints, s);
        break;
      case 4:
        perLayerSeen = true;
        delete g.guides;
        g.guides = new GLYPHGUIDES(g.layers);
        ok = ReadGuides(*g.guides, s);
        break;
      case 5:
        perLayerSeen = true;
        ok = ReadComponents(g, s);
        break;
      case 6:
        perLayerSeen = true;
        ok = ReadKerning(g, s);
        break;
      case 8: {
        // ReadNodes overwrites g.layers, so the old count is saved for the comparison.
        int before = g.layers;
        ok = ReadNodes(g, s);
        // Per-layer parts read before the outline were sized for the old
        // layer count: an outline that changes it afterwards is damage.
        if (ok && perLayerSeen && g.layers != before) ok = false;
        // Gives a multi-layer glyph metric blocks of the right size. It also zeroes them, so
        // metrics have to follow the outline in the stream.
        if (ok && g.layers >= 2) ResetLayerMetrics(g, g.layers);
        break;
      }
      case 9:
        if (!g.ttdata) g.ttdata = new GLYPHTTDATA();
        ok = ReadTTData(*g.ttdata, s);
        break;
      case 10: {
        int32_t n;
        if (!kzd::Number(s, n)) return 0;
        // A negative length ends the body at this point, and what was read so far counts as a
        // complete glyph.
        if (n < 0) return s.IsWithinLimit() ? 1 : 0;
        if (n > s.Remaining()) return 0;
        g.SetInstructions(s.start + s.position, n);
        s.position += n;
        break;
      }
      default:
        if (tag > 10 || tag == 0 || tag == 7) return s.IsWithinLimit() ? 1 : 0;
        return 0;
    }
    if (!ok || !s.IsWithinLimit()) return 0;
  }
}

// --- per-glyph records --------------------------------------------------------------

void WriteBitmap(const IMAGE& image, PACKSTREAM& s) {
  PACKEDIMAGE packed(image);
  s.WriteNumber(image.width);
  s.WriteNumber(image.height);
  int n = packed.data ? packed.packedSize : 0;
  s.WriteNumber(n);
  if (n > 0) s.WriteBytes(packed.data, n);
}

// Reads a size and packed pixels, and unpacks them into the image. The size is tested against the
// packed length first, so a few damaged bytes cannot demand a huge image.
bool ReadBitmap(IMAGE& image, PACKSTREAM& s) {
  int32_t w, h, n;
  if (!kzd::Number(s, w) || !kzd::Number(s, h) || !kzd::Count(s, n, 1)) return false;
  if (w < 0 || h < 0) return false;
  // PackBits turns two bytes into at most 128: an image much larger than
  // its packed bytes can fill is not what was written.
  int64_t bytes = ((int64_t(w) + 15) >> 4) * 2 * int64_t(h);
  if (bytes > int64_t(n) * 64 + 64) return false;
  PACKEDIMAGE packed;
  packed.Attach(w, h, s.start + s.position, n);
  // The stream moves past the packed bytes before they are unpacked, so the next record is found
  // for an empty image too.
  s.position += n;
  if (w == 0 && h == 0) {
    image.Free();
    return true;
  }
  // Unpack reports bad data by throwing an int; it is turned into the false return used by the
  // other readers.
  try {
    packed.Unpack(image);
  } catch (int) {
    return false;
  }
  return true;
}

// Returns 0 and writes nothing for a glyph without an image, so the caller must record by other
// means whether an image follows.
int WriteGlyphImage(const GLYPH& g, PACKSTREAM& s) {
  if (!g.image.HasContent()) return 0;
  for (int i = 0; i < 4; ++i) s.WriteNumber(g.image_rect[i]);
  WriteBitmap(g.image, s);
  return 1;
}

bool ReadGlyphImage(GLYPH& g, PACKSTREAM& s) {
  for (int i = 0; i < 4; ++i) {
    int32_t v;
    if (!kzd::Number(s, v)) return false;
    g.image_rect[i] = Wrap16(v);
  }
  return ReadBitmap(g.image, s);
}

void WriteLinks(const GLYPHHINTS& h, PACKSTREAM& s) {
  for (const EXARRAY<HLINK>* links : {h.hlinks, h.vlinks}) {
    int n = links ? links->count : 0;
    s.WriteNumber(n);
    for (int i = 0; i < n; ++i) {
      s.WriteNumber(links->data[i].node1);
      s.WriteNumber(links->data[i].node2);
    }
  }
}

bool ReadLinks(GLYPHHINTS& h, PACKSTREAM& s) {
  for (int kind : {1, 2}) {
    // A reference to the pointer in the hints object, so deleting, clearing or creating the array
    // below changes the object itself.
    EXARRAY<HLINK>*& links = h.LinksRef(kind);
    int32_t n;
    if (!kzd::Count(s, n, 2)) return false;
    // An empty list is stored as null, the same state the writer treats as count 0.
    if (n == 0) {
      delete links;
      links = nullptr;
      continue;
    }
    if (!links) links = new EXARRAY<HLINK>();
    links->count = 0;
    links->Grow(n);
    links->count = n;
    for (int i = 0; i < n; ++i) {
      int32_t a, b;
      if (!kzd::Number(s, a) || !kzd::Number(s, b)) return false;
      links->data[i].node1 = a;
      links->data[i].node2 = b;
    }
  }
  return true;
}

// Writes the weights and then the mask outline. Without a mask an empty contour with the glyph's
// layer count is written, so the reader always finds a node part.
void WriteGlyphMask(const GLYPH& g, PACKSTREAM& s) {
  g.maskWeights.Write(&s);
  if (g.mask)
    WriteNodes(*g.mask, s);
  else
    WriteNodes(CONTOUR(g.layers), s);
}

// Reads weights and mask into locals and assigns both only after everything succeeded, so a failed
// read leaves the glyph's old mask in place. The glyph's layers must be known by then.
bool ReadGlyphMask(GLYPH& g, PACKSTREAM& s) {
  WEIGHTVECTOR weights;
  if (!weights.Read(&s) || !s.IsWithinLimit()) return false;
  CONTOUR* mask = new CONTOUR(g.layers);
  // The mask is a layer set of the glyph: it has the glyph's layer count.
  if (!ReadNodes(*mask, s) || mask->layers != g.layers) {
    delete mask;
    return false;
  }
  g.maskWeights = weights;
  delete g.mask;
  g.mask = mask;
  return true;
}

void WriteGlyphBitmaps(const GLYPH& g, PACKSTREAM& s) {
  s.WriteNumber(g.bitmaps.count);
  for (int i = 0; i < g.bitmaps.count; ++i) {
    const GLYPHBITMAP& b = g.bitmaps.data[i];
    for (int32_t v : {int32_t(b.ppem), int32_t(b.xOffset), int32_t(b.yOffset), int32_t(b.advance), int32_t(b.value5)})
      s.WriteNumber(v);
    if (b.image)
      WriteBitmap(*b.image, s);
    else
      WriteBitmap(IMAGE(), s);
  }
}

bool ReadGlyphBitmaps(GLYPH& g, PACKSTREAM& s) {
  g.ClearBitmaps();
  int32_t n;
  // A record has five numbers plus the width, height and packed size of its bitmap, so at least 8
  // bytes.
  if (!kzd::Count(s, n, 8)) return false;
  for (int i = 0; i < n; ++i) {
    int32_t v[5];
    for (int32_t& x : v)
      if (!kzd::Number(s, x)) return false;
    IMAGE* image = new IMAGE();
    if (!ReadBitmap(*image, s)) {
      delete image;
      return false;
    }
    // The field order differs from the stream: the image sits between the offsets and the advance.
    // Once appended, the image belongs to the glyph's list; before that, a failed read deletes it
    // above.
    GLYPHBITMAP b{uint16_t(v[0]), Wrap16(v[1]), Wrap16(v[2]), image, uint16_t(v[3]), uint16_t(v[4])};
    g.bitmaps.Append(&b, 1);
  }
  return true;
}

// Returns the index of the first bitmap with this ppem, or -1 if there is none.
int FindBitmap(const GLYPH& g, int ppem) {
  for (int i = 0; i < g.bitmaps.count; ++i)
    if (g.bitmaps.data[i].ppem == ppem) return i;
  return -1;
}

void WriteOTCoord(const OTCOORD& c, PACKSTREAM& s) {
  s.WriteNumber(c.value);
  s.WriteNumber(c.point);
}

// Reads value and point and drops a device attached before, since the stream holds no device data.
bool ReadOTCoord(OTCOORD& c, PACKSTREAM& s) {
  int32_t value, point;
  if (!kzd::Number(s, value) || !kzd::Number(s, point)) return false;
  c.FreeDevice();
  c.value = Wrap16(value);
  c.point = uint16_t(point);
  return true;
}

void WriteOTData(const OTGLYPHDATA& d, PACKSTREAM& s) {
  s.WriteNumber(d.glyphClass);
  s.WriteNumber(d.anchors.count);
  for (int i = 0; i < d.anchors.count; ++i) {
    const OTANCHOR& a = d.anchors.data[i];
    s.WriteString(a.name);
    WriteOTCoord(a.x, s);
    WriteOTCoord(a.y, s);
  }
  s.WriteNumber(d.carets.count);
  for (int i = 0; i < d.carets.count; ++i) WriteOTCoord(d.carets.data[i], s);
  s.WriteNumber(d.values.count);
  for (int i = 0; i < d.values.count; ++i) s.WriteNumber(d.values.data[i]);
}

bool ReadOTData(OTGLYPHDATA& d, PACKSTREAM& s) {
  d.Empty();
  int32_t glyphClass, n;
  // An anchor is a string length and four coordinate numbers, so at least 5 bytes even with an
  // empty name.
  if (!kzd::Number(s, glyphClass) || !kzd::Count(s, n, 5)) return false;
  d.glyphClass = uint16_t(glyphClass);
  for (int i = 0; i < n; ++i) {
    char name[64];
    if (!kzd::String(s, name, 63)) return false;
    OTANCHOR* a = d.AddAnchor(name);
    if (!ReadOTCoord(a->x, s) || !ReadOTCoord(a->y, s)) return false;
    // The stream holds one position per anchor, so entry 0 of positions is filled from the
    // coordinates just read.
    a->positions[0][0] = a->x.value;
    a->positions[0][1] = a->y.value;
  }
  if (!kzd::Count(s, n, 2)) return false;
  for (int i = 0; i < n; ++i) {
    OTCOORD* c = d.AddCaret(0);
    if (!ReadOTCoord(*c, s)) return false;
  }
  if (!kzd::Count(s, n, 1)) return false;
  for (int i = 0; i < n; ++i) {
    int32_t v;
    if (!kzd::Number(s, v)) return false;
    int16_t value = Wrap16(v);
    d.values.Append(&value, 1);
  }
  return true;
}

// Writes only the guides that have a name or number, for each direction as index, number and name.
// Indices start at 1 because 0 ends the list.
void WriteGuideNames(const GLYPHGUIDES& g, PACKSTREAM& s) {
  for (const EXARRAY<GUIDENAME*>* names : {&g.hnames, &g.vnames}) {
    for (int i = 0; i < names->count; ++i) {
      const GUIDENAME* n = names->data[i];
      if (!n || (!n->name[0] && n->number == -1)) continue;
      s.WriteNumber(i + 1);
      s.WriteNumber(n->number);
      char name[32];
      // Copies 31 bytes and adds the zero, so that WriteString gets a terminated string even if
      // the field is full.
      std::memcpy(name, n->name, 31);
      name[31] = 0;
      s.WriteString(name);
    }
    s.WriteNumber(0);
  }
}

// Attaches names to guides read earlier. The guides must already be in place, because an index
// above their count is refused.
bool ReadGuideNames(GLYPHGUIDES& g, PACKSTREAM& s) {
  for (int kind : {1, 2}) {
    EXARRAY<GUIDENAME*>& names = kind == 1 ? g.hnames : g.vnames;
    const EXARRAY<SHINT>* guides = g.Guides(kind);
    int guideCount = guides ? guides->count : 0;
    for (;;) {
      int32_t index;
      if (!kzd::Number(s, index)) return false;
      if (index == 0) break;
      // A name belongs to a guide that exists.
      if (index < 0 || index > guideCount) return false;
      int32_t value;
      char text[32];
      if (!kzd::Number(s, value) || !kzd::String(s, text, 31)) return false;
      GUIDENAME* name = new GUIDENAME();
      std::memset(name->name, 0, sizeof name->name);
      std::memcpy(name->name, text, std::strlen(text));
      name->number = value;
      // Pads the list with null entries up to the index: with one entry and index 3, two nulls are
      // added and the last is replaced. If an index comes twice, the later name wins.
      while (names.count < index) {
        GUIDENAME* none = nullptr;
        names.Append(&none, 1);
      }
      delete names.data[index - 1];
      names.data[index - 1] = name;
    }
  }
  return true;
}

void WritePointNote(const POINTNOTE& note, PACKSTREAM& s, int layers) {
  s.WriteString(note.text);
  for (int l = 0; l < layers && l < 16; ++l) {
    s.WriteNumber(note.positions[l][0]);
    s.WriteNumber(note.positions[l][1]);
  }
}

bool ReadPointNote(POINTNOTE& note, PACKSTREAM& s, int layers) {
  int32_t n;
  if (layers > 16 || !kzd::Count(s, n, 1)) return false;
  // The text has a length but no closing zero in the stream, so it is copied to a string first.
  // Unlike the fixed name buffers, nothing is cut off.
  std::string text(reinterpret_cast<const char*>(s.start + s.position), size_t(n));
  s.position += n;
  StrAssign(&note.text, n > 0 ? text.c_str() : nullptr);
  for (int l = 0; l < layers; ++l)
    if (!kzd::Number(s, note.positions[l][0]) || !kzd::Number(s, note.positions[l][1])) return false;
  return true;
}

// Replaces the glyph's sketch block with a packed copy of the points: their count, then three
// numbers each. No points leaves the glyph without a block.
void PackSketchValues(GLYPH& g, const SKETCHVALUES* points, int n) {
  std::free(g.sketch);
  g.sketch = nullptr;
  g.sketchLength = 0;
  if (!points || n <= 0) return;
  PACKSTREAM s;
  s.Create(2048);
  s.grow = 1;
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i) {
    s.WriteNumber(points[i].x);
    s.WriteNumber(points[i].y);
    s.WriteNumber(points[i].value);
  }
  int32_t length = s.GetLength();
  // The block is released with free, so it has to come from malloc. The length is set last; if the
  // allocation fails, the glyph has neither block nor length.
  g.sketch = static_cast<uint8_t*>(std::malloc(size_t(length)));
  if (!g.sketch) return;
  std::memcpy(g.sketch, s.start, size_t(length));
  g.sketchLength = length;
}

// Reverses PackSketchValues. A glyph without a block gives true and no points; a damaged block
// gives false and no points.
bool UnpackSketchValues(const GLYPH& g, std::vector<SKETCHVALUES>& points) {
  points.clear();
  if (!g.sketch || g.sketchLength <= 0) return true;
  PACKSTREAM s;
  s.Attach(g.sketch, g.sketchLength);
  int32_t n;
  bool ok = kzd::Count(s, n, 3);
  // Failure is carried in ok instead of returning at once, so that Detach runs on both paths; the
  // memory belongs to the glyph, not to the stream.
  for (int i = 0; ok && i < n; ++i) {
    int32_t x, y, v;
    ok = kzd::Number(s, x) && kzd::Number(s, y) && kzd::Number(s, v);
    if (ok) points.push_back(SKETCHVALUES{x, y, Wrap16(v)});
  }
  s.Detach();
  // A damaged block counts as none.
  if (!ok) points.clear();
  return ok;
}
