// The open procedure: the kind of a file, its reader, the clean-ups every
// read font gets, and the open-font list. Codes are those of file_results.h.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/fontlist/sfnt_open.h"
#include "formats/legacy/digitized.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/mac/fond_metrics.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/suitcase_export.h"
#include "formats/metrics/afm_file.h"
#include "formats/metrics/metrics_files.h"
#include "formats/native/kzd_file.h"
#include "formats/otf/feature_compiler.h"
#include "formats/postscript/default_features.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/seac_data.h"
#include "opentype/font_layout.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"
#include "platform/finder_info.h"
#include "platform/resource_map.h"

namespace {

// Tried in this order; the first match gives the kind.
const struct {
  const char* extension;
  FileKind kind;
} kExtensionKinds[] = {
    {"kzd", FileKind::kNative},      {"pfb", FileKind::kType1Binary},
    {"pfa", FileKind::kType1Text},   {"ttf", FileKind::kTrueType},
    {"kza", FileKind::kOlderNative}, {"cid", FileKind::kCid},
    {"otf", FileKind::kOpenType},    {"vxw", FileKind::kProject},
    {"ps", FileKind::kType1Text},    {"tte", FileKind::kTrueTypeImport},
    {"bak", FileKind::kNative},      {"ttc", FileKind::kCollection},
    {"ikv", FileKind::kInkvale},     {"ik", FileKind::kIkOutline},
    {"pnt", FileKind::kPntOutline},  {"dfont", FileKind::kDataForkSuitcase},
    {"suit", FileKind::kSuitcase},   {"lwfn", FileKind::kLwfn},
};

bool BadTarget(const FONT* font, int index) {
  return index < 0 || index >= font->GlyphCount() || font->GetGlyph(index) == nullptr;
}

// How many levels of composites lie below glyph `index` (0 for a glyph of
// outlines only), dropping on the way the components whose base is missing,
// those through which a glyph would be a part of itself, and those nested
// deeper than decomposing follows. `state` marks the glyphs being measured
// (1) and measured (2), so each glyph is measured once.
int ComponentHeight(FONT* font, int index, int depth, std::vector<uint8_t>& state, std::vector<int>& height) {
  constexpr int kMaxHeight = 8;
  if (depth > kMaxHeight || state[size_t(index)] == 1) return -1;
  if (state[size_t(index)] == 2) return height[size_t(index)];
  state[size_t(index)] = 1;
  int h = 0;
  GLYPH* g = font->GetGlyph(index);
  if (g && g->components) {
    for (int c = g->components->count - 1; c >= 0; --c) {
      const int base = g->components->data[c].index;
      const int below = BadTarget(font, base) ? -1 : ComponentHeight(font, base, depth + 1, state, height);
      if (below < 0 || below >= kMaxHeight)
        g->components->RemoveAt(c);
      else
        h = std::max(h, below + 1);
    }
  }
  state[size_t(index)] = 2;
  height[size_t(index)] = h;
  return h;
}

// Components whose base is missing go, and those that make a glyph a part
// of itself. A base may be a composite of its own.
void DropBadComponents(FONT* font) {
  const int n = font->GlyphCount();
  std::vector<uint8_t> state(size_t(std::max(n, 0)), 0);
  std::vector<int> height(state.size(), 0);
  for (int i = 0; i < n; ++i) ComponentHeight(font, i, 0, state, height);
}

// Applied after every read.
void CleanUp(FONT* font) {
  DropBadComponents(font);
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    for (int k = g->kernRight.count - 1; k >= 0; --k) {
      if (!BadTarget(font, g->kernRight.data[k])) continue;
      g->kernRight.RemoveAt(k);
      if (g->kernValues && k < g->kernValues->count) g->kernValues->RemoveAt(k);
    }
  }
  font->BuildNameIndex();
  font->UpdateKeyGlyphClasses();
}

// The Type 1 import's status for a multiple-master font with intermediate
// masters.
constexpr int kType1IntermediateMasters = 24;

