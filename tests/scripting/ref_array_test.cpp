// REFARRAY over model fields: exact block sizes, the default records,
// refusals, and counts that never pass their field's range.
#include "scripting/ref_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"

namespace {

// A model object's two loose fields.
template <class T, class C>
struct Fields {
  T* data = nullptr;
  C count = 0;
  ~Fields() { delete[] data; }
};

std::string Thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const char* text) {
    return text;
  }
  return "";
}

TEST(RefArray, GrowsShrinksAndFreesExactly) {
  Fields<TTINFO_GASPRECORD, int32_t> f;
  {
    REFARRAY<TTINFO_GASPRECORD, int32_t> a;
    a.Attach(&f.data, &f.count);
    a.Append({8, 2}, 5);
  }
  ASSERT_EQ(f.count, 5);
  ASSERT_NE(f.data, nullptr);
  EXPECT_EQ(f.data[4].ppm, 8);
  {
    REFARRAY<TTINFO_GASPRECORD, int32_t> a;
    a.Attach(&f.data, &f.count);
    a.ElementAt(3)->ppm = 30;
    a.ElementAt(4)->ppm = 40;
    a.ElementAt(2)->ppm = 20;
    a.RemoveAt(3, 3);  // removes 3 and 4 only
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.data[2].ppm, 20);
    a.InsertAt({99, 1}, 1);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.data[1].ppm, 99);
    EXPECT_EQ(f.data[3].ppm, 20);
    a.RemoveAt(0, 4);
  }
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.data, nullptr);  // an emptied array frees its block
}

TEST(RefArray, AccessPastTheEndTakesTheDefaultRecord) {
  Fields<TTpoint, int16_t> f;
  REFARRAY<TTpoint, int16_t> a;
  a.Attach(&f.data, &f.count);
  a.ElementAt(2)->x = 5;
  ASSERT_EQ(f.count, 3);
  EXPECT_EQ(f.data[0].flag, 255);
  EXPECT_EQ(f.data[0].x, 32767);
  EXPECT_EQ(f.data[1].y, 32767);
  EXPECT_EQ(f.data[2].x, 5);
}

TEST(RefArray, RefusalsThrowTheModuleError) {
  Fields<uint8_t, uint8_t> bytes;
  REFARRAY<uint8_t, uint8_t> a;
  a.Attach(&bytes.data, &bytes.count);
  EXPECT_EQ(Thrown([&] { a.InsertAt(1, -1); }), kRefArrayError);
  EXPECT_EQ(Thrown([&] { a.RemoveAt(0); }), kRefArrayError);
  EXPECT_EQ(Thrown([&] { a.ElementAt(-1); }), kRefArrayError);
  // An 8-bit count holds 255 records: the 256th is refused, nothing wraps.
  a.Append(7, 255);
  EXPECT_EQ(bytes.count, 255);
  EXPECT_EQ(Thrown([&] { a.Append(7); }), kRefArrayError);
  EXPECT_EQ(Thrown([&] { a.InsertAt(7, 0); }), kRefArrayError);
  EXPECT_EQ(bytes.count, 255);
  Fields<uint16_t, int16_t> words;
  REFARRAY<uint16_t, int16_t> w;
  w.Attach(&words.data, &words.count);
  w.Append(1, 32767);
  EXPECT_EQ(Thrown([&] { w.Append(1); }), kRefArrayError);
  EXPECT_EQ(words.count, 32767);
}

}  // namespace
