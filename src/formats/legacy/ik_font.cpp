// IK outline font files and their ".cha" character tables.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/legacy/digitized.h"
#include "geometry/contours/contour_direction.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/mac_time.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace {

// The built-in table: runs of "first-last: names" (or "number: name"),
// numbers rising by one per name.
const char kDefaultTable[] =
    "101-129: A B C D E F G H I J K L M N O P Q R S T U V W X Y Z AE OE Oslash; 201: Adieresis; 208: Aring; "
    "210: Ccedilla; 215: Eth; 261: Thorn; 237: Odieresis; 251: Udieresis; 301-332: a b c d e f g h i j k l m n o p "
    "q r s t u v w x y z ae oe oslash germandbls dotlessi dotlessj; 401: adieresis; 408: aring; 413: ccedilla; 436: "
    "odieresis; 449: udieresis; 459-460: eth thorn; 501-510: one two three four five six seven eight nine zero; "
    "543-552: one.oldstyle two.oldstyle three.oldstyle four.oldstyle five.oldstyle six.oldstyle seven.oldstyle "
    "eight.oldstyle nine.oldstyle zero.oldstyle; 575-584: one.superior two.superior three.superior four.superior "
    "five.superior six.superior seven.superior eight.superior nine.superior zero.superior; 665: onequarter; 662: "
    "onehalf; 666: threequarters; 663-664: onethird twothirds; 511-513: sterling dollar cent; 516: yen; 601-634: "
    "period colon periodcentered periodcentered.wide period.wide ellipsis comma semicolon quoteright quoteleft "
    "quotedblright quotedblleft quotedblbase exclam exclamdown question questiondown guillemotright guillemotleft "
    "guilsinglright guilsinglleft slash hyphen endash emdash parenleft parenright bracketleft bracketright ampersand "
    "section dagger daggerdbl asterisk; 646: a_slash_s; 698-699: percent perthousand; 637-638: at numbersign; "
    "648-652: copyright registered trademark paragraph currency; 639: degree; 635-636: quotesingle quotedbl; "
    "640-644: plus minus multiply divide equal; 700-711: backslash dieresis.cap dotaccent.cap ring.cap acute.cap "
    "grave.cap circumflex.cap caron.cap breve.cap tilde.cap hungarumlaut.cap cedilla.cap; 713-714: ogonek.cap "
    "macron.cap; 751-761: dieresis dotaccent ring acute grave circumflex caron breve tilde hungarumlaut cedilla; "
    "763-764: ogonek macron; 659: plusminus; 655-656: braceleft braceright; 677: fraction; 333: i_j; 336-338: ff fi "
    "fl; 341-342: ffi ffl; 519: lira; 523: peseta; 515: Euro; 514: florin; 524: franc; 657-658: ordfeminine "
    "ordmasculine; 587-596: one.inferior two.inferior three.inferior four.inferior five.inferior six.inferior "
    "seven.inferior eight.inferior nine.inferior zero.inferior; 202-207: Aacute Agrave Acircumflex Acaron Abreve "
    "Atilde; 209: Aogonek; 211-214: Cacute Ccaron Cdotaccent Dcaron; 216-236: Edieresis Eacute Egrave Ecircumflex "
    "Ecaron Edotaccent Eogonek Gcaron Gbreve Gdotaccent Idieresis Iacute Igrave Icircumflex Idotaccent Lacute Lcaron "
    "Lslash Nacute Ncaron Ntilde; 238-246: Oacute Ograve Ocircumflex Otilde Odblacute Racute Rcaron Sacute Scaron; "
    "248-249: Scommaaccent Tcaron; 252-260: Uacute Ugrave Ucircumflex Uring Udblacute Yacute Zacute Zcaron "
    "Zdotaccent; 262-269: Amacron Tcommaaccent Ccircumflex Wcircumflex Wdieresis Ycircumflex Ydieresis Hbar; "
    "272-276: Emacron Gcircumflex Hcircumflex Imacron Iogonek; 278: Kcommaaccent; 280-281: Lcommaaccent "
    "Ncommaaccent; 283: Omacron; 285-287: Rcommaaccent Scircumflex Gcommaaccent; 289-291: Ucaron Umacron Uogonek; "
    "296: Ebreve; 381: nsuperior; 399-400: parenleft.superior parenright.superior; 402-407: aacute agrave "
    "acircumflex acaron abreve atilde; 409-412: aogonek cacute ccaron cdotaccent; 414-435: dcaron dmacron edieresis "
    "eacute egrave ecircumflex ecaron edotaccent eogonek gcaron gbreve gdotaccent idieresis iacute igrave "
    "icircumflex lacute lcaron lslash nacute ncaron ntilde; 437-448: oacute ograve ocircumflex otilde odblacute "
    "racute rcaron sacute scircumflex scaron scommaaccent tcaron; 450-458: uacute ugrave ucircumflex uring "
    "udblacute yacute zacute zcaron zdotaccent; 461-463: ydieresis hbar tcommaaccent; 466-468: amacron ycircumflex "
    "ydieresis; 472-475: emacron gcircumflex ibreve imacron; 477-478: kcommaaccent lcommaaccent; 481: ncommaaccent; "
    "483: omacron; 485-489: ubreve umacron uogonek rcaron scedilla; 491: gcedilla; 518: Pts; 673-676: oneeight "
    "threeeights fiveeights seveneights; 681: one_slash_two; 684-685: one_slash_four three_slash_four; 855: ebreve; "
    "866: ldot; 903: Ldot; 886-887: utilde ucaron; 881: tcaron; 913: Scommaaccent; 934-935: Tbar eng; 933: Eng; "
    "936: tbar; 938: napostrophe; 937: kgreenlandic; 1111-1112: less greater; 1151-1154: asciicircum bar brokenbar "
    "underscore; 1108: asciitilde; 1104-1105: radical integral; 1109: approxequal; 1113-1114: lessequal "
    "greaterequal; 1117: logicalnot; 1101: notequal; 1085: Delta; 1016: bullet; 1124: infinity; 1199: pi; 1158: "
    "exclamdbl; 1155: underscoredbl; 1135: afii61289; 1133-1134: product summation; 1137: partialdiff; 1118-1119: "
    "union intersection; 1116: revlogicalnot; 1342: mu; 1412: Omega; 1103: equivalence; 1095: uni203E; 1110: "
    "uni2243; 1106-1107: integraltp integralbt; 1115: uni2319; 1130: uni222E; 1157: emptyset; 1156: uni0305; "
    "1036-1041: arrowright arrowleft arrowlongboth arrowup arrowdown arrowright; 1059: apple; 1001-1006: smileface "
    "invsmileface heart diamond club spade; 1011-1015: male female musicalnote musicalnotedbl sun; 1054: triagdn; "
    "1044: uni22C6; 1042: arrowupdnbse; 1020: invcircle; 1019: circle; 1017-1018: openbullet invbullet; 1071: "
    "uni25CF; 1046: circleplus; 1049: lozenge; 1021-1035: uni2582 uni2587 filedbox uni25A1 uni25CF triagup uni25B3 "
    "uni25B8 uni25C2 uni25B4 uni25BE uni25B9 uni25C3 uni25BF uni25B5; 1201-1203: ltshade shade dkshade";