// What a Type 1 file does not carry: the TrueType values taken from the
// PostScript ones, the bounding boxes and the vertical metrics derived from
// them, the zones, the cells from the encoding, what the preferences ask for
// (Unicode values, default features, decomposed components) and PANOSE.
void Type1Defaults(FONT* font, bool flex, const OPTIONS& options) {
  // Flex hints read are written again when the font is generated.
  if (flex) font->info.export_flag = 1;
  TTINFO& tt = font->ttInfo;
  const MASTERRECORD& m = font->masters.masters[0];
  tt.os2_y_strikeout_position = 250;
  tt.os2_y_strikeout_size = 50;
  tt.os2_s_typo_ascender = m.ascender;
  tt.os2_s_typo_descender = m.descender;
  // The lines may come from a metrics file beside the font: their
  // difference is taken in doubles, where no value can overflow.
  tt.os2_s_typo_line_gap = RoundToLong((double(m.ascender) - m.descender) * 0.075);
  const bool symbol = font->info.ms_charset == 2;
  tt.os2_ul_code_page_range1 = symbol ? 31 : 1;
  tt.os2_ul_unicode_range[0] = symbol ? 0 : 1;

  font->CalcBoundingBox(-1, true, true, options);
  const MASTERBBOX& box = font->masters.masters[0].bbox;
  tt.os2_us_win_ascent = uint16_t(std::max<int>(box.yMax, 0));
  tt.os2_us_win_descent = uint16_t(std::max<int>(-box.yMin, 0));
  tt.hhea_line_gap = 0;
  tt.hhea_ascender = int16_t(tt.os2_us_win_ascent);
  tt.hhea_descender = int16_t(-tt.os2_us_win_descent);

  ZonesFromBlueValues(*font);
  font->MapCellsByEncoding();

  if (options.T1Unicode) font->GenerateUnicode(0, nullptr);
  if (options.OTGenerate) GenerateDefaultFeatures(font);
  if (options.T1Decompose)
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->GetGlyph(i)) g->Decompose(font->glyphs, 7);

  // FontInfo's isFixedPitch stays as the font says it (a Courier whose
  // glyphs are all one width may say false); Panose is computed.
  const uint32_t fixedPitch = font->info.is_fixed_pitch;
  font->AutoPanose();
  font->info.is_fixed_pitch = fixedPitch;
  if (font->info.is_fixed_pitch) font->info.panose[3] = 9;
}

// The feature file of the same name beside a Type 1 font, when there is
// one; one that cannot be read is named in the notes.
void ReadFeatureFileBeside(FONT* font, const char* path, std::vector<std::string>* notes) {
  const std::string fea = FeatureFileBeside(path);
  if (!vx::FileExists(fea)) return;
  std::string text, why;
  if (!vx::ReadUserFile(fea, &text, &why, kFeatureFileLimit)) {
    notes->push_back("the feature file " + fea + " is not read: " + why);
    return;
  }
  std::istringstream in(text);
  FontLayoutData(font, true);
  FontReadFeatureCode(font, in, text.size());
}

