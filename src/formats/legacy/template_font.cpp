/*
 * Fills one program-wide store of character cells and looks them up by code. LoadTemplateFont
 * empties the store and runs one of three loaders: those for BDF and compressed files draw each
 * glyph through AddCell and sort the high codes in Finish, while the plain one copies ready cells.
 * FindTemplateCell uses a direct index for codes up to 0xFFFF and a binary search above, so it
 * depends on that sort. Compressed files are unpacked by STemplateFont::Load in two rounds, a
 * glyph table that gives the sizes and then the bitmaps. Cell pointers handed out hold only until
 * the store is loaded again or reset.
 */
#include "formats/legacy/template_font.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "formats/legacy/bdf_font.h"
#include "formats/sfnt/sfnt_bytes.h"
#include "framework/settings/options.h"
#include "model/encoding/data_files.h"
#include "platform/file_access.h"

void (*TemplateFontMessage)(const char* text) = nullptr;

namespace {

constexpr char kSignature[] = "VXNwTmpl";
constexpr int kBdfChoice = 4;  // bit of the preference "ChartStyle"

std::unique_ptr<TEMPLATESTORE> g_store;

void Message(const char* text) {
  if (TemplateFontMessage) TemplateFontMessage(text);
}

// Places a glyph's rows (1 for ink) in a white cell: centred across, its
// baseline on row 19, clipped at the cell's edges.
void AddCell(TEMPLATESTORE& store, uint32_t code, int width, int height, int yOffset, int rowBytes,
             const uint8_t* bitmap) {
  TEMPLATECELL cell;
  // The cell starts all white, and ink clears bits.
  std::memset(cell.bits, 0xFF, sizeof cell.bits);
  // A width of 10 starts at column 7; a glyph wider than the cell starts at 0 and loses its right
  // side.
  const int x0 = std::max((kTemplateCellSize - width) / 2, 0);
  // yOffset is the bottom edge relative to the baseline: height 12 and yOffset -3 give rows 10 to
  // 21, of which 19 to 21 hang below it.
  const int y0 = 19 - (height + yOffset);
  for (int y = 0; y < height && bitmap; ++y) {
    const int cy = y0 + y;
    if (cy < 0 || cy >= kTemplateCellSize) continue;
    // The rowBytes limit keeps a width larger than the stored row from reading into the next one.
    for (int x = 0; x < width && x < rowBytes * 8; ++x) {
      const int cx = x0 + x;
      if (cx >= kTemplateCellSize) break;
      if (bitmap[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] & (0x80 >> (x & 7)))
        cell.bits[cy * 3 + (cx >> 3)] &= uint8_t(~(0x80 >> (cx & 7)));
    }
  }
  // For a repeated code up to 0xFFFF the later cell replaces the earlier. Above that both pairs
  // stay, and the lookup finds the one loaded first.
  const int32_t index = int32_t(store.cells.size());
  if (code > 0xFFFF)
    store.pairs.push_back({index, code});
  else
    store.index[code] = uint16_t(index);
  store.cells.push_back(cell);
}

void Finish(TEMPLATESTORE& store) {
  // The stable sort keeps equal codes in load order.
  std::stable_sort(store.pairs.begin(), store.pairs.end(),
                   [](const TEMPLATECELLPAIR& a, const TEMPLATECELLPAIR& b) { return a.code < b.code; });
  store.cells.shrink_to_fit();
}

// 0 when the BDF font cannot serve (its message shown), else 1.
int LoadFromBdf(TEMPLATESTORE& store, const char* path) {
  std::ifstream in;
  vx::OpenUserStream(in, path, vx::kFontFileLimit);
  // Preset so that a file that does not open also gets an error text.
  int result = kBdfNoHeader;
  std::unique_ptr<BDFFONT> font(in ? ReadBDFFont(in, &result) : nullptr);
  if (result != kBdfOk || !font) {
    Message(BDFErrorText(result));
    return 0;
  }
  // 24 pixels is the most that a cell can hold.
  if (font->PixelSize() >= 25) {
    Message("Point size of the template BDF font is too big.");
    return 0;
  }
  for (const auto& g : font->glyphs) {
    // Code 0 counts only for a glyph that has a name.
    if (!g->bitmap || (g->encoding == 0 && (!g->name || !*g->name))) continue;
    char name[256];
    const int32_t code = GetBDFGlyphCode(g.get(), name, sizeof name);
    if (code == -1 || code == 0xFFFF) continue;
    AddCell(store, uint32_t(code), g->width, g->height, g->yOffset, g->rowBytes, g->bitmap);
  }
  Finish(store);
  return 1;
}

int LoadFromCompressed(TEMPLATESTORE& store, const char* path) {
  // The decoded file lives only for this call; AddCell copies the ink, so the store keeps no
  // pointer into it.
  STemplateFont file;
  if (!file.Load(path)) {
    Message("Template file in comressed format cannot be open. Select another template in Options dialog box.");
    return 0;
  }
  for (const STEMPLATEGLYPH& g : file.glyphs) {
    if (!g.bitmap || g.code == 0xFFFFFFFFu || g.code == 0xFFFF) continue;
    AddCell(store, g.code, g.width, g.height, g.yOffset, g.rowBytes, g.bitmap);
  }
  Finish(store);
  return 1;
}

int LoadFromPlain(TEMPLATESTORE& store, const char* path) {
  std::string bytes;
  if (!vx::ReadUserFile(path, &bytes, nullptr, vx::kFontFileLimit) || bytes.empty()) return 0;
  store.cells.reserve(bytes.size() / kTemplatePlainRecord + 16);
  // An incomplete record at the end is ignored. Codes here have 16 bits, so pairs stays empty and
  // no sort is needed.
  for (size_t at = 0; at + kTemplatePlainRecord <= bytes.size(); at += kTemplatePlainRecord) {
    const uint8_t* r = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    store.index[vx::GetU16LE(r)] = uint16_t(store.cells.size());
    TEMPLATECELL cell;
    std::memcpy(cell.bits, r + 2, kTemplateCellBytes);
    store.cells.push_back(cell);
  }
  store.cells.shrink_to_fit();
  return 1;
}

}  // namespace

