// The generated font program, control value program and control value
// table, and the compilation of a glyph's hint commands into its program.
#include "formats/sfnt/tth_programs.h"

#include <algorithm>
#include <cstdlib>

#include "formats/sfnt/tth_interpreter.h"
#include "model/font/tt_info.h"

namespace {

// TrueType opcodes used here.
enum : int {
  SVTCA_Y = 0x00,
  SVTCA_X = 0x01,
  SRP0 = 0x10,
  SRP1 = 0x11,
  SRP2 = 0x12,
  RTG = 0x18,
  RTHG = 0x19,
  ELSE = 0x1B,
  SCVTCI = 0x1D,
  DUP = 0x20,
  POP = 0x21,
  SWAP = 0x23,
  CINDEX = 0x25,
  MINDEX = 0x26,
  LOOPCALL = 0x2A,
  CALL = 0x2B,
  FDEF = 0x2C,
  ENDF = 0x2D,
  MDAP_R1 = 0x2F,
  IUP_Y = 0x30,
  IUP_X = 0x31,
  IP = 0x39,
  MSIRP_0 = 0x3A,
  RTDG = 0x3D,
  MIAP_R0 = 0x3E,
  MIAP_R1 = 0x3F,
  NPUSHB = 0x40,
  NPUSHW = 0x41,
  WCVTP = 0x44,
  RCVT = 0x45,
  GC_CUR = 0x46,
  MD_CUR = 0x49,
  MPPEM = 0x4B,
  LT = 0x50,
  LTEQ = 0x51,
  GT = 0x52,
  GTEQ = 0x53,
  EQ = 0x54,
  IF = 0x58,
  EIF = 0x59,
  DELTAP1 = 0x5D,
  SDB = 0x5E,
  SDS = 0x5F,
  ADD = 0x60,
  SUB = 0x61,
  ABS = 0x64,
  NEG = 0x65,
  ROUND_0 = 0x68,
  ROUND_1 = 0x69,
  ROUND_2 = 0x6A,
  DELTAP2 = 0x71,
  DELTAP3 = 0x72,
  DELTAC1 = 0x73,
  DELTAC2 = 0x74,
  DELTAC3 = 0x75,
  ROFF = 0x7A,
  RUTG = 0x7C,
  RDTG = 0x7D,
  SCANCTRL = 0x85,
  ROLL = 0x8A,
  INSTCTRL = 0x8E,
  PUSHB_1 = 0xB0,
  PUSHW_1 = 0xB8,
  MDRP_RP0 = 0xD0,
  MDRP_RP0_MIN_RND_GREY = 0xDC,
  MIRP_RP0_RND_GREY = 0xF4,
  MIRP_RP0_MIN_RND_BLACK = 0xFD,
};

// Delta selector of a shift in eighths of a pixel: -8..-1 give 0..7, 1..8
// give 8..15.
int DeltaSelector(int shift) { return shift < 0 ? shift + 8 : shift + 7; }

}  // namespace

// ---- instruction stream ------------------------------------------------------------

TT_INSTRUCTION_STREAM::TT_INSTRUCTION_STREAM() : deltaBase(uint32_t(TthBasePpem())) {}

// These values mirror the state a glyph program starts in: vectors on x, rounding to grid, rp0 at
// point 0. Axis, SetRoundState and RP0 skip instructions on the strength of them, so a wrong value
// here loses an instruction.
void TT_INSTRUCTION_STREAM::Reset() {
  bytes.clear();
  saved.clear();
  overflow = false;
  roundState = 1;
  projection = freedom = 1;
  deltaBase = uint32_t(TthBasePpem());
  lastReference = 0;
  iupEmitted = false;
}

void TT_INSTRUCTION_STREAM::PushB(std::initializer_list<int> values) {
  const size_t n = values.size();
  if (n == 0) return;
  if (n <= 8) {
    Op(PUSHB_1 + int(n) - 1);
  } else {
    Op(NPUSHB);
    Byte(int(n));
  }
  for (int v : values) Byte(v);
}

