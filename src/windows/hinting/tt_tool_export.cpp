// The hinting tool's refresh: the commands compiled and checked, a test
// font of the glyph (with glyph 0, the sample glyphs and the components
// they use) built in memory and handed to the imaging engine, and the glyph
// rendered at the current size with its hinted points read back. Without a
// test font the interpreter's own points are filled.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_questions.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/file_paths.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/mac_types.h"
#include "platform/resources.h"
#include "render/engines/fie_context.h"
#include "render/tth_raster.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tt_tool.h"
#include "windows/hinting/tth_program.h"

// The text whose glyphs join the edited glyph in the test font. ExportTestFont reads it at every
// build, so a new text shows from the next export on.
std::string hintingSampleText = "H@Ox@o";

namespace {

// The font's family name and Windows character set as the test font needs
// them, put back whatever the export does.
class FAMILYSWAP {
 public:
  // The old name is copied before StrAssign replaces it. had_ keeps a null name apart from an
  // empty one, so that the destructor can hand null back.
  FAMILYSWAP(FONT* font, const std::string& family) : font_(font) {
    had_ = font->info.family_name != nullptr;
    if (had_) saved_ = font->info.family_name;
    charset_ = font->info.ms_charset;
    StrAssign(&font->info.family_name, family.c_str());
    font->info.ms_charset = 0;
  }
  ~FAMILYSWAP() {
    StrAssign(&font_->info.family_name, had_ ? saved_.c_str() : nullptr);
    font_->info.ms_charset = charset_;
  }
  // Copying is barred because each copy would restore the name and character set again when it
  // died, perhaps in the middle of another export.
  FAMILYSWAP(const FAMILYSWAP&) = delete;
  FAMILYSWAP& operator=(const FAMILYSWAP&) = delete;

 private:
  FONT* font_;
  std::string saved_;
  bool had_ = false;
  uint16_t charset_ = 0;
};

// The engine of a scaler code: the three the program has; others read as
// FreeType's.
uint32_t EngineOfScaler(uint32_t code) {
  if (code == FourCC("atsu")) return kFIEEngineATSUI;
  if (code == FourCC("mssc") || code == FourCC("msct")) return kFIEEngineKit;
  return kFIEEngineFreeType;
}
// Recognises the same codes as EngineOfScaler, so engine and option agree. "mssc" and "msct" share
// an engine and differ only in the code passed on here; an unknown code becomes "free", matching
// the FreeType fallback.
uint32_t ScalerCode(uint32_t code) {
  if (code == FourCC("atsu") || code == FourCC("mssc") || code == FourCC("msct")) return code;
  return FourCC("free");
}

// Adds the glyph's direct components that are not yet in the list. New entries go to the end, so
// the slots BuildHintingTestFont has already handed out keep their meaning.
void CollectComponents(const FONT* font, int32_t glyph, std::vector<int32_t>* list) {
  if (!font->glyphs || glyph < 0 || glyph >= font->glyphs->count) return;
  const GLYPH* g = font->glyphs->data[glyph];
  if (!g || !g->components) return;
  for (int i = 0; i < g->components->count; ++i) {
    const int32_t c = g->components->data[i].index;
    if (c >= 0 && std::find(list->begin(), list->end(), c) == list->end()) list->push_back(c);
  }
}

// The progress display of an export that measures the font's stems
// itself (a font without TrueType stems), open while it lives.
class EXPORTPROGRESS {
 public:
  // The flag is kept so that the destructor ends the status dialog only if this object began it.
  explicit EXPORTPROGRESS(bool shown) : shown_(shown) {
    if (!shown_) return;
    CStatusDlg::Begin();
    CStatusDlg::SetTextId("IDSD_EXPORTING_TRUETYPE_FONT");
    CStatusDlg::SetText2Id("IDSD_WORKING");
  }
  ~EXPORTPROGRESS() {
    if (shown_) CStatusDlg::End();
  }
  EXPORTPROGRESS(const EXPORTPROGRESS&) = delete;
  EXPORTPROGRESS& operator=(const EXPORTPROGRESS&) = delete;
  // Gives null when no dialog was opened, so the export reports progress only to a dialog that
  // exists.
  vx::TTExportProgress Callback() const { return shown_ ? CStatusDlg::ProgressCallback : nullptr; }

 private:
  bool shown_;
};

}  // namespace

