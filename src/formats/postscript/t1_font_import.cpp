// Type 1 font dictionary import: the key handlers of the font, FontInfo,
// Private and Blend dictionaries, the explicit encoding, multiple-master
// design data, and the finishing steps (hinting values, seac composition,
// non-square font matrices).
#include "formats/postscript/t1_font_import.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/error_texts.h"
#include "base/ps_keywords.h"
#include "base/text_utils.h"
#include "formats/postscript/t1_encoding_program.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t42_import.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/font/mm_design.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Length of the scratch arrays ints and reals and the limit handed to each array read. Per-master
// lists are read flat, so 14 zone values for 16 masters take 224 places.
constexpr int kArrayValues = 384;

// The copy is made with new[], so its owner must release it with delete[]. A null string gives
// null, not an empty string.
char* NewString(const char* s) {
  if (!s) return nullptr;
  char* out = new char[std::strlen(s) + 1];
  std::strcpy(out, s);
  return out;
}

// The old text is released before the new one is copied, so s must not point into field itself.
// Passing null clears the field.
void SetString(char*& field, const char* s) {
  delete[] field;
  field = NewString(s);
}

// Holds what must survive from one key to the next during a single import: which dictionary the
// reader is in, values put off until the finishing steps, and the scratch buffers the handlers
// share. It borrows the reader, the font and the preferences and releases none of them.
struct IMPORTSTATE {
  IMPORTSTATE(T1IMPORT& context, FONT* f, uint16_t importFlags, const OPTIONS& prefs)
      : t(context), font(f), flags(importFlags), preferences(prefs) {}

  T1IMPORT& t;
  // The sfnts handler may exchange this pointer for another font, so the importer takes the result
  // from here and not from the pointer it passed in.
  FONT* font;
  uint16_t flags;
  const OPTIONS& preferences;
  // FontInfo clears inPrivate and inBlend. A second FontInfo sets ignoring, under which many
  // handlers pass over their values so that those of the first stand; FSType clears it again.
  // While inFontInfo is set, names without a keyword are kept as written.
  bool inPrivate = false, inBlend = false, fontInfoSeen = false, ignoring = false;
  bool inFontInfo = false;
  bool stdHWSeen = false, stdVWSeen = false;
  bool underlineSeen[2] = {false, false};  // position, thickness
  // Decides how CharStrings and FontMatrix are read, so FontType takes effect for the keys that
  // follow it.
  int32_t fontType = 1;
  // Type 42: the CharStrings names, and whether the TrueType font replaced
  // the one being built.
  std::vector<T1NAMEDINDEX> type42Names;
  bool type42 = false;
  // Ratio of the matrix's horizontal to its vertical scale, found at FontMatrix and applied to the
  // outlines and advances once all glyphs are read.
  double xScale = 1.0;
  // Values that go to the TrueType data once it has been reset.
  uint32_t fsType = 0;
  // Taken from FontBBox as distances above and below the baseline, with 0 in place of a negative
  // distance.
  uint16_t bboxTop = 0, bboxDepth = 0;
  int32_t stdHW[16] = {}, stdVW[16] = {};
  std::vector<char> longString = std::vector<char>(32767);
  // The token being handled. Handlers that read on overwrite it, so one that still needs the key
  // afterwards copies it first.
  char token[T1IMPORT::kTokenSize] = {};
  int32_t ints[kArrayValues] = {};
  double reals[kArrayValues] = {};
  // Shape of the array read last: counters[0] is the number of outer elements and counters[1] the
  // number of values in an inner array, 0 for a flat one. For [[1 2 3][4 5 6]] they are 2 and 3.
  int32_t counters[16] = {};

  int Masters() const { return t.masterCount; }

  // A flat number array of the private dictionary into `ints` (whole parts,
  // as strtol reads them); one that holds fractions is kept as read under
  // the entry's key (`token`).
  bool ReadKeptArray() {
    // The key is copied before the read because it names the entry in the list of kept fractions.
    // A read that returns false without an error is carried on with whatever counters[0] says.
    const std::string key = token;
    if (!t.ReadRealArray(reals, kArrayValues, counters) && t.error) return false;
    const int n = std::clamp<int32_t>(counters[0], 0, kArrayValues);
    bool fractional = false;
    for (int i = 0; i < n; ++i) {
      // Clamping comes before the cast, because converting a double outside the range of int32_t
      // is undefined. The values [21.5 30] give the integers 21 and 30, and the fraction in the
      // first makes the whole array be kept as 21.5 and 30.
      const double v = std::clamp(reals[i], double(INT32_MIN), double(INT32_MAX));
      ints[i] = static_cast<int32_t>(v);
      fractional = fractional || v != double(ints[i]);
    }
    auto& kept = font->type1Kept.fractions;
    // An earlier entry of the same key goes even when the new array is whole, otherwise the writer
    // would find fractions that no longer belong to the values.
    std::erase_if(kept, [&](const auto& e) { return e.first == key; });
    if (fractional) kept.emplace_back(key, std::vector<double>(reals, reals + n));
    return true;
  }
  // The tokens between a value and its "def" (or ND), which is read too:
  // code that computes the value in an interpreter, or nothing but an
  // access word.
  std::string ReadCodeToDefinition() {
    // Tokens are joined again with single spaces, so the layout of the source is not kept, but
    // their order and spelling are.
    std::string code;
    bool accessOnly = true;
    int depth = 0;
    while (t.ReadToken(t.skipToken)) {
      const char* w = t.skipToken;
      if (w[0] == '{') ++depth;
      if (w[0] == '}' && depth > 0) --depth;
      // A def inside braces belongs to the procedure and does not end the value. The end token is
      // whichever name the font gave its ND procedure, so both spellings of the ending are known
      // here.
      if (depth == 0 && (strcasecmp(w, "def") == 0 || strcasecmp(w, t.endToken) == 0)) break;
      accessOnly = accessOnly && (std::strcmp(w, "readonly") == 0 || std::strcmp(w, "noaccess") == 0);
      if (!code.empty()) code += ' ';
      code += w;
    }
    // For "readonly def" the result is empty, which callers take as a plain value. Once any other
    // token occurs the whole text is returned, access words included.
    return accessOnly ? std::string() : code;
  }
  MASTERRECORD& M(int m) { return font->masters.masters[m]; }

  // An integer array per master into field (capacity values per master).
  // Outside the Blend dictionary the values go to the first master.
  template <class F>
  void ReadPerMasterInts(F field, int capacity, int32_t* count) {
    if (!inBlend) {
      // On a failed read neither the values nor the count change. A list that is too long sets the
      // error before anything is copied, as field has room for capacity values and no more.
      if (!ReadKeptArray()) return;
      const int n = counters[0];
      if (n > capacity) {
        t.error = T1IMPORT::errArrayCapacity;
        return;
      }
      std::copy(ints, ints + n, field(M(0)));
      if (count) *count = n;
      return;
    }
    t.ReadIntArray(ints, kArrayValues, counters);
    if (t.error) return;
    const int inner = counters[1];
    // Inside Blend each inner array must hold one value per master. An inner count of 0 is let
    // through because an empty list has no inner arrays.
    if (inner != 0 && inner != Masters()) {
      t.error = T1IMPORT::errMasterArray;
      return;
    }
    const int n = counters[0];
    if (n > capacity) {
      t.error = T1IMPORT::errArrayCapacity;
      return;
    }
    // The values lie grouped by position, not by master, and are turned round here. With two
    // masters, [[-12 -14][0 0]] is read as -12 -14 0 0; value 0 of master 1 is ints[0 * 2 + 1],
    // which is -14.
    for (int m = 0; m < Masters() && inner; ++m)
      for (int i = 0; i < n; ++i) field(M(m))[i] = ints[i * inner + m];
    if (count) *count = n;
  }

