#include "formats/otf/feature_compiler.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "formats/otf/cff_subroutines.h"
#include "formats/otf/compiler_names.h"
#include "formats/otf/otf_generate.h"
#include "formats/postscript/t1_crypt.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/name_codes.h"
#include "model/glyph/glyph.h"
#include "opentype/compiler_text.h"
#include "opentype/feature_includes.h"
#include "platform/byte_order.h"
#include "platform/cpu_count.h"
#include "platform/file_access.h"
#include "platform/process.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

int32_t FEATURECOMPILER::ErrorLine = 0;
std::string FEATURECOMPILER::ErrorFile;
double FEATURECOMPILER::CompilerSeconds = 0;

namespace {

// The name of a code in the order file, as "uni%04X" (and "u%04X" past
// the BMP) spells it, in `buffer`.
std::string_view CodeName(uint32_t v, char (&buffer)[16]) {
  char* p = buffer;
  *p++ = 'u';
  if (v <= 0xFFFF) {
    *p++ = 'n';
    *p++ = 'i';
  }
  int digits = 4;
  while (digits < 8 && (v >> (4 * digits)) != 0) ++digits;
  for (int d = digits - 1; d >= 0; --d) *p++ = "0123456789ABCDEF"[(v >> (4 * d)) & 15];
  return std::string_view(buffer, size_t(p - buffer));
}

constexpr const char* kMakeOtf = "/usr/libexec/afdko/makeotfexe";
// The names of the staged files inside the private folder.
constexpr const char* kFeatureName = "features.fea";
constexpr const char* kOutputName = "output.otf";
constexpr const char* kGlyphOrderName = "GlyphOrderAndAliasDB";
constexpr const char* kMenuNamesName = "FontMenuNameDB";
constexpr const char* kStubName = "stub.pfa";

bool WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out.flush());
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A message line of the compiler: "<program> [TYPE] text" or a bare line,
// which is the parser's own error text.
void SplitMessage(const std::string& line, int* type, std::string* text) {
  static const char* const kTags[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  for (int t = 0; t < 4; ++t) {
    const size_t at = line.find(kTags[t]);
    if (at != std::string::npos && line.find(' ') >= at - 1) {
      *type = t;
      *text = line.substr(at + std::strlen(kTags[t]));
      return;
    }
  }
  *type = 2;
  *text = line;
}

// The "[file line]" that ends a message about a place in a feature file.
void Where(const std::string& text, std::string* file, int32_t* line) {
  size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos || text[end] != ']') return;
  const size_t open = text.rfind('[', end);
  const size_t blank = text.rfind(' ', end);
  if (open == std::string::npos || blank == std::string::npos || blank < open) return;
  const std::string number = text.substr(blank + 1, end - blank - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
  *file = text.substr(open + 1, blank - open - 1);
  *line = std::atoi(number.c_str());
}

// A Type 1 number in charstring encoding.
void PutCharstringNumber(std::string& s, int v) {
  if (v >= -107 && v <= 107) {
    s += char(v + 139);
  } else if (v >= 108 && v <= 1131) {
    s += char((v - 108) / 256 + 247);
    s += char((v - 108) % 256);
  } else {
    s += char(255);
    for (int shift = 24; shift >= 0; shift -= 8) s += char((uint32_t(v) >> shift) & 0xFF);
  }
}

// A PFA font whose glyphs, in this order, are empty and 1000 units wide:
// enough for the compiler to know the glyph names and identifiers.
std::string StubType1Font(const std::string& fontName, const std::vector<std::string>& names) {
  std::string charstring = std::string(4, '\0');
  PutCharstringNumber(charstring, 0);
  PutCharstringNumber(charstring, 1000);
  charstring += char(13);  // hsbw
  charstring += char(14);  // endchar
  T1EncryptBytes(reinterpret_cast<uint8_t*>(charstring.data()), charstring.size(), kCharstringKey);
  std::string priv =
      "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues [] ND\n"
      "/MinFeature{16 16}ND\n/password 5839 def\n/lenIV 4 def\n2 index /CharStrings " +
      std::to_string(names.size()) + " dict dup begin\n";
  for (const std::string& name : names)
    priv += "/" + name + " " + std::to_string(charstring.size()) + " RD " + charstring + " ND\n";
  priv += "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n";
  priv.insert(0, 4, '\0');
  T1EncryptBytes(reinterpret_cast<uint8_t*>(priv.data()), priv.size(), kEexecKey);
  std::string out = "%!PS-AdobeFont-1.0: " + fontName +
                    " 001.000\n12 dict begin\n/FontInfo 1 dict dup begin\n/FullName (" + fontName +
                    ") readonly def\nend readonly def\n/FontName /" + fontName +
                    " def\n/Encoding StandardEncoding def\n/PaintType 0 def\n/FontType 1 def\n"
                    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n"
                    "currentdict end\ncurrentfile eexec\n";
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < priv.size(); ++i) {
    out += kHex[uint8_t(priv[i]) >> 4];
    out += kHex[uint8_t(priv[i]) & 15];
    if (i % 32 == 31) out += '\n';
  }
  out += '\n';
  for (int i = 0; i < 8; ++i) out += std::string(64, '0') + "\n";
  out += "cleartomark\n";
  return out;
}

// The lines of a text without their surrounding blanks.
std::vector<std::string> TrimmedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t b = line.find_first_not_of(" \t\r");
    const size_t e = line.find_last_not_of(" \t\r");
    lines.push_back(b == std::string::npos ? std::string() : line.substr(b, e - b + 1));
  }
  return lines;
}

