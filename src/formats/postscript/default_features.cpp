/*
 * Writes feature source text for a font from the glyph names it holds. GenerateDefaultFeatures
 * checks that the font has no feature blocks, then builds up to four blocks in turn: cpsp, frac,
 * liga and ordn. Rules are gathered as strings first, and a block is added when it has something
 * to say. The blocks collect in the font's layout data, which is removed again if it was created
 * here and nothing came of it.
 */
#include "formats/postscript/default_features.h"

#include <memory>
#include <string>

#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "opentype/ot_tag.h"

namespace {

// Candidates for the @UPPERCASE class. Names the font lacks are skipped, so adding a name here
// affects just the fonts that have such a glyph.
const char* const kCapitals[] = {"A",
                                 "B",
                                 "C",
                                 "D",
                                 "E",
                                 "F",
                                 "G",
                                 "H",
                                 "I",
                                 "J",
                                 "K",
                                 "L",
                                 "M",
                                 "N",
                                 "O",
                                 "P",
                                 "Q",
                                 "R",
                                 "S",
                                 "T",
                                 "U",
                                 "V",
                                 "W",
                                 "X",
                                 "Y",
                                 "Z",
                                 "AE",
                                 "Lslash",
                                 "Oslash",
                                 "OE",
                                 "Eth",
                                 "Thorn",
                                 "Aacute",
                                 "Acircumflex",
                                 "Adieresis",
                                 "Agrave",
                                 "Aring",
                                 "Atilde",
                                 "Ccedilla",
                                 "Eacute",
                                 "Ecircumflex",
                                 "Edieresis",
                                 "Egrave",
                                 "Iacute",
                                 "Icircumflex",
                                 "Idieresis",
                                 "Igrave",
                                 "Ntilde",
                                 "Oacute",
                                 "Ocircumflex",
                                 "Odieresis",
                                 "Ograve",
                                 "Otilde",
                                 "Scaron",
                                 "Uacute",
                                 "Ucircumflex",
                                 "Udieresis",
                                 "Ugrave",
                                 "Yacute",
                                 "Ydieresis",
                                 "Zcaron",
                                 "Abreve",
                                 "Amacron",
                                 "Aogonek",
                                 "Cacute",
                                 "Ccaron",
                                 "Dcaron",
                                 "Dcroat",
                                 "Ecaron",
                                 "Edotaccent",
                                 "Emacron",
                                 "Eogonek",
                                 "Gbreve",
                                 "Gcommaaccent",
                                 "Imacron",
                                 "Iogonek",
                                 "Kcommaaccent",
                                 "Lacute",
                                 "Lcaron",
                                 "Lcommaaccent",
                                 "Nacute",
                                 "Ncaron",
                                 "Ncommaaccent",
                                 "Ohungarumlaut",
                                 "Omacron",
                                 "Racute",
                                 "Rcaron",
                                 "Rcommaaccent",
                                 "Sacute",
                                 "Scedilla",
                                 "Scommaaccent",
                                 "Tcaron",
                                 "Tcommaaccent",
                                 "Uhungarumlaut",
                                 "Umacron",
                                 "Uogonek",
                                 "Uring",
                                 "Zacute",
                                 "Zdotaccent",
                                 "uniF6AE",
                                 "uniF6AF",
                                 "uniF6B0",
                                 "uniF6B1",
                                 "uniF6B2",
                                 "uniF6B3",
                                 "uniF6B6",
                                 "uniF6B7",
                                 "uniF6B8",
                                 "uniF6B9",
                                 "uniF6BA",
                                 "uniF6BB",
                                 "uniF6BC",
                                 "uniF6BD",
                                 "uniF633",
                                 "uni021A"};
const char* const kFigures[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "zero"};
// Tested as a group to decide whether fractions are worth trying. A result glyph used in a new
// rule below must be listed here too, or a font with that fraction alone gets no frac feature.
const char* const kFractions[] = {"perthousand",   "percent",     "onequarter",  "onehalf",
                                  "threequarters", "onethird",    "twothirds",   "oneeighth",
                                  "threeeighths",  "fiveeighths", "seveneighths"};

}  // namespace

