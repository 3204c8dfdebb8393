// Reading the GSUB and GPOS of DejaVu Sans and EB Garamond 12 (mark
// attachment, contexts, class kerning), writing them as feature text with
// their nested lookups, and positioning a preview line of 512 glyphs with
// DejaVu Sans's kerning.
#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>

#include "opentype/ot_data.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLayoutFonts[] = {kFont, "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"};

// Walks the font's sfnt table directory: a 12-byte header with the table count at byte 4, then
// 16-byte records holding the tag at 0, the offset at 8 and the length at 12, so record 2 starts
// at byte 44. An unreadable file, a missing tag or a range past the file's end gives an empty
// vector, which callers take as a reason to skip.
std::vector<uint8_t> Table(const char* tag, const char* font = kFont) {
  std::vector<uint8_t> file;
  if (!vx::ReadWholeFile(font, &file) || file.size() < 12) return {};
  for (uint16_t i = 0; i < vx::GetU16BE(file.data() + 4); ++i) {
    const uint8_t* rec = file.data() + 12 + 16 * i;
    if (rec + 16 > file.data() + file.size()) break;
    if (std::memcmp(rec, tag, 4) != 0) continue;
    uint32_t off = vx::GetU32BE(rec + 8), len = vx::GetU32BE(rec + 12);
    // The sum is taken in 64 bits: in 32, an offset of 0xFFFFFFF0 plus a length of 0x20 would wrap
    // to 0x10 and pass the check.
    if (uint64_t(off) + len <= file.size()) return {file.begin() + off, file.begin() + off + len};
  }
  return {};
}

void ReadBoth(OT_DATA& data, std::vector<uint8_t>& gpos, std::vector<uint8_t>& gsub) {
  data.ReadTable(gpos.data(), uint32_t(gpos.size()), OT_KIND_GPOS, nullptr);
  data.ReadTable(gsub.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr);
}

void BM_ReadAndWriteFeatureText(benchmark::State& state) {
  const char* font = kLayoutFonts[state.range(0)];
  std::vector<uint8_t> gpos = Table("GPOS", font), gsub = Table("GSUB", font);
  if (gpos.empty() || gsub.empty()) return state.SkipWithError("the font is not installed");
  state.SetLabel(std::strrchr(font, '/') + 1);
  for (auto _ : state) {
    // A new object for each run, so no run adds to the lookups of the one before; the table bytes
    // were loaded outside the loop, which keeps file reading out of the time.
    OT_DATA data;
    ReadBoth(data, gpos, gsub);
    data.NameClasses();
    data.BuildFeatureCode(true);
    std::ostringstream out;
    data.WriteFeatureCode(out, "");
    data.WriteNestedLookups(out);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_ReadAndWriteFeatureText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KernA512GlyphLine(benchmark::State& state) {
  std::vector<uint8_t> gpos = Table("GPOS"), gsub = Table("GSUB");
  if (gpos.empty() || gsub.empty()) return state.SkipWithError("DejaVu Sans is not installed");
  OT_DATA data;
  ReadBoth(data, gpos, gsub);
  OT_COVERAGE run;
  const uint16_t ids[] = {36, 57, 55, 82, 58, 68};  // A V T o W a in DejaVu Sans
  // 512 is 85 rounds of the six ids and two more, so the line ends in A V.
  for (int i = 0; i < 512; ++i) {
    OT_GLYPHREF g;
    OT_GLYPHREF::Resolve(g, nullptr, ids[i % 6]);
    run.glyphs.push_back(g);
  }
  std::vector<OT_POSITION> records(run.glyphs.size());
  for (auto _ : state) {
    // Each run starts from zeroed records, or adjustments from the last run could carry over; this
    // reset is part of the measured time.
    for (size_t i = 0; i < records.size(); ++i) records[i] = OT_POSITION{run.glyphs[i].glyphId, 0, 0, 0, 0};
    // The list holds the lookups of both tables, so the GSUB ones are passed over here.
    for (auto& lookup : data.lookups)
      if (lookup->tableKind == OT_KIND_GPOS) lookup->Position(run, records.data(), int32_t(records.size()), data, 0);
    benchmark::DoNotOptimize(records[0].xAdvance);
  }
}
BENCHMARK(BM_KernA512GlyphLine)->Unit(benchmark::kMillisecond);

}  // namespace
