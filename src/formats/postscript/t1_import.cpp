// Type 1 reader: stream forms, eexec decryption, tokenizer and value readers.
#include "formats/postscript/t1_import.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ps_keywords.h"
#include "formats/postscript/t1_crypt.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

// Decrypts in place from the first byte on. The key is a copy that moves on with each byte, so a
// call starts a fresh run without touching the caller's key, and one encrypted run has to be
// passed whole, not in pieces with the same key.
void T1DecryptBytes(uint8_t* bytes, size_t n, uint16_t key) {
  for (size_t i = 0; i < n; ++i) bytes[i] = T1Decrypt(bytes[i], key);
}

void T1EncryptBytes(uint8_t* bytes, size_t n, uint16_t key) {
  for (size_t i = 0; i < n; ++i) bytes[i] = T1Encrypt(bytes[i], key);
}

namespace {

bool IsHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Looks at the first digit position only: one sign and one point may stand before it, so "-.5" and
// "3e2" count as numbers, while "-", "." and "def" do not.
bool IsNumberToken(const char* t) {
  if (*t == '+' || *t == '-') ++t;
  if (*t == '.') ++t;
  return *t >= '0' && *t <= '9';
}

}  // namespace

// When the file cannot be read the object is still usable: Reset runs on an empty stream, AtEnd is
// true at once, and IsOpen and OpenFailure tell what happened.
T1IMPORT::T1IMPORT(const char* filePath) {
  if (filePath) {
    std::snprintf(path, sizeof(path), "%s", filePath);
    std::vector<uint8_t> bytes;
    opened_ = vx::ReadUserFile(filePath, &bytes, &openFailure_, kFileLimit);
    if (opened_) LoadSegments(bytes.data(), bytes.size());
  }
  Reset();
}

T1IMPORT::T1IMPORT(const uint8_t* bytes, size_t size) {
  opened_ = true;
  LoadSegments(bytes, size);
  Reset();
}

// The subroutine bytes come from malloc in ReadSubrs and the string buffer from malloc in Reset,
// hence free for both, but delete for the glyph.
T1IMPORT::~T1IMPORT() {
  for (int i = 0; i < subrs.count; ++i) std::free(subrs.data[i].bytes);
  delete tempGlyph;
  std::free(stringBuffer);
}

// A PFB file becomes one flat byte sequence without its segment headers;
// the ranges of binary segments are kept, since entering one switches
// decryption on.
void T1IMPORT::LoadSegments(const uint8_t* bytes, size_t size) {
  data_.clear();
  binaryRanges_.clear();
  segmentError_ = false;
  segmented_ = size >= 2 && bytes[0] == 0x80 && bytes[1] == 0x01;
  if (size < 2 || bytes[0] != 0x80 || bytes[1] != 0x01) {
    data_.assign(bytes, bytes + size);
    return;
  }
  size_t p = 0;
  while (p < size) {
    if (bytes[p] != 0x80 || p + 1 >= size) {
      segmentError_ = true;
      return;
    }
    const int type = bytes[p + 1];
    // Type 3 marks the end of the file and has no length field, so it must be handled before the
    // test that asks for a full six-byte header.
    if (type == 3) return;
    if ((type != 1 && type != 2) || p + 6 > size) {
      segmentError_ = true;
      return;
    }
    // A header is 0x80, the type and a four-byte little-endian length: 80 01 10 00 00 00 announces
    // 16 bytes of text.
    const size_t length = vx::GetU32LE(bytes + p + 2);
    p += 6;
    const size_t available = std::min(length, size - p);
    // Must run before the insert below, while data_.size() is still the flat position where this
    // segment will start. The end of the range is exclusive.
    if (type == 2) binaryRanges_.emplace_back(data_.size(), data_.size() + available);
    data_.insert(data_.end(), bytes + p, bytes + p + available);
    p += available;
    if (available < length) {
      segmentError_ = true;  // cut off inside a segment
      return;
    }
  }
}

