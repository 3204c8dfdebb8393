// The Inkvale database container, its object stream and the bodies of its
// atom classes.
#include "formats/legacy/ikv_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/rounding.h"
#include "formats/sfnt/ttf_file.h"
#include "model/encoding/encoding.h"
#include "platform/byte_order.h"

namespace {

// One row per atom class. The name is matched against class names in the stream, and the two flags
// choose how the class body is read.
struct CLASSINFO {
  const char* name;
  // True sends the class to ReadContainer, which reads tagged entries; false sends it to ReadAtom,
  // which has a fixed layout per class.
  bool container;
  // True makes ReadAtom read a 32-bit element count before the class's own fields. A wrong value
  // here shifts the rest of the stream by four bytes.
  bool counted;
};

// Indexed by IKVCLASS, so rows must stay in enumerator order. ReadClassId returns the row number
// of a matching name and ReadObject uses it as the class.
const CLASSINFO kClasses[ikvClassCount] = {
    {"Object", false, false},
    {"IkvDoc", true, false},
    {"MName", false, true},
    {"BackgroundFont", false, true},
    {"BackgroundCharacter", true, true},
    {"MesaPoint", false, false},
    {"MesaRect", false, false},
    {"MListExt", false, true},
    {"OutlineFont", true, true},
    {"LODict", false, true},
    {"OutlineCharacter", true, true},
    {"CharHint", false, true},
    {"TagDict", true, false},
    {"StemHint", false, true},
    {"SerifHint", false, true},
    {"DiagonalHint", false, true},
    {"CompPath", false, false},
    {"CubicPath", false, true},
    {"IkvStyle", true, false},
    {"Clusters", false, true},
    {"Cluster", false, true},
    {"MRealArray", false, true},
    {"PSArray", false, true},
    {"BlueZone", false, true},
    {"GuidesCharacter", true, false},
    {"PSString", false, true},
    {"Kerning", false, true},
    {"OidArray", false, true},
    {"MString", false, true},
    {"Guidelines", false, true},
    {"BitmapFont", true, false},
    {"BitmapCharacter", true, false},
    {"CCBitmap", false, true},
    {"Bitmap", false, true},
    {"LLDict", false, true},
    {"CharCompPath", false, false},
    {"Xform", false, false},
    {"MEItem", false, true},
    {"ULArray", false, true},
    {"TrueType", false, true},
};

// A tag's number is its position here. ReadTag returns that index and ReadContainer compares it
// with constants such as tagFont, so an inserted or moved name must be matched in the tag
// enumeration.
const char* const kTags[kIkvTagCount] = {
    "ascent",
    "background",
    "basePoint",
    "bbox",
    "bboxFlags",
    "bitmapFonts",
    "bitmapID",
    "bits",
    "BlueScale",
    "BrowserValidation",
    "charNum",
    "changed",
    "chars",
    "class",
    "clusters",
    "descent",
    "DocMan",
    "document",
    "em",
    "Encoding",
    "FamilyName",
    "file",
    "fillGray",
    "flags",
    "font",
    "fontWindowViewBy",
    "hintDefaults",
    "hints",
    "id",
    "InterpLinks",
    "ItalicAngle",
    "guidelines",
    "guides",
    "KernEqu1",
    "KernEqu2",
    "kernPairs",
    "leading",
    "len",
    "lineGray",
    "maxAscent",
    "maxChars",
    "maxDescent",
    "menuName",
    "MetEqu",
    "MetEquDict",
    "MultiMaster",
    "name",
    "notdef",
    "Notice",
    "NoticeTrail",
    "OriginalEncoding",
    "pasteBits",
    "path",
    "PCFamily",
    "pos",
    "previousBottom",
    "previousTop",
    "printInfo",
    "screenCache",
    "selectedRect",
    "strokeWidth",
    "style",
    "StyleName",
    "temp",
    "tempfile",
    "ttTables",
    "ttTagTable",
    "UnderlinePosition",
    "UnderlineThickness",
    "Unicode",
    "UniqueID",
    "UniqueTTID",
    "UserEm",
    "UserStemSnapH",
    "UserStemSnapV",
    "version",
    "vertOrigin",
    "vertWidth",
    "Weight",
    "WeightVector",
    "width",
    "xZones",
    "yZones",
    "Finfo",
    "FinfoAverageWidth",
    "FinfoCharRange0",
    "FinfoCodePageRange1",
    "FinfoFamily",
    "FinfoFontFlags",
    "FinfoFontRevision",
    "FinfoLastUnicode",
    "FinfoMinPixelsPerEm",
    "FinfoPCLTcapHeight",
    "FinfoPCLTcharacterComplement",
    "FinfoPCLTfileName",
    "FinfoPCLTpitch",
    "FinfoPCLTserifStyle",
    "FinfoPCLTstrokeWeight",
    "FinfoPCLTstyle",
    "FinfoPCLTsymbolSet",
    "FinfoPanoseProportion",
    "FinfoPCLTfontNumber",
    "FinfoTradeMarkName",
    "FinfoTypeSpecification",
    "FinfoTypographicAscender",
    "FinfoTypographicDescender",
    "FinfoTypographicLineGap",
    "FinfoUniqueName",
    "FinfoVendorID",
    "FinfoVersionName",
    "FinfoWindowsAscender",
    "FinfoWindowsDescender",
    "FinfoyStrikeoutPosition",
    "FinfoyStrikeoutSize",
    "FinfoySubscriptXOffset",
    "FinfoySubscriptXSize",
    "FinfoySubscriptYOffset",
    "FinfoySubscriptYSize",
    "FinfoySuperscriptXOffset",
    "FinfoySuperscriptXSize",
    "FinfoySuperscriptYOffset",
    "FinfoySuperscriptYSize",
    "FinfoWeight",
    "FinfoAppleEncodingID",
    "FinfoAppleLanguageID",
    "FinfoCaretSlopeRise",
    "FinfoCaretSlopeRun",
    "FinfoItalicAngle",
    "FinfoMacStyle",
    "FinfoMaxCompression",
    "FinfoMaxExpansion",
    "FinfoMinMemoryType1",
    "FinfoMinMemoryType42",
    "FinfoMaxMemoryType1",
    "FinfoMaxMemoryType42",
    "FinfoMinSpaceChar",
    "FinfoMaxSpaceChar",
    "FinfoMicrosoftLanguageID",
    "FinfoPCLTtypeFace",
    "FinfoINFPCLStyle",
    "FinfoINFPCLWeight",
    "FinfoINFVPPi",
    "FinfoINFVPSerif",
    "FinfoPFMPixWidth",
    "FinfoPFMStrikeout",
    "FinfoPFMUnderline",
    "FinfoSlopRatio",
    "FinfoINFPCharacterSet",
    "_last",
};

// Object references nest (containers in containers); a damaged file must
// not run the stack out.
constexpr int kMaxDepth = 200;

// The decoding buffers of a block bound its mask and its data.
constexpr uint32_t kMaxMaskBytes = 2056;
constexpr uint32_t kMaxPackedBytes = 16416;

}  // namespace

