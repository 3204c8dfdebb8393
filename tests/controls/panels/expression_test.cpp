// The evaluator of numeric fields: the table of inputs and results, which
// texts count as expressions, agreement with Python on plain arithmetic,
// and the question before a long factorial (asked once; No keeps the text).
#include "controls/panels/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "platform/process.h"
#include "support/app_harness.h"

namespace {

// A text that can't be evaluated comes back as text, as 7/0 does, though " 4 + 1 = " loses its
// blanks. Equal operators group from the left, so 2^3^2 is 8^2 = 64. A power goes before the
// factorial behind it, so 2^3! is 8! = 40320, and 3.7! is worked out as 3! = 6.
TEST(Expression, TheTableOfInputsAndResults) {
  const struct {
    const char* input;
    const char* result;
  } cases[] = {
      {"12+3=", "15"},
      {"1,5*2", "3"},
      {"2 * 3", "6"},
      {"10/4", "2.5"},
      {"7/0", "7/0"},
      {"2^0.5", "1.414214"},
      {"8-3-2", "3"},
      {"2^3^2", "64"},
      {"2*(3+4)", "14"},
      {"((1+2)*3)", "9"},
      {"(1+2)-3", "0"},
      {"-5+2", "-3"},
      {"2*-3", "-6"},
      {"2--3", "5"},
      {"-(2+3)", "-(2+3)"},
      {"5!", "120"},
      {"0!", "1"},
      {"3.7!", "6"},
      {"-3!", "1"},
      {"1.2.3+1", "1.2.3+1"},
      {"2+", "2+"},
      {"+2", "+2"},
      {"2(3)", "2(3)"},
      {"(2)3", "(2)3"},
      {"()", "0"},
      {"", ""},
      {"=", "="},
      {"1/3", "0.333333"},
      {"2^3!", "40320"},
      {"3!^2", "36"},
      {" 4 + 1 = ", "4+1="},
      {"(1+2", "(1+2"},
      {"1+a", "1+a"},
      {"200!", "inf"},
      {"1 , 5", "1.5"},
  };
  for (const auto& c : cases) EXPECT_STREQ(EvaluateExpression(c.input), c.result) << c.input;
}

// A leading minus or a decimal comma leaves a text a plain number, as in -1,5, but a minus after a
// digit or a comma makes it an expression, as in 1,-2. The unfinished 1+ counts too.
TEST(Expression, WhatLooksLikeAnExpression) {
  for (const char* text : {"12", "-12", "10,20", "3 + 4", "a+1", "", "1.5", "-1,5"})
    EXPECT_FALSE(LooksLikeExpression(text)) << text;
  for (const char* text : {"1-2", "1,-2", "(3)", "2*3", "5!", "1+"}) EXPECT_TRUE(LooksLikeExpression(text)) << text;
}

TEST(Expression, AgreesWithPythonOnPlainArithmetic) {
  const std::vector<std::string> rows = {"1+2*3",   "(1+2)*3", "10/4-1",  "2*(3+4)/7", "1.5*1.5", "100-99.75",
                                         "7/8+1/8", "3*(2-5)", "0.1+0.2", "2^10",      "9^0.5",   "((4))*2.25"};
  std::string program = "for e in [";
  for (const std::string& row : rows) {
    std::string python = row;
    // Python reads ^ as exclusive or, so powers become **. The replacement holds no ^, so the
    // repeated search ends.
    for (size_t at = python.find('^'); at != std::string::npos; at = python.find('^')) python.replace(at, 1, "**");
    program += "'" + python + "',";
  }
  program += "]:\n print('%f' % eval(e))\n";
  std::string output, message;
  ASSERT_EQ(vx::RunProgram({"/usr/bin/python3", "-c", program}, &output, &message), 0) << message;
  size_t start = 0;
  for (const std::string& row : rows) {
    const size_t end = output.find('\n', start);
    ASSERT_NE(end, std::string::npos) << output;
    std::string expected = output.substr(start, end - start);
    start = end + 1;
    while (expected.back() == '0') expected.pop_back();
    // Python prints six decimals and the evaluator no trailing zeros, so 7.000000 is trimmed to
    // "7." above and to "7" here.
    if (expected.back() == '.') expected.pop_back();
    EXPECT_STREQ(EvaluateExpression(row.c_str()), expected.c_str()) << row;
  }
}

TEST(Expression, PrefixListAndReductionCodes) {
  auto token = [](int32_t type, int32_t priority, double value = 0) {
    ExpressionToken t;
    t.type = type;
    t.priority = priority;
    t.value = value;
    return t;
  };
  // Together these spell (2)/0: type 5 opens a bracket, 6 closes it, 4 divides and 0 is a number.
  ExpressionToken open = token(5, 10), two = token(0, 11, 2), close = token(6, 10), divide = token(4, 2),
                  zero = token(0, 11, 0);
  const std::vector<ExpressionToken*> tokens = {&open, &two, &close, &divide, &zero};
  EXPECT_FALSE(IsInsideBrackets(tokens, -1, 5));
  EXPECT_FALSE(IsInsideBrackets(tokens, 5, 5));
  EXPECT_FALSE(IsInsideBrackets(tokens, 0, 5));
  EXPECT_TRUE(IsInsideBrackets(tokens, 1, 5));
  std::vector<ExpressionToken*> prefix;
  BuildPrefixList(tokens, prefix, 0, 5);
  // The operator comes first, then its right operand, then its left, and the brackets are dropped.
  EXPECT_EQ(prefix, (std::vector<ExpressionToken*>{&divide, &zero, &two}));
  double result = 5;
  EXPECT_EQ(ReduceTokens(prefix, &result), 1);  // division by zero
  std::vector<ExpressionToken*> empty;
  EXPECT_EQ(ReduceTokens(empty, &result), 0);
  EXPECT_EQ(result, 0);
}

class LongFactorialTest : public MainFrameTest {};

// Each key is queued before the evaluation that needs it, since the call returns only after its
// question is answered.
TEST_F(LongFactorialTest, AsksOnceAndNoKeepsTheText) {
  // Command and the first letter presses the box's buttons: No, then Yes.
  h.Key(45, 0x100);  // N
  EXPECT_STREQ(EvaluateExpression("1000!"), "1000!");
  h.Key(16, 0x100);  // Y
  EXPECT_STREQ(EvaluateExpression("1000!"), "inf");
  // An operand at the top of the counter's range still ends.
  h.Key(16, 0x100);
  // This operand is 2 to the 32nd, one more than an unsigned 32-bit integer can hold, so a counter
  // of that width would never reach it.
  EXPECT_STREQ(EvaluateExpression("4294967296!"), "inf");
  h.Key(16, 0x100);
  EXPECT_STREQ(EvaluateExpression("99999999999999!"), "inf");
  EXPECT_EQ(AfxOpenDialogs().size(), 0u);
  h.Finish();
}

}  // namespace
