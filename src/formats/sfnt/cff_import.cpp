// The CFF table into a FONT: header, INDEXes, Top, Font and Private DICTs,
// charset, encoding, FDSelect, the glyph loop and the hinting values.
// Every offset and count is checked against the table's bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/sfnt/cff_reader.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"

namespace vx {

namespace {

// The standard strings, read once from the data folder: the whole file at
// once, a string a line ('#' lines are comments).
const std::vector<std::string>& StandardStrings() {
  static std::once_flag once;
  static std::vector<std::string> strings;
  // Fonts may be imported on several threads: call_once lets one thread fill the list while the
  // others wait. Nothing changes it afterwards, so the c_str() pointers CffStandardString hands
  // out stay valid.
  std::call_once(once, [] {
    // Opened as binary, so line ends arrive untranslated and the '\r' of a CRLF file is cut by
    // hand below. If the file can't be opened, the text is empty and so is the list, and each
    // lookup gives null.
    std::ifstream in(ApplicationDataDir() / "sfnt" / "cff_standard_strings.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    strings.reserve(400);
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      size_t n = end - at;
      if (n > 0 && text[at + n - 1] == '\r') --n;
      // The position in the list is the string's SID. Blank lines and '#' lines add no entry, so
      // they can stand anywhere in the file without moving the numbers of the strings after them.
      if (n > 0 && text[at] != '#') strings.emplace_back(text, at, n);
      at = end + 1;
    }
  });
  return strings;
}

// The predefined charsets, read once from the data folder when a font
// first uses one.
const std::vector<uint16_t>* PredefinedCharsets() {
  static std::once_flag once;
  static std::vector<uint16_t> charsets[3];
  std::call_once(once, [] {
    std::ifstream sets(ApplicationDataDir() / "sfnt" / "cff_charsets.txt");
    std::string line;
    while (std::getline(sets, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      std::string name;
      s >> name;
      // The slot numbers are the values a Top DICT's charset operator uses for the predefined
      // sets. A line that starts with another name is skipped.
      const int which = name == "ISOAdobe" ? 0 : name == "Expert" ? 1 : name == "ExpertSubset" ? 2 : -1;
      if (which < 0) continue;
      unsigned sid;
      while (s >> sid) charsets[which].push_back(uint16_t(sid));
    }
  });
  return charsets;
}

// The bias is added to a subroutine number in a charstring to get its place in the INDEX, so that
// short negative numbers are useful too. With 500 subroutines the bias is 107, and the number -107
// calls subroutine 0.
int32_t Bias(int count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// DICT operators this reader acts on (two-byte ones as 1000 + second byte).
enum DictOp : int {
  opVersion = 0,
  opNotice = 1,
  opFullName = 2,
  opFamilyName = 3,
  opWeight = 4,
  opFontBBox = 5,
  opBlueValues = 6,
  opOtherBlues = 7,
  opFamilyBlues = 8,
  opFamilyOtherBlues = 9,
  opStdHW = 10,
  opStdVW = 11,
  opUniqueID = 13,
  opXUID = 14,
  opCharset = 15,
  opEncoding = 16,
  opCharStrings = 17,
  opPrivate = 18,
  opSubrs = 19,
  opDefaultWidthX = 20,
  opNominalWidthX = 21,
  // The 1000 keeps escaped operators apart from one-byte ones: byte 7 alone is opOtherBlues, while
  // bytes 12 7 give 1007, opFontMatrix.
  opCopyright = 1000,
  opIsFixedPitch = 1001,
  opItalicAngle = 1002,
  opUnderlinePosition = 1003,
  opUnderlineThickness = 1004,
  opFontMatrix = 1007,
  opBlueScale = 1009,
  opBlueShift = 1010,
  opBlueFuzz = 1011,
  opStemSnapH = 1012,
  opStemSnapV = 1013,
  opForceBold = 1014,
  opForceBoldThreshold = 1015,
  opMultipleMaster = 1024,
  opBlendAxisTypes = 1026,
  opROS = 1030,
  opFDArray = 1036,
  opFDSelect = 1037,
};

}  // namespace

const char* CffStandardString(int sid) {
  const auto& s = StandardStrings();
  return sid >= 0 && size_t(sid) < s.size() ? s[size_t(sid)].c_str() : nullptr;
}

// The argument is clamped, so the reference is good for any number; 7 gives the third set.
const std::vector<uint16_t>& CffPredefinedCharset(int which) { return PredefinedCharsets()[std::clamp(which, 0, 2)]; }

const char* CffErrorText(int code) { return ErrorText(ErrorDomain::kCff, code); }

bool CFF_INDEX::Read(const uint8_t* t, uint32_t size, uint32_t& pos, int& error) {
  count = 0;
  offsets.clear();
  if (uint64_t(pos) + 2 > size) {
    error = kCffEnd;
    return false;
  }
  count = uint16_t((t[pos] << 8) | t[pos + 1]);
  pos += 2;
  // An empty INDEX is its two count bytes and nothing more. It succeeds with offsets left empty,
  // so callers must test count before they use offsets[0].
  if (count == 0) return true;
  if (pos + 1 > size) {
    error = kCffEnd;
    return false;
  }
  const int offSize = t[pos++];
  if (offSize < 1 || offSize > 4) {
    error = kCffBadIndex;
    return false;
  }
  const uint64_t table = uint64_t(count + 1) * uint64_t(offSize);
  if (pos + table > size) {
    error = kCffEnd;
    return false;
  }
  offsets.resize(size_t(count) + 1);
  // Offsets count from 1 and must rise; the data they cover must be there
  // (it is when the last offset's is, the others being below it). Each is
  // read, checked and made to count from the table's start in one pass.
  const uint8_t* at = t + pos;
  // Stored offsets are 1-based, hence the minus one. With the count at byte 10, two entries,
  // one-byte offsets 1, 4, 9 and the array at 13 to 15, dataStart is 15. The offsets become 16, 19
  // and 24, and entry 0 is bytes 16 to 18.
  const uint32_t dataStart = uint32_t(pos + table) - 1;
  const uint64_t most = uint64_t(size) - dataStart;
  // Starting at 1 makes the same rising test refuse a first offset of 0. Equal neighbours pass, as
  // an entry may be empty.
  uint32_t last = 1;
  bool good = true;
  auto take = [&](size_t i, uint32_t v) {
    // The result is only gathered here, so the loops have no early exit. A bad offset may wrap in
    // the sum below, but then the whole array is thrown away after the switch.
    good &= v >= last;
    last = v;
    offsets[i] = v + dataStart;
  };
  switch (offSize) {
    case 1:
      for (size_t i = 0; i <= count; ++i) take(i, at[i]);
      break;
    case 2:
      for (size_t i = 0; i <= count; ++i, at += 2) take(i, uint32_t(at[0]) << 8 | at[1]);
      break;
    case 3:
      for (size_t i = 0; i <= count; ++i, at += 3) take(i, uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]);
      break;
    default:
      for (size_t i = 0; i <= count; ++i, at += 4)
        take(i, uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]);
      break;
  }
  if (!good || last > most) {
    error = kCffBadIndex;
    count = 0;
    offsets.clear();
    return false;
  }
  // The last offset is one past the data, which is where the next structure starts. ImportCFFBytes
  // relies on this to read four INDEXes in a row with one pos.
  pos = offsets[count];
  return true;
}

CFF_READER::CFF_READER() = default;
CFF_READER::~CFF_READER() { std::free(room_); }

void CFF_READER::LendRoom(GLYPH* g) {
  // A page to start with: it grows with the glyph that needs more, and
  // stays grown for the next ones.
  if (!room_) {
    room_ = static_cast<uint16_t*>(std::malloc(4096));
    roomBytes_ = room_ ? 4096 : 0;
  }
  // The block changes owner here: the reader forgets it, so a glyph that reallocates its buffer
  // leaves no stale pointer behind. TakeRoomBack must follow before the glyph is deleted or the
  // next one is read. If malloc failed, the glyph starts with no buffer and capacity 0.
  g->buffer = room_;
  g->capacity = roomBytes_;
  room_ = nullptr;
  roomBytes_ = 0;
}

void CFF_READER::TakeRoomBack(GLYPH* g, bool keep) {
  uint16_t* const room = g->buffer;
  const int bytes = g->capacity;
  uint16_t* kept = nullptr;
  // The outline in a block of its size rounded up to the grow step, as
  // the outline's Compact leaves it.
  const int target = (g->used + g->growStep - 1) / g->growStep * g->growStep;
  // The copy is made only for a glyph that has nodes. Its size is used rounded up: 100 bytes with
  // a grow step of 64 would give (100 + 63) / 64 * 64 = 128.
  if (keep && room && g->nodeCount > 0) {
    kept = static_cast<uint16_t*>(std::malloc(size_t(target)));
    // Nothing has been changed yet, so the glyph is still whole. room_ stays null and the next
    // LendRoom allocates a new block.
    if (!kept) return;  // the room stays with the glyph
    std::memcpy(kept, room, size_t(g->used));
  }
  // The last node's place moves with the records.
  const char* last = reinterpret_cast<const char*>(g->lastNode);
  // lastNode points into the old block, so its byte distance from the start is applied to the new
  // one. Left as it was, it would point into the room that the next glyph overwrites.
  g->lastNode =
      kept && last
          ? reinterpret_cast<NODE*>(reinterpret_cast<char*>(kept) + (last - reinterpret_cast<const char*>(room)))
          : nullptr;
  g->buffer = kept;
  g->capacity = kept ? target : 0;
  // Without a buffer the counts must say empty too, or a later walk over the records would follow
  // a null pointer.
  if (!kept) g->used = g->nodeCount = 0;
  std::free(room_);
  room_ = room;
  // The size is the one the glyph had grown the block to, not the one lent, so the next large
  // glyph needs less growing.
  roomBytes_ = room ? bytes : 0;
}

const char* CFF_READER::SidText(int sid) const {
  if (sid < 0) return nullptr;
  if (sid < 391) return CffStandardString(sid);
  // The font's own strings are numbered after the 391 standard ones: SID 391 is string 0 and SID
  // 393 is string 2. The pointer leads into stringText_, so it lasts until the next import
  // rebuilds that block.
  const size_t i = size_t(sid - 391);
  return i < stringStarts_.size() ? stringText_.data() + stringStarts_[i] : nullptr;
}

// ---------------------------------------------------------------- DICT data

int CFF_READER::NextDictOperator(const uint8_t* d, uint32_t& pos, uint32_t end) {
  // Operands collect on the shared stack until an operator byte ends the call. The caller must
  // read integers, reals or values before it calls again, since this line drops them.
  depth = 0;
  auto push = [&](int32_t v) {
    // Operands beyond the stack's size are dropped without an error. The depth stays at kStack, so
    // callers that want an exact number of operands still refuse the operator.
    if (depth < kStack) PushInt(v);
  };
  while (pos < end) {
    const uint8_t b0 = d[pos++];
    if (b0 == 12) {
      if (pos >= end) return kCffEnd;
      return 1000 + d[pos++];
    }
    if (b0 <= 27 && b0 != 28) return b0;
    if (b0 == 28) {
      if (pos + 2 > end) return kCffEnd;
      // The cast to 16 bits restores the sign: bytes 28 FF 38 (hex after the first) give 0xFF38,
      // which is -200.
      push(int16_t((d[pos] << 8) | d[pos + 1]));
      pos += 2;
    } else if (b0 == 29 || b0 == 255) {
      if (pos + 4 > end) return kCffEnd;
      push(int32_t((uint32_t(d[pos]) << 24) | (uint32_t(d[pos + 1]) << 16) | (uint32_t(d[pos + 2]) << 8) | d[pos + 3]));
      pos += 4;
    } else if (b0 == 30) {
      std::string text;
      bool ended = false;
      // Each byte holds two characters of the number and nibble F ends it: bytes 0A 5F read as
      // "0.5". The limit of 64 nibbles stops a number with no end mark, and at two characters a
      // nibble at most it also keeps the text within 128. Nibble D adds nothing.
      for (int nibbles = 0; nibbles < 64 && !ended && text.size() < 128;) {
        if (pos >= end) return kCffEnd;
        const uint8_t b = d[pos++];
        for (int half = 0; half < 2 && !ended; ++half, ++nibbles) {
          const int n = half == 0 ? b >> 4 : b & 15;
          if (n <= 9)
            text += char('0' + n);
          else if (n == 0xA)
            text += '.';
          else if (n == 0xB)
            text += 'E';
          else if (n == 0xC)
            text += "E-";
          else if (n == 0xE)
            text += '-';
          else if (n == 0xF)
            ended = true;
        }
      }
      if (!ended) return kCffBadReal;
      const float f = std::strtof(text.c_str(), nullptr);
      // Rounds to seven decimals to remove the float's noise: 0.001 is held as 0.00100000005,
      // times 10000000 is 10000.0005, and the ceiling of that less 0.5 is 10000, so exactly 0.001
      // comes back. Anything smaller than about 0.00000005 becomes 0.
      const double v = std::ceil(double(f) * 10000000.0 - 0.5) / 10000000.0;
      if (depth < kStack) PushReal(v);
    } else if (b0 == 31) {
      // An embedded charstring computes operands for the next operator.
      endFlag = 0;
      depth = 0;
      // Interpret works on the member cs_, so the current one is put aside and restored even when
      // the run fails. Reading goes on at the byte where the run stopped, and depth isn't cleared
      // afterwards, so the values left on the stack reach the next operator.
      Charstring saved = cs_;
      cs_ = {d + pos, d + end};
      budget_ = 100000;
      const int r = Interpret<false>(nullptr, 0);
      pos = uint32_t(cs_.at - d);
      cs_ = saved;
      if (r < 0) return r;
    } else if (b0 <= 246) {
      // One byte covers -107 to 107: byte 139 is 0, 32 is -107 and 246 is 107.
      push(int32_t(b0) - 139);
    } else if (b0 <= 250) {
      if (pos >= end) return kCffEnd;
      // The two-byte forms carry on where one byte ends: 247 0 is 108 and 250 255 is 3 * 256 + 255
      // + 108 = 1131. The branch below mirrors this from -108 to -1131.
      push((b0 - 247) * 256 + d[pos++] + 108);
    } else {
      if (pos >= end) return kCffEnd;
      push(-(b0 - 251) * 256 - d[pos++] - 108);
    }
  }
  // The normal end of a DICT and a number cut off by it give the same code. The DICT readers take
  // it as the end, so operands with no operator after them are ignored.
  return kCffEnd;
}

int CFF_READER::TopDict(const uint8_t* d, uint32_t pos, uint32_t end) {
  FONTINFOBLOCK& info = font->info;
  MASTERTABLE& mt = font->masters;
  for (;;) {
    const int op = NextDictOperator(d, pos, end);
    if (op == kCffEnd) return 0;
    if (op < 0) return op;
    // Two degrees of strictness: one() wants exactly one operand, top() wants at least one and its
    // users take the last.
    auto one = [&]() -> int { return depth == 1 ? 0 : depth > 1 ? kT2Overflow : kT2Underflow; };
    auto top = [&]() -> int { return depth < 1 ? kT2Underflow : 0; };
    int r = 0;
    switch (op) {
      case opVersion:
      case opNotice:
      case opCopyright:
      case opFullName:
      case opFamilyName:
      case opWeight: {
        if ((r = one()) != 0) return r;
        const char* text = SidText(integers[0] & 0xFFFF);
        // The PostScript Notice goes to the copyright and the Copyright to
        // the notice, as the Type 1 import does.
        char** field = op == opVersion      ? &info.version
                       : op == opNotice     ? &info.copyright
                       : op == opCopyright  ? &info.notice
                       : op == opFullName   ? &info.full_name
                       : op == opFamilyName ? &info.family_name
                                            : &info.weight;
        StrAssign(field, text);
        break;
      }
      case opIsFixedPitch:
      case opUniqueID:
        if ((r = top()) != 0) return r;
        if (op == opIsFixedPitch)
          info.is_fixed_pitch = uint32_t(integers[depth - 1]);
        else
          info.unique_id = integers[depth - 1];
        break;
      case opItalicAngle:
        if ((r = top()) != 0) return r;
        info.italic_angle = reals[depth - 1];
        break;
      case opUnderlinePosition:
      case opUnderlineThickness:
        if ((r = top()) != 0) return r;
        (op == opUnderlinePosition ? info.underline_position : info.underline_thickness) = int16_t(integers[depth - 1]);
        break;
      case opFontMatrix:
        if (depth != 6) return depth > 6 ? kT2Overflow : kT2Underflow;
        // The matrix is kept aside because a CID font's first Font DICT, read later, may have to
        // be multiplied by it.
        topMatrix_ = true;
        for (int k = 0; k < 6; ++k) topMatrixValues_[k] = reals[k];
        SetFontMatrix(reals);
        break;
      case opFontBBox:
        if (depth != 4) return depth > 4 ? kT2Overflow : kT2Underflow;
        for (int m = 0; m < kMaxMasters; ++m) {
          // Slots past the real masters repeat the last one: with two masters, slots 2 and up take
          // column 1. masters is still 1 until the MultipleMaster operator has been met, so a box
          // given before it fills every slot from column 0.
          const int c = std::min(m, masters - 1);
          mt.masters[m].bbox = {int16_t(values[0][c]), int16_t(values[1][c]), int16_t(values[2][c]),
                                int16_t(values[3][c])};
        }
        break;
      case opXUID:
        info.xuid_num = uint16_t(std::min(depth, 20));
        for (int i = 0; i < info.xuid_num; ++i) info.xuid[i] = uint32_t(integers[i]);
        break;
      case opCharset:
      case opEncoding:
      case opCharStrings:
      case opFDArray:
      case opFDSelect:
        // These offsets are only noted. The operators can come in any order and the tables depend
        // on one another, so ImportCFFBytes reads them once the whole DICT is done.
        if ((r = one()) != 0) return r;
        (op == opCharset       ? charsetOffset_
         : op == opEncoding    ? encodingOffset_
         : op == opCharStrings ? charStringsOffset_
         : op == opFDArray     ? fdArrayOffset_
                               : fdSelectOffset_) = integers[0];
        break;
      case opPrivate:
        if (depth != 2) return depth > 2 ? kT2Overflow : kT2Underflow;
        // The size comes first, then the offset. assign makes this the only entry, so a repeated
        // operator replaces the earlier one and an ordinary font's Private DICT is FD 0.
        privateSizes_.assign(1, integers[0]);
        privateOffsets_.assign(1, integers[1]);
        break;
      case opROS:
        cidKeyed_ = true;
        break;
      case opMultipleMaster: {
        if (depth < 5) return kCffFewMasterOperands;
        MMDESIGN* design = font->design;
        const int n = integers[0];
        // The operands are the master count, one coordinate for each axis and three more, so the
        // axes number depth - 4: six operands mean two axes, at reals[1] and reals[2].
        const int axes = std::min(depth - 4, 4);
        // The design must already have that number of axes when this operator is met. The upper
        // limit on n also protects the arrays with kMaxMasters slots.
        if (n < 2 || n > kMaxMasters || !design || axes != design->axisCount) return kCffAxisMismatch;
        masters = n;
        design->masterCount = n;
        // Masters sit at the corners of the design space, bit a of the master's number giving its
        // place on axis a. With two axes, master 2 (binary 10) is at 0 on axis 0 and 1 on axis 1.
        for (int m = 0; m < n; ++m)
          for (int a = 0; a < axes; ++a) design->masters[m].position[a] = (m >> a) & 1 ? 1.0 : 0.0;
        double position[kMaxAxes] = {};
        for (int a = 0; a < axes; ++a) position[a] = reals[1 + a];
        info.weight_vector.count = n;
        design->GetWeightVector(position, info.weight_vector);
        break;
      }
      case opBlendAxisTypes: {
        MMDESIGN* design = font->design;
        for (int i = 0; i < depth && i < kMaxAxes && design; ++i) {
          const char* name = SidText(integers[i] & 0xFFFF);
          if (i >= design->axisCount) design->AddAxis(name ? name : "");
          // The name is cut to the axis's array, and going through "%s" keeps a percent sign in it
          // from being taken as a format.
          if (design->axes[i] && name) std::snprintf(design->axes[i]->name, sizeof design->axes[i]->name, "%s", name);
        }
        break;
      }
      // Other operators are passed over; the next call of NextDictOperator clears their operands.
      default:
        break;
    }
  }
}

void CFF_READER::SetFontMatrix(const double* m) {
  for (auto& master : font->masters.masters)
    for (int k = 0; k < 6; ++k) master.font_matrix[k] = m[k];
  // The vertical scale gives the em: 0.001 makes 1000 units. A zero is never divided by, and an em
  // outside 16 to 16384 leaves the font's em as it was, though the matrix is stored.
  if (m[3] != 0) {
    const int upm = RoundToLong(1.0 / m[3]);
    if (upm >= 16 && upm <= 16384) font->info.SetUnitsPerEm(upm);
  }
}

int CFF_READER::FontDict(const uint8_t* d, uint32_t pos, uint32_t end) {
  for (;;) {
    const int op = NextDictOperator(d, pos, end);
    // A cut-off or damaged number only ends this DICT.
    if (op < 0) return 0;
    if (op == opPrivate) {
      if (depth != 2) return depth > 2 ? kT2Overflow : kT2Underflow;
      // Both lists grow together, as the import loop reads size and offset at the same index. That
      // index is the FD number passed to PrivateDict.
      privateSizes_.push_back(integers[0]);
      privateOffsets_.push_back(integers[1]);
    } else if (op == opFontMatrix && depth == 6 && !fdMatrix_) {
      // The first Font DICT's matrix gives the em, as FreeType takes it:
      // alone when the top DICT has none (a CID font of 64 units whose
      // FDArray says 1/64), else concatenated with the top DICT's.
      fdMatrix_ = true;
      double m[6];
      for (int k = 0; k < 6; ++k) m[k] = reals[k];
      // The product applies the Font DICT's matrix first and the top one second. An identity
      // matrix here with 0.001 on top gives m[3] = 0.001 and an em of 1000.
      if (topMatrix_) {
        const double* t = topMatrixValues_;
        const double product[6] = {m[0] * t[0] + m[1] * t[2],        m[0] * t[1] + m[1] * t[3],
                                   m[2] * t[0] + m[3] * t[2],        m[2] * t[1] + m[3] * t[3],
                                   m[4] * t[0] + m[5] * t[2] + t[4], m[4] * t[1] + m[5] * t[3] + t[5]};
        for (int k = 0; k < 6; ++k) m[k] = product[k];
      }
      if (m[3] != 0) {
        const int upm = RoundToLong(1.0 / m[3]);
        // The range is tested before the call, so that an unusable product leaves the top DICT's
        // matrix in place.
        if (upm >= 16 && upm <= 16384) SetFontMatrix(m);
      }
    }
  }
}

int CFF_READER::PrivateDict(const uint8_t* d, uint32_t pos, uint32_t end, int fd) {
  FONTINFOBLOCK& info = font->info;
  MASTERTABLE& mt = font->masters;
  for (;;) {
    const int op = NextDictOperator(d, pos, end);
    if (op == kCffEnd) return 0;
    if (op < 0) return op;
    auto one = [&]() -> int { return depth == 1 ? 0 : depth > 1 ? kT2Overflow : kT2Underflow; };
    // Values are stored as differences: operands -15 15 700 10 become -15, 0, 700, 710. Each
    // master keeps its own running sum, and it is added in 64 bits and wrapped, as damaged
    // operands could overflow 32.
    auto delta = [&](auto field, int32_t& count, int capacity) {
      int32_t previous[kMaxMasters] = {};
      // count isn't reset, so the Private DICTs of a CID font add to one shared list, each
      // starting its sums from 0. Values that don't fit the capacity are dropped.
      // FinishZonesAndStems sorts the mixture and removes repeats.
      for (int i = 0; i < depth && count < capacity; ++i, ++count)
        for (int m = 0; m < kMaxMasters; ++m) {
          const int c = std::min(m, masters - 1);
          previous[m] = Wrap32(int64_t(previous[m]) + values[i][c]);
          field(mt.masters[m])[count] = previous[m];
        }
    };
    auto perMaster = [&](auto field) {
      for (int m = 0; m < kMaxMasters; ++m) field(mt.masters[m]) = values[0][std::min(m, masters - 1)];
    };
    int r = 0;
    switch (op) {
      case opBlueValues:
        delta([](MASTERRECORD& m) { return m.blue_values; }, info.blue_values_num, 14);
        break;
      case opOtherBlues:
        delta([](MASTERRECORD& m) { return m.other_blues; }, info.other_blues_num, 10);
        break;
      case opFamilyBlues:
        delta([](MASTERRECORD& m) { return m.family_blues; }, info.family_blues_num, 14);
        break;
      case opFamilyOtherBlues:
        delta([](MASTERRECORD& m) { return m.family_other_blues; }, info.family_other_blues_num, 10);
        break;
      case opStemSnapH:
        delta([](MASTERRECORD& m) { return m.stem_snap_h; }, info.stem_snap_h_num, 12);
        break;
      case opStemSnapV:
        delta([](MASTERRECORD& m) { return m.stem_snap_v; }, info.stem_snap_v_num, 12);
        break;
      case opBlueScale:
        if ((r = one()) != 0) return r;
        // A zero scale is ignored and the records keep the value they had.
        if (reals[0] != 0.0)
          for (auto& m : mt.masters) m.blue_scale = reals[0];
        break;
      case opBlueShift:
        if ((r = one()) != 0) return r;
        perMaster([](MASTERRECORD& m) -> int32_t& { return m.blue_shift; });
        break;
      case opBlueFuzz:
        if ((r = one()) != 0) return r;
        perMaster([](MASTERRECORD& m) -> int32_t& { return m.blue_fuzz; });
        break;
      case opStdHW:
      case opStdVW: {
        if ((r = one()) != 0) return r;
        // The standard widths are also kept apart, with a flag that tells a given 0 from no value,
        // because FinishZonesAndStems must put them first among the stem snaps.
        int32_t* std = op == opStdHW ? stdHWValues_ : stdVWValues_;
        for (int m = 0; m < kMaxMasters; ++m) std[m] = values[0][std::min(m, masters - 1)];
        if (op == opStdHW) {
          perMaster([](MASTERRECORD& m) -> int32_t& { return m.stem_value_h; });
          stdHW_ = true;
        } else {
          perMaster([](MASTERRECORD& m) -> int32_t& { return m.stem_value_v; });
          stdVW_ = true;
        }
        break;
      }
      case opForceBold:
        if ((r = one()) != 0) return r;
        for (int m = 0; m < kMaxMasters; ++m) mt.masters[m].force_bold = uint32_t(values[0][std::min(m, masters - 1)]);
        break;
      case opForceBoldThreshold:
        if ((r = one()) != 0) return r;
        mt.forceBoldThreshold = reals[0];
        break;
      case opSubrs:
        // Unlike the other offsets, this one counts from the start of the Private DICT: a DICT at
        // 5000 with Subrs 120 has its subroutines at 5120. The sum is taken in 64 bits and
        // clamped. ImportCFFBytes reads no local subroutines for a result of 0 or less.
        if ((r = one()) != 0) return r;
        // An offset outside the table is refused when the INDEX is read.
        subrsOffsets_[size_t(fd)] =
            int32_t(std::clamp<int64_t>(int64_t(privateOffsets_[size_t(fd)]) + integers[0], -1, INT32_MAX));
        break;
      case opDefaultWidthX:
      case opNominalWidthX: {
        if ((r = one()) != 0) return r;
        auto& table = op == opDefaultWidthX ? defaultWidths_ : nominalWidths_;
        // The table grows only when an FD states a width, with zeros for the FDs skipped. It can
        // therefore be shorter than the number of FDs.
        if (table.size() <= size_t(fd)) table.resize(size_t(fd) + 1, std::vector<int32_t>(kMaxMasters, 0));
        for (int m = 0; m < kMaxMasters; ++m) table[size_t(fd)][size_t(m)] = values[0][std::min(m, masters - 1)];
        break;
      }
      default:
        break;
    }
  }
}

// ------------------------------------------------------- charset, encoding

int CFF_READER::ReadCharset(int n) {
  charset_.assign(size_t(n), 0);
  // Offsets 0 to 2 name a predefined set, as those bytes lie in the header and can't hold a
  // charset.
  if (charsetOffset_ >= 0 && charsetOffset_ <= 2) {
    const auto& pre = CffPredefinedCharset(charsetOffset_);
    const size_t k = std::min(pre.size(), size_t(n));
    std::copy(pre.begin(), pre.begin() + std::ptrdiff_t(k), charset_.begin());
    // Glyphs past the end of the set keep SID 0. The count of real entries lets the naming of a
    // CID font tell them from glyphs that do have a value.
    charsetEntries_ = k;
    return 0;
  }
  charsetEntries_ = size_t(n);
  // A negative offset is damage, not a place in the table.
  if (charsetOffset_ < 0) return kCffBadIndex;
  uint64_t pos = uint64_t(charsetOffset_);
  auto u8 = [&](uint32_t& v) {
    if (pos >= size_) return false;
    v = table_[pos++];
    return true;
  };
  auto u16 = [&](uint32_t& v) {
    // The first test keeps size_ - 2 from wrapping round to a huge number.
    if (size_ < 2 || pos > size_ - 2) return false;
    v = uint32_t((table_[pos] << 8) | table_[pos + 1]);
    pos += 2;
    return true;
  };
  uint32_t format = 0;
  if (!u8(format)) return kCffBadIndex;
  // Glyph 0 is .notdef and isn't stored in the table, so it keeps SID 0 and reading starts at
  // glyph 1.
  int g = 1;
  if (format == 0) {
    for (; g < n; ++g) {
      uint32_t sid;
      if (!u16(sid)) return kCffBadIndex;
      charset_[size_t(g)] = uint16_t(sid);
    }
  } else if (format == 1 || format == 2) {
    // Ranges are read until every glyph has a name; one that runs past the
    // glyph count stops there.
    while (g < n) {
      uint32_t first, left;
      if (!u16(first) || !(format == 1 ? u8(left) : u16(left))) return kCffBadIndex;
      // left counts the glyphs after the first: at glyph 1, first 34 and left 3 give glyphs 1 to 4
      // the SIDs 34 to 37.
      for (uint32_t k = 0; k <= left && g < n; ++k, ++g) charset_[size_t(g)] = uint16_t(first + k);
    }
  }
  // An unknown format also ends here, without an error and with SID 0 for every glyph.
  return 0;
}

void CFF_READER::ReadEncoding(int n) {
  if (encodingOffset_ == 0 || encodingOffset_ == 1) {
    font->SetEncodingKind(1);
    return;
  }
  if (!font->encoding) font->encoding = new ENCODING();
  ENCODING& e = *font->encoding;
  e.Clear();
  for (int c = 0; c < 256; ++c) e.SetName(c, nullptr);
  // A negative offset turns into a huge unsigned one, so the first read fails and the encoding
  // stays without names. Nothing here fails the import: cut-off data keeps the names set so far.
  uint64_t pos = uint64_t(encodingOffset_);
  auto u8 = [&](uint32_t& v) {
    if (pos >= size_) return false;
    v = table_[pos++];
    return true;
  };
  auto nameOf = [&](int g) -> const char* {
    if (g < 0 || g >= n) return nullptr;
    // Codes are given to glyphs and the glyphs' names come from the charset, so ReadCharset has to
    // run first.
    return SidText(charset_[size_t(g)]);
  };
  uint32_t format = 0, count = 0;
  if (u8(format) && u8(count)) {
    int g = 1;
    if ((format & 0x7F) == 0) {
      // The array holds a code for each glyph in order, from glyph 1: entry 0 is the code of glyph
      // 1.
      for (uint32_t i = 0; i < count; ++i, ++g) {
        uint32_t code;
        if (!u8(code)) break;
        if (const char* name = nameOf(g)) e.SetName(int(code), name);
      }
    } else if ((format & 0x7F) == 1) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t first, left;
        if (!u8(first) || !u8(left)) break;
        // With g at 1, first 65 and left 2 put glyphs 1, 2 and 3 at codes 65, 66 and 67. The
        // second test keeps codes below 256.
        for (uint32_t k = 0; k <= left && first + k < 256; ++k, ++g)
          if (const char* name = nameOf(g)) e.SetName(int(first + k), name);
      }
    }
    uint32_t supplements = 0;
    // The high bit of the format announces extra codes for glyphs that already have one. They
    // follow the main data directly and give a SID, not a glyph; coming last, they win over a name
    // set above.
    if ((format & 0x80) && u8(supplements))
      for (uint32_t i = 0; i < supplements; ++i) {
        uint32_t code, hi, lo;
        if (!u8(code) || !u8(hi) || !u8(lo)) break;
        const int sid = int((hi << 8) | lo);
        if (const char* name = sid ? SidText(sid) : nullptr) e.SetName(int(code), name);
      }
  }
  e.FillUnencoded();
  e.FillUnicodes();
  font->encodingId = 0;
}

