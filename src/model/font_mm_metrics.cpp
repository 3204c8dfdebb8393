// Binary multiple-master metrics files (".mmm"): reading one into a font.
// Every number is little-endian; fixed values are 16.16.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/mm_instance.h"
#include "platform/byte_order.h"

namespace {

// The header offsets read below all end inside these 376 bytes, so one length test covers them.
constexpr size_t kHeaderSize = 376;
constexpr size_t kMasterRecordSize = 152;
// The axis's design map follows directly behind a record of this size, 8 bytes a point: a signed
// 16-bit design value at 0 and a 16.16 value at 4.
constexpr size_t kAxisRecordSize = 108;

// Bounds-checked reads of the file's bytes: every offset the file gives is
// tested against its size before it is used.
struct MMMFILE {
    std::vector<uint8_t> bytes;

    // Subtracting after the first test keeps offset + n from wrapping, so a huge offset or length
    // is rejected and not let through by overflow.
    bool Has(size_t offset, size_t n) const { return offset <= bytes.size() && n <= bytes.size() - offset; }
    int U16(size_t o) const { return Has(o, 2) ? vx::GetU16LE(bytes.data() + o) : 0; }
    int S16(size_t o) const { return static_cast<int16_t>(U16(o)); }
    uint32_t U32(size_t o) const { return Has(o, 4) ? vx::GetU32LE(bytes.data() + o) : 0; }
    // The bits are taken as signed before the division: 0x00018000 gives 1.5 and 0xFFFF8000 gives
    // -0.5.
    double Fixed(size_t o) const { return static_cast<int32_t>(U32(o)) / 65536.0; }
    // Stops at a zero byte, after max bytes or at the end of the file, so a field that fills its
    // whole width needs no terminator.
    std::string Text(size_t o, size_t max) const {
        std::string s;
        for (size_t i = o; i < bytes.size() && i < o + max && bytes[i]; ++i) s.push_back(static_cast<char>(bytes[i]));
        return s;
    }
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Loads the parts chosen by the bits of what: 1 kerning, 2 advance widths, 4 the design axes and
// master positions, 8 the menu name, charset, family and vertical measures. The instance list is
// replaced whatever the bits are. Returns 0, or -1 for a file that can't be read or fails a check,
// in which case the font is unchanged.
int FONT::ReadBinaryMetrics(const char* path, unsigned what) {
    MMMFILE f;
    {
        std::ifstream in(path ? path : "", std::ios::binary);
        if (!in.is_open()) return -1;
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad() || f.bytes.empty()) return -1;
    }
    // Everything the file claims is checked before anything of the font
    // changes: the header, the master count, and each section's extent.
    if (!f.Has(0, kHeaderSize)) return -1;
    const int masterCount = f.U16(198), axisCount = f.U16(196);
    // Masters are matched to the font's layers by index, so the counts must agree; the axis limit
    // keeps the loops that fill the design within kMaxAxes.
    if (masterCount != LayerCount() || axisCount > kMaxAxes) return -1;
    const int first = f.U16(170), last = f.U16(172);
    // A last code below the first means no encoded glyphs: 32 to 126 gives 95 codes, 1 to 0 gives
    // none.
    const int codes = last >= first ? last - first + 1 : 0;
    if (first > 255 || last > 255) return -1;
    const int encodedPairs = f.U16(178), unencodedCount = f.U16(182), unencodedPairs = f.U16(186);
    const uint32_t namesAt = f.U32(320), encPairsAt = f.U32(324), unencPairsAt = f.U32(328);
    const uint32_t axesAt = f.U32(340), mastersAt = f.U32(344), instancesAt = f.U32(348);
    const int instanceCount = f.U16(200);
    if ((unencodedCount && !f.Has(namesAt, f.U16(184))) || (encodedPairs && !f.Has(encPairsAt, 2u * encodedPairs)) ||
        (unencodedPairs && !f.Has(unencPairsAt, 4u * unencodedPairs)) || (axisCount && !f.Has(axesAt, 4u * axisCount)) ||
        !f.Has(mastersAt, 4u * masterCount) || (instanceCount && !f.Has(instancesAt, 32u * instanceCount)))
        return -1;
    std::vector<size_t> masterAt(static_cast<size_t>(masterCount));
    for (int m = 0; m < masterCount; ++m) {
        // Master offsets count from the start of the offset table, and the section offsets inside
        // a record count from that record.
        masterAt[m] = mastersAt + f.U32(mastersAt + 4u * m);
        const size_t r = masterAt[m];
        // The record itself is tested first, since the later tests read section offsets out of it.
        // The offsets at 136, 140 and 144 may be 0, meaning that the master has no such section;
        // those at 124 and 132 are tested without that exception.
        if (!f.Has(r, kMasterRecordSize) || !f.Has(r + f.U32(r + 124), 4u * axisCount) ||
            !f.Has(r + f.U32(r + 132), 2u * codes) ||
            (f.U32(r + 136) && !f.Has(r + f.U32(r + 136), 2u * unencodedCount)) ||
            (f.U32(r + 140) && !f.Has(r + f.U32(r + 140), 2u * encodedPairs)) ||
            (f.U32(r + 144) && !f.Has(r + f.U32(r + 144), 2u * unencodedPairs)))
            return -1;
    }
    std::vector<size_t> axisAt(static_cast<size_t>(axisCount));
    for (int a = 0; a < axisCount; ++a) {
        axisAt[a] = axesAt + f.U32(axesAt + 4u * a);
        if (!f.Has(axisAt[a], kAxisRecordSize) ||
            !f.Has(axisAt[a] + kAxisRecordSize, 8u * std::min(f.U16(axisAt[a] + 76), kMaxDesignMapPoints)))
            return -1;
    }