TEMPLATESTORE& TemplateStore() {
  if (!g_store) g_store = std::make_unique<TEMPLATESTORE>();
  return *g_store;
}

void ResetTemplateFont() { g_store.reset(); }

const TEMPLATECELL* FindTemplateCell(uint32_t code) {
  const TEMPLATESTORE& store = TemplateStore();
  if (code <= 0xFFFF) {
    // An unused code holds 0xFFFF, which lies past the end of a store of up to 65,535 cells and so
    // gives null.
    const uint16_t i = store.index[code];
    return i < store.cells.size() ? &store.cells[i] : nullptr;
  }
  auto it = std::lower_bound(store.pairs.begin(), store.pairs.end(), code,
                             [](const TEMPLATECELLPAIR& p, uint32_t c) { return p.code < c; });
  if (it == store.pairs.end() || it->code != code) return nullptr;
  return size_t(it->cell) < store.cells.size() ? &store.cells[size_t(it->cell)] : nullptr;
}

// The standard file must exist even when the user's own template is chosen; without it the call
// returns 0 and leaves the store as it was.
int LoadTemplateFont(OPTIONS* options) {
  const std::string standard = FindSharedDataFile("Data", "template5.dat");
  if (standard.empty()) return 0;
  TEMPLATESTORE& store = TemplateStore();
  store = TEMPLATESTORE();
  if (options && (options->ChartStyle & kBdfChoice) && vx::KindOfPath(options->Template_BDF) == vx::PathKind::kFile) {
    const char* path = options->Template_BDF;
    const char* dot = std::strrchr(path, '.');
    // The extension alone selects the BDF loader; another file is told apart by its signature. If
    // such a file fails, the result is 0 with no return to the standard template.
    if (dot && strcasecmp(dot, ".bdf") == 0) {
      if (LoadFromBdf(store, path)) return 1;
      // The choice cannot serve: it is switched off and the standard
      // template is used.
      options->ChartStyle &= ~kBdfChoice;
      store = TEMPLATESTORE();
    } else {
      return IsCompressedTemplate(path) ? LoadFromCompressed(store, path) : LoadFromPlain(store, path);
    }
  }
  return IsCompressedTemplate(standard.c_str()) ? LoadFromCompressed(store, standard.c_str())
                                                : LoadFromPlain(store, standard.c_str());
}

bool IsCompressedTemplate(const char* path) {
  // A file shorter than 8 bytes gives a shorter head, hence the size test before the compare.
  const std::string head = vx::UserFileHead(path, 8);
  return head.size() == 8 && std::memcmp(head.data(), kSignature, 8) == 0;
}

// For three output bytes, the source 00 A0 07 09 has fill 00 and flags 101, and gives 07 00 09. An
// output length of 0 or less succeeds and writes nothing.
int CStCompression::Decompress(const uint8_t* source, int32_t sourceLength, uint8_t* output, int32_t outputLength) {
  if (outputLength <= 0) return 0;
  const int64_t flagBytes = (int64_t(outputLength) + 7) / 8;
  if (!source || sourceLength < 1 + flagBytes) return -1;
  const uint8_t fill = source[0];
  const uint8_t* flags = source + 1;
  int64_t literal = 1 + flagBytes;
  for (int32_t i = 0; i < outputLength; ++i) {
    if (flags[i >> 3] & (0x80 >> (i & 7))) {
      if (literal >= sourceLength) return -1;
      output[i] = source[literal++];
    } else {
      output[i] = fill;
    }
  }
  return 0;
}

