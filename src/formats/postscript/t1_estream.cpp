// Type 1 writer: output modes, eexec, PFB segments and the file's parts.
#include "formats/postscript/t1_estream.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/postscript/t1_crypt.h"
#include "model/glyph/glyph.h"
#include "platform/text_encoding.h"

namespace {

// The text of a string definition in the bytes PostScript keeps: plain
// ASCII stays; for a font read from a Type 1 file, the bytes of the reading
// its string was read with (Latin-1, or UTF-8 as it is); otherwise UTF-8
// text becomes Mac Roman when its only non-ASCII character is the copyright
// sign, else ASCII with '?' for what is missing.
std::string PostScriptBytes(const char* text, int reading) {
  if (reading == 2) return text;
  std::string out;
  // A conversion that reports failure still counts when it left something in `out`. A false result
  // with nothing in it falls through to the rules below, which append to `out` and so need it
  // empty.
  if (reading == 1 && (vx::Utf8ToLatin1(text, out) || !out.empty())) return out;
  bool onlyCopyright = true, ascii = true;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c < 0x80) continue;
    ascii = false;
    if (c == 0xC2 && static_cast<uint8_t>(p[1]) == 0xA9) {
      ++p;
      continue;
    }
    onlyCopyright = false;
  }
  if (ascii) return text;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == 0xC2 && static_cast<uint8_t>(p[1]) == 0xA9) {
      out += onlyCopyright ? '\xA9' : '?';
      ++p;
    } else if (c >= 0xC0) {
      // One '?' stands for a whole character: the lead byte writes it and the loop steps over the
      // continuation bytes. A continuation byte with no lead before it takes the branch below and
      // gets a '?' of its own.
      out += '?';
      while ((static_cast<uint8_t>(p[1]) & 0xC0) == 0x80) ++p;  // skip the rest of the sequence
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace

T1ESTREAM::T1ESTREAM(const char* filePath, int asPfa) : std::ofstream(filePath, std::ios::binary | std::ios::trunc) {
  std::snprintf(path, sizeof(path), "%s", filePath ? filePath : "");
  ENCODINGLIBRARY::GetStandardEncoding(standardEncoding);
  pfa = asPfa ? 1 : 0;
  if (!pfa) {
    // A PFB segment header: the marker 0x80, type 1 for text, and four length bytes left at zero
    // until CloseSegment knows the length. It goes straight to the stream, past the buffer of
    // WriteBytes, so the length stands at file offset 2.
    const char header[6] = {'\x80', '\x01', 0, 0, 0, 0};
    write(header, 6);
    segmentLengthPos = 2;
  }
  // WriteNumber formats fractions with snprintf, which follows the locale's decimal point; with a
  // comma there, 0.5 would come out as "0,5", which PostScript does not read as a number.
  // setlocale acts on the whole process, not just on this stream.
  const lconv* lc = std::localeconv();
  if (lc && lc->decimal_point && std::strcmp(lc->decimal_point, ".") != 0) std::setlocale(LC_NUMERIC, "C");
}

T1ESTREAM::~T1ESTREAM() {
  // The buffer must be handed over here: the members, fileBytes among them, are destroyed before
  // the base class closes the file.
  FlushFileBytes();
  // `owned` runs parallel to `prepared`: a glyph is deleted where its flag is set, and the others
  // are left to whoever holds them.
  for (size_t i = 0; i < prepared.size(); ++i)
    if (owned[i]) delete prepared[i];
}

void T1ESTREAM::WriteBytes(const void* bytes, size_t n) {
  // After an error or a failed stream, writes do nothing, so callers can go on calling without
  // testing after each item.
  if (error || fail() || n == 0) return;
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (outputMode == 1) {
    cleartext.append(reinterpret_cast<const char*>(b), n);
    return;
  }
  if (outputMode == 2) {
    privateText.append(reinterpret_cast<const char*>(b), n);
    return;
  }
  // The file's bytes gather in a buffer written in large pieces.
  if (!eexecOn) {
    // The pointer from FileRoom holds until the next call that may grow the buffer, so the bytes
    // are copied at once and fileUsed moves on afterwards.
    std::memcpy(FileRoom(n), b, n);
    fileUsed += n;
  } else {
    // Room for the most it can take: two hex digits a byte and a line end
    // every 36 bytes (the first after at most 36), filled in place.
    char* out = FileRoom(pfa ? n * 2 + n / 36 + 1 : n);
    size_t k = 0;
    // The cipher's state is worked on in a local copy and stored back after the loop, so the
    // encryption runs on from call to call. How the output is split into calls makes no
    // difference, but its order does, as each encrypted byte depends on those before it.
    uint16_t key = eexecKey;
    if (!pfa) {
      for (size_t i = 0; i < n; ++i) out[k++] = static_cast<char>(T1Encrypt(b[i], key));
    } else {
      static const char kHex[] = "0123456789abcdef";
      for (size_t i = 0; i < n; ++i) {
        const uint8_t c = T1Encrypt(b[i], key);
        out[k++] = kHex[c >> 4];
        out[k++] = kHex[c & 15];
        // hexColumn counts bytes, not digits, so a full line has 72 digits. It is kept between
        // calls, so lines are of even length whatever the size of the pieces.
        if (++hexColumn == 36) {
          out[k++] = '\r';
          hexColumn = 0;
        }
      }
    }
    eexecKey = key;
    fileUsed += k;
  }
  if (fileUsed >= kFileChunk) FlushFileBytes();
}

void T1ESTREAM::FlushFileBytes() {
  if (fileUsed == 0) return;
  // The buffer keeps its size and just fileUsed goes back to zero, so the room is used again. A
  // write that fails here shows in fail() at the next WriteBytes.
  write(fileBytes.data(), static_cast<std::streamsize>(fileUsed));
  fileUsed = 0;
}

void T1ESTREAM::WriteText(const char* text) {
  if (!text) return;
  // A text is written up to 65534 bytes and cut there. Output that may be longer, such as the
  // whole cleartext, has to go through WriteBytes with its own length.
  WriteBytes(text, std::min<size_t>(std::strlen(text), 65534));
}

void T1ESTREAM::WriteToken(const char* text, bool newline) {
  WriteText(text);
  WriteBytes(newline ? "\r" : " ", 1);
}

void T1ESTREAM::WriteInt(int32_t value, bool newline) {
  char buf[16];
  // to_chars is given one byte less than the buffer, so the separator after the digits has room.
  // The longest value, -2147483648, takes 11 characters and the separator.
  char* end = std::to_chars(buf, buf + sizeof(buf) - 1, value).ptr;
  *end++ = newline ? '\r' : ' ';
  WriteBytes(buf, static_cast<size_t>(end - buf));
}

void T1ESTREAM::WriteClampedInt(int32_t value, int32_t low, int32_t high, bool newline) {
  // `low` must not be above `high`, as std::clamp requires.
  WriteInt(std::clamp(value, low, high), newline);
}

void T1ESTREAM::WriteNumber(double value, const char* format, bool newline) {
  // Whole values go out without a decimal point: 500.0 gives "500", while 0.5 goes through
  // `format`. The bound keeps the cast within int32_t; larger values and infinities fail it, a NaN
  // fails the first comparison, and all of them go to `format`, which must take one double.
  if (value == std::floor(value) && std::fabs(value) < 2147483647.0) {
    WriteInt(static_cast<int32_t>(value), newline);
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, value);
  WriteToken(buf, newline);
}

void T1ESTREAM::WriteBool(bool value, bool newline) { WriteToken(value ? "true" : "false", newline); }

void T1ESTREAM::WriteIntArray(const int32_t* values, int count, int stride, int32_t low, int32_t high) {
  WriteText("[ ");
  // With `stride` 4 and `count` 3 the elements 0, 4 and 8 are written. Each number brings its own
  // blank, so the result reads "[ 10 20 30 ]".
  for (int i = 0; i < count; ++i) WriteClampedInt(values[static_cast<size_t>(i) * stride], low, high);
  WriteText("]");
}

void T1ESTREAM::WriteHeldArray(const FONT* font, const char* key, const int32_t* values, int count, int32_t low,
                               int32_t high) {
  // Both sides are compared sorted, so a change of order alone still counts as unchanged. Once a
  // value differs from what was read, the held fractions and code no longer belong to the array
  // and are passed over.
  std::vector<int32_t> now(values, values + std::max(count, 0));
  std::sort(now.begin(), now.end());
  auto unchanged = [&](std::vector<int32_t> read) {
    std::sort(read.begin(), read.end());
    return read == now;
  };
  // The compiler of OpenType fonts cannot run the code that followed the
  // array: it gets the array that code leaves to interpreters, the last
  // one in it (URW's "{ pop [123 133] } if").
  if (options & kCompilerStrings)
    for (const auto& held : font->type1Kept.arrayCode) {
      if (held.key != key || !unchanged(held.values)) continue;
      // In "{ pop [123 133] } if" the last '[' is at 6 and the next ']' at 14, so the numbers
      // between them are parsed and "[ 123 133 ]" is written. Without such a pair, the array is
      // written in the ways further down.
      const size_t open = held.code.rfind('['), close = held.code.find(']', open == std::string::npos ? 0 : open);
      if (open == std::string::npos || close == std::string::npos) break;
      std::vector<double> given;
      const char* p = held.code.data() + open + 1;
      const char* const last = held.code.data() + close;
      bool numbers = true;
      while (numbers) {
        while (p < last && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (p == last) break;
        double v = 0;
        const auto [end, ec] = std::from_chars(p, last, v);
        // A number must run up to white space or the closing bracket: "12pt" parses as 12 but
        // stops at 'p', which rejects the whole array. The value pushed next does no harm then, as
        // `given` is dropped.
        numbers = ec == std::errc() && (end == last || std::isspace(static_cast<unsigned char>(*end)));
        given.push_back(v);
        p = end;
      }
      if (!numbers || given.empty()) break;
      WriteText("[ ");
      // These values are written as the font gave them, without the clamping to `low` and `high`
      // that WriteIntArray applies.
      for (double v : given) WriteNumber(v, "%.10g");
      WriteText("]");
      return;
    }
  bool written = false;
  for (const auto& [name, held] : font->type1Kept.fractions) {
    if (name != key) continue;
    std::vector<int32_t> whole;
    // The cast cuts toward zero, so 85.5 is compared as 85 and -12.5 as -12. If the font's 85 has
    // since become 86, the comparison fails and the new integers are written instead of the old
    // fractions.
    for (double v : held) whole.push_back(static_cast<int32_t>(v));
    if (!unchanged(whole)) break;
    WriteText("[ ");
    for (double v : held) WriteNumber(v, "%.10g");
    WriteText("]");
    written = true;
    break;
  }
  if (!written) WriteIntArray(values, count, 1, low, high);
  // The code that followed the array in the font read, which the compiler
  // of OpenType fonts cannot run.
  if (options & kCompilerStrings) return;
  // This comes after the array whether it was written from fractions or from integers, since the
  // code works on the array left before it. The blank keeps the two apart.
  for (const auto& held : font->type1Kept.arrayCode) {
    if (held.key != key || !unchanged(held.values)) continue;
    WriteText(" ");
    WriteText(held.code.c_str());
    break;
  }
}

void T1ESTREAM::WriteStringDef(const char* text, int reading) {
  std::string bytes = PostScriptBytes(text ? text : "", reading);
  // 65535 bytes is the limit of a PostScript string. It is applied before escaping because an
  // escape such as \050 takes four characters in the file but one byte in the string.
  if (bytes.size() > 65535) bytes.resize(65535);
  // Parentheses that pair up inside the text need no escape, and most
  // readers of the field (FreeType, fontTools, the AFDKO tools) keep
  // escapes as written, so only the others get one: as octal, the one form
  // every reader can still parse. fontTools reads one level of pairs only,
  // so pairs inside pairs are escaped too, except for the compiler.
  const bool forCompiler = (options & kCompilerStrings) != 0;
  // `open` is a stack of the '(' not yet closed, and `bare` marks the parentheses that may go out
  // unescaped. For "a (b (c)) d)" the outer pair is bare, the inner pair and the last ')' are not:
  // "a (b \050c\051) d\051". A '(' that stays open still counts as a level, so in "((a)" all three
  // are escaped.
  std::vector<bool> bare(bytes.size(), false);
  std::vector<size_t> open;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '(') {
      open.push_back(i);
    } else if (bytes[i] == ')' && !open.empty()) {
      if (forCompiler || open.size() == 1) bare[open.back()] = bare[i] = true;
      open.pop_back();
    }
  }
  std::string out = "(";
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if ((c == '(' || c == ')') && !bare[i]) {
      out += c == '(' ? "\\050" : "\\051";
    } else if (c == '\\') {
      // Bare backslashes must not take the next parenthesis or the string's
      // end with them: a run of them before one is escaped.
      size_t next = i;
      while (next < bytes.size() && bytes[next] == '\\') ++next;
      // For the compiler the backslash in "a\b" stays single, but in "a\)" it is doubled, as is
      // one at the end of the text, where it would otherwise escape the closing parenthesis. Other
      // readers get it doubled everywhere.
      const bool beforeDelimiter = next == bytes.size() || bytes[next] == '(' || bytes[next] == ')';
      out += forCompiler && !beforeDelimiter ? "\\" : "\\\\";
    } else if ((c >= 32 && c <= 128) || (forCompiler && c != '\r')) {
      // The compiler copies escapes as written into its CFF strings: it
      // gets the bytes themselves (a carriage return, which PostScript reads
      // as a line feed, stays escaped).
      out += static_cast<char>(c);
    } else {
      char oct[8];
      // Three digits are written even for small values, so a digit that follows in the text is not
      // taken into the escape. A byte 0xA9 becomes \251.
      std::snprintf(oct, sizeof(oct), "\\%03o", c);
      out += oct;
    }
  }
  out += ") readonly def\r";
  WriteBytes(out.data(), out.size());
}

