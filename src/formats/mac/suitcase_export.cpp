/*
 * Turns font files into families of a Mac suitcase and reads single faces back out. Both exporters
 * follow one path: lock the output, open the suitcase already there or start a new one, build the
 * new families in memory, and hand them to WriteFamilies, which swaps out namesakes and writes the
 * result. The suitcase object picks free resource IDs against what it already holds, so it must be
 * opened before any family is made. A failure before WriteFamilies leaves the suitcase on disk as
 * it was. LWFN files are written along the way, because the families refer to them by name.
 */
#include "formats/mac/suitcase_export.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "formats/mac/blnd.h"
#include "formats/mac/fond_style_table.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/vxx_mac_suit.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"

namespace {

// What FreeType reports about a font, gathered once by Facts and used where the caller gives no
// family or style of its own. The style uses QuickDraw bits, so a bold italic font has 3.
struct FontFacts {
  std::string family, postScript;
  int style = 0;
  bool type1 = false;
};

// Opens the font just long enough to copy its names out; the strings FreeType returns belong to
// the face and die with it. A font with no family name is refused, since the name is what groups
// fonts into families. A missing PostScript name falls back to the family name.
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
  // Type 1 is recognised by the PFB segment header and not by FreeType's answer, because the bytes
  // go on to the LWFN writer, which takes a PFB.
  facts->type1 = bytes.size() >= 2 && bytes[0] == 0x80 && bytes[1] == 0x01;
  return ok && !facts->family.empty();
}

// The suitcase to write: the existing one at `out` (its status says
// whether it could be read), or a new one.
std::unique_ptr<CVXXMacSuit> OpenTarget(const std::string& out, vx::ForkContainer fork) {
  struct stat st;
  // In AppleDouble form the resources live in the companion file, so a companion alone already
  // counts as an existing suitcase to update.
  const bool update = stat(out.c_str(), &st) == 0 || (fork == vx::ForkContainer::kAppleDouble &&
                                                      stat(vx::AppleDoubleCompanion(out).c_str(), &st) == 0);
  return update ? std::make_unique<CVXXMacSuit>(out, fsRdPerm) : std::make_unique<CVXXMacSuit>(fork);
}

// Adds the new families, replacing those of the same names, and writes
// the suitcase.
int WriteFamilies(CVXXMacSuit& suit, std::vector<std::unique_ptr<CMacFOND>> made, const std::string& out,
                  std::string* detail) {
  for (auto& family : made) {
    // Runs from the last index down, so removing a family does not shift the ones still to be
    // looked at.
    for (int i = suit.GetFamilyCount() - 1; i >= 0; --i)
      if (suit.GetFOND(i)->name == family->name) suit.RemoveFOND(i);
    suit.AddFOND(std::move(family));
  }
  const int16_t r = suit.CreateAtPath(out, true);
  if (r != 0 && detail) *detail = suit.Detail().empty() ? "cannot write " + out : suit.Detail();
  return r;
}

// The family takes the name, ID, header flags, family metrics and font
// class of the record the person edited.
void TakeRecord(const CMacFOND& record, CMacFOND* family) {
  // Empty names and IDs of 0 or below leave what the family already has. The name is cut to 255
  // bytes because a resource name stores its length in one byte.
  if (!record.name.empty()) family->name = record.name.substr(0, 255);
  if (record.familyId > 0) family->familyId = record.familyId;
  family->flags = record.flags;
  family->ascent = record.ascent;
  family->descent = record.descent;
  family->leading = record.leading;
  family->widMax = record.widMax;
  // The font class sits in the style table, so it is copied only when both sides have one.
  if (record.GetStyleTable() && family->GetStyleTable())
    family->GetStyleTable()->fontClass = record.GetStyleTable()->fontClass;
}

}  // namespace

