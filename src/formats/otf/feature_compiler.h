// The host of the AFDKO feature compiler. The compiler runs as the program
// makeotfexe, started with an argument vector in a private temporary folder
// that holds everything handed to it (the Type 1 font, the feature text with
// its include statements resolved, the glyph order and the menu names), and
// its messages come back through the caller's message callback. Two jobs:
// building a whole CFF-based OpenType font, and compiling a font's feature
// text into GSUB, GPOS and GDEF tables for another writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/settings/options_fwd.h"
#include "opentype/compiler_text.h"
#include "opentype/feature_includes.h"

class FONT;
struct COMPILERNAMES;

// Message types of the callback: 0 note, 1 warning, 2 error, 3 fatal.
using FEATUREMESSAGE = std::function<void(int type, const std::string& text)>;

// The tables of a layout-only compile; an empty block means the compile
// produced no table of that kind.
struct FEATURETABLES {
  std::vector<uint8_t> gsub, gpos, gdef;
};

// WriteOTF flag words.
enum : uint16_t {
  kOtfNoReorder = 0x2000,  // keep the font's glyph order (else the compiler orders the glyphs)
  kOtfSubroutinize = 0x20,
};
enum : uint16_t {
  kOtfOldContextRule = 1,  // no counterpart in the compiler; accepted and ignored
  kOtfUnicodeMode = 2,     // the cmap follows the glyphs' Unicode values, not their names
  // A CID-keyed font (glyphs without names, CID = glyph identifier): for
  // glyph sets whose names a CFF table cannot hold. The cmap follows the
  // glyphs' Unicode values.
  kOtfCidKeyed = 4,
};

// The feature file of the same name beside a font file ("Font.pfb" ->
// "Font.fea"), which opening the font reads into its feature code.
std::string FeatureFileBeside(const std::string& fontPath);

// The range of the signed lines and heights the compiler takes.
constexpr int32_t kLowestSigned = -32767, kHighestSigned = 32766;

// A value of the font beyond what the compiler takes, held within that
// range: the keyword the compiler reads it under, the font's value and the
// one written.
struct HELDVALUE {
  std::string key;
  int64_t value = 0;
  int32_t written = 0;
};

// The codes given each glyph, by glyph index, in one block; a glyph's
// codes follow each other, in the order added.
class GLYPHCODES {
 public:
  explicit GLYPHCODES(size_t glyphs) : ranges_(glyphs) {}
  size_t size() const { return ranges_.size(); }
  std::span<const uint32_t> operator[](size_t glyph) const {
    const RANGE& r = ranges_[glyph];
    return {codes_.data() + r.start, r.count};
  }
  void Add(size_t glyph, uint32_t code) {
    RANGE& r = ranges_[glyph];
    if (r.count == 0) {
      r.start = uint32_t(codes_.size());
    } else if (r.start + r.count != codes_.size()) {
      // Another glyph's codes came since: this glyph's move to the end.
      const uint32_t from = r.start;
      r.start = uint32_t(codes_.size());
      for (uint32_t k = 0; k < r.count; ++k) codes_.push_back(codes_[from + k]);
    }
    codes_.push_back(code);
    ++r.count;
  }

 private:
  struct RANGE {
    uint32_t start = 0, count = 0;
  };
  std::vector<RANGE> ranges_;
  std::vector<uint32_t> codes_;
};

class FEATURECOMPILER {
 public:
  // Whole-font builds: the program name prefixes printed messages; the
  // feature folder is the second place include files are looked for.
  static FEATURECOMPILER* Create(const char* programName, const char* featureFolder);
  // Layout-only compiles; a null sink prints the messages.
  static FEATURECOMPILER* CreateForFont(const char* featureFolder, FEATUREMESSAGE sink);
  // Removes the private folder with everything in it.
  static void Destroy(FEATURECOMPILER* host);
  static void DestroyForFont(FEATURECOMPILER* host) { Destroy(host); }

  // The private folder of this host; callers write the Type 1 input there.
  const std::filesystem::path& Folder() const { return folder_; }