// Hands the panel the engine, sample lists, size and glyph in one go, then redraws it. Without a
// ready test font the installed name is empty, so the name of a dropped font does not linger
// there.
void TTTOOL::UpdatePreview() {
  if (!previewPanel) return;
  CTTH_Installed& area = previewPanel->area;
  area.engineContext = engine;
  area.installedFontName = testFontReady ? testFontName : std::string();
  area.sampleSlots = sampleSlots;
  area.sampleGlyphs = sampleGlyphs;
  area.currentPPM = interpreter.ppm;
  area.currentGlyph = canvas->glyph;
  area.Invalidate();
}

// Refreshes the whole tool. The font is exported first because RenderRaster, further down, draws
// from it. A newPpm of 0 or less passes -1 to the interpreter and leaves the remembered TTHPPM
// alone.
void TTTOOL::Update(int32_t newPpm, bool exportFont, bool refreshProgram) {
  if (exportFont) ExportTestFont();
  if (newPpm > 0) {
    interpreter.SetPPM(newPpm);
    if (OPTIONS* options = AfxGetOptions()) options->TTHPPM = newPpm;
  } else {
    interpreter.SetPPM(-1);
  }
  // Problems refer to commands by index, so the old ones are thrown away before commands are
  // dropped and sorted. TestProgram runs after the sort for the same reason.
  interpreter.problems.clear();
  interpreter.DropInvalidCommands();
  interpreter.NormalizeDeltas();
  interpreter.SortProgram();
  interpreter.RunProgram(interpreter.ppm, false);
  interpreter.TestProgram();
  // Comes after RunProgram because without a test font the raster is filled from
  // interpreter.outline. The options and preview are refreshed after it so that they follow the
  // new raster.
  RenderRaster(&raster, rasterBox);
  UpdateOptionsBitmap();
  UpdatePreview();
  if (refreshProgram && programPanel) programPanel->Refresh();
  canvas->Invalidate();
}

void TTTOOL::DiscardTestFont() {
  // The engine was opened on testFontFile's own buffer, so it is reset before that memory is
  // freed.
  if (engine) FIE_ResetEngine(engine);
  if (previewPanel) previewPanel->area.installedFontName.clear();
  testFontFile.reset();
  // The path only names the font: nothing was written there, so nothing
  // is removed there either.
  testFontReady = 0;
}

// Builds the test font into file. slots and glyphs run in parallel, one entry per sample glyph:
// the position in the collected list and the font's glyph index. Both are cleared before the
// arguments are checked, so a refused call leaves them empty.
uint32_t BuildHintingTestFont(FONT* font, int32_t glyphIndex, const std::string& sampleText, const std::string& family,
                              vx::TTF_FILE_RAM* file, std::vector<int32_t>* slots, std::vector<int32_t>* glyphs) {
  if (slots) slots->clear();
  if (glyphs) glyphs->clear();
  if (!font || glyphIndex < 0 || glyphIndex >= font->GlyphCount() || !file || !file->IsOK()) return vx::kTTENoOutput;
  // The glyph list: 0, the glyph, then the components and sample glyphs.
  std::vector<int32_t> collected;
  CollectComponents(font, glyphIndex, &collected);
  int sample[64];
  // At most 32 sample glyphs are used, though the buffer has room for 64. Negative entries are
  // passed over and get no slot.
  const int count = std::min(font->ParseGlyphText8(sample, 64, sampleText.c_str(), nullptr, glyphIndex), 32);
  for (int k = 0; k < count; ++k) {
    if (sample[k] < 0) continue;
    auto at = std::find(collected.begin(), collected.end(), sample[k]);
    // When the glyph is new, at is the end of the list, so the slot equals the position push_back
    // is about to give it. The slot must therefore be taken before the list grows.
    if (slots) slots->push_back(int32_t(at - collected.begin()));
    if (glyphs) glyphs->push_back(sample[k]);
    if (at == collected.end()) collected.push_back(sample[k]);
    CollectComponents(font, sample[k], &collected);
  }
  std::vector<int32_t> list;
  // The first element is the number of glyphs that follow. Glyph 40 with component 7 and samples
  // 12 and 40 gives 5, 0, 40, 7, 12, 40. The edited glyph is thus glyph 1 of the test font, and
  // slot s is glyph s + 2.
  list.push_back(int32_t(collected.size()) + 2);
  list.push_back(0);
  list.push_back(glyphIndex);
  list.insert(list.end(), collected.begin(), collected.end());

  const OPTIONS& preferences = AfxGetOptionsOrDefaults();
  // Works on a copy of the options, so clearing TTEKeep below affects this test font and not the
  // font's own export settings.
  EXPORTOPTIONS options;
  if (font->exportOptions)
    options = *font->exportOptions;
  else
    options.LoadDefaults(preferences);
  // Instructions made for other units per em: the user may drop them for
  // this test font.
  OPENQUESTIONS& questions = OpenQuestions();
  if (options.TTEKeep && !questions.skipUpmWarning && questions.askTrueTypeUnitsPerEm &&
      KeepsInstructionsOfOtherUnits(font, options) && questions.askTrueTypeUnitsPerEm(font))
    options.TTEKeep = 0;
  uint32_t flags = 0x8002 | vx::kTTETestFont;
  if (options.TTEAutohint) flags |= vx::kTTEAutohint;
  if (options.TTEKeep) flags |= vx::kTTEKeepInstructions;
  if (preferences.EditNotFillOpen) flags |= vx::kTTESkipOpenContours;
  if (options.CopyHDMXData) flags |= vx::kTTEComponentMetrics;
  // From here the font carries the test family name, and the destructor puts the old values back
  // on return. It is declared before the export context, so the context is gone by the time the
  // font is restored.
  FAMILYSWAP swap(font, family);
  vx::TT_EXPORT_CONTEXT context(file);
  context.options = options;
  context.preferences = &preferences;
  const EXPORTPROGRESS progress(font->ttInfo.hstem_data.count == 0 && font->ttInfo.vstem_data.count == 0);
  const uint32_t result = vx::BuildTrueTypeFont(context, font, progress.Callback(), flags, nullptr, list.data());
  // A build that reports success but leaves a bad or empty file counts as no output, so the caller
  // does not load it.
  if (result == vx::kTTEOk && (!file->IsOK() || file->GetLength() <= 0)) return vx::kTTENoOutput;
  return result;
}