vx::ForkContainer SuitcaseForkForPath(const std::string& path) {
  auto endsWith = [&](const char* ext) {
    // Only the path's characters are lowered, so the extensions passed in must be lower case:
    // "Font.DFONT" matches ".dfont".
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

int SuitcaseFontCount(const std::string& path) {
  CMacOSXSuitcase suit(path, fsRdPerm);
  // The count comes from the font list, which has to be built first; a failure in either step
  // reads as no fonts.
  if (suit.status != 0 || suit.BuildFontList() != 0) return 0;
  return suit.GetFontCount();
}

bool SplitFaceSuffix(const std::string& text, std::string* path, int* face) {
  // The last '#' counts, so "a#1#2" is face 2 of "a#1". At least one and at most five characters
  // may follow it, which keeps the number well inside an int for stoi. The outputs are left alone
  // when the answer is false.
  const size_t hash = text.rfind('#');
  if (hash == std::string::npos || hash + 1 >= text.size() || text.size() - hash > 6) return false;
  for (size_t i = hash + 1; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  *path = text.substr(0, hash);
  *face = std::stoi(text.substr(hash + 1));
  return true;
}

// Works in four steps: add each font to a family made for its name, finish the records and style
// tables, drop or adjust the old families as `keep` asks, then write. Any return before the last
// step leaves the suitcase file unchanged.
int ExportSuitcase(const std::vector<SuitcaseSource>& fonts, const std::string& out, vx::ForkContainer fork,
                   const int16_t* sizes, int sizeCount, std::string* detail,
                   const std::vector<KeptSuitcaseFamily>* keep) {
  auto fail = [&](int code, const std::string& why) {
    if (detail) *detail = why;
    return code;
  };
  struct stat st;
  // The suitcase is read, given the new families and replaced: another
  // process updating it meanwhile would lose its families or these.
  const vx::FileSetLock update(out);
  std::unique_ptr<CVXXMacSuit> suit = OpenTarget(out, fork);
  if (suit->status != 0) return fail(suit->status, "the existing file " + out + " is no suitcase that can be read");
  // Both maps hold plain pointers into `made`, which owns the families. They stay good while the
  // vector grows, since only the owning pointers move.
  std::map<std::string, CMacFOND*> families;
  // When several sources of one family carry a record, the last one given is used.
  std::map<const CMacFOND*, const CMacFOND*> records;
  std::vector<std::unique_ptr<CMacFOND>> made;
  for (const SuitcaseSource& source : fonts) {
    std::vector<uint8_t> bytes;
    if (std::string why; !vx::ReadUserFile(source.path, &bytes, &why, vx::kFontFileLimit))
      return fail(fnfErr, "cannot read " + source.path + ": " + why);
    FontFacts facts;
    if (!Facts(bytes, &facts)) return fail(-2, source.path + " is no font that can be read");
    // A style of 0 is a real choice (plain); only a negative one asks for the font's own bits.
    const uint16_t style = uint16_t(source.style >= 0 ? source.style : facts.style);
    const std::string& familyName = source.family.empty() ? facts.family : source.family;
    // A reference to the map's slot, so setting it below also registers the family. Two sources
    // named "Foo" with styles 0 and 1 therefore end up in one family with two styles.
    CMacFOND*& family = families[familyName];
    if (!family) {
      // The ID 0 asks NewFamily to draw a free one.
      made.push_back(suit->NewFamily(familyName, 0));
      family = made.back().get();
    }
    if (source.record) records[family] = source.record;
    int16_t r;
    if (facts.type1) {
      // Kerning of a Type 1 font comes from the AFM file beside it.
      std::string afm = source.path;
      // Only a dot in the file name counts as an extension: "x/Foo.pfb" gives "x/Foo.afm", while
      // "a.b/Foo" keeps its folder and gives "a.b/Foo.afm". Without such a file the path is
      // emptied and the font is added with no extra kerning.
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
  for (auto& family : made) {
    CMacFOND* f = family.get();
    // Has to wait until all fonts are added, since each font sets or widens the family metrics
    // that the record replaces. It also has to come before the write, where the final name decides
    // which old family is replaced.
    if (auto edited = records.find(f); edited != records.end()) TakeRecord(*edited->second, f);
    // Type 1 families had their style names set as each font was added, so those whose style map
    // is already filled are passed over.
    if (CFONDStyleTable* table = f->GetStyleTable(); table && table->styleMap.empty()) {
      // TrueType families name their styles after the fonts' PostScript names.
      for (int i = 0; i < f->GetFontCount(); ++i)
        table->SetStyleName(f->GetFontEntry(i)->style, f->GetFontEntry(i)->fontName);
      // If no common naming can be built from the PostScript names, the family gets a fresh style
      // table based on its own name.
      if (table->BuildFromNames(true) == 0)
        table->BuildStyleMap();
      else
        f->NewStyleTable(f->name);
    }
  }
  // A null list leaves the old families alone, while an empty one removes them all. The new
  // families are not in the suitcase yet, so this pass cannot drop them. Names are compared before
  // TakeRecord may change them, so `keep` must use the names as they stand in the suitcase.
  if (keep) {
    // The families the caller no longer holds leave the suitcase with
    // their fonts; the kept ones take the records the person edited.
    for (int i = suit->GetFamilyCount() - 1; i >= 0; --i) {
      CMacFOND* held = suit->GetFOND(i);
      auto kept =
          std::find_if(keep->begin(), keep->end(), [&](const KeptSuitcaseFamily& k) { return k.name == held->name; });
      if (kept == keep->end())
        suit->RemoveFOND(i);
      else if (kept->record)
        TakeRecord(*kept->record, held);
    }
  }
  return WriteFamilies(*suit, std::move(made), out, detail);
}

int ReadSuitcaseFace(const std::string& path, int face, std::vector<uint8_t>* bytes, bool* postScript,
                     std::string* detail) {
  CVXXMacSuit suit(path, fsRdPerm);
  // The map error is told apart from the rest so that the message can say whether the file was
  // opened but damaged.
  if (suit.status != 0) {
    if (detail) *detail = suit.status == mapReadErr ? "the resource map is damaged" : "the file cannot be read";
    return suit.status;
  }
  suit.BuildFontList();
  const COutlineFamilyFont* entry = suit.GetFontEntry(face);
  if (!entry) {
    // A suitcase that lists no outline font at all is damaged or holds only
    // bitmaps; naming a face number would point the user the wrong way.
    if (detail)
      *detail = suit.GetFontCount() == 0 ? std::string("the suitcase lists no outline font: it is damaged or empty")
                                         : "the suitcase has no face " + std::to_string(face);
    return -1;
  }
  *postScript = entry->postScript != 0;
  // An sfnt outline is stored in the suitcase itself and is found by the ID in its font-list
  // entry.
  if (!entry->postScript) {
    if (suit.GetResourceData(FourCC("sfnt"), entry->outlineId, bytes) != 0) {
      if (detail) *detail = "the outline resource of the face is missing";
      return -1;
    }
    return 0;
  }
  // A PostScript outline lives in a separate file whose name is derived from the font's PostScript
  // name, by the same MakePSFileName call the export uses. An LWFN file that cannot be read is
  // reported like one that is not there.
  const std::string name = MakePSFileName(entry->fontName, true);
  const std::string lwfn = suit.FindLWFNFile(name);
  if (!lwfn.empty() && ReadLWFN(lwfn, bytes) == 0) return 0;
  if (detail) *detail = "the printer font file " + name + " is missing";
  return -1;
}

// The order matters: the LWFN file must exist before its BLND resource can be added, and the ID
// base must be settled before either the BLND or the families are made, as both carry those IDs.
// The suitcase itself is written last.
int ExportMultipleMasterSuitcase(const FONT* font, const std::string& pfb, const std::string& out,
                                 vx::ForkContainer fork, std::string* detail, const OPTIONS& preferences,
                                 int16_t requestedBase) {
  auto fail = [&](int code, const std::string& why) {
    if (detail) *detail = why;
    return code;
  };
  // A design space needs at least one axis and two layers to blend between.
  if (!font || !font->design || font->design->axisCount < 1 || font->LayerCount() < 2)
    return fail(-1, "the font has no design space");
  const vx::FileSetLock update(out);
  std::unique_ptr<CVXXMacSuit> suit = OpenTarget(out, fork);
  if (suit->status != 0) return fail(suit->status, "the existing file " + out + " is no suitcase that can be read");
  std::vector<uint8_t> bytes;
  FontFacts facts;
  if (std::string why; !vx::ReadUserFile(pfb, &bytes, &why, vx::kFontFileLimit))
    return fail(fnfErr, "cannot read " + pfb + ": " + why);
  if (!Facts(bytes, &facts) || !facts.type1) return fail(-2, pfb + " is no Type 1 font that can be read");

  // The LWFN file and its BLND resource come first: the families name it.
  const std::string fileName = MakePSFileName(facts.postScript, true);
  if (!IsPlainFileName(fileName))
    return fail(-1, "the PostScript name \"" + facts.postScript + "\" gives no usable LWFN file name");
  const std::string lwfn = FolderOf(out) + "/" + fileName;
  std::string why;
  // The LWFN file of a data-fork suitcase gets an AppleDouble companion; other forms are used for
  // both files.
  const vx::ForkContainer lwfnFork = fork == vx::ForkContainer::kDataFork ? vx::ForkContainer::kAppleDouble : fork;
  if (int r = WriteLWFN(bytes.data(), bytes.size(), lwfn, lwfnFork, &why))
    return fail(r, "cannot write the LWFN file " + fileName + (why.empty() ? "" : ": " + why));
  const int masters = font->design->masterCount;
  const int positions = font->instances.count + 1;  // at most: the current position may lead
  // A base serves when its whole run of IDs is free, or held by families of
  // this font, which the export replaces: so exporting again keeps the IDs.
  const std::string shortFamily = MakePSFileName(facts.family, false);
  auto ofThisFont = [&](const CMacFOND* f) { return f->name.find(shortFamily) != std::string::npos; };
  auto baseFree = [&](int base) {
    // Keeps the run under 16383. With 4 masters and 5 positions the highest base allowed is 16374,
    // whose run ends at 16382.
    if (base < 1 || base > 16383 - masters - positions) return false;
    for (int id = base; id < base + masters + positions; ++id)
      if (const CMacFOND* held = suit->FindFOND(int16_t(id)); held && !ofThisFont(held)) return false;
    return true;
  };
  int16_t familyBase = 0;
  for (const CMacFOND* held = nullptr; familyBase == 0;) {
    // A request of 0, the default, fails the lower bound in baseFree and so falls through to the
    // other choices.
    if (baseFree(requestedBase)) {
      familyBase = requestedBase;
      break;
    }
    for (int i = 0; i < suit->GetFamilyCount() && !held; ++i)
      if (ofThisFont(suit->GetFOND(i))) held = suit->GetFOND(i);
    if (held && baseFree(held->familyId)) {
      familyBase = held->familyId;
      break;
    }
    // Draws again until the whole run fits, not just its first ID.
    do familyBase = MacRandomFondID(0, false);
    while (!baseFree(familyBase));
  }
  while (suit->CheckResourceID(FourCC("NFNT"), suit->nextBitmapId) != 0) ++suit->nextBitmapId;
  CMacXBLND blnd(lwfn, true);
  if (blnd.status != 0) return fail(blnd.status, "cannot open the LWFN file " + fileName + " for its design");
  // The bases go in before the design is built and written, so that the IDs in the BLND resource
  // and those of the families made below agree.
  blnd.firstIdBase = familyBase;
  blnd.secondIdBase = suit->nextBitmapId;
  blnd.BuildFromFont(font);
  if (OSErr err = blnd.Write(font)) return fail(err, "cannot write the design of " + fileName);

  std::vector<std::unique_ptr<CMacFOND>> made;
  // One family per master, then one per design position, each with the
  // master's (or the position's) metrics and a strike drawn there.
  auto addFamily = [&](const std::string& name, int16_t id, int16_t bitmapId, int master, const WEIGHTVECTOR* weights,
                       const int* coordinates, const std::string& styleName) -> int {
    std::unique_ptr<CMacFOND> family = suit->NewFamily(name, id);
    // The design's IDs were chosen free of every family the export keeps;
    // those of the families it replaces are taken over.
    family->familyId = id;
    // The style names share the font family's base name, not the record's.
    family->NewStyleTable(facts.family);
    CFONDStyleTable* table = family->GetStyleTable();
    table->SetStyleName(0, styleName);
    if (table->BuildFromNames(true) == 0) table->BuildStyleMap();
    // Each of these families holds a single style, so its metrics are set outright and nothing
    // needs widening.
    constexpr uint32_t kNewFamily = kFondWidths | kFondKerning | kFondBBox | kFondSetFamily | kFondSetLeading;
    if (int16_t r = suit->FillFONDFromFont(family.get(), font, 0, master, weights, kNewFamily, preferences)) return r;
    std::vector<long> design(coordinates, coordinates + font->design->axisCount);
    std::vector<uint8_t> strike;
    // The strike is drawn from the PFB moved to this design position, whereas the metrics above
    // come from the font model with the same weights.
    if (int16_t r = CVXXMacSuit::RenderStrike(bytes, 10, &strike, design)) return r;
    CFONDAssocItem* entry = family->AddAssocEntry(10, 0, bitmapId);
    entry->data = std::move(strike);
    entry->state = kAssocDataLoaded;
    // All families list the same PostScript font, since one LWFN file serves every master and
    // position. What tells them apart is the family ID and name.
    COutlineFamilyFont listed;
    listed.familyName = table->baseName;
    listed.fontName = facts.postScript;
    listed.postScript = 1;
    listed.familyId = id;
    listed.familyResourceName = name;
    family->AddFontEntry(listed);
    // Handed over only when metrics and strike both worked; until then an early return simply
    // frees the family.
    made.push_back(std::move(family));
    return 0;
  };
  for (int m = 0;; ++m) {
    int16_t id = 0, bitmapId = 0;
    std::string name, familyName;
    int coordinates[4];
    // A negative answer marks the end of the masters; the instance loop below ends the same way.
    if (blnd.GetMasterInfo(m, font, &id, &bitmapId, &name, &familyName, coordinates) < 0) break;
    WEIGHTVECTOR single(font->LayerCount());
    // Puts the whole weight on this one layer, which gives the master itself and no blend.
    single.SetSingleMaster(m);
    if (int r = addFamily(familyName, id, bitmapId, m, &single, coordinates, facts.postScript))
      return fail(r, "the metrics or the strike of master " + std::to_string(m + 1) + " cannot be made");
  }
  for (int k = 0;; ++k) {
    int16_t id = 0, bitmapId = 0;
    std::string familyName, fontName, styleName;
    int coordinates[4];
    if (blnd.GetInstanceInfo(k, font, &id, &bitmapId, &familyName, &fontName, &styleName, coordinates) < 0) break;
    double design[kMaxAxes] = {};
    // Axes the font lacks stay 0 in the array.
    for (int a = 0; a < font->design->axisCount && a < kMaxAxes; ++a) design[a] = coordinates[a];
    WEIGHTVECTOR weights(font->LayerCount());
    font->design->GetWeightVector(design, weights);
    // No single master applies here, so -1 is passed and the blend weights describe the position.
    if (int r =
            addFamily(familyName + styleName, id, bitmapId, -1, &weights, coordinates, facts.postScript + styleName))
      return fail(r, "the metrics or the strike of design position " + std::to_string(k + 1) + " cannot be made");
  }
  // Moves the counter past the strike IDs the design used, one for each master and position: a
  // base of 300 with 4 masters and 3 positions gives 307.
  suit->nextBitmapId = int16_t(blnd.secondIdBase + masters + int(blnd.positions.size()));
  return WriteFamilies(*suit, std::move(made), out, detail);
}