// The compiler's time: a minute, and a second more for every 32 KB of its
// input (the font, the feature files, the glyph order), at most `cap`.
int CompilerTimeLimit(uint64_t inputBytes, int cap) {
  const uint64_t seconds = 60 + inputBytes / 32768;
  return cap > 0 && seconds > uint64_t(cap) ? cap : int(seconds);
}

}  // namespace

// ---- PathNames ----

int MatchPathNamesFile(const std::string& file, const char* name, std::string& out, std::string* message) {
  std::ifstream in;
  if (!vx::OpenUserStream(in, file, vx::kTextFileLimit)) return 1;
  const std::string wanted = name ? name : "";
  std::string line;
  int number = 0;
  while (true) {
    line.clear();
    int c;
    bool newline = false;
    while ((c = in.get()) != EOF) {
      if (c == '\n') {
        newline = true;
        break;
      }
      line += char(c);
    }
    if (line.empty() && !newline) return 1;
    ++number;
    if (!newline || line.size() >= 1024) {
      if (message) {
        char text[1200];
        std::snprintf(text, sizeof text, "line too long [%s %d]\n", file.c_str(), number);
        *message = text;
      }
      return 1;
    }
    const size_t slash = line.rfind('/');
    if (line.substr(slash == std::string::npos ? 0 : slash + 1) != wanted) continue;
    // Expand "$VARIABLE/" parts.
    std::string expanded;
    size_t at = 0;
    while (at < line.size()) {
      const size_t dollar = line.find('$', at);
      if (dollar == std::string::npos) {
        expanded += line.substr(at);
        break;
      }
      expanded += line.substr(at, dollar - at);
      const size_t end = line.find('/', dollar);
      if (end == std::string::npos) return 1;  // a variable with no folder after it
      const char* value = std::getenv(line.substr(dollar + 1, end - dollar - 1).c_str());
      if (!value) return 1;
      expanded += value;
      expanded += '/';
      at = end + 1;
    }
    if (expanded.size() > 1024) return 1;
    out = expanded;
    return 0;
  }
}

std::string FindToolPath(const char* name, bool required, std::string* message) {
  const char* home = std::getenv("HOME");
  const char* tools = std::getenv("FONTTOOLSPATH");
  const std::string first = std::string(home ? home : "") + "/lib/PathNames";
  const std::string second = std::string(tools ? tools : "") + "/etc/share/PathNames";
  std::string out;
  if (home && MatchPathNamesFile(first, name, out, message) == 0) return out;
  if (tools && MatchPathNamesFile(second, name, out, message) == 0) return out;
  if (required && message)
    *message = "can't match <" + std::string(name) + "> in [" + first + "] or [" + second + "]\n";
  return "";
}

// ---- the host ----

std::string FeatureFileBeside(const std::string& fontPath) {
  return fs::path(fontPath).replace_extension(".fea").string();
}

void FEATURECOMPILER::NoteFeatureSource(const FONT* font) {
  sourcePath_.clear();
  sourceLines_.clear();
  if (!font || !font->filePath || !*font->filePath) return;
  const std::string path = FeatureFileBeside(font->filePath);
  std::string text;
  if (!vx::FileExists(path) || !vx::ReadUserFile(path, &text, nullptr, kFeatureFileLimit)) return;
  sourcePath_ = path;
  sourceLines_ = TrimmedLines(text);
}

std::string FEATURECOMPILER::PlaceInSource(const std::string& text, const std::string& stagedName) const {
  std::string file;
  int32_t line = 0;
  Where(text, &file, &line);
  if (sourcePath_.empty() || file != stagedName || line <= 0) return text;
  // The code is written again from the font, so its lines move; the line
  // of the same text nearest the staged one is taken.
  std::string place = "the feature code made from " + sourcePath_ + ", line " + std::to_string(line);
  const std::string& staged = size_t(line) <= stagedLines_.size() ? stagedLines_[size_t(line) - 1] : std::string();
  size_t best = 0;
  for (size_t i = 0; !staged.empty() && i < sourceLines_.size(); ++i)
    if (sourceLines_[i] == staged && (best == 0 || std::labs(long(i + 1) - line) < std::labs(long(best) - line)))
      best = i + 1;
  if (best > 0) place = sourcePath_ + " " + std::to_string(best);
  const size_t open = text.rfind('[');
  return text.substr(0, open + 1) + place + "]";
}

FEATURECOMPILER* FEATURECOMPILER::Create(const char* programName, const char* featureFolder) {
  auto* host = new FEATURECOMPILER();
  host->programName_ = programName ? programName : "";
  std::error_code ec;
  host->folder_ = vx::MakePrivateTempDir("vx-otf-", ec);
  if (ec) {
    std::fprintf(stderr, "%s [FATAL]: cannot make a temporary folder\n", host->programName_.c_str());
    delete host;
    throw 1;
  }
  host->includeFolders_[1] = featureFolder ? featureFolder : "";
  host->includeFolders_[2] = FindToolPath("features", false);
  return host;
}

FEATURECOMPILER* FEATURECOMPILER::CreateForFont(const char* featureFolder, FEATUREMESSAGE sink) {
  FEATURECOMPILER* host = Create(nullptr, featureFolder);
  host->sink_ = std::move(sink);
  return host;
}

void FEATURECOMPILER::Destroy(FEATURECOMPILER* host) {
  if (!host) return;
  std::error_code ec;
  if (!host->folder_.empty()) fs::remove_all(host->folder_, ec);
  delete host;
}

