/*
 * Holds constant tables of the file kinds that dialogs offer, finds a table by its number and
 * decides which kind code a file gets. The data nest three deep: kFilterSets leads to arrays of
 * groups, and a group leads to its entries. A caller describes a path with DescribeFilterFile,
 * gets the groups and their count from FindFilterSet, and passes both to MatchFilterGroups, which
 * tries MatchFilterGroup on one group after another. The first matching entry decides, so the
 * order of entries and groups is part of the data. The tables are fixed at compile time; the one
 * piece of changing state is the pointer to the picture test, set through SetPictureFileTest.
 */
#include "framework/settings/file_filters.h"

#include <cstring>
#include <string>

#include "base/sys_utils.h"
#include "framework/settings/file_paths.h"

namespace {

// Null until SetPictureFileTest is called, and until then PictureFileTest answers true. Reads and
// writes take no lock, so install the test before other threads ask for it.
FilterTest g_pictureTest = nullptr;

// Gives the constexpr group tables a fixed address to store, while the test it finally reaches can
// still be installed or replaced at run time.
bool PictureTest(const FILTER_FILE& file) { return PictureFileTest(file); }

// The compiled filter sets: entries {code, pattern, creator, type}.
constexpr FILTER_ENTRY kE129_0[] = {{3, "*.ttf", 0, 0}};
constexpr FILTER_ENTRY kE129_1[] = {{6, "*.otf", 0, 0}};
constexpr FILTER_ENTRY kE129_2[] = {{1, "*.pfb", 0, 0}};
// The pattern is the same as in kE129_2 but the code differs. MatchFilterGroups over the whole set
// stops at the earlier group, so "a.pfb" gives 1 there; 20 comes back when this group is matched
// by itself with MatchFilterGroup.
constexpr FILTER_ENTRY kE129_3[] = {{20, "*.pfb", 0, 0}};
constexpr FILTER_ENTRY kE129_4[] = {{2, "*.pfa", 0, 0}};
// As with the two "*.pfb" groups, "a.pfa" gives 2 from the whole set and 21 from this group alone.
constexpr FILTER_ENTRY kE129_5[] = {{21, "*.pfa", 0, 0}};
constexpr FILTER_ENTRY kE129_6[] = {{0, "*.kzd", 0, 0}};
// The fourth value of a group is the length of its entry array, written by hand. MatchFilterGroup
// loops up to it, so it has to change together with the array: too small hides the last entries,
// too large reads past them.
constexpr FILTER_GROUP kG129[] = {
    {"Win TrueType/OpenType TT", 1, nullptr, 1, kE129_0},
    {"OpenType PS", 1, nullptr, 1, kE129_1},
    {"Win Type 1", 1, nullptr, 1, kE129_2},
    {"Win Multiple Master", 1, nullptr, 1, kE129_3},
    {"ASCII/UNIX Type 1", 1, nullptr, 1, kE129_4},
    {"ASCII/UNIX Multiple Master", 1, nullptr, 1, kE129_5},
    {"Veltrax", 1, nullptr, 1, kE129_6},
};
// Entries of one group are alternatives: a file passes with the type 'TEXT' under whatever name,
// or with the extension ".txt" under whatever type.
constexpr FILTER_ENTRY kE130_0[] = {{0, "*", 0, FourCC("TEXT")}, {0, "*.txt", 0, 0}};
constexpr FILTER_GROUP kG130[] = {
    {"", 1, nullptr, 2, kE130_0},
};
constexpr FILTER_ENTRY kE131_0[] = {{0, "*.fea", 0, 0}};
constexpr FILTER_ENTRY kE131_1[] = {{1, "*", 0, FourCC("TEXT")}, {1, "*.txt", 0, 0}};
// Repeats the entries of the two groups before it with the same codes, so a file gets the same
// answer whichever group is chosen: "liga.fea" gives 0 and "notes.txt" gives 1. A kind added to
// one of those groups has to be added here as well.
constexpr FILTER_ENTRY kE131_2[] = {{0, "*.fea", 0, 0}, {1, "*", 0, FourCC("TEXT")}, {1, "*.txt", 0, 0}};
constexpr FILTER_GROUP kG131[] = {
    {"Feature-definition files", 1, nullptr, 1, kE131_0},
    {"Text files", 1, nullptr, 2, kE131_1},
    {"All files", 1, nullptr, 3, kE131_2},
};
constexpr FILTER_ENTRY kE132_0[] = {{0, "*.fea", 0, 0}};
constexpr FILTER_ENTRY kE132_1[] = {{1, "*.vtp", 0, 0}};
// Pattern and type stand in one entry here, so both must hold: "a.txt" whose type is not 'TEXT'
// fails. In set 131 they are two entries, and either is enough.
constexpr FILTER_ENTRY kE132_2[] = {{2, "*.txt", 0, FourCC("TEXT")}};
constexpr FILTER_GROUP kG132[] = {
    {"Feature-definition files", 1, nullptr, 1, kE132_0},
    {"VOLT project files", 1, nullptr, 1, kE132_1},
    {"Text files", 1, nullptr, 1, kE132_2},
};
constexpr FILTER_ENTRY kE133_0[] = {{0, "*.py", 0, 0}};
constexpr FILTER_GROUP kG133[] = {
    {"Veltrax Macros", 1, nullptr, 1, kE133_0},
};
// The suitcase type is tested before the extensions, so a file of type 'FFIL' named "x.afm" gives
// 30, not 2.
constexpr FILTER_ENTRY kE134_0[] = {
    {30, "*", 0, FourCC("FFIL")}, {31, "*.dfont", 0, 0}, {2, "*.afm", 0, 0}, {3, "*.pfm", 0, 0}, {1, "*.mmm", 0, 0}};
constexpr FILTER_ENTRY kE134_2[] = {{30, "*", 0, FourCC("FFIL")}, {31, "*.dfont", 0, 0}};
constexpr FILTER_ENTRY kE134_3[] = {{1, "*.mmm", 0, 0}};
constexpr FILTER_ENTRY kE134_4[] = {{2, "*.afm", 0, 0}};
constexpr FILTER_ENTRY kE134_5[] = {{3, "*.pfm", 0, 0}};
// The number that ends an entry table's name is the position of its group. There is no kE134_1
// because position 1 is a separator: with a count of 0 the matching loop does not run, its null
// entries are not touched and the search goes on.
constexpr FILTER_GROUP kG134[] = {
    {"All Metrics Files", 1, nullptr, 5, kE134_0},  {"(-", 1, nullptr, 0, nullptr},
    {"Macintosh Suitcase", 1, nullptr, 2, kE134_2}, {"MM Font Metrics", 1, nullptr, 1, kE134_3},
    {"Adobe Font Metrics", 1, nullptr, 1, kE134_4}, {"Printer Font Metrics", 1, nullptr, 1, kE134_5},
};
// The codes 1, 2 and 3 mean the same extensions here as in sets 134, 136 and 137, so keep them in
// step when one of these tables changes.
constexpr FILTER_ENTRY kE135_0[] = {{0, "*.amm", 0, 0}};
constexpr FILTER_ENTRY kE135_1[] = {{1, "*.mmm", 0, 0}};
constexpr FILTER_ENTRY kE135_2[] = {{2, "*.afm", 0, 0}};
constexpr FILTER_ENTRY kE135_3[] = {{3, "*.pfm", 0, 0}};
constexpr FILTER_GROUP kG135[] = {
    {"Adobe MM Font Metrics", 1, nullptr, 1, kE135_0},
    {"MM Font Metrics", 1, nullptr, 1, kE135_1},
    {"Adobe Font Metrics", 1, nullptr, 1, kE135_2},
    {"Printer Font Metrics", 1, nullptr, 1, kE135_3},
};
// The same list as in set 134 without "*.mmm", so a file that matches by that extension there
// gives -1 here unless its type is 'FFIL'.
constexpr FILTER_ENTRY kE136_0[] = {
    {30, "*", 0, FourCC("FFIL")}, {31, "*.dfont", 0, 0}, {2, "*.afm", 0, 0}, {3, "*.pfm", 0, 0}};
constexpr FILTER_ENTRY kE136_2[] = {{30, "*", 0, FourCC("FFIL")}, {31, "*.dfont", 0, 0}};
constexpr FILTER_ENTRY kE136_3[] = {{2, "*.afm", 0, 0}};
constexpr FILTER_ENTRY kE136_4[] = {{3, "*.pfm", 0, 0}};
constexpr FILTER_GROUP kG136[] = {
    {"All Metrics Files", 1, nullptr, 4, kE136_0},    {"(-", 1, nullptr, 0, nullptr},
    {"Macintosh Suitcase", 1, nullptr, 2, kE136_2},   {"Adobe Font Metrics", 1, nullptr, 1, kE136_3},
    {"Printer Font Metrics", 1, nullptr, 1, kE136_4},
};
constexpr FILTER_ENTRY kE137_0[] = {{2, "*.afm", 0, 0}};
constexpr FILTER_ENTRY kE137_1[] = {{3, "*.pfm", 0, 0}};
constexpr FILTER_GROUP kG137[] = {
    {"Adobe Font Metrics", 1, nullptr, 1, kE137_0},
    {"Printer Font Metrics", 1, nullptr, 1, kE137_1},
};
// Both entries carry code 0, which is a match like any other; no match is -1. Test the result with
// >= 0, not for being nonzero.
constexpr FILTER_ENTRY kE138_0[] = {{0, "*.prg", 0, 0}, {0, "*", 0, FourCC("TEXT")}};
constexpr FILTER_GROUP kG138[] = {
    {"Action Set", 1, nullptr, 2, kE138_0},
};
constexpr FILTER_ENTRY kE140_0[] = {{0, "*", 0, FourCC("PICT")}};
constexpr FILTER_ENTRY kE140_1[] = {{1, "*", 0, FourCC("TIFF")}, {1, "*.tif", 0, 0}};
// Kind 2 groups carry a test besides their entries. The matching functions below look at the
// entries alone, so a matching code says nothing yet about whether a converter can read the
// picture; PictureFileTest answers that.
constexpr FILTER_GROUP kG140[] = {
    {"Picture File", 2, PictureTest, 1, kE140_0},
    {"TIFF File", 2, PictureTest, 2, kE140_1},
};
constexpr FILTER_ENTRY kE141_0[] = {{0, "*.enc", 0, 0}, {0, "*", 0, FourCC("TEXT")}};
constexpr FILTER_GROUP kG141[] = {
    {"Veltrax Encoding Files", 1, nullptr, 2, kE141_0},
};
constexpr FILTER_ENTRY kE142_0[] = {{0, "*.vxc", 0, 0}, {0, "*.vxk", 0, 0}, {0, "*.vxm", 0, 0}};
constexpr FILTER_ENTRY kE142_2[] = {{0, "*.vxc", 0, 0}};
constexpr FILTER_ENTRY kE142_3[] = {{0, "*.vxk", 0, 0}};
constexpr FILTER_ENTRY kE142_4[] = {{0, "*.vxm", 0, 0}};
constexpr FILTER_ENTRY kE142_5[] = {{0, "*", 0, FourCC("TEXT")}, {0, "*.txt", 0, 0}};
// All entries of this set give 0, so the code tells that a file is supported but not which group
// took it. A caller that needs the group has to match the groups one at a time and keep the index.
constexpr FILTER_GROUP kG142[] = {
    {"All supported files", 1, nullptr, 3, kE142_0}, {"(-", 1, nullptr, 0, nullptr},
    {"Glyph Class Files", 1, nullptr, 1, kE142_2},   {"Kerning Assistance", 1, nullptr, 1, kE142_3},
    {"Metrics Assistance", 1, nullptr, 1, kE142_4},  {"Text files", 1, nullptr, 2, kE142_5},
};
constexpr FILTER_ENTRY kE143_0[] = {{0, "*.vxc", 0, 0}};
constexpr FILTER_ENTRY kE143_1[] = {{0, "*", 0, FourCC("TEXT")}};
constexpr FILTER_GROUP kG143[] = {
    {"Glyph Class Files", 1, nullptr, 1, kE143_0},
    {"Text files", 1, nullptr, 1, kE143_1},
};
constexpr FILTER_ENTRY kE144_0[] = {{0, "*.vxw", 0, 0}};
constexpr FILTER_GROUP kG144[] = {
    {"Veltrax Project", 1, nullptr, 1, kE144_0},
};
constexpr FILTER_ENTRY kE145_0[] = {{0, "*.vxc", 0, 0}};
constexpr FILTER_ENTRY kE145_1[] = {{0, "*.vxm", 0, 0}};
constexpr FILTER_ENTRY kE145_2[] = {{0, "*.meq", 0, 0}};
constexpr FILTER_ENTRY kE145_3[] = {{0, "*", 0, FourCC("TEXT")}, {0, "*.txt", 0, 0}};
constexpr FILTER_GROUP kG145[] = {
    {"Veltrax Class Data", 1, nullptr, 1, kE145_0},
    {"VX 4.x Metrics Assistance", 1, nullptr, 1, kE145_1},
    {"Inkvale", 1, nullptr, 1, kE145_2},
    {"Text Files", 1, nullptr, 2, kE145_3},
};
constexpr FILTER_ENTRY kE146_0[] = {{0, "*.vxc", 0, 0}};
constexpr FILTER_ENTRY kE146_1[] = {{0, "*.vxk", 0, 0}};
constexpr FILTER_ENTRY kE146_2[] = {{0, "*.keq", 0, 0}};
constexpr FILTER_ENTRY kE146_3[] = {{0, "*", 0, FourCC("TEXT")}, {0, "*.txt", 0, 0}};
constexpr FILTER_GROUP kG146[] = {
    {"Veltrax Class Data", 1, nullptr, 1, kE146_0},
    {"VX 4.x Kerning Assistance", 1, nullptr, 1, kE146_1},
    {"Inkvale", 1, nullptr, 1, kE146_2},
    {"Text Files", 1, nullptr, 2, kE146_3},
};
constexpr FILTER_ENTRY kE147_0[] = {{0, "*.vxc", 0, 0}};
constexpr FILTER_ENTRY kE147_1[] = {{0, "*.txt", 0, 0}};
constexpr FILTER_GROUP kG147[] = {
    {"Veltrax Class Data", 1, nullptr, 1, kE147_0},
    {"Text File", 1, nullptr, 1, kE147_1},
};
// Two types and one extension lead to the same code, so "logo.eps" matches without a type and a
// file typed 'EPSF' or 'EPSP' matches without the extension.
constexpr FILTER_ENTRY kE148_0[] = {{0, "*", 0, FourCC("EPSF")}, {0, "*", 0, FourCC("EPSP")}, {0, "*.eps", 0, 0}};
constexpr FILTER_GROUP kG148[] = {
    {"EPS File", 1, nullptr, 3, kE148_0},
};
constexpr FILTER_ENTRY kE149_0[] = {{30, "*", 0, FourCC("FFIL")}, {31, "*.dfont", 0, 0}};
constexpr FILTER_GROUP kG149[] = {
    {"Mac Suitcase", 1, nullptr, 2, kE149_0},
};
// The kinds of set 129 without its two Multiple Master groups, so each extension occurs once and
// the order of the groups does not affect the result.
constexpr FILTER_ENTRY kE150_0[] = {{3, "*.ttf", 0, 0}};
constexpr FILTER_ENTRY kE150_1[] = {{6, "*.otf", 0, 0}};
constexpr FILTER_ENTRY kE150_2[] = {{1, "*.pfb", 0, 0}};
constexpr FILTER_ENTRY kE150_3[] = {{2, "*.pfa", 0, 0}};
constexpr FILTER_ENTRY kE150_4[] = {{0, "*.kzd", 0, 0}};
constexpr FILTER_GROUP kG150[] = {
    {"Win TrueType/OpenType TT", 1, nullptr, 1, kE150_0},
    {"OpenType PS", 1, nullptr, 1, kE150_1},
    {"Win Type 1", 1, nullptr, 1, kE150_2},
    {"ASCII/UNIX Type 1", 1, nullptr, 1, kE150_3},
    {"Veltrax", 1, nullptr, 1, kE150_4},
};
constexpr FILTER_ENTRY kE151_0[] = {{0, "*", 0, FourCC("TEXT")}, {0, "*.vxm", 0, 0}};
constexpr FILTER_GROUP kG151[] = {
    {"Metrics Assistance", 1, nullptr, 2, kE151_0},
};
// An OpenType file has the type 'sfnt' too: its extension is tested before
// the type, so that it is not taken for TrueType.
constexpr FILTER_ENTRY kE153_0[] = {{0, "*.kzd", 0, 0},           {0, "*", 0, FourCC("KZD1")},
                                    {4, "*.kza", 0, 0},           {1, "*.pfb", 0, 0},
                                    {2, "*.pfa", 0, 0},           {2, "*.ps", 0, 0},
                                    {3, "*.ttf", 0, 0},           {6, "*.otf", 0, 0},
                                    {3, "*", 0, FourCC("sfnt")},  {30, "*", 0, FourCC("FFIL")},
                                    {30, "*", 0, FourCC("tfil")}, {31, "*.dfont", 0, 0},
                                    {23, "*", 0, FourCC("LWFN")}, {9, "*.ik", 0, 0},
                                    {10, "*.pnt", 0, 0},          {7, "*.vxw", 0, 0},
                                    {13, "*.ikv", 0, 0},          {666, "*.sit", 0, 0},
                                    {666, "*.sitx", 0, 0},        {666, "*", 0, FourCC("SITD")},
                                    {666, "*", 0, FourCC("SIT5")}};
// A suitcase gives 30 when its type says so and 31 when the extension ".dfont" does. The types
// come first, so a ".dfont" file that also has the type 'FFIL' gives 30.
constexpr FILTER_ENTRY kE153_2[] = {{30, "*", 0, FourCC("FFIL")}, {30, "*", 0, FourCC("tfil")}, {31, "*.dfont", 0, 0}};
constexpr FILTER_ENTRY kE153_3[] = {{23, "*", 0, FourCC("LWFN")}};
constexpr FILTER_ENTRY kE153_5[] = {{1, "*.pfb", 0, 0}, {2, "*.pfa", 0, 0}, {2, "*.ps", 0, 0}};
// Matched alone, this group gives 3 to an OpenType file named "a.otf" whose type is 'sfnt'. The
// order that prevents this in kE153_0 works within that one list and does not reach here.
constexpr FILTER_ENTRY kE153_6[] = {{3, "*.ttf", 0, 0}, {3, "*", 0, FourCC("sfnt")}};
constexpr FILTER_ENTRY kE153_7[] = {{6, "*.otf", 0, 0}};
constexpr FILTER_ENTRY kE153_9[] = {{0, "*.kzd", 0, 0}, {0, "*", 0, FourCC("KZD1")}};
constexpr FILTER_ENTRY kE153_10[] = {{4, "*.kza", 0, 0}};
constexpr FILTER_ENTRY kE153_11[] = {{7, "*.vxw", 0, 0}};
constexpr FILTER_ENTRY kE153_12[] = {{13, "*.ikv", 0, 0}};
// The first group is a list of its own, not a sum worked out from the others. It also holds kinds
// with no group below, such as "*.ik" with code 9 and "*.pnt" with code 10, so a change to a kind
// may be needed in two places.
constexpr FILTER_GROUP kG153[] = {
    {"All Font Files", 1, nullptr, 21, kE153_0},
    {"(-", 1, nullptr, 0, nullptr},
    {"Mac Suitcase", 1, nullptr, 3, kE153_2},
    {"Mac Type 1", 1, nullptr, 1, kE153_3},
    {"(-", 1, nullptr, 0, nullptr},
    {"Win Type 1", 1, nullptr, 3, kE153_5},
    {"Win TrueType/OpenType TT", 1, nullptr, 2, kE153_6},
    {"OpenType PS", 1, nullptr, 1, kE153_7},
    {"(-", 1, nullptr, 0, nullptr},
    {"Veltrax", 1, nullptr, 2, kE153_9},
    {"Veltrax 2.5", 1, nullptr, 1, kE153_10},
    {"Veltrax Corvale Project", 1, nullptr, 1, kE153_11},
    {"Inkvale", 1, nullptr, 1, kE153_12},
};
constexpr FILTER_ENTRY kE154_0[] = {{0, "*.cha", 0, 0}};
// Name, creator and type are all open, so this entry matches every file, even one without a name.
// It must stay in the last group, or the groups after it would not be reached.
constexpr FILTER_ENTRY kE154_1[] = {{0, "*", 0, 0}};
constexpr FILTER_GROUP kG154[] = {
    {"Character Definition", 1, nullptr, 1, kE154_0},
    {"All Files", 1, nullptr, 1, kE154_1},
};
constexpr FILTER_ENTRY kE155_0[] = {{0, "*.bdf", 0, 0}};
constexpr FILTER_GROUP kG155[] = {
    {"BDF Font", 1, nullptr, 1, kE155_0},
};
// Unlike in set 153, outlines and bitmaps share code 0 here, so the order of ".otf" and 'sfnt'
// makes no difference to the result.
constexpr FILTER_ENTRY kE156_0[] = {
    {0, "*.bdf", 0, 0}, {0, "*.ttf", 0, 0}, {0, "*.otf", 0, 0}, {0, "*", 0, FourCC("sfnt")}};
constexpr FILTER_ENTRY kE156_2[] = {{0, "*.bdf", 0, 0}};
constexpr FILTER_ENTRY kE156_3[] = {{0, "*.ttf", 0, 0}, {0, "*.otf", 0, 0}, {0, "*", 0, FourCC("sfnt")}};
constexpr FILTER_GROUP kG156[] = {
    {"All Bitmap Font Files", 1, nullptr, 4, kE156_0},
    {"(-", 1, nullptr, 0, nullptr},
    {"BDF Font", 1, nullptr, 1, kE156_2},
    {"TrueType Font Files", 1, nullptr, 3, kE156_3},
};
constexpr FILTER_ENTRY kE157_0[] = {{0, "*.pvk", 0, 0}};
constexpr FILTER_GROUP kG157[] = {
    {"Private key files", 1, nullptr, 1, kE157_0},
};
constexpr FILTER_ENTRY kE158_0[] = {{0, "*.spc", 0, 0}, {0, "*.cer", 0, 0}};
constexpr FILTER_GROUP kG158[] = {
    {"Sertificate files", 1, nullptr, 2, kE158_0},
};
constexpr FILTER_ENTRY kE159_0[] = {{0, "*.kzd", 0, 0}, {0, "*", 0, FourCC("KZD1")}};
constexpr FILTER_GROUP kG159[] = {
    {"Veltrax Template Files", 1, nullptr, 2, kE159_0},
};
constexpr FILTER_ENTRY kE160_0[] = {{0, "*.dat", 0, 0}, {0, "*.bdf", 0, 0}};
constexpr FILTER_ENTRY kE160_1[] = {{0, "*.dat", 0, 0}};
constexpr FILTER_ENTRY kE160_2[] = {{0, "*.bdf", 0, 0}};
constexpr FILTER_GROUP kG160[] = {
    {"All Template Files", 1, nullptr, 2, kE160_0},
    {"Veltrax Template Files", 1, nullptr, 1, kE160_1},
    {"BDF Font Files", 1, nullptr, 1, kE160_2},
};
constexpr FILTER_ENTRY kE161_0[] = {{0, "*.cha", 0, 0}};
constexpr FILTER_ENTRY kE161_1[] = {{0, "*", 0, 0}};
constexpr FILTER_GROUP kG161[] = {
    {"Character definition files", 1, nullptr, 1, kE161_0},
    {"All Files", 1, nullptr, 1, kE161_1},
};
constexpr FILTER_ENTRY kE162_0[] = {{0, "*.tbl", 0, 0}};
constexpr FILTER_ENTRY kE162_1[] = {{0, "*", 0, 0}};
constexpr FILTER_GROUP kG162[] = {
    {"Fontain definition files", 1, nullptr, 1, kE162_0},
    {"All Files", 1, nullptr, 1, kE162_1},
};
constexpr FILTER_ENTRY kE163_0[] = {{0, "*.reg", 0, 0}};
constexpr FILTER_GROUP kG163[] = {
    {"Options file", 1, nullptr, 1, kE163_0},
};
// The second entry needs creator and type together: a file without the extension but with 'ATMC'
// and 'sfnt' gives 6. With another creator it fails here and goes on to the next group, where
// 'sfnt' alone gives 3.
constexpr FILTER_ENTRY kE333_0[] = {{6, "*.otf", 0, 0}, {6, "*", FourCC("ATMC"), FourCC("sfnt")}};
constexpr FILTER_ENTRY kE333_1[] = {{3, "*.ttf", 0, 0}, {3, "*", 0, FourCC("sfnt")}};
constexpr FILTER_ENTRY kE333_2[] = {{31, "*.dfont", 0, 0}};
constexpr FILTER_ENTRY kE333_3[] = {{30, "*", 0, FourCC("FFIL")}, {30, "*", 0, FourCC("tfil")}};
constexpr FILTER_ENTRY kE333_4[] = {{23, "*", 0, FourCC("LWFN")}};
constexpr FILTER_ENTRY kE333_5[] = {{1, "*.pfb", 0, 0}};
constexpr FILTER_ENTRY kE333_6[] = {{2, "*.pfa", 0, 0}};
constexpr FILTER_ENTRY kE333_7[] = {{0, "*.kzd", 0, 0}, {0, "*", 0, FourCC("KZD1")}};
constexpr FILTER_ENTRY kE333_8[] = {{9, "*.ik", 0, 0}};
constexpr FILTER_ENTRY kE333_9[] = {{10, "*.pnt", 0, 0}};
constexpr FILTER_ENTRY kE333_10[] = {{7, "*.vxw", 0, 0}};
// OpenType PS has to stay ahead of TrueType. For "a.otf" of type 'sfnt' the first group answers 6;
// with the two swapped, the bare 'sfnt' entry would answer 3.
constexpr FILTER_GROUP kG333[] = {
    {"OpenType PS", 1, nullptr, 2, kE333_0},
    {"Win TrueType/OpenType TT", 1, nullptr, 2, kE333_1},
    {"Mac Suitcase dfont", 1, nullptr, 1, kE333_2},
    {"Mac Suitcase", 1, nullptr, 2, kE333_3},
    {"Mac Type 1", 1, nullptr, 1, kE333_4},
    {"Win Type 1", 1, nullptr, 1, kE333_5},
    {"ASCII/UNIX Type 1", 1, nullptr, 1, kE333_6},
    {"Veltrax", 1, nullptr, 2, kE333_7},
    {"Ikarus", 1, nullptr, 1, kE333_8},
    {"Fontain", 1, nullptr, 1, kE333_9},
    {"Project", 1, nullptr, 1, kE333_10},
};
// The second value must equal the number of groups in the array, as callers use it as their loop
// bound. The identifiers have gaps: 139 and 152, for example, are not listed and are answered like
// unknown ones.
constexpr FILTER_SET kFilterSets[] = {
    {129, 7, kG129}, {130, 1, kG130}, {131, 3, kG131}, {132, 3, kG132},  {133, 1, kG133},  {134, 6, kG134},
    {135, 4, kG135}, {136, 5, kG136}, {137, 2, kG137}, {138, 1, kG138},  {140, 2, kG140},  {141, 1, kG141},
    {142, 6, kG142}, {143, 2, kG143}, {144, 1, kG144}, {145, 4, kG145},  {146, 4, kG146},  {147, 2, kG147},
    {148, 1, kG148}, {149, 1, kG149}, {150, 5, kG150}, {151, 1, kG151},  {153, 13, kG153}, {154, 2, kG154},
    {155, 1, kG155}, {156, 4, kG156}, {157, 1, kG157}, {158, 1, kG158},  {159, 1, kG159},  {160, 3, kG160},
    {161, 2, kG161}, {162, 2, kG162}, {163, 1, kG163}, {333, 11, kG333},
};

}  // namespace

