// Metrics files of the current font written and read by the main frame:
// the kind comes from the file's extension; whatever writes or reads
// nothing says so in a message instead of passing in silence.
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/metrics_import_dialogs.h"
#include "app/fmain.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/fond_metrics.h"
#include "formats/mac/suitcase_export.h"
#include "formats/metrics/metrics_files.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "render/auto_spacing.h"
#include "render/glyph_ref.h"

namespace {

// The export flags' kinds (bits 16 up): PFM, AFM, one instance, no INF.
constexpr unsigned kKindPfm = 1u << 16, kKindAfm = 2u << 16, kKindInstance = 4u << 16, kKindNoInf = 8u << 16;
// The export flag that writes a multiple-master AFM set in place of MMM.
constexpr unsigned kMasterAfm = 0x2000;

void ShowMetricsMessage(AFXHost* parent, const std::string& message, const std::string& detail) {
  FrameMessage(parent, message, detail, "IDSD_OK", nullptr);
}

void ShowSuitcaseMetricsMessage(AFXHost* parent, const std::string& path) {
  ShowMetricsMessage(parent, "The metrics are not read.",
                     "The suitcase " + path + " holds no family metrics that can be read.");
}

// The face of a suitcase whose family metrics are read: its one font, or
// the font the person chooses; kNoFaceChosen when the choice is declined,
// -1 when the suitcase lists no font.
constexpr int kNoFaceChosen = -2;
int ChosenMetricsFace(const std::string& path) {
  const int count = SuitcaseFontCount(path);
  if (count == 1) return 0;
  if (count < 1) return -1;
  std::vector<int32_t> faces;
  // The question is an optional hook. Where none is installed, faces stays empty and the result is
  // the same as a declined choice. When several faces are chosen, the first one counts.
  if (OpenQuestions().chooseSuitcaseFaces) OpenQuestions().chooseSuitcaseFaces(path.c_str(), &faces);
  return faces.empty() ? kNoFaceChosen : faces.front();
}

}  // namespace

// Gives the extension's place in the table below plus one, ignoring case: "Font.AFM" loses its
// dot, matches entry 1 and gives 2. An unknown or absent extension gives 0. WriteMetricsFile
// switches on these numbers, so the order of the table must match its cases.
int32_t FMAIN::MetricsKindOfPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  const char* kinds[] = {"pfm", "afm", "mmm", "amm"};
  for (int32_t k = 0; k < 4; ++k)
    if (strcasecmp(ext.c_str(), kinds[k]) == 0) return k + 1;
  return 0;
}

// Turns the path's extension into export flags and hands them to ExportMetrics. An index without a
// font returns false with no message; the other failures show one.
bool FMAIN::WriteMetricsFile(int32_t index, const std::string& path, int32_t master, bool withInf,
                             const WEIGHTVECTOR* weights) {
  FONT* font = TheFontList().GetFont(index);
  if (!font) return false;
  const int32_t kind = MetricsKindOfPath(path);
  const bool masters = font->LayerCount() >= 2;
  // Zero stays the sign that nothing can be written. It covers both an unknown extension and a
  // multiple-master kind asked of a font with fewer than two layers; kind then decides which
  // message is shown.
  unsigned flags = 0;
  switch (kind) {
    case 1:
      flags = kKindPfm | kKindInstance | kKindNoInf;
      break;
    case 2:
      // withInf has a say for AFM alone; the other kinds that get flags carry kKindNoInf
      // regardless.
      flags = kKindAfm | kKindInstance | (withInf ? 0 : kKindNoInf);
      break;
    case 3:
      flags = masters ? kKindAfm | kKindNoInf : 0;
      break;
    case 4:
      flags = masters ? kKindAfm | kKindNoInf | kMasterAfm : 0;
      break;
    default:
      break;
  }
  if (!flags) {
    ShowMetricsMessage(this, "The metrics are not saved.",
                       kind == 0 ? "The file name " + std::filesystem::path(path).filename().string() +
                                       " ends in no metrics extension (.afm, .pfm, .mmm, .amm)."
                                 : "Multiple-master metrics need a font with two or more masters.");
    return false;
  }
  // Given weights take precedence: master is then passed as -1, whatever the caller asked for.
  const int result =
      ExportMetrics(font, path.c_str(), flags, weights ? -1 : master, options_ ? *options_ : DefaultOptions(), weights);
  if (result != 0) {
    ShowMetricsMessage(this, "The metrics are not saved.", "The file " + path + " cannot be written.");
    return false;
  }
  return true;
}