void FEATURECOMPILER::Report(const FEATUREMESSAGE& sink, int type, const std::string& text) const {
  if (sink) return sink(type, text);
  static const char* const kPrefix[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  const std::string prefix = programName_.empty() ? "" : programName_ + " ";
  std::fprintf(stderr, "%s%s%s\n", prefix.c_str(), type >= 0 && type < 4 ? kPrefix[type] : "", text.c_str());
}

void FEATURECOMPILER::Fatal(const FEATUREMESSAGE& sink, const std::string& text) const {
  Report(sink, 3, text);
  throw 1;
}

void FEATURECOMPILER::StageFeatures(const FEATUREMESSAGE& sink, const char* featurePath, const std::string& tables,
                                    const std::string& fontFolder) {
  mainFeaturePath_ = featurePath ? featurePath : "";
  includeFolders_[0] = fontFolder.empty() ? FolderOf(mainFeaturePath_) : fontFolder;
  std::string text;
  includedBytes_ = 0;
  if (featurePath) {
    if (!vx::FileExists(featurePath)) Fatal(sink, "Specifed feature file not found: " + mainFeaturePath_ + " ");
    if (std::string why; !vx::ReadUserFile(featurePath, &text, &why, kFeatureFileLimit))
      Fatal(sink, "file error <" + why + "> [" + mainFeaturePath_ + "]");
  }
  // A lookup that calls itself would compile into a font whose layout
  // never ends: refused with its names.
  if (const std::string cycle = LookupCycle(text); !cycle.empty())
    Fatal(sink, "the feature text has lookups that call themselves: " + cycle);
  // Blocks that hold only comments (what the text cannot carry) stay out.
  text = CompilableFeatureText(text, &leftOutLookups_);
  text = WithoutRequiredMarks(text, &required_);
  emptySystems_ = EmptyLanguageSystems(text);
  // Relative include files are looked for in the font's folder, the
  // caller's feature folder and the PathNames folder, in that order; the
  // compiler gets the path found. A file found nowhere stays as written
  // and the compiler reports it.
  // Every file the text includes, and what those include, is checked
  // before the compiler opens any.
  const std::vector<std::string> folders(std::begin(includeFolders_), std::end(includeFolders_));
  std::vector<std::string> checked = folders;
  checked.push_back(folder_.string());  // where the compiler runs
  if (std::string why; !CheckFeatureIncludes(text, mainFeaturePath_.empty() ? "the feature text" : mainFeaturePath_,
                                             checked, &why, &includedBytes_))
    Fatal(sink, why);
  std::string resolved;
  size_t last = 0;
  for (const FeatureInclude& include : FeatureIncludes(text)) {
    resolved += text.substr(last, include.begin - last);
    last = include.end;
    const std::vector<std::string> places = IncludePlaces(include.name, "", folders);
    const auto found =
        std::find_if(places.begin(), places.end(), [](const std::string& p) { return vx::FileExists(p); });
    resolved += "include(" + (found == places.end() ? include.name : *found) + ")";
  }
  resolved += text.substr(last);
  // The table blocks follow the caller's text, so that its line numbers
  // stay those of the messages.
  if (!resolved.empty() && resolved.back() != '\n') resolved += '\n';
  WriteStagedFeatures(sink, resolved + tables);
}

void FEATURECOMPILER::WriteStagedFeatures(const FEATUREMESSAGE& sink, const std::string& text) {
  stagedLines_ = TrimmedLines(text);
  if (!WriteAll(folder_ / kFeatureName, text))
    Fatal(sink, "file error <" + vx::WriteFailureText(errno) + "> [" + (folder_ / kFeatureName).string() + "]");
}

int FEATURECOMPILER::RunTimed(const std::vector<std::string>& argv, std::string* output, std::string* why) {
  vx::ProgramOptions options;
  options.folder = folder_.string();
  // The inputs the arguments name (the font, the feature and order files),
  // and the files the feature text includes.
  uint64_t inputBytes = includedBytes_;
  for (size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] != "-f" && argv[i] != "-ff" && argv[i] != "-gf" && argv[i] != "-cs" && argv[i] != "-ch") continue;
    const fs::path input = fs::path(argv[i + 1]).is_absolute() ? fs::path(argv[i + 1]) : folder_ / argv[i + 1];
    std::error_code ec;
    const uintmax_t size = fs::file_size(input, ec);
    if (!ec) inputBytes += size;
  }
  options.timeLimitSeconds = CompilerTimeLimit(inputBytes, timeLimitSeconds);
  options.collectErrors = true;
  const auto start = std::chrono::steady_clock::now();
  const int status = vx::RunProgram(argv, options, output, why);
  CompilerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status;
}

bool FEATURECOMPILER::Run(const FEATUREMESSAGE& sink, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{vx::FileExists(kMakeOtf) ? kMakeOtf : "makeotfexe"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output, why;
  const int status = RunTimed(argv, &output, &why);
  ErrorLine = 0;
  ErrorFile.clear();
  // Names of the staged feature file are given back as the caller's.
  std::istringstream lines(output);
  std::string line;
  bool failed = status != 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    int type;
    std::string text;
    SplitMessage(line, &type, &text);
    // One pass: the caller's own name may hold the staged one.
    const std::string staged = (folder_ / kFeatureName).string();
    const std::string own = mainFeaturePath_.empty() ? "features" : mainFeaturePath_;
    for (size_t at = 0; at < text.size();) {
      const size_t found = text.find(kFeatureName, at);
      if (found == std::string::npos) break;
      const size_t begin =
          found >= staged.size() - std::strlen(kFeatureName) &&
                  text.compare(found + std::strlen(kFeatureName) - staged.size(), staged.size(), staged) == 0
              ? found + std::strlen(kFeatureName) - staged.size()
              : found;
      text.replace(begin, found + std::strlen(kFeatureName) - begin, own);
      at = begin + own.size();
    }
    text = PlaceInSource(text, own);
    if (type >= 2 && ErrorLine == 0) Where(text, &ErrorFile, &ErrorLine);
    if (type >= 2) failed = true;
    Report(sink, type, text);
  }
  if (status < 0) Report(sink, 3, why);
  return !failed && vx::FileExists(folder_ / kOutputName);
}

