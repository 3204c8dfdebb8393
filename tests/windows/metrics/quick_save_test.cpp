/*
 * Saves a font's metrics as an AFM backup in an autosave folder, edits the font, restores it and
 * compares the states before and after. Each test carries a QUICKSAVE from the save to the
 * restore, and that state decides whether there is anything to restore. The fixture supplies two
 * real fonts and a fresh folder, and the change listener shows whether a restore announced itself.
 * The read-only case runs its checks in an unprivileged child process where needed. The last test
 * is separate and checks the text for a backup's age.
 */
#include "windows/metrics/quick_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/point_helpers.h"
#include "base/weight_vector.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "windows/metrics/metrics_runs.h"

namespace {

// Keeps the glyph arguments in call order, so a test can tell a single notice of -1 from a notice
// per glyph or none.
struct CountedChanges : RUNCHANGES {
  std::vector<int> changed;
  void Changed(int glyph) override { changed.push_back(glyph); }
};

// The font's metrics as an AFM text, without its comment lines.
std::string AfmOf(const FONT& font, const std::string& folder) {
  // Callers pass the temporary folder above Autosave, so this file does not count among the files
  // left in the autosave folder. Each call overwrites it.
  const std::string path = folder + "/compare.afm";
  WEIGHTVECTOR w(1);
  FONTINFO record(&font, &w, false);
  EXPECT_EQ(WriteAFM(&record, path.c_str(), 0), 0);
  const std::string out = ReadAll(path);
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    // A last line without a newline ends at the text's end; at then passes the size and the loop
    // stops.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    if (line.rfind("Comment", 0) != 0) kept += line + "\n";
    at = end + 1;
  }
  return kept;
}

// The advances and kerning values of a font, to compare states.
std::vector<int> Snapshot(const FONT& f) {
  // Works in memory, unlike AfmOf. The child running as "nobody" can use it although it may not
  // create files in the temporary folder.
  std::vector<int> out;
  for (int g = 0; g < f.GlyphCount(); ++g) {
    const GLYPH* glyph = f.GetGlyph(g);
    out.push_back(PackedX(glyph->GetAdvance(0, nullptr)));
    for (int k = 0; k < glyph->KerningPairCount(); ++k) out.push_back(glyph->GetKerningValue(k, 0, nullptr));
  }
  return out;
}

// Runs checks that need a read-only folder to refuse writes: as the user
// "nobody" in a child process when the test runs as the superuser, who
// writes anywhere. Answers what failed.
std::string AsUnprivileged(const std::function<std::string()>& checks) {
  if (geteuid() != 0) return checks();
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  // The child works on a copy of the memory, so a failed EXPECT there would be lost to the parent.
  // The checks therefore answer with text, which comes back through the pipe.
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group.
    const std::string result =
        setgid(65534) == 0 && setuid(65534) == 0 ? checks() : std::string("cannot become nobody");
    const ssize_t written = write(fds[1], result.data(), result.size());
    // _exit skips destructors and exit handlers, so the child neither tears down the fixture nor
    // flushes test output it inherited.
    _exit(written == ssize_t(result.size()) ? 0 : 1);
  }
  // While the parent holds its own copy of the write end, read would never report the end of the
  // data and the loop below would hang.
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading to the end; a child blocked on a full pipe would otherwise never
  // exit.
  waitpid(pid, &status, 0);
  // A child that crashed before writing leaves out empty, which would pass as success without this
  // text.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "the child failed";
  return out;
}

class QuickSaveTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    folder = std::filesystem::path(dir.path()) / "Autosave";
    std::filesystem::create_directory(folder);
    x = Read("NimbusSans-Regular.t1");
    y = Read("NimbusSans-Bold.t1");
    ASSERT_TRUE(x && y);
    // Edit needs a kerning pair to change.
    ASSERT_GT(x->HasKerning(), 0);
  }
  void TearDown() override {
    // The read-only test takes the write permission away; without it the owner could not delete
    // the files inside.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    FontTest::TearDown();
  }
  std::unique_ptr<FONT> Read(const char* name) {
    int code = 0;
    return std::unique_ptr<FONT>(TheFontList().ReadFontFile((kUrwBase35 / name).c_str(), &code, 0, 0));
  }
  // Changes one advance and the first kerning pair found. The advance moves by 37 from its present
  // value, so the font differs even if that pair was already 123.
  void Edit(FONT& f) {
    GLYPH* a = f.GetGlyph(0);
    a->SetAdvance(0, PackedX(a->GetAdvance(0, nullptr)) + 37);
    for (int g = 0; g < f.GlyphCount(); ++g)
      if (GLYPH* glyph = f.GetGlyph(g); glyph && glyph->KerningPairCount() > 0) {
        glyph->SetKerningPair(glyph->kernRight.data[0], 123, 0, false, nullptr);
        break;
      }
  }
  TempDir dir;
  std::filesystem::path folder;
  std::unique_ptr<FONT> x, y;
};

}  // namespace

