// CRefString: the program's reference-counted 8-bit (UTF-8) string with
// copy-on-write, in the manner of a Windows-style framework's string class.
// The object is one pointer to the characters; a header (reference count,
// length, capacity) lies just before them, so the string passes wherever a
// C string is expected. All empty strings share one static buffer.
// Localised texts are loaded by string identifier from the string tables.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// A string identifier: a constant key such as "AFX_IDS_APPL_MENU" naming
// one localised text; -1 (the default) stands for no text. Declare keys
// with VX_STRING_ID(IDS_SOMETHING).
struct STRINGID {
  const char* key = nullptr;
  int32_t number = -1;

  constexpr STRINGID() = default;
  constexpr STRINGID(const char* k) : key(k), number(k ? 0 : -1) {}  // NOLINT: keys convert
  constexpr STRINGID(int n) : number(n) {}                           // NOLINT: -1 converts
  constexpr bool IsNone() const { return key == nullptr && number == -1; }
  // The key text (a numeric identifier reads as its decimal digits).
  std::string Key() const { return key ? std::string(key) : std::to_string(number); }
};

#define VX_STRING_ID(name) \
  inline constexpr STRINGID name { #name }

// A table name of -1 (or null) means the default table.
inline constexpr const char* kAfxStringTable = "AFX";

class CRefString {
 public:
  // Header before the characters; the characters follow it directly.
  struct Data {
    int32_t refs;      // -1 on the shared empty string
    int32_t length;    // bytes before the terminator
    int32_t capacity;  // bytes of text the buffer holds, terminator excluded
    char* chars() { return reinterpret_cast<char*>(this + 1); }
  };
  static_assert(sizeof(Data) == 12, "the header is three 32-bit words");

  CRefString();
  CRefString(const CRefString& other);
  CRefString(const char* text);  // NOLINT: converts like a C string
  CRefString(const char* text, int32_t length);
  CRefString(const unsigned char* pascal);  // length-prefixed
  CRefString(char ch, int32_t repeat);
  explicit CRefString(const std::string& text);
  ~CRefString();

  CRefString& operator=(const CRefString& other);
  CRefString& operator=(const char* text);
  CRefString& operator=(const unsigned char* pascal);
  CRefString& operator=(char ch);
  CRefString& operator=(const std::string& text);

  // Reading.
  operator const char*() const { return chars_; }  // NOLINT
  const char* c_str() const { return chars_; }
  int32_t GetLength() const { return GetData()->length; }
  int32_t GetCapacity() const { return GetData()->capacity; }
  bool IsEmpty() const { return GetData()->length == 0; }
  char GetAt(int32_t index) const { return chars_[index]; }
  std::string ToStdString() const { return std::string(chars_, size_t(GetLength())); }
  // Whether this string shares the one static empty buffer.
  bool IsSharedEmpty() const;
  int32_t RefCount() const { return GetData()->refs; }

  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  friend bool operator==(const CRefString& a, const CRefString& b) { return a.Compare(b.chars_) == 0; }
  friend bool operator==(const CRefString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CRefString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CRefString& a, const CRefString& b) { return !(a == b); }
  friend bool operator!=(const CRefString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CRefString& b) { return !(b == a); }

  int32_t Find(char ch) const;
  int32_t Find(char ch, int32_t start) const;
  int32_t Find(const char* sub) const;
  int32_t Find(const char* sub, int32_t start) const;
  int32_t ReverseFind(char ch) const;
  int32_t FindOneOf(const char* set) const;
  CRefString Left(int32_t n) const;
  CRefString Right(int32_t n) const;
  CRefString Mid(int32_t first, int32_t n = -1) const;
  CRefString SpanExcluding(const char* set) const;
  bool IsValidUtf8() const;

  // Changing.
  void Empty();
  void Delete(int32_t index, int32_t count = 1);
  void TrimLeft();
  void TrimRight();
  int32_t Replace(char oldCh, char newCh);
  void SetAt(int32_t index, char ch);
  void MakeLower();
  void MakeUpper();
  char* GetBuffer(int32_t minLength);
  void ReleaseBuffer(int32_t newLength = -1);
  void FreeExtra();

  CRefString& operator+=(const CRefString& other);
  CRefString& operator+=(char ch);
  CRefString& operator+=(const char* text);
  friend CRefString operator+(const CRefString& a, const CRefString& b);
  friend CRefString operator+(const CRefString& a, const char* b);
  friend CRefString operator+(const char* a, const CRefString& b);

  // String tables. LoadString(id) empties the string for -1 and gives the
  // key itself when the default table lacks it; the two-argument form
  // leaves the string unchanged for -1. Both return 1.
  int LoadString(STRINGID id);
  int LoadString(STRINGID id, const char* table);

  // printf formatting; the result always holds the whole text.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Format(STRINGID id, ...);
  void FormatV(const char* format, va_list args);

  // Buffer primitives (public for the framework's own string helpers).
  void AllocBuffer(int32_t n);
  void Release();
  void AllocBeforeWrite(int32_t n);
  void CopyBeforeWrite();
  void AssignCopy(int32_t n, const char* bytes);
  void ConcatCopy(int32_t length1, const char* text1, int32_t length2, const char* text2);
  void ConcatInPlace(int32_t n, const char* bytes);
  void AllocCopy(CRefString& dest, int32_t copyLength, int32_t copyIndex, int32_t extraLength) const;

 private:
  Data* GetData() const { return reinterpret_cast<Data*>(chars_) - 1; }
  void ReleaseData();
  static void FreeData(Data* data);

  char* chars_;
};

// The framework's small array of strings.
class CRefStringArray {
 public:
  CRefString* slots = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t growStep = 0;

  CRefStringArray() = default;
  CRefStringArray(const CRefStringArray&) = delete;
  CRefStringArray& operator=(const CRefStringArray&) = delete;
  ~CRefStringArray();

  int32_t GetSize() const { return count; }
  const CRefString& GetAt(int32_t index) const { return slots[index]; }
  CRefString& operator[](int32_t index) { return slots[index]; }
  void SetSize(int32_t newSize, int32_t growBy = -1);
  void SetAtGrow(int32_t index, const char* text);
  int32_t Add(const char* text) {
    SetAtGrow(count, text);
    return count - 1;
  }
  void RemoveAll() { SetSize(0); }
};
