/*
 * Splits a byte stream into PostScript tokens, returning a kind for each and leaving its text in
 * the caller's buffer and a number in intValue and realValue. GetToken chooses by the first
 * character and hands plain words to ReadWord and ClassifyWord, while SkipTo repeats it until a
 * given token appears. Bytes pass through Peek and Next, which set eofbit at the end; after that,
 * or any stream failure, further calls report kPsEnd. FindString works on raw bytes and is meant
 * to run before tokens are read.
 */
#include "formats/eps/ps_token_stream.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/rounding.h"

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// Bytes 0 to 32 and 128 to 255 separate tokens.
bool IsSeparator(int c) { return c <= 32 || c >= 128; }

// strchr also finds the terminator, so a zero byte has to be excluded explicitly.
bool IsDelimiter(int c) { return c != kEof && std::strchr("()<>[]{}/%", c) != nullptr && c != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexOrAlnumValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// An optional "-" and decimal digits only.
bool IsIntegerWord(const char* w, int n) {
  // A lone "-" has no digit after the sign and is not an integer.
  int i = w[0] == '-' ? 1 : 0;
  if (i >= n) return false;
  for (; i < n; ++i)
    if (!IsDigit(w[i])) return false;
  return true;
}

// Digits with at most one ".", at most one exponent mark after a digit, a
// "-" only at the start of the mantissa or of the exponent, and a digit
// after the exponent mark (or somewhere, without one).
bool IsRealWord(const char* w, int n) {
  // "5.", ".5" and "1e-3" pass; "1e", "e5" and "1.2.3" do not and are tried as other kinds of
  // word.
  bool dot = false, exponent = false, digit = false, digitAfterExponent = false;
  for (int i = 0; i < n; ++i) {
    const char c = w[i];
    if (IsDigit(c)) {
      digit = true;
      if (exponent) digitAfterExponent = true;
    } else if (c == '.') {
      if (dot || exponent) return false;
      dot = true;
    } else if (c == 'e' || c == 'E') {
      if (exponent || !digit) return false;
      exponent = true;
    } else if (c == '-') {
      if (!(i == 0 || (exponent && (w[i - 1] == 'e' || w[i - 1] == 'E')))) return false;
    } else {
      return false;
    }
  }
  return exponent ? digitAfterExponent : digit;
}

// base^position, exact modulo 2^32 (for base 10 beyond the ninth power 0).
uint32_t RadixPower(uint32_t base, int position) {
  static const uint32_t kTens[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  if (base == 10) return position <= 9 ? kTens[position] : 0;
  uint32_t v = 1;
  for (int i = 0; i < position; ++i) v *= base;
  return v;
}

}  // namespace

int ipsstream::Peek() {
  std::streambuf* b = rdbuf();
  // Uses the buffer directly, but only while the stream is good, so the end of data or a failed
  // reposition in FindString stays in force for later calls.
  if (!b || !good()) return kEof;
  const int c = b->sgetc();
  if (c == kEof) setstate(std::ios_base::eofbit);
  return c;
}

int ipsstream::Next() {
  std::streambuf* b = rdbuf();
  if (!b || !good()) return kEof;
  const int c = b->sbumpc();
  if (c == kEof) setstate(std::ios_base::eofbit);
  return c;
}

int ipsstream::ReadWord(char* text, int size) {
  const int keep = std::min(size - 1, kMaxWord);
  int c = Peek();
  // kEof is negative and would count as a separator, so without its own test this loop would not
  // end at the end of the data.
  while (c != kEof && IsSeparator(c)) {
    Next();
    c = Peek();
  }
  int length = 0, stored = 0;
  while ((c = Peek()) != kEof) {
    if (IsDelimiter(c)) break;  // left for the next token
    Next();
    if (IsSeparator(c)) break;  // consumed
    // Characters that do not fit are read but dropped, so the rest of a long word does not turn up
    // as the next token.
    if (stored < keep) text[stored++] = static_cast<char>(c);
    ++length;
    // This splits "BoundingBox:10" into the keyword with its colon and the number 10; Read in the
    // EPS importer searches for the name with the colon.
    if (c == ':') break;  // kept as the word's last character
  }
  if (keep >= 0) text[std::max(0, stored)] = 0;
  return stored;
}

int ipsstream::ClassifyWord(const char* w, int n) {
  if (n == 0) return kPsEnd;
  // The order matters: a word of digits would also pass as a real. 3000000000 exceeds 32 bits,
  // falls through and becomes a real.
  if (IsIntegerWord(w, n)) {
    long long v = 0;
    const auto r = std::from_chars(w, w + n, v);
    if (r.ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) {
      intValue = static_cast<int32_t>(v);
      realValue = static_cast<double>(v);
      return kPsInteger;
    }
    // Too large for 32 bits: read as a real, as PostScript does.
  }
  if (IsRealWord(w, n)) {
    double v = 0;
    const auto r = std::from_chars(w, w + n, v);  // the C locale's notation always
    // A number outside the range of double, such as 1e999, gives kPsEnd, which callers take as the
    // end of the data.
    if (r.ec != std::errc() || r.ptr != w + n) return kPsEnd;
    realValue = v;
    intValue = TruncToLong(v);
    return kPsReal;
  }
  const char* hash = static_cast<const char*>(std::memchr(w, '#', static_cast<size_t>(n)));
  if (hash && hash > w) {
    bool radix = true;
    for (const char* p = w; p < hash; ++p) radix = radix && IsDigit(*p);
    if (radix) {
      int base = 0;
      // The loop stops once the base exceeds 26, so a long run of digits before the # cannot
      // overflow.
      for (const char* p = w; p < hash && base <= 26; ++p) base = base * 10 + (*p - '0');
      const char* digits = hash + 1;
      const int count = static_cast<int>(w + n - digits);
      if (base < 2 || base > 26 || count == 0) return kPsEnd;
      uint32_t value = 0;
      for (int i = 0; i < count; ++i) {
        const int d = HexOrAlnumValue(digits[i]);
        if (d < 0) return kPsEnd;
        // 16#FF is 15 * 16 + 15 = 255. The sum is unsigned and wraps, so 16#FFFFFFFF becomes -1 in
        // intValue and realValue.
        value += static_cast<uint32_t>(d) * RadixPower(static_cast<uint32_t>(base), count - 1 - i);
      }
      intValue = static_cast<int32_t>(value);
      realValue = intValue;
      return kPsInteger;
    }
  }
  return kPsName;
}

int ipsstream::GetToken(char* text, int size) {
  if (!text || size < 1) return kPsEnd;
  // Tokens without text, such as brackets, leave an empty string rather than the previous token's
  // text.
  text[0] = 0;
  int c = Peek();
  while (c != kEof && IsSeparator(c)) {
    Next();
    c = Peek();
  }
  if (c == kEof) return kPsEnd;
  switch (c) {
    case '%': {
      Next();
      int d = Peek();
      if (d == '%') {
        Next();
        // Only the keyword is taken; its values on the line remain for the following calls.
        ReadWord(text, size);
        return kPsDsc;
      }
      if (d == kEof) return kPsComment;
      // A % directly before a line end is an empty comment; going on would take in the next line.
      if (d < 32 || d >= 128) {
        Next();
        return kPsComment;
      }
      const int keep = std::min(size - 1, kMaxComment);
      int stored = 0;
      Next();
      if (stored < keep) text[stored++] = static_cast<char>(d);
      while (Peek() == ' ') Next();
      while ((d = Next()) != kEof && d >= 32 && d < 128)
        if (stored < keep) text[stored++] = static_cast<char>(d);
      text[stored] = 0;
      return kPsComment;
    }
    case '(': {
      Next();
      const int keep = std::min(size - 1, kMaxWord);
      int stored = 0, depth = 1;
      auto put = [&](char ch) {
        if (stored < keep) text[stored++] = ch;
      };
      for (;;) {
        const int d = Next();
        if (d == kEof) {
          text[stored] = 0;
          return kPsEnd;
        }
        if (d == '(') ++depth;
        // Inner parentheses are kept and only the matching outer one ends the string: "(a(b)c)"
        // yields a(b)c.
        if (d == ')' && --depth == 0) break;
        if (d == '\n') {
          put('\\');
          put('n');
        } else if (d == '\r') {
          put('\\');
          put('r');
        } else {
          put(static_cast<char>(d));
        }
      }
      text[stored] = 0;
      return kPsString;
    }
    case '/':
      Next();
      ReadWord(text, size);
      return kPsLiteral;
    case '<': {
      Next();
      int stored = 0, d;
      // Characters that are not hex digits, such as blanks and line breaks, are left out. The end
      // of the data closes the string as > does.
      while ((d = Next()) != kEof && d != '>')
        if (std::isxdigit(d) && stored < size - 1) text[stored++] = static_cast<char>(d);
      text[stored] = 0;
      return kPsHexString;
    }
    case '>':
    case ']':
      Next();
      return kPsCloseArray;
    case '[':
      Next();
      return kPsOpenArray;
    case '{':
      Next();
      return kPsOpenProc;
    case '}':
      Next();
      return kPsCloseProc;
    default: {
      // A stray ")" also arrives here; ReadWord stops before it and returns 0, which is classified
      // as kPsEnd.
      const int n = ReadWord(text, size);
      return ClassifyWord(text, n);
    }
  }
}

int ipsstream::SkipTo(int mask, const char* text) {
  char token[kMaxWord];
  for (;;) {
    const int kind = GetToken(token, sizeof token);
    if (kind == kPsEnd) return 0;
    // On a match the stream stands just behind the token, so the importer can read the four box
    // numbers next. Case is ignored.
    if ((kind & mask) && strcasecmp(token, text) == 0) return 1;
  }
}

int ipsstream::FindString(const char* text, int limit) {
  if (!text) return 1;
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return 1;
  // The last n characters read, compared after every character: a
  // mismatch never skips a character that could start the match.
  std::string window;
  int read = 0;
  for (;;) {
    // The whole match must lie within the limit; 0 or less means no limit.
    if (limit > 0 && read >= limit) return 0;
    const int c = Next();
    if (c == kEof) return 0;
    ++read;
    window.push_back(static_cast<char>(c));
    // For "%!PS" in "%%!PS" the window goes from "%%!P" to "%!PS" and matches at the fifth byte.
    if (static_cast<int>(window.size()) > n) window.erase(0, 1);
    if (static_cast<int>(window.size()) == n && window == text) {
      std::streambuf* b = rdbuf();
      // Steps back to the start of the match so that GetToken sees it again. Buffers that cannot
      // seek are stepped back one character at a time, and if that fails too, failbit stops
      // further reading.
      if (b->pubseekoff(-n, std::ios_base::cur, std::ios_base::in) != std::streampos(-1)) return 1;
      for (int i = 0; i < n; ++i)
        if (b->sungetc() == kEof) {
          setstate(std::ios_base::failbit);
          return 0;
        }
      return 1;
    }
  }
}