  // A scalar per master inside the Blend dictionary: [v0 v1 ...].
  bool ReadBlendScalars() {
    t.ReadRealArray(reals, kArrayValues, counters);
    if (t.error) return false;
    // Fewer values than masters is an error, since callers read one per master without a further
    // check. Surplus values are left unused.
    if (counters[2] != 0 || counters[0] < Masters()) {
      t.error = T1IMPORT::errMasterArray;
      return false;
    }
    return true;
  }

  // A FontInfo string's bytes as the model's UTF-8 text: bytes that are
  // UTF-8 already as they are (the string's bit noted), others as Latin-1.
  std::string ModelText(const char* bytes, uint8_t bit) {
    uint8_t& utf8 = font->type1Kept.utf8Strings;
    // The bit is cleared first so that a string defined twice is marked by its last definition.
    utf8 = uint8_t(utf8 & ~bit);
    if (!vx::IsValidUtf8(bytes)) return vx::Latin1ToUtf8(bytes);
    // Plain ASCII is the same in both encodings and leaves the bit clear. A lone byte E9 is not
    // valid UTF-8 and becomes C3 A9 without the bit, while the bytes C3 A9 are returned unchanged
    // with the bit set, so the two sources can be told apart later.
    for (const char* p = bytes; *p; ++p)
      if (static_cast<uint8_t>(*p) >= 0x80) {
        utf8 = uint8_t(utf8 | bit);
        break;
      }
    return bytes;
  }

  // A zone list read as an empty array is written so again.
  void KeepEmptyZones(uint8_t bit, int32_t count) {
    // After an error the count may still be that of an earlier read, so nothing is recorded. Each
    // of the four zone lists has a bit of its own: 1, 2, 4 and 8.
    if (t.error) return;
    uint8_t& empty = font->type1Kept.emptyZones;
    empty = count == 0 ? uint8_t(empty | bit) : uint8_t(empty & ~bit);
  }

  bool ReadEncoding(const std::vector<std::string>& first);
  void KeepEntry(std::vector<std::pair<std::string, std::string>>& into);
  void ReadDesignPositions();
  void ReadDesignMap();
  void ReadAxisTypes();
  void HandleKey(int key);
  void FinishHinting();
  void ComposeSeacs();
};

bool IMPORTSTATE::ReadEncoding(const std::vector<std::string>& first) {
  // An encoding the font already has is emptied and used again, and all 256 places are set to no
  // name, so codes the program leaves out do not keep an old one.
  if (!font->encoding) font->encoding = new ENCODING();
  font->encoding->Clear();
  const int size = 256;
  for (int i = 0; i < size; ++i) font->encoding->SetName(i, nullptr);
  // The program that builds the array is run, so that every code it gives
  // a name keeps it: a glyph at two codes, and codes copied from others.
  const T1ENCODINGPROGRAM program = RunEncodingProgram(t, first);
  // Names at codes past 255 are not stored and raise an encoding error, while empty names there do
  // no harm. The loop goes on after the error, so the codes within range are still filled.
  for (size_t code = 0; code < program.names.size(); ++code) {
    if (program.names[code].empty()) continue;
    if (code < size)
      font->encoding->SetName(int(code), program.names[code].c_str());
    else if (!t.error)
      t.error = T1IMPORT::errEncodingCode;
  }
  if (program.rangeError && !t.error) t.error = T1IMPORT::errEncodingCode;
  if (!t.error) {
    if (!font->customEncoding) font->customEncoding = new ENCODING();
    // 0 stands unless the search below finds a library encoding, so the identifier left from an
    // earlier encoding cannot survive.
    font->encodingId = 0;
    if (!(flags & kT1NoMatchEncoding) && preferences.T1MatchEncoding != 0) {
      // The search answers a place in the library; the font keeps that
      // encoding's identifier, the number the writers decide by.
      const int found = ENCODINGLIBRARY::FindMatching(*font->encoding);
      const int id = found >= 0 ? ENCODINGLIBRARY::Records().data[found].identifier : -1;
      // A match with the last-resort encoding counts as no match, and the font keeps its own table
      // under identifier 0.
      if (id != -1 && id != ENCODINGLIBRARY::kLastResort) font->encodingId = id;
    }
    font->encoding->FillUnencoded();
  }
  font->encoding->FillUnicodes();
  // The custom encoding is made equal to the finished table, after the names and Unicode values
  // are filled in. This also happens after an error if the font already had one.
  if (font->customEncoding) font->customEncoding->Assign(font->encoding);
  // The handler of the Encoding key ignores this result; a failure reaches the main loop through
  // t.error.
  return !t.AtEnd() && !t.error;
}

// An entry of a name the model has no field for, kept as written when its
// value is one number, boolean or name followed by "def" ("/ascent 750
// def"); anything else is passed over as before.
void IMPORTSTATE::KeepEntry(std::vector<std::pair<std::string, std::string>>& into) {
  // Both the key and the value are copied because each further read goes into the same token
  // buffer.
  const std::string key = token;
  if (!t.ReadToken(token)) return;
  const std::string value = token;
  auto opensProcedure = [&]() {
    // The main loop counts an opening brace only for a token it read itself. This one was read
    // here, so it is counted here; otherwise the keywords inside the procedure would be handled as
    // entries of the dictionary.
    if (token[0] == '{' && !token[1]) ++t.braceDepth;
  };
  // strchr also finds the terminating zero, so an empty token leaves here along with brackets,
  // braces and string marks.
  if (std::strchr("{}[]()<>", value[0])) {
    opensProcedure();
    return;
  }
  if (!t.ReadToken(token)) return;
  // One readonly between value and def is accepted and dropped. Anything else there, as in "/X 1 2
  // def", means the value is not a single token and the entry is not kept.
  if (std::strcmp(token, "readonly") == 0 && !t.ReadToken(token)) return;
  if (std::strcmp(token, "def") != 0) {
    opensProcedure();
    return;
  }
  for (auto& entry : into)
    if (entry.first == key) {
      // A repeated key takes the new value in its old place, so the order of the first definitions
      // is kept.
      entry.second = value;
      return;
    }
  into.emplace_back(key, value);
}

