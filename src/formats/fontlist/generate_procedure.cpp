// The generate procedure: writes an open font into a file of a given kind.
// The native branch saves through SaveNativeDocument (never destroying the
// old document); kinds whose writer is not built in answer "not supported".
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/generation_copy.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/suitcase_export.h"
#include "formats/mac/vxx_mac_suit.h"
#include "formats/metrics/metrics_files.h"
#include "formats/native/native_save.h"
#include "formats/otf/otf_generate.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/file_paths.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "geometry/hinting/font_generation.h"
#include "model/encoding/data_files.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/name_codes.h"
#include "model/glyph/glyph.h"
#include "model/glyph/seac_data.h"
#include "platform/safe_file.h"

namespace {

// The bit of a font's export flags that says its own export options are
// meant for Type 1 output.
constexpr uint16_t kType1FormatClass = 2;

// An LWFN file gets the Finder icons of the shipped template when the
// preferences ask for it, else a bundle from the program's own resources
// with the font's name as the owner's text. Icons are a courtesy: a file
// that gets none is still a complete font.
void GiveLWFNIcons(const FONT* font, const std::string& path) {
  CProfileStore* store = AfxGetProfileStore();
  bool done = false;
  if (!store || store->GetInt("MacSuitcasePolicy", "UseLWFNTemplate", 1) != 0) {
    const CRefString name = store ? store->GetString("MacSuitcasePolicy", "LWFNTemplateName", "template.lwfn")
                                  : CRefString("template.lwfn");
    const std::string templatePath = FindSharedDataFile("Data", name.c_str());
    vx::ForkContainer fork;
    ResFileRefNum source = -1;
    if (!templatePath.empty() && vx::DetectForkContainer(templatePath, &fork) == noErr &&
        OpenResourceFile(templatePath, fork, fsRdPerm, &source) == noErr) {
      done = SetCustomFileIcon(source, path, nullptr) == 0;
      CloseResFile(source);
    }
  }
  if (!done) {
    const char* text = font->info.full_name && *font->info.full_name ? font->info.full_name : font->info.font_name;
    SetCustomFileIcon(0, path, text);
  }
}

// The TrueType exporter's 'kern' table, its 'cmap' from the font's own
// cmap records and its embedded bitmap tables, for a compiled OpenType font
// whose glyph identifiers hold the font glyphs of `order`.
SFNTTABLES ExporterTablesForOpenType(FONT* font, const EXPORTOPTIONS& options, const OPTIONS& preferences,
                                     const std::vector<int32_t>& order, bool kern, bool cmap, bool bitmaps) {
  vx::TTF_FILE_RAM unused(16);
  vx::TT_EXPORT_CONTEXT context(&unused);
  context.options = options;
  context.preferences = &preferences;
  context.order = order;
  context.glyphCount = int32_t(order.size());
  context.reverse.assign(size_t(font->GlyphCount()), -1);
  for (size_t id = 0; id < order.size(); ++id)
    if (order[id] >= 0 && size_t(order[id]) < context.reverse.size() && context.reverse[size_t(order[id])] < 0)
      context.reverse[size_t(order[id])] = int32_t(id);
  SFNTTABLES tables;
  // Each table from a file of its own: a new file holds empty default
  // tables, a cmap among them.
  auto take = [&](int known, void (*build)(vx::TT_EXPORT_CONTEXT&, FONT*, vx::TTF*)) {
    vx::TTF ttf;
    ttf.RemoveTable(known);
    build(context, font, &ttf);
    vx::TTF_TABLE* table = ttf.Table(known);
    if (!table || table->state != vx::ttsChanged) return;
    vx::TTF_FILE_RAM bytes(16384);
    if (!table->WriteTo(&bytes) || bytes.GetLength() <= 0) return;
    tables.emplace_back(table->tag, std::vector<uint8_t>(bytes.GetBuffer(), bytes.GetBuffer() + bytes.GetLength()));
  };
  if (kern) take(vx::kkern, vx::BuildKernTable);
  if (cmap) take(vx::kcmap, vx::BuildCmapFromStoredRecords);
  if (bitmaps) {
    // EBLC is made as EBDT is written, for the compiled font's glyphs.
    vx::TTF ttf;
    if (auto* maxp = ttf.Get<vx::maxpTABLE>(vx::kmaxp))
      maxp->numGlyphs = uint16_t(std::min<size_t>(order.size(), 0xFFFF));
    vx::BuildBitmapTables(context, font, &ttf);
    auto* ebdt = ttf.Get<vx::ebdtTABLE>(vx::kEBDT);
    if (ebdt && ebdt->ChildCount() > 0) {
      auto* eblc = ttf.Get<vx::eblcTABLE>(vx::kEBLC);
      if (!eblc) {
        eblc = new vx::eblcTABLE(&ttf);
        ttf.AddTable(eblc);
        eblc->Reset();
      }
      vx::TTF_FILE_RAM data(16384), location(16384);
      if (ebdt->WriteTo(&data) && data.GetLength() > 0 && eblc->WriteTo(&location) && location.GetLength() > 0) {
        tables.emplace_back(ebdt->tag, std::vector<uint8_t>(data.GetBuffer(), data.GetBuffer() + data.GetLength()));
        tables.emplace_back(eblc->tag,
                            std::vector<uint8_t>(location.GetBuffer(), location.GetBuffer() + location.GetLength()));
      }
    }
  }
  return tables;
}

// The metrics files beside a generated Type 1 font: PFM and AFM as the
// options ask, and an INF file for a font written as one instance. A font
// generated as a multiple-master font with several masters gets its master
// metrics file instead. The font file stands already, so a metrics file that
// cannot be written does not fail the generation.
void WriteType1Metrics(FONT* font, const char* path, const EXPORTOPTIONS& options, uint32_t writerFlags,
                       bool multipleMaster, const OPTIONS& preferences) {
  unsigned kinds = options.T1PFM ? 1 : 0;
  if (options.T1AFM) kinds |= 2;
  if (!multipleMaster) kinds |= 4;
  if (kinds) ExportMetrics(font, path, (kinds << 16) | (writerFlags & 0xFFFF), -1, preferences);
}

// The glyphs of a Type 1 font written in the order of its encoding: first
// ".notdef", then each encoded glyph, followed by the bases of a glyph made
// of two components. [0] holds the number of entries after it.
std::vector<int32_t> EncodingGlyphList(const FONT* font) {
  std::vector<int32_t> list(1, 0);
  std::vector<bool> listed(size_t(std::max(font->GlyphCount(), 0)), false);
  auto add = [&](int g) {
    if (g < 0 || g >= font->GlyphCount() || listed[size_t(g)] || !font->GetGlyph(g)) return false;
    listed[size_t(g)] = true;
    list.push_back(g);
    return true;
  };
  int g = -1;
  if (font->FindGlyphByName(".notdef", &g, 1)) add(g);
  font->BuildNameIndex();
  for (int code = 0; code < font->encoding->Count(); ++code) {
    const char* name = font->encoding->GetName(code);
    if (!name || !*name || !font->FindGlyphByName(name, &g, 1) || !add(g)) continue;
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph->components && glyph->components->count == 2)
      for (int c = 0; c < 2; ++c) add(glyph->components->data[c].index);
  }
  list[0] = int32_t(list.size() - 1);
  return list;
}