void TT_INSTRUCTION_STREAM::PushW(std::initializer_list<int> values) {
  if (values.size() > 8) return NPushW(std::vector<int>(values));
  if (values.size() == 0) return;
  Op(PUSHW_1 + int(values.size()) - 1);
  for (int v : values) {
    Byte((v >> 8) & 0xFF);
    Byte(v & 0xFF);
  }
}

void TT_INSTRUCTION_STREAM::PushW(const std::vector<int>& values) {
  const size_t n = values.size();
  if (n == 0) return;
  if (n > 8) {
    NPushW(values);
    return;
  }
  Op(PUSHW_1 + int(n) - 1);
  for (int v : values) {
    Byte((v >> 8) & 0xFF);
    Byte(v & 0xFF);
  }
}

void TT_INSTRUCTION_STREAM::NPushW(const std::vector<int>& values) {
  // The NPUSHW count is one byte, so 300 values become runs of 255 and 45.
  for (size_t at = 0; at < values.size(); at += 255) {
    const size_t n = std::min<size_t>(255, values.size() - at);
    Op(NPUSHW);
    Byte(int(n));
    for (size_t i = at; i < at + n; ++i) {
      Byte((values[i] >> 8) & 0xFF);
      Byte(values[i] & 0xFF);
    }
  }
}

void TT_INSTRUCTION_STREAM::Axis(int a) {
  if (projection == uint32_t(a) && freedom == uint32_t(a)) return;
  Op(a == 1 ? SVTCA_X : SVTCA_Y);
  projection = freedom = uint32_t(a);
}

void TT_INSTRUCTION_STREAM::SetRoundState(uint32_t state) {
  static const int kOps[6] = {RTHG, RTG, RTDG, RDTG, RUTG, ROFF};
  if (state == roundState || state > 5) return;
  Op(kOps[state]);
  roundState = state;
}

void TT_INSTRUCTION_STREAM::Round(int mode) {
  // Indexed by rounding mode: 0 grid, 1 down, 2 up, 3 half grid, 4 double grid. Other modes, such
  // as -1, change nothing.
  static const uint32_t kState[5] = {1, 3, 4, 0, 2};
  if (mode >= 0 && mode <= 4) SetRoundState(kState[mode]);
}

void TT_INSTRUCTION_STREAM::RP0(int p) {
  if (p == lastReference) return;
  PushW({p});
  Op(SRP0);
  lastReference = p;
}

void TT_INSTRUCTION_STREAM::RoundPoint(int p, int mode) {
  Round(mode);
  // MDAP rounds in the current state and makes p rp0. The grid state is restored afterwards
  // because later rounding, also inside the called functions, counts on it.
  PushW({p});
  Op(MDAP_R1);
  Round(0);
  lastReference = p;
}

// Interpolation moves the untouched points, so middle deltas must come before it and final deltas
// after it; a second one is never written.
void TT_INSTRUCTION_STREAM::Iup() {
  if (iupEmitted) return;
  Op(IUP_Y);
  Op(IUP_X);
  iupEmitted = true;
}

// ---- font program ---------------------------------------------------------------------