std::string FEATURECOMPILER::BuildOTF(const FEATUREMESSAGE& sink, FONT* font, const char* type1Path,
                                      const char* featurePath, uint16_t flags, uint16_t flags2,
                                      const OPTIONS& preferences, const COMPILERNAMES* known) {
  if (!font || !type1Path) Fatal(sink, "unknown file type [" + std::string(type1Path ? type1Path : "") + "]\n");
  {
    if (std::string why = vx::UserFileProblem(type1Path, vx::kFontFileLimit); !why.empty())
      Fatal(sink, "file error <" + why + "> [" + type1Path + "]");
    const std::string head = vx::UserFileHead(type1Path, 2);
    if (head.size() < 2) Fatal(sink, "file error <" + std::string(std::strerror(errno)) + "> [" + type1Path + "]");
    const bool pfa = head[0] == 0x25 && head[1] == 0x21, pfb = uint8_t(head[0]) == 0x80 && head[1] == 0x01;
    if (!pfa && !pfb) Fatal(sink, "unknown file type [" + std::string(type1Path) + "]\n");
  }
  std::string userText;  // an unreadable feature file stops StageFeatures below
  if (featurePath) vx::ReadUserFile(featurePath, &userText, nullptr, kFeatureFileLimit);
  const std::string fontFolder = font->filePath ? FolderOf(font->filePath) : "";
  heldValues_.clear();
  const std::string tables = FontTablesFeatureText(font, userText, preferences, &heldValues_);
  NoteFeatureSource(font);
  StageFeatures(sink, featurePath, tables, fontFolder);

  // Glyph order, Unicode values and menu names. The input calls glyphs by
  // the names feature text can hold; the real names come back afterwards.
  // In Unicode mode the order file holds the whole cmap: each of the font's
  // own values goes to the first glyph that holds it; a glyph without any
  // gets what the model's name rules give its name (a font whose codes were
  // not read from a cmap, a Type 1 font say), when no glyph has that code
  // yet. A glyph still left without a code is listed under a stand-in final
  // name, since the compiler would otherwise take a code from its name
  // (a.alt -> U+0061) and find it mapped twice.
  // A CID-keyed font takes its codes from the Unicode CMap only.
  const bool cid = flags2 & kOtfCidKeyed;
  const bool unicode = (flags2 & kOtfUnicodeMode) || cid;
  cidOrder_.clear();
  GLYPHCODES codes(size_t(std::max(font->GlyphCount(), 0)));
  std::vector<bool> standIn(codes.size(), false);
  if (unicode) {
    // The codes given so far: one bit per code point, and the rare value
    // past U+10FFFF that a name may spell apart.
    std::vector<bool> given(0x110000);
    std::set<uint32_t> givenBeyond;
    auto isGiven = [&](uint32_t v) { return v <= 0x10FFFF ? bool(given[v]) : givenBeyond.count(v) > 0; };
    auto give = [&](uint32_t v) {
      if (v > 0x10FFFF) return givenBeyond.insert(v).second;
      if (given[v]) return false;
      given[v] = true;
      return true;
    };
    auto isNotdef = [](const GLYPH* g) { return g->name && std::strcmp(g->name, ".notdef") == 0; };
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      for (int u = 0; u < g->UnicodeCount(); ++u) {
        const uint32_t v = g->GetUnicode(u);
        // A surrogate is no character: no cmap may map it.
        if (v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF) && give(v)) codes.Add(size_t(i), v);
      }
    }
    const bool fromNames = !(font->ttInfo.head_flags & kTTCmapRead);
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g || g->UnicodeCount() > 0 || isNotdef(g)) continue;
      if (fromNames)
        for (uint32_t v : UnicodesForName(g->name, [&](uint32_t c) { return !isGiven(c); }))
          if (give(v)) codes.Add(size_t(i), v);
      standIn[size_t(i)] = codes[size_t(i)].empty();
    }
  }
  // Without stand-ins the names are the font's plain compiler names.
  const bool anyStandIn = std::find(standIn.begin(), standIn.end(), true) != standIn.end();
  COMPILERNAMES found;
  if (!known)
    found = CompilerGlyphNames(font, unicode ? &standIn : nullptr);
  else if (anyStandIn)
    found = WithStandIns(font, *known, standIn);
  const COMPILERNAMES* use = known && !anyStandIn ? known : &found;
  // The compiler maps a final name that spells a code (uni2002) to that code
  // alone and leaves out the others listed for it (U+2000): such a glyph, or
  // one whose name spells a code another glyph holds, is listed under a
  // stand-in final name too.
  if (unicode) {
    bool more = false;
    for (size_t i = 0; i < codes.size() && i < use->final.size(); ++i) {
      const int spelled = NAMETABLE::ParseUniName(use->final[i].c_str());
      if (standIn[i] || spelled < 0 || (codes[i].size() == 1 && codes[i][0] == uint32_t(spelled))) continue;
      standIn[i] = more = true;
    }
    if (more) {
      found = WithStandIns(font, *use, standIn);
      use = &found;
    }
  }
  const COMPILERNAMES& glyphNames = *use;
  // The compiler looks every glyph up in the order file by a linear
  // search, so the file holds only the glyphs it has to say something
  // about: an alias, or codes other than the one the name spells in the
  // very form written here (uni0041, u1F600). The others keep their names
  // and the code their name gives. Where the order is kept, the glyphs the
  // file lists come first and the compiler puts the rest in its own order:
  // .notdef, the glyphs of the standard encoding's names, then the others
  // as the Type 1 input lists them (the font's order). So the file lists
  // every glyph up to the last one that needs a line or that the compiler
  // would move, and leaves out the rest.
  const size_t glyphCount = size_t(std::max(font->GlyphCount(), 0));
  // The lines are written straight into the file's text: a line not
  // needed is taken back at once, and with the order kept the text ends
  // after the last glyph listed.
  std::string goadb;
  size_t listedEnd = 0;  // with the order kept: where the line of the last glyph listed ends
  std::unordered_set<std::string> standardNames;
  if (flags & kOtfNoReorder) {
    ENCODING standard;
    ENCODINGLIBRARY::GetStandardEncoding(standard);
    for (int code = 0; code < standard.Count(); ++code)
      if (const char* name = standard.GetName(code)) standardNames.insert(name);
  }
  for (size_t i = 0; i < glyphCount; ++i) {
    const GLYPH* g = font->GetGlyph(int(i));
    const std::string& working = glyphNames.working[i];
    if (!g || working.empty()) continue;
    // The code the line spells when it lists one alone.
    char code[16];
    const std::string_view spelled = codes[i].size() == 1 ? CodeName(codes[i][0], code) : std::string_view();
    const bool needed = glyphNames.final[i] != working || (unicode && spelled != working) || working == ".notdef";
    if (!needed && !(flags & kOtfNoReorder)) continue;
    goadb += glyphNames.final[i];
    goadb += '\t';
    goadb += working;
    if (codes[i].size() == 1) {
      goadb += '\t';
      goadb += spelled;
    } else {
      for (size_t u = 0; u < codes[i].size(); ++u) {
        goadb += u ? ',' : '\t';
        goadb += CodeName(codes[i][u], code);
      }
    }
    goadb += '\n';
    if (needed || standardNames.count(working)) listedEnd = goadb.size();
  }
  if (flags & kOtfNoReorder) goadb.resize(listedEnd);
  std::string psName;
  const std::vector<std::string> names = [&] {
    std::string family = font->info.family_name && *font->info.family_name             ? font->info.family_name
                         : font->info.pref_family_name && *font->info.pref_family_name ? font->info.pref_family_name
                                                                                       : "Untitled";
    std::string style = font->info.style_name && *font->info.style_name             ? font->info.style_name
                        : font->info.pref_style_name && *font->info.pref_style_name ? font->info.pref_style_name
                                                                                    : "Regular";
    return std::vector<std::string>{family.substr(0, 511), style.substr(0, 511)};
  }();
  psName = font->info.font_name && *font->info.font_name ? font->info.font_name
                                                         : PostScriptNameCandidate(names[0], names[1]);
  const std::string menu = "[" + psName + "]\n\tf=" + names[0] + "\n\ts=" + names[1] + "\n";
  const fs::path input = fs::absolute(type1Path);
  if ((!cid && !WriteAll(folder_ / kGlyphOrderName, goadb)) || !WriteAll(folder_ / kMenuNamesName, menu))
    Fatal(sink, "file error <" + vx::WriteFailureText(errno) + "> [" + folder_.string() + "]");

  std::vector<std::string> args = cid ? StageCidFont(sink, font, glyphNames.working, codes, psName)
                                      : std::vector<std::string>{"-f", input.string(), "-gf", kGlyphOrderName};
  // The compiler's warnings about the hints of the staged font ("unhinted
  // glyph") are left out: each costs it a search through all glyphs, so a
  // large unhinted font took it a time growing with the square of its size.
  for (const char* arg : {"-o", kOutputName, "-mf", kMenuNamesName, "-overrideMenuNames", "-shw"}) args.push_back(arg);
  if (featurePath || !tables.empty()) {
    args.push_back("-ff");
    args.push_back(kFeatureName);
  }
  args.push_back(flags & kOtfSubroutinize ? "-S" : "-nS");
  // The compiler keeps an order only from the glyph order file; left to
  // itself it puts the encoded glyphs first.
  if ((flags & kOtfNoReorder) && !cid) args.push_back("-ga");
  // The OS/2 version a font was read with, and the bits of its fsSelection
  // that the compiler sets only when asked (typographic metrics, WWS,
  // oblique).
  const int os2Version = font->ttInfo.os2_version;
  if (os2Version >= 2 && os2Version <= 5) {
    args.push_back("-osv");
    args.push_back(std::to_string(os2Version));
    if (os2Version >= 4)
      for (int bit : {7, 8, 9})
        if (font->ttInfo.os2_fs_selection & (1u << bit)) {
          args.push_back("-osbOn");
          args.push_back(std::to_string(bit));
        }
  }
  if (font->info.font_style & 0x20) args.push_back("-b");
  if (font->info.font_style & 0x01) args.push_back("-i");
  std::error_code ec;
  fs::remove(folder_ / kOutputName, ec);
  if (!Run(sink, args)) throw 1;
  std::string bytes;
  if (!vx::ReadWholeFile(folder_ / kOutputName, &bytes) || bytes.size() < 12) Fatal(sink, "Output file error: 0\n");
  SFNTTABLES restored;
  for (const char* tag : {"GSUB", "GPOS"}) {
    std::vector<uint8_t> table = SfntTableBytes(bytes, tag);
    // Both run: neither may be skipped for the other's answer.
    const bool required = RestoreRequiredFeatures(table, required_);
    if (AddEmptyLanguageSystems(table, tag, emptySystems_) || required)
      restored.emplace_back(vx::GetU32BE(reinterpret_cast<const uint8_t*>(tag)), std::move(table));
  }
  if (!restored.empty()) {
    bytes = PatchSfntTables(bytes, std::move(restored));
    if (bytes.empty()) Fatal(sink, "Output file error: 0\n");
  }
  // The compiler's own subroutines (-S) cost several times its whole run;
  // without them, the runs glyphs share go into subroutines here. Deferred,
  // they are found on a thread (on one core, when they are asked for)
  // while the caller patches its other tables, and the renamed CFF is held
  // for the caller to patch with those: the whole font is patched once.
  const bool rename = !glyphNames.realNames.empty() && !cid;
  const bool subroutinize = !(flags & kOtfSubroutinize) && !cid;
  laterCff_ = {};  // none left from a font made before
  heldCff_.clear();
  if (rename || subroutinize) {
    std::vector<uint8_t> cff = SfntTableBytes(bytes, "CFF ");
    if (rename && !RenameCffGlyphs(cff, glyphNames.realNames))
      Fatal(sink, "the compiled glyph names cannot be replaced");
    if (deferSubroutines) {
      if (rename) heldCff_ = std::move(cff);
      if (subroutinize) {
        // The thread reads the renamed table where it is held (nothing
        // changes that before the thread is waited for), else takes the
        // table as its own.
        auto later = [this, rename](const std::vector<uint8_t>& own) {
          return SubroutinizedCff(rename ? heldCff_ : own);
        };
        if (vx::UsableCores() > 1) {
          try {
            laterCff_ = std::async(std::launch::async, later, std::move(cff));
          } catch (const std::system_error&) {
            laterCff_ = {};  // no thread: found when taken
            if (!rename) cff = SfntTableBytes(bytes, "CFF ");
          }
        }
        if (!laterCff_.valid()) laterCff_ = std::async(std::launch::deferred, later, std::move(cff));
      }
    } else if (const bool shorter = subroutinize && SubroutinizeCff(cff); rename || shorter) {
      SFNTTABLES patch;
      patch.emplace_back(uint32_t('C') << 24 | uint32_t('F') << 16 | uint32_t('F') << 8 | ' ', std::move(cff));
      bytes = PatchSfntTables(bytes, std::move(patch));
      if (bytes.empty()) Fatal(sink, "Output file error: 0\n");
    }
  }
  const std::vector<uint8_t> os2 = SfntTableBytes(bytes, "OS/2");
  maxContext_ = os2.size() >= 96 ? os2[94] << 8 | os2[95] : 0;
  return bytes;
}