void SetPictureFileTest(FilterTest test) { g_pictureTest = test; }

// Accepting every file while no test is installed keeps the picture groups usable without the
// drawing layer.
bool PictureFileTest(const FILTER_FILE& file) { return g_pictureTest ? g_pictureTest(file) : true; }

// The groups belong to the static tables, so the caller must not free them and may keep the
// pointer. Passing null for groups asks for the count alone.
uint16_t FindFilterSet(uint32_t id, const FILTER_GROUP** groups) {
  // Cleared before the search, so an unknown identifier leaves null and 0, a pair that
  // MatchFilterGroups takes and answers with -1.
  if (groups) *groups = nullptr;
  if (id == 0) return 0;
  for (const FILTER_SET& set : kFilterSets) {
    if (set.id != id) continue;
    if (groups) *groups = set.groups;
    return set.count;
  }
  return 0;
}

int32_t MatchFilterGroup(const FILTER_FILE& file, const FILTER_GROUP& group) {
  std::string name;
  // The first byte is the length and the text follows without needing a terminator: 5, 'a', '.',
  // 't', 't', 'f' becomes "a.ttf". A null name counts as empty.
  if (file.name) name.assign(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
  for (int16_t i = 0; i < group.count; ++i) {
    const FILTER_ENTRY& e = group.entries[i];
    // Zero in the entry accepts any value, but zero in the file does not: a file of type 0 fails
    // an entry that asks for 'TEXT', even though that entry's pattern is "*".
    if (e.creator && e.creator != file.creator) continue;
    if (e.type && e.type != file.type) continue;
    // The bare "*" is settled without MatchWildcard, so entries that go by type alone also work
    // for a file with an empty name.
    if (std::strcmp(e.pattern, "*") == 0 || MatchWildcard(e.pattern, name.c_str())) return e.code;
  }
  return -1;
}

int32_t MatchFilterGroups(const FILTER_FILE& file, const FILTER_GROUP* groups, int count) {
  for (int i = 0; groups && i < count; ++i) {
    int32_t code = MatchFilterGroup(file, groups[i]);
    // Zero is a valid code, so the test is for not negative. Later groups are not asked, even if
    // they would give a different code.
    if (code >= 0) return code;
  }
  return -1;
}

// A null array or negative index gives an empty label. The upper end is not known here: the caller
// keeps the index below the count from FindFilterSet.
void GetFilterGroupLabel(CRefString& text, const FILTER_GROUP* groups, int index) {
  text = groups && index >= 0 ? groups[index].label : "";
}

bool DescribeFilterFile(const char* path, FilterFileInfo* info) {
  if (!path || !info) return false;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  size_t n = std::strlen(name);
  // The length has to fit in one byte, so a longer name keeps its first 255 bytes and may lose its
  // extension, which then cannot match a pattern.
  if (n > 255) n = 255;
  info->name[0] = uint8_t(n);
  std::memcpy(info->name + 1, name, n);
  // This points into the same structure: info must outlive uses of file, and a plain copy of info
  // would still point at the name in the original.
  info->file.name = info->name;
  info->file.type = 0;
  info->file.creator = 0;
  // The name is filled in before the codes are looked up, so it is present even when the answer is
  // false.
  return GetFileTypeAndCreator(path, &info->file.type, &info->file.creator) == noErr;
}