int CFF_READER::ReadFDSelect(int n) {
  fdSelect_.assign(size_t(n), 0);
  // With a negative offset there is no FDSelect to read, and every glyph uses FD 0.
  if (fdSelectOffset_ < 0) return 0;
  const size_t fds = privateOffsets_.size();
  uint64_t pos = uint64_t(fdSelectOffset_);
  if (pos >= size_) return kCffBadIndex;
  const uint8_t format = table_[pos++];
  if (format == 0) {
    if (pos + uint64_t(n) > size_) return kCffBadIndex;
    for (int g = 0; g < n; ++g) {
      // The FD number later picks the glyph's local subroutines and widths, so one the FDArray
      // lacks is refused here.
      if (table_[pos + uint64_t(g)] >= fds) return kCffBadIndex;
      fdSelect_[size_t(g)] = table_[pos + uint64_t(g)];
    }
  } else if (format == 3) {
    if (pos + 2 > size_) return kCffBadIndex;
    const uint32_t ranges = uint32_t((table_[pos] << 8) | table_[pos + 1]);
    pos += 2;
    // A range takes three bytes, and a two-byte end mark follows the last. This check covers both,
    // which lets the loop read at + 4 without another.
    if (pos + uint64_t(ranges) * 3 + 2 > size_) return kCffBadIndex;
    for (uint32_t r = 0; r < ranges; ++r) {
      const uint64_t at = pos + uint64_t(r) * 3;
      const uint32_t first = uint32_t((table_[at] << 8) | table_[at + 1]);
      const uint8_t fd = table_[at + 2];
      // A range ends where the next one starts, and the last ends at the end mark. Ranges (0, FD
      // 0) and (10, FD 1) with end mark 20 give glyphs 0 to 9 FD 0 and 10 to 19 FD 1.
      const uint32_t next = uint32_t((table_[at + 3] << 8) | table_[at + 4]);
      // Ranges must rise and name an FD the FDArray has.
      if (fd >= fds || next < first || (r == 0 && first != 0)) return kCffBadIndex;
      for (uint32_t g = first; g < next && g < uint32_t(n); ++g) fdSelect_[g] = fd;
    }
  }
  return 0;
}

