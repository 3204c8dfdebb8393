// Around opening and generating: the font name of a file read without the
// font, project files that reopen the open fonts, and installing a
// generated font into the user's font folder.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/digitized.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/suitcase_export.h"
#include "formats/native/kzd_file.h"
#include "formats/postscript/t1_import.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "model/font/font.h"
#include "platform/file_access.h"
#include "platform/process.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

namespace {

// The PostScript name of an sfnt file: name 6, else the full name 4, of the
// Windows and then the Mac records.
bool SfntNameIn(vx::TTF_FILE* file, char* out, size_t size) {
  vx::TTF sfnt;
  if (!sfnt.ReadNameTable(file)) return false;
  const vx::nameTABLE* names = sfnt.Get<vx::nameTABLE>(vx::kname);
  if (!names) return false;
  for (uint16_t id : {6, 4})
    for (uint16_t platform : {3, 1})
      if (const char* text = names->FindString(id, platform); text && *text) {
        std::snprintf(out, size, "%s", text);
        return true;
      }
  return false;
}

bool SfntName(const char* path, char* out, size_t size) {
  vx::TTF_FILE_BUFFERED file(path, 0);
  return file.IsOK() && SfntNameIn(&file, out, size);
}

// The font name of a Mac file's font program: a Type 1 font or an sfnt.
bool MacFaceName(std::vector<uint8_t>& bytes, bool postScript, char* out, size_t size) {
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
  if (postScript) {
    T1IMPORT reader(bytes.data(), bytes.size());
    return reader.IsOpen() && reader.ReadFontName(out, int(size));
  }
  vx::TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
  return SfntNameIn(&file, out, size);
}

// The name after FONT in a BDF file's header.
bool BdfName(const char* path, char* out, size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 5, "FONT ") == 0) {
      std::snprintf(out, size, "%s", line.c_str() + 5);
      return true;
    }
    if (line.compare(0, 5, "CHARS") == 0) break;
  }
  return false;
}

// The family name at the start of a PNT file's header.
bool PntName(const char* path, char* out, size_t size) {
  std::ifstream in(path, std::ios::binary);
  char header[40] = {};
  in.seekg(256);
  if (!in.read(header, sizeof header)) return false;
  std::snprintf(out, size, "%.*s", int(strnlen(header, sizeof header)), header);
  return *out != 0;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// A Python string literal of a path: the raw form r"..." whenever the path
// allows it, else an escaped literal, so that no file name can change what
// the project script does.
std::string PythonLiteral(const std::string& text) {
  const bool raw = text.find_first_of("\"\r\n") == std::string::npos && (text.empty() || text.back() != '\\');
  bool plain = raw;
  for (unsigned char c : text) plain = plain && c >= 32 && c != 127;
  if (plain) return "r\"" + text + "\"";
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// A file name made from a font name: no path separators, no leading dot,
// never "." or "..", so the file stays inside the font folder.
std::string PlainFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += (c == '/' || c == '\\' || c < 32 || c == 127) ? '_' : char(c);
  size_t dots = 0;
  while (dots < out.size() && out[dots] == '.') ++dots;
  out.replace(0, dots, std::string(dots, '_'));
  if (out.size() > 200) out.resize(200);
  return out.empty() ? "Untitled" : out;
}

}  // namespace

int OPENFONTLIST::ReadFontNameOfFile(const char* path, char* buffer, int size) {
  if (!path || !buffer || size <= 0) return 0;
  buffer[0] = 0;
  // Only a regular file is looked into (a pipe would block the read).
  if (!vx::UserFileProblem(path, vx::kFontFileLimit).empty()) return 0;
  const int kind = KindFromExtension(path);
  if (kind > 31) return 0;
  char name[1024] = {};
  bool found = false;
  if (kind < 0) {
    const char* dot = std::strrchr(path, '.');
    found = dot && strcasecmp(dot, ".bdf") == 0 && BdfName(path, name, sizeof name);
  } else {
    switch (FileKind(kind)) {
      case FileKind::kNative:
      case FileKind::kOlderNative: {
        KZDREADER reader(path);
        found = reader.IsOk() && reader.ReadFontName(name, sizeof name);
        break;
      }
      case FileKind::kType1Binary:
      case FileKind::kType1Text:
      case FileKind::kCid: {
        T1IMPORT reader(path);
        found = reader.IsOpen() && reader.ReadFontName(name, sizeof name);
        break;
      }
      case FileKind::kTrueType:
      case FileKind::kOpenType:
      case FileKind::kTrueTypeImport:
        found = SfntName(path, name, sizeof name);
        break;
      case FileKind::kIkOutline:
        found = ReadIkFontName(path, name, sizeof name) && name[0];
        break;
      case FileKind::kPntOutline:
        found = PntName(path, name, sizeof name);
        break;
      case FileKind::kInkvale: {
        vx::TTF_FILE_BUFFERED file(path, 0);
        if (file.IsOK()) {
          IKVREADER reader(&file);
          found = reader.ReadFontName(name, sizeof name) && name[0];
        }
        break;
      }
      // The LWFN file's Type 1 font, the suitcase's first face.
      case FileKind::kLwfn: {
        std::vector<uint8_t> bytes;
        found = ReadLWFN(path, &bytes) == 0 && MacFaceName(bytes, true, name, sizeof name);
        break;
      }
      case FileKind::kSuitcase:
      case FileKind::kDataForkSuitcase: {
        std::vector<uint8_t> bytes;
        bool postScript = false;
        std::string why;
        found = ReadSuitcaseFace(path, 0, &bytes, &postScript, &why) == 0 &&
                MacFaceName(bytes, postScript, name, sizeof name);
        break;
      }
      // Projects and collections have no font name.
      case FileKind::kProject:
      case FileKind::kCollection:
      case FileKind::kMultipleMasterPfb:
      case FileKind::kMultipleMasterPfa:
        break;
    }
  }
  if (!found || !name[0]) return 0;
  ConvertToUTF8(name, buffer, size_t(size));
  return 1;
}

