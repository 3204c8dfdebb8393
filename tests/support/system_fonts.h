// Where the system fonts that tests read as real input are installed.
#pragma once

#include <filesystem>

// The URW base 35 Type 1 fonts with their AFM files.
inline const std::filesystem::path kUrwBase35{"/usr/share/fonts/type1/urw-base35"};

// DejaVu Sans, the TrueType font most tests read.
inline const char* const kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
