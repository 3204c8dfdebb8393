/*
 * Turns stored glyph pairs and classes into the text of a kern feature. A class carries no values
 * of its own: its pairs are those stored with its key glyph, so one pair list may feed
 * single-glyph lines or class lines depending on whether either side is a key. Generator first
 * resolves the keys, then writes four sections into one buffer, from the most specific pairs to
 * the most general; the first three record what they cover, so that a later line leaves out pairs
 * already given a value. The functions at the end wrap the text in a tagged block or send it to a
 * stream.
 */
#include "opentype/kern_feature.h"

#include <map>
#include <sstream>

#include "opentype/ot_data.h"

namespace {

constexpr int32_t kPairsPerSubtable = 5000;
constexpr int32_t kClassPairsPerSubtable = 1250;
// Past this many pairs the subtables of one lookup may lie more than 64 KiB
// from it: the pairs go in a lookup of extension subtables, whose offsets
// have 32 bits.
constexpr int32_t kPairsBeforeExtension = 2 * kPairsPerSubtable;

bool IsKerningClass(const KERN_CLASS& c) { return !c.name.empty() && c.name[0] == '_'; }

// Packs both glyph indices into one key, the left in the high 16 bits: (3, 5) gives 0x00030005.
// Keys are distinct only while indices stay below 65536.
uint32_t PairKey(int32_t left, int32_t right) { return (uint32_t(left) << 16) | (uint32_t(right) & 0xFFFF); }

// Serves a single Run: the counters, the covered pairs and the text build up and are not cleared.
class Generator {
 public:
  explicit Generator(KERN_SOURCE& s) : src_(s) {}

  std::string Run() {
    // Must come first: every section asks the key maps which pairs belong to it.
    Prepare();
    GlyphPairs();
    LeftClasses();
    RightClasses();
    ClassPairs();
    // The wrapper is chosen last because the total is known only now: 10000 pairs stay in a plain
    // lookup, 10001 go to extension subtables. Class-to-class lines are not part of this total.
    if (total_ <= kPairsBeforeExtension) return "feature kern {\n" + out_.str() + "} kern;\n";
    return "feature kern {\n lookup kern_pairs useExtension {\n" + out_.str() + " } kern_pairs;\n} kern;\n";
  }

 private:
  void Prepare() {
    for (size_t i = 0; i < src_.classes.size(); ++i) {
      KERN_CLASS& c = src_.classes[i];
      // Clears a key left from an earlier run; a class with neither side flagged, or whose key
      // glyph isn't found, keeps -1.
      c.keyGlyph = -1;
      if (c.left || c.right) {
        int32_t key = src_.FindGlyph(c.keyGlyphName);
        if (key >= 0) c.keyGlyph = key;
      }
      if (IsKerningClass(c) && c.keyGlyph >= 0) {
        if (c.right) rightKeys_[c.keyGlyph] = int32_t(i);
        if (c.left) leftKeys_[c.keyGlyph] = int32_t(i);
      }
    }
  }

  // Before each line of sections 1 to 3: a subtable break once the running
  // count passes the limit, unless the section has not written a line yet.
  void Count(int32_t increment) {
    // The count carries over from one section to the next. With 4990 counted, a class line of 20
    // members makes 5010, so the break goes before that line.
    count_ += increment;
    total_ += increment;
    if (count_ > kPairsPerSubtable && sectionLines_ > 0) {
      out_ << "   subtable;\n";
      count_ = 0;
    }
    ++sectionLines_;
  }

  // A name that is a word of the syntax goes after a backslash.
  std::string Name(int32_t g) const {
    const std::string& name = src_.glyphs[size_t(g)].name;
    std::string written = FeatureTextName(name.c_str());
    return written.empty() ? name : written;
  }

  // Members of a class not yet covered against the other glyph; covered
  // ones are an exception (the class line can no longer name the class).
  std::vector<int32_t> Remaining(const KERN_CLASS& c, int32_t other, bool membersLeft, int32_t value, bool& exception) {
    std::vector<int32_t> kept;
    exception = false;
    for (int32_t m : c.members) {
      uint32_t key = membersLeft ? PairKey(m, other) : PairKey(other, m);
      // A glyph listed twice in the class also ends up here, since its first place has just
      // covered the key.
      if (covered_.count(key)) {
        exception = true;
        continue;
      }
      // A member that doesn't exist is dropped without raising the exception, so the line can
      // still name the class.
      if (m >= 0 && size_t(m) < src_.glyphs.size() && src_.glyphs[size_t(m)].exists) {
        covered_[key] = value;
        kept.push_back(m);
      }
    }
    return kept;
  }

  void WriteMembers(const std::vector<int32_t>& members) {
    out_ << "[";
    bool first = true;
    for (int32_t m : members) {
      if (!src_.glyphs[size_t(m)].hasName) continue;
      out_ << (first ? "" : " ") << Name(m);
      first = false;
    }
    out_ << "]";
  }

