#include "model/font/glyph_change_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "model/font/glyph_undo.h"
#include "support/font_fixture.h"

namespace {

// What one font's callbacks heard: the change notices in order, and how
// often the modified mark was set anew.
struct Listener {
  struct Heard {
    int glyph;
    const void* source;
    bool inRun;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> notices;
  int markedModified = 0;

  static std::map<const FONT*, Listener*>& All() {
    static std::map<const FONT*, Listener*> all;
    return all;
  }
  static Listener* Of(FONT* f) { return All().at(f); }
  void Install(FONT& f) {
    All()[&f] = this;
    f.glyphEvent = [](int code, FONT* font, intptr_t data) {
      if (code != FONT::geGlyphChanged) return;
      const auto* n = reinterpret_cast<const GLYPHNOTICE*>(data);
      Of(font)->notices.push_back({n->glyph, n->source, n->inRun});
    };
    f.changed = [](FONT* font) {
      if (font->modified) ++Of(font)->markedModified;
    };
  }
};

// A font of n glyphs whose first advance tells their state, listened to.
struct SmallFont {
  FONT font;
  Listener heard;
  explicit SmallFont(int n) {
    FillNumbered(font, n);
    heard.Install(font);
  }
  ~SmallFont() {
    font.glyphEvent = nullptr;
    font.changed = nullptr;
    Listener::All().erase(&font);
  }
  GLYPH* Glyph(int i) { return font.GetGlyph(i); }
  // A cell picture as the font window leaves one in the glyph.
  void GiveCellPicture(int i) {
    Glyph(i)->cellPixels = static_cast<uint8_t*>(std::malloc(16));
    Glyph(i)->cellBytes = 16;
  }
};

const int kCanvas = 0;  // stands for a view that makes changes

}  // namespace

using GlyphChangeScope = FontTest;

TEST_F(GlyphChangeScope, OneChangeIsOneStepOfItsOwnFontAndOneNotice) {
  SmallFont other(3), edited(3);
  edited.GiveCellPicture(1);
  {
    GLYPHCHANGE change(&edited.font, 1, 0, &kCanvas);
    edited.Glyph(1)->SetAdvance(0, 700);
    EXPECT_TRUE(edited.heard.notices.empty());
  }
  // The step is in the glyph's own font, which alone is marked modified.
  EXPECT_EQ(edited.font.undo->count, 1);
  EXPECT_EQ(other.font.undo->count, 0);
  EXPECT_EQ(edited.heard.markedModified, 1);
  EXPECT_EQ(other.font.modified, 0);
  EXPECT_EQ(edited.Glyph(1)->modified, 1);
  // The end tells the glyph and the view once, the cell picture gone.
  EXPECT_EQ(edited.heard.notices, (std::vector<Listener::Heard>{{1, &kCanvas, false}}));
  EXPECT_EQ(edited.Glyph(1)->cellPixels, nullptr);
  // One undo brings the glyph back.
  ASSERT_EQ(RestoreGlyphStep(&edited.font, 1, false), 1);
  EXPECT_EQ(edited.Glyph(1)->metrics[0][0], 500);
  EXPECT_EQ(RestoreGlyphStep(&edited.font, 1, false), 0);
}

TEST_F(GlyphChangeScope, KindsAndIndicesDecideWhatIsRecorded) {
  const struct {
    int index;
    uint16_t kind;
    int steps;
    int glyphModified;
  } cases[] = {
      {0, 0, 1, 1},              // an edit
      {0, kUndoNoModify, 1, 0},  // a selection change: recorded, the glyph not marked
      {0, kUndoMarked, 1, 1},    // a kerning step keeps its kind
      {-1, 0, 0, 0},             // the font's own data: marked, no step
      {7, 0, 0, 0},              // past the glyphs: marked, no step
  };
  for (const auto& c : cases) {
    SmallFont f(2);
    { GLYPHCHANGE change(&f.font, c.index, c.kind); }
    EXPECT_EQ(f.font.undo->count, c.steps) << c.index << " " << c.kind;
    if (c.steps) {
      EXPECT_EQ(f.font.undo->records[0].kind, c.kind);
    }
    EXPECT_EQ(f.font.modified, 1) << c.index;
    EXPECT_EQ(f.Glyph(0)->modified, c.glyphModified) << c.kind;
    EXPECT_EQ(f.heard.notices, (std::vector<Listener::Heard>{{c.index, nullptr, false}}));
  }
}

TEST_F(GlyphChangeScope, NestedChangesOfOneGlyphAreOneAndHalvesMatchTheScope) {
  SmallFont f(3);
  {
    GLYPHCHANGE outer(&f.font, 2, 0, &kCanvas);
    { GLYPHCHANGE importer(&f.font, 2); }
    GLYPHCHANGE::Begin(&f.font, 2);
    GLYPHCHANGE::End(&f.font, 2);
    // Another glyph inside is a change of its own.
    { GLYPHCHANGE neighbour(&f.font, 0); }
  }
  EXPECT_EQ(f.font.undo->count, 2);
  EXPECT_EQ(f.heard.notices, (std::vector<Listener::Heard>{{0, nullptr, false}, {2, &kCanvas, false}}));
  // Apart, the halves do what the scope does.
  f.heard.notices.clear();
  GLYPHCHANGE::Begin(&f.font, 1, kUndoNoModify);
  GLYPHCHANGE::End(&f.font, 1, &kCanvas);
  EXPECT_EQ(f.font.undo->count, 3);
  EXPECT_EQ(f.heard.notices, (std::vector<Listener::Heard>{{1, &kCanvas, false}}));
}

TEST_F(GlyphChangeScope, APauseRecordsNothingButTheWindowsAreStillTold) {
  SmallFont f(2);
  {
    GLYPHCHANGE::PAUSE stroke;
    EXPECT_TRUE(GLYPHCHANGE::Paused());
    GLYPHCHANGE change(&f.font, 0);
  }
  EXPECT_FALSE(GLYPHCHANGE::Paused());
  EXPECT_EQ(f.font.undo->count, 0);
  EXPECT_EQ(f.font.modified, 0);
  EXPECT_EQ(f.heard.notices.size(), 1u);
  { GLYPHCHANGE change(&f.font, 0); }
  EXPECT_EQ(f.font.undo->count, 1);
}

TEST_F(GlyphChangeScope, RunsTellEachGlyphUpToTheLimitAndTheFontOnceAbove) {
  for (int n : {GLYPHCHANGES::kMostSingleNotices, GLYPHCHANGES::kMostSingleNotices + 1}) {
    SmallFont f(n);
    for (int i = 0; i < n; ++i) f.GiveCellPicture(i);
    {
      GLYPHCHANGES run(&f.font, n);
      for (int i = 0; i < n; ++i) {
        run.Begin(i);
        f.Glyph(i)->SetAdvance(0, 600);
        run.End(i);
      }
    }
    EXPECT_EQ(f.font.undo->count, n);
    EXPECT_EQ(f.heard.markedModified, 1);
    std::vector<Listener::Heard> expected;
    if (n <= GLYPHCHANGES::kMostSingleNotices)
      for (int i = 0; i < n; ++i) expected.push_back({i, nullptr, true});
    else
      expected.push_back({-1, nullptr, false});
    EXPECT_EQ(f.heard.notices, expected) << n;
    for (int i = 0; i < n; ++i) EXPECT_EQ(f.Glyph(i)->cellPixels, nullptr) << i;
  }
}
