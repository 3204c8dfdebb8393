// Small system helpers with Windows-style names that base code calls:
// wildcard matching, in-place case changes and the quadratic solvers.
#pragma once

#include <cstdint>

// Whole-name match, case-insensitively: "?" matches one character, "*" any
// run (backtracking to the last "*"). Non-zero on a match.
int MatchWildcard(const char* pattern, const char* name);

// Every byte up to the terminator through tolower / toupper of the byte
// taken as a signed character (bytes of 0x80 and above stay), in place.
// Returns the same pointer; null is passed through.
char* StrToLower(char* text);
char* StrToUpper(char* text);

// Real roots of a*t^2 + b*t + c = 0, smaller first; a double root counts
// once; with a = 0 the linear root (none when b = 0 too). Returns how many
// were written to roots (room for two).
int SolveQuadratic(double a, double b, double c, double* roots);
// The same, keeping only roots with 0 <= t <= 1.
int SolveQuadraticUnit(double a, double b, double c, double* roots);
