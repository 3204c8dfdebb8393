// The kinds' constructors with their defaults, their parameter texts (read
// with scanf-like forms tried in turn, over the fields the range check
// sees, written in the first, longest form) and
// their one-line descriptions.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "framework/settings/options.h"
#include "transform/action_kinds.h"
#include "transform/action_ranges.h"
#include "transform/action_support.h"

namespace {

// Turns the parameters of the transformation kinds into text and back, and into a localised
// one-line description. ParseParameters scans into local variables and copies them to the fields
// once a whole form has matched, so a text that fits no form leaves the action as it was.
// FormatParameters writes the fields in the order the longest form reads them, and the lists in
// ActionParameterRanges follow that order too. GetDescription calls ReadOpenPanel before it looks
// at any field. Parsing does not report values outside the panel ranges; that is left to
// ActionParameterError.
constexpr double kPi = 3.14159265358979323846;

// A single-precision real stored into an integer field: truncated toward
// zero (held inside the 32-bit range).
int32_t Trunc(float v) {
  // NaN would fail both comparisons below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // As a float this constant is 2147483648, the first value too large for int32_t, so >= catches
  // exactly what the cast cannot take.
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}
// Narrows without clamping, so the value should already fit 16 bits; the offset limit of 16000 in
// the range table lies well inside.
int16_t Trunc16(float v) { return static_cast<int16_t>(Trunc(v)); }
// Flags count as zero or non-zero; this writes them as 0 or 1, so a flag read as 5 goes out as 1.
int Flag(int32_t v) { return v != 0; }

// The attribute lets the compiler check the arguments against the format, as it does for printf.
CRefString Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
CRefString Text(const char* format, ...) {
  CRefString s;
  va_list args;
  va_start(args, format);
  s.FormatV(format, args);
  va_end(args);
  return s;
}

// The words of a description, from the localisation.
CRefString Word(const char* key) {
  CRefString s;
  s.LoadString(STRINGID(key));
  return s;
}
// ", about the origin" and the like: what a transformation turns about.
CRefString CentreWords(int mode) {
  static const char* const keys[] = {"IDSA_ABOUT_ORIGIN", "IDSA_ABOUT_CENTRE", "IDSA_ABOUT_REFERENCE"};
  // Mode 3 of a rotation has no entry here and gives an empty string; ACTION_ROTATE words that
  // case itself.
  return mode >= 0 && mode <= 2 ? Word(keys[mode]) : CRefString();
}
// "none", "horizontal", "vertical" or "both" for two direction bits.
CRefString DirectionWords(int bits, int one, int two) {
  static const char* const keys[] = {"IDSA_DIRECTIONS_NONE", "IDSA_DIRECTIONS_H", "IDSA_DIRECTIONS_V",
                                     "IDSA_DIRECTIONS_BOTH"};
  // The first bit adds 1 to the index and the second adds 2, in the order of keys. Bits 0x21 with
  // the pair 16, 32 have just the second bit set, index 2, the vertical words.
  return Word(keys[((bits & one) ? 1 : 0) | ((bits & two) ? 2 : 0)]);
}
// "10", "+10", "-10" or "kept": what a sidebearing mode does with its value.
CRefString BearingWords(int mode, int value) {
  static const char* const keys[] = {"IDSA_BEARING_SET", "IDSA_BEARING_INCREASE", "IDSA_BEARING_DECREASE",
                                     "IDSA_BEARING_KEPT"};
  CRefString s;
  // The mode comes from a parameter text or panel and indexes the table directly, so the test must
  // stay in front; an unknown mode gives an empty string.
  if (mode >= 0 && mode <= 3) s.Format(STRINGID(keys[mode]), value);
  return s;
}
// ", centred" and the like: where a new width leaves the outline.
CRefString WidthWords(int mode) {
  static const char* const keys[] = {"IDSA_WIDTH_CENTRED", "IDSA_WIDTH_AT_LEFT", "IDSA_WIDTH_AT_RIGHT",
                                     "IDSA_WIDTH_IN_PLACE"};
  // The same index guard as in BearingWords: a mode outside 0..3 adds no words to the description.
  return mode >= 0 && mode <= 3 ? Word(keys[mode]) : CRefString();
}
// "left sidebearing, width and kerning": the parts an adjustment changes.
CRefString PartWords(int parts) {
  // The order of the keys is the order of the bits in parts: 1 left, 2 right, 4 width, 8 kerning.
  static const char* const keys[] = {"IDSA_PART_LEFT", "IDSA_PART_RIGHT", "IDSA_PART_WIDTH", "IDSA_PART_KERNING"};
  std::vector<CRefString> words;
  for (int bit = 0; bit < 4; ++bit)
    if (parts & (1 << bit)) words.push_back(Word(keys[bit]));
  // Must come before words[0] is read, since no bits set leaves the list empty.
  if (words.empty()) return Word("IDSA_PART_NONE");
  CRefString s = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    // The last word gets its own joiner. Parts 7 gives left, IDSA_LIST_NEXT, right,
    // IDSA_LIST_LAST, width; with two parts the last joiner alone is used.
    s += i + 1 == words.size() ? Word("IDSA_LIST_LAST") : Word("IDSA_LIST_NEXT");
    s += words[i];
  }
  return s;
}