void T1ESTREAM::CloseSegment(int nextType) {
  // The buffered bytes must reach the stream first: the length below is worked out from the file
  // position, and the seek would otherwise put them in the wrong place. For PFA, which has no
  // segments, this is all the call does.
  FlushFileBytes();
  if (pfa || fail()) return;
  flush();
  const std::streamoff p = tellp();
  // The data starts after the four length bytes. With the length at offset 2 and the end at 1006,
  // the segment holds 1000 bytes, stored low byte first as E8 03 00 00.
  const auto length = static_cast<uint32_t>(p - segmentLengthPos - 4);
  const char len[4] = {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                       static_cast<char>(length >> 24)};
  seekp(segmentLengthPos);
  write(len, 4);
  // Back to the end of the file, or the next header would overwrite the start of the segment just
  // closed.
  seekp(p);
  if (nextType == 0) {
    write("\x80\x03", 2);
    return;
  }
  const char header[6] = {'\x80', static_cast<char>(nextType), 0, 0, 0, 0};
  write(header, 6);
  // The new header starts at p and its length field two bytes in, which is where the next
  // CloseSegment will patch it. Segments must therefore be closed in the order they are opened.
  segmentLengthPos = p + 2;
}

bool T1ESTREAM::FlushTextParts() {
  // The callback sees copies, so the collected texts stay as they were whatever it returns. Its
  // pointers are good for the length of the call, since both strings may be replaced right after
  // it.
  std::string clear = cleartext, priv = privateText;
  if (textEdit) {
    TEXTPARTS parts{clear.c_str(), priv.c_str(), nullptr, nullptr};
    // Of the results, -1 cancels before either part reaches the file, 0 takes the new texts, with
    // a null one leaving that part empty, and others keep the texts as collected.
    const int r = textEdit(&parts);
    if (r == -1) {
      error = errCancel;
      return false;
    }
    if (r == 0) {
      clear = parts.newCleartext ? parts.newCleartext : "";
      priv = parts.newPrivateText ? parts.newPrivateText : "";
      // The new texts are ours to free, and have been copied by now.
      delete[] parts.newCleartext;
      delete[] parts.newPrivateText;
    }
  }
  // From here bytes go to the file. In the collecting modes the calls below would append the texts
  // to the strings they came from.
  outputMode = 0;
  WriteBytes(clear.data(), clear.size());
  // The cleartext segment is closed before eexec is switched on, so that none of it is encrypted
  // and the binary segment starts with the first encrypted byte.
  CloseSegment(2);
  if (!(options & kPlainPrivate)) {
    eexecOn = 1;
    eexecKey = kEexecKey;
    hexColumn = 0;
    // Readers of eexec drop the first four bytes after decrypting, so four fillers go through the
    // cipher before the private text. Without them its first four characters would be lost.
    WriteBytes("1234", 4);
  }
  WriteBytes(priv.data(), priv.size());
  return error == 0;
}

