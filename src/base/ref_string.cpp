/*
 * Implements a byte string whose copies share one reference-counted buffer until one of them is
 * changed, and a growable array of such strings. chars_ points at the text, which lies directly
 * behind its Data header in the same block; strings without a buffer of their own point at one
 * static empty buffer. Changing methods first get an unshared buffer through CopyBeforeWrite (text
 * kept) or AllocBeforeWrite (text dropped), or build a new one and then let go of the old.
 * Formatting and slicing build a separate string and assign it, which just passes the buffer on.
 */
#include "base/ref_string.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/sys_utils.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"

namespace {

// The one shared empty string: never counted, never freed.
struct EmptyBuffer {
  CRefString::Data header;
  char text[4];
};
// The count of -1 passes the "refs < 2" tests as if the buffer were unshared, so code about to
// write must also ask IsSharedEmpty.
EmptyBuffer g_emptyBuffer = {{-1, 0, 0}, {0, 0, 0, 0}};

char* EmptyChars() { return g_emptyBuffer.text; }

// Bytes from 0x80 up are refused, so parts of a UTF-8 sequence do not count as white space and
// isspace gets no negative argument.
bool IsSpaceByte(char c) {
  signed char s = static_cast<signed char>(c);
  return s >= 0 && std::isspace(s);
}

}  // namespace

// ---- buffer primitives ----------------------------------------------------

void CRefString::AllocBuffer(int32_t n) {
  // The old chars_ is overwritten without being released, so the caller must have released or
  // saved it. The length is set to n at once, although the characters are still to be filled in.
  if (n <= 0) {
    chars_ = EmptyChars();
    return;
  }
  char* block = new char[sizeof(Data) + size_t(n) + 1];
  Data* d = new (block) Data{1, n, n};
  d->chars()[n] = 0;
  chars_ = d->chars();
}

// The block was allocated as a char array, so it must be deleted as one.
void CRefString::FreeData(Data* data) { delete[] reinterpret_cast<char*>(data); }

// Leaves chars_ pointing at a buffer that may be gone; the caller has to set it anew or be the
// destructor.
void CRefString::ReleaseData() {
  Data* d = GetData();
  if (chars_ == EmptyChars()) return;
  if (--d->refs <= 0) FreeData(d);
}

void CRefString::Release() {
  ReleaseData();
  chars_ = EmptyChars();
}

bool CRefString::IsSharedEmpty() const { return chars_ == EmptyChars(); }

// Makes room for n characters that replace the whole text. A reused buffer keeps its old length,
// which the caller must set.
void CRefString::AllocBeforeWrite(int32_t n) {
  Data* d = GetData();
  if (d->refs < 2 && n <= d->capacity && !IsSharedEmpty()) return;
  if (IsSharedEmpty() && n == 0) return;
  Release();
  AllocBuffer(n);
}

// The count was above 1, so lowering it cannot free the old buffer and its text can still be
// copied. The string may move to a new buffer: callers must carry positions across this call as
// offsets, not pointers.
void CRefString::CopyBeforeWrite() {
  Data* d = GetData();
  if (d->refs > 1) {
    const char* old = chars_;
    int32_t length = d->length;
    --d->refs;
    AllocBuffer(length);
    std::memcpy(chars_, old, size_t(length));
  }
}

// The bytes may lie inside this string: an unshared buffer is then large enough to be reused, and
// memmove copes with the overlap, while a shared one is kept alive by its other owner.
void CRefString::AssignCopy(int32_t n, const char* bytes) {
  AllocBeforeWrite(n);
  if (IsSharedEmpty()) return;  // n == 0 on the shared buffer: nothing to write
  if (n > 0) std::memmove(chars_, bytes, size_t(n));
  GetData()->length = n;
  chars_[n] = 0;
}

// Copies into a separate buffer before touching dest. The extraLength characters at the end count
// towards the length but are left unset.
void CRefString::AllocCopy(CRefString& dest, int32_t copyLength, int32_t copyIndex, int32_t extraLength) const {
  int32_t total = copyLength + extraLength;
  if (total == 0) {
    dest.Release();
    return;
  }
  CRefString fresh;
  fresh.AllocBuffer(total);
  if (copyLength > 0) std::memcpy(fresh.chars_, chars_ + copyIndex, size_t(copyLength));
  dest = fresh;
}

