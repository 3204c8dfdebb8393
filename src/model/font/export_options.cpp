/*
 * Holds the built-in export settings and moves them to and from a packed stream as tagged numbers.
 * One table, kWriteOrder, ties each tag to a member of EXPORTOPTIONS: Write walks it from top to
 * bottom, while Read looks up each tag as it arrives and so accepts them in another order. A field
 * whose tag is absent from the record keeps the value it had before Read, so the object should
 * hold its defaults first, as it does after construction.
 */
#include "model/font/export_options.h"

#include <type_traits>

#include "base/field_table.h"
#include "base/pack_stream.h"
#include "base/stream_check.h"

namespace {

// Tags in the order the stored sequence writes them (tag 38 twice). Every
// value is stored as a packed number; the two ratios as ten-thousandths.
#define VX_OPTION(tag, name) VX_FIELD(EXPORTOPTIONS, name, tag, 4, vx::kSigned)
// Rows sharing a tag must name the same member, as both rows of 38 do, because Read finds a row by
// its tag alone. 115 is the highest tag Read looks up, so a higher one here needs that bound
// raised too.
const vx::FIELD kWriteOrder[] = {
    VX_OPTION(1, FitAscender),
    VX_OPTION(2, FitDescender),
    VX_OPTION(3, AutoMetricsLeft),
    VX_OPTION(4, AutoMetricsRight),
    VX_OPTION(5, AutoMetricsClose),
    VX_OPTION(6, AutohintingMinHLen),
    VX_OPTION(7, AutohintingMinVLen),
    VX_OPTION(8, AutohintingMinHWidth),
    VX_OPTION(9, AutohintingMinVWidth),
    VX_OPTION(10, AutohintingMaxHWidth),
    VX_OPTION(11, AutohintingMaxVWidth),
    VX_SCALED_FIELD(EXPORTOPTIONS, AutohintingHRatio, 12, 4, 10000),
    VX_SCALED_FIELD(EXPORTOPTIONS, AutohintingVRatio, 13, 4, 10000),
    VX_OPTION(14, DuplicateX),
    VX_OPTION(114, DuplicateY),
    VX_OPTION(15, PasteX),
    VX_OPTION(115, PasteY),
    VX_OPTION(16, TTEFontNames),
    VX_OPTION(17, TTECmap10),
    VX_OPTION(18, TTEExportUnicode),
    VX_OPTION(19, TTEheadBBoxSavings),
    VX_OPTION(20, TTHHintingOptions),
    VX_OPTION(21, TTEHint),
    VX_OPTION(22, TTEAutohint),
    VX_OPTION(23, TTEKeep),
    VX_OPTION(24, TTEVisual),
    VX_OPTION(52, AutohintReadWithoutHints),
    VX_OPTION(25, TTEApplyBBoxSavings),
    VX_OPTION(26, TTEAutoWinAscDesc),
    VX_OPTION(27, TTEAddCharacters),
    VX_OPTION(28, TTEWriteBitmaps),
    VX_OPTION(29, CopyHDMXData),
    VX_OPTION(30, TTENoReorder),
    VX_OPTION(44, TTESubrize),
    VX_OPTION(51, TTEDecompose),
    VX_OPTION(31, TTEExportOT),
    VX_OPTION(32, TTEExportVOLT),
    VX_OPTION(33, TTEWriteKernFeature),
    VX_OPTION(42, OTWriteGDEF),
    VX_OPTION(34, T1Terminal),
    VX_OPTION(35, T1PFM),
    VX_OPTION(36, T1AFM),
    VX_OPTION(47, T1FSType),
    VX_OPTION(37, T1Autohint),
    VX_OPTION(38, T1Unicode),
    VX_OPTION(39, OptimizeAlign),
    VX_OPTION(40, OptimizeReduce),
    VX_OPTION(41, T1Encoding),
    VX_OPTION(43, T1UseOS2),
    VX_OPTION(45, T1Sort),
    VX_OPTION(46, TTEWriteKernTable),
    VX_OPTION(38, T1Unicode),
    VX_OPTION(48, ExpandKernFlags),
    VX_OPTION(50, ExpandKernCount),
    VX_OPTION(49, ExpandKernCodepage),
};
#undef VX_OPTION

// No row of the table may take this value: Read tests for it before the lookup and would stop
// there.
constexpr uint8_t kEndTag = 100;

}  // namespace

static_assert(std::is_standard_layout_v<EXPORTOPTIONS>, "the field table addresses members by offset");

EXPORTOPTIONS::EXPORTOPTIONS() {
  DuplicateX = DuplicateY = PasteX = PasteY = 0;
  SetBuiltInDefaults();
}

// The struct has no member initialisers, so a field added to it needs a value here too, or it is
// indeterminate after construction.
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
  // The table scales the ratios by 10000, so 2.0 is written as 20000 and digits past the fourth
  // decimal are lost in the stored form.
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
  AutohintReadWithoutHints = 0;
  TTEApplyBBoxSavings = TTEAutoWinAscDesc = TTEAddCharacters = TTEWriteBitmaps = 1;
  CopyHDMXData = 0;
  TTENoReorder = 0;
  // The compiler's subroutinizer takes several times its other work, so
  // a font is subroutinized only when its options ask for it.
  TTESubrize = 0;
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

// The limit is tested once, after the end tag, so a result of 0 comes only after the whole
// sequence was sent to the stream.
int EXPORTOPTIONS::Write(PACKSTREAM& s) const {
  for (const vx::FIELD& f : kWriteOrder) {
    s.WriteByte(uint8_t(f.id));
    s.WriteNumber(int32_t(vx::GetField(this, f)));
  }
  s.WriteByte(kEndTag);
  return s.IsWithinLimit() ? 1 : 0;
}

// Values are stored as they are read, so a result of 0 can leave the fields before the damage
// already changed.
int EXPORTOPTIONS::Read(PACKSTREAM& s) {
  for (;;) {
    // A record that ends before its end tag is damaged, not finished.
    if (s.Remaining() < 1) return 0;
    int tag = s.ReadByte();
    if (tag == kEndTag) return 1;
    const vx::FIELD* f = tag <= 115 ? vx::FindField(kWriteOrder, tag) : nullptr;
    // This looks at the number still ahead, so it has to come before ReadNumber moves the stream
    // past it.
    bool complete = NextNumberComplete(s);
    int32_t value = s.ReadNumber();
    if (!f) return 1;  // a newer tag ends what this version understands
    if (!complete) return 0;
    vx::SetField(this, *f, value);
  }
}