namespace {

// A text for a PostScript string of the CID font information: printable
// ASCII without the string's delimiters, never empty.
std::string CidInfoText(const char* text, const char* otherwise) {
  std::string out;
  for (const char* c = text ? text : ""; *c && out.size() < 255; ++c)
    if (*c >= 0x20 && *c < 0x7F && *c != '(' && *c != ')' && *c != '\\') out += *c;
  return out.empty() ? otherwise : out;
}

// The first number with a fraction in a version text ("Version 2.004;
// ..." -> 2.004), which the CID font information takes; else 1.000.
std::string CidInfoVersion(const char* text) {
  const std::string version = text ? text : "";
  for (size_t at = 0; at < version.size(); ++at) {
    if (!std::isdigit(uint8_t(version[at])) || (at > 0 && std::isdigit(uint8_t(version[at - 1])))) continue;
    size_t end = at;
    while (end < version.size() && std::isdigit(uint8_t(version[end]))) ++end;
    if (end + 1 >= version.size() || version[end] != '.' || !std::isdigit(uint8_t(version[end + 1]))) continue;
    ++end;
    while (end < version.size() && std::isdigit(uint8_t(version[end]))) ++end;
    return version.substr(at, end - at);
  }
  return "1.000";
}

// Whether a word of feature text is one of the syntax's own, never a
// glyph: the words after which a name is a tag or a lookup's name.
bool NamesNoGlyph(const std::string& word) {
  static const std::set<std::string> kWords = {
      "feature",    "lookup",       "script",       "language", "languagesystem", "table",        "}",
      "anon",       "anonymous",    "markClass",    "name",     "nameid",         "featureNames", "cvParameters",
      "parameters", "sizemenuname", "useExtension", "include"};
  return kWords.count(word) != 0;
}

}  // namespace

