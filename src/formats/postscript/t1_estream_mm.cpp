// Type 1 writer: multiple-master fonts with their design space, blend
// procedures, per-master Private values, blend othersubrs and subroutines,
// and charstrings that carry every master.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "formats/postscript/t1_estream.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"

namespace {

// Rounds to the nearest integer with halves going down: 2.5 gives 2 and -2.5 gives -3.
int Near(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

std::string Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, v);
  return buf;
}

}  // namespace

// Builds the text parts first, then the subroutines, then the glyphs. A cancel from progress only
// sets error here; the text is still put together, and the test before FlushTextParts then returns
// 0 without flushing.
int T1ESTREAM::WriteMultipleMaster(FONT* font, uint32_t opts, ProgressFn progress) {
  options = opts & ~static_cast<uint32_t>(kFlex);  // flex is never written with blends
  multipleMaster = true;
  const int n = glyphList ? glyphList[0] : font->GlyphCount();
  std::vector<int32_t> indices;
  // glyphList holds its count in entry 0 and the glyph indices after it; without a list, the whole
  // font is written in order.
  for (int i = 0; i < n; ++i) indices.push_back(glyphList ? glyphList[i + 1] : i);
  // Kept so that BuildBlendCharString can look up the base and accent of a composite by index.
  fontGlyphs = font->glyphs;
  PrepareMasters(font);
  if (progress) {
    const int32_t range[2] = {0, 2 * n};
    if (progress(2, reinterpret_cast<intptr_t>(range))) error = errCancel;
  }
  weightVector.Copy(&font->info.weight_vector);
  // The upper bound of 16 matches the fixed per-master arrays in WriteBlendPrivate and
  // BuildBlendCharString; raising it means enlarging those as well.
  masterCount = std::clamp(font->LayerCount(), 1, 16);
  record_.SetBlended(masters_, weightVector);
  WriteHeader(font);
  WritePrivate(font);
  // These calls depend on their order: WriteBlendPrivate opens the blend's Private dictionary with
  // begin, and WriteBlendOtherSubrs starts with the end that closes it.
  WriteBlendPrivate(font);
  WriteBlendOtherSubrs();
  if (error || !FlushTextParts()) return 0;
  AddStandardSubrs();
  AddBlendSubrs();
  return WriteGlyphsAndTrailer(font, indices, progress);
}

