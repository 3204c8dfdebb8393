/*
 * Reads, edits and writes a font's name records and converts their strings between wide text,
 * UTF-8, UTF-16 and the Mac encodings. Reading takes all record headers first and then gives each
 * record its slice of the string storage; the record keeps the wide form, the UTF-8 form and the
 * raw bytes. Setting new text clears the raw bytes, so that writing encodes an 8-bit string anew
 * instead of copying it. Writing sorts the records, rebuilds the storage and refreshes lengths and
 * offsets.
 */
#include "formats/sfnt/name_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/mac_text_encoding.h"
#include "platform/text_encoding.h"

namespace vx {

// ------------------------------------------------------------- conversions

namespace {

std::string ToUtf8(const std::u32string& t) {
  std::string s;
  char buf[4];
  for (char32_t c : t) {
    // Text ends at the first U+0000, so the UTF-8 form holds no embedded zero byte.
    if (c == 0) break;
    int n = EncodeUtf8(c, buf);
    s.append(buf, size_t(n));
  }
  return s;
}

std::u32string FromUtf8(const char* s) {
  std::u32string out;
  // Counts first, then decodes into one place more for the terminator. Differing counts mean the
  // bytes are not valid UTF-8 and give an empty result, which SetFromStorage takes as its cue to
  // try Mac Roman.
  int32_t n = ConvertToWideString(nullptr, s, 0, true);
  std::vector<char32_t> buf(size_t(n) + 1);
  int32_t got = ConvertToWideString(buf.data(), s, n + 1, true);
  if (got == n) out.assign(buf.data(), size_t(n));
  return out;
}

bool IsHex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Without out the result is the number of characters and capacity is ignored. With out, capacity
// includes the terminator, the returned count does not, and longer text is cut.
int32_t ConvertToWideString(char32_t* out, const char* text8, int32_t capacity, bool utf8) {
  if (!text8) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text8);
  size_t len = std::strlen(text8);
  if (!out) {
    // Encoding 0 maps each byte to one character, so the byte length is the count.
    if (!utf8) return int32_t(len);
    int32_t count = 0;
    for (size_t i = 0; i < len;) {
      unsigned char b = s[i];
      // Only the lead byte sets the step: C3 A9 counts as one character, and so does a stray A9.
      // Nothing is validated here; callers compare this count with the decoded length.
      i += (b >= 0xF0 && b <= 0xF7) ? 4 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xC0 && b <= 0xDF) ? 2 : 1;
      ++count;
    }
    return count;
  }
  if (capacity <= 0) return 0;
  std::u32string t;
  if (utf8) {
    if (!DecodeUtf8(std::string_view(text8, len), t)) return 0;
  } else if (!DecodeMacEncoding(0, s, len, t)) {
    return 0;
  }
  size_t n = std::min(t.size(), size_t(capacity - 1));
  std::copy(t.begin(), t.begin() + std::ptrdiff_t(n), out);
  out[n] = 0;
  return int32_t(n);
}

// The zero after c makes a one-character string, so a c of 0 gives an empty result.
int32_t ConvertCharFromWide(char* out, char32_t c, int32_t capacity, bool utf8) {
  char32_t one[2] = {c, 0};
  return ConvertFromWideString(out, one, capacity, utf8);
}

// Treats a null out and the terminator as ConvertToWideString does, but capacity and result count
// bytes.
int32_t ConvertFromWideString(char* out, const char32_t* text32, int32_t capacity, bool utf8) {
  if (!text32) return 0;
  size_t len = 0;
  while (text32[len]) ++len;
  if (!out) {
    // An upper bound, since the conversion below may stop early at a character Mac Roman lacks.
    if (!utf8) return int32_t(len);
    int32_t n = 0;
    for (size_t i = 0; i < len; ++i) {
      char32_t c = text32[i];
      n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c <= 0x10FFFF ? 4 : 0;
    }
    return n;
  }
  if (capacity <= 0) return 0;
  std::string s;
  if (utf8) {
    char buf[4];
    for (size_t i = 0; i < len; ++i) {
      int n = EncodeUtf8(text32[i], buf);
      if (n == 0) break;
      s.append(buf, size_t(n));
    }
  } else {
    // Mac Roman stops at the first character it cannot encode.
    for (size_t i = 0; i < len; ++i) {
      char buf[4];
      int n = EncodeUtf8(text32[i], buf);
      char enc[16];
      int32_t cap = int32_t(sizeof enc);
      // A length other than 1 means an escape came back instead of a single byte. enc has room for
      // the longest case: two escapes of 7 bytes and a terminator make 15.
      if (n == 0 || !ConvertToMacEncoding(0, 0, buf, n, enc, &cap) || cap != 1) break;
      s.push_back(enc[0]);
    }
  }
  size_t n = std::min(s.size(), size_t(capacity - 1));
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return int32_t(n);
}