// The feature text with each glyph name the map holds as "\CID": a CID
// font's glyphs have no names. Comments, strings, class names (@...) and
// the names after words that name no glyph stay as they are.
std::string CidFeatureText(const std::string& text, const std::unordered_map<std::string, int32_t>& cids) {
  std::string out;
  out.reserve(text.size());
  std::string previous;  // the last word or brace
  auto wordChar = [](char c) { return std::isalnum(uint8_t(c)) || c == '_' || c == '.' || c == '-' || c == '\\'; };
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '#') {
      const size_t end = text.find('\n', at);
      const size_t stop = end == std::string::npos ? text.size() : end;
      out.append(text, at, stop - at);
      at = stop;
    } else if (c == '"') {
      const size_t end = text.find('"', at + 1);
      const size_t stop = end == std::string::npos ? text.size() : end + 1;
      out.append(text, at, stop - at);
      at = stop;
    } else if (c == '@') {
      size_t stop = at + 1;
      while (stop < text.size() && wordChar(text[stop])) ++stop;
      out.append(text, at, stop - at);
      previous = text.substr(at, stop - at);
      at = stop;
    } else if (wordChar(c)) {
      size_t stop = at;
      while (stop < text.size() && wordChar(text[stop])) ++stop;
      std::string word = text.substr(at, stop - at);
      const std::string name = word[0] == '\\' ? word.substr(1) : word;
      const auto found = cids.find(name);
      const size_t dash = name.find('-');
      const auto first = dash == std::string::npos ? cids.end() : cids.find(name.substr(0, dash));
      const auto last = dash == std::string::npos ? cids.end() : cids.find(name.substr(dash + 1));
      if (NamesNoGlyph(previous) || std::isdigit(uint8_t(name[0])))
        out += word;
      else if (found != cids.end())
        out += "\\" + std::to_string(found->second);
      else if (first != cids.end() && last != cids.end())  // a range of glyphs
        out += "\\" + std::to_string(first->second) + "-\\" + std::to_string(last->second);
      else
        out += word;
      previous = word;
      at = stop;
    } else {
      if (c == '}' || c == ';' || c == '{') previous = std::string(1, c);
      out += c;
      ++at;
    }
  }
  return out;
}