// The words hold either 16.16 fixed point or float bits. This reads them as float bits, so it is
// meaningful only once kIkvTransformFloat is set. The memcpy avoids breaking the aliasing rules.
float IKVTRANSFORM::Value(int i) const {
  float f;
  std::memcpy(&f, &values[i], sizeof f);
  return f;
}

// Converts the words in place from signed 16.16 to float bits: 0x00018000 is 98304, and 98304 /
// 65536 gives 1.5. The flag test makes a second call harmless, since converting float bits again
// would ruin them.
void TransformToFloat(IKVTRANSFORM& t) {
  if (t.flags & kIkvTransformFloat) return;
  for (uint32_t& v : t.values) {
    const float f = float(int32_t(v) / 65536.0);
    std::memcpy(&v, &f, sizeof f);
  }
  // This replaces the whole flag word, so other bits, the identity bit among them, are gone after
  // the conversion.
  t.flags = kIkvTransformFloat;
  t.filler = 0;
}

// Words 0 and 1 weight x and y for the new x, 2 and 3 for the new y, and 4 and 5 are the offsets.
// The caller's transform is left in float form.
void TransformPoint(IKVTRANSFORM& t, double& x, double& y) {
  TransformToFloat(t);
  // Both results are computed before either is stored, because the new y still needs the old x.
  const double nx = t.Value(0) * x + t.Value(1) * y + t.Value(4);
  const double ny = t.Value(2) * x + t.Value(3) * y + t.Value(5);
  x = nx;
  y = ny;
}

