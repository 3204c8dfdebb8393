// Type 1 font dictionary import: a Type 1 font (single or multiple master)
// read through the T1IMPORT reader into a new FONT, and the file-level entry
// points of the Type 1 reader and writer.
#pragma once

#include <cstdint>
#include <string>

#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_import.h"
#include "framework/settings/options_fwd.h"

class FONT;

// Flags of ImportType1Font.
enum : uint16_t {
  kT1RefuseMultipleMaster = 1,
  kT1StandardEncodingId = 2,  // an /Encoding of StandardEncoding selects the built-in one (2)
  kT1NoMatchEncoding = 4,     // do not look for a library encoding with the same names
};

// Reads the font into `font` (a new one-layer FONT when null). True when
// the font was read completely. On any failure (a damaged or cut-off file,
// a bad /Subrs, a cancel, refused data) a font the import created is
// deleted and `font` set to null; the context's error says why. The
// preferences choose whether a library encoding of the same names is
// looked for, and how the TrueType font of a Type 42 font is read.
bool ImportType1Font(T1IMPORT& context, FONT*& font, T1IMPORT::ProgressFn progress, uint16_t flags,
                     const OPTIONS& preferences = DefaultOptions());

// A PFA or PFB file as a new FONT, or null with the import error code
// (and -1 when the file cannot be read).
FONT* ReadType1File(const char* path, int* error = nullptr);

// Writes the font as PFB (pfa false) or PFA beside the path and renames it
// over the path when complete. True on success; else the message says why
// and an existing file at the path is left as it was. A glyph list
// ([0] = n, then n glyph indices) writes those glyphs in that order; a
// text-edit callback sees the texts before they are encrypted. A font with
// several masters is written as a multiple-master font, or, with
// `multipleMaster` false, as the instance of its weight vector; masters
// without design axes are refused as a multiple-master font.
// `hintingFailure`, when given, gets why the autohinter asked for could not
// run (its glyphs written without new hints), or is emptied.
bool WriteType1File(FONT* font, const char* path, bool pfa, uint32_t options, std::string* message = nullptr,
                    const int32_t* glyphList = nullptr, T1ESTREAM::TextEditFn textEdit = nullptr,
                    bool multipleMaster = true, std::string* hintingFailure = nullptr);

// Several masters placed on at least one design axis: what a
// multiple-master font file can carry. Masters without axes are layers
// only, written as their instance.
bool HasMultipleMasterDesign(const FONT* font);

// Text of an import error code.
const char* Type1ImportErrorText(int code);