std::vector<std::string> FEATURECOMPILER::StageCidFont(const FEATUREMESSAGE& sink, FONT* font,
                                                       const std::vector<std::string>& working, const GLYPHCODES& codes,
                                                       const std::string& psName) {
  if (cidParts_.empty()) Fatal(sink, "no font to make a CID-keyed font of");
  // CID 0 is .notdef (the font's, else the one the writer added to the
  // first part); the other glyphs follow in the font's order.
  cidOrder_.assign(1, -1);
  std::unordered_map<std::string, int32_t> cids{{".notdef", 0}};
  for (size_t i = 0; i < working.size(); ++i) {
    if (working[i].empty()) continue;
    if (working[i] == ".notdef") {
      cidOrder_[0] = int32_t(i);
      continue;
    }
    cids.emplace(working[i], int32_t(cidOrder_.size()));
    cidOrder_.push_back(int32_t(i));
  }
  // One alias file per part: the CIDs of the glyphs it holds (the first
  // part gives .notdef).
  std::vector<std::string> aliases;
  for (size_t part = 0; part < cidParts_.size(); ++part) {
    std::string alias = part == 0 ? "mergefonts\n0\t.notdef\n" : "mergefonts\n";
    for (int32_t gi : cidParts_[part].second) {
      if (gi < 0 || size_t(gi) >= working.size() || working[size_t(gi)].empty() || working[size_t(gi)] == ".notdef")
        continue;
      alias += std::to_string(cids[working[size_t(gi)]]) + "\t" + working[size_t(gi)] + "\n";
    }
    aliases.push_back(std::move(alias));
  }
  // The Unicode CMap: each code of a glyph to its CID, in code order.
  std::vector<std::pair<uint32_t, int32_t>> map;
  for (size_t id = 0; id < cidOrder_.size(); ++id)
    if (cidOrder_[id] >= 0 && size_t(cidOrder_[id]) < codes.size())
      for (uint32_t v : codes[size_t(cidOrder_[id])]) map.emplace_back(v, int32_t(id));
  std::sort(map.begin(), map.end());
  // The CMap's name is a PostScript name of its own (no reader looks it up).
  std::string cmapName = CidInfoText(psName.c_str(), "Untitled") + "-UTF32-H";
  for (char& c : cmapName)
    if (!std::isalnum(uint8_t(c)) && c != '-' && c != '_' && c != '.') c = '_';
  std::string cmap =
      "%!PS-Adobe-3.0 Resource-CMap\n%%DocumentNeededResources: ProcSet (CIDInit)\n"
      "%%IncludeResource: ProcSet (CIDInit)\n%%BeginResource: CMap (" +
      cmapName +
      ")\n%%EndComments\n\n"
      "/CIDInit /ProcSet findresource begin\n\n12 dict begin\n\nbegincmap\n\n"
      "/CIDSystemInfo 3 dict dup begin\n  /Registry (Adobe) def\n  /Ordering (Identity) def\n"
      "  /Supplement 0 def\nend def\n\n/CMapName /" +
      cmapName +
      " def\n/CMapVersion 1.000 def\n"
      "/CMapType 1 def\n\n/WMode 0 def\n\n1 begincodespacerange\n  <00000000> <0010FFFF>\n"
      "endcodespacerange\n";
  for (size_t at = 0; at < map.size(); at += 100) {
    const size_t n = std::min<size_t>(100, map.size() - at);
    cmap += std::to_string(n) + " begincidchar\n";
    for (size_t k = at; k < at + n; ++k) {
      char line[32];
      std::snprintf(line, sizeof line, "<%08X> %d\n", map[k].first, map[k].second);
      cmap += line;
    }
    cmap += "endcidchar\n";
  }
  cmap += "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n\n%%EndResource\n%%EOF\n";
  const FONTINFOBLOCK& info = font->info;
  const std::string cidInfo = "FontName     (" + CidInfoText(psName.c_str(), "Untitled") + ")\nFullName     (" +
                              CidInfoText(info.full_name, "Untitled") + ")\nFamilyName   (" +
                              CidInfoText(info.family_name, "Untitled") + ")\nWeight       (" +
                              CidInfoText(info.weight, "Regular") + ")\nversion      (" + CidInfoVersion(info.version) +
                              ")\nRegistry     (Adobe)\nOrdering     (Identity)\nSupplement   0\nAdobeCopyright  (" +
                              CidInfoText(info.notice, " ") + ")\n";
  constexpr const char* kCmapName = "unicode.cmap";
  constexpr const char* kCidInfoName = "cidfontinfo";
  constexpr const char* kCidFontName = "cid.ps";
  const std::string merger = fs::path(kMakeOtf).parent_path() / "mergefonts";
  std::vector<std::string> argv{vx::FileExists(merger) ? merger : "mergefonts", "-cid", kCidInfoName, kCidFontName};
  bool written = WriteAll(folder_ / kCmapName, cmap) && WriteAll(folder_ / kCidInfoName, cidInfo);
  for (size_t part = 0; part < aliases.size() && written; ++part) {
    const std::string name = "part" + std::to_string(part) + ".alias";
    written = WriteAll(folder_ / name, aliases[part]);
    argv.push_back(name);
    argv.push_back(cidParts_[part].first);
  }
  if (!written) Fatal(sink, "file error <" + vx::WriteFailureText(errno) + "> [" + folder_.string() + "]");
  // The staged feature text calls the glyphs by CID.
  if (std::string text; vx::ReadWholeFile(folder_ / kFeatureName, &text)) {
    WriteStagedFeatures(sink, CidFeatureText(text, cids));
  }
  // AFDKO's font merger makes the CID font: its reports of unhinted glyphs
  // are no failure, so only its status counts.
  std::string output, why;
  const int status = RunTimed(argv, &output, &why);
  if (status != 0 || !vx::FileExists(folder_ / kCidFontName)) {
    // Its reports end with what stopped it.
    std::string said;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
      if (line.find("unhinted") == std::string::npos && line.find("hint overlap") == std::string::npos &&
          line.find(" --- ") == std::string::npos && !line.empty())
        said = said.size() > 1000 ? said : said + (said.empty() ? "" : "; ") + line;
    Fatal(sink, "the CID-keyed font could not be made: " + (said.empty() ? why : said));
  }
  return {"-f", kCidFontName, "-ch", kCmapName};
}

