// The engine and scaler bases and the flat calls of the context, apart
// from any font.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "render/engines/engine_bitmap.h"
#include "render/engines/fie_context.h"

namespace {

// Checks what the engine and scaler base classes answer by themselves, then how the flat FIE_
// calls pass through a context to its current engine. TestEngine supplies a bare engine, with or
// without one base scaler, so refusals can be seen without a font. Errors are both returned and
// stored, in the engine's error or the context's lastError, and the tests look at both places. The
// current colour table is shared by the whole process, so it carries over from one test to the
// next.
class TestEngine : public CFIEEngine {
 public:
  explicit TestEngine(bool withScaler) {
    id = 99;
    if (withScaler) {
      auto* s = new CFIEScaler;
      s->code = FourCC("tst1");
      AdoptScaler(s);
    }
  }
};

// The name is a Pascal string: byte 0 holds the length and the text follows without a terminator.
std::string NameOf(const FIEInfo& info) {
  return std::string(reinterpret_cast<const char*>(info.name + 1), info.name[0]);
}

}  // namespace

TEST(EngineBase, ScalerChoiceAndInformation) {
  TestEngine e(true);
  FIEInfo info;
  // Valid indices run from 0 to the count less one, so -1 and the count itself are the nearest
  // wrong ones on either side.
  EXPECT_EQ(e.GetScalerInfo(-1, &info), kFIEBadScaler);
  EXPECT_EQ(e.GetScalerInfo(e.CountScalers(), &info), kFIEBadScaler);
  EXPECT_EQ(e.GetScalerInfo(0, &info), 0);
  EXPECT_EQ(info.id, FourCC("tst1"));
  // The base scaler refuses to become current; an unknown code keeps the scaler.
  EXPECT_EQ(e.SelectScaler(FourCC("tst1")), kFIEBadScaler);
  EXPECT_EQ(e.SelectScaler(FourCC("none")), kFIEBadScaler);
  // Neither choice above succeeded, yet index 0 is current: the first scaler adopted becomes
  // current without being selected.
  EXPECT_EQ(e.GetCurrentScaler(), 0);
  // Operations the base scaler lacks answer 5 and store it.
  EXPECT_EQ(e.SetSize(12), kFIEUnsupported);
  EXPECT_EQ(e.error, kFIEUnsupported);
  EXPECT_EQ(e.Open(), kFIENotImplemented);
  // With no scaler at all, drawing fails before any glyph is looked up, and the current index is
  // -1.
  TestEngine none(false);
  PixMap* bitmap = nullptr;
  EXPECT_EQ(none.RenderUnicode('a', &bitmap, nullptr), kFIENoScaler);
  EXPECT_EQ(none.RenderGlyphIndex(1, &bitmap, nullptr), kFIENoScaler);
  EXPECT_EQ(none.GetCurrentScaler(), -1);
  EXPECT_EQ(none.error, kFIENoScaler);
  // A plain engine has no id and a plain scaler no code, and each refuses to describe itself until
  // it is given one.
  CFIEEngine anonymous;
  EXPECT_EQ(anonymous.GetInfo(&info), kFIEBadEngine);
  CFIEScaler uncoded;
  EXPECT_EQ(uncoded.GetInfo(&info), kFIEBadScaler);
}

