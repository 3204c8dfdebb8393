/*
 * Sends option records through .reg files: ExportOptionsFile writes one, ImportOptionsFile reads
 * it into another record, and the tests compare file text and fields. A CAppPreferences over a
 * TempDir stands between the two; it carries an export from BeginOptionsExport to EndOptionsExport
 * and holds a list of imported values that must be empty again after an import. Hand-written and
 * randomly damaged inputs pin down what the reader accepts, skips or refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "framework/settings/app_preferences.h"
#include "framework/settings/options.h"
#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

namespace {

const char* kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Veltrax\\Quenfield 5\\Options]\r\n";

}  // namespace

TEST(OptionsReg, ExportWritesTheHeaderAndOneLinePerKey) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  std::strcpy(o.DSIG_Password, "hunter2");
  std::string message;
  ASSERT_TRUE(ExportOptionsFile(o, (tmp / "all.reg").c_str(), &message, &app)) << message;
  std::string text = ReadAll(tmp / "all.reg");
  ASSERT_EQ(text.compare(0, std::strlen(kHead), kHead), 0);
  std::string rest = text.substr(std::strlen(kHead));
  // 34 is the length of this whole line: 17 for the quoted key, 1 for the equals sign, 14 for
  // "dword:" with eight digits, 2 for CR LF. Comparing at position 0 also fixes which key comes
  // first.
  EXPECT_EQ(rest.compare(0, 34, "\"UnicodeKeyboard\"=dword:00000000\r\n"), 0);
  // Negative numbers are written in 32-bit two's complement: -400 becomes 2^32 - 400, which is
  // FFFFFE70.
  EXPECT_NE(rest.find("\"FitDescender\"=dword:FFFFFE70\r\n"), std::string::npos);
  EXPECT_NE(rest.find("\"PaintTextFont\"=\"sans-serif\"\r\n"), std::string::npos);
  EXPECT_NE(rest.find("\"CustomDict\"=\"*\"\r\n"), std::string::npos);
  EXPECT_NE(rest.find("\"AutohintingHRatio\"=\"2.00\"\r\n"), std::string::npos);
  // Neither the password nor the suitcase policy leaves the program.
  EXPECT_EQ(text.find("DSIG_Password"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("PreferredScaler"), std::string::npos);
  EXPECT_EQ(text.find("NFNTSizes"), std::string::npos);
  size_t lines = 0;
  for (size_t i = 0; (i = rest.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
  // One line for each of the 335 option keys except the password. A change to the key list has to
  // be followed here and in options_test.cpp.
  EXPECT_EQ(lines, 335u - 1);
  // Every line ends in CR LF; no bare LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  // The export went to the file only: the store's option values are unchanged.
  EXPECT_EQ(app.GetProfileStore().GetKeyCount("Options"), 0);
}

TEST(OptionsReg, EveryExportedKeyImportsBack) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  // The fields set here cover the different written forms: signed numbers, a colour, a scaled
  // number, a ratio, UTF-8 text, the dictionary and one element of an array.
  o.FitDescender = -400;
  o.DuplicateY = -3;
  o.ColorEcho = OPTIONCOLOR{0x10, 0x20, 0x30, 0x40};
  o.QuickZoomScale = 1.5;
  o.AutohintingVRatio = 3.25;
  std::strcpy(o.PreviewSecondLine, "Hamburgefonstiv \xC3\xA9");
  // Seven characters and the terminator fill the eight bytes exactly.
  o.CustomDict = new char[8];
  std::strcpy(o.CustomDict, "{'x':1}");
  o.MetricsShowTable[2] = 1;
  std::strcpy(o.DSIG_Password, "in memory");
  ASSERT_TRUE(ExportOptionsFile(o, (tmp / "o.reg").c_str(), nullptr, &app));
  OPTIONS back;
  // Neither of these two fields is in the file, yet they fare differently: the password in memory
  // is kept, while the scaler is loaded from the store, so "mssc" gives way to "cool".
  std::strcpy(back.DSIG_Password, "kept");
  back.PreferredScaler = FourCC("mssc");
  std::string message;
  ASSERT_TRUE(ImportOptionsFile(back, (tmp / "o.reg").c_str(), &message, &app)) << message;
  EXPECT_TRUE(message.empty()) << message;
  EXPECT_EQ(back.FitDescender, -400);
  EXPECT_EQ(back.DuplicateY, -3);
  EXPECT_EQ(back.ColorEcho, o.ColorEcho);
  EXPECT_DOUBLE_EQ(back.QuickZoomScale, 1.5);
  EXPECT_DOUBLE_EQ(back.AutohintingVRatio, 3.25);
  EXPECT_STREQ(back.PreviewSecondLine, o.PreviewSecondLine);
  ASSERT_NE(back.CustomDict, nullptr);
  EXPECT_STREQ(back.CustomDict, "{'x':1}");
  EXPECT_EQ(back.MetricsShowTable[2], 1);
  EXPECT_STREQ(back.DSIG_Password, "kept");
  EXPECT_EQ(back.PreferredScaler, FourCC("cool"));  // from the store, which the export wrote
  EXPECT_EQ(app.GetImportCount(), 0);               // the import list is cleared afterwards
}

// Texts holding quotes, backslashes and UTF-8 are written escaped and read
// back whole; a second export of the imported record is the same file.
TEST(OptionsReg, TextsWithQuotesAndBackslashesReadBackWhole) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  std::strcpy(o.PreviewSecondLine, "say \"hi\" \\ C:\\dir\\ \xC3\xA9\xE2\x82\xAC");
  std::strcpy(o.PaintTextFont, "\\");
  std::strcpy(o.FileOpenSample, "\"");
  ASSERT_TRUE(ExportOptionsFile(o, (tmp / "a.reg").c_str(), nullptr, &app));
  // The text is a single backslash. Escaping makes it two in the file, and this literal doubles
  // each of them once more.
  EXPECT_NE(ReadAll(tmp / "a.reg").find("\"PaintTextFont\"=\"\\\\\"\r\n"), std::string::npos);
  OPTIONS back;
  back.SetDefaults();
  std::string message;
  ASSERT_TRUE(ImportOptionsFile(back, (tmp / "a.reg").c_str(), &message, &app)) << message;
  EXPECT_STREQ(back.PreviewSecondLine, o.PreviewSecondLine);
  EXPECT_STREQ(back.PaintTextFont, "\\");
  EXPECT_STREQ(back.FileOpenSample, "\"");
  ASSERT_TRUE(ExportOptionsFile(back, (tmp / "b.reg").c_str(), nullptr, &app));
  // Comparing whole files extends the check from the three texts above to the other exported keys.
  EXPECT_EQ(ReadAll(tmp / "a.reg"), ReadAll(tmp / "b.reg"));
  // A backslash before any other character stands for itself.
  WriteAll(tmp / "c.reg", std::string(kHead) + "\"PaintTextFont\"=\"a\\b\\\"c\"\r\n");
  ASSERT_TRUE(ImportOptionsFile(back, (tmp / "c.reg").c_str(), &message, &app)) << message;
  EXPECT_STREQ(back.PaintTextFont, "a\\b\"c");
}

TEST(OptionsReg, ParserCases) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  const std::string head = kHead;
  // In these rows ok stays true when a line is merely skipped: an unknown key or a value of the
  // wrong kind is named in the message. It is false for a refused header or section and for a file
  // that yields no value, such as the nine-digit number, which does not fit in 32 bits.
  const struct {
    const char* what;
    std::string text;
    bool ok;
    int32_t shift10;  // Shift10 after loading (10 when not applied)
    int32_t backup;   // Backup after loading (1 when not applied)
    const char* messagePart;
  } cases[] = {
      {"lower-case hex", head + "\"Shift10\"=dword:0000000a\r\n", true, 10, 1, ""},
      {"hex: form", head + "\"Shift10\"=hex:0b\r\n\"Backup\"=dword:00000000\r\n", true, 11, 0, ""},
      {"other company",
       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other\\X\\Options]\n"
       "\"Shift10\"=dword:0000000C\n",
       true, 12, 1, ""},
      {"REGEDIT4 header",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Veltrax\\Quenfield 5\\Options]\r\n"
       "\"Shift10\"=dword:0000000C\r\n",
       false, 10, 1, "Windows Registry"},
      {"wrong section",
       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n"
       "\"Shift10\"=dword:0000000C\r\n",
       false, 10, 1, "HKEY_CURRENT_USER"},
      {"no values", head, false, 10, 1, "no settings"},
      {"one line only", "Windows Registry Editor Version 5.00", false, 10, 1, "one line"},
      {"empty", "", false, 10, 1, "empty"},
      {"number line without colon ends the reading",
       head + "\"Shift10\"=dword:0000000D\r\n\"Backup\"=dword\r\n\"EditRulers\"=dword:00000000\r\n", true, 13, 1,
       "line 5"},
      {"unknown key", head + "\"NoSuchOption\"=dword:00000001\r\n\"Shift10\"=dword:0000000E\r\n", true, 14, 1,
       "NoSuchOption"},
      {"number for a text key", head + "\"PaintTextFont\"=dword:00000001\r\n", true, 10, 1, "PaintTextFont"},
      {"text for a number key", head + "\"Shift10\"=\"12\"\r\n", true, 10, 1, "Shift10"},
      {"quote inside a text", head + "\"PaintTextFont\"=\"Ar\"ial\"\r\n\"Shift10\"=dword:0000000F\r\n", true, 15, 1,
       ""},
      {"too large a number", head + "\"Shift10\"=dword:100000000\r\n", false, 10, 1, "no readable number"},
  };
  for (const auto& c : cases) {
    WriteAll(tmp / "in.reg", c.text);
    // The record is new for each row but app is shared, so a value left over from an earlier
    // import would show up here.
    OPTIONS o;
    std::string message;
    EXPECT_EQ(ImportOptionsFile(o, (tmp / "in.reg").c_str(), &message, &app), c.ok) << c.what;
    EXPECT_EQ(o.Shift10, c.shift10) << c.what;
    EXPECT_EQ(o.Backup, c.backup) << c.what;
    EXPECT_EQ(o.EditRulers, 1) << c.what;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.what << ": " << message;
    // The text ends at the first unescaped quote, which gives "Ar". The rest of that line is
    // dropped, and the next line still sets Shift10 to 15.
    if (std::string(c.what) == "quote inside a text") {
      EXPECT_STREQ(o.PaintTextFont, "Ar");
    }
  }
  OPTIONS o;
  std::string message;
  EXPECT_FALSE(ImportOptionsFile(o, (tmp / "missing.reg").c_str(), &message, &app));
  EXPECT_NE(message.find("cannot be opened"), std::string::npos);
}

TEST(OptionsReg, FailedExportLeavesTheOldFile) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  std::string message;
  // The export does not create missing folders; it fails and gives a reason.
  EXPECT_FALSE(ExportOptionsFile(o, (tmp / "no/such/folder/o.reg").c_str(), &message, &app));
  EXPECT_FALSE(message.empty());
  // An export that is begun but never ended leaves the existing file alone.
  WriteAll(tmp / "old.reg", "old");
  ASSERT_EQ(app.BeginOptionsExport((tmp / "old.reg").c_str()), 1);
  app.WriteOptionInt("Shift10", 3);
  EXPECT_EQ(ReadAll(tmp / "old.reg"), "old");
  ASSERT_TRUE(app.EndOptionsExport());
  EXPECT_NE(ReadAll(tmp / "old.reg").find("\"Shift10\"=dword:00000003"), std::string::npos);
  // The one entry is old.reg, so the settings file has not been written at this point either.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);  // no leftovers
}

TEST(OptionsReg, BinaryReaderCopiesAtMostTheBuffer) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  app.GetProfileStore().WriteBinary("Options", "Blob", "abcdef", 6);
  char buf[4] = {'x', 'x', 'x', 'x'};
  // On entry size is the capacity of the buffer, on return the number of bytes copied. The result
  // is 1 even though six bytes were cut to four, so it does not tell a caller about the cut.
  uint32_t size = sizeof buf;
  EXPECT_EQ(app.GetOptionBinary("Blob", buf, &size), 1);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  size = sizeof buf;
  EXPECT_EQ(app.GetOptionBinary("Missing", buf, &size), 0);
  EXPECT_EQ(size, 0u);
  // For a missing key the buffer is touched too: its first byte changes from 'x' to zero, so old
  // content is not taken for a value.
  EXPECT_EQ(buf[0], 0);
}

TEST(OptionsReg, MutatedFilesNeverBreakTheImport) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  o.CustomDict = new char[8];
  std::strcpy(o.CustomDict, "{'x':1}");
  ASSERT_TRUE(ExportOptionsFile(o, (tmp / "o.reg").c_str(), nullptr, &app));
  const std::string good = ReadAll(tmp / "o.reg");
  // The fixed seed repeats the same edits on each run, so a failing round can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 120; ++round) {
    std::string text = good;
    for (int e = 0; e < 3; ++e) {
      // The position is drawn from the current size because an earlier edit may have shortened the
      // text. Three edits remove at most 120 bytes of a file with 334 value lines, so the divisor
      // cannot become zero.
      size_t at = rng() % text.size();
      // An edit either overwrites one byte with a character that matters to the parser, including
      // a zero byte at index 5 of the literal, or cuts out 1 to 40 bytes. Near the end, erase
      // removes just what is left.
      if (rng() % 2)
        text[at] = "\"=:\r\n\0x"[rng() % 7];
      else
        text.erase(at, 1 + rng() % 40);
    }
    WriteAll(tmp / "m.reg", text);
    OPTIONS back;
    std::string message;
    // The result is ignored, since a damaged file may load in part or be refused. What must hold
    // either way is that the import list is emptied and that the text still ends inside its array.
    ImportOptionsFile(back, (tmp / "m.reg").c_str(), &message, &app);
    ASSERT_EQ(app.GetImportCount(), 0);
    ASSERT_LT(std::strlen(back.PaintTextFont), sizeof back.PaintTextFont);
  }
}