// ------------------------------------------------------------------ import

int CFF_READER::ImportCFFFont(TTF_FILE* file, uint32_t offset, uint32_t length, FONT* f, CffProgress progress) {
  if (!f) return kCffNoFont;
  if (!file || file->Seek(int32_t(offset), 0) != int32_t(offset)) return kCffEnd;
  bytes_.resize(length);
  if (length && file->Read(bytes_.data(), int32_t(length)) != int32_t(length)) return kCffEnd;
  return ImportCFFBytes(bytes_.data(), length, f, progress);
}

int CFF_READER::ImportCFFBytes(const uint8_t* bytes, uint32_t size, FONT* f, CffProgress progress) {
  if (!f) return kCffNoFont;
  font = f;
  // The bytes are borrowed, not copied, and ReadCharset and the others go through table_. The
  // caller must keep them alive for the whole import; ImportCFFFont holds them in bytes_.
  table_ = bytes;
  size_ = size;
  cidKeyed_ = false;
  topMatrix_ = fdMatrix_ = false;
  if (size < 4) return kCffEnd;
  // Byte 2 is the header's own size, and the name, Top DICT, string and global subroutine INDEXes
  // follow from there without gaps. They must be read in this order, since each is found only by
  // reading the one before.
  uint32_t pos = bytes[2];
  int error = 0;
  CFF_INDEX names, tops, strings;
  if (!names.Read(bytes, size, pos, error)) return error;
  if (names.count == 0) return kCffNoName;
  StrAssign(&font->info.font_name,
            std::string(reinterpret_cast<const char*>(bytes + names.offsets[0]), names.Length(0)).c_str());
  if (!tops.Read(bytes, size, pos, error)) return error;
  if (tops.count == 0 || tops.Length(0) == 0) return kCffNoTopDict;
  if (!strings.Read(bytes, size, pos, error)) return error;
  if (!globalSubrs_.Read(bytes, size, pos, error)) return error;
  globalBias_ = Bias(globalSubrs_.count);
  // The strings, each ended by a zero byte, in one block written through
  // once (the index's data is room enough for them and their ends).
  stringStarts_.clear();
  stringStarts_.reserve(size_t(strings.count));
  // Strings of 3 and 4 bytes take 3 + 4 + 2 = 9 bytes, with starts 0 and 4. If the second ends in
  // a newline, only 3 of its bytes are kept and the final resize makes the block 8 long.
  stringText_.assign(strings.count > 0
                         ? size_t(strings.offsets[size_t(strings.count)] - strings.offsets[0]) + size_t(strings.count)
                         : 0,
                     '\0');
  char* const block = stringText_.data();
  char* w = block;
  for (int i = 0; i < strings.count; ++i) {
    // A string ends at a zero byte, without the control characters that
    // trail it.
    const char* text = reinterpret_cast<const char*>(bytes + strings.offsets[size_t(i)]);
    const void* zero = std::memchr(text, 0, strings.Length(i));
    size_t n = zero ? size_t(static_cast<const char*>(zero) - text) : strings.Length(i);
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
    stringStarts_.push_back(uint32_t(w - block));
    std::memcpy(w, text, n);
    w[n] = '\0';
    w += n + 1;
  }
  stringText_.resize(size_t(w - block));
  // A font has one master until its Top DICT says otherwise. The strings must be in place by now,
  // because TopDict looks up SIDs as it goes.
  masters = 1;
  if (int r = TopDict(bytes, tops.offsets[0], tops.offsets[1]); r < 0) return r;
  MMDESIGN* design = font->design;
  if (masters == 1) {
    std::snprintf(design->masters[0].name, sizeof design->masters[0].name, "Untitled");
  } else {
    for (int m = 0; m < masters; ++m) {
      design->MakeMasterName(m);
      design->masters[m].number = m + 1;
    }
  }
  if (cidKeyed_ && fdArrayOffset_ >= 0) {
    // A CID font takes its Private DICTs from the FDArray. One named by the Top DICT is dropped,
    // or every FD number would be off by one.
    privateSizes_.clear();
    privateOffsets_.clear();
    CFF_INDEX fdArray;
    uint32_t at = uint32_t(fdArrayOffset_);
    // An offset past the end skips the Read and leaves error at 0, hence the fallback code.
    if (uint64_t(fdArrayOffset_) > size || !fdArray.Read(bytes, size, at, error)) return error ? error : kCffBadIndex;
    for (int i = 0; i < fdArray.count; ++i)
      if (int r = FontDict(bytes, fdArray.offsets[size_t(i)], fdArray.offsets[size_t(i) + 1]); r < 0) return r;
  }
  const size_t fds = privateOffsets_.size();
  subrsOffsets_.assign(fds, 0);
  for (size_t fd = 0; fd < fds; ++fd) {
    const int64_t start = privateOffsets_[fd], length = privateSizes_[fd];
    // Added in 64 bits, so a large offset and size can't wrap to a small sum. PrivateDict depends
    // on this check, since it looks no further than the end it is given.
    if (start < 0 || length < 0 || start + length > int64_t(size)) return kCffBadIndex;
    if (int r = PrivateDict(bytes, uint32_t(start), uint32_t(start + length), int(fd)); r < 0) return r;
  }
  localSubrs_.clear();
  localBias_.assign(fds, 0);
  for (size_t fd = 0; fd < fds; ++fd) {
    // Each FD gets an entry, null when it has no local subroutines, so that the list and
    // localBias_ can be indexed by FD number.
    localSubrs_.emplace_back();
    if (subrsOffsets_[fd] <= 0) continue;
    if (subrsOffsets_[fd] > int32_t(size)) return kCffBadIndex;
    auto index = std::make_unique<CFF_INDEX>();
    uint32_t at = uint32_t(subrsOffsets_[fd]);
    if (!index->Read(bytes, size, at, error)) return error;
    localBias_[fd] = Bias(index->count);
    localSubrs_[fd] = std::move(index);
  }
  if (charStringsOffset_ < 0 || charStringsOffset_ > int32_t(size)) return kCffBadIndex;
  CFF_INDEX charStrings;
  uint32_t at = uint32_t(charStringsOffset_);
  if (!charStrings.Read(bytes, size, at, error)) return error;
  const int n = charStrings.count;
  // This has to come before ReadFDSelect, which refuses any FD number not below the count of
  // Private DICTs.
  if (fds == 0 && n > 0) {
    // A font without a Private DICT still has one (empty) FD.
    privateOffsets_.assign(1, 0);
    privateSizes_.assign(1, 0);
    localSubrs_.emplace_back();
    localBias_.assign(1, 0);
  }
  if (int r = ReadFDSelect(n); r < 0) return r;
  if (progress) {
    // The two numbers live on the stack, so the callback may use the pointer only during the call.
    const int32_t range[2] = {0, n};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  if (int r = ReadCharset(n); r < 0) return r;
  ReadEncoding(n);
  font->glyphs->Grow(n);
  int result = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t length = charStrings.Length(i);
    GLYPH* g = nullptr;
    // An empty charstring makes no glyph, but its null is still appended below, so later glyphs
    // keep their numbers.
    if (length > 0) {
      g = new GLYPH(masters);
      // The outline is built in the reader's room and copied out once
      // whole: no block for each glyph grown and then shrunk.
      LendRoom(g);
      char name[64];
      // In an ordinary font the charset holds SIDs of names, in a CID font it holds CIDs: a glyph
      // with the value 120 is named "cid120". One beyond the charset is named after its index,
      // such as "__300".
      if (!cidKeyed_) {
        const char* text = size_t(i) < charset_.size() ? SidText(charset_[size_t(i)]) : nullptr;
        if (text && *text) {
          g->SetName(text, false);
        } else {
          font->FormatNewGlyphName(i, name, false);
          g->SetName(name, false);
        }
      } else {
        if (i == 0)
          std::snprintf(name, sizeof name, ".notdef");
        else if (size_t(i) < charsetEntries_)
          std::snprintf(name, sizeof name, "cid%d", int(charset_[size_t(i)]));
        else
          std::snprintf(name, sizeof name, "__%d", i);
        g->SetName(name, false);
      }
      g->hints = new GLYPHHINTS(masters);
      fdIndex = fdSelect_[size_t(i)];
      const int r = RunCharstring(g, bytes + charStrings.offsets[size_t(i)], length);
      // A glyph that can't be read ends the import at once, without the closing steps. The room
      // goes back to the reader before the glyph is deleted, so it keeps one owner.
      if (r < 0) {
        TakeRoomBack(g, false);
        delete g;
        return r;
      }
      if (!g->Present(6)) {
        delete g->hints;
        g->hints = nullptr;
      }
      g->MarkSmoothNodes(0);
      // Fractional positions stay beside the whole-unit outline.
      if (!fractional_) {
        // Nothing kept (as TakeExactPoints leaves it: no point was kept).
        exactGlyph_ = nullptr;
        exactUnkept_ = 0;
      } else if (std::vector<int32_t> exact = TakeExactPoints(); !exact.empty()) {
        g->SetExactPoints(std::move(exact));
      }
      // Stem edges are kept only when one has a fraction (the glyph's next
      // run clears those of any other).
      if (fractionalStems_) {
        std::vector<int32_t> exactH, exactV;
        TakeExactStems(exactH, exactV);
        g->SetExactStems(std::move(exactH), std::move(exactV));
      }
      g->UpdateHintReplaceFlags();
      TakeRoomBack(g, true);
      g->InvalidateIndex();
      g->MarkReadWithoutHints();
    }
    font->glyphs->Append(&g, 1);
    // The callback is asked at every 20th glyph and a nonzero answer stops the loop. The glyphs
    // read so far stay, and the closing steps still run on them.
    if (progress && i % 20 == 0 && progress(1, i) != 0) {
      result = kCffCancelled;
      break;
    }
  }
  font->InvalidateNameIndex();
  // Every glyph stays (layout tables count them by identifier): a name the
  // charset gives twice becomes unique instead.
  if (!cidKeyed_) font->RenameDuplicateNames();
  // A composite may use glyphs that come after it, and they are found by name. So this waits until
  // all glyphs are in the font and duplicate names have been changed.
  ResolveComponents();
  FinishZonesAndStems();
  return result;
}

