// The TrueType branch of the generate procedure: the export flags from the
// export options and the preferences, the choice between the font's stored
// binary layout tables and its compiled features, the code-page glyph list,
// and the file written whole beside the target and renamed over it.
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/fontlist/file_results.h"
#include "formats/fontlist/generation_copy.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/otf/otf_generate.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "geometry/hinting/font_generation.h"
#include "model/encoding/code_page.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/safe_file.h"

namespace {

bool HasStoredLayout(FONT* font) { return font->RemoveBinaryLayoutTables(true) != 0; }

int UnicodeValueCount(FONT* font) {
  int values = 0;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i)) values += g->UnicodeCount();
  return values;
}

// Whether no glyph of the font has a Unicode value, nor a name that gives
// one (a symbol font, one of names like "a12").
bool NoGlyphGivesUnicode(FONT* font) {
  if (UnicodeValueCount(font) > 0) return false;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name || std::strcmp(g->name, ".notdef") == 0) continue;
    const int value = NAMETABLE::global ? NAMETABLE::global->UnicodeForName(g->name) : NAMETABLE::ParseUniName(g->name);
    if (value >= 0) return false;
  }
  return true;
}

bool HasFeatureCode(FONT* font) {
  OT_DATA* data = FontLayoutData(font, false);
  return data && (!data->featureBlocks.empty() || !data->PrefixEmpty());
}

}  // namespace

bool KeepsInstructionsOfOtherUnits(FONT* font, const EXPORTOPTIONS& options) {
  if (!options.TTEHint || !(options.TTEAutohint || options.TTEVisual) || !options.TTEKeep) return false;
  const TTINFO& tt = font->ttInfo;
  if (tt.head_units_per_em == font->UnitsPerEm()) return false;
  if (tt.fpgm_length == 0 && tt.prep_length == 0 && tt.cvt_length == 0) return false;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* glyph = font->GetGlyph(g); glyph && glyph->Present(4096)) return true;
  return false;
}

int OPENFONTLIST::ExportTrueTypeToFile(FONT* font, const char* path, int index) {
  if (!font || !path || !*path) return kGenerateFailed;
  return GenerateTrueTypeFile(font, path, index);
}