void TT_FPGM_STREAM::Build(const uint8_t* kept, uint32_t keptLength, int B) {
  // Kept functions come first and the generated ones are numbered from first, so calls in kept
  // programs still reach their own functions.
  for (uint32_t i = 0; kept && i < keptLength; ++i) Byte(kept[i]);
  for (int k = 0; k < 10; ++k) function[k] = uint16_t(first + k);
  const int F = first;
  // SCANCTRL takes a ppem limit in the low byte; bit 8 is forced on to enable dropout control up
  // to that limit. A dropout of 255 gives 511.
  const int s = int((dropout & 255) | (((dropout >> 8) | 1) << 8));
  const int c = cutIn ? cutIn : 68;
  auto def = [&](int number) {
    PushW({number});
    Op(FDEF);
  };
  // F: setup.
  def(F);
  for (int op : {MPPEM}) Op(op);
  PushW({B});
  Op(LT);
  Op(IF);
  PushB({1, 1});
  Op(INSTCTRL);
  Op(EIF);
  PushW({s});
  Op(SCANCTRL);
  PushW({c});
  Op(SCVTCI);
  // SDS takes the 3, making a delta step 1/8 pixel, and SDB takes B. DeltaSelector and the ppem
  // offsets of the deltas rely on both.
  PushW({B, 3});
  Op(SDS);
  Op(SDB);
  Op(ENDF);
  // F+1: round one control value.
  def(F + 1);
  // Leaves the index plus one, so LOOPCALL can run it along consecutive entries; F+2 pops the last
  // one.
  for (int op : {DUP, DUP, RCVT, ROUND_1, WCVTP}) Op(op);
  PushB({1});
  Op(ADD);
  Op(ENDF);
  // F+2: round a run.
  def(F + 2);
  PushW({F + 1});
  Op(LOOPCALL);
  Op(POP);
  Op(ENDF);
  // F+3: double link without a stem.
  def(F + 3);
  // The stack holds p[1] and p[0]. The point with the lower coordinate is put on top, then the
  // distance and the rounding error of each edge are found.
  for (int op : {DUP, GC_CUR}) Op(op);
  PushB({3});
  for (int op : {CINDEX, GC_CUR, GT, IF, SWAP, EIF, DUP, ROLL, DUP, ROLL, MD_CUR, ABS, ROLL, DUP, GC_CUR, DUP, ROUND_0,
                 SUB, ABS})
    Op(op);
  PushB({4});
  // The edge with the smaller error is rounded and the other placed from it. Edges at 20 and 70
  // have errors 20 and 6, so the upper goes to 64 and the distance, -50 rounded to -64, puts the
  // lower at 0.
  for (int op : {CINDEX, GC_CUR, DUP, ROUND_0, SUB, ABS, GT, IF, SWAP, NEG, ROLL, EIF, MDAP_R1, DUP}) Op(op);
  PushB({0});
  for (int op : {GTEQ, IF, ROUND_1, DUP}) Op(op);
  PushB({0});
  for (int op : {EQ, IF, POP}) Op(op);
  // A distance rounding to 0 becomes one pixel, so the stem can't vanish.
  PushB({64});
  for (int op : {EIF, ELSE, ROUND_1, DUP}) Op(op);
  PushB({0});
  for (int op : {EQ, IF, POP}) Op(op);
  PushB({64});
  for (int op : {NEG, EIF, EIF, MSIRP_0}) Op(op);
  Op(ENDF);
  // F+4: double link with a stem.
  def(F + 4);
  // Chooses the edge as F+3 does, keeping the cvt index between the two points; MIRP then places
  // the other edge from the control value.
  for (int op : {DUP, GC_CUR}) Op(op);
  PushB({4});
  for (int op : {CINDEX, GC_CUR, GT, IF, SWAP, ROLL, EIF, DUP, GC_CUR, DUP, ROUND_2, SUB, ABS}) Op(op);
  PushB({4});
  for (int op : {CINDEX, GC_CUR, DUP, ROUND_2, SUB, ABS, GT, IF, SWAP, ROLL, EIF, MDAP_R1, MIRP_RP0_MIN_RND_BLACK})
    Op(op);
  Op(ENDF);
  // F+5: three-step stem width.
  def(F + 5);
  for (int op : {MPPEM, DUP}) Op(op);
  PushB({3});
  for (int op : {MINDEX, LT, IF, LTEQ, IF}) Op(op);
  PushB({128});
  for (int op : {WCVTP, ELSE}) Op(op);
  PushB({64});
  for (int op : {WCVTP, EIF, ELSE, POP, POP, DUP, RCVT}) Op(op);
  PushB({192});
  for (int op : {LT, IF}) Op(op);
  PushB({192});
  for (int op : {WCVTP, ELSE, POP, EIF, EIF}) Op(op);
  Op(ENDF);
  // F+6: round a zone pair.
  def(F + 6);
  // The position goes to the nearest grid line, but the width is rounded down, so a zone under one
  // pixel wide gets width 0. RTG restores the state the next position needs.
  for (int op : {DUP, DUP, RCVT, ROUND_1, WCVTP}) Op(op);
  PushB({1});
  for (int op : {ADD, DUP, DUP, RCVT, RDTG, ROUND_1, RTG, WCVTP}) Op(op);
  PushB({1});
  Op(ADD);
  Op(ENDF);
  // F+7: round a run of zone pairs (the index after the last stays).
  def(F + 7);
  PushW({F + 6});
  Op(LOOPCALL);
  Op(ENDF);
  // F+8: stem width by ppem.
  def(F + 8);
  // Takes the cvt index and six thresholds, ppm1 on top. The stack is kept as width so far, next
  // threshold, ppem, and each threshold met replaces the width by the next larger one. With ppm2 =
  // 20, ppm3 = 35 and higher ones after, ppem 25 gives 128, two pixels.
  for (int op : {MPPEM, DUP}) Op(op);
  PushB({3});
  for (int op : {MINDEX, GTEQ, IF}) Op(op);
  PushB({64});
  Op(ELSE);
  PushB({0});
  for (int op : {EIF, ROLL, ROLL}) Op(op);
  for (int v : {128, 192, 256, 320}) {
    Op(DUP);
    PushB({3});
    for (int op : {MINDEX, GTEQ, IF, SWAP, POP}) Op(op);
    if (v == 128)
      PushB({v});
    else
      PushW({v});
    for (int op : {ROLL, ROLL, ELSE, ROLL, SWAP, EIF}) Op(op);
  }
  Op(DUP);
  PushW({3});
  for (int op : {MINDEX, GTEQ, IF}) Op(op);
  // From the sixth threshold on, the stem keeps its own control value, but at least 384, six
  // pixels.
  PushB({3});
  for (int op : {CINDEX, RCVT}) Op(op);
  PushW({384});
  for (int op : {LT, IF, SWAP, POP}) Op(op);
  PushW({384});
  for (int op : {SWAP, POP, ELSE}) Op(op);
  PushB({3});
  for (int op : {CINDEX, RCVT, SWAP, POP, SWAP, POP, EIF, ELSE, POP, EIF, WCVTP}) Op(op);
  Op(ENDF);
  // F+9: copy a control value up to a ppem.
  def(F + 9);
  for (int op : {MPPEM, GTEQ, IF, RCVT, WCVTP, ELSE, POP, POP, EIF}) Op(op);
  Op(ENDF);
}