TEST_F(QuickSaveTest, QuickSaveEditRestoreBringsBackTheMetricsSavedBefore) {
  const std::string before = AfmOf(*x, dir.path());
  QUICKSAVE state;
  ASSERT_TRUE(QuickSave(x.get(), 0, folder, state, 1000));
  EXPECT_TRUE(state.hasBackup);
  EXPECT_EQ(state.backupTime, 1000);
  EXPECT_EQ(ReadAll(QuickSavePath(folder, x.get())).rfind("StartFontMetrics", 0), 0u);
  Edit(*x);
  // Proves that the edit shows in the AFM text; otherwise the equality after the restore would
  // mean nothing.
  ASSERT_NE(AfmOf(*x, dir.path()), before);
  CountedChanges changes;
  EXPECT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, false, state, changes), QUICKRESTORE::restored);
  EXPECT_EQ(AfmOf(*x, dir.path()), before);
  // One notice with -1 covers the whole font.
  EXPECT_EQ(changes.changed, std::vector<int>{-1});
  EXPECT_TRUE(state.hasBackup);
}

TEST_F(QuickSaveTest, EachFontRestoresOnlyItsOwnBackup) {
  const std::string xBefore = AfmOf(*x, dir.path());
  QUICKSAVE xState, yState;
  ASSERT_TRUE(QuickSave(x.get(), 0, folder, xState, 1000));
  ASSERT_TRUE(QuickSave(y.get(), 0, folder, yState, 1001));
  EXPECT_NE(QuickSavePath(folder, x.get()), QuickSavePath(folder, y.get()));
  CountedChanges changes;
  // The restore after the other font's quick save reads this font's backup.
  EXPECT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, false, xState, changes), QUICKRESTORE::restored);
  EXPECT_EQ(AfmOf(*x, dir.path()), xBefore);
  // A window that saved Y and now shows X restores nothing into X.
  EXPECT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, false, yState, changes), QUICKRESTORE::nothing);
  EXPECT_EQ(AfmOf(*x, dir.path()), xBefore);
  QUICKSAVE none;
  // The backup file of x is still in the folder, but an empty state restores nothing.
  EXPECT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, false, none, changes), QUICKRESTORE::nothing);
  // The list holds the first restore's notice; the two that answered "nothing" added none.
  EXPECT_EQ(changes.changed, std::vector<int>{-1});
}

TEST_F(QuickSaveTest, KeepingTheCurrentMetricsSwapsWithTheBackup) {
  const std::string saved = AfmOf(*x, dir.path());
  QUICKSAVE state;
  ASSERT_TRUE(QuickSave(x.get(), 0, folder, state, 1000));
  Edit(*x);
  const std::string edited = AfmOf(*x, dir.path());
  CountedChanges changes;
  ASSERT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, true, state, changes), QUICKRESTORE::restored);
  EXPECT_EQ(AfmOf(*x, dir.path()), saved);
  // The first restore wrote the edited metrics as the new backup, so the second brings them back.
  ASSERT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, true, state, changes), QUICKRESTORE::restored);
  EXPECT_EQ(AfmOf(*x, dir.path()), edited);
  // Only the backup is left in the folder: no temporary files.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(QuickSaveTest, AReadOnlyAutosaveFolderKeepsTheBackupAndReportsIt) {
  QUICKSAVE state;
  ASSERT_TRUE(QuickSave(x.get(), 0, folder, state, 1000));
  const std::string backup = ReadAll(QuickSavePath(folder, x.get()));
  const std::vector<int> saved = Snapshot(*x);
  Edit(*x);
  const std::vector<int> edited = Snapshot(*x);
  using std::filesystem::perms;
  // Others need the execute permission here to reach the autosave folder inside.
  std::filesystem::permissions(dir.path(), perms::owner_all | perms::group_exec | perms::others_exec);
  std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                           perms::others_read | perms::others_exec);
  const std::string failures = AsUnprivileged([&] {
    std::string f;
    auto check = [&f](bool ok, const char* what) {
      if (!ok) f += std::string(what) + "; ";
    };
    // The time 2000 differs from the first save's 1000, so a state touched by the failed save
    // would show.
    check(!QuickSave(x.get(), 0, folder, state, 2000), "a quick save into the read-only folder succeeded");
    check(!state.error.empty(), "no error reported");
    check(state.hasBackup && state.backupTime == 1000, "the backup state changed");
    // Keeping the current metrics cannot be written: nothing is restored.
    CountedChanges changes;
    check(RestoreQuickSave(x.get(), 0, nullptr, folder, true, state, changes) == QUICKRESTORE::failed,
          "restoring with the current metrics kept did not fail");
    check(!state.error.empty(), "no error reported for the restore");
    check(Snapshot(*x) == edited, "the failed restore changed the font");
    check(changes.changed.empty(), "the failed restore announced a change");
    return f;
  });
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ReadAll(QuickSavePath(folder, x.get())), backup);
  // Without keeping the current metrics the backup still reads.
  CountedChanges changes;
  // The font is still edited and the state still has its backup, whether the checks ran in this
  // process or on a child's copy.
  EXPECT_EQ(RestoreQuickSave(x.get(), 0, nullptr, folder, false, state, changes), QUICKRESTORE::restored);
  EXPECT_EQ(Snapshot(*x), saved);
}

TEST(QuickSaveAge, HoursThenTheMinutesPastThemOrSeconds) {
  // Seconds left over are dropped: 7300 is 2 hours and 100 seconds, which gives 1 minute. A full
  // hour keeps its "0 min".
  const std::pair<long, const char*> cases[] = {
      {30, "30 s"}, {59, "59 s"}, {60, "1 min"}, {5400, "1 h 30 min"}, {3600, "1 h 0 min"}, {7300, "2 h 1 min"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(QuickSaveAgeText(seconds), text) << seconds;
}