// Rewinds to the first byte and restores the reading defaults. A segment error found on loading is
// set again, since it belongs to the data. Subroutines, composite records and duplicate names
// already collected are not cleared here, and the string buffer is allocated once and reused.
void T1IMPORT::Reset() {
  textForm = segmented_ ? 0 : 1;
  error = segmentError_ ? errSegment : errNone;
  braceDepth = 0;
  pushedBack_ = false;
  pushed_ = 0;
  decrypting = hex = inBinary = 0;
  flexUsed = 0;
  seacGlyphIndices = 0;
  pos_ = 0;
  lenIV = 4;
  masterCount = 1;
  eexecKey = kEexecKey;
  std::snprintf(endToken, sizeof(endToken), "ND");
  if (!stringBuffer) stringBuffer = static_cast<char*>(std::malloc(kStringSize));
}

// The result is one more than the keyword's index, which leaves 0 for "not a keyword". Callers
// take the 1 off before comparing with a kw constant, as ReadFontName does.
int T1IMPORT::LookupKeyword(const char* token) {
  InitKeywordTable();
  const size_t n = std::strlen(token);
  if (n > 24) return 0;
  return FindKeyword(token, n) + 1;
}

// The progress callback is asked when the position is a multiple of 1024. A nonzero answer sets
// errCancel but the byte is still delivered; the reading loops stop because they test `error`.
int T1IMPORT::RawByte() {
  if (AtEnd()) return -1;
  if (progress && pos_ % 1024 == 0 && progress(1, static_cast<intptr_t>(pos_))) error = errCancel;
  return data_[pos_++];
}

// Hex text may be broken by spaces and line ends anywhere, even between the two digits of one
// byte, so everything below 33 is passed over.
int T1IMPORT::HexDigitByte() {
  int c;
  do {
    c = RawByte();
    if (c < 0) return -1;
  } while (c < 33);
  if (c & 0x80) {
    error = errHexDigit;
    return -1;
  }
  return c;
}

// The result is sign-extended: byte 0xE9 comes back as -23, so a caller that wants the value 0 to
// 255 casts to uint8_t. The end of the data also gives 0, which is why callers test AtEnd instead
// of the result.
int T1IMPORT::ReadByte() {
  int b;
  if (decrypting && hex) {
    const int d1 = HexDigitByte();
    if (d1 < 0) return 0;
    const int d2 = HexDigitByte();
    if (d2 < 0) return 0;
    b = T1Decrypt(static_cast<uint8_t>(HexValue(d1) * 16 + HexValue(d2)), eexecKey);
  } else {
    b = RawByte();
    if (b < 0) return 0;
    if (decrypting) b = T1Decrypt(static_cast<uint8_t>(b), eexecKey);
  }
  // pos_ already points at the next byte here, so decryption is on before the first encrypted byte
  // is read. With a binary range starting at 500, reading byte 499 switches it on, and byte 499
  // itself is still returned as plain text.
  if (!textForm) {
    inBinary = 0;
    for (const auto& r : binaryRanges_)
      if (pos_ >= r.first && pos_ < r.second) inBinary = 1;
    if (inBinary) decrypting = 1;
  }
  return static_cast<signed char>(b);
}

bool T1IMPORT::ReadBytes(uint8_t* buffer, int n) {
  if (n <= 0) return error == errNone;
  // In hex form the number of source characters for n bytes is not known in advance, so the block
  // copy below cannot be used.
  if (hex && decrypting) {
    for (int i = 0; i < n; ++i) {
      if (AtEnd() || error) return false;
      buffer[i] = static_cast<uint8_t>(ReadByte());
    }
    return error == errNone;
  }
  // Too few bytes left: the stream is moved to its end, so that AtEnd also tells later readers
  // that the data was cut off.
  if (data_.size() - pos_ < static_cast<size_t>(n)) {
    pos_ = data_.size();
    return false;
  }
  // A block can jump over the multiples of 1024 that RawByte looks for, so crossing one counts:
  // from 1000 with n = 100 the quotient goes from 0 to 1 and the callback is asked.
  if (progress && (pos_ / 1024) != ((pos_ + n) / 1024) && progress(1, static_cast<intptr_t>(pos_))) error = errCancel;
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  if (decrypting)
    for (int i = 0; i < n; ++i) buffer[i] = T1Decrypt(buffer[i], eexecKey);
  if (!textForm) {
    for (const auto& r : binaryRanges_)
      if (pos_ >= r.first && pos_ < r.second) inBinary = decrypting = 1;
  }
  return error == errNone;
}