void IMPORTSTATE::ReadDesignPositions() {
  t.ReadRealArray(reals, kArrayValues, counters);
  if (t.error) return;
  const int masters = counters[0], axes = counters[1];
  // A single master may come without axes, but several masters need at least one to be told apart.
  // The limits protect the fixed arrays of the design record.
  if (masters < 1 || masters > kMaxDesignMasters || axes > kMaxAxes || (masters > 1 && axes < 1)) {
    t.error = T1IMPORT::errArrayCapacity;
    return;
  }
  MMDESIGN* d = font->design;
  d->ClearAxes();
  for (int a = 0; a < axes; ++a) {
    // Axes start out as Axis1, Axis2 and so on; an axis type list that follows puts its own names
    // over these.
    char name[16];
    std::snprintf(name, sizeof(name), "Axis%d", a + 1);
    d->AddAxis(name);
  }
  d->masterCount = masters;
  for (int m = 0; m < masters; ++m)
    for (int a = 0; a < axes; ++a) {
      // Positions are stored master by master. For [[0 0][1 0][0 1][1 1]] there are 4 masters and
      // 2 axes, and axis 1 of master 2 is reals[2 * 2 + 1], which is 1. Coordinates with a
      // fraction are refused.
      const double v = reals[m * axes + a];
      if (v != std::floor(v)) {
        t.error = T1IMPORT::errDesignPosition;
        return;
      }
      d->masters[m].position[a] = v;
    }
  // From here on Masters() gives this number, and the Blend handlers check and spread their values
  // by it, so the design positions have to come before the Blend entries.
  t.masterCount = static_cast<int16_t>(masters);
  font->info.weight_vector.Init(masters);
  t.SkipTo("def");
}

void IMPORTSTATE::ReadDesignMap() {
  // The outer bracket is consumed here so that each array read below takes the map of one axis.
  // The number of axes must therefore be known already.
  if (!t.ReadToken(token) || token[0] != '[') {
    t.error = T1IMPORT::errBracket;
    return;
  }
  MMDESIGN* d = font->design;
  if (d->axisCount < 1) {
    t.error = T1IMPORT::errDesignMapAxes;
    return;
  }
  for (int a = 0; a < d->axisCount && !t.error; ++a) {
    t.ReadRealArray(reals, kArrayValues, counters);
    if (t.error) return;
    // Each point of the map is a pair. The list [[1 0][999 1]] has counters 2 and 2 and is stored
    // as the points {1, 0} and {999, 1}.
    if (counters[1] != 2) {
      t.error = T1IMPORT::errDesignMapPair;
      return;
    }
    if (counters[0] > kMaxDesignMapPoints) {
      t.error = T1IMPORT::errArrayCapacity;
      return;
    }
    d->mapCount[a] = counters[0];
    for (int p = 0; p < counters[0]; ++p) d->map[a][p] = {reals[2 * p], reals[2 * p + 1]};
  }
  t.SkipTo("def");
}

void IMPORTSTATE::ReadAxisTypes() {
  if (!t.ReadToken(token) || token[0] != '[') {
    t.error = T1IMPORT::errBracket;
    return;
  }
  MMDESIGN* d = font->design;
  int axis = 0;
  while (t.ReadToken(token) && token[0] != ']') {
    // Tokens that are not names are passed over without using up an axis, so the names alone
    // decide the numbering.
    if (token[0] != '/') continue;
    if (axis >= kMaxAxes) {
      t.error = T1IMPORT::errArrayCapacity;
      return;
    }
    char name[32];
    // The slash is dropped and the name cut to 31 characters. Axes that exist already are renamed
    // in place, and names beyond them add new axes.
    std::snprintf(name, sizeof(name), "%s", token + 1);
    if (axis < d->axisCount)
      std::snprintf(d->axes[axis]->name, sizeof(d->axes[axis]->name), "%s", name);
    else
      d->AddAxis(name);
    // A font with such an axis has no single width or weight. StyleFromFontInfo counts the weight
    // "All" as plain, so it does not become the style name.
    if (strcasecmp(name, "width") == 0) SetString(font->info.width, "All");
    if (strcasecmp(name, "weight") == 0) SetString(font->info.weight, "All");
    ++axis;
  }
  t.SkipTo("def");
}

