// The character rules of the edit fields' key filters, by filter ID, that
// the 32K text fields and the Carbon edit texts share: which typed
// character each filter lets into the text. Each field sorts out its
// special keys (delete, arrows, Home, End...) before these rules apply.
#pragma once

#include <cstdint>

// The filter IDs of the view descriptions.
inline constexpr int16_t kKeyFilterInteger = 1;
inline constexpr int16_t kKeyFilterAlphaNumeric = 2;
inline constexpr int16_t kKeyFilterPrinting = 3;
inline constexpr int16_t kKeyFilterNegativeInteger = 4;
inline constexpr int16_t kKeyFilterPrintingAndReturn = 5;

// A printing character: no control character (below 32) and not delete (127).
constexpr bool IsKeyFilterPrinting(char32_t c) { return c > 31 && c != 127; }

// What one filter lets in. Digits and letters are ASCII ones.
struct KeyFilterRule {
  bool digits, letters, printing, minusAtStart, carriageReturn;
};

// By filter ID; ID 0 (no filter) has no rule of its own.
inline constexpr KeyFilterRule kKeyFilterRules[6] = {
    {false, false, false, false, false},  // 0: none
    {true, false, false, false, false},   // 1: integer
    {true, true, false, false, false},    // 2: alphanumeric
    {false, false, true, false, false},   // 3: printing character
    {true, false, false, true, false},    // 4: negative integer (a minus first)
    {false, false, true, false, true},    // 5: printing character and Return
};

// Whether filter `id` (1 to 5; any other lets nothing in) takes the typed
// character c; `atStart` tells whether it would go to the start of the
// text, where filter 4 also takes a minus.
constexpr bool KeyFilterAccepts(int16_t id, char32_t c, bool atStart) {
  if (id < 1 || id > 5) return false;
  const KeyFilterRule& rule = kKeyFilterRules[id];
  return (rule.digits && c >= '0' && c <= '9') ||
         (rule.letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ||
         (rule.printing && IsKeyFilterPrinting(c)) || (rule.minusAtStart && c == '-' && atStart) ||
         (rule.carriageReturn && c == 13);
}