// Works upwards in place, since each step needs the restored byte before it: 5, 3, 3 becomes 5, 6,
// 5.
void CStCompression::UndoXorDelta(uint8_t* buffer, int32_t length) {
  for (int32_t i = 1; i < length; ++i) buffer[i] ^= buffer[i - 1];
}

int STemplateFont::Load(const char* path) {
  std::string file;
  if (!path || !vx::ReadUserFile(path, &file, nullptr, vx::kFontFileLimit)) return 0;
  vx::SfntReader r(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  char signature[8];
  if (!r.Bytes(signature, 8) || std::memcmp(signature, kSignature, 8) != 0) return 0;
  version = r.U32();
  // Texts, bytes and a further list of texts that the template does not use.
  auto skipText = [&] { return r.Skip(r.U16()) && !r.Failed(); };
  for (int i = 0; i < 3; ++i)
    if (!skipText()) return 0;
  r.Skip(2);
  const int16_t texts = r.S16();
  for (int i = 0; i < texts; ++i)
    if (!skipText()) return 0;
  glyphCount = r.U32();
  r.Skip(4);
  if (r.Failed() || glyphCount == 0) return 0;
  const uint32_t tableSize = r.U32();
  // Every output byte of the table needs a flag bit of the compressed data,
  // so the count is bounded by the bytes that are there.
  if (r.Failed() || !r.Has(tableSize) || uint64_t(glyphCount) * 10 > uint64_t(tableSize) * 8) return 0;
  const uint8_t* table = r.Data() + r.Pos();
  r.Skip(tableSize);
  // The table is stored by planes: byte 0 of every glyph, then byte 1 of every glyph, and so on
  // for ten. With 3 glyphs, the width (plane 7) of glyph 1 is at 7 x 3 + 1 = 22. The XOR chain
  // runs on across the planes, so it is undone over the whole buffer at once.
  std::vector<uint8_t> planes(size_t(glyphCount) * 10);
  if (CStCompression::Decompress(table, int32_t(tableSize), planes.data(), int32_t(planes.size())) != 0) return 0;
  CStCompression::UndoXorDelta(planes.data(), int32_t(planes.size()));
  glyphs.assign(glyphCount, STEMPLATEGLYPH());
  uint64_t total = 0;
  for (uint32_t i = 0; i < glyphCount; ++i) {
    STEMPLATEGLYPH& g = glyphs[i];
    auto plane = [&](int k) { return planes[size_t(k) * glyphCount + i]; };
    g.code = uint32_t(plane(0)) << 24 | uint32_t(plane(1)) << 16 | uint32_t(plane(2)) << 8 | plane(3);
    g.rowBytes = plane(4);
    g.unused1 = plane(5);
    g.yOffset = int8_t(plane(6));
    g.width = plane(7);
    g.height = plane(8);
    g.unused2 = plane(9);
    if (g.rowBytes) total += uint64_t(g.rowBytes) * g.height;
  }
  const uint32_t bitmapSize = r.U32();
  // The flag bits bound this output too: 100 compressed bytes can stand for at most 800 bitmap
  // bytes.
  if (r.Failed() || !r.Has(bitmapSize) || total > uint64_t(bitmapSize) * 8) return 0;
  bitmaps.assign(size_t(total), 0);
  if (CStCompression::Decompress(r.Data() + r.Pos(), int32_t(bitmapSize), bitmaps.data(), int32_t(total)) != 0) {
    bitmaps.clear();
    return 0;
  }
  size_t at = 0;
  // The bitmaps lie end to end in table order, and a glyph of rowBytes 0 takes no space and keeps
  // a null bitmap. The block must not be resized after this, because the glyphs point into it.
  for (STEMPLATEGLYPH& g : glyphs) {
    if (!g.rowBytes) continue;
    uint8_t* rows = bitmaps.data() + at;
    // Each row was XORed with the one above it, so rows are restored from the top; the first is
    // stored as it is.
    for (int y = 1; y < g.height; ++y)
      for (int b = 0; b < g.rowBytes; ++b) rows[y * g.rowBytes + b] ^= rows[(y - 1) * g.rowBytes + b];
    g.bitmap = rows;
    at += size_t(g.rowBytes) * g.height;
  }
  return 1;
}
