// Tokens, the prefix list and its reduction.
#include "controls/panels/expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "controls/lists/string_helpers.h"
#include "framework/message_box.h"

namespace {

// The cast matters: std::isdigit is undefined for negative values, which bytes above 127 become
// where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool IsBinary(int32_t type) { return type == 1 || type == 2 || type == 3 || type == 4 || type == 8; }

// The index of the bracket that closes the one at `open`, or -1.
int32_t MatchingBracket(const std::vector<ExpressionToken*>& tokens, int32_t open, int32_t end) {
  int32_t depth = 0;
  for (int32_t i = open; i < end; ++i) {
    if (tokens[i]->type == 5) ++depth;
    if (tokens[i]->type == 6 && --depth == 0) return i;
  }
  return -1;
}

// The answer to "go on?" for a factorial of 1000 or more.
bool ConfirmLongFactorial() {
  const std::string text = GetResString("IDSD_THIS_OPERATION_CAN_TAKE_LONG_TIME");
  const char* caption = GetResString("IDSD_CONFIRM_OPERATION");
  return MessageBoxWithCaption(text.c_str(), caption, 0x44) != IDNO;
}

// 1 x 2 x ... x n in doubles. The product is infinite from 171 on, so the
// walk stops there instead of counting to n (which may be 4,294,967,295).
double Factorial(uint32_t n) {
  double product = 1;
  for (uint64_t k = 2; k <= n && !std::isinf(product); ++k) product *= double(k);
  return product;
}

// Brings the operand into uint32_t range before the cast, which would be undefined outside it. The
// negated test also sends NaN to 0, and fractions are cut, so 3.7 becomes 3.
uint32_t FactorialOperand(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return uint32_t(value);
}

}  // namespace

// The first loop walks over what could be one plain number. Reaching the end means there is
// nothing to work out, as for "-12", while "10-20" stops at the minus because a digit came before
// it. The second loop then checks the whole text against the allowed characters.
bool LooksLikeExpression(const char* text) {
  if (!text) return false;
  bool digitSeen = false;
  const char* p = text;
  for (; *p; ++p) {
    const char c = *p;
    if (IsDigit(c)) {
      digitSeen = true;
    } else if (c == '-') {
      if (digitSeen) break;
    } else if (c != '.' && c != ',') {
      break;
    }
  }
  if (!*p) return false;
  for (p = text; *p; ++p)
    if (!IsDigit(*p) && !std::strchr("+-*/!^.,()", *p)) return false;
  return true;
}

// Counts brackets from the token to `end` only. In "2*(3+4)" the '+' sees one closing bracket and
// no opening one, so it is inside; the '*' sees a full pair, so it is outside. An opening bracket
// counts itself and therefore belongs to the level around it.
bool IsInsideBrackets(const std::vector<ExpressionToken*>& tokens, int32_t index, int32_t end) {
  if (index < 0 || index >= int32_t(tokens.size())) return false;
  int32_t open = 0, close = 0;
  for (int32_t i = index; i < end && i < int32_t(tokens.size()); ++i) {
    if (tokens[i]->type == 5) ++open;
    if (tokens[i]->type == 6) ++close;
  }
  return open != close;
}

// Each pass picks the operator that is applied last, emits it, recurses into what follows it and
// then loops on what precedes it. For "2*(3+4)" the list becomes * + 4 3 2. The tokens must arrive
// with `used` at 0.
void BuildPrefixList(const std::vector<ExpressionToken*>& tokens, std::vector<ExpressionToken*>& prefix, int32_t first,
                     int32_t end) {
  for (;;) {
    // The outer pair is dropped only if its two ends belong together. "(1+2)*(3+4)" also starts
    // and ends with brackets, but the first one closes at token 4, not 10, so both stay.
    if (first < end && tokens[first]->type == 5 && tokens[end - 1]->type == 6 &&
        MatchingBracket(tokens, first, end) == end - 1) {
      ++first;
      --end;
    }
    // 12 lies above the highest priority in use, 11, so a lone number can still be chosen.
    int32_t chosen = -1, lowest = 12;
    for (int32_t i = first; i < end; ++i) {
      if (tokens[i]->used || IsInsideBrackets(tokens, i, end)) continue;
      // `<=` lets the rightmost of equal priorities win. "1-2-3" gives - 3 - 2 1, which reduces to
      // (1-2)-3 = -4; with `<` it would group as 1-(2-3) = 2.
      if (tokens[i]->priority <= lowest) {
        lowest = tokens[i]->priority;
        chosen = i;
      }
    }
    if (chosen < 0) return;
    tokens[chosen]->used = 1;
    if (tokens[chosen]->type != 5 && tokens[chosen]->type != 6) prefix.push_back(tokens[chosen]);
    // The range starts at the chosen token itself, which its `used` mark keeps from being picked
    // again. When that token is an opening bracket, starting there lets the recursive call strip
    // the pair.
    BuildPrefixList(tokens, prefix, chosen, end);
    end = chosen;
  }
}