// The year counts from 1900, as std::tm counts it, and 1900 is added back for the leap-year test.
// February is listed with 29 days, so the last line must turn down the 29th in ordinary years:
// year 96 (1996) and year 100 (2000) accept it, year 0 (1900) does not.
bool DaysInRange(int day, int month, int year) {
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const int y = year + 1900;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

// The columns of a table row split at ";", blanks and control characters
// after each ";" skipped.
std::vector<std::string> Columns(std::string line) {
  // The cut at 511 characters matches the %511s that ReadIkCharTable uses, so a name taken from a
  // column fits its 512-byte buffer.
  if (line.size() > 511) line.resize(511);
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = line.find(';', at);
    // Empty fields are kept so that positions still match those of the header: "101;;x0041" gives
    // three columns, the second one empty. Blanks before a ";" stay in the field.
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
    while (at < line.size() && uint8_t(line[at]) <= 32) ++at;
  }
  return out;
}

}  // namespace

// Reads the fixed header first, then one six-byte directory entry per glyph, and turns the record
// it points to into points, a contour, a sketch and a name. With a null *out a new font is made;
// otherwise the caller's font receives the glyphs and has its header values overwritten. The
// reader's scale and points are shared state that has to be set before BuildContour runs. The
// result is 1 on success and 0 when the header or a record is refused.
int DIGITIZEDREADER::ReadIk(const std::vector<uint8_t>& file, FONT** out, const std::vector<CHARDEF>* table,
                            bool scaleTo1000) {
  if (!out) return 0;
  const size_t size = file.size();
  // The header words below, the last at byte 134, are read outside the try block. This minimum
  // size is what keeps word() from throwing there.
  if (size < 144) return 0;
  // The first word decides the byte order. A stored 55 reads as 55 when the file is little-endian,
  // but as 0x3700 = 14080 when it is big-endian, which is above 5000.
  const bool bigEndian = vx::GetU16LE(file.data()) > 5000;
  auto word = [&](size_t at) -> int16_t {
    // Reads past the end throw an int, which the handler at the end of ReadIk turns into a failed
    // import.
    if (at + 2 > size) throw 0;
    return int16_t(bigEndian ? vx::GetU16BE(&file[at]) : vx::GetU16LE(&file[at]));
  };
  // The signature: the letters i and k in either order and either case.
  const char s0 = char(std::tolower(file[98])), s1 = char(std::tolower(file[99]));
  if (!((s0 == 'i' && s1 == 'k') || (s0 == 'k' && s1 == 'i'))) return 0;
  int day = word(100), month = word(102), year = word(104);
  // Years are accepted in full or counted from 1900: 1995 becomes 95, and a stored 95 stays as it
  // is. DaysInRange and std::tm both expect the short form.
  if (year > 1899) year -= 1900;
  if (year < 0 || year > 1000 || !DaysInRange(day, month, year)) return 0;
  const int16_t count = word(116), capHeight = word(118), em = word(120);
  // The em is the divisor of the scale below, so zero must be refused before that point.
  if (count < 0 || em <= 0) return 0;
  // With scaleTo1000 an em of 15000 gives a scale of 1/15. Without it, an em above 5000 is brought
  // down to 5000, so 15000 gives 1/3, and a smaller em keeps the scale of 1.
  scale = 1.0;
  if (scaleTo1000)
    scale = 1000.0 / em;
  else if (em > 5000)
    scale = 5000.0 / em;
  auto scaled = [&](int v) { return int16_t(RoundToLong(v * scale)); };

  // The owner holds only a font made here. When the caller passed one in, created is null and no
  // early return can delete the caller's font.
  FONT* created = *out ? nullptr : new FONT(1);
  std::unique_ptr<FONT> owner(created);
  FONT* font = created ? created : *out;
  // The name field is 80 bytes from byte 18, padded with blanks. Because c_str() is handed on, a
  // zero byte inside the field ends the name, and a field of blanks leaves the font's name
  // untouched.
  std::string name(reinterpret_cast<const char*>(&file[18]), 80);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty()) StrAssign(&font->info.font_name, name.c_str());
  // The month word counts from 1 for January.
  std::tm date{};
  // The hour, minute and second stay zero from the initializer, so mktime yields local midnight of
  // that day.
  date.tm_mday = day;
  date.tm_mon = month - 1;
  date.tm_year = year;
  date.tm_isdst = 0;
  SetMacTimeNow(font->ttInfo.head_creation, std::mktime(&date));
  MASTERRECORD& m = font->masters.masters[0];
  // The header value for the cap height serves as the ascender too.
  m.cap_height = m.ascender = scaled(capHeight);
  font->info.SetUnitsPerEm(scaled(em));
  m.x_height = scaled(word(122));
  // The file stores the depth below the baseline as a positive number, while the font wants it
  // negative: 3000 at scale 1 becomes -3000.
  m.descender = -scaled(word(124));
  m.stem_value_h = m.stem_value_v = scaled(word(128));
  // The angle is stored in tenths of a degree, so 125 means 12.5.
  font->info.italic_angle = word(130) / 10.0;
  m.avg_width = scaled(word(134));

  try {
    for (int e = 0; e < count; ++e) {
      // The directory starts right after the 144-byte header, six bytes per glyph; entry 2 is at
      // byte 156.
      const size_t entry = 144 + size_t(e) * 6;
      const uint16_t number = uint16_t(word(entry));
      const int64_t page = word(entry + 2), offsetWord = word(entry + 4);
      // Both parts of the address count from 1, pages in units of 2048 words and the offset in
      // words. Page 2 with offset 11 gives (2048 + 10) * 2 = byte 4116.
      const int64_t at = ((page - 1) * 2048 + (offsetWord - 1)) * 2;
      if (at < 0 || size_t(at) >= size) throw 0;
      // The vector belongs to the reader and still holds the points of the previous glyph.
      points.clear();
      size_t p = size_t(at);
      p += 16;  // eight words; the last only sizes the point array
      // Here p stands 16 bytes into the record. The advance is at that place, the origin added to
      // the coordinates at byte 18 (x) and byte 28 (y), and the directory length at byte 36.
      const int16_t advance = scaled(word(p));
      const int x0 = word(p + 2);
      const int y0 = word(p + 12);
      const int16_t directory = word(p + 20);
      p += 22;
      // The length counts words, two of them for itself and its neighbour and six per contour: 14
      // gives two contours. A length of 2 or less gives none, and the glyph is still made, without
      // an outline.
      const int contours = directory > 2 ? (directory - 2) / 6 : 0;
      const size_t pointsBase = p + size_t(contours) * 12;
      for (int c = 0; c < contours; ++c) {
        const size_t d = p + size_t(c) * 12;
        // c0 and c1 locate the points of the contour, c3 tells whether its order is kept, and c5
        // is the number of points.
        const int64_t c0 = uint16_t(word(d)), c1 = word(d + 2), c3 = word(d + 6), c5 = word(d + 10);
        // The address is relative to the end of the contour directory: c0 counts steps of 4096
        // bytes and c1 counts words from 1. With c0 = 1 and c1 = 3 the points begin 4096 + 4 =
        // 4100 bytes after pointsBase.
        const int64_t first = int64_t(pointsBase) + c0 * 4096 + (c1 - 1) * 2;
        // The whole run is tested at four bytes per point before the loop starts. The sign tests
        // come first because the sum is formed in unsigned arithmetic.
        if (first < 0 || c5 < 0 || uint64_t(first) + uint64_t(c5) * 4 > size) throw 0;
        const size_t begin = points.size();
        for (int64_t k = 0; k < c5; ++k) {
          const int a = word(size_t(first + k * 4)), b = word(size_t(first + k * 4 + 2));
          DIGITIZEDPOINT dp;
          // The signs of the two words carry the kind of point: both non-negative is a curve
          // point, only b negative a tangent, only a negative the start, both negative a corner.
          dp.flags = a >= 0 ? (b >= 0 ? dpCurve : dpTangent) : (b >= 0 ? dpStart : dpCorner);
          // The magnitudes are stored one too high so that a coordinate of 0 can still carry a
          // sign. Both 101 and -101 give 100, to which the origin is added.
          dp.x = (a >= 0 ? a - 1 : -a - 1) + x0;
          dp.y = b >= 0 ? y0 + b - 1 : y0 - b - 1;
          points.push_back(dp);
        }
        // A contour without points has no first or last element for the next statements to use.
        if (points.size() == begin) continue;
        // The first point is marked as a start, which leaves no room for its kind in the signs.
        // The flags of the last point are merged in to supply it.
        points[begin].flags |= points.back().flags;
        // A zero c3 turns the contour round. The last point becomes the head and the rest follow
        // backwards, so P0 P1 P2 becomes P2 P1 P0.
        if (c3 == 0) {
          std::vector<DIGITIZEDPOINT> reversed;
          DIGITIZEDPOINT head = points.back();
          // Just the corner or tangent bit survives on the new head, joined by the start bit. The
          // loop below clears the start bit elsewhere, so the contour keeps exactly one start.
          head.flags = uint16_t((head.flags & (dpCorner | dpTangent)) | dpStart);
          reversed.push_back(head);
          for (size_t k = points.size() - 1; k-- > begin;) {
            DIGITIZEDPOINT q = points[k];
            q.flags &= uint16_t(~dpStart);
            reversed.push_back(q);
          }
          // Cutting back to begin replaces this contour alone; the earlier contours of the glyph
          // stay in place.
          points.resize(begin);
          points.insert(points.end(), reversed.begin(), reversed.end());
        }
      }
      auto glyph = std::make_unique<GLYPH>(1);
      glyph->SetAdvance(0, advance, 0);
      char glyphName[32];
      // A provisional name, ik000101 for number 101, that remains if the table offers nothing
      // better.
      std::snprintf(glyphName, sizeof glyphName, "ik%06u", unsigned(number));
      glyph->SetName(glyphName, true);
      // The points have to be complete and in their final order by now. The contour stays owned by
      // the local pointer and is deleted at the end of the pass.
      std::unique_ptr<CONTOUR> contour(BuildContour());
      glyph->CONTOUR::Assign(contour.get());
      std::vector<SKETCHVALUES> sketch;
      // The sketch holds coordinates at sixteen times the glyph's units. Multiplying before
      // rounding keeps the fraction: 10.5 units become 168.
      for (const DIGITIZEDPOINT& q : points)
        sketch.push_back({RoundToLong(q.x * 16 * scale), RoundToLong(q.y * 16 * scale), int16_t(q.flags)});
      PackSketchValues(*glyph, sketch.data(), int(sketch.size()));
      const CHARDEF* def = nullptr;
      // The first entry with a matching number wins, so a later duplicate in the table has no
      // effect. Without a table the loop does not run.
      for (size_t k = 0; table && k < table->size() && !def; ++k)
        if ((*table)[k].number == number) def = &(*table)[k];
      if (def) {
        if (!def->name.empty()) {
          glyph->SetName(def->name.c_str(), true);
        } else if (def->unicode != 0) {
          char fromTable[NAMETABLE::kNameBufferSize];
          // A name derived from the Unicode value is used only while no glyph of the font has it;
          // otherwise the glyph keeps its ik name.
          int existing = -1;
          if (NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(fromTable, def->unicode) &&
              !font->FindGlyphByName(fromTable, &existing, 0))
            glyph->SetName(fromTable, true);
        }
        if (def->unicode != 0) glyph->AddUnicode(def->unicode);
      }
      CorrectDirections(glyph.get(), 0);
      // Ownership passes to the font here. Append takes the address of a pointer, hence the named
      // variable.
      GLYPH* raw = glyph.release();
      font->glyphs->Append(&raw, 1);
      // The next pass may call FindGlyphByName, which must see the glyph just added.
      font->InvalidateNameIndex();
    }
  } catch (int) {
    // A record that reaches outside the file: the import fails and leaves
    // no half font.
    if (created) *out = nullptr;
    // A font created here is still held by owner and is deleted on this return.
    return 0;
  }
  // Released only after the last record was read without a throw; from here on the caller owns the
  // font.
  owner.release();
  *out = font;
  return 1;
}