std::u32string DecodeNameEscapes(const std::u32string& t) {
  std::u32string out;
  for (size_t i = 0; i < t.size();) {
    if (t[i] != U'\\') {
      out.push_back(t[i++]);
      continue;
    }
    if (i + 1 < t.size() && t[i + 1] == U'\\') {
      out.push_back(U'\\');
      i += 2;
      continue;
    }
    if (i + 1 >= t.size()) {
      out.push_back(U'\\');
      ++i;
      continue;
    }
    // The character after the backslash is skipped unchecked, so it need not be a u.
    size_t j = i + 2;
    uint32_t code = 0;
    size_t digits = 0;
    while (j < t.size() && IsHex(t[j]) && digits < 252) {
      char32_t c = t[j];
      uint32_t d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      // code stops growing once it is past 0x10FFFF, so a long run of digits cannot wrap round to
      // a valid value.
      if (code <= 0x10FFFF) code = code * 16 + d;
      ++digits, ++j;
    }
    bool ended = j == t.size() || t[j] == U'\\' || t[j] == U' ' || t[j] == U'/';
    if (digits > 0 && ended && code <= 0x10FFFF) out.push_back(char32_t(code));
    if (j < t.size() && t[j] == U' ' && ended) ++j;
    // An escape whose digits do not parse is dropped.
    i = j;
  }
  return out;
}

// ---------------------------------------------------------------- records

TTNameRecord::TTNameRecord(uint16_t p, uint16_t e, uint16_t l, uint16_t n, const std::u32string& t)
    : platformID(p), encodingID(e), languageID(l), nameID(n) {
  SetText(t);
}

TTNameRecord::TTNameRecord(uint16_t p, uint16_t e, uint16_t l, uint16_t n, const char* utf8)
    : platformID(p), encodingID(e), languageID(l), nameID(n) {
  SetText8(utf8);
}

void TTNameRecord::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTNameRecord*>(&source)) {
    platformID = s->platformID, encodingID = s->encodingID, languageID = s->languageID, nameID = s->nameID;
    length = s->length, offset = s->offset, textError = s->textError;
    hasText = s->hasText, text = s->text, text8 = s->text8, storage = s->storage;
  }
}

void TTNameRecord::SetText(const std::u32string& t) {
  state = ttsChanged;
  text = t;
  text8 = ToUtf8(t);
  hasText = true;
  // The bytes from the file no longer match the text; with them gone, MacBytes encodes from text8.
  storage.clear();
}

void TTNameRecord::SetText8(const char* utf8) {
  state = ttsChanged;
  storage.clear();
  // Null makes a record without text, which differs from an empty string in hasText.
  if (!utf8) {
    hasText = false;
    text.clear();
    text8.clear();
    return;
  }
  text8 = utf8;
  text = FromUtf8(utf8);
  hasText = true;
}