// Splits the stream into delimiters, names with their slash, plain words, and comments as one
// token up to the line end. Returns 0 when nothing is left or an error is set. A delimiter that
// ends a word is kept in pushed_ for the next call, so "/FontName/Foo" gives two tokens.
int T1IMPORT::ReadToken(char* buf) {
  int n = 0;
  int c = 0;
  buf[0] = 0;
  if (pushedBack_) {
    pushedBack_ = false;
    // A pushed-back slash is the start of a name, so reading goes on behind it; the other
    // delimiters are complete tokens.
    if (pushed_ != '/') {
      buf[0] = pushed_;
      buf[1] = 0;
      return 1;
    }
    buf[n++] = '/';
  }
  if (n == 0) {
    do {
      if (AtEnd() || error) return 0;
      c = ReadByte();
    } while (c <= 32);
    if (std::strchr("{}[]()<>", c)) {
      buf[0] = static_cast<char>(c);
      buf[1] = 0;
      return 1;
    }
    buf[n++] = static_cast<char>(c);
    if (c == '%') {
      while (!AtEnd() && !error) {
        c = ReadByte();
        if (c == '\r' || c == '\n') break;
        if (n < kTokenSize - 1) buf[n++] = static_cast<char>(c);
      }
      buf[n] = 0;
      return 1;
    }
  }
  while (!AtEnd() && !error) {
    c = ReadByte();
    if (n >= kTokenSize - 1) break;  // the byte read now is dropped
    // Exactly one white byte after the word is consumed. ReadSubrs and ReadCharStrings depend on
    // this: binary data starts right after the single space behind the read operator, and skipping
    // more would eat data bytes that look like white space.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    // Must come before the strchr below, which would match a zero byte against the terminator of
    // its own list and push it back as a delimiter.
    if (c == 0) break;
    if (std::strchr("{}[]()<>/", c)) {
      pushedBack_ = true;
      pushed_ = static_cast<char>(c);
      break;
    }
    buf[n++] = static_cast<char>(c);
  }
  buf[n] = 0;
  return 1;
}

// Understands the PostScript radix form for bases 8, 10 and 16: "16#1F" gives 31 and "8#17" gives
// 15. Another base is read as decimal. A missing or non-numeric token gives 0 without setting an
// error.
int32_t T1IMPORT::ReadInt() {
  char token[kTokenSize];
  if (!ReadToken(token)) return 0;
  const char* hash = std::strchr(token, '#');
  if (!hash) return static_cast<int32_t>(std::strtol(token, nullptr, 10));
  const long base = std::strtol(token, nullptr, 10);
  const char* digits = hash + 1;
  const int radix = (base == 16 || base == 8 || base == 10) ? static_cast<int>(base) : 10;
  while (*digits == '0') ++digits;
  if (!*digits) return 0;
  return static_cast<int32_t>(std::strtoul(digits, nullptr, radix));
}

double T1IMPORT::ReadReal() {
  char token[kTokenSize];
  if (!ReadToken(token)) return 0.0;
  return std::strtod(token, nullptr);
}

int T1IMPORT::ReadBool() {
  char token[kTokenSize];
  if (!ReadToken(token)) return 0;
  if (strcasecmp(token, "true") == 0) return 1;
  if (strcasecmp(token, "false") != 0) error = errBool;
  return 0;
}

// Skips tokens up to the opening parenthesis, then collects the text in stringBuffer, up to
// kStringSize - 1 bytes; longer text is read past. `buffer` may be null and gets a copy cut to its
// size, while stringBuffer keeps the longer text until the next call.
int T1IMPORT::ReadString(char* buffer, int size) {
  char token[kTokenSize];
  for (;;) {
    if (!ReadToken(token)) return 0;
    if (token[0] == '(') break;
  }
  int n = 0;
  int depth = 0;
  while (!AtEnd() && !error) {
    int c = static_cast<uint8_t>(ReadByte());
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Balanced inner parentheses belong to the text: "(a(b)c)" gives a(b)c. Escaped ones take
      // the branch below and do not change the depth.
      if (depth-- == 0) break;
    } else if (c == '\\') {
      if (AtEnd()) break;
      c = static_cast<uint8_t>(ReadByte());
      switch (c) {
        case 'n':
          c = 10;
          break;
        case 'r':
          c = 13;
          break;
        case 't':
          c = 9;
          break;
        case 'b':
          c = 8;
          break;
        case 'f':
          c = 12;
          break;
        default:
          if (c >= '0' && c <= '7') {
            // Up to three octal digits: \101 goes 1, 8, 65 and gives "A". The mask after the loop
            // keeps the low eight bits, so \777 (511) becomes 255.
            int v = c - '0';
            for (int k = 0; k < 2 && !AtEnd(); ++k) {
              const size_t keep = pos_;
              // ReadByte moves the key as well as the position. Giving back the position alone
              // would decrypt the same byte with the wrong key and spoil what follows.
              const uint16_t keepKey = eexecKey;
              const int d = static_cast<uint8_t>(ReadByte());
              if (d < '0' || d > '7') {  // not a digit: give it back
                pos_ = keep;
                eexecKey = keepKey;
                break;
              }
              v = v * 8 + (d - '0');
            }
            c = v & 0xFF;
          }
          break;
      }
    }
    if (n < kStringSize - 1) stringBuffer[n++] = static_cast<char>(c);
  }
  stringBuffer[n] = 0;
  if (buffer && size > 0) {
    const int copy = std::min(n, size - 1);
    std::memcpy(buffer, stringBuffer, static_cast<size_t>(copy));
    buffer[copy] = 0;
  }
  return 1;
}