// Returns 0 for an index past the end and for entries that hold an object. Type 2 is 16.16 and
// loses its fraction by the shift, which rounds down: 0x0001C000 (1.75) gives 1 and 0xFFFF8000
// (-0.5) gives -1.
int32_t ikv_TagDict::GetValue(size_t i) const {
  if (i >= types.size() || (types[i] & 0xFF) == 4) return 0;
  if (types[i] == 2) return int32_t(values[i]) >> 16;
  return int32_t(values[i]);
}

// Only stores the file pointer and sets the initial state. Open must succeed before anything is
// read from the stream.
IKVREADER::IKVREADER(vx::TTF_FILE* f) : file(f) { Reset(); }

IKVREADER::~IKVREADER() {
  // Last object first, as the tables release them.
  while (!objects.empty()) objects.pop_back();
}

// Class and tag ids get their meaning from names in the stream, so both caches and the object
// lookup have to be emptied before another database is read. The file pointer is kept.
void IKVREADER::Reset() {
  std::fill(std::begin(classCache), std::end(classCache), uint16_t(ikvNoClass));
  std::fill(std::begin(tagCache), std::end(tagCache), uint16_t(0xFFFF));
  objects.clear();
  lookup.clear();
  scopedFlag = oneShotFlag = false;
  root = nullptr;
  nameBuffer[0] = 0;
  flags = 0;
  unitMultiplier = 1;
  scale = 1.0;
  data.clear();
  position = 0;
  level = 0;
}

// All stream reads come down to this bounds check. The size is compared first so that the
// subtraction cannot wrap. With 10 bytes of data, position 8 and n = 4, the limit is 6 and the
// read throws. The pointer is valid only while data is unchanged.
const uint8_t* IKVREADER::Take(size_t n) {
  if (n > data.size() || position > data.size() - n) throw kIkvFormatError;
  const uint8_t* p = data.data() + position;
  position += n;
  return p;
}

uint16_t IKVREADER::U16() { return vx::GetU16BE(Take(2)); }
uint32_t IKVREADER::U32() { return vx::GetU32BE(Take(4)); }

// Checks a count from the stream before it drives a loop or an allocation: n elements of at least
// the given size must fit in what remains. The product is 64-bit because 0x40000000 elements of 8
// bytes would wrap to 0 in 32 bits.
uint32_t IKVREADER::Count(uint32_t n, size_t bytes) {
  if (bytes && uint64_t(n) * bytes > data.size() - position) throw kIkvFormatError;
  return n;
}

// A null file counts as length -1 and fails, and so does a short read. On failure the output may
// already have been resized.
bool IKVREADER::ReadWholeFile(vx::TTF_FILE* f, std::vector<uint8_t>& out) {
  const int32_t length = f ? f->GetLength() : -1;
  if (length < 0) return false;
  out.resize(static_cast<size_t>(length));
  f->Seek(0, 0);
  return f->Read(out.data(), length) == length;
}

