/*
 * Exercises the list of open fonts together with the native documents behind it: recognizing file
 * kinds, opening, saving with a backup, and swapping fonts to temporary documents when too many
 * are loaded. The tests share the list returned by TheFontList(), so they reset it around their
 * work. Files go into a folder made for each test, while swapped fonts go into a private temporary
 * folder. Failures are provoked with cut files, missing paths and a file size limit, and the
 * checks then look at what is left on disk and in memory.
 */
#include "formats/fontlist/open_font_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "formats/fontlist/file_results.h"
#include "formats/native/kzd_file.h"
#include "formats/native/native_save.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/native_test_fonts.h"
#include "test_paths.h"

namespace fs = std::filesystem;
using namespace nativetest;

namespace {

// Makes a font with one glyph "a", enough to be written out and recognized by name when it is read
// back. The caller must pass it on to an owner; the tests give it to AddFont or a unique_ptr.
FONT* NamedFont(const char* name) {
  FONT* f = new FONT(1);
  StrAssign(&f->info.font_name, name);
  GLYPH* g = new GLYPH(1);
  g->SetName("a", false);
  f->glyphs->Append(&g, 1);
  return f;
}

// A private folder for one test, removed afterwards.
class NativeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vxnativeXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    ResetFontList();
  }
  void TearDown() override {
    // The list goes first because its fonts may still have temporary documents in the private
    // folder that is removed next.
    ResetFontList();
    RemovePrivateTempFolder();
    std::error_code ec;
    // With an error code the removal does not throw, so a cleanup problem cannot end the test run.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// Counts regular files directly in the folder, which exposes temporary files that a save left
// behind.
size_t FilesIn(const fs::path& dir) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

}  // namespace

TEST(FileKinds, ByExtensionThenByContent) {
  struct {
    const char* name;
    int kind;
  } cases[] = {{"a.kzd", 0},  {"A.PFB", 1},  {"x.ps", 2},  {"x.bak", 0}, {"x.TTF", 3},
               {"x.otf", 6},  {"x.kza", 4},  {"x.cid", 5}, {"x.vxw", 7}, {"x.tte", 10},
               {"x.ttc", 11}, {"x.ikv", 12}, {"x.ik", 8},  {"x.pnt", 9}, {"x.dfont", 31}};
  // These names need no file on disk: the extension settles the kind, in either letter case.
  for (const auto& c : cases) EXPECT_EQ(OPENFONTLIST::KindFromExtension(c.name), c.kind) << c.name;

  char pattern[] = "/tmp/vxkindXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  fs::path dir = pattern;
  std::unique_ptr<FONT> font(MakeRichFont());
  std::string document = WriteToBytes(font.get());
  // These names have no extension that settles the kind, so the first bytes must. Where a length
  // is passed to std::string it keeps the zero bytes: the Type 1 sample has 6 header bytes and 14
  // characters, 20 in all.
  struct {
    const char* name;
    std::string bytes;
    int kind;
  } files[] = {
      {"doc", document, 0},
      {"older.dat", std::string("\xFF\x4E\x56\x53\x0A\x0D\x01", 7) + std::string(40, '\0'), 4},
      {"font.bin", std::string("\x80\x01\x10\x00\x00\x00%!PS-AdobeFont", 20), 1},
      {"font.txt", "%!PS-AdobeFont-1.0: Test 001\n", 2},
      {"sfnt", std::string("\x00\x01\x00\x00\x00\x0A", 6), 3},
      {"cff", "OTTO\x00\x0A", 6},
      {"coll", "ttcf\x00\x01", 11},
      {"nothing", "hello world, this is text", -1},
  };
  for (const auto& f : files) {
    WriteAll(dir / f.name, f.bytes);
    EXPECT_EQ(OPENFONTLIST::KindFromExtension((dir / f.name).c_str()), f.kind) << f.name;
  }
  // A file that cannot be read gives -1, the same as unknown content.
  EXPECT_EQ(OPENFONTLIST::KindFromExtension((dir / "missing").c_str()), -1);
  fs::remove_all(dir);
}