// Returns 0 at once for a null font or one that already has feature blocks, so a second call after
// a successful one adds nothing.
int GenerateDefaultFeatures(FONT* font) {
  if (!font) return 0;
  // Looks without creating, so that `created` can tell data made by the next call from data the
  // font already had. The clean-up at the end depends on that difference.
  OT_DATA* existing = FontLayoutData(font, false);
  if (existing && !existing->featureBlocks.empty()) return 0;
  const bool created = existing == nullptr;
  OT_DATA* data = FontLayoutData(font, true);
  if (!data) return 0;
  auto has = [&](const char* name) { return font->GetGlyphByName(name) != nullptr; };
  // Guards a rule by the glyphs it names, since a rule that names a missing glyph would not
  // compile.
  auto all = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (!has(n)) return false;
    return true;
  };
  // One record per feature, holding its tag and the complete source, including any class the
  // feature uses.
  auto add = [&](const char* tag, const std::string& text) {
    data->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag(tag), text.c_str()));
  };

  // Names are separated by a trailing space: a font with A and B gives "@UPPERCASE = [A B ];".
  std::string caps;
  for (const char* n : kCapitals)
    if (has(n)) caps += std::string(n) + " ";
  // The value record is x placement, y placement, x advance, y advance. Moving the glyph right by
  // 7 and widening it by 14 leaves 7 extra units on both sides.
  if (!caps.empty())
    add("cpsp", "@UPPERCASE = [" + caps + "];\nfeature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n");

  // Whichever slash-like glyphs exist form one class, so a rule matches with any of them. With
  // slash and fraction present the class is "[slash fraction]".
  std::string slash;
  for (const char* n : {"slash", "fraction", "uni2215"})
    if (has(n)) slash += (slash.empty() ? "" : " ") + std::string(n);
  bool anyFraction = false;
  for (const char* n : kFractions) anyFraction = anyFraction || has(n);
  if (!slash.empty() && anyFraction) {
    // needs lists the digits and the result but no slash, which the @SLASH class covers. Order
    // matters: the first matching rule wins, so perthousand must precede percent. Otherwise zero,
    // slash, zero, zero would match percent on its first three glyphs and leave a zero behind.
    const struct {
      std::initializer_list<const char*> needs;
      const char* rule;
    } rules[] = {
        {{"zero", "perthousand"}, " sub zero' @SLASH' zero' zero' by perthousand;\n"},
        {{"zero", "percent"}, " sub zero' @SLASH' zero' by percent;\n"},
        {{"one", "four", "onequarter"}, " sub one' @SLASH' four' by onequarter;\n"},
        {{"one", "two", "onehalf"}, " sub one' @SLASH' two' by onehalf;\n"},
        {{"three", "four", "threequarters"}, " sub three' @SLASH' four' by threequarters;\n"},
        {{"one", "three", "onethird"}, " sub one' @SLASH' three' by onethird;\n"},
        {{"two", "three", "twothirds"}, " sub two' @SLASH' three' by twothirds;\n"},
        {{"one", "eight", "oneeighth"}, " sub one' @SLASH' eight' by oneeighth;\n"},
        {{"three", "eight", "threeeighths"}, " sub three' @SLASH' eight' by threeeighths;\n"},
        {{"five", "eight", "fiveeighths"}, " sub five' @SLASH' eight' by fiveeighths;\n"},
        {{"seven", "eight", "seveneighths"}, " sub seven' @SLASH' eight' by seveneighths;\n"},
    };
    std::string text;
    for (const auto& r : rules)
      if (all(r.needs)) text += r.rule;
    // Still empty when a fraction glyph exists but its digits do not; then neither the class nor
    // the feature is written.
    if (!text.empty()) add("frac", "@SLASH = [" + slash + "];\nfeature frac {\n" + text + "} frac;\n");
  }

  // True exactly when at least one of the two rules in iRules will be written, so the branches
  // below can rely on iRules not being empty.
  const bool withI = has("f") && has("i") && (has("fi") || has("ffi"));
  // Ligatures that swallow an i are kept apart, because Turkish distinguishes dotted from dotless
  // i and a joined fi would hide the difference.
  std::string noI, iRules;
  // Longer sequences come first, so that f f l becomes ffl rather than ff followed by l.
  if (all({"f", "l", "ffl"})) noI += " sub f f l by ffl;\n";
  if (all({"f", "ff"})) noI += " sub f f by ff;\n";
  if (all({"f", "l", "fl"})) noI += " sub f l by fl;\n";
  if (withI) {
    if (all({"f", "i", "ffi"})) iRules += " sub f f i by ffi;\n";
    if (all({"f", "i", "fi"})) iRules += " sub f i by fi;\n";
  }
  // In the first case the i rules precede the NOFI lookup, so f f i becomes ffi before ff can take
  // the two f's. exclude_dflt stops Turkish from inheriting the default rules, and NOFI is then
  // named again to give back those without i. With i rules alone, Turkish is left with no
  // ligatures; with none, no language statement is needed.
  if (withI && !noI.empty())
    add("liga", "feature liga {\n" + iRules + " lookup NOFI {\n" + noI +
                    " } NOFI;\n language TRK exclude_dflt;\n lookup NOFI;\n} liga;\n");
  else if (withI)
    add("liga", "feature liga {\n" + iRules + " language TRK exclude_dflt;\n} liga;\n");
  else if (!noI.empty())
    add("liga", "feature liga {\n" + noI + "} liga;\n");

  // Only the marked letter is replaced; the figure before it, or the figure and period, is context
  // and stays. In "1a" the a becomes ordfeminine, while an a after a letter is untouched. Without
  // figures there is no context to match and the feature is left out.
  if (has("ordfeminine") || has("ordmasculine")) {
    std::string figures;
    for (const char* n : kFigures)
      if (has(n)) figures += std::string(n) + " ";
    std::string text;
    if (!figures.empty()) {
      if (has("ordfeminine")) text += " sub @FIGURES a' by ordfeminine;\n";
      if (has("ordmasculine")) text += " sub @FIGURES o' by ordmasculine;\n";
      if (has("ordfeminine") && has("period")) text += " sub @FIGURES period a' by ordfeminine;\n";
      if (has("ordmasculine") && has("period")) text += " sub @FIGURES period o' by ordmasculine;\n";
    }
    if (!text.empty()) add("ordn", "@FIGURES = [" + figures + "];\nfeature ordn {\n" + text + "} ordn;\n");
  }

  // Fonts with earlier blocks returned at the top, so this counts just the blocks added here, from
  // 0 to 4. It is taken before the clean-up so that the return does not read deleted data.
  const int count = static_cast<int>(data->featureBlocks.size());
  // Layout data made here and left empty goes again; data the font had
  // (lookups, classes) stays.
  if (count == 0 && created) {
    // The pointer is cleared along with the delete, so the font counts as having no layout data
    // rather than pointing at freed memory.
    delete font->otData;
    font->otData = nullptr;
  }
  return count;
}