void T1ESTREAM::WriteHeader(FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  const MMDESIGN* d = font->design;
  const int N = masterCount;
  // A font without a design gets zero axes, so the axis loops below never touch d.
  const int A = d ? std::min(d->axisCount, 4) : 0;
  WriteFontInfo(font, "17 dict begin");
  const bool weightAxis = d && d->FindAxis("weight") >= 0;
  WriteStringItem("/Weight", weightAxis ? "All" : (info.weight && *info.weight ? info.weight : "Roman"));
  WriteText("/BlendDesignPositions [");
  for (int m = 0; m < N; ++m) {
    WriteText("[");
    for (int a = 0; a < A; ++a) WriteNumber(d->masters[m].position[a], "%.3f");
    WriteText("]");
  }
  WriteToken("] def", true);
  WriteText("/BlendDesignMap [");
  for (int a = 0; a < A; ++a) {
    WriteText("[");
    for (int p = 0; p < std::min(d->mapCount[a], 10); ++p) {
      WriteText("[");
      WriteNumber(d->map[a][p].design, "%.1f");
      WriteNumber(d->map[a][p].normal, "%.3f");
      WriteText("]");
    }
    WriteText("]");
  }
  WriteToken("] def", true);
  WriteText("/BlendAxisTypes [");
  for (int a = 0; a < A; ++a) {
    const char* name = d->axes[a] ? d->axes[a]->name : "";
    std::string token = "/";
    // The comparison ignores case, but the name is written in one fixed spelling, so an axis
    // called "WEIGHT" becomes /Weight. Other names pass through unchanged.
    if (strcasecmp(name, "weight") == 0)
      token += "Weight";
    else if (strcasecmp(name, "width") == 0)
      token += "Width";
    else if (strcasecmp(name, "opticalsize") == 0)
      token += "OpticalSize";
    else
      token += name;
    WriteToken(token.c_str());
  }
  WriteToken("] def", true);
  WriteToken("end readonly def", true);
  // A weight vector shorter than the master count repeats its first weight for the masters it
  // lacks.
  auto weight = [&](int m) { return m < weightVector.count ? weightVector.h[m] : weightVector.h[0]; };
  WriteText("/WeightVector [");
  for (int m = 0; m < N; ++m) WriteNumber(weight(m), "%.4f");
  WriteToken("] def", true);
  WriteToken("/FontName");
  WriteText("/");
  WriteToken(info.font_name && *info.font_name ? info.font_name : "Untitled");
  WriteToken("def", true);
  WriteEncoding(font);
  WriteToken("/PaintType 0 def", true);
  WriteToken("/FontType 1 def", true);
  // $Blend: the blend of one value and its N - 1 deltas at the weights.
  WriteToken("/$Blend");
  WriteToken("{");
  // With two masters the stack holds the value and one delta. For weights 0.3 and 0.7, a value of
  // 100 and a delta of 100 give 100 + 0.7 * 100 = 170.
  if (N == 2) {
    WriteNumber(weightVector.count < 2 ? weight(0) : weight(1), "%.4f");
    WriteText("mul add");
  } else {
    // The first delta must be on top of the stack, the last one just above the value. With four
    // masters the stack v d3 d2 d1 is used up from the top: d1 times weight 1, plus d2 times
    // weight 2, plus d3 times weight 3, and the final add brings in v.
    WriteNumber(weight(1), "%.4f");
    WriteToken("mul exch");
    for (int m = 2; m <= N - 2; ++m) {
      WriteNumber(weight(m), "%.4f");
      WriteToken("mul add exch");
    }
    WriteNumber(weight(N - 1), "%.4f");
    WriteToken("mul add add");
  }
  WriteToken("} bind def", true);
  WriteFontMatrix(font);
  // The address of a field in the first record plus the record size as stride lets the blend step
  // through the same field of every master.
  const MASTERBBOX& b0 = masters_.masters[0].bbox;
  const int stride = sizeof(MASTERRECORD);
  WriteFontBBox(weightVector.BlendX(&b0.xMin, stride), weightVector.BlendY(&b0.yMin, stride),
                weightVector.BlendX(&b0.xMax, stride), weightVector.BlendY(&b0.yMax, stride));
  // The box of every master: four arrays (left, bottom, right, top), each
  // with one number per master, as FreeType and Ghostscript's own
  // interpreter read it. (Ghostscript's FreeType bridge copies it as
  // arrays of four numbers, which only a font of four masters survives.)
  WriteToken("/Blend 3 dict dup begin", true);
  WriteText("/FontBBox {");
  for (int k = 0; k < 4; ++k) {
    WriteText("{ ");
    for (int m = 0; m < N; ++m) {
      const MASTERBBOX& b = masters_.masters[m].bbox;
      const int v = k == 0 ? b.xMin : k == 1 ? b.yMin : k == 2 ? b.xMax : b.yMax;
      WriteClampedInt(v, -4000, 4000);
    }
    WriteText(k < 3 ? "} " : "}");
  }
  WriteToken("} def", true);
  // Stays empty here; WriteBlendPrivate fetches it again through /Blend and fills it.
  WriteToken("/Private 14 dict def", true);
  WriteToken("end def", true);
  // The design vector of an instance: user coordinates to normalised ones
  // along each axis's map, then to master weights.
  WriteToken("/NormalizeDesignVector {", true);
  for (int a = 0; a < A; ++a) {
    // Brings the next axis's coordinate to the top. Rolling A entries by A - 1 lifts the bottom
    // one, so after A rounds each has been normalised once and the original order is back; for two
    // axes exch does the same.
    if (A > 2) {
      WriteInt(A);
      WriteInt(A - 1);
      WriteToken("roll");
    } else if (A == 2) {
      WriteToken("exch");
    }
    const int P = d->mapCount[a];
    const MMDESIGNPOINT* p = d->map[a];
    // With at most two points the map is a straight line, its ends taken as 0 and 1. Design values
    // 200 and 900 give "200 sub 700 div", so 550 becomes 0.5. A span that rounds to zero is
    // written as 1 to avoid a division by zero.
    if (P <= 2) {
      const double d0 = P > 0 ? p[0].design : 0, d1 = P > 1 ? p[1].design : d0 + 1;
      WriteInt(Near(d0));
      WriteToken("sub");
      WriteInt(Near(d1 - d0) == 0 ? 1 : Near(d1 - d0));
      WriteToken("div", true);
      continue;
    }
    // Each segment but the last tests its upper end and opens an else branch for the rest. Points
    // (200, 0), (400, 0.4), (900, 1) send 650 to the last segment: (650 - 400) / 833.33333 + 0.4 =
    // 0.7.
    for (int k = 1; k <= P - 1; ++k) {
      const bool last = k == P - 1;
      if (!last) {
        WriteToken("dup");
        WriteInt(Near(p[k].design));
        WriteToken("le {");
      }
      // The slope is design units per normalised unit, hence the div. A flat segment would make
      // its divisor zero, so that case drops the coordinate and pushes the constant instead.
      if (p[k - 1].normal != p[k].normal) {
        WriteInt(Near(p[k - 1].design));
        WriteToken("sub");
        const double slope = (p[k].design - p[k - 1].design) / (p[k].normal - p[k - 1].normal);
        WriteToken(Format(last ? "%.5f" : "%.5g", slope).c_str());
        if (p[k - 1].normal != 0) {
          WriteToken("div");
          WriteToken(Format("%.5g", p[k - 1].normal).c_str());
          WriteToken("add");
          WriteToken(last ? "} ifelse" : "} {", true);
        } else {
          WriteToken(last ? "div } ifelse" : "div } {", true);
        }
      } else {
        WriteToken("pop");
        WriteToken(Format("%.5g", p[k].normal).c_str());
        WriteToken(last ? "} ifelse" : "} {", true);
      }
    }
    // The segments open P - 2 conditionals and the last segment closes one, which leaves P - 3.
    // With five points, two are closed here.
    for (int k = 0; k < P - 3; ++k) WriteToken("} ifelse", true);
  }
  WriteToken("} bind def", true);
  WriteToken("/ConvertDesignVector {", true);
  if (N == 2) {
    // Leaves two weights in master order. If the first master is not at 1, the coordinate 0.7
    // becomes 0.3 0.7; otherwise it becomes 0.7 0.3.
    WriteToken(d->masters[0].position[0] != 1 ? "dup 1 exch sub exch" : "dup 1 exch sub", true);
  } else {
    for (int m = 0; m < N; ++m) {
      // Each master's weight is a product over the axes: the coordinate where the master sits at
      // 1, otherwise one minus it. At (0.7, 0.2) a master at (1, 0) gets 0.7 * 0.8 = 0.56. The
      // index operand stays the same for every axis because each factor pushed moves the next
      // coordinate into reach.
      for (int a = 0; a < A; ++a) {
        if (d->masters[m].position[a] != 1) {
          WriteToken("1");
          WriteInt(A);
          WriteToken("index sub");
        } else {
          WriteInt(A - 1);
          WriteToken("index");
        }
      }
      for (int k = 0; k < A - 1; ++k) WriteToken("mul");
      // Tucks the finished weight under the coordinates, so weights pile up below in master order
      // and the coordinates stay on top for the next master, until the pops remove them.
      WriteInt(A + 1);
      WriteToken("1 roll", true);
    }
    for (int k = 0; k < A; ++k) WriteToken("pop");
    WriteBytes("\r", 1);
  }
  WriteToken("} bind def", true);
  // All clear text has to be complete by now, as what follows belongs to the encrypted portion.
  BeginEexec();
}