// Called with the reader just past the key. Each handler that takes a value also reads on past it,
// and failures are left in t.error, which ends the main loop.
void IMPORTSTATE::HandleKey(int key) {
  // Keys are keyword ids + 1; 0 is a token that is no keyword.
  if (key < 1 || key > kKeywordCount) return;
  const PSKEYWORD kw = PSKEYWORD(key - 1);
  FONTINFOBLOCK& info = font->info;
  switch (kw) {
    case kwPrivate:
      // The word counts only in the encrypted part; in the clear part it is passed over and
      // inPrivate stays as it was.
      if (t.decrypting) {
        t.SkipTo("begin");
        inPrivate = true;
      }
      break;
    case kwFontInfo:
      t.SkipTo("begin");
      inPrivate = inBlend = false;
      inFontInfo = !fontInfoSeen;
      if (fontInfoSeen) ignoring = true;
      fontInfoSeen = true;
      break;
    case kwCharStrings:
      // A Type 42 font has no charstrings here, only names with glyph indexes. They are collected
      // in type42Names for the sfnts handler, which needs them to name the TrueType glyphs.
      if (fontType == 42) {
        ReadType42CharStrings(t, font, type42Names);
        break;
      }
      // The list owns its glyphs, so those already there are deleted before new ones are read;
      // otherwise they would leak and the new glyphs would stand behind them. The name index is
      // dropped afterwards because it describes the old list.
      for (int i = 0; i < font->glyphs->count; ++i) delete font->glyphs->data[i];
      font->glyphs->count = 0;
      t.ReadCharStrings(*font->glyphs);
      font->InvalidateNameIndex();
      break;
    case kwFontMatrix:
      // A Type 42 font's matrix is the identity: its units per em come
      // from the TrueType data.
      if (ignoring || fontType == 42) {
        t.SkipDefinition();
        break;
      }
      t.ReadRealArray(reals, kArrayValues, counters);
      if (t.error) break;
      if (counters[0] != 6) {
        t.error = T1IMPORT::errArrayCapacity;
        break;
      }
      std::copy(reals, reals + 6, M(0).font_matrix);
      // Units per em, horizontal scale and slant are all derived by dividing by this element, so a
      // matrix with 0 here is stored without changing any of the three.
      if (reals[3] != 0) {
        // Rounds the reciprocal to the nearest integer: 0.001 gives 1000, and a truncated
        // 0.000488281 gives about 2048.001 and so 2048. A negative element falls below 16 and is
        // refused.
        const int upm = static_cast<int>(std::ceil(1.0 / reals[3] - 0.5));
        if (upm < 16 || upm > 16384) {
          t.error = T1IMPORT::errArrayCapacity;
          break;
        }
        // The units per em bring default underline values; those that
        // FontInfo gave stay.
        const int16_t underline[2] = {info.underline_position, info.underline_thickness};
        info.SetUnitsPerEm(upm);
        if (underlineSeen[0]) info.underline_position = underline[0];
        if (underlineSeen[1]) info.underline_thickness = underline[1];
        // The units per em follow the vertical scale, so a different horizontal scale must go into
        // the outlines. The matrix [0.0012 0 0 0.001 0 0] gives 1.2.
        if (reals[0] != reals[3]) xScale = reals[0] / reals[3];
        // The skew in font units: c / d, whatever the units per em.
        info.slant_angle =
            reals[2] != 0 ? std::ceil(std::atan(reals[2] / reals[3]) * 18000.0 / kPi - 0.5) / 100.0 : 0.0;
      }
      t.SkipTo("def");
      break;
    case kwEncoding: {
      // Two tokens are needed to tell the forms apart, so the first has a buffer of its own.
      // "StandardEncoding def" names an encoding, while "256 array" starts a program.
      char first[T1IMPORT::kTokenSize];
      if (!t.ReadToken(first) || !t.ReadToken(token)) break;
      if (strcasecmp(token, "def") == 0) {
        if ((flags & kT1StandardEncodingId) && std::strcmp(first, "StandardEncoding") == 0)
          font->SetEncodingKind(ENCODINGLIBRARY::kStandardEncoding);
        else
          font->SetEncodingByName(first);
      } else {
        // Both tokens have already left the stream and are handed over so that the program is run
        // from its beginning.
        ReadEncoding({first, token});
      }
      break;
    }
    case kwBlueValues:
      // The plain entry fills the first master; a later Blend entry writes all masters, the first
      // included. The count is one for the font, as all masters have lists of equal length.
      ReadPerMasterInts([](MASTERRECORD& r) { return r.blue_values; }, 14, &info.blue_values_num);
      KeepEmptyZones(1, info.blue_values_num);
      t.SkipDefinition();
      break;
    case kwOtherBlues:
      ReadPerMasterInts([](MASTERRECORD& r) { return r.other_blues; }, 10, &info.other_blues_num);
      KeepEmptyZones(2, info.other_blues_num);
      t.SkipDefinition();
      break;
    case kwFamilyBlues:
      ReadPerMasterInts([](MASTERRECORD& r) { return r.family_blues; }, 14, &info.family_blues_num);
      KeepEmptyZones(4, info.family_blues_num);
      t.SkipDefinition();
      break;
    case kwFamilyOtherBlues:
      ReadPerMasterInts([](MASTERRECORD& r) { return r.family_other_blues; }, 10, &info.family_other_blues_num);
      KeepEmptyZones(8, info.family_other_blues_num);
      t.SkipDefinition();
      break;
    case kwBlueScale:
      if (inBlend) {
        if (ReadBlendScalars())
          for (int m = 0; m < Masters(); ++m) M(m).blue_scale = reals[m];
      } else {
        // Outside Blend the value goes to all masters, and a Blend entry that follows replaces it
        // master by master.
        const double v = t.ReadReal();
        for (auto& r : font->masters.masters) r.blue_scale = v;
      }
      font->type1Kept.blueScale = true;
      t.SkipDefinition();
      break;
    case kwBlueShift:
    case kwBlueFuzz:
      (kw == kwBlueShift ? font->type1Kept.blueShift : font->type1Kept.blueFuzz) = true;
      if (inBlend) {
        // Blend scalars are read as reals and rounded to the nearest integer here, as both fields
        // are integers.
        if (ReadBlendScalars())
          for (int m = 0; m < Masters(); ++m)
            (kw == kwBlueShift ? M(m).blue_shift : M(m).blue_fuzz) = static_cast<int32_t>(std::lround(reals[m]));
      } else {
        (kw == kwBlueShift ? M(0).blue_shift : M(0).blue_fuzz) = t.ReadInt();
      }
      t.SkipDefinition();
      break;
    case kwStdHW:
    case kwStdVW:
      if (!ignoring) {
        if (inBlend)
          t.ReadIntArray(ints, kArrayValues, counters);
        else
          ReadKeptArray();
        int32_t* std = kw == kwStdHW ? stdHW : stdVW;
        if (inBlend) {
          // The bound admits both a flat and a nested list. With two masters, [50 60] gives 2 + 0
          // * 2 = 2, and [[50 60]] gives 1 + 2 * 1 = 3, so both values are taken either way.
          for (int m = 0; m < Masters() && m < counters[0] + counters[1] * counters[0]; ++m) std[m] = ints[m];
        } else if (counters[0] > 0) {
          std[0] = ints[0];
        }
        (kw == kwStdHW ? stdHWSeen : stdVWSeen) = true;
        (kw == kwStdHW ? font->type1Kept.stdHW : font->type1Kept.stdVW) = true;
      }
      t.SkipDefinition();
      break;
    case kwStemSnapH:
    case kwStemSnapV:
      if (!ignoring) {
        ReadPerMasterInts([kw](MASTERRECORD& r) { return kw == kwStemSnapH ? r.stem_snap_h : r.stem_snap_v; }, 12,
                          kw == kwStemSnapH ? &info.stem_snap_h_num : &info.stem_snap_v_num);
        // The count is kept as read, because FinishHinting later puts the standard stem into the
        // same list and may raise the count.
        const int32_t n = kw == kwStemSnapH ? info.stem_snap_h_num : info.stem_snap_v_num;
        (kw == kwStemSnapH ? font->type1Kept.stemSnapH : font->type1Kept.stemSnapV) =
            static_cast<int8_t>(std::clamp<int32_t>(n, 0, 12));
        if (!inBlend && !t.error) {
          std::string code = ReadCodeToDefinition();
          auto& held = font->type1Kept.arrayCode;
          const std::string key = kw == kwStemSnapH ? "/StemSnapH" : "/StemSnapV";
          std::erase_if(held, [&](const auto& e) { return e.key == key; });
          // The values are copied in the order read, before FinishHinting sorts the list, so the
          // code held with them still matches the array it was written for.
          const int32_t* first = kw == kwStemSnapH ? M(0).stem_snap_h : M(0).stem_snap_v;
          if (!code.empty()) held.push_back({key, std::vector<int32_t>(first, first + std::clamp(n, 0, 12)), code});
          // The definition's end has been read already; skipping to another one here would swallow
          // the next entry.
          break;
        }
      }
      t.SkipDefinition();
      break;
    case kwForceBold:
      if (!ignoring) {
        if (inBlend) {
          // The bracket is passed by hand, since the booleans are then read one by one for each
          // master.
          t.SkipTo("[");
          for (int m = 0; m < Masters() && !t.error; ++m) M(m).force_bold = static_cast<uint32_t>(t.ReadBool());
        } else {
          M(0).force_bold = static_cast<uint32_t>(t.ReadBool());
        }
        font->type1Kept.forceBold = true;
      }
      t.SkipDefinition();
      break;
    case kwForceBoldThreshold:
      if (!ignoring) {
        font->masters.forceBoldThreshold = t.ReadReal();
        font->type1Kept.forceBoldThreshold = true;
      }
      t.SkipDefinition();
      break;
    case kwLanguageGroup:
    case kwRndStemUp:
    case kwExpansionFactor:
    case kwErode:
      // Kept as written (a number, a boolean, Erode's procedure), for the
      // writer to give back; the model has no field for them.
      if (t.decrypting && !inBlend) {
        const std::string key = token, code = ReadCodeToDefinition();
        auto& held = font->type1Kept.privateDict;
        // A repeated key replaces the earlier text. If the new value is empty or just an access
        // word, the key is not held at all.
        std::erase_if(held, [&](const auto& e) { return e.first == key; });
        if (!code.empty()) held.emplace_back(key, code);
        break;
      }
      t.SkipDefinition();
      break;
    case kwMinFeature:
    case kwPassword:
      t.SkipDefinition();
      break;
    case kwLenIV:
      // Tells how many leading bytes of each decrypted charstring are padding, so it has to be
      // known before Subrs and CharStrings are read.
      t.lenIV = t.ReadInt();
      font->type1Kept.lenIV = true;
      t.SkipDefinition();
      break;
    case kwUniqueID:
      if (!ignoring) info.unique_id = t.ReadInt();
      t.SkipTo("def");
      break;
    case kwOtherSubrs:
      t.SkipOtherSubrs();
      break;
    case kwSubrs:
      t.ReadSubrs();
      break;
    case kwRD:
    case kwNP:
    case kwDashBar:
    case kwBar:
      t.SkipTo("def");
      break;
    case kwND:
    case kwBarDash:
      // Fonts name this procedure in either way. The name met here is noted because
      // ReadCodeToDefinition must recognise it as the end of a value.
      std::snprintf(t.endToken, sizeof(t.endToken), "%s", kw == kwND ? "ND" : "|-");
      t.SkipTo("def");
      break;
    case kwFontBBox:
      t.ReadIntArray(ints, kArrayValues, counters);
      // A box of [-168 -218 1000 898] gives a top of 898 and a depth of 218. A box that lies
      // wholly above the baseline gives a depth of 0.
      if (!t.error && counters[0] >= 4) {
        bboxTop = static_cast<uint16_t>(std::max(0, ints[3]));
        bboxDepth = static_cast<uint16_t>(std::max(0, -ints[1]));
      }
      t.SkipDefinition();
      break;
    case kwVersion:
      if (!ignoring && t.ReadString(longString.data(), 4096)) {
        SetString(info.version, ModelText(longString.data(), 1).c_str());
        // Text before the first digit is passed over, so "Version 001.005" gives 1 and 5, and "2"
        // alone gives 2 and 0. Without any digit the numbers stay as they were.
        const char* d = longString.data();
        while (*d && (*d < '0' || *d > '9')) ++d;
        unsigned short major = 0, minor = 0;
        if (std::sscanf(d, "%hu.%hu", &major, &minor) >= 1) {
          info.version_major = major;
          info.version_minor = minor;
        }
      }
      t.SkipTo("def");
      break;
    case kwItalicAngle:
      if (!ignoring) info.italic_angle = t.ReadReal();
      t.SkipTo("def");
      break;
    case kwNotice:
    case kwCopyright:
    case kwFullName:
    case kwFamilyName:
    case kwWeight: {
      if (!ignoring && t.ReadString(longString.data(), static_cast<int>(longString.size()))) {
        char*& field = kw == kwNotice       ? info.notice
                       : kw == kwCopyright  ? info.copyright
                       : kw == kwFullName   ? info.full_name
                       : kw == kwFamilyName ? info.family_name
                                            : info.weight;
        // The bit marks which string was UTF-8 and must differ from string to string; version uses
        // 1.
        const uint8_t bit = kw == kwNotice       ? 2
                            : kw == kwCopyright  ? 4
                            : kw == kwFullName   ? 8
                            : kw == kwFamilyName ? 16
                                                 : 32;
        SetString(field, ModelText(longString.data(), bit).c_str());
      }
      if (kw == kwNotice || kw == kwCopyright)
        t.SkipDefinition();
      else
        t.SkipTo("def");
      break;
    }
    case kwIsFixedPitch:
      info.is_fixed_pitch = static_cast<uint32_t>(t.ReadBool());
      if (info.is_fixed_pitch) info.panose[3] = 9;
      t.SkipTo("def");
      break;
    case kwUnderlinePosition:
    case kwUnderlineThickness:
      if (!ignoring) {
        // To the nearest unit; a value with decimals (69.8242) is kept as
        // read for the writer too.
        const char* key = kw == kwUnderlinePosition ? "/UnderlinePosition" : "/UnderlineThickness";
        // The limits make the rounded value fit 16 bits. Halves round away from zero: -100.5 is
        // stored as -101, with -100.5 kept beside it.
        const double v = std::clamp(t.ReadReal(), -32767.0, 32767.0);
        const int16_t whole = static_cast<int16_t>(std::lround(v));
        (kw == kwUnderlinePosition ? info.underline_position : info.underline_thickness) = whole;
        auto& kept = font->type1Kept.fractions;
        std::erase_if(kept, [&](const auto& e) { return e.first == key; });
        if (v != whole) kept.emplace_back(key, std::vector<double>{v});
        // Makes the result independent of order: if FontMatrix comes later, its handler puts this
        // value back over the default that the units per em bring.
        underlineSeen[kw == kwUnderlinePosition ? 0 : 1] = true;
        t.underlineRead[kw == kwUnderlinePosition ? 0 : 1] = true;
      }
      t.SkipTo("def");
      break;
    case kwPaintType:
      t.SkipTo("def");
      break;
    case kwFontName:
      if (!ignoring && t.ReadToken(token) && token[0] == '/') SetString(info.font_name, token + 1);
      t.SkipTo("def");
      break;
    case kwEexec:
      t.StartEexec();
      break;
    case kwBlendDesignPositions:
    case kwBlendDesignMap:
    case kwBlendAxisTypes:
    case kwBlend:
      if (flags & kT1RefuseMultipleMaster) {
        t.error = T1IMPORT::errMultipleMaster;
        break;
      }
      if (kw == kwBlendDesignPositions) ReadDesignPositions();
      if (kw == kwBlendDesignMap) ReadDesignMap();
      if (kw == kwBlendAxisTypes) ReadAxisTypes();
      if (kw == kwBlend) {
        t.SkipTo("begin");
        // Within Private the entries of the Blend dictionary are read as ordinary keys with
        // inBlend set. Elsewhere the whole dictionary is passed over, up to its end and the def
        // after it.
        if (inPrivate) {
          inBlend = true;
        } else if (!t.AtEnd() && !t.error) {
          t.SkipTo("end");
          t.SkipTo("def");
        }
      }
      break;
    case kwWeightVector:
      t.ReadRealArray(reals, kArrayValues, counters);
      if (!t.error) {
        WEIGHTVECTOR& w = info.weight_vector;
        w.Init(Masters());
        // Horizontal and vertical weights get the same number. If the array is shorter than the
        // number of masters, the rest keep what Init gave them; surplus values are left out.
        for (int m = 0; m < Masters() && m < counters[0]; ++m) w.h[m] = w.v[m] = reals[m];
      }
      t.SkipTo("def");
      break;
    case kwXUID:
      t.ReadIntArray(ints, kArrayValues, counters);
      if (!t.error) {
        // Checked before the copy because the values go into a fixed array in the font's
        // information block.
        if (counters[0] > 20) {
          t.error = T1IMPORT::errArrayCapacity;
          break;
        }
        for (int i = 0; i < counters[0]; ++i) info.xuid[i] = static_cast<uint32_t>(ints[i]);
        info.xuid_num = static_cast<uint16_t>(counters[0]);
      }
      t.SkipTo("def");
      break;
    case kwFontType:
      if (!ignoring) fontType = t.ReadInt();
      t.SkipTo("def");
      break;
    case kwCloseFile:
      // In the text form the clear part resumes here, so both the decryption and the hexadecimal
      // reading are switched off for the tokens that follow.
      if (t.textForm) t.decrypting = t.hex = 0;
      break;
    case kwParaTypeSeac:
      // Changes the meaning of the base and accent numbers in composed glyphs from character codes
      // to glyph indexes, which ComposeSeacs then follows.
      if (!ignoring) t.seacGlyphIndices = t.ReadBool();
      t.SkipTo("def");
      break;
    case kwSfnts: {  // /sfnts: the TrueType font of a Type 42 font
      // A changed pointer is the sign that the TrueType font took over. ImportType1Font then skips
      // the Type 1 finishing steps and, on an error, deletes the new font even if the caller had
      // passed one in.
      const FONT* before = font;
      ImportType42Font(t, font, type42Names, preferences);
      if (font != before) type42 = true;
      break;
    }
    case kwFSType:
      if (!ignoring) {
        font->type1Kept.fsType = true;
        // As held, with two restriction bits at once where a font has them:
        // the OS/2 table it may become holds 16 bits.
        fsType = static_cast<uint32_t>(t.ReadInt()) & 0xFFFF;
      }
      t.SkipTo("def");
      ignoring = false;
      break;
    case kwEnd:
      // Names met after this are no longer kept as FontInfo entries.
      inFontInfo = false;
      break;
    // Keys the font dictionaries define nothing with.
    case kwDef:
    case kwCDevProc:
    case kwCIDCount:
    case kwCIDFontName:
    case kwCIDFontType:
    case kwCIDFontVersion:
    case kwCIDMapOffset:
    case kwCIDSystemInfo:
    case kwRegistry:
    case kwOrdering:
    case kwSupplement:
    case kwFDArray:
    case kwFDBytes:
    case kwGDBytes:
    case kwUIDBase:
    case kwStartData:
    case kwBeginData:
    case kwADOBeginFontDict:
    case kwBinary:
    case kwADOEndFontDict:
    case kwADOBeginPrivateDict:
    case kwADOEndPrivateDict:
    case kwSubrMapOffset:
    case kwSDBytes:
    case kwSubrCount:
    case kwPut:
    case kwCurrentDict:
    case kwDict:
    case kwBegin:
    case kwDup:
      break;
  }
}