// The widths, kerning and vertical metrics of the metrics files beside a
// Type 1 font; without them the vertical metrics are measured from the
// glyphs of every master, and so is a line the files do not give or give
// as 0 (URW's AFM files say "Ascender 0" and "Descender 0"), which no font
// really has. Runs before the defaults, which derive values from the
// vertical metrics.
void ReadType1Metrics(FONT* font, const char* path, const T1IMPORT& reader, std::vector<std::string>* notes) {
  // A metrics file beside the font that is too large or no regular file
  // reads as missing; the notes say so.
  for (const char* extension : {".afm", ".pfm", ".inf", ".mmm"}) {
    const std::string beside = std::filesystem::path(path).replace_extension(extension).string();
    if (!vx::FileExists(beside)) continue;
    if (const std::string why = vx::UserFileProblem(beside, kMetricsFileLimit); !why.empty())
      notes->push_back("the metrics file " + beside + " is not read: " + why);
  }
  // The underline of the font's own FontInfo stays: the metrics file's is
  // in thousandths of the em, and each file keeps its own value.
  const int16_t underline[2] = {font->info.underline_position, font->info.underline_thickness};
  const bool read = ImportType1Metrics(font, path, -1) == 0;
  if (reader.underlineRead[0]) font->info.underline_position = underline[0];
  if (reader.underlineRead[1]) font->info.underline_thickness = underline[1];
  if (read) KeepMetricsFileUnderline(*font);
  const unsigned missing = read ? MetricsFileHeightsToMeasure(*font) : 0;
  for (int m = 0; m < font->LayerCount(); ++m) {
    const MASTERRECORD& r = font->masters.masters[m];
    const unsigned zero = (r.ascender == 0 ? 1 : 0) | (r.descender == 0 ? 2 : 0) | (r.x_height == 0 ? 4 : 0) |
                          (r.cap_height == 0 ? 8 : 0);
    if (const unsigned lines = read ? zero | missing : 15) font->MeasureVerticalMetrics(m, lines);
  }
  // An AFM file (whose values the font keeps) gets its heights back as it
  // wrote them (none where it had none) while the font's stay measured.
  if (read) {
    KeepMetricsFileHeights(*font);
    // A height beyond what a font holds is held within it.
    for (const auto& held : font->type1Kept.metrics)
      if ((held.key == "Ascender" || held.key == "Descender" || held.key == "XHeight" || held.key == "CapHeight" ||
           held.key == "UnderlinePosition" || held.key == "UnderlineThickness") &&
          std::fabs(std::strtod(held.file.c_str(), nullptr)) > INT16_MAX)
        notes->push_back("the metrics file gives " + held.key + " " + held.file +
                         ", which no font holds: " + held.font + " is taken");
  }
}

// The kind a file's first bytes show (Linux files carry no type codes);
// only a regular file is looked into.
int KindFromContent(const char* path) {
  auto kind = [](FileKind k) { return KindNumber(k); };
  const std::string bytes = vx::UserFileHead(path, 1024);
  if (bytes.empty()) return -1;
  const char* head = bytes.data();
  const size_t n = bytes.size();
  const uint8_t* b = reinterpret_cast<const uint8_t*>(head);
  auto starts = [&](const char* text) {
    return n >= std::strlen(text) && std::memcmp(head, text, std::strlen(text)) == 0;
  };
  if (n >= 8 && b[0] == 0x1A && std::memcmp(head + 1, "QXV10\x03", 6) == 0) return kind(FileKind::kNative);
  if (n >= 6 && vx::GetU32LE(b) == 0x53564EFFu) return kind(FileKind::kOlderNative);
  if (n >= 2 && b[0] == 0x80 && b[1] == 0x01) return kind(FileKind::kType1Binary);
  // Type 42 fonts are read by the Type 1 import too.
  if (starts("%!PS-AdobeFont") || starts("%!FontType1") || starts("%!PS-TrueTypeFont"))
    return kind(FileKind::kType1Text);
  if (starts("%!PS-Adobe-3.0 Resource-CIDFont")) return kind(FileKind::kCid);
  if (n >= 4) {
    uint32_t tag = vx::GetU32BE(b);
    if (tag == 0x00010000 || tag == 0x74727565 /* true */) return kind(FileKind::kTrueType);
    if (tag == 0x4F54544F /* OTTO */) return kind(FileKind::kOpenType);
    if (tag == 0x74746366 /* ttcf */) return kind(FileKind::kCollection);
  }
  // Inkvale databases: an older IKV file, or a blocked one whose second
  // four bytes are the complement of its first.
  if (n >= 4 && std::memcmp(head, "IKV\0", 4) == 0) return kind(FileKind::kInkvale);
  if (n >= 8 && (starts("Cff1") || starts("Cff2"))) {
    bool complement = true;
    for (int i = 0; i < 4; ++i) complement = complement && uint8_t(~b[i]) == b[4 + i];
    if (complement) return kind(FileKind::kInkvale);
  }
  // PNT files mark their first index block; IK files carry "ik" at 98.
  if (n >= 1024 && std::memcmp(head + 512 + 506, ".PNT", 4) == 0) return kind(FileKind::kPntOutline);
  if (n >= 144) {
    const char s0 = char(std::tolower(b[98])), s1 = char(std::tolower(b[99]));
    if ((s0 == 'i' && s1 == 'k') || (s0 == 'k' && s1 == 'i')) return kind(FileKind::kIkOutline);
  }
  // A resource map in the data fork: header offsets 256 then the map.
  if (n >= 16 && vx::GetU32BE(b) == 256) {
    uint32_t dataLength = vx::GetU32BE(b + 8), mapOffset = vx::GetU32BE(b + 4);
    if (mapOffset == 256 + dataLength) return kind(FileKind::kDataForkSuitcase);
  }
  // A resource fork that came in a MacBinary or AppleSingle file or with an
  // AppleDouble companion: its Finder type, else its resources tell.
  vx::ForkContainer fork;
  if (vx::DetectForkContainer(path, &fork) == noErr && fork != vx::ForkContainer::kDataFork) {
    vx::ResourceMap map;
    OSType type = 0;
    if (vx::ReadResourceFork(path, fork, &map, &type) == noErr) {
      if (type == FourCC("LWFN") || (!map.OfType(FourCC("POST")).empty() && map.OfType(FourCC("FOND")).empty()))
        return kind(FileKind::kLwfn);
      if (!map.OfType(FourCC("FOND")).empty()) return kind(FileKind::kSuitcase);
    }
  }
  return -1;
}