// Selects the engine, sets its scaler option and opens the font from memory, stopping at the first
// step that fails. The engine works from file's buffer, so the caller keeps the file until the
// engine is reset. Size 12 is a starting value that RenderHintingTestGlyph replaces.
bool LoadHintingTestFont(FIEContext* engine, const vx::TTF_FILE_RAM& file, uint32_t scaler) {
  if (!engine) return false;
  Str255 face = {0};
  uint8_t style = 0;
  bool ok = FIE_SelectEngine(engine, EngineOfScaler(scaler)) == 0 &&
            FIE_SetEngineOption(engine, ScalerCode(scaler)) == 0 &&
            FIE_OpenFontMemory(engine, file.GetBuffer(), uint32_t(file.dataLength), 1) == 0;
  // The face is chosen by its name where the engine names its faces; the
  // TrueType kit holds one face and takes only the size.
  if (ok)
    ok = FIE_GetFontName(engine, 0, face, &style) == 0 ? FIE_SetFont(engine, face, 0, 12) == 0
                                                       : FIE_SetSize(engine, 12) == 0;
  // A failure may come after the engine has already opened the buffer, and ExportTestFont frees
  // the file next, so the engine is reset here.
  if (!ok) FIE_ResetEngine(engine);
  return ok;
}

// Renders glyph 1, the edited glyph in the test font's order, and reads its hinted points back in
// 64ths of a pixel. Image and points are emptied first, so a failed render shows nothing old; box
// is written only when the engine delivers a bitmap.
void RenderHintingTestGlyph(FIEContext* engine, int32_t ppm, int32_t upm, IMAGE* image, int32_t box[4],
                            std::vector<TTH_POINT>* hinted) {
  image->Free();
  hinted->clear();
  ppm = std::max(ppm, 1);
  FIE_SetSize(engine, int16_t(ppm));
  FIE_SetHinting(engine, 1);
  FIE_SetFlag(engine, 0);
  FIEGlyphMetrics metrics;
  if (FIE_SetBitDepth(engine, 1) == 0) {
    PixMap* bitmap = nullptr;
    if (FIE_RenderGlyphIndex(engine, 1, &bitmap, &metrics) == 0 && bitmap) {
      const Rect& b = bitmap->bounds;
      const int w = b.right - b.left, h = b.bottom - b.top;
      if (w > 0 && h > 0) {
        image->Allocate(w, h);
        image->Clear(0);
        // The top bit of a PixMap's rowBytes is a flag and not part of the stride: 0x8004 means
        // rows 4 bytes apart.
        const int rowBytes = bitmap->rowBytes & 0x7FFF;
        for (int y = 0; y < h; ++y) {
          const uint8_t* row = bitmap->baseAddr + rowBytes * y;
          for (int x = 0; x < w; ++x) image->SetPixel(x, y, (row[x >> 3] >> (7 - (x & 7))) & 1);
        }
      }
      // The engine's rows grow downward from its top; the box is y upward.
      box[0] = 64 * b.left;
      // The sign is turned because the engine's y grows downward. With top -10 and bottom 2 the
      // box gets 640 above the baseline and -128 below it.
      box[1] = -64 * b.top;
      box[2] = 64 * b.right;
      box[3] = -64 * b.bottom;
    }
    // Stands outside the success and size tests, so an empty bitmap, or one returned along with an
    // error, is released too.
    if (bitmap) FIE_DisposeBitmap(bitmap);
  }
  Handle outline = nullptr;
  if (FIE_GetGlyphIndexOutline(engine, 1, &outline) == 0 && outline) {
    FIEOutlineReader reader = FIE_OpenOutline(outline);
    uint16_t type = 0, n = 0;
    FIEPoint points[3];
    bool starts = true;
    while (FIE_NextOutlineElement(reader, &type, &n, points)) {
      const uint16_t element = type & kFIEKindMask;
      // The start flag may arrive on an element that yields no point, so it is held until the next
      // on-curve or off-curve point takes it.
      if (type & kFIEContourStart) starts = true;
      if (element != kFIEOnPoint && element != kFIEOffPoint) continue;
      TTH_POINT p;
      p.x = int32_t(std::lround(points[0].x * 64));
      p.y = int32_t(std::lround(-points[0].y * 64));
      // Type 1 is an on-curve and 2 an off-curve point, with 16 added for the first of a contour:
      // 17 starts a contour on the curve, 18 off it.
      p.type = uint16_t((element == kFIEOnPoint ? 1 : 2) | (starts ? 16 : 0));
      starts = false;
      hinted->push_back(p);
    }
    FIE_CloseOutline(reader);
    DisposeHandle(outline);
  }
  // The phantom points: the origin and the advance the engine reports.
  TTH_POINT origin;
  // Puts the phantom points a fiftieth of the em below the baseline, in 64ths of a pixel. At 1000
  // units and 20 ppm that is -64 * 20 * 20 / 1000 = -25, the fraction dropped.
  origin.y = -64 * std::max(upm / 50, 1) * ppm / std::max(upm, 1);
  origin.type = 1;
  TTH_POINT advance = origin;
  advance.x = int32_t(std::lround(metrics.advanceX * 64));
  // These two must stay last and in this order: HitPoint treats the last two points as phantom
  // points, and GenerateBitmap reads the advance from the last.
  hinted->push_back(origin);
  hinted->push_back(advance);
}