TEST_F(NativeFiles, OpenSaveAndReopen) {
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  std::unique_ptr<FONT> rich(MakeRichFont());
  fs::path path = dir / "Rich.kzd";
  std::string why;
  ASSERT_EQ(SaveNativeDocument(rich.get(), path.c_str(), -1, true, &why), 1) << why;
  EXPECT_FALSE(fs::exists(dir / "Rich.kzdak"));  // nothing to back up yet

  // Starts at a value the call is not expected to store, so the -1 after a fresh open is known to
  // come from OpenFont.
  int index = -2;
  ASSERT_EQ(list.OpenFont(path.c_str(), &index, -1), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.current, 0);
  // The same file is open already; the name in other letter case is
  // another file (here none).
  EXPECT_EQ(list.OpenFont((dir / "." / "Rich.kzd").c_str(), &index, -1), kOpenHandled);
  // The "." makes the path text differ, yet it names the same file. OpenFont reports the position
  // of the font already open and adds nothing.
  EXPECT_EQ(index, 0);
  std::string upper = (dir / "RICH.KZD").string();
  EXPECT_EQ(list.OpenFont(upper.c_str(), &index, -1), kOpenFileError);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list.Count(), 1);

  // Saving over the document keeps the old one as the backup.
  std::string before = ReadAll(path);
  FONT* open = list.GetFont(0);
  // An edit makes the new bytes differ from the old ones, so document and backup can be told apart
  // below.
  StrAssign(&open->info.family_name, "Changed");
  open->SetModified(1);
  ASSERT_EQ(list.GenerateFont(0, path.c_str(), 0, -1), 0);
  EXPECT_EQ(ReadAll(dir / "Rich.kzdak"), before);
  EXPECT_NE(ReadAll(path), before);
  // A successful save to the font's own document clears its modified mark.
  EXPECT_EQ(list.GetFont(0)->modified, 0);
  EXPECT_EQ(FilesIn(dir), 2u);  // no temporary files left

  // A document written again from what was read is the same.
  fs::path copy = dir / "copy.kzd";
  ASSERT_EQ(list.GenerateFont(0, copy.c_str(), 0, -1), 0);
  // The comparison is byte for byte, so writing must give the same output each time and must not
  // depend on the file name.
  EXPECT_EQ(ReadAll(copy), ReadAll(path));
}

TEST_F(NativeFiles, SaveKeepsTheDocumentsPermissions) {
  std::unique_ptr<FONT> font(NamedFont("Shared"));
  fs::path path = dir / "Shared.kzd";
  std::string why;
  // With this mask a new file gets 0666 without 027, which is 0640. The former mask is put back
  // right after the save so that it does not affect later files.
  const mode_t mask = umask(027);
  ASSERT_EQ(SaveNativeDocument(font.get(), path.c_str(), -1, true, &why), 1) << why;
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The document now has a mode of its own. The next save writes a new file, which must take over
  // 0644, and the backup must have it too.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(SaveNativeDocument(font.get(), path.c_str(), -1, true, &why), 1) << why;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(stat((dir / "Shared.kzdak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(FilesIn(dir), 2u);
}