// The result may be null: the ACTION_GRADIENT constructor tests it and then falls back to the
// limits -400 and 1000.
OPTIONS* Options() { return AfxGetOptions(); }

}  // namespace

// ---- SHIFT ----
ACTION_SHIFT::ACTION_SHIFT(void* h) : ACTION_BASE(akShift, 532, "IDSA_SHIFT", "IDSA_SHIFT_L", acOutline, h) {}
// The longer form has to be tried first. ScanActionParameters ignores surplus fields, so the
// two-field form would also accept "10 20 1" and lose the mask flag.
void ACTION_SHIFT::ParseParameters(const char* text) {
  float a, b, c;
  if (ScanActionParameters(text, " %f %f %f", &a, &b, &c) == 3) {
    // The numbers are read as reals and truncated toward zero: "10.7 -3.2 1" gives 10, -3 and 1.
    x = Trunc16(a), y = Trunc16(b), maskFlag = Trunc(c);
  } else if (ScanActionParameters(text, " %f %f", &a, &b) == 2) {
    // A short form sets the field it leaves out, so no value from an earlier text stays behind.
    x = Trunc16(a), y = Trunc16(b), maskFlag = 0;
  }
}
CRefString ACTION_SHIFT::FormatParameters() { return Text("%d %d %d", x, y, maskFlag); }
CRefString ACTION_SHIFT::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_SHIFT_F"), int(x), int(y));
  if (maskFlag) s += Word("IDSA_WITHOUT_MASK");
  return s;
}

// ---- MIRROR ----
ACTION_MIRROR::ACTION_MIRROR(void* h) : ACTION_BASE(akMirror, 542, "IDSA_MIRROR", "IDSA_MIRROR_L", acOutline, h) {}
// Whole-number conversions: a field such as "1.0" ends the scan, unlike in the kinds that read
// reals and truncate them.
void ACTION_MIRROR::ParseParameters(const char* text) {
  int a, b, c;
  if (ScanActionParameters(text, " %d %d %d", &a, &b, &c) == 3) {
    horizontal = a, vertical = b, sidebearing = c;
  } else if (ScanActionParameters(text, " %d %d", &a, &b) == 2) {
    horizontal = a, vertical = b, sidebearing = 0;
  }
}
CRefString ACTION_MIRROR::FormatParameters() { return Text("%d %d %d", horizontal, vertical, sidebearing); }
CRefString ACTION_MIRROR::GetDescription() {
  ReadOpenPanel();
  CRefString s = shortName;
  // With neither direction set the description stays at the short name, without a direction.
  if (horizontal || vertical)
    s += Word(horizontal && vertical ? "IDSA_MIRROR_BOTH" : horizontal ? "IDSA_MIRROR_H" : "IDSA_MIRROR_V");
  if (sidebearing) s += Word("IDSA_MIRROR_BEARINGS");
  return s;
}

// ---- SCALE ----
ACTION_SCALE::ACTION_SCALE(void* h) : ACTION_BASE(akScale, 529, "IDSA_SCALE", "IDSA_SCALE_L", acOutline, h) {}
void ACTION_SCALE::ParseParameters(const char* text) {
  float a, b;
  int c, d, e;
  // Rounds to three decimals, which removes the single-precision tail: 1.1 arrives as 1.10000002,
  // times 1000 less 0.5 is 1099.50002, and ceil gives 1100, so 1.1. An exact half goes to the
  // lower value, 0.0625 to 0.062.
  auto factor = [](float v) { return std::ceil(double(v) * 1000 - 0.5) / 1000; };
  // The forms run from five fields down to three. Two factors alone match none of them and change
  // nothing.
  if (ScanActionParameters(text, " %f %f %d %d %d", &a, &b, &c, &d, &e) == 5) {
    sx = factor(a), sy = factor(b), hints = c, centre = d, metrics = e;
  } else if (ScanActionParameters(text, " %f %f %d %d", &a, &b, &c, &d) == 4) {
    sx = factor(a), sy = factor(b), hints = c, centre = d, metrics = 0;
  } else if (ScanActionParameters(text, " %f %f %d", &a, &b, &c) == 3) {
    sx = factor(a), sy = factor(b), hints = c, centre = 0, metrics = 0;
  }
}
CRefString ACTION_SCALE::FormatParameters() {
  // Six significant digits are enough for the three decimals that factor() keeps, up to 999.999.
  return Text("%.6g %.6g %d %d %d", sx, sy, Flag(hints), centre, Flag(metrics));
}
CRefString ACTION_SCALE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // Factors are shown as percentages: 1.5 appears as 150.
  s.Format(STRINGID("IDSA_SCALE_F"), sx * 100, sy * 100);
  s += CentreWords(centre);
  if (hints) s += Word("IDSA_WITH_HINTS");
  if (metrics) s += Word("IDSA_WITH_METRICS");
  return s;
}