void IMPORTSTATE::FinishHinting() {
  FONTINFOBLOCK& info = font->info;
  // The reset comes first because it would wipe the values set below. That is why the embedding
  // bits and the box heights wait in this state during the read.
  font->ttInfo.Reset(info.upm);
  font->ttInfo.os2_fs_type = fsType;
  font->ttInfo.os2_us_win_ascent = bboxTop;
  font->ttInfo.os2_us_win_descent = bboxDepth;
  FontStyleFromWeight(&info);
  const int masters = Masters();
  for (int m = 0; m < masters; ++m) {
    MASTERRECORD& r = M(m);
    OrderZoneValues(r.blue_values, std::clamp(info.blue_values_num, 0, 14));
    OrderZoneValues(r.other_blues, std::clamp(info.other_blues_num, 0, 10));
    OrderZoneValues(r.family_blues, std::clamp(info.family_blues_num, 0, 14));
    OrderZoneValues(r.family_other_blues, std::clamp(info.family_other_blues_num, 0, 10));
  }
  // The standard stem goes first in the stem snaps.
  auto stems = [&](auto field, int32_t& count, bool seen, const int32_t* std) {
    if (count > 0) {
      // Each master is sorted by itself, so one index means the same rank in all masters, and a
      // stem counts as found only if every master has its standard value at that index.
      for (int m = 0; m < masters; ++m) std::sort(field(M(m)), field(M(m)) + count);
      if (!seen) return;
      int at = -1;
      for (int i = 0; i < count && at < 0; ++i) {
        bool all = true;
        for (int m = 0; m < masters; ++m) all = all && field(M(m))[i] == std[m];
        if (all) at = i;
      }
      if (at < 0 && count >= 12) at = count - 1;  // full: the last value makes room
      for (int m = 0; m < masters; ++m) {
        int32_t* v = field(M(m));
        // Removes the entry at that index, after which the rest move up one place and the standard
        // stem goes in front. Snaps 50 60 70 with standard 60 become 60 50 70 and the count stays
        // 3; with standard 55 they become 55 50 60 70 and the count is 4.
        if (at >= 0) std::copy(v + at + 1, v + count, v + at);
        const int n = at >= 0 ? count - 1 : count;
        std::copy_backward(v, v + n, v + n + 1);
        v[0] = std[m];
      }
      if (at < 0) ++count;
    } else if (seen) {
      // Without snap values the standard stem alone forms the list.
      for (int m = 0; m < masters; ++m) field(M(m))[0] = std[m];
      count = 1;
    }
  };
  stems([](MASTERRECORD& r) { return r.stem_snap_h; }, info.stem_snap_h_num, stdHWSeen, stdHW);
  stems([](MASTERRECORD& r) { return r.stem_snap_v; }, info.stem_snap_v_num, stdVWSeen, stdVW);
  for (int i = 0; i < info.stem_snap_h_num; ++i) {
    // The TrueType stem list is made from the first master alone. A record that comes without a
    // name gets one from its value, such as "Y: 50"; vertical stems use X.
    TTINFO_STEMRECORD rec(M(0).stem_snap_h[i], 1000);
    if (!rec.name[0]) std::snprintf(rec.name, sizeof(rec.name), "Y: %d", M(0).stem_snap_h[i]);
    *font->ttInfo.hstem_data.GetAt(i) = rec;
  }
  for (int i = 0; i < info.stem_snap_v_num; ++i) {
    TTINFO_STEMRECORD rec(M(0).stem_snap_v[i], 1000);
    if (!rec.name[0]) std::snprintf(rec.name, sizeof(rec.name), "X: %d", M(0).stem_snap_v[i]);
    *font->ttInfo.vstem_data.GetAt(i) = rec;
  }
}