// A native document read (the older variant with `older`), with the cell
// mapping the document asks for; null (after deleting what was read) when
// it fails.
FONT* ReadNative(KZDREADER& reader, bool interactive, bool older = false) {
  if (interactive) {
    CStatusDlg::Begin();
    CStatusDlg::SetText2Id("IDSD_IMPORTING_FONT");
  }
  FONT* font = nullptr;
  FONT* companion = nullptr;
  int ok = older ? reader.ReadOlderFont(&font) : reader.ReadFont(&font, &companion);
  delete companion;
  if (interactive) CStatusDlg::End();
  if (!ok) {
    delete font;
    return nullptr;
  }
  if (!font->IsUnicodeMapped()) {
    if (reader.cellViewIndex >= 0) font->SetEncodingKind(reader.cellViewIndex);
    font->MapCellsByEncoding();
  } else if (reader.cellViewIndex < 0) {
    font->MapCellsByEncoding();
    font->cellKind = FONT::ckEncoding;
  }
  return font;
}

// The native document an sfnt file carries in its private table, extracted
// to a unique file in the private temporary folder and read from there
// (made only for a file that carries one: most do not).
FONT* ReadEmbeddedDocument(vx::TTF_FILE& file) {
  if (!vx::TTF().HasEmbeddedDocument(&file)) return nullptr;
  std::string folder = GetPrivateTempFolder();
  if (folder.empty()) return nullptr;
  std::string pattern = folder + "/embeddedXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  close(fd);
  FONT* font = nullptr;
  vx::TTF sfnt;
  if (sfnt.ExtractEmbeddedDocument(&file, name.data())) {
    KZDREADER reader(name.data());
    if (reader.IsOk()) font = ReadNative(reader, false);
  }
  unlink(name.data());
  return font;
}

// Bytes read out of a Mac file (a face of a suitcase, the Type 1 font of
// an LWFN file) written to a unique file of the private temporary folder
// with the extension that names their kind; "" when that fails.
std::string TemporaryFontFile(const std::vector<uint8_t>& bytes, const char* extension) {
  std::string folder = GetPrivateTempFolder();
  if (folder.empty()) return {};
  std::string pattern = folder + "/macfaceXXXXXX" + extension;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  const int fd = mkstemps(name.data(), int(std::strlen(extension)));
  if (fd < 0) return {};
  const bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  close(fd);
  if (!ok) {
    unlink(name.data());
    return {};
  }
  return name.data();
}

// The character file beside an IK or PNT font; empty (the default table)
// when it cannot be read or is no file of its size.
std::string CharacterFileText(const std::string& path) {
  std::string text;
  if (path.empty() || !vx::ReadUserFile(path, &text, nullptr, kDigitizedFileLimit)) text.clear();
  return text;
}

}  // namespace

