#include "formats/mac/suitcase_export.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "formats/mac/fond_style_table.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/vxx_mac_suit.h"

namespace {

struct FontFacts {
  std::string family, postScript;
  int style = 0;
  bool type1 = false;
};

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Facts(const std::vector<uint8_t>& bytes, FontFacts* facts) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face;
  bool ok = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0;
  if (ok) {
    facts->family = face->family_name ? face->family_name : "";
    const char* ps = FT_Get_Postscript_Name(face);
    facts->postScript = ps ? ps : facts->family;
    facts->style =
        ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  facts->type1 = bytes.size() >= 2 && bytes[0] == 0x80 && bytes[1] == 0x01;
  return ok && !facts->family.empty();
}

}  // namespace

vx::ForkContainer SuitcaseForkForPath(const std::string& path) {
  auto endsWith = [&](const char* ext) {
    const size_t n = std::strlen(ext);
    if (path.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i]) return false;
    return true;
  };
  if (endsWith(".dfont")) return vx::ForkContainer::kDataFork;
  if (endsWith(".bin")) return vx::ForkContainer::kMacBinary;
  return vx::ForkContainer::kAppleDouble;
}

bool SplitFaceSuffix(const std::string& text, std::string* path, int* face) {
  const size_t hash = text.rfind('#');
  if (hash == std::string::npos || hash + 1 >= text.size() || text.size() - hash > 6) return false;
  for (size_t i = hash + 1; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  *path = text.substr(0, hash);
  *face = std::stoi(text.substr(hash + 1));
  return true;
}

int ExportSuitcase(const std::vector<SuitcaseSource>& fonts, const std::string& out, vx::ForkContainer fork,
                   const int16_t* sizes, int sizeCount, std::string* detail) {
  auto fail = [&](int code, const std::string& why) {
    if (detail) *detail = why;
    return code;
  };
  struct stat st;
  const bool update = stat(out.c_str(), &st) == 0 || (fork == vx::ForkContainer::kAppleDouble &&
                                                      stat(vx::AppleDoubleCompanion(out).c_str(), &st) == 0);
  std::unique_ptr<CVXXMacSuit> suit;
  if (update) {
    suit = std::make_unique<CVXXMacSuit>(out, fsRdPerm);
    if (suit->status != 0) return fail(suit->status, "the existing file " + out + " is no suitcase that can be read");
  } else {
    suit = std::make_unique<CVXXMacSuit>(fork);
  }
  std::map<std::string, CMacFOND*> families;
  std::vector<std::unique_ptr<CMacFOND>> made;
  for (const SuitcaseSource& source : fonts) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(source.path, &bytes)) return fail(fnfErr, "cannot read " + source.path);
    FontFacts facts;
    if (!Facts(bytes, &facts)) return fail(-2, source.path + " is no font that can be read");
    const uint16_t style = uint16_t(source.style >= 0 ? source.style : facts.style);
    CMacFOND*& family = families[facts.family];
    if (!family) {
      made.push_back(suit->NewFamily(facts.family, 0));
      family = made.back().get();
    }
    int16_t r;
    if (facts.type1) {
      // Kerning of a Type 1 font comes from the AFM file beside it.
      std::string afm = source.path;
      const size_t dot = afm.rfind('.');
      if (dot != std::string::npos && afm.find('/', dot) == std::string::npos) afm.resize(dot);
      afm += ".afm";
      if (stat(afm.c_str(), &st) != 0) afm.clear();
      r = suit->AddType1Font(family, bytes, style, facts.postScript, out,
                             fork == vx::ForkContainer::kDataFork ? vx::ForkContainer::kAppleDouble : fork, sizes,
                             sizeCount, afm);
    } else {
      r = suit->AddSfntFont(family, bytes, style, facts.postScript, sizes, sizeCount);
    }
    if (r != 0) return fail(r, source.path + ": " + suit->detail);
  }
  // Families of the same name in the existing suitcase are replaced.
  for (auto& family : made) {
    for (int i = suit->GetFamilyCount() - 1; i >= 0; --i)
      if (suit->GetFOND(i)->name == family->name) suit->RemoveFOND(i);
    CMacFOND* f = family.get();
    if (CFONDStyleTable* table = f->GetStyleTable(); table && table->styleMap.empty()) {
      // TrueType families name their styles after the fonts' PostScript names.
      for (int i = 0; i < f->GetFontCount(); ++i)
        table->SetStyleName(f->GetFontEntry(i)->style, f->GetFontEntry(i)->fontName);
      if (table->BuildFromNames(true) == 0)
        table->BuildStyleMap();
      else
        f->NewStyleTable(f->name);
    }
    suit->AddFOND(std::move(family));
  }
  const int16_t r = suit->CreateAtPath(out, true);
  if (r != 0) return fail(r, suit->Detail().empty() ? "cannot write " + out : suit->Detail());
  return 0;
}

int ReadSuitcaseFace(const std::string& path, int face, std::vector<uint8_t>* bytes, bool* postScript,
                     std::string* detail) {
  CVXXMacSuit suit(path, fsRdPerm);
  if (suit.status != 0) {
    if (detail) *detail = suit.status == mapReadErr ? "the resource map is damaged" : "the file cannot be read";
    return suit.status;
  }
  suit.BuildFontList();
  const COutlineFamilyFont* entry = suit.GetFontEntry(face);
  if (!entry) {
    if (detail) *detail = "the suitcase has no face " + std::to_string(face);
    return -1;
  }
  *postScript = entry->postScript != 0;
  if (!entry->postScript) {
    if (suit.GetResourceData(FourCC("sfnt"), entry->outlineId, bytes) != 0) {
      if (detail) *detail = "the outline resource of the face is missing";
      return -1;
    }
    return 0;
  }
  const std::string name = MakePSFileName(entry->fontName, true);
  const std::string lwfn = suit.FindLWFNFile(name);
  if (!lwfn.empty() && ReadLWFN(lwfn, bytes) == 0) return 0;
  if (detail) *detail = "the printer font file " + name + " is missing";
  return -1;
}