// ---- ROTATE ----
ACTION_ROTATE::ACTION_ROTATE(void* h)
    : ACTION_BASE(akRotate, 296, "IDSA_ROTATE", "IDSA_ROTATE_L", acOutline, h), angle(15 * kPi / 180) {}
// The five-field form is the one form accepted, so the centre point must be written even for modes
// that do not use it.
void ACTION_ROTATE::ParseParameters(const char* text) {
  float d;
  int c, m, px, py;
  if (ScanActionParameters(text, " %f %d %d %d %d", &d, &c, &m, &px, &py) == 5) {
    // The text holds degrees and the field radians: 90 becomes about 1.5708. The sense of the turn
    // stays in clockwise; the angle's sign is not changed by it.
    angle = double(d) * kPi / 180, clockwise = c, centre = m, cx = int16_t(px), cy = int16_t(py);
  }
}
CRefString ACTION_ROTATE::FormatParameters() {
  // The point is written as 0 0 unless the mode is 3, which keeps the five fields the parser needs
  // and makes texts equal when they differ just in an unused point. The angle goes out in degrees
  // with two decimals, so finer parts are lost on reading back.
  return Text("%.2f %d %d %d %d", angle * 180 / kPi, Flag(clockwise), centre, centre == 3 ? cx : 0,
              centre == 3 ? cy : 0);
}
CRefString ACTION_ROTATE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_ROTATE_F"), angle * 180 / kPi);
  s += Word(clockwise ? "IDSA_CLOCKWISE" : "IDSA_COUNTERCLOCKWISE");
  // Mode 3 needs its coordinates in the sentence, so it is worded here and not by CentreWords.
  if (centre == 3) {
    CRefString about;
    about.Format(STRINGID("IDSA_ABOUT_POINT"), int(cx), int(cy));
    s += about;
  } else {
    s += CentreWords(centre);
  }
  return s;
}

// ---- SLANT ----
ACTION_SLANT::ACTION_SLANT(void* h)
    : ACTION_BASE(akSlant, 530, "IDSA_SLANT", "IDSA_SLANT_L", acOutline, h), angle(12 * kPi / 180) {}
void ACTION_SLANT::ParseParameters(const char* text) {
  float d;
  int a, b;
  // The three-field form comes first for the same reason as in ACTION_SHIFT; the two-field form
  // puts centre back to 0.
  if (ScanActionParameters(text, " %f %d %d", &d, &a, &b) == 3) {
    angle = double(d) * kPi / 180, direction = a, centre = b;
  } else if (ScanActionParameters(text, " %f %d", &d, &a) == 2) {
    angle = double(d) * kPi / 180, direction = a, centre = 0;
  }
}
// Back to degrees at two decimals, the unit ParseParameters expects; the default of 12 degrees is
// written as 12.00.
CRefString ACTION_SLANT::FormatParameters() { return Text("%.2f %d %d", angle * 180 / kPi, direction, centre); }
CRefString ACTION_SLANT::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_SLANT_F"), angle * 180 / kPi);
  // Any non-zero direction reads as left; the sign of the angle is shown as it is and does not
  // alter the word.
  s += Word(direction ? "IDSA_TO_THE_LEFT" : "IDSA_TO_THE_RIGHT");
  s += CentreWords(centre);
  return s;
}

// ---- REMOVE ----
ACTION_REMOVE::ACTION_REMOVE(void* h) : ACTION_BASE(akRemove, 533, "IDSA_REMOVE", "IDSA_REMOVE_L", acHinting, h) {}
void ACTION_REMOVE::ParseParameters(const char* text) {
  unsigned a;
  // Read as hexadecimal: "0033" gives 51, that is bits 1, 2, 16 and 32.
  if (ScanActionParameters(text, " %x", &a) == 1) mask = int32_t(a);
}
// Hexadecimal again, padded to at least four digits, so that ParseParameters gets the same bits
// back.
CRefString ACTION_REMOVE::FormatParameters() { return Text("%.4X", unsigned(mask)); }
CRefString ACTION_REMOVE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // Bits 1 and 2 choose the first pair of directions, 16 and 32 the second: mask 0x21 reads
  // horizontal, then vertical. c_str() is needed because a variadic call cannot portably take a
  // string object; the temporaries live until the call returns.
  s.Format(STRINGID("IDSA_REMOVE_F"), DirectionWords(mask, 1, 2).c_str(), DirectionWords(mask, 16, 32).c_str());
  if (mask & 4) s += Word("IDSA_WITH_LINKS");
  return s;
}

// ---- Kinds without parameters ----
ACTION_AUTOHINT::ACTION_AUTOHINT(void* h)
    : ACTION_BASE(akAutohint, -1, "IDSA_AUTOHINT", "IDSA_AUTOHINT_L", acHinting, h) {}
// ActionParameterRanges returns an empty list for the kinds of this group, so ActionParameterError
// accepts whatever text is given with them.
ACTION_TT_AUTOHINT::ACTION_TT_AUTOHINT(void* h)
    : ACTION_BASE(akTTAutohint, -1, "IDSA_TT_AUTOHINT", "IDSA_TT_AUTOHINT_L", acHinting, h) {}
