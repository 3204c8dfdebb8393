#include "base/sys_utils.h"

#include <cctype>
#include <cmath>

namespace {
// The C library's case mapping of a byte taken as a signed character:
// negative values (bytes of 0x80 and above) are left alone.
inline char LowerByte(char c) {
  signed char s = static_cast<signed char>(c);
  return s < 0 ? c : char(std::tolower(s));
}
}  // namespace

int MatchWildcard(const char* pattern, const char* name) {
  if (!pattern || !name) return 0;
  // Both sides are lowered: a pattern written in capitals ("*.ENC") must
  // match the same names as its lower-case form.
  const char* p = pattern;
  const char* n = name;
  const char* starP = nullptr;  // the last "*" seen
  const char* starN = nullptr;  // where in the name it started matching
  while (*n) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return 1;  // a trailing "*" matches the rest
      starP = p;
      starN = n;
    } else if (*p && (*p == '?' || LowerByte(*p) == LowerByte(*n))) {
      ++p;
      ++n;
    } else if (starP) {
      p = starP;
      n = ++starN;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

char* StrToLower(char* text) {
  if (!text) return text;
  for (char* s = text; *s; ++s) *s = LowerByte(*s);
  return text;
}

char* StrToUpper(char* text) {
  if (!text) return text;
  for (char* s = text; *s; ++s) {
    signed char c = static_cast<signed char>(*s);
    if (c >= 0) *s = char(std::toupper(c));
  }
  return text;
}

int SolveQuadratic(double a, double b, double c, double* roots) {
  if (a == 0) {
    if (b == 0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  double h = b / (-2 * a);
  double e = h * h - c / a;
  if (e > 0) {
    double r = std::sqrt(e);
    roots[0] = h - r;
    roots[1] = h + r;
    return 2;
  }
  if (e == 0) {
    roots[0] = h;
    return 1;
  }
  return 0;  // negative or not a number
}

int SolveQuadraticUnit(double a, double b, double c, double* roots) {
  double all[2];
  int n = SolveQuadratic(a, b, c, all);
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (all[i] >= 0 && all[i] <= 1) roots[kept++] = all[i];
  return kept;
}
