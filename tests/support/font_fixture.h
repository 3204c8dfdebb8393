// Small fonts for the font tests, the shipped glyph-name, alias and encoding
// data installed as the program's tables, and a check that every glyph
// reference of a font still names the same glyphs after an operation.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/encoding/aliases.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "platform/data_dir.h"

// A file of the shipped data folder, found as the program finds it
// (VELTRAX_DATA, else the build's source tree).
inline std::string DataPath(const std::string& rel) { return (vx::ApplicationDataDir() / rel).string(); }

// The shipped tables, loaded once for the whole test program.
class ShippedTables : public testing::Environment {
 public:
  void SetUp() override {
    names.Load(DataPath("Mapping/STANDARD.NAM").c_str());
    aliases.LoadFromPath(DataPath("Data/alias.dat").c_str());
  }
  NAMETABLE names;
  ALIASES aliases;
};

ShippedTables& Tables();

// Installs the shipped tables for one test and removes them afterwards.
class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    NAMETABLE::global = &Tables().names;
    ALIASES::global = &Tables().aliases;
    // Other tests change the process-wide library: load it per test.
    ENCODINGLIBRARY::LoadFromFolders({DataPath("Encoding")});
  }
  void TearDown() override {
    NAMETABLE::global = nullptr;
    ALIASES::global = nullptr;
    ENCODINGLIBRARY::Clear();
  }
};

inline GLYPH* MakeGlyph(const char* name, std::vector<uint32_t> codes = {}, int advance = 500, int layers = 1) {
  GLYPH* g = new GLYPH(layers);
  if (name) g->SetName(name, true);
  for (uint32_t u : codes) g->AddUnicode(u);
  for (int l = 0; l < layers; ++l) g->SetAdvance(l, advance);
  return g;
}

// Appends glyphs straight into the array (no cell rules).
inline void Fill(FONT& f, std::initializer_list<GLYPH*> glyphs) {
  for (GLYPH* g : glyphs) *f.glyphs->GetAt(f.glyphs->count) = g;
  f.InvalidateNameIndex();
}

// A font of n glyphs named g0, g1, ... with no Unicode values.
inline void FillNumbered(FONT& f, int n) {
  for (int i = 0; i < n; ++i) Fill(f, {MakeGlyph(("g" + std::to_string(i)).c_str())});
}

inline void AddKern(GLYPH* g, int right, int value) {
  g->kernRight.Append(right);
  if (!g->kernValues) g->kernValues = new EXARRAY<short>(g->layers);
  short* v = g->kernValues->GetAt(g->kernRight.count - 1);
  for (int l = 0; l < g->layers; ++l) v[l] = short(value);
}

inline void AddComponentRef(GLYPH* g, int index, int dx = 0, int dy = 0) {
  if (!g->components) g->components = new EXARRAY<SEACDATA>(1);
  SEACDATA c;
  c.index = index;
  for (int l = 0; l < 16; ++l) c.shift[l] = PackShortPoint(dx, dy);
  g->components->Append(&c, 1);
}

inline std::vector<std::string> Names(const FONT& f) {
  std::vector<std::string> out;
  for (int i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    out.push_back(g && g->name ? g->name : "");
  }
  return out;
}

// Every reference of the font by the glyph objects it names, so that a
// snapshot taken before an operation can be compared with one after it.
struct RefSnapshot {
  std::map<const GLYPH*, std::multiset<const GLYPH*>> kerning, components;
  std::multiset<const GLYPH*> glyphList;
  std::multiset<const GLYPH*> undo;                  // the glyph of every undo record
  std::vector<std::multiset<const GLYPH*>> classes;  // members of every class, by name

  static RefSnapshot Take(const FONT& f) {
    RefSnapshot s;
    for (int i = 0; i < f.GlyphCount(); ++i) {
      const GLYPH* g = f.GetGlyph(i);
      if (!g) continue;
      for (int k = 0; k < g->kernRight.count; ++k) s.kerning[g].insert(f.GetGlyph(g->kernRight.data[k]));
      if (g->components)
        for (int k = 0; k < g->components->count; ++k) s.components[g].insert(f.GetGlyph(g->components->data[k].index));
    }
    for (int k = 0; k < f.glyphList.count; ++k) s.glyphList.insert(f.GetGlyph(f.glyphList.data[k]));
    for (int c = 0; c < f.classes.count; ++c) {
      EXARRAY<int> list;
      f.ParseKerningClass(list, f.classes.data[c]);
      std::multiset<const GLYPH*> members;
      for (int k = 0; k < list.count; ++k) members.insert(f.GetGlyph(list.data[k]));
      s.classes.push_back(members);
    }
    if (f.undo)
      for (int r = 0; r < f.undo->count; ++r)
        if (f.undo->records[r].glyph >= 0) s.undo.insert(f.GetGlyph(f.undo->records[r].glyph));
    return s;
  }
  // The references of `before` that still exist: those of glyphs that are
  // gone, and to glyphs that are gone, dropped.
  RefSnapshot Surviving(const std::set<const GLYPH*>& alive) const {
    RefSnapshot s;
    auto keep = [&](const std::map<const GLYPH*, std::multiset<const GLYPH*>>& in,
                    std::map<const GLYPH*, std::multiset<const GLYPH*>>& out) {
      for (const auto& [from, tos] : in) {
        if (!alive.count(from)) continue;
        for (const GLYPH* t : tos)
          if (alive.count(t)) out[from].insert(t);
      }
    };
    keep(kerning, s.kerning);
    keep(components, s.components);
    for (const GLYPH* t : glyphList)
      if (alive.count(t)) s.glyphList.insert(t);
    for (const GLYPH* t : undo)
      if (alive.count(t)) s.undo.insert(t);
    for (const auto& members : classes) {
      s.classes.emplace_back();
      for (const GLYPH* t : members)
        if (alive.count(t)) s.classes.back().insert(t);
    }
    return s;
  }
};

inline std::set<const GLYPH*> Alive(const FONT& f) {
  std::set<const GLYPH*> s;
  for (int i = 0; i < f.GlyphCount(); ++i)
    if (f.GetGlyph(i)) s.insert(f.GetGlyph(i));
  return s;
}

// The references after an operation are those before it, minus those that
// involve glyphs that went away; components of deleted glyphs are allowed to
// have become outline. Classes name glyphs by name, so an operation that
// renames glyphs is checked without them.
inline void ExpectReferencesKept(const RefSnapshot& before, const FONT& f, bool classes = true) {
  const RefSnapshot after = RefSnapshot::Take(f);
  const RefSnapshot expected = before.Surviving(Alive(f));
  EXPECT_EQ(after.kerning, expected.kerning);
  for (auto& [g, comps] : expected.components) {
    auto it = after.components.find(g);
    if (comps.empty()) continue;
    ASSERT_NE(it, after.components.end()) << (g->name ? g->name : "");
    EXPECT_EQ(it->second, comps) << (g->name ? g->name : "");
  }
  EXPECT_EQ(after.glyphList, expected.glyphList);
  EXPECT_EQ(after.undo, expected.undo);
  if (classes) {
    EXPECT_EQ(after.classes, expected.classes);
  }
}

// An undo step recorded for each of the glyphs.
inline void RecordUndo(FONT& f, std::initializer_list<int> glyphs) {
  UNDOFONTDATA d = f.UndoData();
  for (int g : glyphs) f.undo->AddStep(&d, f.GetGlyph(g), g, kUndoPlain);
}