    if (what & 8) {
        StrAssign(&info.menu_name, f.Text(208, 32).c_str());
        info.ms_charset = static_cast<uint16_t>(f.U16(168));
        const int family = f.U16(166) & 0xF0;
        // The high four bits hold the family: 0x20 gives 2, while 0 or anything above 0x50 gives
        // 0.
        info.ms_id = family >= 16 && family <= 80 ? static_cast<uint32_t>(family / 16) : 0;
    }

    // Glyphs of the codes (library encoding 8) and of the unencoded names.
    ENCODING table;
    ENCODINGLIBRARY::GetEncoding(8, table, true);
    // Entries stay -1 where no glyph of that name is found, which keeps the indices in step with
    // the widths and pairs of the file.
    std::vector<int> codeGlyph(static_cast<size_t>(codes), -1), unencodedGlyph;
    for (int c = 0; c < codes; ++c) {
        int g = -1;
        if (FindGlyphByName(table.GetName(first + c), &g, 1)) codeGlyph[c] = g;
    }
    {
        size_t at = namesAt;
        const size_t end = namesAt + f.U16(184);
        // Names lie end to end, each closed by a zero byte, so a two-letter name moves at by 3. A
        // block that ends early leaves the list shorter than unencodedCount, which is why later
        // loops go by its size.
        for (int k = 0; k < unencodedCount && at < end; ++k) {
            const std::string name = f.Text(at, end - at);
            at += name.size() + 1;
            int g = -1;
            unencodedGlyph.push_back(FindGlyphByName(name.c_str(), &g, 1) ? g : -1);
        }
    }

    if ((what & 4) && axisCount > 0 && design) {
        design->ClearAxes();
        design->axisCount = axisCount;
        for (int a = 0; a < axisCount; ++a) {
            const size_t r = axisAt[a];
            MMAXIS* axis = new MMAXIS(f.Text(r + 34, 32).c_str());
            const std::string type = f.Text(r + 2, 31), shortName = Trimmed(f.Text(r + 66, 5));
            std::memset(axis->typeName, 0, sizeof axis->typeName);
            std::memcpy(axis->typeName, type.data(), type.size());
            if (!shortName.empty()) {
                std::memset(axis->shortName, 0, sizeof axis->shortName);
                std::memcpy(axis->shortName, shortName.data(), shortName.size());
            }
            design->axes[a] = axis;
            const int points = std::min(f.U16(r + 76), kMaxDesignMapPoints);
            // The axis range at 72 and 74 maps to 0 and 1 unless the file gives two or more
            // points, since a single point spans no range.
            design->mapCount[a] = 2;
            design->map[a][0] = {double(f.S16(r + 72)), 0.0};
            design->map[a][1] = {double(f.S16(r + 74)), 1.0};
            if (points >= 2) {
                design->mapCount[a] = points;
                for (int p = 0; p < points; ++p)
                    design->map[a][p] = {double(f.S16(r + kAxisRecordSize + 8u * p)),
                                         f.Fixed(r + kAxisRecordSize + 8u * p + 4)};
            }
        }
        design->masterCount = masterCount;
        for (int m = 0; m < masterCount; ++m) {
            const size_t coords = masterAt[m] + f.U32(masterAt[m] + 124);
            for (int a = 0; a < kMaxAxes; ++a)
                design->masters[m].position[a] = a < axisCount ? f.Fixed(coords + 4u * a) : 0.0;
        }
    }