// Returns 0 when data holds the logical database and reading can start, 1 for a file with the
// plain IKV signature, -2 for a missing, short or malformed file, and -3 when memory runs out
// while the data is built.
int IKVREADER::Open() {
  nameBuffer[0] = 0;
  level = 0;
  if (!file) return -2;
  const int32_t length = file->GetLength();
  if (length <= 8) return -2;
  uint8_t head[8];
  file->Seek(0, 0);
  if (file->Read(head, 8) != 8) return -2;
  // This kind of file is left to the caller: it is rewound and data is not filled.
  if (std::memcmp(head, "IKV\0", 4) == 0) {
    file->Seek(0, 0);
    return 1;
  }
  // The second four bytes must be the bitwise complement of the first four, so 0x43 is paired with
  // 0xBC. If the check or the signature fails, level stays 0 and the file is taken as an unpacked
  // database.
  bool complement = true;
  for (int i = 0; i < 4; ++i) complement = complement && uint8_t(~head[i]) == head[4 + i];
  if (complement && std::memcmp(head, "Cff1", 4) == 0) level = 1;
  if (complement && std::memcmp(head, "Cff2", 4) == 0) level = 2;
  std::vector<uint8_t> file_bytes;
  if (!ReadWholeFile(file, file_bytes)) return -2;
  try {
    if (level == 0) {
      data = std::move(file_bytes);
    } else {
      // Pass 1 sizes the logical database, pass 2 expands the blocks.
      uint64_t total = 0;
      // A block is a 16-bit unpacked size, a 16-bit packed size, a mask with one bit per unpacked
      // byte, then the packed bytes. Sizes 10 and 3 need a 2-byte mask, so the block takes 4 + 2 +
      // 3 = 9 bytes.
      for (size_t at = 8; at < file_bytes.size();) {
        if (file_bytes.size() - at < 4) return -2;
        const uint32_t unpacked = vx::GetU16BE(&file_bytes[at]), packed = vx::GetU16BE(&file_bytes[at + 2]);
        const uint32_t mask = (unpacked + 7) / 8;
        if (unpacked == 0 || mask > kMaxMaskBytes || packed > kMaxPackedBytes) return -2;
        if (file_bytes.size() - at - 4 < uint64_t(mask) + packed) return -2;
        total += unpacked;
        at += 4 + mask + packed;
      }
      // The buffer starts as zeros, so a clear mask bit only has to advance the output position.
      // Pass 2 relies on pass 1 having checked that each block lies inside the file.
      data.assign(size_t(total), 0);
      size_t out = 0;
      for (size_t at = 8; at < file_bytes.size();) {
        const uint32_t unpacked = vx::GetU16BE(&file_bytes[at]), packed = vx::GetU16BE(&file_bytes[at + 2]);
        const uint8_t* mask = &file_bytes[at + 4];
        const uint8_t* bytes = mask + (unpacked + 7) / 8;
        uint32_t used = 0;
        for (uint32_t i = 0; i < unpacked; ++i, ++out) {
          // Mask bits run from the highest bit down. Four unpacked bytes with mask 0xA0 and packed
          // bytes 11 22 expand to 11 00 22 00.
          if (!(mask[i >> 3] & (0x80 >> (i & 7)))) continue;
          if (used >= packed) return -2;  // more set bits than data bytes
          data[out] = bytes[used++];
        }
        // Steps by the stored packed size, not by the bytes used, so surplus packed bytes are
        // passed over.
        at += 4 + (unpacked + 7) / 8 + packed;
      }
    }
  } catch (const std::bad_alloc&) {
    return -3;
  }
  if (data.size() < 8) return -2;
  // Skips the first eight bytes of the logical database. At level 0 these are the file's own
  // header; at levels 1 and 2 they are the first eight expanded bytes, as the file header was not
  // copied into data.
  position = 8;
  scopedFlag = oneShotFlag = false;
  return 0;
}

// Keeps the atom in objects, and enters its id for back references only while one of the two flags
// is on. The readers call it before reading child objects, so that the parent and not a child uses
// up oneShotFlag, and so that a child can refer back to its parent.
void IKVREADER::Register(uint32_t id, ikv_Atom* object) {
  objects.emplace_back(object);
  if (!scopedFlag && !oneShotFlag) return;
  // An id already in the map keeps its first object. This can happen because some readers raise
  // oneShotFlag after ReadObject has done its lookup.
  lookup.emplace(id, object);
  oneShotFlag = false;
}

// With both flags off, an id is not resolved even if it was seen before, and ReadObject goes on to
// read a class and a body. A hit does not clear oneShotFlag; only Register or the caller does.
ikv_Atom* IKVREADER::Lookup(uint32_t id) const {
  if (!scopedFlag && !oneShotFlag) return nullptr;
  auto it = lookup.find(id);
  return it == lookup.end() ? nullptr : it->second;
}

