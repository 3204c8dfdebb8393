// The key filters' one table of character rules, as both kinds of field
// apply it: the 32K text fields' filter procedures and the Carbon edit
// texts' verdicts and paste clean-up.
#include "controls/text/key_filter_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/text/carbon_edit_text.h"
#include "controls/text/te32k.h"
#include "controls/text/te32k_view.h"
#include "platform/text_encoding.h"

namespace {

TEST(KeyFilterRules, BothFieldsApplyTheOneTable) {
  const struct {
    int16_t filter;
    char32_t c;
    bool atStart;
    bool accepted;
  } cases[] = {
      {1, '7', false, true}, {1, 'a', false, false}, {1, '-', true, false},  {1, ' ', false, false},
      {2, 'Z', false, true}, {2, '4', false, true},  {2, '_', false, false}, {2, 0xE9, false, false},
      {3, '~', false, true}, {3, 0xE9, false, true}, {3, 13, false, false},  {3, 'A', true, true},
      {4, '-', true, true},  {4, '-', false, false}, {4, '9', false, true},  {4, 'x', true, false},
      {5, 13, false, true},  {5, ' ', false, true},  {5, 9, false, false},
  };
  TE32KRecord te;
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.filter) + " " + std::to_string(uint32_t(c.c));
    EXPECT_EQ(KeyFilterAccepts(c.filter, c.c, c.atStart), c.accepted) << where;

    // The 32K field: taken, refused when it is another printing character,
    // else passed up.
    te.selStart = c.atStart ? 0 : 2;
    uint16_t typed = uint16_t(c.c);
    const EKeyStatus status = SelectTE32KKeyFilter(c.filter)(&te, uint16_t(c.c & 0xFF), typed, 0);
    EXPECT_EQ(status, c.accepted                 ? keyStatus_Input
                      : IsKeyFilterPrinting(c.c) ? keyStatus_Reject
                                                 : keyStatus_PassUp)
        << where;

    // The Carbon field: the same answer for a typed key and for a pasted
    // character; Return has its own verdict, other control keys are offered
    // as command keys.
    std::string utf8;
    vx::AppendUtf8(utf8, c.c);
    const uint8_t verdict = CarbonKeyFilterVerdict(c.filter, utf8, 0, c.atStart ? 0 : 2);
    if (c.c == 13 && c.filter == kKeyFilterPrintingAndReturn)
      EXPECT_EQ(verdict, kFilterInsertReturn) << where;
    else if (!IsKeyFilterPrinting(c.c))
      EXPECT_EQ(verdict, kFilterCommandKey) << where;
    else
      EXPECT_EQ(verdict, c.accepted ? kFilterPass : kFilterRefuse) << where;
    EXPECT_EQ(CarbonKeyFilterKeeps(c.filter, c.c, c.atStart ? 0 : 2), c.accepted) << where;
  }
  // Only IDs 1 to 5 name a filter of the 32K fields.
  EXPECT_EQ(SelectTE32KKeyFilter(0), nullptr);
  EXPECT_EQ(SelectTE32KKeyFilter(6), nullptr);
}

}  // namespace