ACTION_AUTOREPLACE::ACTION_AUTOREPLACE(void* h)
    : ACTION_BASE(akAutoReplace, -1, "IDSA_AUTOREPLACE", "IDSA_AUTOREPLACE_L", acHinting, h) {}
ACTION_TOLINKS::ACTION_TOLINKS(void* h)
    : ACTION_BASE(akToLinks, -1, "IDSA_TO_LINKS", "IDSA_TO_LINKS_L", acHinting, h) {}
ACTION_TOHINTS::ACTION_TOHINTS(void* h)
    : ACTION_BASE(akToHints, -1, "IDSA_TO_HINTS", "IDSA_TO_HINTS_L", acHinting, h) {}
ACTION_DECOMPOSE::ACTION_DECOMPOSE(void* h)
    : ACTION_BASE(akDecompose, -1, "IDSA_DECOMPOSE", "IDSA_DECOMPOSE_L", acOutline, h) {}
ACTION_CONVERT3::ACTION_CONVERT3(void* h) : ACTION_BASE(akConvert3, -1, "IDSA_T1", "IDSA_T1_L", acOutline, h) {}
ACTION_CONVERT2::ACTION_CONVERT2(void* h) : ACTION_BASE(akConvert2, -1, "IDSA_TT", "IDSA_TT_L", acOutline, h) {}
ACTION_ALIGNMENT::ACTION_ALIGNMENT(void* h)
    : ACTION_BASE(akAlignment, -1, "IDSA_CONNECTIONS", "IDSA_CONNECTIONS_L", acOutline, h) {}
ACTION_EXTREMES::ACTION_EXTREMES(void* h)
    : ACTION_BASE(akExtremes, -1, "IDSA_EXTREMES", "IDSA_EXTREMES_L", acOutline, h) {}
ACTION_OVERLAP::ACTION_OVERLAP(void* h)
    : ACTION_BASE(akOverlap, -1, "IDSA_REMOVE_OVERLAP", "IDSA_REMOVE_OVERLAP_L", acOutline, h) {}
ACTION_ALIGNWIDTH::ACTION_ALIGNWIDTH(void* h)
    : ACTION_BASE(akAlignWidth, -1, "IDSA_CENTER", "IDSA_CENTER_L", acMetrics, h) {}
ACTION_MAKELAYER::ACTION_MAKELAYER(void* h)
    : ACTION_BASE(akMakeLayer, -1, "IDSA_MAKELAYER", "IDSA_MAKELAYER_L", acOutline, h) {}
ACTION_DROP_TTH::ACTION_DROP_TTH(void* h)
    : ACTION_BASE(akDropTTH, -1, "IDSA_DROP_TTH", "IDSA_DROP_TTH_L", acHinting, h) {}
ACTION_TT_REASSIGN::ACTION_TT_REASSIGN(void* h)
    : ACTION_BASE(akTTReassign, -1, "IDSA_TT_REASSIGN", "IDSA_TT_REASSIGN_L", acHinting, h) {}
ACTION_TT_REASSIGNZONES::ACTION_TT_REASSIGNZONES(void* h)
    : ACTION_BASE(akTTReassignZones, -1, "IDSA_TT_REASSIGNZONES", "IDSA_TT_REASSIGNZONES_L", acHinting, h) {}

// ---- REVERSE_ALL ----
ACTION_REVERSE_ALL::ACTION_REVERSE_ALL(void* h)
    : ACTION_BASE(akReverseAll, 561, "IDSA_REVERSE", "IDSA_REVERSE_L", acOutline, h) {}
void ACTION_REVERSE_ALL::ParseParameters(const char* text) {
  int a;
  if (ScanActionParameters(text, " %d", &a) == 1) mode = a;
}
CRefString ACTION_REVERSE_ALL::FormatParameters() { return Text("%.4X", unsigned(mode)); }
CRefString ACTION_REVERSE_ALL::GetDescription() {
  ReadOpenPanel();
  CRefString s = shortName;
  static const char* const keys[] = {"IDSA_REVERSE_EVERY", "IDSA_REVERSE_TT", "IDSA_REVERSE_T1"};
  // A mode outside 0..2 leaves the short name alone and does not read past the table.
  if (mode >= 0 && mode <= 2) s += Word(keys[mode]);
  return s;
}

// ---- WIDTH ----
ACTION_WIDTH::ACTION_WIDTH(void* h) : ACTION_BASE(akWidth, 534, "IDSA_WIDTH", "IDSA_WIDTH_L", acMetrics, h) {}
// The three fields must be whole numbers. "600 1.5 0" stops after one field, fits neither form and
// leaves the width as it was.
void ACTION_WIDTH::ParseParameters(const char* text) {
  int a, b, c;
  if (ScanActionParameters(text, " %d %d %d", &a, &b, &c) == 3) {
    width = a, mode = b, maskFlag = c;
  } else if (ScanActionParameters(text, " %d %d", &a, &b) == 2) {
    // Without a third field the mask flag is cleared, not kept from before.
    width = a, mode = b, maskFlag = 0;
  }
}
CRefString ACTION_WIDTH::FormatParameters() { return Text("%d %d %d", width, mode, maskFlag); }
CRefString ACTION_WIDTH::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_WIDTH_F"), int(width));
  s += WidthWords(mode);
  if (maskFlag) s += Word("IDSA_WITH_MASK");
  return s;
}

