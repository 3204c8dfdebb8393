// Ranges of the action parameters, in the order each kind's text writes
// them. Where a panel states a limit (offsets, side bearings and centre
// points within -16000..16000, angles within -1000..1000 degrees) it is
// used; popups allow their items; other font-unit values take the glyph
// coordinate range, and the counts that size work (stripes, node steps)
// a bound that keeps it proportional to the glyph.
#include "transform/action_ranges.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "transform/action_base.h"

namespace {

// Keeps the parameter limits of the action kinds together with the text reading that goes with
// them. ActionParameterFields cuts a text at white space; ScanActionParameters stores the fields
// through a scanf-like format, while ActionParameterError compares the same fields, by position,
// with the list from ActionParameterRanges. Both read reals through WholeReal, so they agree on
// what counts as one. ScanActionParameters does not look at the ranges, so a caller that needs the
// limits has to run the check as well.
constexpr double kUnits = 16000;
constexpr double kDegrees = 1000;
// The 3D rotation text holds radians, so the degree limit is converted: 1000 degrees is about
// 17.453.
constexpr double kRadians = kDegrees * 3.141592653589793 / 180;
// The null name makes ActionParameterError pass over the field, so these zero limits are not
// compared with anything.
constexpr ACTIONPARAMRANGE kFlag = {nullptr, 0, 0};

}  // namespace

// Position is what ties a range to a field: a field added, dropped or moved in a kind's text needs
// the same change here, or values are checked against a neighbour's limits.
std::vector<ACTIONPARAMRANGE> ActionParameterRanges(int kind) {
  auto units = [](const char* name) { return ACTIONPARAMRANGE{name, -kUnits, kUnits}; };
  switch (ACTIONKIND(kind)) {
    case akShift:
      return {units("x offset"), units("y offset"), kFlag};
    case akScale:
      return {{"x factor", -1000, 1000}, {"y factor", -1000, 1000}, kFlag, {"centre mode", 0, 2}, kFlag};
    case akRotate:
      // The centre mode goes up to 3, against 2 for scale and slant, because a rotation can also
      // turn about the point in the last two fields.
      return {{"angle", -kDegrees, kDegrees}, kFlag, {"centre mode", 0, 3}, units("centre x"), units("centre y")};
    case akSlant:
      return {{"angle", -kDegrees, kDegrees}, kFlag, {"centre mode", 0, 2}};
    case akReverseAll:
      return {{"mode", 0, 2}};
    case akWidth:
      return {units("width"), {"mode", 0, 3}, kFlag};
    case akBearing:
      // The fifth field is a flag both in the nine-field form and in the five-field short form, so
      // one list fits either.
      return {units("left value"),
              units("right value"),
              {"left mode", 0, 3},
              {"right mode", 0, 3},
              kFlag,
              units("band height 1"),
              units("band height 2"),
              kFlag,
              kFlag};
    case akAutoSpacing:
      return {{"spacing", 0, 4}, {"proportion", 0, 4}};
    case akBold:
      return {{"horizontal weight", -1000, 1000}, {"vertical weight", -1000, 1000}, kFlag, kFlag, {"style", 0, 1}};
    case akCollege:
      return {{"first width", 0, 1000}, {"second width", 0, 1000}};
    case akShadow:
    case ak3D:
      return {units("x offset"), units("y offset"), {"width", 0, 1000}};
    case ak3DRotate:
      return {{"y angle", -kRadians, kRadians}, {"z angle", -kRadians, kRadians}};
    case akGradient:
      return {units("lower limit"), units("upper limit"), {"steps", 0, 1000}, kFlag, kFlag};
    case akRandom:
      return {{"horizontal amount", -1000, 1000}, {"vertical amount", -1000, 1000}};
    case akEnvelope:
      return {{"preset", 0, 7}, {"amount", -1000, 1000}, kFlag};
    case akOptimize:
      return {{"first level", 0, 10}, {"second level", 0, 10}};
    case akAdjust:
      return {kFlag, units("value"), kFlag, kFlag, kFlag};
    case akBlend:
      return {{"percentage", -1000, 1000}};
    case akParallel:
      return {{"x distance", -1000, 1000}, {"y distance", -1000, 1000}, {"side", 0, 2}, kFlag, kFlag};
    case akExpand:
      return {{"width", 0, 1000}, {"angle", -360, 360}, {"size", 0, 1000}, {"pen mode", 0, 6}, kFlag, kFlag};
    case akAddNodes:
      // The lower limit of 1 refuses a step of 0, and also 0.9, which would truncate to 0.
      return {{"step", 1, kUnits}, kFlag, kFlag};
    case akCleanup:
      return {kFlag, {"preset", 0, 5}};
    case akMirror:
    case akRemove:
    case akAutohint:
    case akTTAutohint:
    case akAutoReplace:
    case akToLinks:
    case akToHints:
    case akDecompose:
    case akConvert3:
    case akConvert2:
    case akAlignment:
    case akExtremes:
    case akOverlap:
    case akAlignWidth:
    case akMakeLayer:
    case akDropTTH:
    case akTTReassign:
    case akTTReassignZones:
    case kActionKindCount:
      return {};
  }
  // Reached for an int that matches none of the cases; the empty list means nothing is checked.
  return {};
}