FONT* OPENFONTLIST::ReadOlderOutlineFont(const char* path, FileKind kind, int* code) {
  const bool ik = kind == FileKind::kIkOutline;
  if (std::string why = vx::UserFileProblem(path, kDigitizedFileLimit); !why.empty() || access(path, R_OK) != 0) {
    *code = kOpenFileError;
    failureDetail = why.empty() ? std::strerror(errno) : why;
    return nullptr;
  }
  // The character file beside the font, or the one the user names.
  std::string characters(path);
  const size_t slash = characters.rfind('/');
  const size_t dot = characters.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) characters.resize(dot);
  characters += ik ? ".cha" : ".tbl";
  OPENQUESTIONS& q = OpenQuestions();
  if (access(characters.c_str(), F_OK) != 0) {
    std::string chosen;
    int useFile = q.useCharacterFile;
    if (interactive && q.askCharacterFile) {
      if (!q.askCharacterFile(KindNumber(kind), path, &chosen, &useFile)) {
        if (ik) {
          *code = kOpenHandled;
          return nullptr;
        }
        chosen.clear();
      }
      if (ik) {
        q.useCharacterFile = useFile;
        if (!useFile) chosen.clear();
      }
    }
    characters = chosen;
  }
  FONT* font = nullptr;
  int ok;
  if (ik) {
    std::vector<CHARDEF> table;
    std::istringstream in(CharacterFileText(characters));
    if (characters.empty() || !ReadIkCharTable(in, &table)) {
      table.clear();
      LoadDefaultIkCharTable(&table);
    }
    ok = ImportIkFont(path, &font, 0, &table, Preferences().TTIScale1000 != 0);
  } else {
    std::vector<CHARLISTENTRY> list;
    std::istringstream in(CharacterFileText(characters));
    const bool named = !characters.empty() && ReadPntCharList(in, &list);
    ok = ImportPntFont(path, &font, 0, named ? &list : nullptr);
  }
  if (!ok || !font) {
    delete font;
    // Both older formats report their failure with the same message.
    *code = kOpenIkError;
    failureDetail = ik ? "the file is no IK font or is damaged" : "the file is no PNT font or is damaged";
    return nullptr;
  }
  font->MapCellsByEncoding();
  return font;
}

int OPENFONTLIST::KindFromExtension(const char* path) {
  if (!path) return -1;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  if (dot)
    for (const auto& e : kExtensionKinds)
      if (strcasecmp(dot + 1, e.extension) == 0) return KindNumber(e.kind);
  return KindFromFileType(path);
}

int OPENFONTLIST::KindFromFileType(const char* path) { return KindFromContent(path); }

size_t FontFileLimit(FileKind kind) {
  switch (kind) {
    case FileKind::kType1Binary:
    case FileKind::kType1Text:
    case FileKind::kMultipleMasterPfb:
    case FileKind::kMultipleMasterPfa:
      return T1IMPORT::kFileLimit;
    case FileKind::kIkOutline:
    case FileKind::kPntOutline:
      return kDigitizedFileLimit;
    case FileKind::kProject:
      return vx::kTextFileLimit;
    // Resource data lies within 24-bit offsets of a fork.
    case FileKind::kLwfn:
    case FileKind::kSuitcase:
    case FileKind::kDataForkSuitcase:
      return size_t(64) << 20;
    case FileKind::kNative:
    case FileKind::kOlderNative:
    case FileKind::kTrueType:
    case FileKind::kOpenType:
    case FileKind::kTrueTypeImport:
    case FileKind::kCollection:
    case FileKind::kCid:
    case FileKind::kInkvale:
      return vx::kFontFileLimit;
  }
  return vx::kFontFileLimit;
}