void CFF_READER::ResolveComponents() {
  // Few fonts have accented glyphs made of two others: the standard
  // encoding that names their parts is read at the first one.
  std::unique_ptr<ENCODING> standard;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->components || !g->Present(32)) continue;
    if (!standard) {
      standard = std::make_unique<ENCODING>();
      ENCODINGLIBRARY::GetStandardEncoding(*standard);
    }
    // On entry index is a code in the standard encoding, on exit a glyph number: 65 becomes "A"
    // and then the place of A in this font. A second run would take the glyph numbers for codes.
    // The loop goes backwards because RemoveAt moves the later parts down.
    for (int c = g->components->count - 1; c >= 0; --c) {
      SEACDATA& s = g->components->data[c];
      const char* name = s.index >= 0 && s.index < standard->Count() ? standard->GetName(s.index) : nullptr;
      int index = -1;
      if (name && font->FindGlyphByName(name, &index, 1) && index >= 0)
        s.index = index;
      else
        g->components->RemoveAt(c);
    }
  }
}

void CFF_READER::FinishZonesAndStems() {
  FONTINFOBLOCK& info = font->info;
  MASTERTABLE& mt = font->masters;
  const int M = masters;
  for (int m = 0; m < kMaxMasters; ++m) {
    MASTERRECORD& r = mt.masters[m];
    std::sort(r.family_blues, r.family_blues + info.family_blues_num);
    std::sort(r.family_other_blues, r.family_other_blues + info.family_other_blues_num);
    std::sort(r.blue_values, r.blue_values + info.blue_values_num);
    std::sort(r.other_blues, r.other_blues + info.other_blues_num);
  }
  // Zones equal in every master to the one before go; zones that touch in
  // every master join.
  auto merge = [&](auto field, int32_t& count) {
    // One pair has nothing to merge with, and an empty list must not come out with one pair kept.
    if (count <= 2) return;
    int kept = 1;  // pairs kept
    for (int p = 1; p < count / 2; ++p) {
      bool equal = true, touching = true;
      for (int m = 0; m < M; ++m) {
        int32_t* v = field(mt.masters[m]);
        equal = equal && v[2 * p] == v[2 * (kept - 1)] && v[2 * p + 1] == v[2 * (kept - 1) + 1];
        // Each pair is compared with the last kept one: -15 0, 0 10, 700 710 becomes -15 10, 700
        // 710 and count goes from 6 to 4. The masters share one count, so a pair goes or joins
        // only if it does so in all of them.
        touching = touching && v[2 * (kept - 1) + 1] == v[2 * p];
      }
      if (equal) continue;
      for (int m = 0; m < M; ++m) {
        int32_t* v = field(mt.masters[m]);
        if (touching) {
          v[2 * (kept - 1) + 1] = v[2 * p + 1];
        } else {
          v[2 * kept] = v[2 * p];
          v[2 * kept + 1] = v[2 * p + 1];
        }
      }
      if (!touching) ++kept;
    }
    count = kept * 2;
  };
  merge([](MASTERRECORD& r) { return r.blue_values; }, info.blue_values_num);
  merge([](MASTERRECORD& r) { return r.other_blues; }, info.other_blues_num);
  // Called after both merges, so the lists in the font it is given are already sorted and joined.
  ZonesFromBlueValues(*font);
  // The standard stem goes first in the stem snaps of every master.
  auto stems = [&](auto field, int32_t& count, bool seen, const int32_t* std) {
    if (count == 0) {
      if (!seen) return;
      for (int m = 0; m < kMaxMasters; ++m) field(mt.masters[m])[0] = std[m];
      count = 1;
      return;
    }
    for (int m = 0; m < M; ++m) std::sort(field(mt.masters[m]), field(mt.masters[m]) + count);
    int kept = 1;
    for (int i = 1; i < count; ++i) {
      bool same = true;
      for (int m = 0; m < M; ++m) same = same && field(mt.masters[m])[i] == field(mt.masters[m])[kept - 1];
      // A value goes only when it repeats in every master; dropping it in one alone would shift
      // that master's widths against the others'.
      if (same) continue;
      for (int m = 0; m < M; ++m) field(mt.masters[m])[kept] = field(mt.masters[m])[i];
      ++kept;
    }
    count = kept;
    if (!seen) return;
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
      bool all = true;
      for (int m = 0; m < M; ++m) all = all && field(mt.masters[m])[i] == std[m];
      if (all) at = i;
    }
    // A full list makes room by losing its last value.
    if (at < 0 && count >= 12) at = count - 1;
    // The slot at the found place is closed, the list moves up by one and the standard stem takes
    // slot 0. With 80 90 100 and stem 90 the result is 90 80 100, the count unchanged; with stem
    // 85 it is 85 80 90 100 and the count grows to 4.
    for (int m = 0; m < kMaxMasters; ++m) {
      int32_t* v = field(mt.masters[m]);
      const int n = at >= 0 ? count - 1 : count;
      if (at >= 0) std::copy(v + at + 1, v + count, v + at);
      std::copy_backward(v, v + n, v + n + 1);
      v[0] = std[m];
    }
    if (at < 0) ++count;
  };
  stems([](MASTERRECORD& r) { return r.stem_snap_h; }, info.stem_snap_h_num, stdHW_, stdHWValues_);
  stems([](MASTERRECORD& r) { return r.stem_snap_v; }, info.stem_snap_v_num, stdVW_, stdVWValues_);
  // TrueType stems from the stem snaps of the first master; a width that is
  // not positive (damaged data) makes no stem.
  auto trueTypeStems = [&](const int32_t* widths, int count, EXARRAY<TTINFO_STEMRECORD>& out, const char* format) {
    // k counts only the widths accepted, so a skipped one leaves no gap in the records.
    int k = 0;
    for (int i = 0; i < count; ++i) {
      if (widths[i] <= 0 || widths[i] > 32767) continue;
      TTINFO_STEMRECORD rec(widths[i], 1000);
      std::snprintf(rec.name, sizeof rec.name, format, widths[i]);
      *out.GetAt(k++) = rec;
    }
  };
  trueTypeStems(mt.masters[0].stem_snap_h, info.stem_snap_h_num, font->ttInfo.hstem_data, "y: %d");
  trueTypeStems(mt.masters[0].stem_snap_v, info.stem_snap_v_num, font->ttInfo.vstem_data, "X: %d");
}

