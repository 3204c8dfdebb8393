// Naming rules of the font model: weight names and their numeric classes.
#pragma once

// The weight value of a weight name (100 .. 1000), 0 for a name that starts
// with "all" or "any", -1 for a null or unknown name. Case is ignored.
int WeightClassFromName(const char* name);

// The weight name of a weight value (never null): below 0 "Normal", 0
// "All", then by hundreds from "Thin" to "Heavy".
const char* WeightNameFromValue(int value);

// Writes source shortened to at most n characters (n >= 3) into dest, which
// holds n + 1 bytes: blanks and non-ASCII dropped, the first word kept,
// later words cut down to their capitals and a few letters, and one or two
// trailing Ms (of a multiple-master name) kept at the end.
char* ShortenMenuName(char* dest, const char* source, int n);
