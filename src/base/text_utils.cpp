/*
 * Copies and compares C strings, reads text lines, expands character sets and rewrites line
 * breaks. StrAssign works through StrFree and StrDupTrimmed, so its field must hold null or new[]
 * memory. ConvertLineSeparators first lets FindLineSeparator pick the text's separator, then runs
 * ConvertPass twice, once to measure and once to write. The finder's result lies in a static
 * buffer shared by its instances and must be copied before the next Find.
 */
#include "base/text_utils.h"

#include <unistd.h>

#include <cstring>
#include <vector>

// ---- heap strings ---------------------------------------------------------

char* StrDupTrimmed(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
  if (n == 0) return nullptr;
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

char* StrDup(const char* text) {
  if (!text || !*text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void StrAssign(char** field, const char* text) {
  // The old string is deleted before text is read, so text must not point into it.
  StrFree(field);
  if (text) *field = StrDupTrimmed(text);
}

void StrFree(char** field) {
  delete[] * field;
  *field = nullptr;
}

void CopyCString(char* destination, size_t size, const char* source) {
  if (!destination || size == 0) return;
  // Looks at no more than size - 1 bytes, so a longer source needs no terminator within reach:
  // size 4 and "abcdef" give "abc".
  const size_t n = source ? strnlen(source, size - 1) : 0;
  if (n) std::memcpy(destination, source, n);
  destination[n] = 0;
}

bool StrEqual(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

bool MemEqual(const void* a, const void* b, size_t lengthA, size_t lengthB) {
  if (lengthA != lengthB) return false;
  if (!a || !b) return a == b;
  return lengthA == 0 || std::memcmp(a, b, lengthA) == 0;
}

const char* SkipChars(const char* text, unsigned limit) {
  while (*text && static_cast<unsigned char>(*text) <= limit) ++text;
  return text;
}

// ---- lines and files ------------------------------------------------------

void ReadTextLine(std::istream& in, char* buffer, int32_t max) {
  // Straight from the stream's buffer: a get() per character, with its
  // sentry, was most of the time of reading the data files at start. The
  // stream's state ends as get() and peek() would leave it.
  int32_t stored = 0;
  int ended = 0;
  bool atEnd = false;
  if (in.good() && max > 0) {
    std::streambuf* source = in.rdbuf();
    using traits = std::char_traits<char>;
    // When max bytes are stored the loop ends with neither ended nor atEnd set, so the stream
    // state stays as it was and the next call goes on at the following byte.
    while (stored < max) {
      const traits::int_type c = source->sbumpc();
      if (traits::eq_int_type(c, traits::eof())) {
        atEnd = true;
        break;
      }
      if (c == '\r' || c == '\n') {
        ended = c;
        break;
      }
      buffer[stored++] = traits::to_char_type(c);
    }
    if (ended) {
      // Only the opposite character is skipped, which keeps blank lines: in "a\r\n\r\nb" the first
      // call takes "\r\n" and stops at the second CR, and the next call returns an empty line.
      const int other = ended == '\r' ? '\n' : '\r';
      traits::int_type next = source->sgetc();
      while (next == other) next = source->snextc();
      if (traits::eq_int_type(next, traits::eof())) in.setstate(std::ios::eofbit);
    } else if (atEnd) {
      // A last line without a line end is still a line: the stream is left
      // at its end but not failed, so the caller's usual state test lets it
      // through; an empty read fails as get() would.
      in.setstate(stored > 0 ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
    }
  }
  buffer[stored] = 0;
}

int32_t GetFileLength(int fd) {
  // Seeking to the end moves the position, so it is noted first and restored below. A descriptor
  // that cannot seek, such as a pipe, already fails here.
  off_t here = lseek(fd, 0, SEEK_CUR);
  if (here < 0) return -1;
  off_t end = lseek(fd, 0, SEEK_END);
  lseek(fd, here, SEEK_SET);
  return int32_t(end);
}

int32_t GetFilePosition(int fd) { return int32_t(lseek(fd, 0, SEEK_CUR)); }

// For example "(a-d '-)" skips the bracket, writes a, fills in b to d, skips the space, takes the
// quoted '-' literally and stops at the closing bracket: "abcd-", returning 5.
int32_t ExpandCharSet(char* destination, const char* source, size_t destinationSize) {
  if (!destination || destinationSize == 0) return 0;
  size_t written = 0;
  int last = -1;  // the last character written, as an unsigned byte
  auto put = [&](unsigned char c) {
    // One byte is kept back for the terminator; characters that no longer fit are dropped and
    // leave last unchanged.
    if (written + 1 < destinationSize) {
      destination[written++] = char(c);
      last = c;
    }
  };
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source ? source : "");
  while (*s) {
    unsigned char c = *s++;
    if (c == ' ' || c == '(') continue;
    if (c == ')') break;
    if (c == '\'' || c == '\\') {
      if (*s) put(*s++);
      continue;
    }
    // A '-' makes a range only once a character has been written; a leading one falls through and
    // is stored as itself.
    if (c == '-' && last >= 0) {
      while (*s && *s <= ' ') ++s;  // control characters and spaces
      if (*s == '\'' || *s == '\\') ++s;
      if (!*s) {  // a '-' with nothing after it stands for itself
        put('-');
        break;
      }
      int end = *s++;
      // The start of the range is already written, so filling begins one past it, and a descending
      // range such as "z-a" adds nothing. The int counter lets a range end at 255 without
      // wrapping.
      for (int k = last + 1; k <= end; ++k) put(static_cast<unsigned char>(k));
      continue;
    }
    put(c);
  }
  destination[written] = 0;
  return int32_t(written);
}

// ---- line separators ------------------------------------------------------

char FindLineSeparator::result_[16];

FindLineSeparator::FindLineSeparator(const char* text) : text_(text ? text : ""), runs_(10) {}

void FindLineSeparator::Append(char c) {
  run_[runLength_++] = c;
  run_[runLength_] = 0;
  // Fifteen characters and the terminator fill run_. In state 2 Find appends nothing more and
  // drops the run without recording it.
  state_ = runLength_ >= 15 ? 2 : 1;
}

void FindLineSeparator::Reset() {
  state_ = 0;
  runLength_ = 0;
  run_[0] = 0;
}

void FindLineSeparator::Record() {
  for (int32_t i = 0; i < runs_.count; ++i)
    if (std::strcmp(runs_[i].text, run_) == 0) return;
  SeparatorsRec rec{};
  std::memcpy(rec.text, run_, sizeof rec.text);
  runs_.Add(rec);
}

void FindLineSeparator::Finish() {
  result_[0] = 0;
  size_t best = 0;
  for (int32_t i = 0; i < runs_.count; ++i) {
    size_t n = std::strlen(runs_[i].text);
    // The shortest run wins because blank lines lengthen runs: "a\r\nb\r\n\r\nc" records "\r\n"
    // and "\r\n\r\n", and the first is chosen. The strict comparison keeps the earlier of two
    // equal lengths.
    if (i == 0 || n < best) {
      best = n;
      std::memcpy(result_, runs_[i].text, sizeof result_);
    }
  }
}

const char* FindLineSeparator::Find() {
  runs_.RemoveAll();
  Reset();
  for (const char* p = text_;; ++p) {
    // The terminator must be tested before strchr, which would also find it in lineEnds_ and let
    // the walk run past the end.
    if (*p == 0) {
      if (state_ == 1) Record();
      Reset();
      Finish();
      return result_;
    }
    if (std::strchr(lineEnds_, *p)) {
      if (state_ != 2) Append(*p);
    } else if (state_ == 1) {
      Record();
      Reset();
    } else if (state_ == 2) {
      Reset();
    }
  }
}

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Walks text once; out null only measures. Returns the result's length.
size_t ConvertPass(const char* text, const char* detected, const char* separator, char* out) {
  size_t sepLength = std::strlen(separator);
  size_t n = 0;
  auto emit = [&](const char* bytes, size_t k) {
    if (out) std::memcpy(out + n, bytes, k);
    n += k;
  };
  if (std::strlen(detected) == 1) {
    char s = detected[0];
    bool flag = false;
    for (const char* p = text; *p; ++p) {
      if (!IsLineEnd(*p)) {
        emit(p, 1);
        flag = false;
      } else if (*p == s) {
        emit(separator, sepLength);
        flag = true;
      } else if (flag) {
        flag = false;  // the partner of the separator just written
      } else if (!IsLineEnd(p[1])) {
        // With "\n" detected, the CR of a "\r\n" writes nothing here because a line end follows,
        // and the LF then writes the one separator. A lone CR still counts as a break.
        emit(separator, sepLength);
      }
    }
    return n;
  }
  for (const char* p = text; *p; ++p) {
    if (!IsLineEnd(*p)) {
      // At the last character p[1] is the terminator, so a final line end gets its separator and
      // the look-ahead stays inside the text.
      emit(p, 1);
    } else if (!IsLineEnd(p[1])) {
      emit(separator, sepLength);
    } else if (detected[0] && p[0] == detected[0] && p[1] == detected[1]) {
      emit(separator, sepLength);
      ++p;
    }
    // else: a line end that does not complete the pair is dropped
  }
  return n;
}
}  // namespace

char* ConvertLineSeparators(const char* text, const char* separator) {
  if (!text) text = "";
  if (!separator) separator = "";
  FindLineSeparator finder(text);
  char detected[16];
  std::memcpy(detected, finder.Find(), sizeof detected);
  // Both passes must get the same arguments, since the buffer is sized from this count: "a\r\nb"
  // with separator "\n" measures 3 and allocates 4.
  size_t n = ConvertPass(text, detected, separator, nullptr);
  char* out = new char[n + 1];
  ConvertPass(text, detected, separator, out);
  out[n] = 0;
  return out;
}

std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The bound is checked first because a string_view need not be terminated. "\r\r\n" gives
      // two line feeds, one for the lone CR and one for the pair.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