FONT* OPENFONTLIST::ReadFontFile(const char* path, int* code, int16_t face, int addToList) {
  *code = 0;
  failureDetail.clear();
  openNotes.clear();
  auto fail = [&](int failure, std::string detail = {}) -> FONT* {
    *code = failure;
    failureDetail = std::move(detail);
    return nullptr;
  };
  // Every reader below takes only a regular file within the bound of its
  // kind: a pipe or a device named as a font would block the read, or
  // give bytes without end. Before the kind is looked for in the content.
  if (std::string why = vx::UserFileProblem(path, vx::kAnyFileSize); !why.empty()) return fail(kOpenFileError, why);
  const int kind = KindFromExtension(path);
  if (kind < 0) return fail(kOpenNoKind);
  const size_t limit = FontFileLimit(FileKind(kind));
  if (std::string why = vx::UserFileProblem(path, limit); !why.empty()) return fail(kOpenFileError, why);
  // Why a file could not be opened, read right after the attempt.
  auto systemError = [limit] { return errno ? vx::UserFileErrorText(errno, limit) : std::string(); };
  FONT* font = nullptr;
  errno = 0;
  switch (FileKind(kind)) {
    case FileKind::kNative:
    case FileKind::kOlderNative: {
      KZDREADER reader(path);
      if (!reader.IsOk()) return fail(kOpenFileError, reader.openFailure);
      font = ReadNative(reader, interactive != 0, FileKind(kind) == FileKind::kOlderNative);
      if (!font) return fail(kOpenNativeError);
      break;
    }
    case FileKind::kTrueType:
    case FileKind::kOpenType:
    case FileKind::kTrueTypeImport: {
      // A generated font that carries its native document opens as that
      // document; other sfnt files need the sfnt import.
      vx::TTF_FILE_BUFFERED file(path, 0);
      if (!file.IsOK()) return fail(kOpenFileError, systemError());
      font = ReadEmbeddedDocument(file);
      if (!font) {
        std::string detail;
        font = ReadSfntFont(file, path, interactive != 0, code, &detail, &openNotes, Preferences());
        if (!font) return fail(*code, detail);
      }
      break;
    }
    case FileKind::kType1Binary:
    case FileKind::kType1Text:
    case FileKind::kMultipleMasterPfb:
    case FileKind::kMultipleMasterPfa: {
      T1IMPORT reader(path);
      if (!reader.IsOpen()) return fail(kOpenFileError, reader.OpenFailure());
      if (interactive) {
        CStatusDlg::Begin();
        CStatusDlg::SetText2Id("IDSD_IMPORTING_FONT");
        CStatusDlg::SetTextId("IDSD_OPENING_TYPE1_FONT");
      }
      ImportType1Font(reader, font, interactive ? CStatusDlg::ProgressCallback : nullptr, kT1StandardEncodingId,
                      Preferences());
      if (interactive) CStatusDlg::End();
      if (!font)
        return fail(reader.error == kType1IntermediateMasters ? kOpenIntermediateMasters : kOpenType1Error,
                    Type1ImportErrorText(reader.error));
      for (const std::string& name : reader.duplicateNames)
        openNotes.push_back("CharStrings defines " + name + " more than once: the last definition is kept");
      ReadType1Metrics(font, path, reader, &openNotes);
      ReadFeatureFileBeside(font, path, &openNotes);
      Type1Defaults(font, reader.flexUsed != 0, Preferences());
      break;
    }
    case FileKind::kCid:
      *code = kOpenNoCid;
      return nullptr;
    case FileKind::kCollection:
      *code = kOpenNoTtc;
      return nullptr;
    case FileKind::kProject:
      // The main frame runs a project as a script; without one nobody
      // would, and the file would seem opened when nothing happened.
      if (!notifier) return fail(kNotSupported, "project files are run only by the application");
      Notify(FontListEvent::kRunProject, 0, reinterpret_cast<intptr_t>(path));
      *code = kOpenHandled;
      return nullptr;
    case FileKind::kIkOutline:
    case FileKind::kPntOutline: {
      font = ReadOlderOutlineFont(path, FileKind(kind), code);
      if (!font) return nullptr;
      break;
    }
    case FileKind::kInkvale: {
      vx::TTF_FILE_BUFFERED file(path, 0);
      if (!file.IsOK()) return fail(kOpenFileError, systemError());
      IKVREADER reader(&file);
      font = reader.ImportFont();
      if (!font) return fail(kOpenInkvaleError);
      // The database names its glyph references itself: no clean-up.
      return font;
    }
    case FileKind::kLwfn:
    case FileKind::kSuitcase:
    case FileKind::kDataForkSuitcase: {
      // The face (or the LWFN's font program) is read by the reader of its
      // own kind from a private copy.
      std::vector<uint8_t> bytes;
      bool postScript = true;
      std::string why;
      if (FileKind(kind) == FileKind::kLwfn) {
        const int r = ReadLWFN(path, &bytes);
        if (r == fnfErr) return fail(kOpenFileError, systemError());
        if (r != 0)
          return fail(kOpenType1Error, r == mapReadErr ? "the resource map of the LWFN file is damaged"
                                                       : "the LWFN file holds no Type 1 font");
      } else {
        const int r = ReadSuitcaseFace(path, face < 0 ? 0 : face, &bytes, &postScript, &why);
        if (r == fnfErr) return fail(kOpenFileError, systemError());
        if (r != 0) return fail(kOpenSfntError, why);
      }
      const std::string copy = TemporaryFontFile(bytes, postScript ? ".pfb" : ".ttf");
      if (copy.empty()) return fail(kOpenFileError, "cannot make a temporary copy of the face");
      font = ReadFontFile(copy.c_str(), code, -1, addToList);
      const std::string detail = failureDetail;
      unlink(copy.c_str());
      failureDetail = detail;
      // A PostScript face keeps its kerning in the family record.
      if (font && postScript && FileKind(kind) != FileKind::kLwfn)
        ImportSuitcaseFaceMetrics(path, face < 0 ? 0 : face, font, Preferences());
      return font;
    }
  }
  // A kind number that names no kind has no reader.
  if (!font) return fail(kNotSupported);
  CleanUp(font);
  return font;
}