// Loads the whole file, up to kDigitizedFileLimit, and hands it to a fresh reader. The unnamed
// int16_t parameter is ignored. *font follows the rule of ReadIk: null asks for a new font,
// otherwise the glyphs are added to the given one.
int ImportIkFont(const char* path, FONT** font, int16_t, const std::vector<CHARDEF>* table, bool scaleTo1000) {
  std::vector<uint8_t> bytes;
  if (!path || !font || !vx::ReadUserFile(path, &bytes, nullptr, kDigitizedFileLimit)) return 0;
  DIGITIZEDREADER reader;
  return reader.ReadIk(bytes, font, table, scaleTo1000);
}

// Fetches the name without converting the font: just the field at byte 18 is read, and neither the
// signature nor the date is looked at. The result is 0 if the file can't be opened or the buffer
// is unusable.
int ReadIkFontName(const char* path, char* buffer, int size) {
  std::ifstream in;
  if (!vx::OpenUserStream(in, path ? path : "", kDigitizedFileLimit) || !buffer || size <= 0) return 0;
  char field[80] = {};
  in.seekg(18);
  in.read(field, 80);
  // gcount() limits the name to what the file really held, so a file that ends early gives a
  // shorter or an empty name.
  std::string name(field, std::min<size_t>(78, size_t(in.gcount())));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // A name longer than the buffer is cut, and the result is still terminated.
  std::snprintf(buffer, size_t(size), "%s", name.c_str());
  return 1;
}