// ---- BEARING ----
// One scan of the nine-field form; the number of fields it converted
// chooses the form (9, 8, 7; 5 and 4 the short forms), any other count
// changes nothing.
ACTION_BEARING::ACTION_BEARING(void* h)
    : ACTION_BASE(akBearing, 535, "IDSA_BEARINGS", "IDSA_BEARINGS_L", acMetrics, h) {}
// Unlike the other kinds this scans once: the short forms are prefixes of the same conversions, so
// the count alone tells them apart. Local variables beyond the count are unset and must not be
// read.
void ACTION_BEARING::ParseParameters(const char* text) {
  float l, r, lm, rm, h1, h2;
  int m, mk, c;
  const int n = ScanActionParameters(text, " %f %f %f %f %d %f %f %d %d", &l, &r, &lm, &rm, &m, &h1, &h2, &mk, &c);
  switch (n) {
    case 9:
    case 8:
    case 7:
      left = Trunc(l), right = Trunc(r), leftMode = Trunc(lm), rightMode = Trunc(rm), measure = m;
      height1 = Trunc(h1), height2 = Trunc(h2);
      // mk holds a value from eight fields on and c from nine, so the tests on n also guard
      // against reading unset variables.
      maskFlag = n >= 8 ? mk : 0;
      compensate = n == 9 ? c : 0;
      break;
    case 5:
    case 4:
      left = Trunc(l), right = Trunc(r), leftMode = Trunc(lm), rightMode = Trunc(rm);
      // In the five-field form the fifth number is the mask flag, though the scan put it into m,
      // which the long forms use for measure. "10 20 0 0 1" sets maskFlag to 1 and measure to 0.
      maskFlag = n == 5 ? m : 0;
      // The short forms do not carry these fields, so they are reset to keep an earlier long text
      // from showing through.
      height1 = height2 = measure = compensate = 0;
      break;
    // Fewer than four fields, or six: six would give one height without the other.
    default:
      break;
  }
}
CRefString ACTION_BEARING::FormatParameters() {
  return Text("%d %d %d %d %d %d %d %d %d", left, right, leftMode, rightMode, measure, height1, height2, maskFlag,
              compensate);
}
CRefString ACTION_BEARING::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // Held in named strings so that the c_str() pointers stay valid through whichever Format call
  // follows.
  const CRefString l = BearingWords(leftMode, left), r = BearingWords(rightMode, right);
  // The heights are mentioned when measure is set; otherwise they play no part in the sentence.
  if (measure)
    s.Format(STRINGID("IDSA_BEARINGS_FL"), l.c_str(), r.c_str(), int(height1), int(height2));
  else
    s.Format(STRINGID("IDSA_BEARINGS_F"), l.c_str(), r.c_str());
  if (maskFlag) s += Word("IDSA_WITH_MASK");
  if (compensate) s += Word("IDSA_WITH_COMPENSATION");
  return s;
}

// ---- AUTOSPACING ----
// The indices select rows of fixed tables: a program file is outside input,
// so they are held to 0..4 when read.
ACTION_AUTOSPACING::ACTION_AUTOSPACING(void* h)
    : ACTION_BASE(akAutoSpacing, 547, "IDSA_AUTOSPACE", "IDSA_AUTOSPACE_L", acMetrics, h) {}
void ACTION_AUTOSPACING::ParseParameters(const char* text) {
  float a, b;
  if (ScanActionParameters(text, " %f %f", &a, &b) == 2) {
    // Truncated first, then clamped: 7 becomes 4, -2 becomes 0 and NaN becomes 0. The limits match
    // the 0..4 of the range table.
    spacing = std::clamp(Trunc(a), 0, 4), proportion = std::clamp(Trunc(b), 0, 4);
  }
}
CRefString ACTION_AUTOSPACING::FormatParameters() { return Text("%d %d", spacing, proportion); }
CRefString ACTION_AUTOSPACING::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_AUTOSPACE_F"), int(spacing), int(proportion));
  return s;
}

// ---- BOLD ----
ACTION_BOLD::ACTION_BOLD(void* hd) : ACTION_BASE(akBold, 536, "IDSA_BOLD", "IDSA_BOLD_F", acEffects, hd) {}
void ACTION_BOLD::ParseParameters(const char* text) {
  float a, b;
  int c, d, e;
  // There is no shorter form, so a text with fewer than five fields leaves the defaults in place.
  if (ScanActionParameters(text, " %f %f %d %d %d", &a, &b, &c, &d, &e) == 5) {
    h = Trunc16(a), v = Trunc16(b), keepHeight = c, rFlag = d, style = e;
  }
}
CRefString ACTION_BOLD::FormatParameters() {
  // The two flags are normalised to 0 or 1, while style is written as it stands because it is a
  // choice, not a flag.
  return Text("%d %d %d %d %d", h, v, Flag(keepHeight), Flag(rFlag), style);
}
CRefString ACTION_BOLD::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // Style selects the whole sentence, and both sentences take the same two weights in the same
  // order.
  s.Format(STRINGID(style != 0 ? "IDSA_BOLD_F1" : "IDSA_BOLD_F2"), int(h), int(v));
  if (keepHeight) s += Word("IDSA_BOLD_HEIGHT_KEPT");
  if (rFlag) s += Word("IDSA_BOLD_ROUND_JOINS");
  return s;
}