void T1ESTREAM::WriteOtherSubrs(bool flex) {
  static const char* const kComments[] = {
      "% Copyright (c) 1987-1990 Adobe Systems Incorporated.",
      "% All Rights Reserved.",
      "% This code to be used for hint replacement only",
  };
  // Each goes on a line of its own because a '%' comment runs to the end of the line and would
  // swallow what follows.
  for (const char* line : kComments) WriteToken(line, true);
  // The othersubrs of the published Type 1 format: flex (0 to 2) and hint
  // replacement (3).
  static const char* const kHintOnly[] = {
      "/OtherSubrs",
      "[ { } { } { }",
      "{",
      "systemdict /internaldict known not",
      "{ pop 3 }",
      "{ 1183615869 systemdict /internaldict get exec",
      "dup /startlock known",
      "{ /startlock get exec }",
      "{ dup /strtlck known",
      "{ /strtlck get exec }",
      "{ pop 3 }",
      "ifelse }",
      "ifelse }",
      "ifelse",
      "} executeonly",
      "] noaccess def",
  };
  static const char* const kFlex[] = {
      "/OtherSubrs",
      "[ systemdict /internaldict known",
      "{1183615869 systemdict /internaldict get exec",
      "/FlxProc known {save true} {false} ifelse}",
      "{userdict /internaldict known not {",
      "userdict /internaldict",
      "{count 0 eq",
      "{/internaldict errordict /invalidaccess get exec} if",
      "dup type /integertype ne",
      "{/internaldict errordict /invalidaccess get exec} if",
      "dup 1183615869 eq",
      "{pop 0}",
      "{/internaldict errordict /invalidaccess get exec}",
      "ifelse",
      "}",
      "dup 14 get 1 25 dict put",
      "bind executeonly put",
      "} if",
      "1183615869 userdict /internaldict get exec",
      "/FlxProc known {save true} {false} ifelse}",
      "ifelse",
      "[",
      "systemdict /internaldict known not",
      "{100 dict /begin cvx /mtx matrix /def cvx} if",
      "systemdict /currentpacking known {currentpacking true setpacking} if",
      "{",
      "systemdict /internaldict known {",
      "1183615869 systemdict /internaldict get exec",
      "dup /$FlxDict known not {",
      "dup dup length exch maxlength eq",
      "{pop userdict dup /$FlxDict known not",
      "{100 dict begin /mtx matrix def",
      "dup /$FlxDict currentdict put end} if}",
      "{100 dict begin /mtx matrix def",
      "dup /$FlxDict currentdict put end}",
      "ifelse",
      "} if",
      "/$FlxDict get begin",
      "} if",
      "grestore",
      "/exdef {exch def} def",
      "/dmin exch abs 100 div def",
      "/epX exdef /epY exdef",
      "/c4y2 exdef /c4x2 exdef /c4y1 exdef /c4x1 exdef /c4y0 exdef /c4x0 exdef",
      "/c3y2 exdef /c3x2 exdef /c3y1 exdef /c3x1 exdef /c3y0 exdef /c3x0 exdef",
      "/c1y2 exdef /c1x2 exdef /c2x2 c4x2 def /c2y2 c4y2 def",
      "/yflag c1y2 c3y2 sub abs c1x2 c3x2 sub abs gt def",
      "/PickCoords {",
      "{c1x0 c1y0 c1x1 c1y1 c1x2 c1y2 c2x0 c2y0 c2x1 c2y1 c2x2 c2y2}",
      "{c3x0 c3y0 c3x1 c3y1 c3x2 c3y2 c4x0 c4y0 c4x1 c4y1 c4x2 c4y2}",
      "ifelse",
      "/y5 exdef /x5 exdef /y4 exdef /x4 exdef /y3 exdef /x3 exdef",
      "/y2 exdef /x2 exdef /y1 exdef /x1 exdef /y0 exdef /x0 exdef",
      "} def",
      "mtx currentmatrix pop",
      "mtx 0 get abs .00001 lt mtx 3 get abs .00001 lt or",
      "{/flipXY -1 def}",
      "{mtx 1 get abs .00001 lt mtx 2 get abs .00001 lt or",
      "{/flipXY 1 def}",
      "{/flipXY 0 def}",
      "ifelse}",
      "ifelse",
      "/erosion 1 def",
      "systemdict /internaldict known {",
      "1183615869 systemdict /internaldict get exec dup",
      "/erosion known",
      "{/erosion get /erosion exch def}",
      "{pop}",
      "ifelse",
      "} if",
      "yflag",
      "{flipXY 0 eq c3y2 c4y2 eq or",
      "{false PickCoords}",
      "{/shrink c3y2 c4y2 eq",
      "{0}{c1y2 c4y2 sub c3y2 c4y2 sub div abs} ifelse def",
      "/yshrink {c4y2 sub shrink mul c4y2 add} def",
      "/c1y0 c3y0 yshrink def /c1y1 c3y1 yshrink def",
      "/c2y0 c4y0 yshrink def /c2y1 c4y1 yshrink def",
      "/c1x0 c3x0 def /c1x1 c3x1 def /c2x0 c4x0 def /c2x1 c4x1 def",
      "/dY 0 c3y2 c1y2 sub round",
      "dtransform flipXY 1 eq {exch} if pop abs def",
      "dY dmin lt PickCoords",
      "y2 c1y2 sub abs 0.001 gt {",
      "c1x2 c1y2 transform flipXY 1 eq {exch} if",
      "/cx exch def /cy exch def",
      "/dY 0 y2 c1y2 sub round dtransform flipXY 1 eq {exch}",
      "if pop def",
      "dY round dup 0 ne",
      "{/dY exdef}",
      "{pop dY 0 lt {-1}{1} ifelse /dY exdef}",
      "ifelse",
      "/erode PaintType 2 ne erosion 0.5 ge and def",
      "erode {/cy cy 0.5 sub def} if",
      "/ey cy dY add def",
      "/ey ey ceiling ey sub ey floor add def",
      "erode {/ey ey 0.5 add def} if",
      "ey cx flipXY 1 eq {exch} if itransform exch pop",
      "y2 sub /eShift exch def",
      "/y1 y1 eShift add def /y2 y2 eShift add def /y3 y3",
      "eShift add def",
      "} if",
      "} ifelse",
      "}",
      "{flipXY 0 eq c3x2 c4x2 eq or",
      "{false PickCoords}",
      "{/shrink c3x2 c4x2 eq",
      "{0}{c1x2 c4x2 sub c3x2 c4x2 sub div abs} ifelse def",
      "/xshrink {c4x2 sub shrink mul c4x2 add} def",
      "/c1x0 c3x0 xshrink def /c1x1 c3x1 xshrink def",
      "/c2x0 c4x0 xshrink def /c2x1 c4x1 xshrink def",
      "/c1y0 c3y0 def /c1y1 c3y1 def /c2y0 c4y0 def /c2y1 c4y1 def",
      "/dX c3x2 c1x2 sub round 0 dtransform",
      "flipXY -1 eq {exch} if pop abs def",
      "dX dmin lt PickCoords",
      "x2 c1x2 sub abs 0.001 gt {",
      "c1x2 c1y2 transform flipXY -1 eq {exch} if",
      "/cy exch def /cx exch def",
      "/dX x2 c1x2 sub round 0 dtransform flipXY -1 eq {exch} if pop def",
      "dX round dup 0 ne",
      "{/dX exdef}",
      "{pop dX 0 lt {-1}{1} ifelse /dX exdef}",
      "ifelse",
      "/erode PaintType 2 ne erosion .5 ge and def",
      "erode {/cx cx .5 sub def} if",
      "/ex cx dX add def",
      "/ex ex ceiling ex sub ex floor add def",
      "erode {/ex ex .5 add def} if",
      "ex cy flipXY -1 eq {exch} if itransform pop",
      "x2 sub /eShift exch def",
      "/x1 x1 eShift add def /x2 x2 eShift add def /x3 x3 eShift add def",
      "} if",
      "} ifelse",
      "} ifelse",
      "x2 x5 eq y2 y5 eq or",
      "{x5 y5 lineto}",
      "{x0 y0 x1 y1 x2 y2 curveto",
      "x3 y3 x4 y4 x5 y5 curveto}",
      "ifelse",
      "epY epX",
      "}",
      "systemdict /currentpacking known {exch setpacking} if",
      "/exec cvx /end cvx ] cvx",
      "executeonly",
      "exch",
      "{pop true exch restore}",
      "{",
      "systemdict /internaldict known not",
      "{1183615869 userdict /internaldict get exec",
      "exch /FlxProc exch put true}",
      "{1183615869 systemdict /internaldict get exec",
      "dup length exch maxlength eq",
      "{false}",
      "{1183615869 systemdict /internaldict get exec",
      "exch /FlxProc exch put true}",
      "ifelse}",
      "ifelse}",
      "ifelse",
      "{systemdict /internaldict known",
      "{{1183615869 systemdict /internaldict get exec /FlxProc get exec}}",
      "{{1183615869 userdict /internaldict get exec /FlxProc get exec}}",
      "ifelse executeonly",
      "} if",
      "{gsave currentpoint newpath moveto} executeonly",
      "{currentpoint grestore gsave currentpoint newpath moveto} executeonly",
      "{systemdict /internaldict known not",
      "{pop 3}",
      "{1183615869 systemdict /internaldict get exec",
      "dup /startlock known",
      "{/startlock get exec}",
      "{dup /strtlck known",
      "{/strtlck get exec}",
      "{pop 3}",
      "ifelse}",
      "ifelse}",
      "ifelse",
      "} executeonly",
      "] noaccess def",
  };
  // Both forms put hint replacement at index 3, as the charstring code calls it by number; without
  // flex, three empty procedures hold places 0 to 2.
  if (flex)
    for (const char* line : kFlex) WriteToken(line, true);
  else
    for (const char* line : kHintOnly) WriteToken(line, true);
}

