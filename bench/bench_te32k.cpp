// The 32K text engine on a text of 30,000 characters (UTF-8, a few of them
// beyond ASCII) in a 400-pixel column: the full line layout, and the
// re-wrap and redraw after typing one character in the middle of a long
// paragraph, which should cost a line or two, not the whole text. The goal
// for the edit is well under a millisecond.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/text/te32k.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_text.h"

namespace {

std::string ThirtyThousandCharacters() {
  const std::string sentence = "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ";
  std::string text;
  int32_t characters = 0;
  while (characters < 30000) {
    text += sentence;
    characters += 65;  // the sentence's characters
    if (characters % (65 * 20) == 0) text += "\r";
  }
  return text;
}

struct Column {
  GWorldPtr world = nullptr;
  TE32KHandle te = nullptr;
  Column() {
    InitQuickDrawFonts();
    Rect r{0, 0, 600, 420};
    NewGWorld(&world, 32, &r, nullptr, nullptr, kNativeEndianPixMap);
    SetGWorld(world, nullptr);
    te = TE32KCreate({0, 10, 600, 410}, {0, 10, 600, 410});
    const std::string text = ThirtyThousandCharacters();
    TE32KSetText(text.data(), int32_t(text.size()), te);
  }
  ~Column() {
    TE32KDispose(te);
    SetGWorld(nullptr, nullptr);
    DisposeGWorld(world);
  }
};

void BM_TE32KFullLayout(benchmark::State& state) {
  Column column;
  for (auto _ : state) {
    TE32KLayOutAll(column.te);
    benchmark::DoNotOptimize(column.te->nLines);
  }
  state.counters["lines"] = column.te->nLines;
}
BENCHMARK(BM_TE32KFullLayout)->Unit(benchmark::kMicrosecond);

void BM_TE32KRewrapAfterTyping(benchmark::State& state) {
  Column column;
  TE32KHandle te = column.te;
  const int32_t middle = TE32KSnapOffset(te, te->teLength / 2);
  for (auto _ : state) {
    // Type a letter into the middle and take it out again: two edits.
    TE32KSetSelection(middle, middle, te);
    TE32KTypeKey('x', te);
    TE32KTypeKey(8, te);
  }
}
BENCHMARK(BM_TE32KRewrapAfterTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