// ---- COLLEGE ----
ACTION_COLLEGE::ACTION_COLLEGE(void* h) : ACTION_BASE(akCollege, 543, "IDSA_COLLEGE", "IDSA_COLLEGE_L", acEffects, h) {}
void ACTION_COLLEGE::ParseParameters(const char* text) {
  float a, b;
  // Both widths are needed; one alone changes neither.
  if (ScanActionParameters(text, " %f %f", &a, &b) == 2) first = Trunc(a), second = Trunc(b);
}
CRefString ACTION_COLLEGE::FormatParameters() { return Text("%d %d", first, second); }
CRefString ACTION_COLLEGE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_COLLEGE_F"), int(first), int(second));
  return s;
}

// ---- SHADOW and 3D ----
ACTION_SHADOW::ACTION_SHADOW(void* h) : ACTION_SHADOW(akShadow, "IDSA_SHADOW", "IDSA_SHADOW_L", h) {}
// The shared constructor for ACTION_SHADOW and ACTION_3D: kind and names vary, while the second
// argument and the effects category are the same for both.
ACTION_SHADOW::ACTION_SHADOW(int kind, const char* nameId, const char* longNameId, void* h)
    : ACTION_BASE(kind, 541, nameId, longNameId, acEffects, h) {}
// Takes parsing and formatting from ACTION_SHADOW, so a change to the shadow's text changes this
// kind's text as well, and the range table treats the two in one case.
ACTION_3D::ACTION_3D(void* h) : ACTION_SHADOW(ak3D, "IDSA_EXTRUDE", "IDSA_EXTRUDE_L", h) {}
void ACTION_SHADOW::ParseParameters(const char* text) {
  float a, b, c;
  // The offsets are narrowed to 16 bits, the width is kept at 32.
  if (ScanActionParameters(text, " %f %f %f", &a, &b, &c) == 3) x = Trunc16(a), y = Trunc16(b), width = Trunc(c);
}
CRefString ACTION_SHADOW::FormatParameters() { return Text("%d %d %d", x, y, width); }
CRefString ACTION_SHADOW::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_SHADOW_F"), int(x), int(y), int(width));
  return s;
}
// Overridden for the wording; the values and their order are those of the shadow.
CRefString ACTION_3D::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_EXTRUDE_F"), int(x), int(y), int(width));
  return s;
}

// ---- 3DROTATE ----
ACTION_3DROTATE::ACTION_3DROTATE(void* h) : ACTION_BASE(ak3DRotate, 540, "IDSA_3D", "IDSA_3D_L", acEffects, h) {}
void ACTION_3DROTATE::ParseParameters(const char* text) {
  float a, b;
  // The angles are stored as read, in radians, where rotate and slant take degrees in their texts.
  if (ScanActionParameters(text, " %f %f", &a, &b) == 2) yAngle = a, zAngle = b;
}
// Written in radians with six decimals, to match the reading.
CRefString ACTION_3DROTATE::FormatParameters() { return Text("%f %f", yAngle, zAngle); }
CRefString ACTION_3DROTATE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // Converted for the reader alone: 0.5236 is shown as about 30 degrees.
  s.Format(STRINGID("IDSA_3D_F"), yAngle * 180 / kPi, zAngle * 180 / kPi);
  return s;
}

// ---- GRADIENT ----
ACTION_GRADIENT::ACTION_GRADIENT(void* h)
    : ACTION_BASE(akGradient, 545, "IDSA_GRADIENT", "IDSA_GRADIENT_L", acEffects, h),
      lower(Options() ? Options()->FitDescender : -400),
      upper(Options() ? Options()->FitAscender : 1000) {}
void ACTION_GRADIENT::ParseParameters(const char* text) {
  float a, b, c, d, e;
  // All five are read as reals, the direction included, and then truncated, so "1.0" is accepted
  // for it while "0.5" becomes 0.
  if (ScanActionParameters(text, " %f %f %f %f %f", &a, &b, &c, &d, &e) == 5)
    lower = Trunc(a), upper = Trunc(b), steps = Trunc(c), direction = Trunc(d), spare = Trunc(e);
}
CRefString ACTION_GRADIENT::FormatParameters() { return Text("%d %d %d %d %d", lower, upper, steps, direction, spare); }
CRefString ACTION_GRADIENT::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_GRADIENT_F"), int(steps), int(lower), int(upper));
  // Any direction other than 0 reads as top to bottom.
  s += Word(direction ? "IDSA_TOP_TO_BOTTOM" : "IDSA_BOTTOM_TO_TOP");
  return s;
}