void IMPORTSTATE::ComposeSeacs() {
  ENCODING standard;
  ENCODINGLIBRARY::GetStandardEncoding(standard);
  EXARRAY<GLYPH*>& glyphs = *font->glyphs;
  // Finds a glyph index, or -1. In the usual form the number is a StandardEncoding code: 65 means
  // the name "A" and 193 means "grave", which is then looked up among the font's glyphs.
  auto byCode = [&](int code) -> int {
    if (t.seacGlyphIndices) return code >= 0 && code < glyphs.count ? code : -1;
    const char* name = code >= 0 && code < standard.Count() ? standard.GetName(code) : nullptr;
    if (!name) return -1;
    int index = -1;
    return font->FindGlyphByName(name, &index, 0) ? index : -1;
  };
  // The composition records run parallel to the glyph list, so the same index serves both, and the
  // shorter list ends the loop.
  for (int g = 0; g < glyphs.count && g < t.seacs.count; ++g) {
    const T1SEACINFO& s = t.seacs.data[g];
    if (!s.seac) continue;
    const int b = byCode(s.bchar), a = byCode(s.achar);
    // If either part is not found, the glyph gets no components at all rather than half a
    // composition.
    if (b < 0 || a < 0) continue;
    GLYPH* glyph = glyphs.data[g];
    if (!glyph->components) glyph->components = new EXARRAY<SEACDATA>();
    SEACDATA base, accent;
    base.index = b;
    accent.index = a;
    for (int m = 0; m < glyph->layers; ++m) {
      int16_t dx;
      if (!t.seacGlyphIndices) {
        // The accent moves by its offset plus the glyph's side bearing less the accent's own. With
        // an offset of 120, a bearing of 50 and an accent bearing of 30 the shift is 140.
        dx = static_cast<int16_t>(s.adx[m] + s.sbx[m] - s.asb[m]);
      } else {
        const T1SEACINFO* bs = b < t.seacs.count ? &t.seacs.data[b] : nullptr;
        const T1SEACINFO* as = a < t.seacs.count ? &t.seacs.data[a] : nullptr;
        // In the index form the bearings come from the parts' own records, with 0 for a part
        // beyond the list.
        const int16_t bsb = bs ? bs->sbx[m] : 0, asb = as ? as->sbx[m] : 0;
        // The base may have to move too: a negative offset pushes it right by that amount. For
        // bearings of 40 (glyph), 50 (base) and 10 (accent) and an offset of -20, the base moves
        // by -10 + 20 = 10 and the accent by 50 - 20 - 10 + 10 = 30.
        const int16_t shift = static_cast<int16_t>((s.sbx[m] - bsb) - (s.adx[m] < 0 ? s.adx[m] : 0));
        if (shift != 0) base.shift[m] = PackShortPoint(shift, 0);
        dx = static_cast<int16_t>((bsb + s.adx[m]) - asb + shift);
      }
      accent.shift[m] = PackShortPoint(dx, s.ady[m]);
    }
    // The base is appended first and the accent second, so a glyph without earlier components has
    // them at places 0 and 1.
    glyph->components->Append(&base, 1);
    glyph->components->Append(&accent, 1);
  }
}