TEST(EngineBase, CommonParametersOfTheScaler) {
  CFIEScaler s;
  uint8_t byte = 0;
  // The same byte serves as input and output. Here the scaler overwrites the 0 with its answer, 1;
  // for frac below it reads the byte as the new setting.
  EXPECT_EQ(s.SetParameter(FourCC("gshp"), 1, &byte), 0);
  EXPECT_EQ(byte, 1);
  byte = 0;
  // The wrong length is refused before the value is used, so fractionalWidths keeps its initial 1
  // although the byte holds 0.
  EXPECT_EQ(s.SetParameter(FourCC("frac"), 2, &byte), kFIEUnsupported);
  EXPECT_EQ(s.fractionalWidths, 1);
  EXPECT_EQ(s.SetParameter(FourCC("frac"), 1, &byte), 0);
  EXPECT_EQ(s.fractionalWidths, 0);
  EXPECT_EQ(s.SetParameter(FourCC("gfrc"), 1, &byte), 0);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(s.SetParameter(FourCC("otln"), 1, &byte), 0);
  EXPECT_EQ(s.outlinePreferred, 0);
  EXPECT_EQ(s.SetParameter(FourCC("what"), 1, &byte), kFIEUnsupported);
  // A null handle means the table is chosen by number, here 40. The length must match the record:
  // 5 is refused, and the full size makes table 40 current.
  FIEColorTableSpec tableSpec{40, nullptr};
  EXPECT_EQ(s.SetParameter(FourCC("colr"), 5, &tableSpec), kFIEUnsupported);
  EXPECT_EQ(s.SetParameter(FourCC("colr"), sizeof tableSpec, &tableSpec), 0);
  EXPECT_EQ(CurrentColorTable(), GetCTable(40));
}

TEST(FIEContext, EnginesAreListedWithTheirIdentities) {
  FIEContextRef c = FIE_CreateContext();
  ASSERT_GE(FIE_CountEngines(c), 2);
  struct Known {
    uint32_t id;
    const char* name;
    uint32_t features, render;
  } known[] = {{2, "ATSUI", 19, 0x7707}, {5, "FreeType", 7, 0x7707}, {8, "FontMSScaler", 1, 0x7703}};
  // Engines are matched by id and not by position, so their order in the list is free. A listed
  // engine whose id is not in the table is passed over.
  for (int16_t i = 0; i < FIE_CountEngines(c); ++i) {
    FIEInfo info;
    ASSERT_EQ(FIE_GetEngineInfo(c, i, &info), 0);
    for (const Known& k : known) {
      if (k.id != info.id) continue;
      EXPECT_EQ(NameOf(info), k.name);
      EXPECT_EQ(info.featureFlags, k.features);
      EXPECT_EQ(info.renderFlags, k.render);
      EXPECT_EQ(FIE_HasEngine(c, k.id), 1);
    }
  }
  FIEInfo info;
  EXPECT_EQ(FIE_GetEngineInfo(c, FIE_CountEngines(c), &info), kFIEBadEngine);
  EXPECT_EQ(FIE_GetEngineInfo(c, -1, &info), kFIEBadEngine);
  for (uint32_t never : {0u, 4u, 6u, 7u}) EXPECT_EQ(FIE_HasEngine(c, never), 0) << never;
  // Table 72 must be current once a context exists, even if an earlier test in this process left
  // another one.
  EXPECT_EQ(CurrentColorTable(), GetCTable(72));
  FIE_DisposeContext(c);
  // Disposing of a null context or a null bitmap is allowed and does nothing harmful.
  FIE_DisposeContext(nullptr);
  EXPECT_EQ(FIE_DisposeBitmap(nullptr), 0);
}