// ---- RANDOM ----
ACTION_RANDOM::ACTION_RANDOM(void* hd) : ACTION_BASE(akRandom, 564, "IDSA_RANDOM", "IDSA_RANDOM_L", acEffects, hd) {}
void ACTION_RANDOM::ParseParameters(const char* text) {
  float a, b;
  // Both amounts are needed; they are truncated to whole numbers before they are narrowed.
  if (ScanActionParameters(text, " %f %f", &a, &b) == 2) h = Trunc16(a), v = Trunc16(b);
}
CRefString ACTION_RANDOM::FormatParameters() { return Text("%d %d", h, v); }
CRefString ACTION_RANDOM::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_RANDOM_F"), int(h), int(v) * 100);
  return s;
}

// ---- ENVELOPE ----
ACTION_ENVELOPE::ACTION_ENVELOPE(void* h)
    : ACTION_BASE(akEnvelope, 551, "IDSA_ENVELOPE", "IDSA_ENVELOPE_L", acEffects, h) {}
void ACTION_ENVELOPE::ParseParameters(const char* text) {
  float a, b, c;
  // The random flag has no default in the text: with two fields nothing is taken over.
  if (ScanActionParameters(text, " %f %f %f", &a, &b, &c) == 3) preset = Trunc(a), amount = Trunc(b), random = Trunc(c);
}
CRefString ACTION_ENVELOPE::FormatParameters() { return Text("%d %d %d", preset, amount, random); }
CRefString ACTION_ENVELOPE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_ENVELOPE_F"), int(preset), int(amount));
  // The flag adds its phrase for any non-zero value; FormatParameters writes that value as it
  // stands.
  if (random) s += Word("IDSA_ENVELOPE_RANDOM");
  return s;
}

// ---- OPTIMIZE ----
ACTION_OPTIMIZE::ACTION_OPTIMIZE(void* h)
    : ACTION_BASE(akOptimize, 27284, "IDSA_OPTIMIZE", "IDSA_OPTIMIZE_L", acOutline, h) {}
void ACTION_OPTIMIZE::ParseParameters(const char* text) {
  int a, b;
  // Levels must be whole numbers: "1.5 2" stops at the first field and changes nothing.
  if (ScanActionParameters(text, " %d %d", &a, &b) == 2) first = a, second = b;
}
CRefString ACTION_OPTIMIZE::FormatParameters() { return Text("%d %d", first, second); }
CRefString ACTION_OPTIMIZE::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_OPTIMIZE_F"), int(first), int(second));
  return s;
}

// ---- ADJUST ----
ACTION_ADJUST::ACTION_ADJUST(void* h) : ACTION_BASE(akAdjust, 27310, "IDSA_ADJUST", "IDSA_ADJUST_L", acMetrics, h) {}
void ACTION_ADJUST::ParseParameters(const char* text) {
  unsigned a;
  int b, c, d, e;
  // The parts are hexadecimal and the rest decimal: "f 10 0 0 1" selects all four parts with a
  // value of 10.
  if (ScanActionParameters(text, " %x %d %d %d %d", &a, &b, &c, &d, &e) == 5) {
    parts = int16_t(a), value = b, percent = c, maskFlag = d, compensate = e;
  } else if (ScanActionParameters(text, " %x %d %d %d", &a, &b, &c, &d) == 4) {
    // The form without the last field turns compensation on, where the short forms of other kinds
    // set a left-out flag to 0.
    parts = int16_t(a), value = b, percent = c, maskFlag = d, compensate = 1;
  }
}
CRefString ACTION_ADJUST::FormatParameters() {
  // The cast to uint16_t stops sign extension: parts with the top bit set would otherwise be
  // written as ffff8000 instead of 8000.
  return Text("%.1x %d %d %d %d", unsigned(uint16_t(parts)), value, percent, maskFlag, compensate);
}
CRefString ACTION_ADJUST::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // percent picks the sentence, since the same value is either a number of units or a percentage.
  s.Format(STRINGID(percent ? "IDSA_ADJUST_F_PERCENT" : "IDSA_ADJUST_F"), PartWords(parts).c_str(), int(value));
  if (maskFlag) s += Word("IDSA_WITH_MASK");
  if (measure) s += Word("IDSA_MEASURED_AT_LINE");
  if (compensate) s += Word("IDSA_WITH_COMPENSATION");
  return s;
}

// ---- BLEND ----
ACTION_BLEND::ACTION_BLEND(void* h) : ACTION_BASE(akBlend, 27368, "IDSA_BLEND", "IDSA_BLEND_L", acOutline, h) {}
void ACTION_BLEND::ParseParameters(const char* text) {
  float a;
  // A fraction is dropped: "33.9" gives 33.
  if (ScanActionParameters(text, " %f", &a) == 1) percentage = Trunc(a);
}
CRefString ACTION_BLEND::FormatParameters() { return Text("%d", percentage); }
CRefString ACTION_BLEND::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_BLEND_F"), int(percentage));
  return s;
}