  // Builds the OpenType font from the Type 1 file and the font's
  // information, with the feature file (none: no features), and returns its
  // bytes. The Type 1 file names the glyphs as CompilerGlyphNames does; the
  // built font carries their own names. Throws the integer 1 on failure
  // after reporting it to the sink. The preferences give the export options
  // of a font without its own (FontTablesFeatureText). `known`, when
  // given, is CompilerGlyphNames(font) found already.
  std::string BuildOTF(const FEATUREMESSAGE& sink, FONT* font, const char* type1Path, const char* featurePath,
                       uint16_t flags, uint16_t flags2, const OPTIONS& preferences = DefaultOptions(),
                       const COMPILERNAMES* known = nullptr);
  // With this set, BuildOTF leaves putting the runs glyphs share into
  // subroutines to a thread of its own (on one core, to
  // TakeSubroutinizedCff), and the font it gives holds the compiler's CFF
  // as it was: TakeSubroutinizedCff gives the table that replaces it, and
  // HeldCff the one with the font's own glyph names meanwhile.
  bool deferSubroutines = false;
  // The CFF table that replaces the compiled font's, waited for when a
  // thread makes it: with subroutines where they make it shorter, else the
  // one of HeldCff; empty when the font's stays.
  std::vector<uint8_t> TakeSubroutinizedCff();
  // The compiled CFF with the glyphs' own names, which BuildOTF left for
  // the caller to patch in; empty when the compiled font holds its CFF.
  const std::vector<uint8_t>& HeldCff() const { return heldCff_; }
  // The same, written atomically to outputPath (none: beside the Type 1
  // file with the extension ".otf"); an old file there is left as it was
  // when the build fails.
  void WriteOTF(int readerValue, const FEATUREMESSAGE& sink, FONT* font, const char* type1Path, const char* outputPath,
                const char* featurePath, uint16_t flags, uint16_t flags2,
                const OPTIONS& preferences = DefaultOptions());

  // Compiles the feature file against the font's glyph names (map: the
  // glyph order, else the font's own), aliases standing for the names
  // feature text cannot hold. Returns 0 without a result record,
  // 1 after a compile; throws the integer 1 when the compile fails.
  int CollectTables(int ignored, FONT* font, const char* featurePath, FEATURETABLES* result, int compileFlag,
                    const int32_t* map, int mapLength);
  // The staged Type 1 files of a CID-keyed build, each with the font
  // glyphs it holds (the compiler's Type 1 reader names at most 65,535
  // glyphs, so a large font is staged in parts); BuildOTF with kOtfCidKeyed
  // merges them.
  void SetCidParts(std::vector<std::pair<std::string, std::vector<int32_t>>> parts) { cidParts_ = std::move(parts); }
  // The font glyph index of each glyph identifier of the last CID-keyed
  // build (-1: the .notdef the Type 1 writer added); empty after a
  // name-keyed one.
  const std::vector<int32_t>& CidOrder() const { return cidOrder_; }
  // The OS/2 maximum context of the last compile, 0 when none was computed.
  int CompilerCall() const { return maxContext_; }
  // The lookups of the last feature text compiled that the text holds only
  // as comments, which the compiled font therefore lacks.
  int LeftOutLookups() const { return leftOutLookups_; }
  // The font's lines and heights the last build held within the
  // compiler's range.
  const std::vector<HELDVALUE>& HeldValues() const { return heldValues_; }
  // A glyph that the feature text names but the font lacks gets the next
  // glyph identifier in the next layout-only compile.
  int AddGlyphName(const char* name);

  // Where the last failure was found in a feature file (line 0 and an empty
  // name when it was not in one).
  static int32_t ErrorLine;
  static std::string ErrorFile;

  // Wall-clock seconds spent in the compiler program by all hosts so far
  // (the benchmarks report the compiler's share from it).
  static double CompilerSeconds;

  // The most seconds the compiler may run before it is stopped; a run gets
  // a minute and a second for every 32 KB of its input, within this.
  int timeLimitSeconds = 600;