void T1ESTREAM::AddSubr(const uint8_t* plain, int n) {
  // The array doubles, so tens of thousands of subroutines are not copied
  // over and over.
  if (subrs.count == subrs.capacity) subrs.Grow(std::max(subrs.count, 16));
  // Thousands of subroutines of a few dozen bytes each: they are laid one
  // after the other in blocks, each twice the one before up to a limit, a
  // larger subroutine alone in a block of its own.
  constexpr size_t kSubrBlock = 16384;
  const size_t size = static_cast<size_t>(n > 0 ? n : 0);
  uint8_t* at;
  if (size > subrRoom) {
    subrBlock = std::min(2 * subrBlock, kSubrBlock);
    const size_t block = std::max(size, subrBlock);
    subrBlocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(block));
    at = subrBlocks.back().get();
    // Whichever block has more room left stays the current one. With 40 bytes left, a subroutine
    // of 100 gets a new block of 128, which leaves 28, so the next small one still goes into the
    // old block. A block made to measure has nothing left and does not displace one with room.
    if (block - size >= subrRoom) {
      subrFree = at + size;
      subrRoom = block - size;
    }
  } else {
    at = subrFree;
    subrFree += size;
    subrRoom -= size;
  }
  // The number is the count so far, so subroutines are numbered from 0 in the order they are
  // added.
  T1SUBRENTRY e{subrs.count, at, n};
  if (size) std::memcpy(e.bytes, plain, size);
  // The copy is encrypted in place and the caller's bytes stay plain. Entries keep pointing into
  // their blocks, which do not move when more are added.
  if (!(options & kPlainPrivate)) T1EncryptBytes(e.bytes, static_cast<size_t>(n), kCharstringKey);
  *subrs.GetAt(subrs.count) = e;
}