// An object is a 32-bit id, a class id and a body. Id 0 is a null reference, and an id that Lookup
// resolves has nothing after it. The result may therefore be shared between several parents.
ikv_Atom* IKVREADER::ReadObject() {
  if (depth_ >= kMaxDepth) throw kIkvFormatError;
  const uint32_t id = U32();
  if (id == 0) return nullptr;
  if (ikv_Atom* known = Lookup(id)) return known;
  const uint32_t cls = ReadClassId(ikvNoClass);
  // A class without a usable table row yields null with its body unread, as its layout is not
  // known. ReadContainer, ReadDict and ReadTag answer null by throwing.
  if (cls >= ikvClassCount || cls == ikvObject) return nullptr;
  ++depth_;
  // Lowers the depth on exceptions as well as on return. Reset does not touch depth_, so the count
  // has to balance by itself.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  ikv_Atom* object = kClasses[cls].container ? ReadContainer(cls, id) : ReadAtom(cls, id);
  // Set here because one C++ type can serve several classes: ikv_MName holds MName, PSString and
  // MString. A back reference to an object still being read sees it before this assignment.
  if (object) object->classIndex = cls;
  return object;
}

// Turns a class id from the database into a row of kClasses. Passing ikvNoClass takes the id from
// the stream; other arguments are dictionary values already read, of which the low 16 bits count.
// An id not yet in the cache is followed by a length byte and the class name.
uint32_t IKVREADER::ReadClassId(uint32_t value) {
  const bool fromStream = value == ikvNoClass;
  const uint32_t id = fromStream ? U16() : (value & 0xFFFF);
  // Class ids beyond the cache cannot be remembered: a format error.
  if (id >= 1024) throw kIkvFormatError;
  if (classCache[id] != ikvNoClass) return classCache[id];
  // Below level 2 a class id stored as a dictionary value has no name after it. Reading one would
  // consume the next entry, so the raw id is returned.
  if (!fromStream && level < 2) return id;
  const uint8_t n = U8();
  const std::string name(reinterpret_cast<const char*>(Take(n)), n);
  uint32_t index = ikvNoClass;
  for (uint32_t i = 0; i < ikvClassCount; ++i)
    if (name == kClasses[i].name) {
      index = i;
      break;
    }
  classCache[id] = uint16_t(index);
  // For an unlisted name, an object header gets ikvNoClass, while a dictionary value keeps its raw
  // id.
  return index == ikvNoClass ? (fromStream ? uint32_t(ikvNoClass) : id) : index;
}

// Maps a tag id to an index in kTags. An id not in the cache is followed by an MName object with
// its text; a cached one stands alone. It throws 1 if that object is null and 2 if it is of
// another class.
uint32_t IKVREADER::ReadTag() {
  const int16_t id = int16_t(U16());
  // The id indexes tagCache, so negative and too large values must be refused before the lookup.
  if (id < 0 || id >= 1024) throw kIkvFormatError;
  if (tagCache[id] != 0xFFFF) return tagCache[id];
  ikv_Atom* object = ReadObject();
  if (!object) throw 1;
  if (!object->Is(ikvMName)) throw 2;
  const std::string& name = static_cast<ikv_MName*>(object)->text;
  for (uint32_t i = 0; i < kIkvUnknownTag; ++i)
    if (name == kTags[i]) {
      tagCache[id] = uint16_t(i);
      return i;
    }
  return kIkvUnknownTag;
}