std::vector<uint8_t> FEATURECOMPILER::TakeSubroutinizedCff() {
  std::vector<uint8_t> later = laterCff_.valid() ? laterCff_.get() : std::vector<uint8_t>();
  if (later.empty()) later = std::move(heldCff_);
  heldCff_.clear();
  return later;
}

void FEATURECOMPILER::WriteOTF(int /*readerValue*/, const FEATUREMESSAGE& sink, FONT* font, const char* type1Path,
                               const char* outputPath, const char* featurePath, uint16_t flags, uint16_t flags2,
                               const OPTIONS& preferences) {
  const std::string bytes = BuildOTF(sink, font, type1Path, featurePath, flags, flags2, preferences);
  std::string target = outputPath ? outputPath : "";
  if (target.empty()) target = fs::path(type1Path).replace_extension(".otf").string();
  const std::string why = vx::WriteFileAtomically(target, bytes);
  if (!why.empty()) Fatal(sink, why);
}

int FEATURECOMPILER::CollectTables(int, FONT* font, const char* featurePath, FEATURETABLES* result, int /*compileFlag*/,
                                   const int32_t* map, int mapLength) {
  if (!result) return 0;
  *result = FEATURETABLES();
  if (!font) Fatal(sink_, "no font");
  // Glyph names in identifier order, as the feature text calls them (the
  // alias of a name it cannot hold); a glyph without a usable name gets one
  // that no feature text can name, so that the identifiers stay in step.
  const COMPILERNAMES glyphNames = CompilerGlyphNames(font);
  std::vector<std::string> names;
  const int count = map ? mapLength : font->GlyphCount();
  for (int i = 0; i < count; ++i) {
    const int index = map ? map[i] : i;
    std::string name = index >= 0 && size_t(index) < glyphNames.working.size() ? glyphNames.working[size_t(index)] : "";
    if (name.empty() || name.find_first_of(" \t\r\n/()[]{}<>%") != std::string::npos)
      name = "vx.unnamed." + std::to_string(i);
    names.push_back(name);
  }
  for (const std::string& added : addedGlyphs_) names.push_back(added);
  // The glyph order file skips a line whose final name it does not take,
  // which would move the glyph: those get a stand-in (the tables carry no
  // names).
  std::set<std::string> taken(names.begin(), names.end());
  std::string goadb;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string final = names[i];
    if (!IsFinalGlyphName(final)) {
      final = "vx.glyph." + std::to_string(i);
      for (int n = 1; taken.count(final); ++n) final = "vx.glyph." + std::to_string(i) + "." + std::to_string(n);
      taken.insert(final);
    }
    goadb += final + "\t" + names[i] + "\n";
  }
  std::string fontName = font->info.font_name && *font->info.font_name ? font->info.font_name : "Untitled";
  fontName = PostScriptNameCandidate(fontName.substr(0, 254), "Regular");
  if (fontName.empty()) fontName = "Untitled";
  NoteFeatureSource(font);
  StageFeatures(sink_, featurePath, "", font->filePath ? FolderOf(font->filePath) : "");
  if (!WriteAll(folder_ / kStubName, StubType1Font(fontName, names)) || !WriteAll(folder_ / kGlyphOrderName, goadb))
    Fatal(sink_, "file error <" + vx::WriteFailureText(errno) + "> [" + folder_.string() + "]");
  std::error_code ec;
  fs::remove(folder_ / kOutputName, ec);
  if (!Run(sink_,
           {"-f", kStubName, "-o", kOutputName, "-ff", kFeatureName, "-gf", kGlyphOrderName, "-ga", "-nS", "-shw"}))
    throw 1;
  std::string bytes;
  vx::ReadWholeFile(folder_ / kOutputName, &bytes);  // no output: no tables
  result->gsub = SfntTableBytes(bytes, "GSUB");
  result->gpos = SfntTableBytes(bytes, "GPOS");
  RestoreRequiredFeatures(result->gsub, required_);
  RestoreRequiredFeatures(result->gpos, required_);
  AddEmptyLanguageSystems(result->gsub, "GSUB", emptySystems_);
  AddEmptyLanguageSystems(result->gpos, "GPOS", emptySystems_);
  result->gdef = SfntTableBytes(bytes, "GDEF");
  const std::vector<uint8_t> os2 = SfntTableBytes(bytes, "OS/2");
  maxContext_ = os2.size() >= 96 ? os2[94] << 8 | os2[95] : 0;
  return 1;
}

int FEATURECOMPILER::AddGlyphName(const char* name) {
  if (!name || !*name) return -1;
  addedGlyphs_.push_back(name);
  return 0;
}