TEST(FIEContext, EveryForwardedCallNeedsAnEngine) {
  FIEContextRef c = FIE_CreateContext();
  Str255 name = {0};
  uint8_t style = 0;
  PixMap* bitmap = nullptr;
  FIEGlyphMetrics m;
  Handle h = nullptr;
  FIEInfo info;
  FSSpec fileSpec{"/nowhere"};
  uint8_t byte = 0;
  // The calls capture the locals by reference, so the checks after the loop can see whether one of
  // them wrote to bitmap or h.
  const std::function<int32_t()> calls[] = {
      [&] { return FIE_SetEngineOption(c, FourCC("free")); },
      [&] { return FIE_GetScalerInfo(c, 0, &info); },
      [&] { return FIE_UseInstalledFonts(c); },
      [&] { return FIE_OpenFontFile(c, &fileSpec, 0); },
      [&] { return FIE_OpenFontMemory(c, "x", 1, 0); },
      [&] { return FIE_GetFontName(c, 0, name, &style); },
      [&] { return FIE_SetFont(c, name, 0, 12); },
      [&] { return FIE_SetFontID(c, 1, 0, 12); },
      [&] { return FIE_SetSize(c, 12); },
      [&] { return FIE_SetBitDepth(c, 1); },
      [&] { return FIE_SetFlag(c, 0); },
      [&] { return FIE_SetHinting(c, 1); },
      [&] { return FIE_SetOutlineFormat(c, 0); },
      [&] { return FIE_SetParameter(c, FourCC("gfrc"), 1, &byte); },
      [&] { return FIE_RenderGlyph(c, 'a', 0, &bitmap, &m); },
      [&] { return FIE_RenderGlyphIndex(c, 1, &bitmap, &m); },
      [&] { return FIE_RenderUnicode(c, 'a', &bitmap, &m); },
      [&] { return FIE_GetGlyphIndexOutline(c, 1, &h); },
      [&] { return FIE_GetUnicodeOutline(c, 'a', &h); },
      [&] { return FIE_ResetEngine(c); },
  };
  int index = 0;
  for (const auto& call : calls) {
    // Reset to a value other than the expected error before each call, so that a call which
    // returns the error without storing it is noticed.
    c->lastError = 77;
    EXPECT_EQ(call(), kFIENoEngine) << "call " << index;
    EXPECT_EQ(c->lastError, kFIENoEngine) << "call " << index;
    ++index;
  }
  // This call answers with an index and not an error code, so the lack of an engine shows as -1,
  // with the reason in lastError.
  EXPECT_EQ(FIE_GetCurrentScaler(c), -1);
  EXPECT_EQ(c->lastError, kFIENoEngine);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(h, nullptr);
  FIE_DisposeContext(c);
}

TEST(FIEContext, UnknownEnginesAreRefusedBeforeAnythingCloses) {
  FIEContextRef c = FIE_CreateContext();
  // A working engine is selected first, because the refusals below must leave it in place. If a
  // refused id closed it, the current scaler would be -1 instead of 0.
  ASSERT_EQ(FIE_SelectEngine(c, kFIEEngineKit), 0);
  for (uint32_t id : {0u, 4u, 6u, 7u, 99u}) {
    EXPECT_EQ(FIE_SelectEngine(c, id), kFIEBadEngine) << id;
    EXPECT_EQ(c->lastError, kFIEBadEngine);
    EXPECT_EQ(FIE_GetCurrentScaler(c), 0) << "the kit engine stays current after " << id;
  }
  // The kit engine: two scalers in one, and operations it lacks.
  EXPECT_EQ(FIE_SetEngineOption(c, FourCC("msct")), 0);
  EXPECT_EQ(FIE_GetCurrentScaler(c), 1);
  FIEInfo info;
  // The index passed here does not match the one FIE_GetCurrentScaler gives: choosing msct made 1
  // current, yet entry 0 describes msct. Do not use one as the other.
  EXPECT_EQ(FIE_GetScalerInfo(c, 0, &info), 0);
  EXPECT_EQ(info.id, FourCC("msct"));
  EXPECT_EQ(NameOf(info), "FontMSScaler(CT)");
  EXPECT_EQ(FIE_GetScalerInfo(c, 2, &info), kFIEBadScaler);
  // A code the kit engine lacks is refused, and the next choice still works.
  EXPECT_EQ(FIE_SetEngineOption(c, FourCC("free")), kFIEBadScaler);
  EXPECT_EQ(FIE_SetEngineOption(c, FourCC("mssc")), 0);
  EXPECT_EQ(FIE_GetCurrentScaler(c), 0);
  EXPECT_EQ(FIE_SetHinting(c, 0), kFIEUnsupported);
  EXPECT_EQ(FIE_SetBitDepth(c, 4), kFIEUnsupported);
  FIEFontMetrics metrics;
  EXPECT_EQ(FIE_SetParameter(c, FourCC("hmtx"), sizeof metrics, &metrics), kFIEUnsupported);
  FIEColorTableSpec tableSpec{8, nullptr};
  EXPECT_EQ(FIE_SetParameter(c, FourCC("colr"), 5, &tableSpec), kFIEUnsupported);
  // The refused colr call must not have touched the shared table, which is still 72 from the
  // context's creation.
  EXPECT_EQ(CurrentColorTable(), GetCTable(72));
  FIE_DisposeContext(c);
}