namespace {

// The number of fonts a suitcase lists; 0 for any other file, and for a
// suitcase that cannot be read (the open procedure then reports why).
int CountSuitcaseFaces(const std::string& path) {
  const int kind = OPENFONTLIST::KindFromExtension(path.c_str());
  if (FileKind(kind) != FileKind::kSuitcase && FileKind(kind) != FileKind::kDataForkSuitcase) return 0;
  if (!vx::UserFileProblem(path, FontFileLimit(FileKind(kind))).empty()) return 0;
  return SuitcaseFontCount(path);
}

// The same file: the same file on disk when both exist, else the same path.
bool SameFontFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
  return a == b;
}

}  // namespace

int OPENFONTLIST::OpenFont(const char* path, int* index, int16_t face) {
  std::string copy(path ? path : "");
  if (copy.size() > 2047) copy.resize(2047);
  int match = -1;
  for (int i = 0; i < Count() && match < 0; ++i) {
    FONT* f = GetFont(i);
    if (!f || !f->filePath) continue;
    // Fonts read here are whole files (face -1), which match any face.
    // Names that differ only in case are different files here.
    if (SameFontFile(f->filePath, copy)) match = i;
  }
  if (index) *index = match;
  failureDetail.clear();
  if (match >= 0) return kOpenHandled;
  // A suitcase of several fonts opened without a face: the person chooses
  // the faces, and each becomes a font of its own.
  std::vector<int32_t> faces;
  if (face < 0 && interactive && OpenQuestions().chooseSuitcaseFaces && CountSuitcaseFaces(copy) > 1) {
    if (!OpenQuestions().chooseSuitcaseFaces(copy.c_str(), &faces) || faces.empty()) return kOpenHandled;
    int code = kOpenHandled;
    for (int32_t chosen : faces) {
      code = 0;
      FONT* font = ReadFontFile(copy.c_str(), &code, int16_t(chosen), 1);
      if (!font) return code;
      font->SetModified(0);
      font->ClearGlyphModifiedFlags();
      StrAssign(&font->filePath, copy.c_str());
      AddFont(font, copy.c_str());
      if (index) *index = Count() - 1;
    }
    return code;
  }
  int code = 0;
  FONT* font = ReadFontFile(copy.c_str(), &code, face, 1);
  if (font) {
    font->SetModified(0);
    font->ClearGlyphModifiedFlags();
    StrAssign(&font->filePath, copy.c_str());
    AddFont(font, copy.c_str());
  }
  return code;
}