// ---- program builder --------------------------------------------------------------------

void TTH_PROGRAM_BUILDER::Create(const TTINFO& tt, int unitsPerEm, bool keep) {
  // Only the pointer is kept, so tt must stay alive until BuildControlProgram has run.
  tt_ = &tt;
  upm_ = unitsPerEm > 0 ? unitsPerEm : 1000;
  keepPrograms = keep;
  cvt = TT_CVT_BUILDER();
  // Kept values take the first slots, so cvt indices in kept programs stay valid. An odd last byte
  // is ignored.
  if (keep && tt.cvt)
    for (uint32_t i = 0; i + 1 < tt.cvt_length; i += 2) cvt.Add(int16_t((tt.cvt[i] << 8) | tt.cvt[i + 1]));
  // At a given ppem this entry measures about ppem / zoneppm pixels, so rounded down it is 0 at
  // smaller sizes. With 1000 units and zoneppm 40 it is 25 units: 0.975 pixel at 39 ppem, 1 pixel
  // at 40.
  if (tt.zoneppm != 0 && upm_ / tt.zoneppm != 0) cvt.zonePpmIndex = cvt.Add(upm_ / tt.zoneppm);
  fpgm = TT_FPGM_STREAM();
  fpgm.first = uint16_t(keep ? tt.max_function_defs : 0);
  fpgm.cutIn = tt.cvt_cut_in;
  fpgm.dropout = tt.dropoutppm;
  fpgm.Build(keep ? tt.fpgm : nullptr, keep ? tt.fpgm_length : 0, TthBasePpem());
  maxFunctionDefs = uint16_t(fpgm.FunctionCount());
  prep = TT_INSTRUCTION_STREAM();
  glyphProgram = TT_INSTRUCTION_STREAM();
  programBuilt = false;
  maxGlyphProgram = 0;
}

