// The objects an Inkvale database decodes into: one small class per class
// of its object stream (the reader's class table), with the fields the
// converters read. Objects are made and owned by the IKVREADER that read
// them; containers and lists hold plain pointers, so one object may appear
// in several places of the graph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Indices of the reader's class table.
enum IKVCLASS : uint32_t {
  ikvObject = 0,
  ikvIkvDoc,
  ikvMName,
  ikvBackgroundFont,
  ikvBackgroundCharacter,
  ikvMesaPoint,
  ikvMesaRect,
  ikvMListExt,
  ikvOutlineFont,
  ikvLODict,
  ikvOutlineCharacter,
  ikvCharHint,
  ikvTagDict,
  ikvStemHint,
  ikvSerifHint,
  ikvDiagonalHint,
  ikvCompPath,
  ikvCubicPath,
  ikvIkvStyle,
  ikvClusters,
  ikvCluster,
  ikvMRealArray,
  ikvPSArray,
  ikvBlueZone,
  ikvGuidesCharacter,
  ikvPSString,
  ikvKerning,
  ikvOidArray,
  ikvMString,
  ikvGuidelines,
  ikvBitmapFont,
  ikvBitmapCharacter,
  ikvCCBitmap,
  ikvBitmap,
  ikvLLDict,
  ikvCharCompPath,
  ikvXform,
  ikvMEItem,
  ikvULArray,
  ikvTrueType,
  ikvClassCount,
  ikvNoClass = 0xFFFE,
};

// Indices of the reader's tag table that the converters use; every name
// outside the table is kIkvUnknownTag.
enum IKVTAG : uint32_t {
  tagAscent = 0,
  tagBackground = 1,
  tagBasePoint = 2,
  tagBitmapFonts = 5,
  tagBits = 7,
  tagCharNum = 10,
  tagChars = 12,
  tagClusters = 14,
  tagDescent = 15,
  tagDocument = 17,
  tagEm = 18,
  tagEncoding = 19,
  tagFamilyName = 20,
  tagFont = 24,
  tagHints = 27,
  tagItalicAngle = 30,
  tagGuidelines = 31,
  tagGuides = 32,
  tagKernEqu1 = 33,
  tagKernEqu2 = 34,
  tagKernPairs = 35,
  tagLeading = 36,
  tagMaxAscent = 39,
  tagMaxDescent = 41,
  tagMenuName = 42,
  tagMetEqu = 43,
  tagName = 46,
  tagNotice = 48,
  tagOriginalEncoding = 50,
  tagPath = 52,
  tagPCFamily = 53,
  tagStyleName = 62,
  tagUnderlinePosition = 67,
  tagUnderlineThickness = 68,
  tagUnicode = 69,
  tagUniqueID = 70,
  tagUserEm = 72,
  tagUserStemSnapH = 73,
  tagUserStemSnapV = 74,
  tagVertWidth = 77,
  tagWeight = 78,
  tagWidth = 80,
  tagYZones = 82,
  tagFinfo = 83,
  kIkvTagCount = 149,
  kIkvUnknownTag = 148,
};

// A placement: flags, then a, b, c, d, tx, ty (16.16 values, or floats
// when flag 0x0800 is set). (x, y) maps to (a x + b y + tx, c x + d y + ty).
struct IKVTRANSFORM {
  uint16_t flags = 0x0490;
  uint16_t filler = 0;
  uint32_t values[6] = {0x10000, 0, 0, 0x10000, 0, 0};

  float Value(int i) const;
};
constexpr uint16_t kIkvTransformFloat = 0x0800;
constexpr uint16_t kIkvTransformIdentity = 0x0400;  // in the stream: no values follow

void TransformToFloat(IKVTRANSFORM& t);
void TransformPoint(IKVTRANSFORM& t, double& x, double& y);

class ikv_Atom {
 public:
  uint32_t classIndex = ikvNoClass;
  virtual ~ikv_Atom() = default;
  bool Is(IKVCLASS c) const { return classIndex == c; }
};

class ikv_List : public ikv_Atom {
 public:
  std::vector<ikv_Atom*> objects;
};