void T1ESTREAM::AddStandardSubrs() {
  for (int i = 0; i < 5; ++i) {
    // Four filler bytes lead the code, as readers drop that many after decrypting a charstring.
    // These five must be added before other subroutines to get the numbers 0 to 4 by which
    // charstrings call them.
    std::vector<uint8_t> b{'1', '2', '3', '4'};
    const auto& s = T1StandardSubr(i);
    b.insert(b.end(), s.begin(), s.end());
    AddSubr(b.data(), static_cast<int>(b.size()));
  }
}

void T1ESTREAM::WriteSubrs() {
  WriteToken("/Subrs");
  WriteInt(subrs.count);
  WriteToken("array", true);
  for (int i = 0; i < subrs.count; ++i) {
    const T1SUBRENTRY& s = subrs.data[i];
    // The head takes at most 16 bytes: "dup ", 11 for the number and a blank. A record then reads
    // "dup 0 19 RD <19 bytes> NP".
    char head[24] = "dup ";
    char* end = std::to_chars(head + 4, head + sizeof(head) - 1, s.number).ptr;
    *end++ = ' ';
    WriteBinaryItem(head, static_cast<size_t>(end - head), s.bytes, s.count, " NP\r");
  }
  WriteToken("ND", true);
}

// "<head><n> RD <bytes><tail>" in one piece: the binary records of the
// subroutines and charstrings, the writer's busiest output.
void T1ESTREAM::WriteBinaryItem(const char* head, size_t headLength, const uint8_t* bytes, int n, const char* tail) {
  // Plain, the leading bytes every builder starts with go unwritten.
  if ((options & kPlainPrivate) && n >= 4) {
    // Pointer and count move together before the count is printed, so a 19-byte item is announced
    // as 15 and followed by exactly 15 bytes. A reader takes the binary data by that count, so the
    // two must agree.
    bytes += 4;
    n -= 4;
  }
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  auto fill = [&](char* p) {
    std::memcpy(p, head, headLength);
    p += headLength;
    p = std::to_chars(p, p + 12, n).ptr;
    std::memcpy(p, " RD ", 4);
    p += 4;
    if (count) std::memcpy(p, bytes, count);
    p += count;
    // `tail` must be exactly four characters, like " NP\r" and " ND\r". The 24 bytes of room
    // beyond head and data cover it, the four of " RD " and up to 11 for the number.
    std::memcpy(p, tail, 4);
    return p + 4;
  };
  // Bytes that go to the file as they are (no eexec) are put straight
  // into its buffer.
  if (outputMode == 0 && !eexecOn) {
    // This way goes around WriteBytes, so it repeats that method's tests and its flush at
    // kFileChunk.
    if (error || fail()) return;
    char* at = FileRoom(headLength + 24 + count);
    // fileUsed grows by what `fill` wrote, not by the larger room asked for.
    fileUsed += static_cast<size_t>(fill(at) - at);
    if (fileUsed >= kFileChunk) FlushFileBytes();
    return;
  }
  // Collected or encrypted records are put together here first and passed on in one call. The
  // string keeps its room between records.
  std::string& r = recordScratch;
  r.resize(headLength + 24 + count);
  WriteBytes(r.data(), static_cast<size_t>(fill(r.data()) - r.data()));
}

