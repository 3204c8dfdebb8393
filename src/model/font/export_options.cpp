#include "model/font/export_options.h"

#include <cstring>

#include "base/pack_stream.h"
#include "base/rounding.h"
#include "base/stream_check.h"

namespace {

enum class Kind { Int32, Int16, UInt16, Ratio };

struct Field {
  uint8_t tag;
  Kind kind;
  size_t offset;
};

#define VX_FIELD(tag, kind, name) \
  { tag, Kind::kind, offsetof(EXPORTOPTIONS, name) }

// Tags in the order the stored sequence writes them (tag 38 twice).
const Field kWriteOrder[] = {
    VX_FIELD(1, Int32, FitAscender),
    VX_FIELD(2, Int32, FitDescender),
    VX_FIELD(3, Int32, AutoMetricsLeft),
    VX_FIELD(4, Int32, AutoMetricsRight),
    VX_FIELD(5, Int32, AutoMetricsClose),
    VX_FIELD(6, Int32, AutohintingMinHLen),
    VX_FIELD(7, Int32, AutohintingMinVLen),
    VX_FIELD(8, Int32, AutohintingMinHWidth),
    VX_FIELD(9, Int32, AutohintingMinVWidth),
    VX_FIELD(10, Int32, AutohintingMaxHWidth),
    VX_FIELD(11, Int32, AutohintingMaxVWidth),
    VX_FIELD(12, Ratio, AutohintingHRatio),
    VX_FIELD(13, Ratio, AutohintingVRatio),
    VX_FIELD(14, Int16, DuplicateX),
    VX_FIELD(114, Int16, DuplicateY),
    VX_FIELD(15, Int16, PasteX),
    VX_FIELD(115, Int16, PasteY),
    VX_FIELD(16, Int32, TTEFontNames),
    VX_FIELD(17, Int32, TTECmap10),
    VX_FIELD(18, UInt16, TTEExportUnicode),
    VX_FIELD(19, Int32, TTEheadBBoxSavings),
    VX_FIELD(20, Int32, TTHHintingOptions),
    VX_FIELD(21, Int32, TTEHint),
    VX_FIELD(22, Int32, TTEAutohint),
    VX_FIELD(23, Int32, TTEKeep),
    VX_FIELD(24, Int32, TTEVisual),
    VX_FIELD(25, Int32, TTEApplyBBoxSavings),
    VX_FIELD(26, Int32, TTEAutoWinAscDesc),
    VX_FIELD(27, Int32, TTEAddCharacters),
    VX_FIELD(28, Int32, TTEWriteBitmaps),
    VX_FIELD(29, Int32, CopyHDMXData),
    VX_FIELD(30, Int32, TTENoReorder),
    VX_FIELD(44, Int32, TTESubrize),
    VX_FIELD(51, Int32, TTEDecompose),
    VX_FIELD(31, Int32, TTEExportOT),
    VX_FIELD(32, Int32, TTEExportVOLT),
    VX_FIELD(33, Int32, TTEWriteKernFeature),
    VX_FIELD(42, Int32, OTWriteGDEF),
    VX_FIELD(34, Int32, T1Terminal),
    VX_FIELD(35, Int32, T1PFM),
    VX_FIELD(36, Int32, T1AFM),
    VX_FIELD(47, Int32, T1FSType),
    VX_FIELD(37, Int32, T1Autohint),
    VX_FIELD(38, Int32, T1Unicode),
    VX_FIELD(39, Int32, OptimizeAlign),
    VX_FIELD(40, Int32, OptimizeReduce),
    VX_FIELD(41, Int32, T1Encoding),
    VX_FIELD(43, Int32, T1UseOS2),
    VX_FIELD(45, Int32, T1Sort),
    VX_FIELD(46, Int32, TTEWriteKernTable),
    VX_FIELD(38, Int32, T1Unicode),
    VX_FIELD(48, UInt16, ExpandKernFlags),
    VX_FIELD(50, Int32, ExpandKernCount),
    VX_FIELD(49, Int32, ExpandKernCodepage),
};

#undef VX_FIELD

constexpr uint8_t kEndTag = 100;

const Field* FindField(int tag) {
  for (const Field& f : kWriteOrder)
    if (f.tag == tag) return &f;
  return nullptr;
}

int32_t GetValue(const EXPORTOPTIONS& o, const Field& f) {
  const char* p = reinterpret_cast<const char*>(&o) + f.offset;
  switch (f.kind) {
    case Kind::Int32: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case Kind::Int16: {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case Kind::UInt16: {
      uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case Kind::Ratio: {
      double v;
      std::memcpy(&v, p, sizeof v);
      return RoundToLong(v * 10000.0);
    }
  }
  return 0;
}

void SetValue(EXPORTOPTIONS& o, const Field& f, int32_t value) {
  char* p = reinterpret_cast<char*>(&o) + f.offset;
  switch (f.kind) {
    case Kind::Int32:
      std::memcpy(p, &value, sizeof value);
      break;
    case Kind::Int16: {
      int16_t v = int16_t(value);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case Kind::UInt16: {
      uint16_t v = uint16_t(value);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case Kind::Ratio: {
      double v = value / 10000.0;
      std::memcpy(p, &v, sizeof v);
      break;
    }
  }
}

}  // namespace

EXPORTOPTIONS::EXPORTOPTIONS() {
  DuplicateX = DuplicateY = PasteX = PasteY = 0;
  SetBuiltInDefaults();
}

void EXPORTOPTIONS::SetBuiltInDefaults() {
  FitAscender = 1000;
  // No built-in value is given for it; the preference's default serves.
  FitDescender = -400;
  AutoMetricsLeft = 30;
  AutoMetricsRight = 30;
  AutoMetricsClose = 10;
  AutohintingMinHLen = 70;
  AutohintingMinVLen = 70;
  AutohintingMinHWidth = 20;
  AutohintingMinVWidth = 20;
  AutohintingMaxHWidth = 200;
  AutohintingMaxVWidth = 200;
  AutohintingHRatio = 2.0;
  AutohintingVRatio = 2.0;
  DuplicateX = DuplicateY = PasteX = PasteY = 100;
  TTEFontNames = 0;
  TTECmap10 = 0;
  TTEExportUnicode = 1;
  TTEheadBBoxSavings = 64;
  TTHHintingOptions = 0xFF07;
  T1Encoding = 2;
  TTEHint = TTEAutohint = TTEKeep = TTEVisual = 1;
  TTEApplyBBoxSavings = TTEAutoWinAscDesc = TTEAddCharacters = TTEWriteBitmaps = 1;
  CopyHDMXData = 0;
  TTENoReorder = 0;
  TTESubrize = 1;
  TTEDecompose = 0;
  TTEExportOT = 1;
  TTEExportVOLT = 0;
  TTEWriteKernFeature = 1;
  TTEWriteKernTable = 1;
  OTWriteGDEF = 1;
  T1Terminal = 0;
  T1PFM = T1AFM = 1;
  T1FSType = 0;
  T1Sort = T1Unicode = T1UseOS2 = T1Autohint = 1;
  ExpandKernFlags = 6;
  ExpandKernCodepage = -1;
  ExpandKernCount = 2048;
  OptimizeAlign = 2;
  OptimizeReduce = 2;
}

int EXPORTOPTIONS::Write(PACKSTREAM& s) const {
  for (const Field& f : kWriteOrder) {
    s.WriteByte(f.tag);
    s.WriteNumber(GetValue(*this, f));
  }
  s.WriteByte(kEndTag);
  return s.IsWithinLimit() ? 1 : 0;
}

int EXPORTOPTIONS::Read(PACKSTREAM& s) {
  for (;;) {
    // A record that ends before its end tag is damaged, not finished.
    if (s.Remaining() < 1) return 0;
    int tag = s.ReadByte();
    if (tag == kEndTag) return 1;
    const Field* f = tag <= 115 ? FindField(tag) : nullptr;
    bool complete = NextNumberComplete(s);
    int32_t value = s.ReadNumber();
    if (!f) return 1;  // a newer tag ends what this version understands
    if (!complete) return 0;
    SetValue(*this, *f, value);
  }
}
