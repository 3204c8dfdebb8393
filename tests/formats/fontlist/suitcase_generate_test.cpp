// A multiple-master font generated into a suitcase: a family per master and
// per design position, the LWFN file beside it with its design resource.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/blnd.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/mac_suit.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/finder_info.h"
#include "platform/resource_map.h"
#include "platform/resources.h"
#include "support/mm_design_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

TEST(SuitcaseGenerate, MultipleMasterFontBecomesAFamilyPerMasterAndPosition) {
  TempDir dir;
  ResetFontList();
  FONT* font = NewTestMMFont();
  AppendTwoMasterRect(*font, "L", 76, {100, 0, 400, 700}, {100, 0, 500, 700});
  MMINSTANCE heavy{};
  heavy.position[0] = 800;
  font->instances.Append(&heavy, 1);
  TheFontList().interactive = 0;
  TheFontList().AddFont(font, (dir / "TestMM.kzd").c_str());

  const std::string out = dir / "TestMM.dfont";
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().Count() - 1, out.c_str(), 0, -1), 0)
      << TheFontList().failureDetail;

  // Two masters, the current position (550) and the instance (800).
  CMacOSXSuitcase suitcase(out, fsRdPerm);
  ASSERT_EQ(suitcase.status, 0);
  ASSERT_EQ(suitcase.GetFamilyCount(), 4);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    const CMacFOND* f = suitcase.GetFOND(i);
    names.push_back(f->name);
    EXPECT_NE(f->FindAssoc(0, 10), nullptr) << f->name;  // the 10-point strike
    ASSERT_NE(f->FindWidth(0), nullptr) << f->name;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "%MTestMM_200"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "%MTestMM_900"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "TestMM_800_Wt"), names.end());
  // The bold master's I is wider than the light one's.
  const CMacFOND* light = suitcase.FindFONDByName("%MTestMM_200");
  const CMacFOND* bold = suitcase.FindFONDByName("%MTestMM_900");
  ASSERT_TRUE(light && bold);
  const int i = 'I' - light->firstChar;
  EXPECT_LT(light->FindWidth(0)->widths[size_t(i)], bold->FindWidth(0)->widths[size_t(i)]);

  // Generated again into the same suitcase, the families keep their IDs
  // (they are replaced, not joined by new ones).
  std::vector<std::pair<std::string, int16_t>> ids;
  for (int k = 0; k < 4; ++k) ids.push_back({suitcase.GetFOND(k)->name, suitcase.GetFOND(k)->familyId});
  std::sort(ids.begin(), ids.end());
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().Count() - 1, out.c_str(), 0, -1), 0)
      << TheFontList().failureDetail;
  CMacOSXSuitcase again(out, fsRdPerm);
  ASSERT_EQ(again.GetFamilyCount(), 4);
  std::vector<std::pair<std::string, int16_t>> idsAgain;
  for (int k = 0; k < 4; ++k) idsAgain.push_back({again.GetFOND(k)->name, again.GetFOND(k)->familyId});
  std::sort(idsAgain.begin(), idsAgain.end());
  EXPECT_EQ(idsAgain, ids);

  // Another reader lists the four families.
  const std::string listed = RunCapture({"/usr/bin/showfond", out}, true);
  for (const std::string& n : names) EXPECT_NE(listed.find(n), std::string::npos) << n << "\n" << listed;

  // The LWFN file holds the design, and FreeType reads its font as a
  // multiple-master font.
  const std::string lwfn = dir / "TestMM";
  CMacXBLND blnd(lwfn, false);
  ASSERT_EQ(blnd.status, 0);
  ASSERT_NE(blnd.design, nullptr);
  EXPECT_EQ(blnd.design->masterCount, 2);
  EXPECT_EQ(blnd.positions.size(), 2u);
  std::vector<uint8_t> pfb;
  ASSERT_EQ(ReadLWFN(lwfn, &pfb), 0);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, pfb.data(), FT_Long(pfb.size()), 0, &face), 0);
  FT_Multi_Master mm;
  EXPECT_EQ(FT_Get_Multi_Master(face, &mm), 0);
  EXPECT_EQ(mm.num_designs, 2u);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // Written as a printer font file alone, it takes the bundle and icons of
  // the data folder's template: fontTools lists them, and our reader finds
  // the file's type and creator.
  const std::string alone = dir / "TestMMAlone";
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().Count() - 1, alone.c_str(), 0, 23), 0)
      << TheFontList().failureDetail;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import io, struct, sys\n"
                        "from fontTools.misc.macRes import ResourceReader\n"
                        "d = open(sys.argv[1], 'rb').read()\n"
                        "n = struct.unpack('>H', d[24:26])[0]\n"
                        "e = [struct.unpack('>III', d[26 + 12 * i:38 + 12 * i]) for i in range(n)]\n"
                        "fork = [d[o:o + l] for k, o, l in e if k == 2][0]\n"
                        "r = ResourceReader(io.BytesIO(fork))\n"
                        "print(sorted(t for t in r.keys() if t != 'POST'), [x.id for x in r['icl8']])\n",
                        vx::AppleDoubleCompanion(alone)}),
            "['BNDL', 'FREF', 'ICN#', 'RORA', 'icl8', 'ics#', 'vers'] [128, -16455]\n");
  OSType type = 0, creator = 0;
  ASSERT_EQ(vx::GetFinderTypeCreator(alone, &type, &creator), noErr);
  EXPECT_EQ(type, FourCC("LWFN"));
  EXPECT_EQ(creator, FourCC("RORA"));

  // Opened again, a master's face takes the design and the named positions
  // from the LWFN file.
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(out.c_str(), &index, 0), 0) << TheFontList().failureDetail;
  const FONT* back = TheFontList().GetCurrentFont();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->design, nullptr);
  EXPECT_EQ(back->design->masterCount, 2);
  EXPECT_EQ(back->design->map[0][1].design, 900);
  ASSERT_EQ(back->instances.count, 2);
  EXPECT_EQ(back->instances.data[1].position[0], 800);
  ResetFontList();
}
