// Metrics files of the current font written and read by the main frame:
// the kind comes from the file's extension; whatever writes or reads
// nothing says so in a message instead of passing in silence.
#include <strings.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/fond_metrics.h"
#include "formats/mac/suitcase_export.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"

namespace {

// The export flags' kinds (bits 16 up): PFM, AFM, one instance, no INF.
constexpr unsigned kKindPfm = 1u << 16, kKindAfm = 2u << 16, kKindInstance = 4u << 16, kKindNoInf = 8u << 16;
// The export flag that writes a multiple-master AFM set in place of MMM.
constexpr unsigned kMasterAfm = 0x2000;

void ShowMetricsMessage(AFXHost* parent, const std::string& message, const std::string& detail) {
  FrameMessage(parent, message, detail, "IDSD_OK", nullptr);
}

}  // namespace

int32_t FMAIN::MetricsKindOfPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  const char* kinds[] = {"pfm", "afm", "mmm", "amm"};
  for (int32_t k = 0; k < 4; ++k)
    if (strcasecmp(ext.c_str(), kinds[k]) == 0) return k + 1;
  return 0;
}

bool FMAIN::WriteMetricsFile(int32_t index, const std::string& path, int32_t master, bool withInf,
                             const WEIGHTVECTOR* weights) {
  FONT* font = TheFontList().GetFont(index);
  if (!font) return false;
  const int32_t kind = MetricsKindOfPath(path);
  const bool masters = font->LayerCount() >= 2;
  unsigned flags = 0;
  switch (kind) {
    case 1:
      flags = kKindPfm | kKindInstance | kKindNoInf;
      break;
    case 2:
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
  const int result =
      ExportMetrics(font, path.c_str(), flags, weights ? -1 : master, options_ ? *options_ : DefaultOptions(), weights);
  if (result != 0) {
    ShowMetricsMessage(this, "The metrics are not saved.", "The file " + path + " cannot be written.");
    return false;
  }
  return true;
}

bool FMAIN::ReadMetricsFile(int32_t index, const std::string& path, int32_t master) {
  FONT* font = TheFontList().GetFont(index);
  if (!font) return false;
  const FileKind kind = FileKind(OPENFONTLIST::KindFromExtension(path.c_str()));
  if (kind == FileKind::kSuitcase || kind == FileKind::kDataForkSuitcase) {
    // A suitcase's family metrics: of its one font, or of the font chosen.
    const int count = SuitcaseFontCount(path);
    std::vector<int32_t> faces;
    if (count == 1)
      faces.push_back(0);
    else if (count > 1 && OpenQuestions().chooseSuitcaseFaces)
      OpenQuestions().chooseSuitcaseFaces(path.c_str(), &faces);
    if (faces.empty() || ImportSuitcaseFaceMetrics(path, faces.front(), font, TheFontList().Preferences()) != 0) {
      if (count > 0 && faces.empty()) return false;  // no choice made
      ShowMetricsMessage(this, "The metrics are not read.",
                         "The suitcase " + path + " holds no family metrics that can be read.");
      return false;
    }
    font->SetModified(1);
    GLYPHCHANGE::End(font, -1);
    return true;
  }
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