// The style a Type 1 font names in its FontInfo, which has no style entry of
// its own: the part of FullName after FamilyName ("C059 Bold Italic" in
// family "C059" is "Bold Italic"), else the weight with "Italic" for a
// slanted font. The style bits follow the same names: bold for a weight
// above medium or a style that says so, italic for a nonzero ItalicAngle.
void StyleFromFontInfo(FONTINFOBLOCK& info) {
  auto set = [](const char* s) { return s && *s; };
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string style;
  if (set(info.full_name) && set(info.family_name)) {
    const size_t n = std::strlen(info.family_name);
    if (strncasecmp(info.full_name, info.family_name, n) == 0) {
      style = info.full_name + n;
      // Spaces and hyphens between family and style are dropped. If both names are equal nothing
      // remains, and the style is built from the weight below.
      const size_t first = style.find_first_not_of(" -");
      style = first == std::string::npos ? std::string() : style.substr(first);
    }
  }
  // Style and weight are searched together in lower case, so a bold named in just one of them is
  // found.
  const std::string words = lower(style + " " + (set(info.weight) ? info.weight : ""));
  const int weightClass = WeightClassFromName(info.weight);
  const bool bold = weightClass > 500 || words.find("bold") != std::string::npos ||
                    words.find("black") != std::string::npos || words.find("heavy") != std::string::npos;
  // Slant by ItalicAngle alone: a font said to be italic without an angle
  // would otherwise be written leaning by the default angle.
  const bool italic = info.italic_angle != 0.0;
  if (style.empty()) {
    const std::string weight = set(info.weight) ? info.weight : "";
    const std::string w = lower(weight);
    const bool plain = w.empty() || w == "regular" || w == "roman" || w == "normal" || w == "book" || w == "all";
    // The weight "Bold" gives "Bold", or "Bold Italic" with an angle. A plain weight is left out
    // of the name, so "Regular" with an angle gives just "Italic".
    style = plain ? (italic ? "Italic" : "Regular") : (italic ? weight + " Italic" : weight);
  }
  // A style name that is already set is kept, but the style bits below are assigned in any case.
  if (!set(info.style_name)) StrAssign(&info.style_name, style.c_str());
  // Bold is 32 and italic 1, so a bold italic font has 33. The value 64 marks a regular font and
  // is never combined with the other two.
  info.font_style = static_cast<uint16_t>((bold ? 32 : 0) | (italic ? 1 : 0));
  if (info.font_style == 0) info.font_style = 64;
}

}  // namespace