class ikv_TagDict : public ikv_List {
 public:
  std::vector<uint32_t> tags;  // tag indices, or the keys of a keyed dictionary
  std::vector<uint32_t> values;
  std::vector<uint16_t> types;

  size_t Count() const { return objects.size(); }
  // 0 for an object entry, the integer part of a 16.16 value (type 2),
  // else the value itself.
  int32_t GetValue(size_t i) const;
};

class ikv_Hints : public ikv_List {
 public:
  uint16_t word = 0;
  uint32_t value = 0;
};

class ikv_MName : public ikv_Atom {
 public:
  std::string text;
};

// The text of a text atom ("MName", "PSString", "MString"), or null.
inline const std::string* IkvText(const ikv_Atom* a) {
  if (!a || !(a->Is(ikvMName) || a->Is(ikvPSString) || a->Is(ikvMString))) return nullptr;
  return &static_cast<const ikv_MName*>(a)->text;
}

class ikv_MesaPoint : public ikv_Atom {
 public:
  int32_t x = 0, y = 0;
};

class ikv_MesaRect : public ikv_Atom {
 public:
  int32_t values[4] = {0x7FFFFFFF, 0x7FFFFFFF, int32_t(0x80000001), int32_t(0x80000001)};
};

class ikv_GenericHint : public ikv_Atom {
 public:
  std::vector<uint16_t> flags;
};

class ikv_StemHint : public ikv_GenericHint {
 public:
  struct Edge {
    int32_t start, end;
  };
  std::vector<Edge> edges;
};

class ikv_SerifHint : public ikv_GenericHint {
 public:
  struct Record {
    int32_t v[4];
  };
  std::vector<Record> records;
};

class ikv_DiagonalHint : public ikv_GenericHint {};

class ikv_CompPath : public ikv_Atom {
 public:
  uint32_t value1 = 0, value2 = 0;
  ikv_Atom* parts = nullptr;
};

class ikv_CharCompPath : public ikv_Atom {
 public:
  uint32_t value1 = 0, value2 = 0;
  ikv_Atom* placement = nullptr;
  uint32_t charNum = 0;
};

class ikv_CubicPath : public ikv_Atom {
 public:
  struct Node {
    int32_t x, y;
    uint16_t flags;
    uint8_t kind;
    uint8_t extra;
  };
  uint32_t pathFlags = 0;
  uint32_t value1 = 0, value2 = 0;
  std::vector<Node> nodes;
};

class ikv_Cluster : public ikv_Atom {};

class ikv_MRealArray : public ikv_Atom {
 public:
  std::vector<uint32_t> values;
};

class ikv_Guidelines : public ikv_MRealArray {
 public:
  uint16_t horizontal = 0, vertical = 0;
};

class ikv_ULArray : public ikv_Atom {
 public:
  std::vector<uint32_t> values;
};

class ikv_BlueZone : public ikv_Atom {
 public:
  struct Zone {
    int32_t flags, bottom, top;
  };
  uint32_t value = 0;
  std::vector<Zone> zones;
};

class ikv_Bitmap : public ikv_Atom {
 public:
  int32_t bounds[4] = {};  // x minimum, y minimum, x maximum, y maximum (16.16)
  uint32_t format = 0;
  IKVTRANSFORM transform;
  uint16_t rowBytes = 0;
  std::vector<uint8_t> pixels;  // the pixel words as stored (4n bytes)

  // Packed pixel data: the first word, taken big-endian, is its length.
  bool Packed() const { return (format & 0xFFFF0000u) == 0x10000u; }
};

class ikv_CCBitmap : public ikv_Bitmap {
 public:
  uint32_t extra[4] = {};
};

class ikv_LLDict : public ikv_Atom {
 public:
  std::vector<uint32_t> keys, values;
};

class ikv_Xform : public ikv_Atom {
 public:
  IKVTRANSFORM transforms[2];
};

class ikv_MEItem : public ikv_Atom {
 public:
  uint32_t keyChar = 0;
  uint32_t flags = 0;
  uint32_t value = 0;
  std::vector<uint32_t> codes;
};

class ikv_TrueType : public ikv_Atom {
 public:
  uint32_t value = 0;
  uint16_t words[4] = {};
};