void TTH_PROGRAM_BUILDER::BuildControlProgram() {
  if (!tt_) return;
  const TTINFO& tt = *tt_;
  const int F = fpgm.first;
  // 1. Stem values.
  cvt.firstStem = int(cvt.values.size());
  cvt.hstemIndex.clear();
  cvt.vstemIndex.clear();
  if (interpreter) {
    for (int32_t w : interpreter->baseHstems) cvt.hstemIndex.push_back(cvt.Add(w));
    for (int32_t w : interpreter->baseVstems) cvt.vstemIndex.push_back(cvt.Add(w));
  }
  cvt.stemCount = int(cvt.values.size()) - cvt.firstStem;
  if (keepPrograms && tt.prep) prep.saved.assign(tt.prep, tt.prep + tt.prep_length);
  // 2. Setup and stem rounding.
  prep.PushW({F});
  prep.Op(CALL);
  const int H = int(cvt.hstemIndex.size()), S = cvt.stemCount;
  if (H > 0) {
    // Each kind of stem is one unbroken run, processed on the axis its thickness lies on. With
    // firstStem 10, H = 3 and S = 5 the runs are 10..12 on y and 13..14 on x.
    prep.Op(SVTCA_Y);
    prep.PushW({cvt.firstStem, H, F + 2});
    prep.Op(CALL);
  }
  if (H < S) {
    prep.Op(SVTCA_X);
    prep.PushW({cvt.firstStem + H, S - H, F + 2});
    prep.Op(CALL);
  }
  // 3. Stem sizes by ppem.
  auto stemControl = [&](const EXARRAY<TTINFO_STEMRECORD>& records, const std::vector<int>& index, int axisOp) {
    bool axisWritten = false;
    for (int i = 0; i < records.count && i < int(index.size()); ++i) {
      const TTINFO_STEMRECORD& r = records.data[i];
      // F+8 takes a zero threshold as met at any ppem, so such records are passed over and the
      // stem keeps its value from step 2.
      if (r.ppm2 == 0 || r.ppm3 == 0) continue;
      if (!axisWritten) {
        prep.Op(axisOp);
        axisWritten = true;
      }
      prep.PushW({index[i], r.ppm6, r.ppm5, r.ppm4, r.ppm3, r.ppm2, r.ppm1, F + 8});
      prep.Op(CALL);
    }
  };
  stemControl(tt.vstem_data, cvt.vstemIndex, SVTCA_X);
  stemControl(tt.hstem_data, cvt.hstemIndex, SVTCA_Y);
  // 4. Zone values.
  cvt.firstZone = int(cvt.values.size());
  cvt.bottomZoneIndex.clear();
  cvt.topZoneIndex.clear();
  std::vector<int> zoneCvt;  // combined numbering, bottom zones first
  if (interpreter) {
    for (const TTH_ZONE& z : interpreter->baseBottomZones) {
      // Position and width must stay adjacent, as F+6 steps two entries per zone.
      cvt.bottomZoneIndex.push_back(cvt.Add(z.position));
      cvt.Add(std::abs(int(z.width)));
      zoneCvt.push_back(cvt.bottomZoneIndex.back());
    }
    for (const TTH_ZONE& z : interpreter->baseTopZones) {
      cvt.topZoneIndex.push_back(cvt.Add(z.position));
      cvt.Add(std::abs(int(z.width)));
      zoneCvt.push_back(cvt.topZoneIndex.back());
    }
  }
  cvt.zonePairs = int(zoneCvt.size());
  // 5. Zone rounding.
  if (cvt.zonePairs > 0) {
    prep.Op(SVTCA_Y);
    prep.PushW({cvt.firstZone, cvt.zonePairs, F + 7});
    prep.Op(CALL);
    if (cvt.zonePpmIndex >= 0) {
      prep.PushW({cvt.zonePpmIndex});
      for (int op : {DUP, RCVT, RDTG, ROUND_1, RTG, WCVTP}) prep.Op(op);
    }
  }
  // 6. Zone deltas, zone by zone.
  const int B = TthBasePpem();
  for (int z = 0; z < cvt.zonePairs; ++z) {
    for (int i = 0; i < tt.zone_deltas.count; ++i) {
      const TTINFO_DELTARECORD& d = tt.zone_deltas.data[i];
      if (d.zone != z || d.delta == 0 || d.delta < -8 || d.delta > 8) continue;
      const int ppem = d.ppem;
      if (ppem < B || ppem > B + 47) continue;
      // The high four bits select the ppem within its band of 16, the low four the shift. For ppem
      // B + 18 and delta -2 that is 2 * 16 + 6 = 38, used with DELTAC2.
      const int a = ((ppem - B) & 15) * 16 + DeltaSelector(d.delta);
      prep.PushW({a, zoneCvt[z], 1});
      prep.Op(ppem <= B + 15 ? DELTAC1 : ppem <= B + 31 ? DELTAC2 : DELTAC3);
    }
  }
  // 7. Grid-fitting off above codeppm.
  if (tt.codeppm != 0) {
    prep.Op(MPPEM);
    prep.PushW({tt.codeppm});
    prep.Op(GT);
    prep.Op(IF);
    prep.PushB({1});
    prep.Op(ELSE);
    prep.PushB({0});
    prep.Op(EIF);
    prep.PushB({1});
    prep.Op(INSTCTRL);
  }
  // 8. The font's own control value program.
  for (uint8_t b : prep.saved) prep.Byte(b);
}