// The first call only arms the export and reports success without building; later calls build and
// load a font. Returns 0 on success and 1 on failure.
int32_t TTTOOL::ExportTestFont() {
  if (!exportArmed) {
    exportArmed = 1;
    testFontReady = 1;
    return 0;
  }
  // The previous font goes first, because replacing testFontFile below frees the buffer its engine
  // was opened on.
  if (testFontReady) DiscardTestFont();
  char folder[1024] = {0};
  GetTempFolderPath(sizeof folder, folder);
  std::string path = *folder ? folder : "/";
  if (path.back() != '/') path += '/';
  // The generator is seeded once and kept between calls, so successive exports draw successive
  // numbers for their names.
  static std::mt19937 random{std::random_device{}()};
  char name[16];
  std::snprintf(name, sizeof name, "~vx%.8X", unsigned(random()));
  testFontPath = path + name;
  // File and family share the random part: for 42 it is "~vx0000002A" and the family
  // "VX3~TT~vx0000002A". BuildHintingTestFont writes this family name into the font, and
  // UpdatePreview passes it to the panel.
  testFontName = std::string("VX3~TT") + name;
  bool ok = false;
  testFontFile = std::make_unique<vx::TTF_FILE_RAM>(65536);
  if (!failExportForTests && canvas->glyph &&
      BuildHintingTestFont(canvas->font, canvas->glyphIndex, hintingSampleText, testFontName, testFontFile.get(),
                           &sampleSlots, &sampleGlyphs) == vx::kTTEOk)
    ok = LoadHintingTestFont(engine, *testFontFile, AfxGetOptionsOrDefaults().TTFScaler);
  if (!ok) {
    testFontFile.reset();
    ++exportsFailed;
  }
  // Set before UpdatePreview, which decides by this flag whether the panel gets the font's name.
  testFontReady = ok ? 1 : 0;
  UpdatePreview();
  return ok ? 0 : 1;
}

// Besides image and box this also refreshes hinted, from the engine or as a copy of
// interpreter.outline, so Points() follows whichever source drew the raster.
void TTTOOL::RenderRaster(IMAGE* image, int32_t box[4]) {
  if (testFontReady && engine) {
    RenderHintingTestGlyph(engine, interpreter.ppm, interpreter.upm, image, box, &hinted);
    return;
  }
  hinted = interpreter.outline;
  RenderTthPoints(hinted, image, box);
}