// Does not release the present buffer: operator+ calls it on a new, empty string, and
// ConcatInPlace saves the old pointer first. A total of 0 leaves the string as it was.
void CRefString::ConcatCopy(int32_t length1, const char* text1, int32_t length2, const char* text2) {
  int32_t total = length1 + length2;
  if (total == 0) return;
  AllocBuffer(total);
  if (length1 > 0) std::memcpy(chars_, text1, size_t(length1));
  if (length2 > 0) std::memcpy(chars_ + length1, text2, size_t(length2));
}

void CRefString::ConcatInPlace(int32_t n, const char* bytes) {
  if (n <= 0) return;
  Data* d = GetData();
  // Appends in place when there is spare capacity. Buffers are normally made to the exact size, so
  // "abc" (capacity 3) plus "de" needs 5 and moves to a new buffer.
  if (d->refs < 2 && !IsSharedEmpty() && d->length + n <= d->capacity) {
    std::memmove(chars_ + d->length, bytes, size_t(n));
    d->length += n;
    chars_[d->length] = 0;
    return;
  }
  // The bytes may lie inside this string: build the new buffer first.
  char* oldChars = chars_;
  Data* old = d;
  ConcatCopy(old->length, oldChars, n, bytes);
  if (oldChars != EmptyChars() && --old->refs <= 0) FreeData(old);
}

// ---- construction ---------------------------------------------------------

CRefString::CRefString() : chars_(EmptyChars()) {}

CRefString::CRefString(const CRefString& other) : chars_(other.chars_) {
  if (!IsSharedEmpty()) ++GetData()->refs;
}

CRefString::CRefString(const char* text) : chars_(EmptyChars()) {
  size_t n = text ? std::strlen(text) : 0;
  // Lengths are held in int32_t, so a longer text is refused before the cast.
  if (n > size_t(INT32_MAX) - 64) throw std::bad_alloc();
  if (n) {
    AllocBuffer(int32_t(n));
    std::memcpy(chars_, text, n);
  }
}

// Takes length bytes as they are, zeros included; the searches and comparisons based on C string
// calls still stop at the first zero.
CRefString::CRefString(const char* text, int32_t length) : chars_(EmptyChars()) {
  if (text && length > 0) {
    AllocBuffer(length);
    std::memcpy(chars_, text, size_t(length));
  }
}

// The first byte is the length, so the text has at most 255 characters and needs no terminator.
CRefString::CRefString(const unsigned char* pascal) : chars_(EmptyChars()) {
  if (pascal && pascal[0]) {
    AllocBuffer(pascal[0]);
    std::memcpy(chars_, pascal + 1, pascal[0]);
  }
}

CRefString::CRefString(char ch, int32_t repeat) : chars_(EmptyChars()) {
  if (repeat >= 1) {
    AllocBuffer(repeat);
    std::memset(chars_, ch, size_t(repeat));
  }
}

CRefString::CRefString(const std::string& text) : CRefString(text.data(), int32_t(text.size())) {}

CRefString::~CRefString() { ReleaseData(); }

CRefString& CRefString::operator=(const CRefString& other) {
  // Covers self-assignment as well as two strings already sharing a buffer, the empty one
  // included.
  if (chars_ == other.chars_) return *this;
  if (other.IsSharedEmpty()) {
    // An unshared buffer is kept for later use, with its length set to 0.
    AssignCopy(0, "");
    return *this;
  }
  ReleaseData();
  chars_ = other.chars_;
  ++GetData()->refs;
  return *this;
}

CRefString& CRefString::operator=(const char* text) {
  if (!text) {
    Empty();
    return *this;
  }
  size_t n = std::strlen(text);
  if (n > size_t(INT32_MAX) - 64) throw std::bad_alloc();
  AssignCopy(int32_t(n), text);
  return *this;
}

CRefString& CRefString::operator=(const unsigned char* pascal) {
  if (!pascal) {
    Empty();
    return *this;
  }
  AssignCopy(pascal[0], reinterpret_cast<const char*>(pascal + 1));
  return *this;
}

CRefString& CRefString::operator=(char ch) {
  AssignCopy(1, &ch);
  return *this;
}

CRefString& CRefString::operator=(const std::string& text) {
  AssignCopy(int32_t(text.size()), text.data());
  return *this;
}