std::vector<uint8_t> TTH_PROGRAM_BUILDER::ControlValues() const {
  std::vector<uint8_t> out;
  for (int16_t v : cvt.values) {
    out.push_back(uint8_t((uint16_t(v) >> 8) & 0xFF));
    out.push_back(uint8_t(uint16_t(v) & 0xFF));
  }
  return out;
}

int TTH_PROGRAM_BUILDER::CompileGlyph() {
  glyphProgram.Reset();
  programBuilt = false;
  if (!interpreter) return kOk;
  TTH_INTERPRETER& in = *interpreter;
  in.DropInvalidCommands();
  if (in.Count() == 0) return kOk;
  TT_INSTRUCTION_STREAM& s = glyphProgram;
  const int F = fpgm.first;
  const int B = int(s.deltaBase);
  // The kept control value program runs after F and may have changed the delta base or cut-in, so
  // the glyph sets them again.
  if (keepPrograms) {
    s.PushW({F});
    s.Op(CALL);
  }
  auto stemCvt = [&](const TTH_BASIC_COMMAND& c) {
    // Horizontal links measure vertical stems, hence the crossed lists. -1 sends the caller to its
    // form without a control value.
    const bool x = c.code == kTthSingleLinkH || c.code == kTthDoubleLinkH;
    const std::vector<int>& idx = x ? cvt.vstemIndex : cvt.hstemIndex;
    if (c.params[2] < 0 || c.params[2] >= int(idx.size())) return -1;
    return idx[c.params[2]];
  };
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_BASIC_COMMAND& c = *in.Command(i);
    const int axis = c.GetDirection();
    const int* p = c.params;
    switch (c.code) {
      case kTthAlignTop:
      case kTthAlignBottom: {
        s.Axis(0);
        const std::vector<int>& zones = c.code == kTthAlignTop ? cvt.topZoneIndex : cvt.bottomZoneIndex;
        const int z = p[1] >= 0 && p[1] < int(zones.size()) ? zones[p[1]] : -1;
        if (z < 0) {
          s.RoundPoint(p[0], 0);
        } else if (cvt.zonePpmIndex < 0) {
          s.PushW({p[0], z});
          s.Op(MIAP_R1);
        } else {
          // Decided when the glyph runs: a nonzero entry rounds the point from its own position, 0
          // moves it to the zone position the control program has rounded. Both branches leave
          // p[0] as rp0, so the shadow holds either way.
          s.PushW({cvt.zonePpmIndex});
          s.Op(RCVT);
          s.Op(IF);
          s.PushW({p[0]});
          s.Op(MDAP_R1);
          s.Op(ELSE);
          s.PushW({p[0], z});
          s.Op(MIAP_R0);
          s.Op(EIF);
        }
        s.lastReference = p[0];
        break;
      }
      case kTthAlignH:
      case kTthAlignV:
        s.Axis(axis);
        s.RoundPoint(p[0], p[1]);
        break;
      case kTthSingleLinkH:
      case kTthSingleLinkV: {
        s.Axis(axis);
        const int sc = stemCvt(c);
        s.RP0(p[0]);
        if (sc >= 0) {
          s.PushW({p[1], sc});
          s.Op(MIRP_RP0_RND_GREY);
        } else if (p[2] == -2) {
          // -2 asks for a rounded distance with a minimum. Other links without a stem keep the
          // outline's distance, and p[3] may then round the point itself.
          s.PushW({p[1]});
          s.Op(MDRP_RP0_MIN_RND_GREY);
        } else {
          s.PushW({p[1]});
          s.Op(MDRP_RP0);
          if (p[3] != -1) s.RoundPoint(p[1], p[3]);
        }
        // All three forms make p[1] the new rp0, so a chain of links needs no SRP0 in between.
        s.lastReference = p[1];
        break;
      }
      case kTthDoubleLinkH:
      case kTthDoubleLinkV: {
        s.Axis(axis);
        const int sc = stemCvt(c);
        if (sc >= 0)
          s.PushW({p[1], sc, p[0], F + 4});
        else
          s.PushW({p[1], p[0], F + 3});
        s.Op(CALL);
        // Which edge becomes rp0 is decided when the glyph runs; -1 matches no point, so the next
        // link writes SRP0.
        s.lastReference = -1;
        break;
      }
      case kTthInterpolateH:
      case kTthInterpolateV:
        s.Axis(axis);
        s.PushW({p[0], p[1], p[2]});
        s.Op(SRP1);
        s.Op(SRP2);
        s.Op(IP);
        if (p[3] != -1) s.RoundPoint(p[0], p[3]);
        break;
      case kTthMiddleDeltaH:
      case kTthMiddleDeltaV:
      case kTthFinalDeltaH:
      case kTthFinalDeltaV: {
        if (c.code >= kTthFinalDeltaH) s.Iup();
        if (p[1] == 0 || p[1] < -8 || p[1] > 8) break;
        for (int band = 0; band < 3; ++band) {
          // Each DELTAP opcode covers 16 sizes, so the range is cut at the band edges: B + 10 to B
          // + 20 gives six pairs for DELTAP1 and five for DELTAP2. Sizes below B or above B + 47
          // get nothing.
          const int lo = std::max(p[2], B + 16 * band), hi = std::min(p[3], B + 16 * band + 15);
          if (lo > hi) continue;
          s.Axis(axis);
          static thread_local std::vector<int> words;
          words.clear();
          for (int ppem = lo; ppem <= hi; ++ppem) {
            words.push_back(((ppem - B) & 15) * 16 + DeltaSelector(p[1]));
            words.push_back(p[0]);
          }
          words.push_back(hi - lo + 1);
          s.NPushW(words);
          s.Op(band == 0 ? DELTAP1 : band == 1 ? DELTAP2 : DELTAP3);
        }
        break;
      }
      default:
        break;
    }
  }
  s.Iup();
  // A cut-off program can't be run, so all of it is dropped and programBuilt stays false.
  if (s.overflow) {
    glyphProgram = TT_INSTRUCTION_STREAM();
    return kProgramTooLarge;
  }
  programBuilt = true;
  maxGlyphProgram = uint16_t(std::max<uint32_t>(maxGlyphProgram, std::min<uint32_t>(s.Length(), 65535)));
  return kOk;
}