 private:
  // The staged feature text, written to its file and kept by lines for
  // the compiler's messages.
  void WriteStagedFeatures(const FEATUREMESSAGE& sink, const std::string& text);
  // Runs one of the AFDKO programs in the staging folder, its time added
  // to CompilerSeconds.
  int RunTimed(const std::vector<std::string>& argv, std::string* output, std::string* why);
  FEATURECOMPILER() = default;
  void Report(const FEATUREMESSAGE& sink, int type, const std::string& text) const;
  [[noreturn]] void Fatal(const FEATUREMESSAGE& sink, const std::string& text) const;
  // Writes the main feature text into the private folder with its include
  // statements pointed at the files found, prefixed by `tables`.
  void StageFeatures(const FEATUREMESSAGE& sink, const char* featurePath, const std::string& tables,
                     const std::string& fontFolder);
  // Runs the compiler on the staged files; the messages go to the sink.
  bool Run(const FEATUREMESSAGE& sink, const std::vector<std::string>& arguments);
  // Merges the staged Type 1 parts into a CID-keyed font (the font's glyph
  // order, .notdef first) with the Unicode CMap of the codes given per
  // glyph, and points the staged feature text's glyph names at the CIDs;
  // fills cidOrder_. Gives the compiler's arguments for the input; throws
  // after reporting a failure.
  std::vector<std::string> StageCidFont(const FEATUREMESSAGE& sink, FONT* font, const std::vector<std::string>& working,
                                        const GLYPHCODES& codes, const std::string& psName);
  // Takes the feature file beside the font's file, when it has one, as the
  // file the font's feature code came from.
  void NoteFeatureSource(const FONT* font);
  // A message's place "[<staged name> N]" given back in the file the font's
  // feature code came from: its line of the same text, else the line of
  // the code made from it.
  std::string PlaceInSource(const std::string& text, const std::string& stagedName) const;

  std::string programName_;
  std::filesystem::path folder_;
  std::string includeFolders_[3];
  std::string mainFeaturePath_;
  uint64_t includedBytes_ = 0;
  // The staged main feature text by line, and the file the font's feature
  // code came from with its lines (none: messages name the staged text).
  std::vector<std::string> stagedLines_;
  std::string sourcePath_;
  std::vector<std::string> sourceLines_;
  std::vector<std::string> addedGlyphs_;
  FEATUREMESSAGE sink_;
  int maxContext_ = 0;
  int leftOutLookups_ = 0;
  // The required features of the staged text, which the compiled tables
  // get afterwards (WithoutRequiredMarks).
  std::vector<REQUIREDFEATURE> required_;
  std::vector<EMPTYLANGUAGESYSTEM> emptySystems_;
  std::vector<HELDVALUE> heldValues_;
  std::vector<int32_t> cidOrder_;
  std::vector<std::pair<std::string, std::vector<int32_t>>> cidParts_;
  // The renamed CFF, when deferred; the thread of laterCff_ may read it,
  // so it goes after the thread is waited for.
  std::vector<uint8_t> heldCff_;
  std::future<std::vector<uint8_t>> laterCff_;  // the CFF with subroutines, when deferred
};

// Feature text for a CID-keyed font: every glyph name the map holds (a
// name the text uses as a glyph) written as "\CID".
std::string CidFeatureText(const std::string& text, const std::unordered_map<std::string, int32_t>& cids);

// The folder of the named tool in the PathNames files ($HOME/lib/PathNames,
// then $FONTTOOLSPATH/etc/share/PathNames); empty when neither has it. With
// `required` a miss sets `message`.
std::string FindToolPath(const char* name, bool required, std::string* message = nullptr);
// 0 when a line of the file ends in "/<name>", with its $VARIABLE/ parts
// expanded into `out`; 1 otherwise (`message` set for a broken file).
int MatchPathNamesFile(const std::string& file, const char* name, std::string& out, std::string* message = nullptr);

// The feature-file text that hands the font's information to the compiler:
// head, hhea, OS/2 and name table blocks. Tables that `userText` defines
// itself are left to it. The font's own export options apply when it marks
// them for use, else those of the preferences. `held`, when given, gets
// each line or height held within the compiler's range.
std::string FontTablesFeatureText(FONT* font, const std::string& userText,
                                  const OPTIONS& preferences = DefaultOptions(),
                                  std::vector<HELDVALUE>* held = nullptr);
// Whether the feature text has a "table <name> {" block of its own.
bool FeatureTextDefinesTable(const std::string& text, const char* table);
// The characters of a name text of the font's information (UTF-8); a byte
// that starts no valid sequence stands for itself (a Latin-1 byte).
std::u32string NameCharacters(const char* utf8);
struct FONTNAMERECORD;
// The characters of one of the font's own name records (UTF-32, as read).
std::u32string NameRecordCharacters(const FONTNAMERECORD& record);
// The PostScript name made from the family and style texts.
std::string PostScriptNameCandidate(const std::string& family, const std::string& style);