// The platform, encoding and language ids must be set before this call, since they choose the
// decoding.
void TTNameRecord::SetFromStorage(const uint8_t* bytes, uint32_t len) {
  state = ttsChanged;
  text.clear();
  text8.clear();
  hasText = true;
  storage.assign(bytes, bytes + len);
  if (platformID == 0 || platformID == 3) {
    // Only whole 16-bit units are read; an odd last byte is ignored.
    uint32_t n = std::min<uint32_t>(len / 2, 32767);
    bool zero = false;
    for (uint32_t i = 0; i < n; ++i) {
      char32_t u = zero ? 0 : GetU16BE(bytes + 2 * i);
      // Units after the first zero count as zero too and are trimmed below, so the text ends
      // there.
      if (u == 0) zero = true;
      // A surrogate pair is one character above U+FFFF.
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
        char32_t lo = GetU16BE(bytes + 2 * (i + 1));
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; an unpaired surrogate is kept as
          // it is.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          ++i;
        }
      }
      text.push_back(u);
    }
    while (!text.empty() && text.back() == 0) text.pop_back();
  } else {
    std::string raw(reinterpret_cast<const char*>(bytes), len);
    std::u32string decoded;
    uint32_t enc = MacTextEncodingFor(encodingID, languageID);
    // An encoding without a table falls back to UTF-8, and to Mac Roman when that yields nothing.
    if (!DecodeMacEncoding(enc, bytes, len, decoded)) {
      decoded = FromUtf8(raw.c_str());
      if (decoded.empty() && !raw.empty()) DecodeMacEncoding(0, bytes, len, decoded);
    }
    // Escapes are resolved before the cut at zero, so an escape of value 0 ends the text as well.
    text = DecodeNameEscapes(decoded);
    auto z = text.find(char32_t(0));
    if (z != std::u32string::npos) text.resize(z);
  }
  text8 = ToUtf8(text);
}

// ------------------------------------------------------------------ table

bool CompareNameRecords(const TTNameRecord* a, const TTNameRecord* b) {
  // The platform is compared as a signed number, so 0xFFFF sorts before 0; the other ids compare
  // unsigned.
  if (a->platformID != b->platformID) return int16_t(a->platformID) < int16_t(b->platformID);
  if (a->encodingID != b->encodingID) return a->encodingID < b->encodingID;
  if (a->languageID != b->languageID) return a->languageID < b->languageID;
  return a->nameID < b->nameID;
}

void nameTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const nameTABLE*>(&source)) format = s->format, stringOffset = s->stringOffset;
}

int nameTABLE::Reset() {
  TTF_TABLE::Reset();
  format = 0;
  return 1;
}

int nameTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  format = r.U16();
  uint16_t count = r.U16();
  stringOffset = r.U16();
  DeleteChildren();
  if (r.Failed()) return SetShortFailure(r, "the header");
  // Covers the headers of all records at once, so the reads in the loop below cannot run out of
  // bytes.
  if (!r.Has(12ull * count))
    return SetFailure(tteShort, r.Pos(),
                      RecordsPastEnd(std::to_string(count) + " name records", 12ull * count, r.Remaining()));
  // Has to precede the subtraction below, which would wrap for an offset past the end.
  if (stringOffset > b.size())
    return SetFailure(tteShort, 4, "the string storage " + StartsPastEnd(stringOffset, b.size()));
  SfntReader storage = r.Sub(stringOffset, b.size() - stringOffset);
  // The number of each record kept, for the reasons below.
  std::vector<uint16_t> number;
  for (uint16_t i = 0; i < count; ++i) {
    auto rec = std::make_unique<TTNameRecord>();
    rec->platformID = r.U16();
    rec->encodingID = r.U16();
    rec->languageID = r.U16();
    rec->nameID = r.U16();
    rec->length = r.U16();
    rec->offset = r.U16();
    // Drops platforms 17 to 32767, which a later Write therefore leaves out; ids from 0x8000 up
    // are negative here and stay. After a drop, child index and file index differ, and number maps
    // the first to the second.
    if (int16_t(rec->platformID) >= 17) continue;
    AddChild(rec.release());
    number.push_back(i);
  }
  // Error positions use the file index: the record with index 2 starts at byte 6 + 24 = 30, and
  // its length field is at 38.
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTNameRecord* rec = Record(i);
    auto which = [&] {
      return "record " + std::to_string(number[size_t(i)] + 1) + " of " + std::to_string(count) + " (platform " +
             std::to_string(rec->platformID) + ", encoding " + std::to_string(rec->encodingID) + ", language " +
             std::to_string(rec->languageID) + ", name " + std::to_string(rec->nameID) + ")";
    };
    // A string outside the storage fails the table.
    if (uint32_t(rec->offset) + rec->length > storage.Size())
      return SetFailure(tteShort, 6 + 12ull * number[size_t(i)] + 8,
                        which() + ": its string takes bytes " + std::to_string(rec->offset) + " to " +
                            std::to_string(uint32_t(rec->offset) + rec->length) + " of the storage, which holds " +
                            std::to_string(storage.Size()));
    rec->SetFromStorage(storage.Data() + rec->offset, rec->length);
    // SetFromStorage leaves the state at ttsChanged. Without this line MacBytes would encode the
    // text again instead of returning the stored bytes.
    rec->state = ttsRead;
    if (rec->textError)
      return SetFailure(tteMemory, 6 + 12ull * number[size_t(i)], which() + ": its string cannot be decoded");
  }
  return 1;
}

