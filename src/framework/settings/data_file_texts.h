// The small text files of the program's data folders that a user may edit
// (the vendor list, the PCL symbol sets, the tab-separated data files of
// Font Info, the hinting preview's sample lines), read from their text into
// records. Nothing here opens a file: the windows read the file (a regular
// one within its bound) and hand its text over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One line of "vendor.dat": a code of up to four characters and a name.
struct VENDORRECORD {
  std::string code;
  std::string name;
};
// The records of a "vendor.dat" text in order: carriage returns, line
// feeds or both end a line, lines are read up to 254 characters; empty
// lines, comments ("%", "<!") and lines whose code is five characters or
// more are skipped.
std::vector<VENDORRECORD> VendorsOfText(std::string_view text);

// One PCL symbol set: its code (a number and a letter, "8U") and name.
struct PCLSYMBOLSET {
  std::string code;
  std::string name;
};
// The symbol sets of a "pclset.dat" text in order: lines end at a line
// feed (a carriage return before it goes) and are read up to 254
// characters; empty lines, comments ("%") and lines whose code runs to five
// characters or more are skipped; a line that does not begin with a digit
// gives a set without a code; a name is at most 127 characters.
std::vector<PCLSYMBOLSET> SymbolSetsOfText(std::string_view text);

// The lines of one of the program's tab-separated data files split at
// tabs: lines end at a line feed (a carriage return before it goes) and are
// read up to 254 characters; empty lines and comments ("%") are skipped.
std::vector<std::vector<std::string>> DataFileFieldsOfText(std::string_view text);

// The lines of a sample file: CR, LF, CR LF (and runs of them) end a line,
// empty lines are left out, a line longer than 1024 bytes is cut into
// pieces of that length.
std::vector<std::string> SplitSampleLines(const std::string& bytes);