void T1ESTREAM::WriteBlendPrivate(FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  const int N = masterCount;
  WriteToken("/ForceBoldThreshold");
  WriteToken(Format("%.5g", masters_.forceBoldThreshold).c_str());
  WriteToken("def", true);
  // Reaches below the operands on the stack for the font dictionary and opens the Private
  // dictionary that WriteHeader put in its /Blend. The entries below go there, not into the
  // ordinary Private.
  WriteToken("3 index /Blend get /Private get begin", true);
  // Turns the per-master records sideways: one inner array per entry, with one number per master.
  // Blue values -10 0 and -12 0 in two masters come out as [[-10 -12][0 0]].
  auto perMaster = [&](const char* key, auto field, int count, int low, int high, bool newline) {
    WriteToken(key);
    WriteText("[");
    for (int i = 0; i < count; ++i) {
      int32_t v[16];
      for (int m = 0; m < N; ++m) v[m] = field(masters_.masters[m])[i];
      WriteIntArray(v, N, 1, low, high);
    }
    WriteToken("] def", newline);
    if (!newline) WriteBytes("\r", 1);
  };
  const struct {
    const char* key;
    int count;
    int32_t* (*field)(MASTERRECORD&);
  } zones[] = {
      {"/BlueValues", info.blue_values_num, [](MASTERRECORD& r) { return r.blue_values; }},
      {"/OtherBlues", info.other_blues_num, [](MASTERRECORD& r) { return r.other_blues; }},
      {"/FamilyBlues", info.family_blues_num, [](MASTERRECORD& r) { return r.family_blues; }},
      {"/FamilyOtherBlues", info.family_other_blues_num, [](MASTERRECORD& r) { return r.family_other_blues; }},
  };
  for (const auto& z : zones)
    if (z.count > 0) perMaster(z.key, z.field, z.count, -4000, 4000, true);
  WriteToken("/BlueScale");
  WriteText("[");
  for (int m = 0; m < N; ++m) WriteNumber(masters_.masters[m].blue_scale, "%.15g");
  WriteToken("] def", true);
  int32_t v[16] = {};
  for (int m = 0; m < N; ++m) v[m] = masters_.masters[m].blue_shift;
  WriteToken("/BlueShift");
  WriteIntArray(v, N, 1, -4000, 4000);
  WriteToken(" def", true);
  for (int m = 0; m < N; ++m) v[m] = masters_.masters[m].blue_fuzz;
  WriteToken("/BlueFuzz");
  WriteIntArray(v, N, 1, -4000, 4000);
  WriteToken(" def", true);
  WriteToken("/ForceBold");
  WriteText("[");
  for (int m = 0; m < N; ++m) WriteBool(masters_.masters[m].force_bold != 0);
  WriteToken("] def", true);
  if (hStemCount > 0) {
    for (int m = 0; m < N; ++m) v[m] = font->masters.masters[m].stem_snap_h[0];
    WriteToken("/StdHW");
    // StdHW is itself an array of one width, so its per-master numbers need a second pair of
    // brackets, unlike BlueShift and BlueFuzz, which are single numbers.
    WriteText("[");
    WriteIntArray(v, N, 1, -4000, 4000);
    WriteToken("] def", true);
  }
  if (vStemCount > 0) {
    for (int m = 0; m < N; ++m) v[m] = font->masters.masters[m].stem_snap_v[0];
    WriteToken("/StdVW");
    WriteText("[");
    WriteIntArray(v, N, 1, -4000, 4000);
    WriteToken("] def", true);
  }
  if (hStemCount > 0)
    perMaster(
        "/StemSnapH", [](MASTERRECORD& r) { return r.stem_snap_h; }, hStemCount, 0, 2000, true);
  if (vStemCount > 0)
    perMaster(
        "/StemSnapV", [](MASTERRECORD& r) { return r.stem_snap_v; }, vStemCount, 0, 2000, true);
}