void CRefString::Empty() {
  if (IsSharedEmpty()) {
    chars_[0] = 0;
    return;
  }
  Release();
}

// ---- reading --------------------------------------------------------------

int CRefString::Compare(const char* text) const { return std::strcmp(chars_, text ? text : ""); }
int CRefString::CompareNoCase(const char* text) const { return strcasecmp(chars_, text ? text : ""); }

// Searching for the character 0 finds the terminator: on "abc" the result is 3.
int32_t CRefString::Find(char ch) const {
  const char* p = std::strchr(chars_, ch);
  return p ? int32_t(p - chars_) : -1;
}

int32_t CRefString::Find(char ch, int32_t start) const {
  // The unsigned comparison also rejects a negative start. A start equal to the length gives -1,
  // even for an empty search text.
  if (uint32_t(start) >= uint32_t(std::strlen(chars_))) return -1;
  const char* p = std::strchr(chars_ + start, ch);
  return p ? int32_t(p - chars_) : -1;
}

// A null or empty search text matches at position 0.
int32_t CRefString::Find(const char* sub) const {
  const char* p = std::strstr(chars_, sub ? sub : "");
  return p ? int32_t(p - chars_) : -1;
}

int32_t CRefString::Find(const char* sub, int32_t start) const {
  if (uint32_t(start) >= uint32_t(std::strlen(chars_))) return -1;
  const char* p = std::strstr(chars_ + start, sub ? sub : "");
  return p ? int32_t(p - chars_) : -1;
}

int32_t CRefString::ReverseFind(char ch) const {
  const char* p = std::strrchr(chars_, ch);
  return p ? int32_t(p - chars_) : -1;
}

int32_t CRefString::FindOneOf(const char* set) const {
  const char* p = std::strpbrk(chars_, set ? set : "");
  return p ? int32_t(p - chars_) : -1;
}

CRefString CRefString::Left(int32_t n) const {
  n = std::clamp(n, 0, GetLength());
  CRefString out;
  AllocCopy(out, n, 0, 0);
  return out;
}

CRefString CRefString::Right(int32_t n) const {
  n = std::clamp(n, 0, GetLength());
  CRefString out;
  AllocCopy(out, n, GetLength() - n, 0);
  return out;
}

CRefString CRefString::Mid(int32_t first, int32_t n) const {
  first = std::clamp(first, 0, GetLength());
  int32_t rest = GetLength() - first;
  // A negative n means up to the end. For "abcdef", Mid(4, 5) has rest 2, so n becomes 2 and the
  // result is "ef".
  if (n < 0 || n > rest) n = rest;
  CRefString out;
  AllocCopy(out, n, first, 0);
  return out;
}

CRefString CRefString::SpanExcluding(const char* set) const {
  return Left(int32_t(std::strcspn(chars_, set ? set : "")));
}

bool CRefString::IsValidUtf8() const { return vx::IsValidUtf8(std::string_view(chars_, size_t(GetLength()))); }

// ---- changing -------------------------------------------------------------

void CRefString::Delete(int32_t index, int32_t count) {
  int32_t length = GetLength();
  if (index < 0 || index >= length || count <= 0) return;
  CopyBeforeWrite();
  // Added in 64 bits so that a huge count cannot overflow. Delete(1, 2) on "abcdef" moves 4 bytes,
  // "def" and the terminator, to index 1 and gives "adef".
  if (int64_t(index) + count < length) {
    std::memmove(chars_ + index, chars_ + index + count, size_t(length - index - count) + 1);
    GetData()->length = length - count;
  } else {
    chars_[index] = 0;
    GetData()->length = index;
  }
}

void CRefString::TrimLeft() {
  const char* p = chars_;
  while (IsSpaceByte(*p)) ++p;
  if (p == chars_) return;
  // Kept as an offset because CopyBeforeWrite may switch to another buffer, which p would not
  // follow.
  int32_t skip = int32_t(p - chars_);
  CopyBeforeWrite();
  int32_t remaining = GetLength() - skip;
  std::memmove(chars_, chars_ + skip, size_t(remaining) + 1);
  GetData()->length = remaining;
}

void CRefString::TrimRight() {
  const char* last = nullptr;  // start of the trailing run of white space
  for (const char* p = chars_; *p; ++p) {
    if (IsSpaceByte(*p)) {
      if (!last) last = p;
    } else {
      last = nullptr;
    }
  }
  if (!last) return;
  int32_t at = int32_t(last - chars_);
  CopyBeforeWrite();
  chars_[at] = 0;
  GetData()->length = at;
}