// Reads straight into the font, with no comparison or options dialog; a suitcase with several
// fonts still asks for the face. ImportMetricsFile hands over to this method for a suitcase read
// into a font with several layers.
bool FMAIN::ReadMetricsFile(int32_t index, const std::string& path, int32_t master) {
  FONT* font = TheFontList().GetFont(index);
  if (!font) return false;
  const FileKind kind = FileKind(OPENFONTLIST::KindFromExtension(path.c_str()));
  if (kind == FileKind::kSuitcase || kind == FileKind::kDataForkSuitcase) {
    const int face = ChosenMetricsFace(path);
    // This test must precede the one for negative faces: kNoFaceChosen is -2, so in the other
    // order a declined choice would be reported as an unreadable suitcase.
    if (face == kNoFaceChosen) return false;
    if (face < 0 || ImportSuitcaseFaceMetrics(path, face, font, TheFontList().Preferences()) != 0) {
      ShowSuitcaseMetricsMessage(this, path);
      return false;
    }
    font->SetModified(1);
    GLYPHCHANGE::End(font, -1);
    return true;
  }
  // A result of -1 means that no file was found and any other nonzero value that reading failed;
  // the message below depends on the difference.
  const int result = ImportType1Metrics(font, path.c_str(), master);
  if (result != 0) {
    ShowMetricsMessage(this, "The metrics are not read.",
                       result == -1 ? "No AFM or PFM file is found at " + path + "."
                                    : "The file " + path + " cannot be read as metrics.");
    return false;
  }
  font->SetModified(1);
  GLYPHCHANGE::End(font, -1);
  return true;
}

void FMAIN::OpenMetrics(int32_t master) {
  FONT* font = CurrentFont();
  if (!font) return;
  CFramePanel panel(true, "afm", nullptr, 0x801004u, nullptr, this);
  panel.title = FrameText("IDSD_OPEN_METRICS");
  if (const char* folder = GetStoredDirectory("MetricsOpen")) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  // The folder is stored before the import, so it is remembered even if the file turns out
  // unreadable or the import dialog is declined.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "MetricsOpen");
  ImportMetricsFile(path, master);
}

namespace {

// The quick backup of the Autosave folder, which Open Metrics only shows.
bool IsAutosaveMetrics(const std::string& path) {
  namespace fs = std::filesystem;
  if (strcasecmp(fs::path(path).filename().c_str(), "~SAVE.AFM") != 0) return false;
  char folder[1024];
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (!files || files->GetDomainFolder("Autosave", 0, folder, sizeof folder, 0) != noErr) return false;
  std::error_code ec;
  // Compares the folders themselves, not their spelling, so a path through a symbolic link still
  // matches. With ec passed, a file system error gives false instead of an exception.
  return fs::equivalent(fs::path(path).parent_path(), folder, ec);
}

}  // namespace

// Takes one of three routes: .mmm files go through their own dialog, suitcases for a font with
// several layers go to ReadMetricsFile, and everything else is read into a separate record. That
// record is compared with the font and shown in a dialog before ApplyMetrics puts it to use.
bool FMAIN::ImportMetricsFile(const std::string& path, int32_t master) {
  const int32_t index = TheFontList().current;
  FONT* font = TheFontList().GetFont(index);
  if (!font) return false;
  std::string extension = std::filesystem::path(path).extension().string();
  if (strcasecmp(extension.c_str(), ".mmm") == 0) {
    DMMM options(this);
    // Accepting the dialog with no parts chosen counts as declining it.
    if (options.DoModal() != 900 || options.ImportParts() == 0) return false;
    if (ReadBinaryMetrics(font, path.c_str(), options.ImportParts()) != 0) {
      FrameMessage(this, FrameText("IDSD_MERR_MMM"), path, "IDSD_OK", nullptr);
      return false;
    }
    font->SetModified(1);
    GLYPHCHANGE::End(font, -1);
    return true;
  }
  const FileKind kind = FileKind(OPENFONTLIST::KindFromExtension(path.c_str()));
  const bool suitcase = kind == FileKind::kSuitcase || kind == FileKind::kDataForkSuitcase;
  // A multiple-master font takes a suitcase's design and masters whole.
  if (suitcase && font->LayerCount() > 1) return ReadMetricsFile(index, path, master);
  // Brings master into the font's range: with four layers, -1 becomes 0 and 7 becomes 3. The
  // suitcase route above passes master on unclamped.
  master = std::clamp(master, 0, font->LayerCount() - 1);
  FONTINFO record;
  if (suitcase) {
    const int face = ChosenMetricsFace(path);
    if (face == kNoFaceChosen) return false;
    if (face < 0 || ReadSuitcaseFaceMetricsRecord(path, face, *font, &record, TheFontList().Preferences()) != 0) {
      ShowSuitcaseMetricsMessage(this, path);
      return false;
    }
  } else if (ReadMetricsRecord(*font, path.c_str(), master, &record) != 0) {
    ShowMetricsMessage(this, "The metrics are not read.", "The file " + path + " cannot be read as metrics.");
    return false;
  }
  METRICSCOMPARISON stats;
  font->CompareMetrics(record, master, stats);
  DAFM options(this);
  options.summary = MetricsImportSummary(path, stats);
  // The order matters: the dialog runs first, so an autosave backup still shows its comparison,
  // but accepting it applies nothing.
  if (options.DoModal() != 900 || IsAutosaveMetrics(path)) return false;
  // The dialog's tolerance is in hundredths: 5 is passed as 0.05.
  font->ApplyMetrics(record, options.flags, options.tolerance / 100.0, master);
  // Runs after ApplyMetrics because it works from the metrics and the kerning marks then present
  // in the font.
  if (options.flags & 0x40) KernMarkedPairs(font, master);
  font->SetModified(1);
  GLYPHCHANGE::End(font, -1);
  return true;
}