ikv_TagDict* IKVREADER::ReadContainer(uint32_t cls, uint32_t id) {
  // An entry needs at least a tag id, a type word and a value word.
  const uint32_t count = Count(U32(), 8);
  U16();  // container flags, not used
  // Fonts are entered in the lookup wherever they appear, so that a later font entry can name one
  // by id alone.
  if (cls == ikvOutlineFont || cls == ikvBitmapFont) oneShotFlag = true;
  auto* dict = new ikv_TagDict();
  // Registration comes before the first ReadTag, because the tag's name object would otherwise
  // take the one-shot flag meant for this container.
  Register(id, dict);
  dict->objects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t tag = ReadTag();
    const uint16_t type = U16();
    ikv_Atom* object = nullptr;
    uint32_t value = 0;
    // The low byte of the type selects the form: 4 is a nested object, 3 a class id that may bring
    // its name with it, and others a plain 32-bit word.
    if ((type & 0xFF) != 4) {
      value = U32();
      if ((type & 0xFF) == 3) value = ReadClassId(value);
    } else {
      switch (tag) {
        case tagClusters:
        case tagEncoding:
        case tagOriginalEncoding:
          // Back references work throughout these subtrees: the flag stays on for nested objects
          // too, where oneShotFlag would cover a single registration.
          scopedFlag = true;
          object = ReadObject();
          scopedFlag = false;
          break;
        case tagFont:
          oneShotFlag = true;
          object = ReadObject();
          // If the font was found by id, Register did not run and the flag is still on. Clearing
          // it keeps the next unrelated object out of the lookup.
          oneShotFlag = false;
          break;
        case tagName:
          oneShotFlag = true;
          object = ReadObject();
          break;
        case tagDocument:
          // Only the 32-bit id is consumed. The entry is stored with a null object, which is why
          // the null check below exempts this tag.
          U32();
          break;
        default:
          object = ReadObject();
          break;
      }
      if (!object && tag != tagDocument) throw 1;
    }
    // The four arrays run in parallel and each entry pushes to all of them, so one index addresses
    // the same entry in each. Code that adds an entry must keep this.
    dict->objects.push_back(object);
    dict->values.push_back(value);
    dict->tags.push_back(tag);
    dict->types.push_back(type);
    // In name-only mode the first name entry ends the whole read: throwing 0 leaves all nested
    // readers at once. The name is cut to fit nameBuffer, which is left as it was if the object is
    // not a PSString.
    if ((flags & kNameOnly) && tag == tagName) {
      if (object && object->Is(ikvPSString)) {
        std::snprintf(nameBuffer, sizeof nameBuffer, "%s", static_cast<ikv_MName*>(object)->text.c_str());
      }
      throw 0;
    }
  }
  return dict;
}

// Reads pairs of a 32-bit key and an object. The keys go into tags unmapped, so they are not kTags
// indices. Type 4 marks the entries as objects, for which GetValue returns 0. The smallest pair is
// a key and an object id, 8 bytes.
ikv_TagDict* IKVREADER::ReadDict(uint32_t count, uint32_t, uint32_t id) {
  auto* dict = new ikv_TagDict();
  Register(id, dict);
  count = Count(count, 8);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = U32();
    ikv_Atom* object = ReadObject();
    if (!object) throw 1;
    dict->objects.push_back(object);
    dict->tags.push_back(key);
    dict->values.push_back(0);
    dict->types.push_back(4);
  }
  return dict;
}

// Null references are kept, so list positions match the stream. The minimum of 4 bytes per element
// is a bare object id.
ikv_List* IKVREADER::ReadList(uint32_t count, uint32_t, uint32_t id) {
  auto* list = new ikv_List();
  Register(id, list);
  count = Count(count, 4);
  for (uint32_t i = 0; i < count; ++i) list->objects.push_back(ReadObject());
  return list;
}

// An identity transform is stored as its flag word alone. Reading the values anyway would eat the
// fields that follow, so they stay at their defaults.
void IKVREADER::ReadTransform(IKVTRANSFORM& t) {
  t = IKVTRANSFORM();
  t.flags = U16();
  if (t.flags & kIkvTransformIdentity) return;
  for (uint32_t& v : t.values) v = U32();
}