// The position of a procedure in this array is the number a charstring calls it by. The entries
// must therefore stay in step with the numbers AddBlendSubrs pushes: 14 to 17 blend one to four
// values, and 18 blends six.
void T1ESTREAM::WriteBlendOtherSubrs() {
  const int N = masterCount;
  WriteToken("end", true);
  WriteToken("% Copyright (c) 1987-1990 Adobe Systems Incorporated.", true);
  WriteToken("% All Rights Reserved.", true);
  WriteToken("% This code to be used for hint replacement only", true);
  // Entries 0 to 2 are empty because flex is turned off for these fonts. Entry 3 does hint
  // replacement and answers 3, the subroutine that does nothing, when the interpreter offers no
  // lock procedure.
  static const char* const kHint[] = {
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
  };
  for (const char* line : kHint) WriteToken(line, true);
  // Fillers up to entry 13, so that the first blend procedure lands on 14.
  WriteToken("{ } { } { } { } { } { } { } { } { } { }", true);
  // callothersubr moves its arguments over one at a time, which reverses them: the value arrives
  // on top with its first delta beneath. The roll sinks the value below the deltas, as $Blend
  // expects.
  WriteToken("{");
  WriteInt(N);
  WriteToken("1 roll $Blend");
  WriteToken("} bind", true);
  // Blends the second value first, then the first, so the first result ends on top and is the
  // first one popped back. The skipped cases leave no gap that matters, since AddBlendSubrs has no
  // subroutine for them either.
  if (N < 16) {
    WriteToken("{ exch");
    WriteInt(2 * N);
    WriteInt(1 - N);
    WriteToken("roll $Blend exch");
    WriteInt(N + 1);
    WriteToken("2 roll $Blend } bind", true);
  }
  if (N < 8) {
    for (int k : {3, 4}) {
      WriteToken("{");
      WriteInt(k);
      WriteToken("-1 roll");
      // Values are blended from last to first. With j still to do, the stack holds j groups of N
      // numbers plus the k - j results, and the roll fetches the N - 1 deltas of the current value
      // from the bottom. For two masters and k = 3 the roll sizes are 6, 5 and 4.
      for (int j = k; j >= 1; --j) {
        WriteInt(j * N + (k - j));
        WriteInt(1 - N);
        WriteToken(j > 1 ? "roll $Blend" : "roll $Blend } bind", j == 1);
        if (j > 1) {
          WriteInt(k);
          WriteToken("-1 roll");
        }
      }
    }
  }
  // The same scheme for six values; with two masters the roll sizes run from 12 down to 7.
  if (N < 4) {
    WriteToken("{ 6 -1 roll");
    for (int j = 6; j >= 1; --j) {
      WriteInt(j * N + (6 - j));
      WriteInt(1 - N);
      WriteToken(j > 1 ? "roll $Blend 6 -1 roll" : "roll $Blend } bind", j == 1);
    }
  }
  WriteToken("] noaccess def", true);
}

