// The font-wide sections of a native document (font information,
// multiple-master data, encoding), written and read through the document's
// record frame. The document writer and reader call these between the
// header records and the glyphs.
#pragma once

class FONT;
class KZDWRITER;
class KZDREADER;

namespace kzdsections {

int WriteEncoding(KZDWRITER& writer, FONT* font);
int WriteFontInfo(KZDWRITER& writer, FONT* font);
int WriteMasters(KZDWRITER& writer, FONT* font);
// Each starts after the block's opening record and reads up to its
// closing record (or the end of the data).
int ReadEncoding(KZDREADER& reader, FONT* font);
int ReadFontInfo(KZDREADER& reader, FONT* font);
int ReadMasters(KZDREADER& reader, FONT* font);

}  // namespace kzdsections
