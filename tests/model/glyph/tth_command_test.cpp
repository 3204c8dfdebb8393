/*
 * Checks TrueType hinting commands as they are written to bytes, parsed back and kept valid while
 * points, zones and stems are renumbered. An interpreter holds the command list, and each command
 * has a code that decides which of its parameters are points, zones or stems. Parsing can add an
 * offset to the points, and the maintenance calls change parameters in place or report that a
 * command has lost a point.
 */
#include "model/glyph/tth_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Appends a command by storing it in the slot just past the end of the list. The list holds
// pointers, so the returned command stays usable while more are added. No bound is checked: params
// must not be longer than the command's own array.
TTH_EMPTY_COMMAND* Add(TTH_BASIC_INTERPRETER& in, int code, std::vector<int> params) {
  auto* c = static_cast<TTH_EMPTY_COMMAND*>(in.CreateCommand(code));
  for (size_t i = 0; i < params.size(); ++i) c->params[i] = params[i];
  *in.commands.GetAt(in.commands.count) = c;
  return c;
}

}  // namespace

TEST(TTHCommands, SerialiseAndParseBack) {
  TTH_BASIC_INTERPRETER in;
  Add(in, 3, {4, 9, 2, 0});
  Add(in, 1, {200, 3});
  Add(in, 22, {7, 1, -2, 1200});
  uint32_t len = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(in, &len);
  ASSERT_NE(bytes, nullptr);
  // count 3; code 3 and its four numbers ...; then 0 and the two values.
  EXPECT_EQ(bytes[0], 139 + 3);
  EXPECT_EQ(bytes[1], 3);
  // Small numbers take one byte, offset by 139, while command codes are stored as they are.
  EXPECT_EQ(bytes[2], 139 + 4);
  EXPECT_EQ(bytes[len - 3], 139);
  TTH_BASIC_INTERPRETER back;
  TTH_COMMANDLIST::Parse(back, bytes, len, 0);
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.At(i)->code, in.At(i)->code);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(back.At(i)->params[k], in.At(i)->params[k]) << i << " " << k;
  }
  // The merge of a component moves the point parameters only.
  TTH_BASIC_INTERPRETER shifted;
  TTH_COMMANDLIST::Parse(shifted, bytes, len, 10);
  EXPECT_EQ(shifted.At(0)->params[0], 14);
  EXPECT_EQ(shifted.At(0)->params[2], 2);
  EXPECT_EQ(shifted.At(1)->params[1], 3);
  // Serialize hands its buffer to the caller, who releases it with free.
  std::free(bytes);
  TTH_BASIC_INTERPRETER empty;
  EXPECT_EQ(TTH_COMMANDLIST::Serialize(empty, &len), nullptr);
  EXPECT_EQ(len, 0u);
}

TEST(TTHCommands, ShortParametersAndUnknownCodes) {
  // count 3: an interpolation with three points, an unknown code 9, an
  // alignment with one of its two parameters; then the terminating 0.
  const uint8_t bytes[] = {139 + 3, 13, 139 + 1, 139 + 2, 139 + 3, 9, 7, 139 + 5};
  TTH_BASIC_INTERPRETER in;
  // The unknown code yields no command, so two of the three remain. The offset of 100 applies to
  // points that are present; the missing ones keep -1 or 0.
  TTH_COMMANDLIST::Parse(in, bytes, sizeof(bytes), 100);
  ASSERT_EQ(in.Count(), 2);
  EXPECT_EQ(in.At(0)->params[3], -1);  // the optional last reference
  EXPECT_EQ(in.At(0)->params[0], 101);
  EXPECT_EQ(in.At(1)->code, 7);
  EXPECT_EQ(in.At(1)->params[0], 105);
  EXPECT_EQ(in.At(1)->params[1], 0);
  TTH_COMMANDLIST::Parse(in, nullptr, 0, 0);
  EXPECT_EQ(in.Count(), 2);
}

TEST(TTHCommands, PointZoneAndStemMaintenance) {
  TTH_BASIC_INTERPRETER in;
  TTH_EMPTY_COMMAND* link = Add(in, 3, {3, 8, 4, 0});
  // Points 5 and 6 go, so 8 becomes 6 and the command survives. A true result means that it used a
  // removed point.
  EXPECT_FALSE(link->RemovePoints(5, 2));
  EXPECT_EQ(link->params[0], 3);
  EXPECT_EQ(link->params[1], 6);
  EXPECT_EQ(link->params[2], 4);  // not a point
  TTH_EMPTY_COMMAND* hit = Add(in, 4, {5, 8, 0, 0});
  EXPECT_TRUE(hit->RemovePoints(5, 2));
  link->RenumberPoints(4, 2);
  EXPECT_EQ(link->params[1], 8);
  const int map[10] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 9};
  EXPECT_TRUE(link->MapPoints(map));

  TTH_EMPTY_COMMAND* top = Add(in, 1, {12, 2});
  const int topMap[3] = {0, 1, -1};
  // Zone 2 maps to -1, so the command turns into code 8, which needs no zone.
  top->MapZone(topMap, nullptr);
  EXPECT_EQ(top->code, 8);
  EXPECT_EQ(top->params[1], 0);

  TTH_EMPTY_COMMAND* align = Add(in, 7, {1, 5});
  const int stems[5] = {0, 1, 2, 3, -1};
  align->MapStem(stems, stems);
  EXPECT_EQ(align->params[1], 5);  // no stem slot
  TTH_EMPTY_COMMAND* single = Add(in, 3, {1, 2, 4, 0});
  // Code 3 looks in the second map, where stem 4 gives -1, and a lost stem is stored as -2.
  single->MapStem(nullptr, stems);
  EXPECT_EQ(single->params[2], -2);
  TTH_EMPTY_COMMAND* dbl = Add(in, 6, {1, 2, 3});
  dbl->MapStem(nullptr, stems);
  EXPECT_EQ(dbl->params[2], -2);  // codes 4 and 6 use the first map
}