    for (int m = 0; m < masterCount; ++m) {
        const size_t r = masterAt[m];
        if (what & 8) {
            MASTERRECORD& mr = masters.masters[m];
            mr.ascender = f.S16(r + 32);
            mr.cap_height = f.S16(r + 42);
            mr.x_height = f.S16(r + 44);
            mr.descender = -f.S16(r + 48);
        }
        if (what & 2) {
            const size_t widths = r + f.U32(r + 132);
            // Just the width comes from the file; the height is read back and passed in again so
            // that it is kept.
            for (int c = 0; c < codes; ++c)
                if (GLYPH* g = GetGlyph(codeGlyph[c])) g->SetAdvance(m, f.S16(widths + 2u * c), PackedY(g->GetAdvance(m, nullptr)));
            if (f.U32(r + 136)) {
                const size_t uw = r + f.U32(r + 136);
                for (size_t k = 0; k < unencodedGlyph.size(); ++k)
                    if (GLYPH* g = GetGlyph(unencodedGlyph[k]))
                        g->SetAdvance(m, f.S16(uw + 2 * k), PackedY(g->GetAdvance(m, nullptr)));
            }
        }
    }

    if (what & 1) {
        // Old pairs go first, in every glyph, so that pairs absent from the file do not survive.
        for (int i = 0; i < GlyphCount(); ++i)
            if (GLYPH* g = GetGlyph(i)) g->ClearKerning();
        auto setPair = [&](int left, int right, uint32_t valuesField, int index) {
            GLYPH* g = GetGlyph(left);
            if (!g || !GetGlyph(right)) return;
            uint16_t values[16] = {};
            for (int m = 0; m < masterCount; ++m) {
                const size_t r = masterAt[m];
                // A master without the section contributes 0, which keeps the values lined up with
                // the layers.
                values[m] = f.U32(r + valuesField) ? static_cast<uint16_t>(f.U16(r + f.U32(r + valuesField) + 2u * index)) : 0;
            }
            g->SetKerningPair(right, static_cast<int16_t>(values[0]), 0, false, values);
        };
        for (int p = 0; p < encodedPairs; ++p) {
            // The bytes are character codes and become indices by taking off first: with first 32,
            // code 65 is entry 33. Codes outside the range are passed over.
            const int a = f.bytes[encPairsAt + 2u * p] - first, b = f.bytes[encPairsAt + 2u * p + 1] - first;
            if (a < 0 || b < 0 || a >= codes || b >= codes) continue;
            setPair(codeGlyph[a], codeGlyph[b], 140, p);
        }
        for (int p = 0; p < unencodedPairs; ++p) {
            const int a = f.U16(unencPairsAt + 4u * p), b = f.U16(unencPairsAt + 4u * p + 2);
            if (a >= static_cast<int>(unencodedGlyph.size()) || b >= static_cast<int>(unencodedGlyph.size())) break;
            setPair(unencodedGlyph[a], unencodedGlyph[b], 144, p);
        }
    }

    // The instance list: design values are the words at even positions of
    // each name; the name is made again from the design space.
    instances.SetSize(0);
    for (int k = 0; k < instanceCount && design; ++k) {
        const std::string name = f.Text(instancesAt + 32u * k, 32);
        MMINSTANCE inst{};
        size_t pos = 0;
        for (int word = 0, axis = 0; pos < name.size() && axis < kMaxAxes; ++word) {
            while (pos < name.size() && name[pos] == ' ') ++pos;
            const size_t end = std::min(name.find(' ', pos), name.size());
            // A name such as 400 wt 600 wd gives positions 400 and 600; words 1 and 3 are skipped.
            if (word % 2 == 0) inst.position[axis++] = std::atof(name.substr(pos, end - pos).c_str());
            pos = end;
        }
        WEIGHTVECTOR weights;
        design->GetWeightVector(inst.position, weights);
        char made[256] = {};
        design->MakeInstanceName(made, sizeof made, "", weights, " ");
        std::memcpy(inst.name, made, std::min<size_t>(std::strlen(made), 30));  // at most 30 characters
        *instances.GetAt(instances.count) = inst;
    }
    SetModified(1);
    return 0;
}