template <class T>
int T1IMPORT::ReadArray(T* values, int capacity, int32_t counters[16], bool real) {
  // Nested arrays are stored flat and `counters` records their shape by depth, as the number of
  // inner arrays or the largest number of values found there. "[[1 2][3 4][5 6]]" stores 1 to 6
  // with counters[0] = 3 and counters[1] = 2. Braces count like brackets.
  char token[kTokenSize];
  std::fill(counters, counters + 16, 0);
  if (!ReadToken(token) || (token[0] != '[' && token[0] != '{')) return 0;
  int depth = 0;
  int32_t seen[16] = {};
  int n = 0;
  while (depth >= 0) {
    if (!ReadToken(token)) break;
    if (token[0] == '[' || token[0] == '{') {
      ++counters[depth];
      if (++depth >= 16) {
        error = errArrayNesting;
        return 0;
      }
      seen[depth] = 0;
    } else if (token[0] == ']' || token[0] == '}') {
      counters[depth] = std::max(counters[depth], seen[depth]);
      --depth;
    } else if (IsNumberToken(token)) {
      ++seen[depth];
      if (n >= capacity) {
        error = errArrayCapacity;
        continue;
      }
      values[n++] = real ? static_cast<T>(std::strtod(token, nullptr)) : static_cast<T>(std::strtol(token, nullptr, 0));
    }
  }
  // An array that runs up to the very end of the data counts as failed, since more of the font has
  // to follow.
  return !AtEnd();
}

int T1IMPORT::ReadRealArray(double* values, int capacity, int32_t counters[16]) {
  return ReadArray(values, capacity, counters, true);
}

int T1IMPORT::ReadIntArray(int32_t* values, int capacity, int32_t counters[16]) {
  return ReadArray(values, capacity, counters, false);
}

// Passes over the rest of an entry. A "def" inside a procedure does not end it, but endToken does
// at any brace depth. Case is ignored in both.
void T1IMPORT::SkipDefinition() {
  int depth = 0;
  while (ReadToken(skipToken)) {
    if (skipToken[0] == '{') ++depth;
    if (skipToken[0] == '}' && depth > 0) --depth;
    if (depth == 0 && strcasecmp(skipToken, "def") == 0) return;
    if (strcasecmp(skipToken, endToken) == 0) return;
  }
}

// Leaves the stream just behind the token found. The match is exact in case and ignores tokens
// inside braces; false means the stream ended or failed first.
bool T1IMPORT::SkipTo(const char* token) {
  int depth = 0;
  while (ReadToken(skipToken)) {
    if (skipToken[0] == '{') ++depth;
    if (skipToken[0] == '}' && depth > 0) --depth;
    if (depth == 0 && std::strcmp(skipToken, token) == 0) return true;
  }
  return false;
}

// Consumes the array up to its matching bracket, counting brackets and braces separately because
// the procedures in it may hold arrays of their own, and then one more token behind it. If the
// value is not an array, just its first token is consumed.
void T1IMPORT::SkipOtherSubrs() {
  if (!ReadToken(skipToken) || skipToken[0] != '[') return;
  int brackets = 1, braces = 0;
  while ((brackets > 0 || braces > 0) && ReadToken(skipToken)) {
    switch (skipToken[0]) {
      case '[':
        ++brackets;
        break;
      case ']':
        --brackets;
        break;
      case '{':
        ++braces;
        break;
      case '}':
        --braces;
        break;
      default:
        break;
    }
  }
  ReadToken(skipToken);
}