TEST_F(NativeFiles, FailedSaveLeavesTheOldDocument) {
  std::unique_ptr<FONT> rich(MakeRichFont());
  fs::path path = dir / "Doc.kzd";
  std::string why;
  ASSERT_EQ(SaveNativeDocument(rich.get(), path.c_str(), -1, true, &why), 1);
  std::string old = ReadAll(path);
  // The existing backup must survive as well, so a save may replace it only once the new document
  // is complete.
  WriteAll(dir / "Doc.kzdak", "older backup");
  // Make the font larger than the space left.
  for (int i = 0; i < 40; ++i) {
    // Forty more outlines make the new document outgrow the old one by more than the 100 bytes
    // allowed below, so the write fails partway.
    GLYPH* g = new GLYPH(2);
    AddBox(*g, 0, 0, 500, 700);
    rich->glyphs->Append(&g, 1);
  }
  rich->modified = 1;
  // release() hands the font to the list, and the path makes Doc.kzd its document.
  TheFontList().AddFont(rich.release(), path.c_str());
  {
    // The limit lasts only for this block, so the checks after it run without it.
    FileSizeLimit full(old.size() + 100);
    EXPECT_EQ(TheFontList().GenerateFont(0, path.c_str(), 0, 0), kGenerateFailed);
  }
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(ReadAll(dir / "Doc.kzdak"), "older backup");
  EXPECT_EQ(FilesIn(dir), 2u);
  // The mark stays set, since the edits exist only in memory.
  EXPECT_EQ(TheFontList().GetFont(0)->modified, 1);
  // A missing folder is refused before anything is written.
  EXPECT_EQ(TheFontList().GenerateFont(0, (dir / "no" / "x.kzd").c_str(), 0, -1), kGenerateBadPath);
  // Native, Type 1 and other kinds are chosen by extension here too, and .cid is one that cannot
  // be written.
  EXPECT_EQ(TheFontList().GenerateFont(0, (dir / "x.cid").c_str(), 0, -1), kNotSupported);
  // The list holds a single font, so index 5 names none.
  EXPECT_EQ(TheFontList().GenerateFont(5, (dir / "x.kzd").c_str(), 0, -1), kGenerateNoFont);
}

TEST_F(NativeFiles, OpenErrors) {
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  std::unique_ptr<FONT> rich(MakeRichFont());
  std::string bytes = WriteToBytes(rich.get());
  // Half a document keeps a valid beginning, so it is recognized as native and fails only while
  // being read.
  WriteAll(dir / "cut.kzd", bytes.substr(0, bytes.size() / 2));
  WriteAll(dir / "x.cid", "x");
  WriteAll(dir / "x.ttc", "x");
  WriteAll(dir / "x.what", "plain text");
  struct {
    fs::path path;
    int code;
  } cases[] = {{dir / "cut.kzd", kOpenNativeError},
               {dir / "missing.kzd", kOpenFileError},
               {dir / "x.cid", kOpenNoCid},
               {dir / "x.ttc", kOpenNoTtc},
               {dir / "x.what", kOpenNoKind}};
  // The .cid and .ttc files hold one letter, so their special codes come from the extension, while
  // x.what has neither a known extension nor known content.
  for (const auto& c : cases) EXPECT_EQ(list.OpenFont(c.path.c_str(), nullptr, -1), c.code) << c.path;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_STREQ(OpenResultKey(kOpenNativeError), "IDSE_KZDERROR");
  // A code without an entry of its own falls back to a general message key.
  EXPECT_STREQ(OpenResultKey(-99), "IDSE_STRANGEERROR");
}

// A composite of composites comes back as it was saved, with the TrueType
// flags its components were read with; of two glyphs that are parts of
// each other, one loses that component.
TEST_F(NativeFiles, NestedComponentsAreKeptAndCyclesCutOnOpen) {
  FONT f(1);
  const char* names[] = {"a", "b", "c", "d", "e"};
  const int uses[] = {-1, 0, 1, 4, 3};  // c uses b, which uses a; d and e use each other
  for (int i = 0; i < 5; ++i) {
    GLYPH* g = new GLYPH(1);
    g->SetName(names[i], false);
    if (uses[i] >= 0) {
      g->components = new EXARRAY<SEACDATA>(1);
      SEACDATA c;
      c.index = uses[i];
      // Gives each glyph different flags, 0x202 for b and 0x402 for c, so that lost or exchanged
      // flags show up after reading.
      c.flags = uint16_t(0x200 * i + 2);
      g->components->Append(&c, 1);
    }
    f.glyphs->Append(&g, 1);
  }
  std::string why;
  ASSERT_EQ(SaveNativeDocument(&f, (dir / "n.kzd").c_str(), -1, false, &why), 1);
  int code;
  std::unique_ptr<FONT> back(TheFontList().ReadFontFile((dir / "n.kzd").c_str(), &code, -1, 0));
  ASSERT_TRUE(back);
  // Only b and c are compared one by one: they form the chain without a cycle and must come back
  // unchanged.
  for (int i : {1, 2}) {
    ASSERT_TRUE(back->GetGlyph(i)->components) << names[i];
    ASSERT_EQ(back->GetGlyph(i)->components->count, 1) << names[i];
    EXPECT_EQ(back->GetGlyph(i)->components->data[0].index, uses[i]) << names[i];
    EXPECT_EQ(back->GetGlyph(i)->components->data[0].flags, 0x200 * i + 2) << names[i];
  }
  // A glyph without components may have a null array, which counts as zero.
  auto count = [&](int i) { return back->GetGlyph(i)->components ? back->GetGlyph(i)->components->count : 0; };
  // Either d or e may be the one that is cut, so only the sum is fixed: 1 means the cycle is
  // broken without losing both links.
  EXPECT_EQ(count(3) + count(4), 1);
}