// Replaces each kerning value of 32767, the mark of a pair still to be measured, with an automatic
// value, or with 0 where none results. Returns how many pairs AutoKernPairFromProfile reported as
// kerned. A missing font or a master out of range gives 0.
int32_t FMAIN::KernMarkedPairs(FONT* font, int32_t master) {
  if (!font || master < 0 || master >= font->LayerCount()) return 0;
  int64_t sum = 0;
  int32_t count = 0;
  for (int code = 'A'; code <= 'Z'; ++code)
    if (const GLYPH* g = font->FindGlyphByNameOrUnicode(nullptr, code)) {
      // A glyph with fewer layers than the font contributes its last layer.
      sum += g->metrics[std::min(master, g->layers - 1)][0];
      ++count;
    }
  AUTOKERNSETTINGS settings;
  // A tenth of the capitals' average: three capitals adding up to 1950 give 650, then 65. With no
  // capitals found, 1000 units per em give 50.
  settings.target = count ? int32_t(sum / count / 10) : font->UnitsPerEm() / 20;
  settings.allowPositive = 1;
  settings.preferences = options_.get();
  int32_t cancelled = 0, kerned = 0;
  CStatusDlg::Begin(&cancelled);
  CStatusDlg::SetTextId("IDSD_AUTOKERNING_CAPTION");
  CStatusDlg::SetText2Id("IDSD_AUTOKERNING");
  CStatusDlg::SetRange(0, font->GlyphCount());
  // Cancelling is noticed between glyphs, so a glyph once begun has all its marked pairs handled.
  // Glyphs not reached keep their marks.
  for (int gi = 0; gi < font->GlyphCount() && !cancelled && !CStatusDlg::IsCancelled(); ++gi) {
    CStatusDlg::SetPos(gi);
    CStatusDlg::PumpEvents();
    GLYPH* g = font->GetGlyph(gi);
    if (!g) continue;
    // The right-hand glyphs are gathered before any pair is changed, so the work does not rest on
    // positions in the pair list staying the same. For that reason the pair is looked up again
    // after kerning.
    std::vector<int> marked;
    for (int p = 0; p < g->KerningPairCount(); ++p)
      if (g->GetKerningValue(p, master, nullptr) == 32767) marked.push_back(g->kernRight.data[p]);
    for (const int right : marked) {
      GLYPHREF ref(g);
      if (AutoKernPairFromProfile(&ref, right, &settings, master, font->glyphs)) ++kerned;
      // The mark is no distance: a pair that cannot be measured gets none.
      const int p = g->kernRight.Find(right);
      if (p >= 0 && g->GetKerningValue(p, master, nullptr) == 32767)
        g->SetKerningPair(right, 0, master, false, nullptr, options_ ? *options_ : DefaultOptions());
    }
    // Glyphs without marked pairs are not flagged as modified.
    if (!marked.empty()) g->SetModified(1);
  }
  CStatusDlg::End();
  return kerned;
}