// Whether generation adds a space glyph to a font that has none: unless
// the settings say otherwise, and never to a font read from a font file
// (a cmap's codes or a Type 1 font's CharStrings), which is written with
// the glyphs it was read with.
bool AddsSpace(const FONT* work) {
  if ((work->ttInfo.head_flags & kTTCmapRead) || work->type1Kept.known) return false;
  CProfileStore* store = AfxGetProfileStore();
  return !store || store->GetInt("Options", "GenerateSpace", 1) != 0;
}

// The glyph preparation of Type 1 output: ".notdef" stays where it is,
// average widths and bounding boxes are measured and a space is added as
// AddsSpace says. No zones are made up: a font without them (or with an
// empty list) is written so, and the autohinter gets zones of its own from
// the writer (T1ESTREAM::PrepareGlyphs); the user computes the font's
// zones (Font Info's auto zones).
unsigned Type1PreparationFlags(const FONT* work) {
  unsigned flags = 176;
  if (AddsSpace(work)) flags |= 8;
  return flags;
}

}  // namespace

int OPENFONTLIST::GenerateFontFile(FONT* font, const char* path, int mmFlag, int kind, int index) {
  failureDetail.clear();
  generateNotes.clear();
  auto fail = [&](int failure, std::string detail) {
    failureDetail = std::move(detail);
    return failure;
  };
  if (!font) return kGenerateNoFont;
  if (kind < 0) kind = KindFromExtension(path);
  if (kind == KindNumber(FileKind::kMultipleMasterPfb) || kind == KindNumber(FileKind::kMultipleMasterPfa)) {
    const bool pfb = kind == KindNumber(FileKind::kMultipleMasterPfb);
    kind = KindNumber(pfb ? FileKind::kType1Binary : FileKind::kType1Text);
    mmFlag = 1;
  }
  if (!FolderOfPathExists(path)) {
    if (interactive) SetCurrent(index);
    return fail(kGenerateBadPath, "the folder does not exist");
  }
  // An existing output must be replaceable.
  if (access(path, F_OK) == 0 && access(path, W_OK) != 0) {
    if (interactive) SetCurrent(index);
    return fail(kGenerateBadPath, "the existing file cannot be written");
  }
  switch (FileKind(kind)) {
    case FileKind::kNative: {
      int cellView = index >= 0 ? int(Notify(FontListEvent::kCellViewQuestion, index)) : -1;
      if (!notifier) cellView = -1;
      bool backup = Preferences().Backup != 0;
      std::string why;
      if (!SaveNativeDocument(font, path, cellView, backup, &why)) return fail(kGenerateFailed, why);
      StrAssign(&font->filePath, path);
      font->SetModified(0);
      font->ClearGlyphModifiedFlags();
      MarkSaved(index);
      return 0;
    }
    case FileKind::kCid:
      return kNotSupported;
    case FileKind::kType1Binary:
    case FileKind::kType1Text:
    case FileKind::kMultipleMasterPfb:  // made kind 1 or 2 above
    case FileKind::kMultipleMasterPfa: {
      // The font's own export options when they are meant for Type 1
      // output, else those of the preferences.
      const OPTIONS& preferences = Preferences();
      EXPORTOPTIONS options;
      if (font->exportOptions && (font->exportFlags & kType1FormatClass))
        options = *font->exportOptions;
      else
        options.LoadDefaults(preferences);
      // The open font answers the questions; a copy is put in order and
      // written (the character set and angle chosen hold for this file).
      GENERATIONCOPY copy(font);
      FONT* const work = copy.get();
      PrepareForGeneration(work, Type1PreparationFlags(work), preferences);
      uint32_t flags = 0;
      if (interactive) {
        const int answer = CheckOpenContours(font, index);
        if (answer == 0x1000) return kGenerateCancelled;
        if (answer == 3) flags |= T1ESTREAM::kSkipOpenContours;
      }
      // Encoding choice 3 is written as choice 2 when the font's cells
      // follow an encoding.
      int encoding = options.T1Encoding;
      if (encoding == 3 && work->cellKind == FONT::ckEncoding) encoding = 2;
      flags |= uint32_t(encoding) & T1ESTREAM::kEncodingMask;
      OPENQUESTIONS& questions = OpenQuestions();
      if (interactive && encoding != 1 && work->encodingId != 1 && work->encodingId != 2 && work->encodingId != 8 &&
          work->info.ms_charset == 0 && questions.askEncodingExport) {
        int choice = -1, chosen = 0;
        if (!questions.askEncodingExport(font, &choice, &chosen)) return fail(kGenerateFailed, "cancelled");
        if (choice == 0) work->info.ms_charset = 200;
        if (choice == 1) work->info.ms_charset = 2;
        if (choice == 2) work->info.ms_charset = uint16_t(chosen);
      }
      if (options.T1Autohint & 1) flags |= T1ESTREAM::kAutohint;
      if (options.AutohintReadWithoutHints) flags |= T1ESTREAM::kAutohintAsRead;
      if (!preferences.AutohintingRemoveHints) flags |= T1ESTREAM::kAutohintKeepHints;
      if (options.T1FSType) flags |= T1ESTREAM::kFSType;
      if (options.T1Sort) flags |= T1ESTREAM::kSortCharStrings;
      if (work->info.export_flag && (!mmFlag || work->LayerCount() == 1)) flags |= T1ESTREAM::kFlex;
      if (preferences.T1UseTrademarkName) flags |= T1ESTREAM::kTrademarkCopyright;
      flags |= 0x800;
      if (interactive) {
        CStatusDlg::Begin();
        CStatusDlg::SetTextId("IDSD_EXPORTING_TYPE1_FONT");
        CStatusDlg::SetText2Id("IDSD_WORKING");
      }
      std::vector<int32_t> glyphList;
      if (preferences.T1ExportEncoding && work->encoding) glyphList = EncodingGlyphList(work);
      // An italic font whose angle was never set is written leaning by -12
      // degrees, in the font file and in its metrics files alike.
      if (work->info.italic_angle == 0.0 && (work->info.font_style & 0x01)) work->info.italic_angle = -12.0;
      const T1ESTREAM::TextEditFn terminal = interactive && options.T1Terminal ? questions.editType1Text : nullptr;
      std::string why, hintingFailure;
      bool ok;
      {
        // The font and its metrics files go out as one set: another process
        // writing the same font meanwhile would leave them from two fonts.
        const vx::FileSetLock set(path);
        ok = WriteType1File(work, path, FileKind(kind) == FileKind::kType1Text, flags, &why,
                            glyphList.empty() ? nullptr : glyphList.data(), terminal, mmFlag != 0, &hintingFailure);
        if (ok) WriteType1Metrics(work, path, options, flags, mmFlag != 0, preferences);
      }
      if (ok) NoteHintingFailure(hintingFailure);
      if (interactive) CStatusDlg::End();
      return ok ? 0 : fail(kGenerateFailed, why);
    }
    case FileKind::kProject: {
      if (SaveProjectFile(path)) return 0;
      std::string why = failureDetail;
      return fail(kGenerateFailed, why);
    }
    case FileKind::kLwfn:
    case FileKind::kSuitcase:
    case FileKind::kDataForkSuitcase: {
      // The Type 1 font is generated into the private temporary folder
      // first, then carried into the LWFN file or the suitcase; the target
      // changes only when that worked. A suitcase takes a multiple-master
      // font whole: a family per master and per design position.
      // (Layers without design axes are no design space: such a font goes
      // in as its current instance.)
      const bool designSpace = HasMultipleMasterDesign(font);
      if (FileKind(kind) != FileKind::kLwfn && designSpace) mmFlag = 1;
      const std::string folder = GetPrivateTempFolder();
      std::string pattern = folder + "/macoutXXXXXX.pfb";
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back(0);
      const int fd = folder.empty() ? -1 : mkstemps(name.data(), 4);
      if (fd < 0) return fail(kGenerateFailed, "cannot make a temporary file");
      close(fd);
      const std::string pfb = name.data();
      const std::string stem = pfb.substr(0, pfb.size() - 4);
      auto cleanUp = [&] {
        for (const char* ext : {".pfb", ".afm", ".inf", ".pfm"}) unlink((stem + ext).c_str());
      };
      int result = GenerateFontFile(font, pfb.c_str(), mmFlag, KindNumber(FileKind::kType1Binary), index);
      if (result != 0) {
        const std::string why = failureDetail;
        cleanUp();
        return fail(result, why);
      }
      std::string why;
      if (FileKind(kind) == FileKind::kLwfn) {
        const int r = ConvertPFBToLWFN(pfb, path, vx::ForkContainer::kAppleDouble, &why);
        if (r != 0 && why.empty()) why = "the Type 1 font could not be carried into the LWFN file";
        result = r == 0 ? 0 : kGenerateFailed;
        if (r == 0) GiveLWFNIcons(font, path);
      } else {
        CProfileStore* store = AfxGetProfileStore();
        const CRefString sizeText =
            store ? store->GetString("MacSuitcasePolicy", "NFNTSizes", "10, 12") : CRefString("10, 12");
        int16_t sizes[48];
        const int count = ParseSizeList(sizeText.c_str(), sizes);
        const vx::ForkContainer fork =
            FileKind(kind) == FileKind::kDataForkSuitcase ? vx::ForkContainer::kDataFork : SuitcaseForkForPath(path);
        // A multiple-master font becomes a family per master and design position.
        // The font's own family ID when it lies in the Roman block the
        // export draws from; otherwise the suitcase's family of the font.
        const int16_t familyBase = font->info.fond_id >= 1024 && font->info.fond_id < 16384 ? font->info.fond_id : 0;
        const int r = mmFlag && designSpace
                          ? ExportMultipleMasterSuitcase(font, pfb, path, fork, &why, Preferences(), familyBase)
                          : ExportSuitcase({{pfb, 0}}, path, fork, sizes, count, &why);
        result = r == 0 ? 0 : kGenerateFailed;
      }
      cleanUp();
      return result == 0 ? 0 : fail(result, why);
    }
    case FileKind::kOpenType: {
      const OPTIONS& preferences = Preferences();
      EXPORTOPTIONS options;
      LoadOpenTypeExportOptions(font, preferences, &options);
      OTFGENERATION job;
      job.options = &options;
      job.preferences = &preferences;
      OPENQUESTIONS& questions = OpenQuestions();
      // The questions are asked only of a user; unanswered, each keeps
      // what generation does without one.
      if (interactive && font->info.upm != 1000 && !questions.skipOtUpmWarning && questions.askOpenTypeUnitsPerEm) {
        SetCurrent(index);
        int doNotShow = questions.skipOtUpmWarning;
        const int fontInfo = questions.askOpenTypeUnitsPerEm(font, &doNotShow);
        questions.skipOtUpmWarning = doNotShow;
        if (fontInfo) {
          Notify(FontListEvent::kOpenFontInfo);
          return kGenerateOpenFontInfo;
        }
      }
      if (interactive) {
        const int answer = CheckOpenContours(font, index);
        if (answer == 0x1000) return kGenerateCancelled;
        if (answer == 3) job.type1Flags |= T1ESTREAM::kSkipOpenContours;
      }
      // The open font answers the questions; a copy is put in order and
      // written (a one-shot conversion writes the open font itself). Its
      // layout data is the open font's, so a kern feature the user rebuilds
      // below is the one written.
      GENERATIONCOPY copy(font, generateInPlace);
      FONT* const work = copy.get();
      // The average widths; not the masters' boxes, which the Type 1 font
      // for the compiler measures itself (and the compiler from the CFF);
      // no zones the font lacks (see Type1PreparationFlags).
      unsigned prepare = 16;
      if (AddsSpace(work)) prepare |= 8;
      PrepareForGeneration(work, prepare, preferences);
      if (interactive && options.TTEWriteKernTable && !options.TTENoReorder && questions.askKeepOrderForKernTable) {
        SetCurrent(index);
        if (questions.askKeepOrderForKernTable(font)) options.TTENoReorder = 1;
      }
      if (interactive && options.TTEFontNames == 2 && font->ttInfo.names.count == 0 &&
          questions.askContinueWithoutNameRecords) {
        SetCurrent(index);
        if (!questions.askContinueWithoutNameRecords(font)) return fail(kGenerateFailed, "cancelled");
        // The preference itself, which the font information handed to
        // the compiler reads.
        if (this->preferences) this->preferences->TTEFontNames = 0;
      }
      const unsigned sources = OpenTypeLayoutSources(work, job);
      // Binary tables read before the kerning was edited lack the edit;
      // the compiled features (when the font has feature code, which keeps
      // the rest of its layout) hold it, and are taken without a user.
      const bool staleBinary = (sources & kOtfCompiledFeatures) && font->KerningChangedSinceLayoutRead();
      job.preferBinary = !interactive && !staleBinary;
      if (interactive && (sources & kOtfBinaryLayout) && (sources & (kOtfCompiledFeatures | kOtfKernFeature)) &&
          questions.askBinaryLayout) {
        SetCurrent(index);
        job.preferBinary = questions.askBinaryLayout(font, staleBinary) != 0;
      }
      if ((sources & kOtfCompiledFeatures) && !UsesBinaryLayout(sources, job)) SettleKernFeature(font, copy, index);
      job.unicodeMode = (options.TTEExportUnicode & 1) || work->cellKind == FONT::ckGlyphIndex;
      if (interactive && job.unicodeMode && work->cellKind != FONT::ckGlyphIndex && questions.askUnicodeMode) {
        int values = 0;
        for (int i = 0; i < work->GlyphCount(); ++i)
          if (const GLYPH* g = work->GetGlyph(i)) values += g->UnicodeCount();
        if (values < work->GlyphCount() / 5 && !questions.askUnicodeMode(font)) job.unicodeMode = false;
      }
      if (interactive && preferences.TTEStoreTables && questions.chooseCustomTables &&
          ChoosableStoredTableCount(font) > 0) {
        SetCurrent(index);
        questions.chooseCustomTables(font, &job.leftOutTables);
      }
      job.sink = [](int type, const std::string& text) { CompilerMessage(nullptr, type, text.c_str()); };
      job.extraTables = [&](FONT* f, const std::vector<int32_t>& order, bool kern, bool cmap, bool bitmaps) {
        return ExporterTablesForOpenType(f, options, preferences, order, kern, cmap, bitmaps);
      };
      if (interactive) {
        CStatusDlg::Begin();
        CStatusDlg::SetTextId("IDSD_EXPORTING_OPENTYPE");
        CStatusDlg::SetText2Id("IDSD_GENERATING_OPENTYPE");
      }
      std::string why;
      int leftOutLookups = 0;
      job.leftOutLookups = &leftOutLookups;
      std::vector<std::pair<std::string, std::string>> replacedNames;
      job.replacedNames = &replacedNames;
      std::vector<std::string> longNames;
      job.longNames = &longNames;
      std::string hintingFailure;
      job.hintingFailure = &hintingFailure;
      bool cidKeyed = false, symbolCmap = false;
      job.cidKeyed = &cidKeyed;
      job.symbolCmap = &symbolCmap;
      std::vector<HELDVALUE> heldValues;
      job.heldValues = &heldValues;
      job.conflictsFlagged = true;  // PrepareForGeneration set them
      const int result = GenerateOpenTypeFont(work, path, job, &why);
      if (interactive) CStatusDlg::End();
      if (result != 0) return fail(kGenerateFailed, why);
      NoteLeftOutLookups(leftOutLookups);
      NoteReplacedGlyphNames(replacedNames);
      NoteLongGlyphNames(longNames);
      NoteHintingFailure(hintingFailure);
      if (cidKeyed) {
        const std::string note = "the font was written CID-keyed, its " + std::to_string(work->GlyphCount()) +
                                 " glyphs without names: a CFF table cannot name so many glyphs";
        generateNotes.push_back(note);
        CompilerMessage(nullptr, 0, note.c_str());
      }
      if (symbolCmap) NoteSymbolCmap();
      for (const HELDVALUE& held : heldValues) {
        const std::string note = "the font's " + held.key + " " + std::to_string(held.value) +
                                 " is beyond what the OpenType compiler takes (" + std::to_string(kLowestSigned) +
                                 " to " + std::to_string(kHighestSigned) + "): " + std::to_string(held.written) +
                                 " is written";
        generateNotes.push_back(note);
        CompilerMessage(nullptr, 0, note.c_str());
      }
      NoteInstanceWritten(work);
      // A signing failure is shown by the signing step; the font stands.
      SignGeneratedFont(work, path);
      return 0;
    }
    case FileKind::kTrueType:
      return GenerateTrueTypeFile(font, path, index);
    // Kinds that are read but never written here.
    case FileKind::kOlderNative:
    case FileKind::kIkOutline:
    case FileKind::kPntOutline:
    case FileKind::kTrueTypeImport:
    case FileKind::kCollection:
    case FileKind::kInkvale:
      return fail(kNotSupported, "files of this kind are only read");
  }
  // Writing nothing and answering success would leave the caller believing
  // the font was written.
  if (kind < 0) return fail(kNotSupported, "the file name's extension names no font format");
  return kNotSupported;
}