// Must run right after AddStandardSubrs, since the blend subroutines take the numbers that follow.
// Each passes its operands to a blend procedure and pops the results back: for two values and two
// masters, "4 15 callothersubr pop pop return".
void T1ESTREAM::AddBlendSubrs() {
  const int N = masterCount;
  // The limits keep results times masters at 16 or less, which with the two operands pushed below
  // fits the 24-entry Type 1 stack. They never rise down the table, so the loop can stop at the
  // first row that fails.
  const struct {
    int results;
    int maxMasters;
  } subrs5to9[] = {{1, 16}, {2, 8}, {3, 4}, {4, 4}, {6, 2}};
  for (const auto& s : subrs5to9) {
    if (N > s.maxMasters) break;
    T1CHARSTRING cs;
    cs.Init(1);
    cs.LeadIn();
    cs.PushNumber(s.results * N);
    cs.PushNumber(s.results == 6 ? 18 : 13 + s.results);
    cs.Esc(16);
    for (int k = 0; k < s.results; ++k) cs.Esc(17);
    cs.Op(11);
    AddSubr(cs.buffer, cs.Length());
  }
}

// Writes one of three forms: a blank glyph with only its width, a composite as seac, or an
// outline. The per-master coordinates are handed to T1CHARSTRING together, so each operator
// carries every master.
uint8_t* T1ESTREAM::BuildBlendCharString(const GLYPH* g, int glyphIndex, int* count) {
  *count = 0;
  const int N = std::min(masterCount, g->layers);
  T1CHARSTRING cs;
  cs.Init(N);
  cs.LeadIn();
  int32_t sbx[16], wx[16];
  for (int m = 0; m < N; ++m) {
    int16_t r[4];
    g->GetBoundingBox(r, m);
    // A left edge of 32767 marks an empty box, which gets a side bearing of 0.
    sbx[m] = r[0] == 32767 ? 0 : r[0];
    wx[m] = PackedX(g->GetAdvance(m, nullptr));
  }
  const EXARRAY<SEACDATA>* comps = g->components;
  if (g->nodeCount == 0) {
    const GLYPH* base = nullptr;
    const GLYPH* accent = nullptr;
    if (comps && comps->count == 2 && fontGlyphs) {
      const int b = comps->data[0].index, a = comps->data[1].index;
      if (b >= 0 && b < fontGlyphs->count) base = fontGlyphs->data[b];
      if (a >= 0 && a < fontGlyphs->count) accent = fontGlyphs->data[a];
    }
    // Without nodes and without exactly two components that resolve to glyphs, only hsbw and
    // endchar are written, so the advance width survives.
    if (!base || !accent) {
      int32_t zero[16] = {};
      cs.PushBlendPair(zero, wx);
      cs.Op(13);
      cs.Op(14);
      return Finish(cs, count);
    }
    int32_t asb[16], adx[16], ady[16];
    for (int m = 0; m < N; ++m) {
      int16_t r[4];
      // A component with fewer layers than the composite repeats its last one.
      base->GetBoundingBox(r, std::min(m, base->layers - 1));
      // The composite's box is its base's, moved as the base is placed.
      sbx[m] = r[0] == 32767 ? 0 : static_cast<int16_t>(r[0] + PackedX(comps->data[0].shift[m]));
      accent->GetBoundingBox(r, std::min(m, accent->layers - 1));
      asb[m] = r[0] == 32767 ? 0 : r[0];
      // seac measures between side bearing points, not origins. With an accent shift of 120, a
      // composite bearing of 50 and an accent bearing of 30, adx is 100, and a reader gets back
      // 100 + 50 - 30 = 120.
      adx[m] = PackedX(comps->data[1].shift[m]) - sbx[m] + asb[m];
      ady[m] = PackedY(comps->data[1].shift[m]);
    }
    cs.PushBlendPair(sbx, wx);
    cs.Op(13);
    cs.PushBlend(asb);
    cs.PushBlendPair(adx, ady);
    // seac refers to both parts by their StandardEncoding codes, so the glyph names are looked up
    // there.
    const int bchar = base->name ? standardEncoding.IndexOfName(base->name) : -1;
    const int achar = accent->name ? standardEncoding.IndexOfName(accent->name) : -1;
    cs.PushNumber(bchar < 0 || bchar > 255 ? -1 : bchar);
    cs.PushNumber(achar < 0 || achar > 255 ? -1 : achar);
    // seac also ends the charstring, so no endchar follows.
    cs.Esc(6);
    return Finish(cs, count);
  }
  const bool useHintSubrs = !((options & kSkipOpenContours) && g->HasOpenContours());
  cs.PushBlendPair(sbx, wx);
  cs.Op(13);
  // The block is already encoded and goes in as it is, after hsbw, which has to be the first
  // command.
  if (glyphIndex >= 0 && glyphIndex < static_cast<int>(hintBlocks.size())) {
    const std::string_view block = hintBlocks[static_cast<size_t>(glyphIndex)];
    cs.Bytes(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int>(block.size()));
  }
  const int hintIndex = useHintSubrs ? glyphIndex : -1;
  int32_t cur[16][2];
  // hsbw leaves the current point at the side bearing on the baseline, so the first move is
  // measured from there in each master.
  for (int m = 0; m < N; ++m) cur[m][0] = sbx[m], cur[m][1] = 0;
  int lastMove = 0;
  const int n = g->nodeCount;
  // The node accessors take the glyph's own layer count, which can be larger than the N masters
  // written.
  const int L = g->layers;
  int32_t p[3][16][2];
  for (int i = 0; i < n; ++i) {
    // Stops while there is still room for one more node in all masters; with four masters that is
    // 160 bytes before the mark.
    if (cs.Length() > T1CHARSTRING::kOverflowMark - 40 * N) {
      overflow = true;
      break;
    }
    const NODE* node = g->GetNode(i);
    const int type = node->Type();
    if (type != nMOVE && type != nLINE && type != nCURVE) continue;
    for (int k = 0; k < node->PointCount() && k < 3; ++k)
      for (int m = 0; m < N; ++m) p[k][m][0] = node->X(k, m, L), p[k][m][1] = node->Y(k, m, L);
    if (type == nMOVE) {
      if (const int last = BeginContour(cs, g, hintIndex, i, lastMove); last >= 0) {
        // The skipped contour leaves nothing to close.
        lastMove = last;
        // The loop's increment then steps to the node after the skipped contour. cur is left
        // alone, so the next move is still relative to the last point drawn.
        i = last;
        continue;
      }
      HintSwitch(cs, g, hintIndex, i);
      cs.BlendLine(cur, p[0], true);
      lastMove = i;
    } else if (type == nLINE) {
      HintSwitch(cs, g, hintIndex, i);
      cs.BlendLine(cur, p[0], false);
    } else {
      HintSwitch(cs, g, hintIndex, i);
      // Point 0 of a curve node is its end point and points 1 and 2 are the controls, while the
      // charstring wants the end last. This is also why p[0] becomes the current point for every
      // node type.
      cs.BlendCurve(cur, p[1], p[2], p[0]);
    }
    for (int m = 0; m < N; ++m) cur[m][0] = p[0][m][0], cur[m][1] = p[0][m][1];
  }
  // Closes the final contour only if at least two nodes follow its move; a lone move or a single
  // line is left unclosed.
  if (n - lastMove - 1 > 1) {
    HintSwitch(cs, g, hintIndex, 1 - n);  // as the closing of the contour ending at node n - 1
    cs.Op(9);
  }
  cs.Op(14);
  return Finish(cs, count);
}
