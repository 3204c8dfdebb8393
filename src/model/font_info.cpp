/*
 * Looks after the character records, kerning and code table of a FONTINFO. AddChar hands out
 * records that the list goes on owning until the destructor deletes them. Kerning pairs name their
 * right-hand record by list index, so the order of the list must hold once pairs exist.
 */
#include "model/font_info.h"

#include <cstring>

#include "base/text_utils.h"

void CHARMETRICRECORD::Clear() {
    StrAssign(&name, nullptr);
    kern.SetSize(0);
    kern.Compact(false);
    xMin = yMin = 32767;
    xMax = yMax = -32767;
    width = 0;
    reserved = 0;
}

void CHARMETRICRECORD::SetKern(int right, int value) {
    for (int i = 0; i < kern.count; ++i) {
        if (kern.data[i].right != right) continue;
        if (value == 0)
            kern.RemoveAt(i);
        else
            kern.data[i].value = value;
        return;
    }
    // Writing at index count is how the array grows by one.
    if (value != 0) *kern.GetAt(kern.count) = CHARKERNPAIR{right, value};
}

FONTINFO::FONTINFO() : lineGap(0), encodingNumber(1), encodingSize(0), defaultCharacter(nullptr) {
    info.Init();
    SelectEncoding(1, encoding, nullptr);
    // Counted only after SelectEncoding has filled the table.
    encodingSize = encoding.Count();
}

FONTINFO::~FONTINFO() {
    for (int i = 0; i < characters.count; ++i) delete characters.data[i];
    characters.SetSize(0);
    StrAssign(&defaultCharacter, nullptr);
    info.Free();
}

int FONTINFO::FindChar(const char* name, int* index) const {
    if (name)
        for (int i = 0; i < characters.count; ++i) {
            const char* n = characters.data[i]->name;
            if (n && std::strcmp(n, name) == 0) {
                if (index) *index = i;
                return 1;
            }
        }
    if (index) *index = -1;
    return 0;
}

CHARMETRICRECORD* FONTINFO::AddChar() {
    auto* c = new CHARMETRICRECORD;
    *characters.GetAt(characters.count) = c;
    return c;
}

void SelectEncoding(int k, ENCODING& encoding, const ENCODING* source) {
    if (k != 0) {
        if (!ENCODINGLIBRARY::GetEncoding(k, encoding, false)) ENCODINGLIBRARY::GetEncoding(1, encoding, true);
    } else if (source && source != &encoding) {
        // For k = 0 with no source, or with the encoding itself as source, the table stays as it
        // was.
        encoding.Assign(source);
    }
}