int32_t CRefString::Replace(char oldCh, char newCh) {
  if (oldCh == newCh) return 0;
  // Looking first spares a shared string the copy when there is nothing to replace.
  if (!std::memchr(chars_, oldCh, size_t(GetLength()))) return 0;
  CopyBeforeWrite();
  int32_t n = 0;
  for (int32_t i = 0; i < GetLength(); ++i)
    if (chars_[i] == oldCh) {
      chars_[i] = newCh;
      ++n;
    }
  return n;
}

void CRefString::SetAt(int32_t index, char ch) {
  // An index outside the text is ignored; this also keeps writes away from the shared empty
  // buffer.
  if (index < 0 || index >= GetLength()) return;
  CopyBeforeWrite();
  chars_[index] = ch;
}

void CRefString::MakeLower() {
  if (IsEmpty()) return;
  CopyBeforeWrite();
  StrToLower(chars_);
}

void CRefString::MakeUpper() {
  if (IsEmpty()) return;
  CopyBeforeWrite();
  StrToUpper(chars_);
}

// Gives a writable buffer for at least minLength characters with the present text kept. After
// writing, the caller must call ReleaseBuffer to set the length. GetBuffer(0) on an empty string
// returns the shared empty buffer, which must not be written to.
char* CRefString::GetBuffer(int32_t minLength) {
  Data* d = GetData();
  if (d->refs < 2 && minLength <= d->capacity && !(IsSharedEmpty() && minLength > 0)) return chars_;
  char* oldChars = chars_;
  Data* old = d;
  int32_t length = old->length;
  AllocBuffer(std::max(minLength, length));
  std::memcpy(chars_, oldChars, size_t(length) + 1);
  // AllocBuffer set the length to the full capacity; put back the length of the text.
  GetData()->length = length;
  if (oldChars != EmptyChars() && --old->refs <= 0) FreeData(old);
  return chars_;
}

void CRefString::ReleaseBuffer(int32_t newLength) {
  CopyBeforeWrite();
  // An empty text in a shared buffer ends up on the static buffer after CopyBeforeWrite, and its
  // header must stay unchanged.
  if (IsSharedEmpty()) return;
  Data* d = GetData();
  // A negative length means measure the text; the search is bounded by the capacity in case no
  // terminator was written.
  if (newLength < 0) newLength = int32_t(strnlen(chars_, size_t(d->capacity)));
  if (newLength > d->capacity) newLength = d->capacity;
  d->length = newLength;
  chars_[newLength] = 0;
}

void CRefString::FreeExtra() {
  Data* d = GetData();
  if (d->length == d->capacity) return;
  // The copy gets a buffer of exactly the text's length: 5 characters in a buffer for 256 end up
  // with capacity 5.
  CRefString copy(chars_, d->length);
  *this = copy;
}

CRefString& CRefString::operator+=(const CRefString& other) {
  // When both share a buffer, the extra reference also rules out appending in place and keeps the
  // source alive through the move.
  CRefString keep(other);  // appending a string to itself
  ConcatInPlace(keep.GetLength(), keep.chars_);
  return *this;
}