namespace {

// Sizes the result first, then converts into a buffer with one extra byte for the terminator; cap
// comes back as the length without it.
std::string MacEncodedBytes(uint16_t encodingID, uint16_t languageID, const std::string& text8) {
  if (text8.empty()) return std::string();
  uint32_t enc = MacTextEncodingFor(encodingID, languageID);
  int32_t size = 0;
  // Encodings without a table are written in Mac Roman with escapes.
  if (!ConvertToMacEncoding(enc, 0, text8.data(), int32_t(text8.size()), nullptr, &size)) enc = 0;
  if (!ConvertToMacEncoding(enc, 0, text8.data(), int32_t(text8.size()), nullptr, &size)) return {};
  std::vector<char> buf(size_t(size) + 1);
  int32_t cap = size + 1;
  ConvertToMacEncoding(enc, 0, text8.data(), int32_t(text8.size()), buf.data(), &cap);
  return std::string(buf.data(), size_t(cap));
}

// The bytes an 8-bit record is written with.
std::string MacBytes(const TTNameRecord* rec) {
  // An 8-bit string left as read goes back byte for byte, even where its decoded text would encode
  // differently.
  if (rec->state == ttsRead && !rec->storage.empty()) return std::string(rec->storage.begin(), rec->storage.end());
  return MacEncodedBytes(rec->encodingID, rec->languageID, rec->text8);
}

// Mirrors the UTF-16 branch of SetFromStorage: U+1F600 becomes D83D DE00, and whatever follows a
// zero is written as zero.
std::vector<uint16_t> Utf16Units(const std::u32string& t) {
  std::vector<uint16_t> u;
  bool zero = false;
  for (char32_t c : t) {
    if (c == 0) zero = true;
    if (zero) {
      u.push_back(0);
    } else if (c > 0xFFFF && c <= 0x10FFFF) {
      uint32_t v = uint32_t(c) - 0x10000;
      u.push_back(uint16_t(0xD800 + (v >> 10)));
      u.push_back(uint16_t(0xDC00 + (v & 0x3FF)));
    } else {
      u.push_back(uint16_t(c));
    }
  }
  return u;
}

}  // namespace

// Gives the bytes Write would store for a changed 8-bit record with this text, before its length
// limit.
std::string MacRecordBytes(uint16_t encodingID, uint16_t languageID, const std::u32string& text) {
  return MacEncodedBytes(encodingID, languageID, ToUtf8(text));
}