// An operator followed by its operands turns into a number token and the operands leave the list,
// until one token remains. For * + 4 3 2 the first pass makes * 7 2 and the second makes 14. The
// tokens are overwritten, so they cannot be evaluated twice, and a non-zero return leaves the list
// partly reduced.
int ReduceTokens(std::vector<ExpressionToken*>& prefix, double* result) {
  *result = 0;
  while (prefix.size() > 1) {
    const size_t before = prefix.size();
    for (size_t i = 0; i < prefix.size(); ++i) {
      ExpressionToken* t = prefix[i];
      // Both operands must already be numbers; otherwise the operator waits for a later pass,
      // after the inner ones have been reduced.
      if (IsBinary(t->type) && i + 2 < prefix.size() && prefix[i + 1]->type == 0 && prefix[i + 2]->type == 0) {
        // The right operand comes first in the list, so `a` is the right one and `b` the left one.
        // This order matters for minus, division and power.
        const double a = prefix[i + 1]->value, b = prefix[i + 2]->value;
        double v = 0;
        switch (t->type) {
          case 1:
            v = b + a;
            break;
          case 2:
            v = b - a;
            break;
          case 3:
            v = b * a;
            break;
          case 4:
            if (a == 0) return 1;
            v = b / a;
            break;
          case 8:
            v = std::pow(b, a);
            break;
        }
        t->type = 0;
        t->priority = 11;
        t->value = v;
        prefix.erase(prefix.begin() + ptrdiff_t(i) + 1, prefix.begin() + ptrdiff_t(i) + 3);
      } else if (t->type == 9 && i + 1 < prefix.size() && prefix[i + 1]->type == 0) {
        const double operand = prefix[i + 1]->value;
        double v = 1;
        // 0! is 1, the value `v` already has, so neither the question nor the product is needed.
        if (operand != 0) {
          if (operand >= 1000 && !ConfirmLongFactorial()) return 2;
          v = Factorial(FactorialOperand(operand));
        }
        t->type = 0;
        t->priority = 11;
        t->value = v;
        prefix.erase(prefix.begin() + ptrdiff_t(i) + 1);
      }
    }
    // A pass that shortened nothing would repeat forever, for instance when an operator lacks an
    // operand, as in "2+".
    if (prefix.size() == before) return 3;
  }
  if (prefix.size() == 1) *result = prefix[0]->value;
  return 0;
}

CRefString EvaluateExpression(const char* text) {
  if (!text || !*text || std::strcmp(text, "=") == 0) return CRefString(text ? text : "");
  std::string clean(text);
  if (!clean.empty() && clean.back() == '=') clean.pop_back();
  std::string kept;
  // Decimal commas become points here, so "1,5" is read as 1.5.
  for (char c : clean)
    if (c != ' ') kept += c == ',' ? '.' : c;
  // Every failure below returns this text, so it also carries the points that replaced commas.
  const CRefString failed(kept.c_str());
  if (kept.empty()) return failed;

  int32_t open = 0, close = 0;
  for (char c : kept) {
    if (!IsDigit(c) && !std::strchr(".()+-*/^!", c)) return failed;
    open += c == '(';
    close += c == ')';
  }
  if (open != close) return failed;

  // `owned` keeps the tokens alive while `tokens` and `prefix` hold plain pointers to them. Each
  // token is allocated separately, so growth of the vector does not move it, and every early
  // return frees them all.
  std::vector<std::unique_ptr<ExpressionToken>> owned;
  std::vector<ExpressionToken*> tokens;
  auto append = [&](int32_t type, int32_t priority, std::string t) {
    owned.push_back(std::make_unique<ExpressionToken>());
    ExpressionToken* token = owned.back().get();
    token->type = type;
    token->priority = priority;
    token->text = std::move(t);
    tokens.push_back(token);
  };
  std::string pending;
  // Turns the collected characters into one number token. Each operator and bracket calls it
  // before adding itself, which keeps the tokens in text order.
  auto flush = [&] {
    if (pending.empty()) return;
    append(0, 11, pending);
    pending.clear();
  };
  for (size_t i = 0; i < kept.size(); ++i) {
    const char c = kept[i];
    switch (c) {
      case '+':
        flush();
        append(1, 1, "+");
        break;
      case '*':
        flush();
        append(3, 2, "*");
        break;
      case '/':
        flush();
        append(4, 2, "/");
        break;
      case '^':
        flush();
        append(8, 3, "^");
        break;
      case '!':
        flush();
        append(9, 3, "!");
        break;
      case '(':
        flush();
        append(5, 10, "(");
        break;
      case ')':
        flush();
        append(6, 10, ")");
        break;
      case '-':
        // At the start, after an operator or after '(' the minus is the sign of the coming number:
        // "2*-3" gives 2, *, -3. After a digit, ')' or '!' it subtracts.
        if (i == 0 || std::strchr("+-*/^(", kept[i - 1])) {
          pending += c;
        } else {
          flush();
          append(2, 1, "-");
        }
        break;
      default:
        pending += c;
        break;
    }
  }
  // The last number has no operator after it to flush it; without this call "1+2" would lose its
  // 2.
  flush();

  for (ExpressionToken* t : tokens) {
    if (t->type != 0) continue;
    // std::atof would stop at the second point and quietly read "1.2.3" as 1.2.
    if (std::count(t->text.begin(), t->text.end(), '.') > 1) return failed;
    t->value = std::atof(t->text.c_str());
  }

  std::vector<ExpressionToken*> prefix;
  BuildPrefixList(tokens, prefix, 0, int32_t(tokens.size()));
  double value = 0;
  if (ReduceTokens(prefix, &value) != 0) return failed;

  // The largest double takes 309 digits before the point, so with sign, point and six decimals it
  // fits.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  std::string out(buffer);
  // Zeros are trimmed only behind a point: "100.000000" loses its decimals, then the point, and
  // stays "100". "inf" has no point and passes unchanged.
  if (out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  return CRefString(out.c_str());
}