int OPENFONTLIST::SaveProjectFile(const char* path) {
  failureDetail.clear();
  vx::SafeFile out(path ? path : "");
  if (!out.IsOpen()) {
    failureDetail = out.Error();
    return 0;
  }
  std::string text, failures;
  for (int i = 0; i < Count(); ++i) {
    FONT* font = GetFont(i);
    if (!font || !font->filePath || !*font->filePath) continue;
    std::string native = font->filePath;
    if (!EndsWithNoCase(native, ".kzd") || native.size() > 2047) {
      const size_t slash = native.rfind('/');
      const size_t dot = native.rfind('.');
      if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) native.resize(dot);
      native += ".kzd";
    }
    const int saved = interactive;
    interactive = 0;
    const int result = GenerateFont(i, native.c_str(), 0, KindNumber(FileKind::kNative));
    interactive = saved;
    if (result != 0) {
      // A project that names a document that was not written would lose
      // the font: the old project file stays.
      if (!failures.empty()) failures += "; ";
      failures += native + ": " + FailureText(GenerateResultKey(result), failureDetail);
    }
    text += "vx.Open(" + PythonLiteral(native) + ")\n";
    int16_t rect[4];
    if (fontWindowRect && fontWindowRect(i, rect)) {
      char line[128];
      std::snprintf(line, sizeof line, "vx.SetFontWindow(%d,  Rect(%d, %d, %d, %d), %d)\n", -1, rect[0], rect[1],
                    rect[2], rect[3], 0);
      text += line;
    }
  }
  if (!failures.empty()) {
    out.Discard();
    failureDetail = "a font could not be saved (" + failures + ")";
    return 0;
  }
  if (!out.Write(text) || !out.Commit()) {
    failureDetail = out.Error();
    return 0;
  }
  return 1;
}

int OPENFONTLIST::InstallFont(FONT* font, const char* path, int kind) {
  failureDetail.clear();
  if (!font || !path) return -1;
  const FONTINFOBLOCK& info = font->info;
  std::string name = info.font_name && *info.font_name       ? info.font_name
                     : info.full_name && *info.full_name     ? info.full_name
                     : info.family_name && *info.family_name ? info.family_name
                                                             : "Untitled";
  if (name.size() > 255) name.resize(255);
  if (kind != KindNumber(FileKind::kTrueType) && kind != KindNumber(FileKind::kOpenType)) {
    failureDetail = "only TrueType and OpenType fonts are installed";
    return -1;
  }
  const fs::path folder = vx::UserFontsDir();
  const fs::path target = folder / (PlainFileName(name) + (kind == KindNumber(FileKind::kTrueType) ? ".ttf" : ".otf"));
  std::error_code ec;
  auto alreadyInstalled = [&](const std::string& font, const std::string& file) {
    failureDetail = "the font " + font + " is already installed in font file " + fs::path(file).filename().string();
    return -1;
  };
  if (fs::exists(target, ec) && fs::equivalent(path, target, ec)) return alreadyInstalled(name, target.string());
  // Fonts the system has already: the same file, or the same PostScript
  // name from another file than the one this install replaces.
  std::string listing, why;
  if (vx::RunProgram({"fc-list", "--format", "%{file}\t%{postscriptname}\n"}, &listing, &why) == 0) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string file = line.substr(0, tab), psName = line.substr(tab + 1);
      if (fs::equivalent(file, path, ec)) return alreadyInstalled(psName.empty() ? name : psName, file);
      if (!psName.empty() && strcasecmp(psName.c_str(), name.c_str()) == 0 && !fs::equivalent(file, target, ec))
        return alreadyInstalled(psName, file);
    }
  }
  fs::create_directories(folder, ec);
  std::string bytes;
  if (std::string reason; !vx::ReadUserFile(path, &bytes, &reason, FontFileLimit(FileKind(kind)))) {
    failureDetail = std::string(path) + ": " + reason;
    return -2;
  }
  // An installed font of the same name is replaced only by a complete copy.
  vx::SafeFile copy(target, 0644);
  if (!copy.IsOpen() || !copy.Write(bytes) || !copy.Commit()) {
    failureDetail = copy.Error();
    return -2;
  }
  const int status = vx::RunProgram({"fc-cache", "-f", folder.string()}, nullptr, &why);
  if (status != 0) {
    failureDetail = why;
    return status < 0 ? -2 : status;
  }
  return 0;
}
