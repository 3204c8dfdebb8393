#include "model/font_naming.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "model/font_info_block.h"

namespace {

struct WEIGHTNAME {
    const char* name;
    int value;
};

const WEIGHTNAME kWeightNames[] = {
    {"Thin", 100},     {"UltraLight", 200}, {"ExtraLight", 200}, {"Light", 300},     {"Book", 400},
    {"Regular", 400},  {"Plain", 400},      {"Normal", 400},     {"Roman", 400},     {"Medium", 500},
    {"Demi", 600},     {"DemiBold", 600},   {"SemiBold", 600},   {"Bold", 700},      {"ExtraBold", 800},
    {"Heavy", 900},    {"Heavyface", 900},  {"Black", 900},      {"Ultra", 900},     {"UltraBlack", 900},
    {"Fat", 1000},     {"ExtraBlack", 1000}, {"Obese", 1000},    {"All", 0},
};

}  // namespace

int WeightClassFromName(const char* name) {
    if (!name) return -1;
    // Tested before the table and by prefix alone, so a longer name that begins with these letters
    // gives 0 as well.
    if (strncasecmp(name, "all", 3) == 0 || strncasecmp(name, "any", 3) == 0) return 0;
    for (const WEIGHTNAME& w : kWeightNames)
        if (strcasecmp(name, w.name) == 0) return w.value;
    return -1;
}

// Bands are centred on the hundreds: 349 is Light and 350 is Normal. Values from 850 up share
// Heavy, so 1000 does not come back.
const char* WeightNameFromValue(int v) {
    if (v < 0) return "Normal";
    if (v == 0) return "All";
    if (v < 150) return "Thin";
    if (v < 250) return "UltraLight";
    if (v < 350) return "Light";
    if (v < 450) return "Normal";
    if (v < 550) return "Medium";
    if (v < 650) return "DemiBold";
    if (v < 750) return "Bold";
    if (v < 850) return "ExtraBold";
    return "Heavy";
}

char* ShortenMenuName(char* dest, const char* source, int n) {
    std::memset(dest, 0, static_cast<size_t>(n) + 1);
    std::string t(source ? source : "");
    if (t.size() > 253) t.resize(253);
    if (static_cast<int>(t.size()) <= n) {
        std::memcpy(dest, t.data(), t.size());
        return dest;
    }
    std::string kept;
    for (char c : t)
        if (static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 128) kept.push_back(c);
    t = kept;
    if (static_cast<int>(t.size()) <= n) {
        std::memcpy(dest, t.data(), t.size());
        return dest;
    }
    const int m = static_cast<int>(t.size());
    int ms = 0;
    if (t[m - 1] == 'M') {
        ms = 1;
        if (m > 1 && t[m - 2] == 'M') ms = 2;
    }
    n -= ms;
    const int L = m - ms;
    auto capital = [&](int i) { return (t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= '0' && t[i] <= '9'); };
    int C = 0, P = 0;
    for (int i = 1; i < L; ++i)
        if (capital(i)) {
            if (!C) P = i;
            ++C;
        }
    // K later words keep their capital, digits counting as capitals, and F characters go to the
    // first word, which ends at P. For Sample Condensed Bold and n 13 the packed text has P 6 and
    // C 2, so K is 2, F is 6 and 5 characters are left to share; per is 2, rem is 1, and the
    // result is SampleCoBol.
    const int K = std::min(n - 1, C);
    const int F = P == 0 ? n - K : std::min(P, n - K);
    std::memcpy(dest, t.data(), static_cast<size_t>(F));
    int E = n - F - K, per = 0, rem = 0;
    if (E <= 0) {
        E = 0;
    } else {
        per = std::max(E / std::max(K, 1), 1);
        rem = std::max(E - K * per, 1);
    }
    int i = F, o = F, j = 0;
    while (i < L && o < n) {
        if (!capital(i)) {
            ++i;
            continue;
        }
        dest[o++] = t[i++];
        if (E > 0) {
            // The first later word takes rem characters and the others per, cut to what is left of
            // the share, the room and the text.
            const int c = std::min({j == 0 ? rem : per, E, n - o, L - i});
            std::memcpy(dest + o, t.data() + i, static_cast<size_t>(std::max(c, 0)));
            o += std::max(c, 0);
            i += std::max(c, 0);
            E -= std::max(c, 0);
        }
        ++j;
    }
    // The kept Ms follow the text directly: left at the far end they would
    // stand behind zero bytes and be lost to every reader of the name.
    for (int k = 0; k < ms; ++k) dest[o++] = 'M';
    dest[o] = 0;
    return dest;
}

void FONTINFOBLOCK::ParseCopyright() {
    if (!copyright) return;
    std::string a = copyright;
    std::string lower = a;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t reserved = lower.find("all rights reserved");
    if (reserved != std::string::npos) a.resize(reserved);
    // Year: the last number in the text; numbers are blanked as they are read.
    unsigned last = 0;
    bool any = false;
    for (size_t d = a.find_first_of("0123456789"); d != std::string::npos; d = a.find_first_of("0123456789")) {
        unsigned v = 0;
        std::sscanf(a.c_str() + d, "%u", &v);
        last = v;
        any = true;
        // Blanking lets the next search move on and also keeps the years out of the source name.
        for (size_t k = d; k < a.size() && (std::isdigit(static_cast<unsigned char>(a[k])) || a[k] == ','); ++k)
            a[k] = ' ';
    }
    year = any ? static_cast<uint16_t>(last) : 0;
    size_t s = 0;
    auto between = [&](const std::string& mark) {
        const size_t first = a.find(mark);
        if (first == std::string::npos) return false;
        s = first + mark.size();
        const size_t second = a.find(mark, s);
        if (second != std::string::npos) a.resize(second);
        return true;
    };
    // The sign as byte 169, its Latin-1 code, is tried only when (c) is not there.
    if (!between("(c)")) between(std::string(1, static_cast<char>(169)));
    const size_t word = a.find("Copyright", s);
    if (word != std::string::npos) s = word + 9;
    while (s < a.size() && (static_cast<unsigned char>(a[s]) < 65 || static_cast<unsigned char>(a[s]) >= 128)) ++s;
    std::string r;
    for (size_t k = s; k < a.size(); ++k)
        if (!(a[k] == ' ' && !r.empty() && r.back() == ' ')) r.push_back(a[k]);
    while (!r.empty() && (r.back() == ' ' || r.back() == '.')) r.pop_back();
    std::string rl = r;
    for (char& c : rl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* suffix : {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."}) {
        const size_t at = rl.find(suffix);
        if (at == std::string::npos) continue;
        // Cuts behind the suffix without its dot and drops what follows: Example Inc. Boston
        // becomes Example Inc.
        r.resize(at + std::strlen(suffix) - 1);
        break;
    }
    StrAssign(&source, r.c_str());
}