bool ImportType1Font(T1IMPORT& t, FONT*& font, T1IMPORT::ProgressFn progress, uint16_t flags,
                     const OPTIONS& preferences) {
  // Remembered for the failure path: a font made here is deleted and the caller's pointer set to
  // null, while a font the caller supplied stays with the caller, with whatever was read into it
  // by then, unless a Type 42 import replaced it.
  const bool created = font == nullptr;
  if (created) font = new FONT(1);
  if (!font->glyphs) font->glyphs = new EXARRAY<GLYPH*>(1);
  t.progress = progress;
  if (progress) {
    // The range travels as an address inside an integer and lives just for this call, so the
    // callback must read it at once and not keep the address.
    const int32_t range[2] = {0, static_cast<int32_t>(t.StreamSize())};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  // A font passed in may hold notes from an earlier import, so they are all reset before the first
  // key is read.
  font->type1Kept = TYPE1KEPT();
  font->type1Kept.known = true;
  auto state = std::make_unique<IMPORTSTATE>(t, font, flags, preferences);
  IMPORTSTATE& s = *state;
  font->info.panose[0] = 2;
  bool started = false;
  // `findfont` in the clear part: the file takes a font that is already
  // installed and changes it (groff's slanted and reversed fonts), rather
  // than defining glyphs of its own. A font with an encrypted part is a
  // font, whatever its clear part calls.
  bool findsFont = false;
  bool encrypted = false;
  while (t.error == T1IMPORT::errNone) {
    if (!t.ReadToken(s.token)) {
      // The stream ended before the CharStrings were read.
      if (t.error == T1IMPORT::errNone)
        t.error = !started                  ? T1IMPORT::errEmpty
                  : findsFont && !encrypted ? T1IMPORT::errDerivedFont
                                            : T1IMPORT::errCharStrings;
      break;
    }
    started = true;
    if (t.decrypting) encrypted = true;
    if (!t.decrypting && std::strcmp(s.token, "findfont") == 0) findsFont = true;
    // An opening brace is counted before the keys are looked up and a closing one after, so a
    // procedure's tokens, both braces included, are never handled as keys.
    if (s.token[0] == '{') ++t.braceDepth;
    if (s.token[0] != '%' && t.braceDepth == 0) {
      const int key = T1IMPORT::LookupKeyword(s.token);
      // LookupKeyword gives 0 for names without a keyword. Such names are kept while the first
      // FontInfo is open, and two more are kept anywhere in the clear part; the others reach
      // HandleKey, which returns at once on 0.
      if (key == 0 && s.token[0] == '/' && !t.decrypting && s.inFontInfo)
        s.KeepEntry(font->type1Kept.fontInfo);
      else if (key == 0 && !t.decrypting &&
               (std::strcmp(s.token, "/StrokeWidth") == 0 || std::strcmp(s.token, "/WMode") == 0))
        s.KeepEntry(font->type1Kept.fontDict);
      else
        s.HandleKey(key);
    }
    if (s.token[0] == '}' && t.braceDepth > 0) --t.braceDepth;
    if (t.braceDepth == 0 && strcasecmp(s.token, "cleartomark") == 0) {
      if (t.error == T1IMPORT::errNone) t.error = T1IMPORT::errCharStrings;  // no glyphs were found
      break;
    }
    if (t.error) break;
  }
  // errFinished is the code for a normal end: it stops the loop like an error but counts as
  // success.
  const bool ok = t.error == T1IMPORT::errNone || t.error == T1IMPORT::errFinished;
  font = s.font;  // a Type 42 font replaces the one made here
  if (!ok) {
    if (created || s.type42) {
      delete font;
      font = nullptr;
    }
    return false;
  }
  if (s.type42) {
    // The TrueType import made the font whole; the Type 1 finishing steps
    // do not apply.
    if (t.path[0]) SetString(font->filePath, t.path);
    return true;
  }
  // Finishing steps.
  MMDESIGN* d = font->design;
  // Master numbers start at 1, one more than their index. A font with a single master gets a fixed
  // name instead.
  if (t.masterCount > 1) {
    for (int m = 0; m < t.masterCount; ++m) {
      d->MakeMasterName(m);
      d->masters[m].number = m + 1;
    }
  } else {
    std::snprintf(d->masters[0].name, sizeof(d->masters[0].name), "Untitled");
  }
  s.FinishHinting();
  // Runs after FinishHinting and assigns font_style outright, so its result is the one that stays.
  StyleFromFontInfo(font->info);
  font->savedWeights.Copy(&font->info.weight_vector);
  s.ComposeSeacs();
  if (s.xScale != 1.0) {
    // Only x is scaled, since y already fits the units per em. With a scale of 1.2, a point at x
    // 500 moves to 600 and an advance of 600 becomes 720, in each layer.
    for (int g = 0; g < font->glyphs->count; ++g) {
      GLYPH* glyph = font->glyphs->data[g];
      for (int i = 0; i < glyph->nodeCount; ++i) {
        NODE* n = glyph->GetNode(i);
        for (int p = 0; p < n->PointCount(); ++p)
          for (int l = 0; l < glyph->layers; ++l)
            n->SetXY(p, l, glyph->layers, static_cast<int>(std::lround(n->X(p, l, glyph->layers) * s.xScale)),
                     n->Y(p, l, glyph->layers));
      }
      for (int l = 0; l < glyph->layers; ++l) {
        const uint32_t adv = glyph->GetAdvance(l, nullptr);
        glyph->SetAdvance(l, static_cast<int>(std::lround(PackedX(adv) * s.xScale)), PackedY(adv));
      }
      // Whatever was cached for the glyph was worked out from the old coordinates and must be
      // dropped after the change.
      glyph->InvalidateCaches();
      // Still as read, only in other units.
      if (glyph->unhintedReadKey) glyph->MarkReadWithoutHints();
    }
  }
  if (t.path[0]) SetString(font->filePath, t.path);
  return true;
}

FONT* ReadType1File(const char* path, int* error) {
  T1IMPORT t(path);
  if (!t.IsOpen()) {
    // -1 says that the file could not be opened. Otherwise error is 0 on success or the import's
    // own code, which Type1ImportErrorText turns into text.
    if (error) *error = -1;
    return nullptr;
  }
  FONT* font = nullptr;
  // The font pointer starts as null, so the import creates the font and clears the pointer again
  // if it fails. A font that is returned belongs to the caller.
  ImportType1Font(t, font, nullptr, kT1StandardEncodingId);
  if (error) *error = font ? 0 : t.error;
  return font;
}

bool HasMultipleMasterDesign(const FONT* font) {
  // Both conditions are needed: axes alone do not make several masters, and layers without axes
  // have no design positions to write.
  return font && font->design && font->design->axisCount > 0 && font->LayerCount() > 1;
}

const char* Type1ImportErrorText(int code) { return vx::ErrorText(vx::ErrorDomain::kType1Import, code); }

bool WriteType1File(FONT* font, const char* path, bool pfa, uint32_t options, std::string* message,
                    const int32_t* glyphList, T1ESTREAM::TextEditFn textEdit, bool multipleMaster) {
  // The message is set on failure alone; after a success it still holds what the caller put there.
  auto fail = [&](const std::string& text) {
    if (message) *message = text;
    return false;
  };
  if (!font || !path || !*path) return fail("nothing to write");
  // A multiple-master font names each master's place on the design axes;
  // masters without axes would give empty blend positions that no reader
  // takes.
  if (multipleMaster && font->LayerCount() > 1 && !HasMultipleMasterDesign(font))
    return fail("the masters have no design axes: a multiple-master font cannot be written");
  // Written beside the target and renamed over it once complete.
  vx::SafeFile file(path);
  if (!file.IsOpen())
    return fail(std::string("cannot create a file beside ") + path + ": " + vx::WriteFailureText(file.Errno()));
  int ok = 0;
  int error = 0;
  // Cleared so that the reason reported after a failure comes from this write and not from some
  // earlier call.
  errno = 0;
  {
    // The inner block ends the stream's life before the temporary file is committed or discarded,
    // so no open handle is left on it by then.
    T1ESTREAM out(file.TempPath().c_str(), pfa ? 1 : 0);
    out.glyphList = glyphList;
    out.textEdit = textEdit;
    // If the stream did not open, ok stays 0 and the failure path below is taken.
    if (out.is_open())
      ok = multipleMaster ? out.WriteFont(font, options, nullptr) : out.WriteInstance(font, options, nullptr, nullptr);
    // Copied out because the stream no longer exists when the code is looked at.
    error = out.error;
    out.close();
    // Checked after closing, as buffered data may reach the disk only then, and a full disk would
    // otherwise pass for success.
    if (out.fail()) ok = 0;
  }
  if (!ok) {
    // The system's reason of a failed write (the file-size limit, a full disk).
    const int reason = errno;
    file.Discard();
    if (error == T1ESTREAM::errMultipleMaster) return fail("multiple-master Type 1 output is not available");
    if (error == T1ESTREAM::errOverflow) return fail("a glyph is too complex for a Type 1 charstring");
    if (error == T1ESTREAM::errCancel) return fail("cancelled");
    // The system's reason is added only when there is one; with errno still 0 the message ends
    // after the path.
    return fail(std::string("cannot write ") + path + (reason ? ": " + vx::WriteFailureText(reason) : ""));
  }
  // The rename can fail even after a complete write, so success is reported only once it is done.
  if (!file.Commit()) return fail(file.Error());
  return true;
}