// Reads the body of a non-container class. Words that are not kept are still read, because no
// length is stored to skip by. The size given to Count in each case is the smallest element in
// bytes and must follow any change to the element's layout.
ikv_Atom* IKVREADER::ReadAtom(uint32_t cls, uint32_t id) {
  const uint32_t n = kClasses[cls].counted ? U32() : 0;
  switch (IKVCLASS(cls)) {
    case ikvMName:
    case ikvPSString:
    case ikvMString: {
      U32();
      // The count is in 4-byte words, so n = 3 takes 12 bytes whatever the length of the text.
      const uint8_t* bytes = Take(size_t(Count(n, 4)) * 4);
      auto* text = new ikv_MName();
      // The text ends at its first zero byte, or at the end of its bytes.
      text->text.assign(reinterpret_cast<const char*>(bytes),
                        strnlen(reinterpret_cast<const char*>(bytes), size_t(n) * 4));
      // Forces the string into the lookup even outside a scoped subtree; Register clears the flag
      // again.
      oneShotFlag = true;
      Register(id, text);
      return text;
    }
    case ikvBackgroundFont:
    case ikvLODict:
      U16();
      return ReadDict(n, cls, id);
    case ikvKerning:
      U16();
      U16();
      return ReadDict(n, cls, id);
    case ikvMesaPoint: {
      auto* p = new ikv_MesaPoint();
      Register(id, p);
      p->x = int32_t(U32());
      p->y = int32_t(U32());
      return p;
    }
    case ikvMesaRect: {
      auto* r = new ikv_MesaRect();
      Register(id, r);
      for (int32_t& v : r->values) v = int32_t(U32());
      return r;
    }
    case ikvMListExt:
      Skip(12);
      return ReadList(n, cls, id);
    case ikvClusters:
    case ikvPSArray:
    case ikvOidArray:
      U16();
      return ReadList(n, cls, id);
    case ikvCharHint: {
      U16();
      auto* h = new ikv_Hints();
      Register(id, h);
      h->word = U16();
      h->value = U32();
      for (uint32_t i = 0, c = Count(n, 4); i < c; ++i) h->objects.push_back(ReadObject());
      return h;
    }
    case ikvStemHint: {
      U16();
      auto* h = new ikv_StemHint();
      Register(id, h);
      // A record is 10 bytes: a 16-bit flag word and two 32-bit edges.
      for (uint32_t i = 0, c = Count(n, 10); i < c; ++i) {
        h->flags.push_back(U16());
        const int32_t start = int32_t(U32());
        h->edges.push_back({start, int32_t(U32())});
      }
      return h;
    }
    case ikvSerifHint: {
      U16();
      auto* h = new ikv_SerifHint();
      Register(id, h);
      // A record is 18 bytes, 2 for the flags and 16 for the values.
      for (uint32_t i = 0, c = Count(n, 18); i < c; ++i) {
        h->flags.push_back(U16());
        ikv_SerifHint::Record r;
        for (int32_t& v : r.v) v = int32_t(U32());
        h->records.push_back(r);
      }
      return h;
    }
    case ikvDiagonalHint: {
      U16();
      auto* h = new ikv_DiagonalHint();
      Register(id, h);
      for (uint32_t i = 0, c = Count(n, 34); i < c; ++i) {
        h->flags.push_back(U16());
        // Only the flag word of the 34-byte record is kept; the skip brings the stream to the next
        // record.
        Skip(32);
      }
      return h;
    }
    case ikvCompPath: {
      auto* p = new ikv_CompPath();
      Register(id, p);
      p->value1 = U32();
      p->value2 = U32();
      p->parts = ReadObject();
      return p;
    }
    case ikvCubicPath: {
      auto* p = new ikv_CubicPath();
      Register(id, p);
      p->pathFlags = U32();
      p->value1 = U32();
      p->value2 = U32();
      // A node is two 32-bit coordinates, a 16-bit flag word and two single bytes, 12 in all.
      // Checking the count first also bounds the reserve.
      const uint32_t c = Count(n, 12);
      p->nodes.reserve(c);
      for (uint32_t i = 0; i < c; ++i) {
        ikv_CubicPath::Node node;
        node.x = int32_t(U32());
        node.y = int32_t(U32());
        node.flags = U16();
        node.kind = U8();
        node.extra = U8();
        p->nodes.push_back(node);
      }
      return p;
    }
    case ikvCluster: {
      U16();
      auto* c = new ikv_Cluster();
      Register(id, c);
      // The minimum of 22 bytes is 16 skipped, a 4-byte object id and a 2-byte word. The object
      // has to be parsed because its length is not known beforehand.
      for (uint32_t i = 0, k = Count(n, 22); i < k; ++i) {
        Skip(16);
        ReadObject();  // registered, not kept
        U16();
      }
      return c;
    }
    case ikvMRealArray:
    case ikvULArray: {
      std::vector<uint32_t> values;
      ikv_Atom* a;
      if (cls == ikvMRealArray) {
        auto* r = new ikv_MRealArray();
        Register(id, r);
        for (uint32_t i = 0, c = Count(n, 4); i < c; ++i) r->values.push_back(U32());
        a = r;
      } else {
        auto* u = new ikv_ULArray();
        Register(id, u);
        for (uint32_t i = 0, c = Count(n, 4); i < c; ++i) u->values.push_back(U32());
        a = u;
      }
      return a;
    }
    case ikvBlueZone: {
      U16();
      auto* z = new ikv_BlueZone();
      Register(id, z);
      z->value = U32();
      for (uint32_t i = 0, c = Count(n, 12); i < c; ++i) {
        ikv_BlueZone::Zone zone;
        zone.flags = int32_t(U32());
        zone.bottom = int32_t(U32());
        zone.top = int32_t(U32());
        z->zones.push_back(zone);
      }
      return z;
    }
    case ikvGuidelines: {
      auto* g = new ikv_Guidelines();
      Register(id, g);
      g->horizontal = U16();
      g->vertical = U16();
      for (uint32_t i = 0, c = Count(n, 4); i < c; ++i) g->values.push_back(U32());
      return g;
    }
    case ikvBitmap:
    case ikvCCBitmap: {
      ikv_Bitmap* b = cls == ikvCCBitmap ? new ikv_CCBitmap() : new ikv_Bitmap();
      Register(id, b);
      for (int32_t& v : b->bounds) v = int32_t(U32());
      b->format = U32();
      ReadTransform(b->transform);
      b->rowBytes = U16();
      // The extra words of a CCBitmap lie between the row size and the pixels, so they must be
      // read at this point.
      if (cls == ikvCCBitmap)
        for (uint32_t& v : static_cast<ikv_CCBitmap*>(b)->extra) v = U32();
      // The count is in 4-byte words: n = 5 means 20 bytes of pixels.
      const uint8_t* pixels = Take(size_t(Count(n, 4)) * 4);
      b->pixels.assign(pixels, pixels + size_t(n) * 4);
      return b;
    }
    case ikvLLDict: {
      U16();
      auto* d = new ikv_LLDict();
      Register(id, d);
      for (uint32_t i = 0, c = Count(n, 8); i < c; ++i) {
        d->keys.push_back(U32());
        d->values.push_back(U32());
      }
      return d;
    }
    case ikvCharCompPath: {
      auto* p = new ikv_CharCompPath();
      Register(id, p);
      p->value1 = U32();
      p->value2 = U32();
      // Lets the placement be given as the id of an object already in the lookup, or enters a new
      // one there.
      oneShotFlag = true;
      p->placement = ReadObject();
      U32();
      p->charNum = U32();
      return p;
    }
    case ikvXform: {
      auto* x = new ikv_Xform();
      Register(id, x);
      ReadTransform(x->transforms[0]);
      ReadTransform(x->transforms[1]);
      return x;
    }
    case ikvMEItem: {
      U16();
      auto* m = new ikv_MEItem();
      Register(id, m);
      m->keyChar = U32();
      m->flags = U32();
      m->value = U32();
      for (uint32_t i = 0, c = Count(n, 4); i < c; ++i) m->codes.push_back(U32());
      return m;
    }
    case ikvTrueType: {
      auto* t = new ikv_TrueType();
      Register(id, t);
      t->value = U32();
      for (uint16_t& w : t->words) w = U16();
      Skip(size_t(Count(n, 16)) * 16);
      return t;
    }
    // ReadObject sends the container classes to ReadContainer and stops ikvObject earlier. Naming
    // them instead of using a default lets a compiler warn when a new class has no case.
    case ikvObject:
    case ikvIkvDoc:
    case ikvBackgroundCharacter:
    case ikvOutlineFont:
    case ikvOutlineCharacter:
    case ikvTagDict:
    case ikvIkvStyle:
    case ikvGuidesCharacter:
    case ikvBitmapFont:
    case ikvBitmapCharacter:
    case ikvClassCount:
    case ikvNoClass:
      return nullptr;
  }
  return nullptr;
}

// Converts 16.16 to units, applies scale, then rounds: 0x00018000 with a scale of 2 gives 3.
// Scaling before rounding keeps the fraction's share.
int32_t IKVREADER::Scaled(int32_t v) const { return RoundToLong(v / 65536.0 * scale); }

// Type 2 is taken as 16.16 and other types as whole numbers, so a plain 3 with a scale of 2 gives
// 6. Unlike GetValue, this does not check the index, which must be in range.
int32_t IKVREADER::ScaledValue(const ikv_TagDict* d, size_t i) const {
  const int32_t v = int32_t(d->values[i]);
  return d->types[i] == 2 ? Scaled(v) : RoundToLong(v * scale);
}