void T1ESTREAM::WriteCharString(const char* name, const uint8_t* bytes, int n) {
  const size_t length = std::min<size_t>(std::strlen(name), 65534);
  // The head needs a string apart from recordScratch, because WriteBinaryItem reads it while it
  // builds the record there.
  std::string& head = headScratch;
  head.assign(1, '/');
  head.append(name, length);
  head += ' ';
  WriteBinaryItem(head.data(), head.size(), bytes, n, " ND\r");
}

void T1ESTREAM::WriteTrailer() {
  // These lines end the private part and are still encrypted, so they must be written before
  // eexecOn is cleared. The mark they leave is the one cleartomark looks for at the end.
  for (const char* line :
       {"end", "end", "readonly put", "put", "dup /FontName get exch definefont pop", "mark currentfile closefile"})
    WriteToken(line, true);
  if (error || fail()) return;
  eexecOn = 0;
  // In PFA the hexadecimal text may stop in the middle of a line, so a line end sets the zeros
  // apart from it. In PFB the binary segment is closed and a text segment opened for them.
  if (pfa)
    WriteBytes("\r", 1);
  else
    CloseSegment(1);
  // Eight lines of 64 make the 512 zeros that end a Type 1 file; cleartomark then clears them away
  // with the mark.
  const std::string zeros(64, '0');
  for (int i = 0; i < 8; ++i) WriteToken(zeros.c_str(), true);
  WriteToken("cleartomark", true);
  // For PFB this fills in the last length and adds the end marker; for PFA it just sends what is
  // still in the buffer.
  CloseSegment(0);
}