int OPENFONTLIST::GenerateTrueTypeFile(FONT* font, const char* path, int index) {
  failureDetail.clear();
  const OPTIONS& preferences = Preferences();
  EXPORTOPTIONS options;
  LoadOpenTypeExportOptions(font, preferences, &options);
  OPENQUESTIONS& questions = OpenQuestions();

  uint32_t flags = 0;
  // The slant angle (not the italic angle) is applied only when asked.
  if (interactive && font->info.slant_angle != 0 && questions.askTrueTypeSlant) {
    SetCurrent(index);
    int autoSlant = 0;
    // Refused: nothing is written, and the caller must not take it for a
    // file written.
    if (!questions.askTrueTypeSlant(font, &autoSlant)) return kGenerateCancelled;
    if (autoSlant) flags |= vx::kTTESlant;
  }

  // The questions above and below are asked of the open font; everything
  // else works on a copy that generation may put in order for the format.
  GENERATIONCOPY copy(font, generateInPlace);
  FONT* const work = copy.get();
  // Not the masters' boxes: nothing written to a TrueType font reads them
  // (head and the glyphs take the boxes the export measures of the
  // quadratic outlines), and the font they would be left in is given up
  // after the generation.
  PrepareForGeneration(work, (work->ttInfo.head_flags & 0x40000) ? 72 : 0, preferences);
  bool unicode = (options.TTEExportUnicode & 1) || work->cellKind == FONT::ckGlyphIndex;
  if (interactive && unicode && work->cellKind != FONT::ckGlyphIndex && !questions.skipUnicodeQuestion &&
      questions.askTrueTypeUnicodeMode && UnicodeValueCount(work) < work->GlyphCount() / 3) {
    SetCurrent(index);
    int doNotShow = questions.skipUnicodeQuestion;
    if (!questions.askTrueTypeUnicodeMode(font, &doNotShow)) unicode = false;
    questions.skipUnicodeQuestion = doNotShow;
  }
  if (interactive) {
    const int answer = CheckOpenContours(font, index);
    if (answer == 0x1000) return kGenerateCancelled;
    if (answer == 3) flags |= vx::kTTESkipOpenContours;
  }
  // Unlike the OpenType branch, going on leaves the name-record
  // preference as it is.
  if (interactive && options.TTEFontNames == 2 && work->ttInfo.names.count == 0 &&
      questions.askContinueWithoutNameRecords) {
    SetCurrent(index);
    if (!questions.askContinueWithoutNameRecords(font)) return kGenerateCancelled;
  }
  // A code page for a font written in Unicode mode.
  const int32_t* codePage = nullptr;
  if (unicode && (options.TTEExportUnicode & 2)) {
    const int page = (options.TTEExportUnicode >> 2) & 0xFFF;
    if (page < CodePageCount())
      if (const CODEPAGE* cp = CodePageAt(page)) codePage = cp->table + 1;
  }
  if (interactive && !questions.skipUpmWarning && questions.askTrueTypeUnitsPerEm &&
      KeepsInstructionsOfOtherUnits(work, options)) {
    SetCurrent(index);
    if (questions.askTrueTypeUnitsPerEm(font)) {
      // Dropped for this font; for every font that follows the preferences
      // when it has no export options of its own.
      options.TTEKeep = 0;
      if (!work->exportOptions && this->preferences) this->preferences->TTEKeep = 0;
    }
  }
  if (options.TTEWriteBitmaps) flags |= vx::kTTEBitmaps;
  if (options.TTEHint) flags |= vx::kTTEHint;
  if (options.TTEAutohint) flags |= vx::kTTEAutohint;
  if (options.TTEKeep) flags |= vx::kTTEKeepInstructions;
  if (options.TTEVisual) flags |= vx::kTTEVisualHints;
  if (options.TTENoReorder) flags |= vx::kTTEKeepOrder;
  if (preferences.TTEExportOT) flags |= vx::kTTEFeatures;
  if (unicode) flags |= vx::kTTEUnicode;
  if (preferences.CacheTTUse && preferences.CacheTTPath[0]) {
    struct stat st;
    if (stat(preferences.CacheTTPath, &st) == 0) flags |= vx::kTTENoDeviceMetrics;
  }
  if (options.CopyHDMXData) flags |= vx::kTTEComponentMetrics;
  if (options.TTEWriteKernTable && !(work->ttInfo.head_flags & kTTNoKernTable)) flags |= vx::kTTEKernTable;

  // Stored binary layout tables can be used only while the glyph order
  // stays (their glyph indices remain valid). Against features to compile
  // the user chooses; without a question they win.
  const bool compiled = preferences.OTCompileFeatures && preferences.TTEExportOT && HasFeatureCode(work);
  const bool kernFeature = options.TTEWriteKernFeature && work->CountKerningPairs(0) > 0 &&
                           !((work->ttInfo.head_flags & kTTKernTableOnly) && (flags & vx::kTTEKernTable));
  bool binary = preferences.TTEExportOT && options.TTENoReorder && HasStoredLayout(work);
  // Binary tables read before the kerning was edited lack the edit; the
  // compiled features hold it (and the rest of the layout with them), and
  // are taken when nobody is asked.
  const bool staleBinary = binary && compiled && font->KerningChangedSinceLayoutRead();
  if (binary && (compiled || kernFeature) && interactive && questions.askBinaryLayout) {
    SetCurrent(index);
    binary = questions.askBinaryLayout(font, staleBinary) != 0;
  } else if (staleBinary) {
    binary = false;
  }
  if (binary || !preferences.OTCompileFeatures || !HasFeatureCode(work)) flags &= ~uint32_t(vx::kTTEFeatures);
  std::vector<uint32_t> leftOutTables;
  if (interactive && preferences.TTEStoreTables && questions.chooseCustomTables &&
      ChoosableStoredTableCount(work) > 0) {
    SetCurrent(index);
    questions.chooseCustomTables(font, &leftOutTables);
  }

  // The glyphs of a code-page font: ".notdef", then the glyph of each code.
  std::vector<int32_t> glyphList;
  if ((options.TTEExportUnicode & 0x8000) && unicode && work->IsUnicodeMapped() && codePage) {
    glyphList.push_back(0);
    std::vector<bool> listed(size_t(work->GlyphCount()), false);
    int g = -1;
    if (work->FindGlyphByName(".notdef", &g, 1) && g >= 0) {
      glyphList.push_back(g);
      listed[size_t(g)] = true;
    }
    for (int c = 0; c < 256; ++c) {
      const int32_t u = codePage[c];
      const int glyph = u >= 0 && u < 0xFFFF ? work->UnicodeToGlyphIndex(uint32_t(u)) : -1;
      if (glyph < 0 || glyph >= work->GlyphCount() || listed[size_t(glyph)]) continue;
      listed[size_t(glyph)] = true;
      glyphList.push_back(glyph);
    }
    glyphList[0] = int32_t(glyphList.size() - 1);
    flags |= vx::kTTECodePage;
  }

  if (flags & vx::kTTEFeatures) SettleKernFeature(font, copy, index);

  // A multiple-master font is written as its current instance.
  std::unique_ptr<FONT> instance;
  FONT* source = work;
  if (work->LayerCount() >= 2) {
    FONT* made = nullptr;
    work->GenerateInstance(&made, work->info.weight_vector, true, nullptr);
    if (!made) return kGenerateFailed;
    instance.reset(made);
    source = made;
  }

  // A font whose glyph names give no Unicode value (a symbol font, one of
  // names like "a12") would get a Unicode cmap that maps nothing, which
  // readers refuse: it is written as a symbol font, its cmap (3,0) mapping
  // the codes of its encoding at U+F000 plus the code, as its OpenType
  // output is. The font written takes the symbol character set for the
  // generation only.
  const bool symbolCmap = (flags & vx::kTTEUnicode) && !codePage && source->info.ms_charset != 2 && source->encoding &&
                          source->cellKind == FONT::ckEncoding && NoGlyphGivesUnicode(source);
  const uint16_t charset = source->info.ms_charset;
  if (symbolCmap) {
    source->info.ms_charset = 2;
    flags &= ~uint32_t(vx::kTTEUnicode);
  }
  struct CHARSETBACK {
    FONT* font;
    uint16_t charset;
    ~CHARSETBACK() { font->info.ms_charset = charset; }
  } charsetBack{source, charset};

  if (interactive) {
    CStatusDlg::Begin();
    CStatusDlg::SetTextId("IDSD_EXPORTING_TRUETYPE_FONT");
    CStatusDlg::SetText2Id("IDSD_WORKING");
  }
  vx::TTF_FILE_RAM memory(1 << 20);
  vx::TT_EXPORT_CONTEXT context(&memory);
  context.preferences = &preferences;
  context.binaryLayout = binary;
  context.leftOutTables = std::move(leftOutTables);
  context.log = [](int severity, const std::string& text) { CompilerMessage(nullptr, severity, text.c_str()); };
  const uint32_t status = vx::BuildTrueTypeFont(context, source, interactive ? CStatusDlg::ProgressCallback : nullptr,
                                                flags, codePage, glyphList.empty() ? nullptr : glyphList.data());
  if (interactive) CStatusDlg::End();
  if (status != vx::kTTEOk) {
    // Nothing was written; the old file stays as it was.
    if (context.cancelled) return kGenerateCancelled;
    failureDetail = context.stopReason.empty() ? "the TrueType font could not be built" : context.stopReason;
    return kGenerateFailed;
  }
  const std::string error = vx::WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(memory.GetLength())));
  if (!error.empty()) {
    failureDetail = error;
    return kGenerateFailed;
  }
  NoteLeftOutLookups(context.leftOutLookups);
  if (symbolCmap) NoteSymbolCmap();
  if (context.unnamedInPost > 0) {
    const std::string note = std::to_string(context.unnamedInPost) +
                             (context.unnamedInPost == 1 ? " glyph has" : " glyphs have") +
                             " no name in the post table, which holds no more than 65,278 names of their own";
    generateNotes.push_back(note);
    CompilerMessage(nullptr, 0, note.c_str());
  }
  NoteInstanceWritten(work);
  // A signing failure is shown by the signing step; the font stands.
  SignGeneratedFont(work, path);
  return 0;
}