// ---- PARALLEL ----
ACTION_PARALLEL::ACTION_PARALLEL(void* h)
    : ACTION_BASE(akParallel, 568, "IDSA_PARALLEL", "IDSA_PARALLEL_L", acEffects, h) {}
void ACTION_PARALLEL::ParseParameters(const char* text) {
  int a, b, c, d, e;
  // The offsets are cast straight to 16 bits, without the saturation in Trunc; the range table's
  // limit of 1000 keeps them well inside.
  if (ScanActionParameters(text, " %d %d %d %d %d", &a, &b, &c, &d, &e) == 5)
    x = int16_t(a), y = int16_t(b), side = c, connect = d, replace = e;
}
CRefString ACTION_PARALLEL::FormatParameters() { return Text("%d %d %d %d %d", x, y, side, connect, replace); }
CRefString ACTION_PARALLEL::GetDescription() {
  ReadOpenPanel();
  static const char* const sides[] = {"IDSA_LEFT_SIDE", "IDSA_RIGHT_SIDE", "IDSA_BOTH_SIDES"};
  CRefString s;
  s.Format(STRINGID("IDSA_PARALLEL_F"), int(x), int(y));
  // A side outside 0..2 is described as both sides, which also keeps the index inside the table.
  s += Word(sides[side >= 0 && side <= 2 ? side : 2]);
  if (connect) s += Word("IDSA_ENDS_CONNECTED");
  if (replace) s += Word("IDSA_SOURCE_REPLACED");
  return s;
}

// ---- EXPAND ----
ACTION_EXPAND::ACTION_EXPAND(void* h) : ACTION_BASE(akExpand, 566, "IDSA_EXPAND", "IDSA_EXPAND_L", acEffects, h) {}
void ACTION_EXPAND::ParseParameters(const char* text) {
  int a, b, c, d, e, f;
  // All six fields must be whole numbers, the two style values included; a text with five leaves
  // the pen unchanged.
  if (ScanActionParameters(text, " %d %d %d %d %d %d", &a, &b, &c, &d, &e, &f) == 6)
    width = a, angle = b, size = c, penMode = d, style1 = e, style2 = f;
}
CRefString ACTION_EXPAND::FormatParameters() {
  return Text("%d %d %d %d %d %d", width, angle, size, penMode, style1, style2);
}
CRefString ACTION_EXPAND::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  // The arguments follow the order of the parameter text, and the localised sentence depends on
  // that order and on their being int.
  s.Format(STRINGID("IDSA_EXPAND_F"), int(width), int(angle), int(size), int(penMode), int(style1), int(style2));
  return s;
}

// ---- ADDNODES ----
ACTION_ADDNODES::ACTION_ADDNODES(void* h)
    : ACTION_BASE(akAddNodes, 567, "IDSA_ADDNODES", "IDSA_ADDNODES_L", acEffects, h) {}
void ACTION_ADDNODES::ParseParameters(const char* text) {
  float a, b, c;
  // Read as reals and truncated, so a step of "2.9" becomes 2. ActionParameterError sees the
  // number before truncation.
  if (ScanActionParameters(text, " %f %f %f", &a, &b, &c) == 3)
    step = Trunc(a), random = Trunc(b), linesOnly = Trunc(c);
}
CRefString ACTION_ADDNODES::FormatParameters() { return Text("%d %d %d", step, random, linesOnly); }
CRefString ACTION_ADDNODES::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s.Format(STRINGID("IDSA_ADDNODES_F"), int(step), int(random), int(linesOnly));
  return s;
}

// ---- CLEANUP ----
ACTION_CLEANUP::ACTION_CLEANUP(void* h) : ACTION_BASE(akCleanup, 27473, nullptr, nullptr, acOutline, h) {
  // The constructor hands the base null name keys, so both names are set here as fixed text and do
  // not come from the localisation.
  shortName = "Clean Up";
  longName = "Clean Up Paths";
}
void ACTION_CLEANUP::ParseParameters(const char* text) {
  int a, b;
  // fitting is derived from the preset and has no field of its own: "1 3" gives extra 1, preset 3
  // and fitting 1, while "1 0" turns fitting off.
  if (ScanActionParameters(text, " %d %d", &a, &b) == 2) extra = a, preset = b, fitting = b > 0 ? 1 : 0;
}
// With fitting off the preset goes out as 0, whatever the field still holds, so reading the text
// back leaves fitting off.
CRefString ACTION_CLEANUP::FormatParameters() { return Text("%d %d", extra, fitting ? preset : 0); }
CRefString ACTION_CLEANUP::GetDescription() {
  ReadOpenPanel();
  CRefString s;
  s = shortName;
  if (extra) s += Word("IDSA_CLEANUP_EXTREMES");
  // Both are tested because preset can keep a number while fitting is off, and a preset of 0 names
  // no refit to describe.
  if (fitting && preset) {
    CRefString refit;
    refit.Format(STRINGID("IDSA_CLEANUP_F"), int(preset));
    s += refit;
  }
  return s;
}