CRefString& CRefString::operator+=(char ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

CRefString& CRefString::operator+=(const char* text) {
  if (text) ConcatInPlace(int32_t(std::strlen(text)), text);
  return *this;
}

CRefString operator+(const CRefString& a, const CRefString& b) {
  CRefString out;
  out.ConcatCopy(a.GetLength(), a.chars_, b.GetLength(), b.chars_);
  return out;
}

CRefString operator+(const CRefString& a, const char* b) {
  CRefString out;
  out.ConcatCopy(a.GetLength(), a.chars_, b ? int32_t(std::strlen(b)) : 0, b);
  return out;
}

CRefString operator+(const char* a, const CRefString& b) {
  CRefString out;
  out.ConcatCopy(a ? int32_t(std::strlen(a)) : 0, a, b.GetLength(), b.chars_);
  return out;
}

// ---- string tables and formatting ------------------------------------------

int CRefString::LoadString(STRINGID id) {
  if (id.IsNone()) {
    Empty();
    return 1;
  }
  std::string key = id.Key();
  *this = vx::BundleCopyLocalizedString(key, key).c_str();
  return 1;
}

int CRefString::LoadString(STRINGID id, const char* table) {
  // Unlike the overload without a table, no id leaves the present text unchanged.
  if (id.IsNone()) return 1;
  std::string key = id.Key();
  // A null table and the pointer value -1 both select the default table.
  bool defaultTable = !table || table == reinterpret_cast<const char*>(intptr_t(-1));
  *this = vx::BundleCopyLocalizedString(key, key, defaultTable ? std::string_view() : table).c_str();
  return 1;
}

void CRefString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CRefString::Format(STRINGID id, ...) {
  CRefString format;
  format.LoadString(id);
  va_list args;
  va_start(args, id);
  FormatV(format, args);
  va_end(args);
}

void CRefString::FormatV(const char* format, va_list args) {
  if (!format) format = "";
  // Measure with a bounded call first, then format into a buffer of that
  // size: the text is never cut and nothing is written past the buffer.
  va_list measure;
  // Measuring uses up an argument list, so it works on a copy and args stays whole for the second
  // call.
  va_copy(measure, args);
  int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed < 0) {  // an invalid conversion: the result is empty
    Empty();
    return;
  }
  if (needed > INT32_MAX - 64) throw std::bad_alloc();
  // Format into a buffer of our own: the arguments (or the format) may
  // point into this string's present buffer.
  CRefString out;
  char* buffer = out.GetBuffer(std::max(needed, 256));
  // The size passed includes the terminator, which the capacity does not: 300 characters get a
  // capacity of 300 and a size of 301.
  std::vsnprintf(buffer, size_t(out.GetCapacity()) + 1, format, args);
  out.ReleaseBuffer(needed);
  *this = out;
}

// ---- CRefStringArray ------------------------------------------------------

CRefStringArray::~CRefStringArray() { SetSize(0); }

// Slots below count hold live strings; those from count to capacity are raw memory. Size 0 frees
// the block, and a growBy of -1 keeps the present growStep.
void CRefStringArray::SetSize(int32_t newSize, int32_t growBy) {
  if (growBy != -1) growStep = growBy;
  if (newSize < 0) newSize = 0;
  if (newSize == 0) {
    for (int32_t i = 0; i < count; ++i) slots[i].~CRefString();
    ::operator delete(static_cast<void*>(slots));
    slots = nullptr;
    count = capacity = 0;
    return;
  }
  if (!slots) {
    slots = static_cast<CRefString*>(::operator new(sizeof(CRefString) * size_t(newSize)));
    for (int32_t i = 0; i < newSize; ++i) new (&slots[i]) CRefString();
    count = capacity = newSize;
    return;
  }
  if (newSize > capacity) {
    // Without a set step the array grows by an eighth, held between 4 and 1024: going from a full
    // 100 slots to 101 gives step 12 and capacity 112.
    int32_t step = growStep != 0 ? growStep : std::min(1024, std::max(4, count / 8));
    int32_t newCapacity = std::max(newSize, capacity + step);
    auto* block = static_cast<CRefString*>(::operator new(sizeof(CRefString) * size_t(newCapacity)));
    // A CRefString is one pointer: the slots move bitwise.
    std::memcpy(static_cast<void*>(block), static_cast<const void*>(slots), sizeof(CRefString) * size_t(count));
    // The old slots are not destroyed: their references went along with the copied pointers, and
    // running destructors would drop them twice.
    for (int32_t i = count; i < newSize; ++i) new (&block[i]) CRefString();
    ::operator delete(static_cast<void*>(slots));
    slots = block;
    capacity = newCapacity;
  } else if (newSize > count) {
    for (int32_t i = count; i < newSize; ++i) new (&slots[i]) CRefString();
  } else {
    // Shrinking to a size above 0 ends the surplus strings but keeps the memory for later growth.
    for (int32_t i = newSize; i < count; ++i) slots[i].~CRefString();
  }
  count = newSize;
}

void CRefStringArray::SetAtGrow(int32_t index, const char* text) {
  if (index < 0) return;
  // Slots skipped over become empty strings: index 5 in an array of 2 gives size 6, with slots 2
  // to 4 empty.
  if (index >= count) SetSize(index + 1, -1);
  slots[index] = text;
}
