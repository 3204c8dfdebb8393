// The evaluator of numeric fields: a field may hold a small arithmetic
// expression (+ - * / ^ !, brackets, decimal points or commas) in place of
// a number. The owner asks LooksLikeExpression, replaces the text by
// EvaluateExpression's answer and reads it as an integer; on any failure
// the answer is the text cleaned of blanks and a final '=', so the field
// keeps what was typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"

struct ExpressionToken {
  // 0 number, 1 +, 2 -, 3 *, 4 /, 5 (, 6 ), 8 ^, 9 !
  int32_t type = 0;
  // 1 + and -, 2 * and /, 3 ^ and !, 10 brackets, 11 numbers.
  int32_t priority = 0;
  int32_t used = 0;
  double value = 0;
  std::string text;
};

// Whether the text is an expression to evaluate: false for plain numbers
// ("12", "-12", "10,20", the empty text) and for any text holding a
// character other than digits and "+-*/!^.,()".
bool LooksLikeExpression(const char* text);
// The result ("%f" without trailing zeros: 2.5, 0.333333, inf), or the
// cleaned text when the expression cannot be worked out. A factorial of
// 1000 or more asks first; No keeps the text.
CRefString EvaluateExpression(const char* text);

// Places the tokens of [first, end) into the prefix list: every operator
// before its right and then its left operand, the rightmost operator of
// the lowest level first (so one level groups from the left).
void BuildPrefixList(const std::vector<ExpressionToken*>& tokens, std::vector<ExpressionToken*>& prefix, int32_t first,
                     int32_t end);
// Whether the brackets from index up to end are unbalanced (false for an
// index outside the list).
bool IsInsideBrackets(const std::vector<ExpressionToken*>& tokens, int32_t index, int32_t end);
// Reduces the prefix list in place: 0 with the value, 1 on a division by
// zero, 2 when a long factorial was declined, 3 when nothing more reduces.
int ReduceTokens(std::vector<ExpressionToken*>& prefix, double* result);