int nameTABLE::Write() {
  if (!BeginWrite()) return 0;
  std::vector<TTNameRecord*> recs;
  for (int32_t i = 0; i < ChildCount(); ++i) recs.push_back(Record(i));
  // The sort is stable, so records with the same four ids keep their relative order.
  std::stable_sort(recs.begin(), recs.end(), CompareNameRecords);
  // Keep the children in the order written.
  for (size_t i = 0; i < recs.size(); ++i) children[i] = recs[i];
  uint16_t count = uint16_t(std::min<size_t>(recs.size(), 0xFFFF));
  // The storage follows the 6-byte header and 12 bytes a record: three records put it at 42.
  stringOffset = uint16_t(std::min<uint32_t>(count * 12u + 6u, 0xFFFF));
  format = 0;  // language-tag records are not kept
  SfntWriter w, strings;
  w.U16(format);
  w.U16(count);
  w.U16(stringOffset);
  uint32_t running = 0;
  for (uint16_t i = 0; i < count; ++i) {
    TTNameRecord* rec = recs[i];
    std::string bytes;
    if (rec->platformID == 0 || rec->platformID == 3) {
      std::vector<uint16_t> units = Utf16Units(rec->text);
      // 32766 units take 65532 bytes, which still fits the 16-bit length field.
      size_t n = std::min<size_t>(units.size(), 32766);
      // A cut between the halves of a surrogate pair drops the first half too.
      if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
      for (size_t k = 0; k < n; ++k) bytes.push_back(char(units[k] >> 8)), bytes.push_back(char(units[k]));
    } else {
      bytes = MacBytes(rec);
      if (bytes.size() > 65534) bytes.resize(65534);
    }
    // A string's start must fit the 16-bit offset field. After two strings of 40000 bytes a third
    // would start at 80000, so the int 2 is thrown before WriteBuffer is reached.
    if (running > 65534) throw 2;
    rec->length = uint16_t(bytes.size());
    rec->offset = uint16_t(running);
    w.U16(rec->platformID);
    w.U16(rec->encodingID);
    w.U16(rec->languageID);
    w.U16(rec->nameID);
    w.U16(rec->length);
    w.U16(rec->offset);
    // Each record gets its own copy of its string, even where several shared the same bytes in the
    // file read.
    strings.Bytes(bytes.data(), bytes.size());
    running += uint32_t(bytes.size());
  }
  w.Bytes(strings.bytes.data(), strings.Size());
  return WriteBuffer(w);
}

TTNameRecord* nameTABLE::AddString(uint16_t p, uint16_t e, uint16_t l, uint16_t n, const char* utf8) {
  const TTNameRecord rec(p, e, l, n, utf8);
  return StoreRecord(rec);
}

// A record that is already a child is kept and only the table is marked changed. Any other is
// copied, so the caller still owns its own, and the result points to the table's record.
TTNameRecord* nameTABLE::AddRecord(TTNameRecord* record) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    if (Record(i) == record) {
      state = ttsChanged;
      return record;
    }
  return StoreRecord(*record);
}

TTNameRecord* nameTABLE::StoreRecord(const TTNameRecord& record) {
  state = ttsChanged;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTNameRecord* r = Record(i);
    if (r->platformID == record.platformID && r->encodingID == record.encodingID &&
        r->languageID == record.languageID && r->nameID == record.nameID) {
      r->text = record.text;
      r->text8 = record.text8;
      r->hasText = record.hasText;
      // The old bytes belong to the replaced text; clearing them and marking the record changed
      // makes Write use the new one.
      r->storage.clear();
      r->state = ttsChanged;
      return r;
    }
  }
  return AppendRecordCopy(&record);
}

// Does not look for a record with the same ids, as StoreRecord does, so a direct call can add a
// duplicate.
TTNameRecord* nameTABLE::AppendRecordCopy(const TTNameRecord* record) {
  auto* copy = static_cast<TTNameRecord*>(record->Clone());
  AddChild(copy);
  return copy;
}

// 0xFFFF matches any value of its field: (3, 0xFFFF, 0xFFFF, 1) removes name 1 of platform 3 in
// every encoding and language.
void nameTABLE::DeleteRecords(uint16_t p, uint16_t e, uint16_t l, uint16_t n) {
  state = ttsChanged;
  // Runs backwards so that a removal does not shift records still to be visited.
  for (int32_t i = ChildCount() - 1; i >= 0; --i) {
    TTNameRecord* r = Record(i);
    if ((p == 0xFFFF || r->platformID == p) && (e == 0xFFFF || r->encodingID == e) &&
        (l == 0xFFFF || r->languageID == l) && (n == 0xFFFF || r->nameID == n))
      RemoveChild(i);
  }
}

void nameTABLE::RemoveRecord(int32_t index) { RemoveChild(index); }

// Returns the first match in child order, whatever its encoding; a negative language matches any.
// Null means there is no such record, while a record without text gives "". The pointer leads into
// the record's text8, so it must not be used after that text changes or the record is deleted.
const char* nameTABLE::FindString(int32_t language, uint16_t nameID, uint16_t platform) const {
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTNameRecord* r = Record(i);
    if (r->platformID == platform && r->nameID == nameID && (language < 0 || r->languageID == language))
      return r->hasText ? r->text8.c_str() : "";
  }
  return nullptr;
}

}  // namespace vx