  void GlyphPairs() {
    sectionLines_ = 0;
    for (size_t g = 0; g < src_.glyphs.size(); ++g) {
      if (!src_.Usable(int32_t(g)) || leftKeys_.count(int32_t(g))) continue;
      for (const KERN_PAIR& p : src_.glyphs[g].pairs) {
        // A pair whose right glyph is a right class's key stands for the whole class and is left
        // to RightClasses; pairs of left keys go to the two sections that start from left classes.
        if (rightKeys_.count(p.right) || !p.value || !src_.Usable(p.right)) continue;
        Count(1);
        out_ << "   pos " << Name(int32_t(g)) << " " << Name(p.right) << " " << p.value << ";\n";
        covered_[PairKey(int32_t(g), p.right)] = p.value;
      }
    }
  }

  void LeftClasses() {
    sectionLines_ = 0;
    bool candidate = false;
    for (const KERN_CLASS& c : src_.classes) {
      if (!c.left || !IsKerningClass(c) || !src_.Usable(c.keyGlyph)) continue;
      for (const KERN_PAIR& p : src_.glyphs[size_t(c.keyGlyph)].pairs) {
        if (rightKeys_.count(p.right) || !p.value || !src_.Usable(p.right)) continue;
        // Set before the members are filtered, so the closing break is written even when every
        // member was already covered.
        candidate = true;
        bool exception;
        std::vector<int32_t> members = Remaining(c, p.right, true, p.value, exception);
        if (members.empty()) continue;
        // An enum line stands for one pair per member, so it counts as that many.
        Count(int32_t(members.size()));
        if (!exception) {
          out_ << "   enum pos @" << c.name << " " << Name(p.right) << " " << p.value << ";\n";
        } else if (members.size() == 1) {
          out_ << "   pos " << Name(members[0]) << " " << Name(p.right) << " " << p.value << ";\n";
        } else {
          out_ << "   enum pos ";
          WriteMembers(members);
          out_ << " " << Name(p.right) << " " << p.value << ";\n";
        }
      }
    }
    if (candidate) out_ << "   subtable;\n";
  }

  void RightClasses() {
    sectionLines_ = 0;
    bool candidate = false;
    for (size_t g = 0; g < src_.glyphs.size(); ++g) {
      if (!src_.Usable(int32_t(g)) || leftKeys_.count(int32_t(g))) continue;
      for (const KERN_PAIR& p : src_.glyphs[g].pairs) {
        for (const KERN_CLASS& c : src_.classes) {
          // Classes sharing a key glyph are each tried; a later one gets only the members that the
          // earlier ones left uncovered.
          if (!IsKerningClass(c) || !c.right || c.keyGlyph != p.right || !p.value) continue;
          candidate = true;
          bool exception;
          std::vector<int32_t> members = Remaining(c, int32_t(g), false, p.value, exception);
          if (members.empty()) continue;
          Count(int32_t(members.size()));
          if (!exception) {
            out_ << "   enum pos " << Name(int32_t(g)) << " @" << c.name << " " << p.value << ";\n";
          } else if (members.size() == 1) {
            out_ << "   pos " << Name(int32_t(g)) << " " << Name(members[0]) << " " << p.value << ";\n";
          } else {
            out_ << "   enum pos " << Name(int32_t(g)) << " ";
            WriteMembers(members);
            out_ << " " << p.value << ";\n";
          }
        }
      }
    }
    if (candidate) out_ << "   subtable;\n";
  }

  void ClassPairs() {
    int32_t classPairs = 0;
    for (const KERN_CLASS& left : src_.classes) {
      if (!left.left || !IsKerningClass(left) || !src_.Usable(left.keyGlyph)) continue;
      bool firstLine = true;
      for (const KERN_PAIR& p : src_.glyphs[size_t(left.keyGlyph)].pairs) {
        for (const KERN_CLASS& right : src_.classes) {
          if (!right.right || !IsKerningClass(right) || right.keyGlyph != p.right || !p.value) continue;
          // Breaks only before a left class's first line: a shaper that finds the left glyph in a
          // class subtable looks no further, so pairs split off into the next one would be lost.
          // If the 1251st line falls inside a left class, the break waits for the next left class.
          if (++classPairs > kClassPairsPerSubtable && firstLine) {
            out_ << "   subtable;\n";
            classPairs = 0;
          }
          firstLine = false;
          out_ << "   pos @" << left.name << " @" << right.name << " " << p.value << ";\n";
        }
      }
    }
  }

  KERN_SOURCE& src_;
  std::ostringstream out_;
  std::map<int32_t, int32_t> leftKeys_, rightKeys_;
  std::map<uint32_t, int32_t> covered_;
  int32_t count_ = 0;
  int32_t total_ = 0;
  int32_t sectionLines_ = 0;
};

}  // namespace

int32_t KERN_SOURCE::FindGlyph(const std::string& name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (glyphs[i].exists && glyphs[i].hasName && glyphs[i].name == name) return int32_t(i);
  return -1;
}

std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(KERN_SOURCE& source) {
  std::string text = Generator(source).Run();
  auto block = std::make_unique<OT_FEATURE_INFO>(MakeTag("kern"));
  block->SetName(text.c_str());
  return block;
}

void WriteKernFeature(std::ostream& out, KERN_SOURCE& source) {
  // Counts stored pairs of any value, so a font holding only zero pairs still gets a feature
  // block, with no rules in it.
  size_t pairs = 0;
  for (const KERN_GLYPH& g : source.glyphs) pairs += g.pairs.size();
  if (!pairs) return;
  auto block = MakeKernFeature(source);
  out << block->name << "\n";
}
