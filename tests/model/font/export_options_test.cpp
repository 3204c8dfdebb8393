/*
 * Exercises export settings both as a tagged byte record in a pack stream and as values taken from
 * the user preferences. A record holds tags, each followed by its number, and closes with tag 100;
 * reading changes just the fields whose tags occur, so an object keeps its earlier values where a
 * record is short. The last test carries preferences into the TrueType info instead.
 */
#include "model/font/export_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/pack_stream.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/tt_info.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"

TEST(ExportOptions, RoundTripAndStoredForm) {
  EXPORTOPTIONS a;
  a.FitDescender = -321;
  a.AutohintingHRatio = 1.23456;
  a.DuplicateY = -7;
  a.ExpandKernFlags = 0xFFFF;
  a.ExpandKernCodepage = 3;
  a.T1Unicode = 0;
  PACKSTREAM s;
  s.Create(16);
  s.grow = 1;
  ASSERT_EQ(a.Write(s), 1);
  EXPECT_EQ(s.start[0], 1);                    // first tag
  EXPECT_EQ(s.start[s.GetLength() - 1], 100);  // end tag
  EXPORTOPTIONS b;
  b.FitDescender = 0;
  PACKSTREAM r;
  r.Attach(s.start, s.GetLength());
  ASSERT_EQ(b.Read(r), 1);
  EXPECT_EQ(b.FitDescender, -321);
  EXPECT_DOUBLE_EQ(b.AutohintingHRatio, 1.2346);  // four decimals
  EXPECT_DOUBLE_EQ(b.AutohintingVRatio, 2.0);
  EXPECT_EQ(b.DuplicateY, -7);
  EXPECT_EQ(b.ExpandKernFlags, 0xFFFF);
  EXPECT_EQ(b.ExpandKernCodepage, 3);
  EXPECT_EQ(b.T1Unicode, 0);
  EXPECT_EQ(b.TTHHintingOptions, 0xFF07);
  r.Detach();
}

TEST(ExportOptions, ShortAndUnknownSequences) {
  EXPORTOPTIONS o;
  o.FitAscender = 5;
  uint8_t endOnly[] = {100};
  PACKSTREAM s;
  s.Attach(endOnly, 1);
  EXPECT_EQ(o.Read(s), 1);
  EXPECT_EQ(o.FitAscender, 5);
  // A newer tag ends the record without error; what came before stays.
  uint8_t newer[] = {3, 139 + 7, 116, 139, 1, 139 + 9};
  // Small numbers take one byte, 139 plus the value: tag 3 reads 7, tag 116 stops the reading, and
  // the 9 after tag 1 does not reach FitAscender.
  s.Attach(newer, sizeof newer);
  EXPECT_EQ(o.Read(s), 1);
  EXPECT_EQ(o.AutoMetricsLeft, 7);
  EXPECT_EQ(o.FitAscender, 5);
  // Cut records fail: no end tag, or a number cut short.
  uint8_t cut[] = {1, 139 + 9};
  s.Attach(cut, sizeof cut);
  EXPECT_EQ(o.Read(s), 0);
  // A failed read is not rolled back: the 9 was stored before the missing end tag was noticed.
  EXPECT_EQ(o.FitAscender, 9);
  uint8_t cutNumber[] = {1, 247};
  // 247 opens a two-byte number whose second byte is missing, so FitAscender is left as it was.
  s.Attach(cutNumber, sizeof cutNumber);
  EXPECT_EQ(o.Read(s), 0);
  EXPECT_EQ(o.FitAscender, 9);
  s.Detach();
}

TEST(ExportOptions, TakesPreferences) {
  TempDir dir;
  dir.Write("a.cpg", "%%VELTRAX CODEPAGE: 1; MS Windows 1250 Eastern European\n");
  dir.Write("b.cpg", "%%VELTRAX CODEPAGE: 1; MS Windows 1252 Latin 1\n");
  ASSERT_EQ(LoadCodePagesFromFolders({dir.path()}), 1);
  OPTIONS prefs;
  prefs.SetDefaults();
  prefs.FitDescender = -250;
  prefs.ExpandKernFlags = 1;
  std::snprintf(prefs.ExpandKernCodepage, sizeof prefs.ExpandKernCodepage, "%s", "MS Windows 1250 Eastern European");
  EXPORTOPTIONS o;
  o.LoadDefaults(prefs);
  EXPECT_EQ(o.FitDescender, -250);
  EXPECT_EQ(o.ExpandKernCodepage, FindCodePage("MS Windows 1250 Eastern European", false));
  EXPECT_GE(o.ExpandKernCodepage, 0);
  prefs.ExpandKernFlags = 5;
  o.LoadDefaults(prefs);
  // The code page name is still set; flag value 5 instead of 1 is what yields -1.
  EXPECT_EQ(o.ExpandKernCodepage, -1);
  FreeCodePages();
}

TEST(ExportOptions, TrueTypeDefaultsFromPreferences) {
  OPTIONS prefs;
  prefs.SetDefaults();
  prefs.EmbeddingType = 8;
  prefs.TTEAddCharacters = 0;
  TTINFO t;
  t.Reset(1000, TTInfoDefaultsFromOptions(prefs));
  EXPECT_EQ(t.os2_fs_type, 8u);
  EXPECT_EQ(t.head_flags, 0x20000u);
  prefs.TTEAddCharacters = 1;
  t.Reset(1000, TTInfoDefaultsFromOptions(prefs));
  // TTEAddCharacters adds the bit 0x40000 to the 0x20000 seen above.
  EXPECT_EQ(t.head_flags, 0x60000u);
}
