#include "model/font_naming.h"

#include <strings.h>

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
    if (strncasecmp(name, "all", 3) == 0 || strncasecmp(name, "any", 3) == 0) return 0;
    for (const WEIGHTNAME& w : kWeightNames)
        if (strcasecmp(name, w.name) == 0) return w.value;
    return -1;
}
