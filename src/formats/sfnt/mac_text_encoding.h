// Conversion between Unicode and the 8-bit Mac text encodings, from the
// tables shipped in data/sfnt/mac_encodings.txt.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Converts UTF-8 bytes (Mac Roman when they are not valid UTF-8) to the Mac
// text encoding. With `out`, *size is its capacity on entry and the result
// is zero-terminated; on return *size is the result's length. Without
// `out`, *size becomes the length the result needs. A character the
// encoding lacks becomes "\uXXXX " (one per UTF-16 unit). Returns 0 when
// nothing could be converted (no bytes, or an encoding without a table).
int ConvertToMacEncoding(uint32_t textEncoding, uint32_t unused, const char* bytes, int32_t count, char* out,
                         int32_t* size);

// Decodes bytes of a Mac text encoding; false for an unknown encoding.
bool DecodeMacEncoding(uint32_t textEncoding, const uint8_t* bytes, size_t n, std::u32string& out);

// The text encoding of a Mac name record (script code, language).
uint32_t MacTextEncodingFor(uint16_t script, uint16_t language);

// The converter cache: ten slots of encodings kept for the whole run.
int32_t MacConverterCacheSlot(uint32_t textEncoding);
void ResetMacConverterCache();

}  // namespace vx