TEST_F(NativeFiles, SwappingKeepsTheLeastRecentlyLoadedOrder) {
  OPENFONTLIST& list = TheFontList();
  // With room for two loaded fonts, the third one added already forces a swap.
  list.loadLimit = 2;
  list.AddFont(NamedFont("F0"), nullptr);
  list.AddFont(NamedFont("F1"), nullptr);
  EXPECT_TRUE(list.IsLoaded(0));
  list.AddFont(NamedFont("F2"), nullptr);
  EXPECT_FALSE(list.IsLoaded(0));  // loaded earliest, swapped out
  EXPECT_TRUE(list.IsLoaded(1) && list.IsLoaded(2));
  // Fetching a loaded font does not change the order.
  list.GetFont(1);
  FONT* f0 = list.GetFont(0);
  ASSERT_TRUE(f0);
  EXPECT_STREQ(f0->info.font_name, "F0");
  // F1 and F2 were loaded, in that order. Reading F0 back pushes out F1, although F1 was fetched
  // last; if fetching counted, F2 would have gone.
  EXPECT_FALSE(list.IsLoaded(1));
  EXPECT_EQ(list.current, 0);
  // IndexOf reads back every font on the way.
  FONT stranger(1);
  // The font is not in the list, so the search visits every slot. It starts with F2 and F0 loaded:
  // reading F1 pushes out F2, and then reading F2 pushes out F0, which leaves F1 and F2.
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  EXPECT_TRUE(list.IsLoaded(2) && list.IsLoaded(1) && !list.IsLoaded(0));
  // The temporary documents live in the private folder only.
  std::string temp = list.slots[1]->tempPath;
  EXPECT_EQ(temp.rfind(GetPrivateTempFolder(), 0), 0u) << temp;
  list.RemoveFont(1);
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(NativeFiles, FailedSwapKeepsTheFontAndFailedReadBackReports) {
  OPENFONTLIST& list = TheFontList();
  list.loadLimit = 1;
  list.AddFont(MakeRichFont(), nullptr);
  {
    // 64 bytes are too few for the first font's document, so swapping it out fails. Both fonts
    // then stay loaded although the limit is 1: keeping a font comes before keeping the limit.
    FileSizeLimit full(64);
    list.AddFont(NamedFont("F1"), nullptr);
  }
  EXPECT_TRUE(list.IsLoaded(0));  // could not be written: stays in memory
  EXPECT_TRUE(list.IsLoaded(1));
  EXPECT_EQ(list.lastError, kOpenFileError);

  list.AddFont(NamedFont("F2"), nullptr);  // now the swaps succeed
  EXPECT_FALSE(list.IsLoaded(0));
  std::string temp = list.slots[0]->tempPath;
  std::string whole = ReadAll(temp);
  // Leaves the first third of the temporary document, so the read back must fail.
  WriteAll(temp, whole.substr(0, whole.size() / 3));
  // Cleared so that the code checked below can only come from this read.
  list.lastError = 0;
  EXPECT_EQ(list.GetFont(0), nullptr);
  EXPECT_EQ(list.lastError, kOpenNativeError);
  // The slot remains, unloaded, with its temporary path. That is what lets the same call succeed
  // once the file is whole again.
  EXPECT_FALSE(list.IsLoaded(0));
  WriteAll(temp, whole);  // the document back: the font comes back
  ASSERT_TRUE(list.GetFont(0));
  EXPECT_STREQ(list.GetFont(0)->info.font_name, "Veltrax-Test");
}

TEST_F(NativeFiles, RemovingMovesTheCurrentIndex) {
  OPENFONTLIST& list = TheFontList();
  for (int i = 0; i < 6; ++i) list.AddFont(NamedFont("F"), nullptr);
  // Removing 3 moves the current font from 5 down to 4. Removing 4 then takes away the current
  // font itself, the last of five, so the index falls back to 3, the last of the four that remain.
  list.current = 5;
  list.RemoveFont(3);
  EXPECT_EQ(list.current, 4);
  list.RemoveFont(4);
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(list.Count(), 4);
}

TEST_F(NativeFiles, SetCurrentAnnouncesOnlyInBatches) {
  // Static, so that the notifier can reach it without a capture, and therefore set to 0 by hand
  // for a repeated run.
  static int calls;
  calls = 0;
  OPENFONTLIST& list = TheFontList();
  list.notifier = [](FontListEvent event, intptr_t, intptr_t) -> intptr_t {
    calls += event == FontListEvent::kCurrentFontChanged;
    return 0;
  };
  list.SetCurrent(2);
  EXPECT_EQ(calls, 0);
  // From here on announced holds the index last reported. Setting the same index 1 is silent,
  // while changing to 2 sends one event and stores 2.
  list.announced = 1;
  list.SetCurrent(1);
  EXPECT_EQ(calls, 0);
  list.SetCurrent(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.announced, 2);
}

namespace {

// An sfnt file of a maxp table and the private table holding a document.
std::string SfntWithDocument(const std::string& document) {
  // A maxp table of version 0.5 has just 6 bytes: the version and the glyph count, here 1.
  std::string maxp(6, '\0');
  vx::PutU32BE(reinterpret_cast<uint8_t*>(maxp.data()), 0x00005000);
  vx::PutU16BE(reinterpret_cast<uint8_t*>(maxp.data()) + 4, 1);
  struct Table {
    const char* tag;
    std::string data;
  } tables[] = {{"VXKZ", document}, {"maxp", maxp}};
  // The 12 byte header and two 16 byte table records make 44 bytes, so the first table starts at
  // offset 44.
  std::string head(12 + 16 * 2, '\0');
  uint8_t* h = reinterpret_cast<uint8_t*>(head.data());
  vx::PutU32BE(h, 0x00010000);
  vx::PutU16BE(h + 4, 2);
  std::string body;
  for (int i = 0; i < 2; ++i) {
    // A record holds the tag at 0, the offset at 8 and the length at 12; the checksum at 4 stays
    // zero. The length is the true size, while the body is padded to a multiple of 4: a document
    // of 10 bytes takes up 12, which puts maxp at 44 + 12 = 56.
    uint8_t* e = h + 12 + 16 * i;
    std::memcpy(e, tables[i].tag, 4);
    vx::PutU32BE(e + 8, uint32_t(head.size() + body.size()));
    vx::PutU32BE(e + 12, uint32_t(tables[i].data.size()));
    body += tables[i].data;
    while (body.size() % 4) body += '\0';
  }
  return head + body;
}

}  // namespace

TEST_F(NativeFiles, SfntWithItsNativeDocumentOpensAsTheDocument) {
  std::unique_ptr<FONT> rich(MakeRichFont());
  WriteAll(dir / "gen.ttf", SfntWithDocument(WriteToBytes(rich.get())));
  int code = 1;
  std::unique_ptr<FONT> font(TheFontList().ReadFontFile((dir / "gen.ttf").c_str(), &code, -1, 0));
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.font_name, "Veltrax-Test");
  // The maxp table declares one glyph, so four can only come from the embedded document.
  EXPECT_EQ(font->GlyphCount(), 4);
  // Nothing is left in the private folder.
  EXPECT_TRUE(fs::is_empty(GetPrivateTempFolder()));
  // An sfnt file without one makes no temporary file or folder.
  RemovePrivateTempFolder();
  // TMPDIR points to an empty folder of the test's own, so a temporary folder created during the
  // read would show up there. The private folder was removed first, because one that already
  // existed could be used again unnoticed.
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  const char* given = getenv("TMPDIR");
  const std::string saved = given ? given : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  std::unique_ptr<FONT> small(
      TheFontList().ReadFontFile((std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf").c_str(), &code, -1, 0));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(small);
  EXPECT_TRUE(fs::is_empty(tmp));
  if (given)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  // An sfnt file without one goes through the sfnt import.
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The import of a large real font is checked only where that font is installed.
  if (fs::exists(dejavu)) {
    std::unique_ptr<FONT> imported(TheFontList().ReadFontFile(dejavu, &code, -1, 0));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->GlyphCount(), 6253);
  }
}

TEST(GenerateServices, TextAndCompilerCallbacks) {
  char out[8];
  ConvertToUTF8("caf\xc3\xa9", out, sizeof out);
  EXPECT_STREQ(out, "caf\xc3\xa9");
  // The byte 8E cannot stand alone in UTF-8, so the text is taken as Mac Roman, while the valid
  // UTF-8 above passes through unchanged.
  ConvertToUTF8("caf\x8e", out, sizeof out);  // Mac Roman e-acute
  EXPECT_STREQ(out, "caf\xc3\xa9");
  // Eight bytes leave room for seven and the terminator. The six letters fit, but only one of the
  // two bytes of the last character would, so both are dropped.
  ConvertToUTF8("abcdef\xc3\xa9", out, sizeof out);  // no half character
  EXPECT_STREQ(out, "abcdef");

  // One function does all three jobs: a null block allocates, an existing block is resized, and
  // size 0 frees it and returns null. Resizing may move the block, so the result replaces the old
  // pointer.
  void* block = OPENFONTLIST::CompilerAlloc(nullptr, nullptr, 16);
  ASSERT_TRUE(block);
  block = OPENFONTLIST::CompilerAlloc(nullptr, block, 64);
  ASSERT_TRUE(block);
  EXPECT_EQ(OPENFONTLIST::CompilerAlloc(nullptr, block, 0), nullptr);

  static std::string line;
  ResetFontList();
  TheFontList().notifier = [](FontListEvent event, intptr_t, intptr_t text) -> intptr_t {
    // The text arrives as a pointer inside an integer argument and is copied here for the check
    // after the call.
    if (event == FontListEvent::kCompilerOutput) line = reinterpret_cast<const char*>(text);
    return 0;
  };
  OPENFONTLIST::CompilerMessage(nullptr, 2, "bad rule");
  EXPECT_EQ(line, "[ERROR] bad rule\n");
  // Severity 2 adds a prefix, while 7 passes the text on with only a line end added.
  OPENFONTLIST::CompilerMessage(nullptr, 7, "plain");
  EXPECT_EQ(line, "plain\n");
  ResetFontList();
}

TEST_F(NativeFiles, TheTwoThousandFortyNinthFontSwapsOutTheFirst) {
  OPENFONTLIST& list = TheFontList();
  // Other tests lower loadLimit to 1 or 2; the reset in SetUp has to bring back the full limit.
  ASSERT_EQ(list.loadLimit, OPENFONTLIST::kMaxLoaded);
  // Fonts without glyphs keep so many additions cheap. Exactly kMaxLoaded of them fit, so the
  // first font is still loaded after the loop.
  for (int i = 0; i < OPENFONTLIST::kMaxLoaded; ++i) list.AddFont(new FONT(0), nullptr);
  EXPECT_TRUE(list.IsLoaded(0));
  list.AddFont(new FONT(0), nullptr);
  EXPECT_FALSE(list.IsLoaded(0));
  EXPECT_TRUE(list.IsLoaded(1));
  // Reading font 0 back needs a place, and font 1 is now the one loaded earliest.
  ASSERT_TRUE(list.GetFont(0));
  EXPECT_FALSE(list.IsLoaded(1));  // the next one goes
  // Each font read back replaces another one, so the number loaded stays at the limit.
  EXPECT_EQ(int(list.loadedOrder.size()), OPENFONTLIST::kMaxLoaded);
}