void OPENFONTLIST::NoteLeftOutLookups(int count) {
  if (count <= 0) return;
  const std::string note = std::to_string(count) + (count == 1 ? " lookup was" : " lookups were") +
                           " left out: the feature code holds " + (count == 1 ? "it" : "them") +
                           " only as comments, since " + (count == 1 ? "its" : "their") + " data could not be read";
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

void OPENFONTLIST::NoteReplacedGlyphNames(const std::vector<std::pair<std::string, std::string>>& replaced) {
  if (replaced.empty()) return;
  std::string note = std::to_string(replaced.size()) +
                     (replaced.size() == 1 ? " glyph name was" : " glyph names were") +
                     " replaced, as no PostScript name can spell them:";
  for (const auto& [own, written] : replaced) note += " \"" + own + "\" -> " + written + ";";
  note.pop_back();
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

void OPENFONTLIST::NoteLongGlyphNames(const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::string note = std::to_string(names.size()) + (names.size() == 1 ? " glyph name is" : " glyph names are") +
                           " longer than the 63 characters the OpenType compiler reads (\"" + names.front() +
                           "\"): it was given short names, and the font carries the glyphs' own names";
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

void OPENFONTLIST::NoteHintingFailure(const std::string& why) {
  if (why.empty()) return;
  const std::string note = "the autohinter could not run (" + why + "): the glyphs without hints were written unhinted";
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

void OPENFONTLIST::NoteSymbolCmap() {
  const std::string note =
      "no glyph name of the font gives a Unicode value: its cmap maps the codes of its encoding as a symbol "
      "font (3,0), at U+F000 plus the code";
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

void OPENFONTLIST::NoteInstanceWritten(const FONT* font) {
  if (!font || font->LayerCount() < 2) return;
  const std::string note = "the font has " + std::to_string(font->LayerCount()) +
                           " masters: it was written as one instance, at its current weights, without variation "
                           "tables";
  generateNotes.push_back(note);
  CompilerMessage(nullptr, 0, note.c_str());
}

int OPENFONTLIST::GenerateFont(int index, const char* path, int mmFlag, int kind) {
  FONT* font = GetFont(index);
  if (!font) return kGenerateNoFont;
  return GenerateFontFile(font, path, mmFlag, kind, index);
}
