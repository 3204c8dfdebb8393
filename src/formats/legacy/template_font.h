// The template font: small pictures of characters, one 24 x 24 one-bit cell
// per Unicode value, that the font window draws in the cells of glyphs. The
// cells are loaded once from the data file "template5.dat" of the shared
// "Data" folder (plain records, or the compressed form), or from a BDF font
// chosen in the preferences, and live until the program ends.
//
// A cell is 72 bytes: 24 rows of 3 bytes from the top, the most significant
// bit of a byte leftmost; a 0 bit is black and a 1 bit white. Row 19 is the
// baseline of the characters drawn from a BDF font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class OPTIONS;

constexpr int kTemplateCellSize = 24;
constexpr int kTemplateCellBytes = 72;
constexpr int kTemplatePlainRecord = 74;  // 16-bit code (little-endian) + cell

struct TEMPLATECELL {
  uint8_t bits[kTemplateCellBytes];
};

struct TEMPLATECELLPAIR {
  int32_t cell;
  uint32_t code;
};

// The three stores of the loaded template.
struct TEMPLATESTORE {
  std::vector<TEMPLATECELL> cells;                                     // in load order
  std::vector<uint16_t> index = std::vector<uint16_t>(65536, 0xFFFF);  // code below 65,536 to cell
  std::vector<TEMPLATECELLPAIR> pairs;                                 // codes from 65,536 up, by code
};

TEMPLATESTORE& TemplateStore();
// Empties the stores (for tests; the program loads once).
void ResetTemplateFont();
// The cell of a code, or null.
const TEMPLATECELL* FindTemplateCell(uint32_t code);

// Fills the stores; 1 when a template was loaded, else 0. The preferences,
// when given, may choose a template file of the user's (ChartStyle and
// Template_BDF); a BDF file that cannot serve switches that choice off in
// them.
int LoadTemplateFont(OPTIONS* preferences = nullptr);
// Shows the load's messages (a message box with an "OK" button in the
// program); without one they are dropped.
extern void (*TemplateFontMessage)(const char* text);

// The compressed template file, as far as the loader uses it.
struct STEMPLATEGLYPH {
  uint32_t code = 0;
  uint8_t rowBytes = 0;
  uint8_t unused1 = 0;
  int8_t yOffset = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t unused2 = 0;
  const uint8_t* bitmap = nullptr;  // rowBytes x height bytes in the block
};

class STemplateFont {
 public:
  uint32_t version = 0;
  uint32_t glyphCount = 0;
  std::vector<STEMPLATEGLYPH> glyphs;
  std::vector<uint8_t> bitmaps;

  STemplateFont() = default;
  virtual ~STemplateFont() = default;
  // 1 on success, 0 when the file is not a complete compressed template.
  int Load(const char* path);
};

class CStCompression {
 public:
  virtual ~CStCompression() = default;
  // First byte: the fill value; then one flag bit per output byte (most
  // significant first), a set flag taking the next literal byte, which
  // follow the flags. 0 on success, -1 when the source is too short.
  static int Decompress(const uint8_t* source, int32_t sourceLength, uint8_t* output, int32_t outputLength);
  // From the second byte on, each byte is XORed with the restored one before.
  static void UndoXorDelta(uint8_t* buffer, int32_t length);
};

// True when the file opens and begins with the signature "VXNwTmpl".
bool IsCompressedTemplate(const char* path);