// -------------------------------------------------------------------- fvar

int CFF_READER::ReadFvar(const uint8_t* b, uint32_t size, FONT* f) {
  if (!f) return kCffNoFont;
  font = f;
  // A read past the end gives 0 and not an error, so the size checks below decide what counts as
  // cut off.
  auto u16 = [&](uint64_t at) -> uint32_t { return at + 2 <= size ? uint32_t((b[at] << 8) | b[at + 1]) : 0; };
  auto u32 = [&](uint64_t at) -> uint32_t { return (u16(at) << 16) | u16(at + 2); };
  if (size < 16) return kCffEnd;
  const uint32_t dataOffset = u16(4), axisCount = u16(8), instanceCount = u16(12), instanceSize = u16(14);
  MMDESIGN* design = font->design;
  // Axes beyond kMaxAxes are left out, but the full axisCount is still needed to find the
  // instances, which follow all the axis records.
  const int axes = int(std::min<uint32_t>(axisCount, kMaxAxes));
  design->ClearAxes();
  for (int a = 0; a < axes; ++a) {
    const uint64_t at = uint64_t(dataOffset) + uint64_t(a) * 20;
    if (at + 20 > size) return kCffEnd;
    design->AddAxis("");
    // Two points map the axis to the design space: its minimum to 0 and its maximum to 1. A weight
    // axis from 200 to 900 has 200 at 0.0 and 900 at 1.0.
    design->mapCount[a] = 2;
    design->map[a][0] = {double(u32(at + 4) >> 16), 0.0};
    design->map[a][1] = {double(u32(at + 12) >> 16), 1.0};
  }
  font->instances.SetSize(0);
  for (uint32_t i = 0; i < instanceCount; ++i) {
    // Instances are stepped by the size the table states, since a record may carry more than its
    // coordinates. The coordinates start 4 bytes in, after the name identifier and flags.
    const uint64_t at = uint64_t(dataOffset) + uint64_t(i) * instanceSize + uint64_t(axisCount) * 20;
    // A cut-off instance list only ends the loop and the instances before it are kept, while a
    // cut-off axis above fails the whole read.
    if (at + 4 + uint64_t(axes) * 4 > size) break;
    MMINSTANCE inst{};
    double position[kMaxAxes] = {};
    for (int a = 0; a < axes; ++a) inst.position[a] = position[a] = double(u32(at + 4 + uint64_t(a) * 4) >> 16);
    WEIGHTVECTOR w;
    design->GetWeightVector(position, w);
    char name[256];
    design->MakeInstanceName(name, sizeof name, " ", w, " ");
    // Instance names hold 31 characters.
    name[sizeof inst.name - 1] = 0;
    std::memcpy(inst.name, name, sizeof inst.name);
    font->instances.Append(&inst, 1);
  }
  return 0;
}

}  // namespace vx