// Finds the line "Starttable", takes the next line that is no "C " remark as the header, and reads
// rows until "endtable" or the end of the text. Rows are appended, so what the table held before
// stays. A table without rows still returns 1.
int ReadIkCharTable(std::istream& stream, std::vector<CHARDEF>* table) {
  if (!table || !stream) return 0;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // Either character ends a line. A CR LF pair therefore produces an empty line in between,
    // which the next test drops.
    const size_t end = text.find_first_of("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  size_t i = 0;
  while (i < lines.size() && strncasecmp(lines[i].c_str(), "Starttable", 10) != 0) ++i;
  if (i == lines.size()) return 0;
  // Steps past the start line; the remark lines that follow it, a "C " with text behind it, are
  // skipped before the header is taken.
  ++i;
  while (i < lines.size() && lines[i].size() > 2 && lines[i][0] == 'C' && lines[i][1] == ' ') ++i;
  if (i == lines.size()) return 0;
  const std::vector<std::string> header = Columns(lines[i++]);
  // Columns may come in any order, and -1 marks a missing one. Only the number column is required.
  int numberColumn = -1, nameColumn = -1, unicodeColumn = -1;
  for (size_t c = 0; c < header.size(); ++c) {
    if (strcasecmp(header[c].c_str(), "URWNum") == 0) numberColumn = int(c);
    if (strcasecmp(header[c].c_str(), "PSName") == 0) nameColumn = int(c);
    if (strcasecmp(header[c].c_str(), "UNINum") == 0) unicodeColumn = int(c);
  }
  if (numberColumn < 0) return 0;
  for (; i < lines.size() && strncasecmp(lines[i].c_str(), "endtable", 8) != 0; ++i) {
    const std::vector<std::string> row = Columns(lines[i]);
    // A missing column or a short row gives an empty string. The sscanf calls below then fail to
    // convert, and the field falls back to 0 or stays empty.
    auto column = [&](int c) { return c >= 0 && size_t(c) < row.size() ? row[size_t(c)] : std::string(); };
    CHARDEF def;
    unsigned short number = 0, unicode = 0;
    if (std::sscanf(column(numberColumn).c_str(), "%hu", &number) != 1) number = 0;
    char name[512] = {};
    if (std::sscanf(column(nameColumn).c_str(), "%511s", name) == 1) def.name = name;
    // The value must be written with a leading x: "x0041" gives 65, while "0041" doesn't match and
    // counts as no Unicode value.
    if (std::sscanf(column(unicodeColumn).c_str(), "x%hx", &unicode) != 1) unicode = 0;
    // Zero stands for an unreadable number as well, so such rows are dropped here.
    if (number == 0) continue;
    def.number = number;
    def.unicode = unicode;
    table->push_back(def);
  }
  return 1;
}

// Expands the built-in runs into one entry per glyph name and appends them to the table. The
// Unicode values come from the global name table.
int LoadDefaultIkCharTable(std::vector<CHARDEF>* table) {
  if (!table) return 0;
  std::istringstream runs(kDefaultTable);
  std::string run;
  while (std::getline(runs, run, ';')) {
    unsigned first = 0, last = 0;
    int used = 0;
    // In "201: Adieresis" this scan stops at the missing "-" after one number, and the second form
    // is tried. The %n stores how many characters were consumed up to and including the colon.
    if (std::sscanf(run.c_str(), " %u-%u:%n", &first, &last, &used) != 2) {
      if (std::sscanf(run.c_str(), " %u:%n", &first, &used) != 1) continue;
      last = first;
    }
    // What follows the colon is split at white space, so the line breaks of the literal have no
    // effect on the names.
    std::istringstream names(run.substr(size_t(used)));
    std::string name;
    // The run ends at its last number or when its names run out, whichever comes first.
    for (unsigned number = first; number <= last && names >> name; ++number) {
      CHARDEF def;
      def.number = uint16_t(number);
      def.name = name;
      // 0xFFFF marks a name without a usable value, which includes the case that no global name
      // table exists.
      const int u = NAMETABLE::global ? NAMETABLE::global->UnicodeForName(name.c_str()) : -1;
      def.unicode = uint16_t(u < 0 || u >= 0xFFFF ? 0xFFFF : u);
      table->push_back(def);
    }
  }
  return 1;
}