void T1IMPORT::StartEexec() {
  if (textForm) {
    while (!AtEnd() && (data_[pos_] == '\r' || data_[pos_] == '\n')) ++pos_;
    // Tells the two encrypted forms apart by looking ahead without consuming: four hex digits in a
    // row mean hex text, anything else raw binary.
    if (data_.size() - pos_ >= 4) {
      hex = 1;
      for (int i = 0; i < 4; ++i)
        if (!IsHexDigit(data_[pos_ + i])) hex = 0;
    } else {
      hex = 0;
    }
    decrypting = 1;
    eexecKey = kEexecKey;
    char lead[4];
    // The first four decrypted bytes are filler, but they must be read through the cipher, because
    // the key for the fifth byte depends on them.
    for (char& c : lead) c = static_cast<char>(ReadByte());
    if (strncasecmp(lead, "adbe", 4) == 0) {
      // Not encrypted after all: the rest of this line is the lead-in.
      for (int c = RawByte(); c >= 32; c = RawByte()) {
      }
      decrypting = hex = 0;
    }
    return;
  }
  // In a segmented file ReadByte sets `decrypting` when it consumes the last byte before the
  // binary range, so this loop stops there and leaves the first encrypted byte unread.
  while (!decrypting && !AtEnd()) {
    if (ReadByte() > 32) break;
  }
  eexecKey = kEexecKey;
  decrypting = 1;
  uint8_t lead[4];
  ReadBytes(lead, 4);
}

// Reads from the current position, which must be at the "%!PS-" header. Procedures and comments
// are passed over, and the search gives up at the keys of the private and glyph data, so the
// encrypted part need not be read. Returns 0 with `dest` untouched when no name was found.
int T1IMPORT::ReadFontName(char* dest, int size) {
  char token[kTokenSize];
  if (!ReadToken(token) || strncasecmp(token, "%!PS-", 5) != 0 || AtEnd()) return 0;
  char name[kTokenSize] = {};
  int depth = 0;
  while (ReadToken(token)) {
    if (token[0] == '{') ++depth;
    if (token[0] == '}' && depth > 0) --depth;
    if (token[0] == '%' || depth > 0) continue;
    const int id = LookupKeyword(token) - 1;
    if (id == kwFontInfo) {
      SkipTo("begin");
    } else if (id == kwFontName || id == kwCIDFontName) {
      // The leading slash is dropped: "/FontName /Foo def" gives "Foo".
      if (ReadToken(token)) std::snprintf(name, sizeof(name), "%s", token[0] ? token + 1 : token);
      SkipTo("def");
      break;
    } else if (id == kwPrivate || id == kwCharStrings || id == kwOtherSubrs || id == kwFDArray) {
      break;
    }
  }
  if (!name[0] || size < 1) return 0;
  std::snprintf(dest, static_cast<size_t>(size), "%s", name);
  return 1;
}

bool T1IMPORT::ReadSubrs() {
  char token[kTokenSize];
  const int32_t count = ReadInt();
  if (!SkipTo("array")) {
    error = errSubrs;
    return false;
  }
  // When subroutines were stored before, a further /Subrs array is parsed in full, to get behind
  // it, but its entries are freed again: the first array wins.
  const bool keep = subrs.count == 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadToken(token)) break;  // checked below: the array must be complete
    // An array may define fewer entries than it declares. The first token that is not "dup" ends
    // it successfully, and that token is consumed.
    if (std::strcmp(token, "dup") != 0) return true;
    const int32_t number = ReadInt() & 0xFFFF;
    const int32_t size = ReadInt() & 0xFFFF;
    if (size == 0 || !ReadToken(token)) break;
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (!bytes || !ReadBytes(bytes, size)) {
      std::free(bytes);
      break;
    }
    // lenIV -1 means the charstrings are not encrypted. Otherwise each one is its own run starting
    // from the charstring key, and its leading filler bytes stay in the record.
    if (lenIV != -1) T1DecryptBytes(bytes, static_cast<size_t>(size), kCharstringKey);
    // The entry may close with one token or with the pair "noaccess put"; the second read takes
    // the rest of the pair.
    if (ReadToken(token) && std::strcmp(token, "noaccess") == 0) ReadToken(token);
    if (keep) {
      T1SUBR* rec = subrs.GetAt(subrs.count);
      *rec = {number, bytes, size};
    } else {
      std::free(bytes);
    }
    if (i + 1 == count) return !AtEnd();
  }
  if (count == 0) return !AtEnd();
  // An earlier cause, such as a cancel, is kept rather than covered by the general code.
  if (error == errNone) error = errSubrs;
  return false;
}

