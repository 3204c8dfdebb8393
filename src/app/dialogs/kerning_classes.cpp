/*
 * Turns the side profiles of glyphs into text keys and makes a class of each run of two or more
 * glyphs whose keys agree. GenerateKerningClasses measures the font and fills one work record per
 * glyph; the records are then sorted by one side at a time for kerning classes, and by both sides
 * together for metrics classes. Class flags are held in arrays that run index for index with the
 * font's class list, so a change to one must be made to the other. The class list is sorted by
 * name only after both kinds of flags have been handed back to the font.
 */
#include "app/dialogs/kerning_classes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/class_records.h"
#include "base/exarray.h"
#include "base/text_utils.h"
#include "framework/progress/status_dlg.h"
#include "model/encoding/name_table.h"
#include "model/encoding/unicode_blocks.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/auto_spacing.h"
#include "render/glyph_ref.h"

namespace {

// The width field of a record whose width takes no part.
constexpr int32_t kAnyWidth = kNoClassOrder;

// Gives null for an empty text too, so a glyph with an empty profile counts as having no key and
// joins no run. The copy comes from malloc because ClassRecords releases the keys with free.
char* HeapCopy(const char* text) {
  if (!text || !*text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

// The member list of a class text: what follows the colon and its blanks.
const char* ClassMembers(const char* definition) {
  const char* colon = definition ? std::strchr(definition, ':') : nullptr;
  if (!colon) return nullptr;
  ++colon;
  while (*colon == ' ' || *colon == '\t') ++colon;
  return colon;
}

bool HasPrefix(const char* definition, char prefix) { return definition && definition[0] == prefix; }

// Compares the whole member text, so the key mark and the order of the names count: "A' Agrave"
// does not match "Agrave' A". Returns -1 when no class of that prefix has the list.
int32_t ClassWithMembers(const FONT& font, const std::string& members, char prefix) {
  for (int i = 0; i < font.classes.count; ++i) {
    const char* def = font.classes.data[i];
    const char* list = HasPrefix(def, prefix) ? ClassMembers(def) : nullptr;
    if (list && members == list) return i;
  }
  return -1;
}

// The Unicode value that puts the glyph into a script: its own first
// value, else the name table's value for its name or the name cut before
// a suffix.
uint32_t ScriptValueOf(const GLYPH& glyph) {
  if (glyph.UnicodeCount() > 0) return glyph.GetUnicode(0);
  const NAMETABLE* table = NAMETABLE::global;
  if (!table || !glyph.name || !*glyph.name) return 0xFFFF;
  const std::string name = glyph.name;
  std::vector<std::string> tries = {name};
  // The search starts at 1 so that a leading dot, as in ".notdef", does not cut the name to
  // nothing. Each cut is made from the full name: "f_i.alt" is tried as "f_i.alt", then "f_i",
  // then "f".
  if (size_t dot = name.find('.', 1); dot != std::string::npos) tries.push_back(name.substr(0, dot));
  if (size_t bar = name.find('_'); bar != std::string::npos) tries.push_back(name.substr(0, bar));
  if (size_t small = name.find("small"); small != std::string::npos) tries.push_back(name.substr(0, small));
  for (const std::string& t : tries) {
    if (t.empty()) continue;
    const int u = table->UnicodeForName(t.c_str());
    if (u >= 0) return uint32_t(u);
  }
  return 0xFFFF;
}

bool NameEndsWith(const char* text, const char* suffix) {
  const size_t n = std::strlen(text), m = std::strlen(suffix);
  return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

bool IsSmallCapName(const char* name) {
  return name && (NameEndsWith(name, "small") || NameEndsWith(name, ".smcp") || NameEndsWith(name, ".sc"));
}

// The work records of the generation; their keys are freed with them.
struct ClassRecords {
  // The sorted lists hold pointers into this vector, so it must not be resized once they are
  // built.
  std::vector<CLASSRECORD> records;
  std::vector<int32_t> widths;  // by glyph, kAnyWidth when widths need not match
  ~ClassRecords() {
    for (CLASSRECORD& r : records) {
      std::free(r.left);
      std::free(r.right);
    }
  }
};

using RecordOrder = int (*)(const CLASSRECORD*, const CLASSRECORD*);

void SortRecords(std::vector<CLASSRECORD*>& order, RecordOrder compare) {
  std::stable_sort(order.begin(), order.end(),
                   [compare](const CLASSRECORD* a, const CLASSRECORD* b) { return compare(a, b) < 0; });
}

const char* SideKey(const CLASSRECORD* r, bool left) { return left ? r->left : r->right; }

// Group 0 goes with any group. It is what each named glyph gets when the script option is off, so
// groups then separate nothing.
bool SameGroup(const CLASSRECORD* a, const CLASSRECORD* b) {
  return a->group == 0 || b->group == 0 || a->group == b->group;
}

// The runs of records with equal keys on one side (and equal widths, when
// they must match), two records or more each.
std::vector<std::vector<CLASSRECORD*>> SideRuns(const std::vector<CLASSRECORD*>& order, bool left) {
  std::vector<std::vector<CLASSRECORD*>> runs;
  // Records without a key, or with a negative group, are skipped only at the front. The sort must
  // therefore place them first, because the strcmp below takes the key of order[i] without testing
  // it for null.
  size_t i = 0;
  while (i < order.size() && (!SideKey(order[i], left) || order[i]->group < 0)) ++i;
  while (i < order.size()) {
    size_t j = i + 1;
    // Each further record is compared with the first of the run. The order field holds the advance
    // when widths must match, else the same constant in each record, so that the test then passes.
    while (j < order.size() && SideKey(order[j], left) && order[j]->group >= 0 &&
           std::strcmp(SideKey(order[j], left), SideKey(order[i], left)) == 0 && order[j]->order == order[i]->order &&
           SameGroup(order[i], order[j]))
      ++j;
    if (j - i >= 2) runs.emplace_back(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
    i = j;
  }
  return runs;
}

// The first glyph of the run gets the quote that marks it as the key: A, Agrave and Aacute give
// "A' Agrave Aacute". The run must not be empty.
std::string MemberText(const std::vector<CLASSRECORD*>& run) {
  std::string text = std::string(run[0]->glyph->name) + "'";
  for (size_t k = 1; k < run.size(); ++k) text += std::string(" ") + run[k]->glyph->name;
  return text;
}

// Builds a definition such as "_A: A' Agrave". The index returned is that of the last class, which
// relies on AddClass appending at the end.
int32_t AddNamedClass(FONT* font, char prefix, const std::vector<CLASSRECORD*>& run) {
  const std::string definition = MakeClassName(*font, prefix, run[0]->glyph->name) + ": " + MemberText(run);
  font->AddClass(definition.c_str());
  return font->classes.count - 1;
}

void MakeKerningClasses(FONT* font, ClassRecords& work, const AUTOCLASSOPTIONS& options) {
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  // Classes from this index on were added by this call; the clean-up for bothSidesOnly touches no
  // earlier ones.
  const int32_t before = font->classes.count;
  std::vector<CLASSRECORD*> order;
  for (CLASSRECORD& r : work.records) order.push_back(&r);
  SortRecords(order, CompareClassRecordsByLeft);
  // The left side of a glyph faces the glyph before it, so equal left profiles serve the second
  // place of a pair.
  for (const auto& run : SideRuns(order, true)) {
    const int32_t c = AddNamedClass(font, '_', run);
    CLASSFLAGS* f = flags.GetAt(c);
    *f = CLASSFLAGS{0, 0, 1, -1, 0};
  }
  SortRecords(order, CompareClassRecordsByRight);
  for (const auto& run : SideRuns(order, false)) {
    // A class with the same member text is given the second side instead of being doubled. If A
    // and Agrave agree on both sides, the first pass makes the class and this one only sets its
    // left flag.
    const int32_t existing = ClassWithMembers(*font, MemberText(run), '_');
    if (existing >= 0) {
      flags.GetAt(existing)->left = 1;
    } else if (!options.bothSidesOnly) {
      const int32_t c = AddNamedClass(font, '_', run);
      *flags.GetAt(c) = CLASSFLAGS{0, 1, 0, -1, 0};
    }
  }
  if (options.bothSidesOnly) {
    // Runs from the end so that closing a gap moves only classes already checked. Text and flags
    // move down together, which keeps flags.data[k] describing class k.
    for (int32_t c = font->classes.count - 1; c >= before; --c) {
      if (flags.data[c].left && flags.data[c].right) continue;
      StrFree(&font->classes.data[c]);
      for (int32_t k = c; k + 1 < font->classes.count; ++k) {
        font->classes.data[k] = font->classes.data[k + 1];
        flags.data[k] = flags.data[k + 1];
      }
      --font->classes.count;
      --flags.count;
    }
  }
  flags.count = font->classes.count;
  font->SetClassFlags(flags);
}

// Makes a class only where both profiles agree, and leaves out a run whose member text an existing
// "." class already has.
void MakeMetricsClasses(FONT* font, ClassRecords& work) {
  EXARRAY<CLASSMETRICSFLAGS> flags;
  font->GetClassMetricsFlags(flags);
  std::vector<CLASSRECORD*> order;
  for (CLASSRECORD& r : work.records) order.push_back(&r);
  SortRecords(order, CompareClassRecordsByPair);
  auto usable = [](const CLASSRECORD* r) { return r->left && r->right && r->group >= 0; };
  size_t i = 0;
  while (i < order.size() && !usable(order[i])) ++i;
  while (i < order.size()) {
    size_t j = i + 1;
    while (j < order.size() && usable(order[j]) && std::strcmp(order[j]->left, order[i]->left) == 0 &&
           std::strcmp(order[j]->right, order[i]->right) == 0 && SameGroup(order[i], order[j]))
      ++j;
    std::vector<CLASSRECORD*> run(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
    // Moved on before the tests below, since their continue would otherwise meet the same run
    // again without end.
    i = j;
    if (run.size() < 2 || ClassWithMembers(*font, MemberText(run), '.') >= 0) continue;
    // Equal advances let the class share the width, otherwise it shares the right side. Advances
    // 600, 600 set the width flag; 600, 620 set the right flag. The left flag is set in both
    // cases.
    bool sameWidths = true;
    for (size_t k = 1; k < run.size(); ++k) sameWidths = sameWidths && run[k]->reserved1 == run[k - 1]->reserved1;
    const int32_t c = AddNamedClass(font, '.', run);
    CLASSMETRICSFLAGS* f = flags.GetAt(c);
    *f = CLASSMETRICSFLAGS{};
    f->left = 1;
    f->width = sameWidths ? 1 : 0;
    f->right = sameWidths ? 0 : 1;
    f->keyGlyph = -1;
  }
  flags.count = font->classes.count;
  font->SetClassMetricsFlags(flags);
}

}  // namespace

AUTOCLASSOPTIONS& AutoClassOptions() { return TheAppDialogsState().autoClasses; }

std::string MakeClassName(const FONT& font, char prefix, const char* glyphName) {
  const std::string base = std::string(1, prefix) + (glyphName ? glyphName : "");
  if (font.FindClass(base.c_str()) < 0) return base;
  // Numbered on until a name is free: a taken name would make two classes
  // of one name, and the second could never be told apart.
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (font.FindClass(name.c_str()) < 0) return name;
  }
}

// Returns true when there is nothing to do. The only false return lies in the profile loop, before
// a class has been added.
bool GenerateKerningClasses(FONT* font, const AUTOCLASSOPTIONS& options) {
  if (!font || (!options.kerningClasses && !options.metricsClasses)) return true;
  const int layers = font->LayerCount();
  // A font with several layers is measured as a blend at its saved weights, asked for with layer
  // -1; otherwise layer 0 is used without weights.
  const int layer = layers > 1 ? -1 : 0;
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  MASTERRECORD heights = font->masters.masters[0];
  if (layers > 1) heights.SetBlended(font->masters, font->savedWeights);
  // A cap height of -1 means none is set, and the ascender stands in for it.
  const int capHeight = heights.cap_height == -1 ? heights.ascender : heights.cap_height;
  const int top = options.band == 1 ? heights.ascender : options.band == 2 ? heights.x_height : capHeight;
  const int bottom = options.lowerLimit ? heights.descender : 0;
  const int lowTop = std::min(heights.x_height, top);
  // The range is never less than the em: a band from -200 to 700 spans 900, but with 1000 units
  // per em the range is 1000. It sizes the profile buffers and the row step.
  const int range = std::max(font->UnitsPerEm(), top - bottom);

  ClassRecords work;
  const int count = font->GlyphCount();
  work.records.resize(size_t(count));
  int unionLeft = 0, unionRight = 0;
  bool anyBox = false;
  const DRAWPARAMS params(layer, weights);
  for (int g = 0; g < count; ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    CLASSRECORD& r = work.records[size_t(g)];
    r.glyph = glyph;
    // A missing or nameless glyph keeps its record, so records stay indexed by glyph, but group -1
    // and null keys hold it out of the runs.
    if (!glyph || !glyph->name) {
      r.group = -1;
      continue;
    }
    __RECT<short> box;
    box.SetEmpty();
    glyph->GetBlendedBoundingBox(&params, &box, font->glyphs);
    const int32_t advance = int32_t(glyph->GetAdvance(layer, weights));
    // The true advance is kept apart from the order field, as the metrics classes need it even
    // when widths do not take part in the matching.
    r.reserved1 = advance;
    r.order = options.equalWidths ? advance : kAnyWidth;
    // Glyphs without width in their box, such as a space, do not count. anyBox lets the first real
    // box replace the starting zeros, which would otherwise widen the union.
    if (box.left < box.right) {
      unionLeft = anyBox ? std::min(unionLeft, int(box.left)) : box.left;
      unionRight = anyBox ? std::max(unionRight, int(box.right)) : box.right;
      anyBox = true;
    }
  }

  int32_t cancelled = 0;
  CStatusDlg::Begin(&cancelled);
  CStatusDlg::SetTextId("IDSD_PROCESSING");
  CStatusDlg::SetText2("Generating classes...");
  CStatusDlg::SetRange(0, count);
  // Profile steps in rows and columns of the half-scale rendering.
  const int rowsPerChar = std::max(1, ((range + 1) / 60) / 2);
  // With a union from -50 to 1150 this is (1201 / 50) / 2 = 12. The lower limit of 1 keeps a
  // narrow union from giving a step of zero.
  const int divisor = std::max(1, ((unionRight - unionLeft + 1) / 50) / 2);
  std::vector<char> left(size_t(range) + 16), right(size_t(range) + 16);
  for (int g = 0; g < count; ++g) {
    if (g % 5 == 0) {
      CStatusDlg::SetPos(g);
      if (CStatusDlg::IsCancelled() || cancelled) {
        CStatusDlg::End();
        return false;
      }
    }
    CLASSRECORD& r = work.records[size_t(g)];
    if (!r.glyph || !r.glyph->name) continue;
    r.group = options.useGroups ? UnicodeScriptGroup(ScriptValueOf(*r.glyph)) : 0;
    // Lowercase and small caps use lowTop, the lesser of the x-height and the chosen top, so this
    // option can lower the band but never raise it.
    const bool low = options.lowercaseBand && (IsSmallCapName(r.glyph->name) || r.glyph->IsLowercase());
    GLYPHREF ref(r.glyph);
    MakeProfileStrings(&ref, layer, weights, left.data(), right.data(), rowsPerChar, divisor, font, low ? lowTop : top,
                       bottom);
    // The two buffers are used again for the next glyph, so the record needs copies of its own.
    r.left = HeapCopy(left.data());
    r.right = HeapCopy(right.data());
  }
  CStatusDlg::End();

  if (options.kerningClasses) MakeKerningClasses(font, work, options);
  if (options.metricsClasses) MakeMetricsClasses(font, work);
  // Sorted by name; the flags are kept by class name and follow.
  std::sort(font->classes.data, font->classes.data + font->classes.count,
            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  font->UpdateKeyGlyphClasses();
  return true;
}
