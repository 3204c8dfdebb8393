// The process-wide answers behind the check boxes and radio groups of the
// open and generate questions (kept for the run, never saved), and the
// hooks through which the dialog layer asks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/t1_estream.h"

class FONT;
struct EXPORTOPTIONS;

struct OPENQUESTIONS {
  int closeOpenContours = 1;  // radio group: 0 leave them, 1 close them
  int markOpenContours = 1;
  int skipUpmWarning = 0;
  int useCharacterFile = 1;
  int skipOtUpmWarning = 0;
  int skipUnicodeQuestion = 0;  // of TrueType generation
  // Set by the dialog layer: answer non-zero for OK / Yes.
  int (*askOpenContours)(FONT* font) = nullptr;
  int (*askRebuildKern)(FONT* font) = nullptr;
  // The character set of a Type 1 font with its own encoding: 0 for
  // Cancel, else non-zero with *choice set to 0 (200), 1 (Symbol), 2 (the
  // Windows character set put in *charset) or left at -1 (none chosen).
  int (*askEncodingExport)(FONT* font, int* choice, int* charset) = nullptr;
  // The terminal of Type 1 generation: lets the user edit the cleartext
  // and private text before they are encrypted (the writer's text-edit
  // callback: 0 new texts, -1 cancel, else keep them).
  T1ESTREAM::TextEditFn editType1Text = nullptr;
  // The password of the signing key when the preferences hold none: 0 for
  // Cancel, else non-zero with the password in `out` (size bytes).
  int (*askSigningPassword)(const char* keyPath, char* out, size_t size) = nullptr;
  // A message of the signing step: the text of a result key (a failure),
  // or a warning with an empty key.
  void (*showSigningMessage)(const char* key, const char* text) = nullptr;
  // Where the character file of an older outline font is, when it is not
  // beside the font (kind 8: ".cha", kind 9: ".tbl"): 0 for Cancel, else
  // non-zero with *path set (empty for none). For kind 8, *useFile is the
  // dialog's option, preset from and stored back to useCharacterFile.
  int (*askCharacterFile)(int kind, const char* fontPath, std::string* path, int* useFile) = nullptr;
  // The faces to open of a suitcase that holds several fonts: 0 for
  // Cancel, else non-zero with the chosen face numbers (from 0, in the
  // suitcase's font-list order) appended to *faces.
  int (*chooseSuitcaseFaces)(const char* path, std::vector<int32_t>* faces) = nullptr;

  // TrueType generation. A font with a slant angle: non-zero for Yes (go
  // on); *autoSlant is the check box (slant the outlines as written).
  int (*askTrueTypeSlant)(FONT* font, int* autoSlant) = nullptr;
  // Unicode mode for a font with few Unicode values: 0 for "Names" (the
  // cmap then follows the glyph names); *doNotShow is the check box,
  // preset from and stored back to skipUnicodeQuestion.
  int (*askTrueTypeUnicodeMode)(FONT* font, int* doNotShow) = nullptr;
  // The font's stored instructions were made for other units per em:
  // non-zero when the user chose to drop them (the dialog's other box is
  // skipUpmWarning).
  int (*askTrueTypeUnitsPerEm)(FONT* font) = nullptr;

  // OpenType generation. Units per em other than 1000: non-zero for "Font
  // Info" (generation stops so that the user can change them); *doNotShow
  // is the check box, preset from and stored back to skipOtUpmWarning.
  int (*askOpenTypeUnitsPerEm)(FONT* font, int* doNotShow) = nullptr;
  // A kern table needs the glyph order kept: non-zero for Yes (keep it).
  int (*askKeepOrderForKernTable)(FONT* font) = nullptr;
  // (Also asked by TrueType generation.) Only OpenType name records are
  // to be written and the font has none: 0 for No (generation stops).
  int (*askContinueWithoutNameRecords)(FONT* font) = nullptr;
  // (Also asked by TrueType generation.) Stored binary layout tables and
  // features to compile: non-zero for the binary tables. `kerningChanged`:
  // the kerning was edited since the binary tables were read, so they no
  // longer hold it; the question says so and offers the compiled features
  // first.
  int (*askBinaryLayout)(FONT* font, bool kerningChanged) = nullptr;
  // Unicode mode for a font with few Unicode values: 0 for "Names" (the
  // cmap then follows the glyph names).
  int (*askUnicodeMode)(FONT* font) = nullptr;
  // (Also asked by TrueType generation.) The stored tables to write: the
  // dialog puts the file tags of those not to be written into *leftOut.
  void (*chooseCustomTables)(FONT* font, std::vector<uint32_t>* leftOut) = nullptr;
};

OPENQUESTIONS& OpenQuestions();

// Whether a TrueType font written with these options would keep stored
// instructions made for another units per em than the font's (the
// condition of askTrueTypeUnitsPerEm).
bool KeepsInstructionsOfOtherUnits(FONT* font, const EXPORTOPTIONS& options);

// The number of the font's stored tables the user chooses about before
// they are written: every one but the layout tables, the licence and the
// signature.
int ChoosableStoredTableCount(const FONT* font);