bool T1IMPORT::ReadCharStrings(EXARRAY<GLYPH*>& glyphs) {
  char token[kTokenSize];
  char name[kTokenSize];
  const int32_t count = ReadInt();
  if (AtEnd() || !SkipTo("begin") || count < 0) {
    error = errCharStrings;
    return false;
  }
  if (count == 0) {
    // errFinished is the mark of a normal end, not a failure. It also makes the tokenizer return
    // 0, so nothing more is read until the error is cleared.
    error = errFinished;
    return true;
  }
  // The declared count comes from the file, so the room reserved in advance is capped; the arrays
  // still grow beyond it through GetAt.
  glyphs.Grow(std::min<int32_t>(count, 65536));
  // Each glyph's composite record is taken at its index: room for them all
  // at once, instead of a larger copy of the records per glyph.
  seacs.Grow(std::min<int32_t>(count, 65536) - seacs.count);
  std::vector<uint8_t> bytes;
  std::unordered_map<std::string, int32_t> byName;
  for (int32_t i = 0; i < count && !error; ++i) {
    if (!ReadToken(name)) break;
    if (strcasecmp(name, "end") == 0) {
      error = errFinished;
      return true;
    }
    const int32_t size = ReadInt() & 0xFFFF;
    bytes.resize(static_cast<size_t>(size));
    if (!ReadToken(token) || name[0] != '/' || !ReadBytes(bytes.data(), size)) break;
    // An entry with nothing but filler, or a single byte behind it, gives no glyph: with lenIV 4
    // at least 6 bytes are needed. Its data was already consumed, so the loop continues with the
    // next entry.
    if (size > lenIV + 1) {
      if (lenIV != -1) T1DecryptBytes(bytes.data(), bytes.size(), kCharstringKey);
      GLYPH* g = nullptr;
      // glyphs.count is the index the new glyph will get, which keeps its composite record in step
      // with it. A glyph that fails for a reason other than the coordinate range is left out, and
      // its index goes to the next one.
      if (BuildGlyph(bytes.data(), size, glyphs.count, masterCount, &g)) {
        g->SetName(name + 1, true);
        g->StraightenCurves();
        g->MarkSmoothNodes(0);
        g->UpdateHintReplaceFlags();
        g->MarkReadWithoutHints();
        // A name defined again replaces its glyph, as "def" in the
        // dictionary does: the last definition, at the first one's place.
        const auto [at, fresh] = byName.try_emplace(name + 1, glyphs.count);
        if (fresh) {
          *glyphs.GetAt(glyphs.count) = g;
        } else {
          if (std::find(duplicateNames.begin(), duplicateNames.end(), name + 1) == duplicateNames.end())
            duplicateNames.emplace_back(name + 1);
          // The replacement was built under the index glyphs.count, which it does not keep. Its
          // composite record therefore moves to the first definition's index, and the spare one is
          // cleared for the next new glyph.
          delete glyphs.data[at->second];
          glyphs.data[at->second] = g;
          *seacs.GetAt(at->second) = *seacs.GetAt(glyphs.count);
          *seacs.GetAt(glyphs.count) = T1SEACINFO{};
        }
      } else if (stack.error == gerrRange) {
        // Wrapped coordinates would open as a different drawing: the font
        // is refused with the reason.
        error = errCoordinateRange;
        return false;
      }
    }
    if (!ReadToken(token)) break;
    // The declared count is enough to finish; the closing "end" is not waited for.
    if (i + 1 == count) {
      error = errFinished;
      return true;
    }
  }
  // The stream ended (or failed) inside the dictionary: a cut-off font is
  // reported, not taken for a complete one.
  if (error == errNone || error == errFinished) error = errCharStrings;
  return false;
}