namespace {

std::string Number(double v) {
  char buf[64];
  // Ten significant digits print a whole limit plainly (16000) and shorten the radian limit to
  // 17.45329252.
  std::snprintf(buf, sizeof(buf), "%.10g", v);
  return buf;
}

}  // namespace

std::string ParameterRangeError(const char* action, const char* parameter, double value, double low, double high) {
  // Both limits belong to the range. NaN fails both comparisons and so counts as outside.
  if (value >= low && value <= high) return "";
  return std::string(action) + ": " + parameter + " " + Number(value) + " is outside " + Number(low) + ".." +
         Number(high);
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> ActionParameterFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  // isspace is defined for unsigned char values and EOF, so a negative char has to be cast first.
  const auto blank = [&](size_t i) { return std::isspace(static_cast<unsigned char>(text[i])) != 0; };
  while (at < text.size()) {
    while (at < text.size() && blank(at)) ++at;
    const size_t start = at;
    while (at < text.size() && !blank(at)) ++at;
    // Trailing white space leaves start at the end of the text; this test keeps that from adding
    // an empty field.
    if (at > start) fields.push_back(text.substr(start, at - start));
  }
  return fields;
}

namespace {

// A whole field read by strtod, strtol or strtoul (base 10 or 16); false
// when the field holds anything after the number or an integer is beyond
// its type.
bool WholeReal(std::string_view field, double* value) {
  // A view need not end in a zero, which strtod relies on, hence the copy.
  const std::string s(field);
  char* end = nullptr;
  *value = std::strtod(s.c_str(), &end);
  // end stays at the start when nothing was converted. "12" passes, "12x" does not.
  return end != s.c_str() && *end == 0;
}

bool WholeInteger(std::string_view field, int base, bool isUnsigned, long long* value) {
  const std::string s(field);
  char* end = nullptr;
  // The strto functions set errno on overflow but do not clear it, so an old error would otherwise
  // reject a good field.
  errno = 0;
  if (isUnsigned) {
    const unsigned long long v = std::strtoull(s.c_str(), &end, base);
    // strtoull accepts a minus sign and wraps: "-1" becomes the largest 64-bit value and is
    // refused here.
    if (v > UINT_MAX) return false;
    *value = static_cast<long long>(v);
  } else {
    *value = std::strtoll(s.c_str(), &end, base);
    if (*value < INT_MIN || *value > INT_MAX) return false;
  }
  return errno == 0 && end != s.c_str() && *end == 0;
}

}  // namespace

int ScanActionParameters(const char* text, const char* format, ...) {
  const std::vector<std::string_view> fields = ActionParameterFields(text ? text : "");
  va_list args;
  va_start(args, format);
  int stored = 0;
  for (const char* f = format; *f; ++f) {
    if (*f != '%') continue;
    const char conversion = *++f;
    // Running out of fields ends the scan with the count so far, which is how callers tell the
    // shorter forms apart.
    if (size_t(stored) >= fields.size()) break;
    const std::string_view field = fields[size_t(stored)];
    double real = 0;
    long long integer = 0;
    // The conversion runs before va_arg, so a field that fails leaves its target unwritten.
    // Callers must look at the count before they use their variables.
    if (conversion == 'f' && WholeReal(field, &real)) {
      *va_arg(args, float*) = static_cast<float>(real);
    } else if (conversion == 'd' && WholeInteger(field, 10, false, &integer)) {
      *va_arg(args, int*) = static_cast<int>(integer);
    } else if (conversion == 'x' && WholeInteger(field, 16, true, &integer)) {
      *va_arg(args, unsigned*) = static_cast<unsigned>(integer);
    } else {
      break;
    }
    ++stored;
  }
  va_end(args);
  return stored;
}

std::string ActionParameterError(int kind, const char* actionName, const char* text) {
  const std::vector<ACTIONPARAMRANGE> ranges = ActionParameterRanges(kind);
  const std::vector<std::string_view> fields = ActionParameterFields(text ? text : "");
  // Missing fields and fields beyond the list raise no error.
  for (size_t i = 0; i < ranges.size() && i < fields.size(); ++i) {
    const ACTIONPARAMRANGE& r = ranges[i];
    // Skipped before parsing, so a hexadecimal mask such as "f" does not end the check for the
    // fields after it.
    if (!r.name) continue;
    double v = 0;
    // Not a number: the kinds' reading stops at this field as well.
    if (!WholeReal(fields[i], &v)) break;
    // A value beyond a double reads as infinity: outside as well.
    if (std::isnan(v))
      return std::string(actionName) + ": " + r.name + " " + std::string(fields[i]) + " is not a number";
    // For akShift the text "20000 5" stops at the first field: x offset 20000 is outside
    // -16000..16000.
    std::string error = ParameterRangeError(actionName, r.name, v, r.low, r.high);
    if (!error.empty()) return error;
  }
  return "";
}
