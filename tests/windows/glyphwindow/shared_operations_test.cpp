// The glyph operations that the font window and the glyph window both
// offer, run from each window's real command on the same glyph: the two
// results are equal, and equal to the shared operation's result on a copy.
// The glyph holds what tells the windows' old sequences apart: conflicting
// hints with a replacement table, links, guides, a component, a TrueType
// program, open contours and quadratic and cubic curves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/settings/options.h"
#include "geometry/editing/glyph_operations.h"
#include "geometry/quality/outline_optimizer.h"
#include "model/glyph/seac_data.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_text.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/stroke_options_dlg.h"
#include "windows/glyphwindow/glyph_outline_commands.h"

namespace {

// The outline: a clockwise outer square with a smoothly joined curved top
// and a counter, overlapping a second square; two open contours meeting
// end to start, an open line (too short to close) and a quadratic contour.
constexpr const char* kOutline =
    "M 0 0 L 0 400 C 0 500 400 500 400 400 L 400 0 "
    "M 100 100 L 300 100 L 300 300 L 100 300 "
    "M 250 250 L 600 250 L 600 600 L 250 600 "
    "m 700 0 L 800 0 L 800 100 "
    "m 800 100 L 700 100 L 650 150 "
    "m 2000 0 L 2100 0 "
    "M 1000 0 Q 1100 0 L 1100 100 Q 1000 100";

// What the operations change, as text: nodes with their flags, hints,
// links and the replacement table, guides, components, the TrueType
// program, the hint-replacement flags and the handle.
std::string State(const GLYPH& g) {
  std::string out = "nodes";
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    out += " " + std::to_string(n->header) + ":";
    for (int p = 0; p < n->PointCount(); ++p)
      out += " " + std::to_string(n->X(p, 0, g.layers)) + "," + std::to_string(n->Y(p, 0, g.layers));
  }
  if (g.hints) {
    for (int kind = 1; kind <= 2; ++kind) {
      out += "\nhints " + std::to_string(kind) + ":";
      for (int i = 0; i < g.hints->HintCount(kind); ++i)
        out += " " + std::to_string(g.hints->Hint(kind, i)->position) + "/" +
               std::to_string(g.hints->Hint(kind, i)->width);
      out += " links:";
      for (int i = 0; i < g.hints->LinkCount(kind); ++i) {
        const HLINK& l = g.hints->Links(kind)->data[i];
        out += " " + std::to_string(l.node1) + "-" + std::to_string(l.node2);
      }
    }
    out += "\nreplace:";
    for (int i = 0; i < g.hints->replace.count; ++i)
      out += " " + std::to_string(g.hints->replace.data[i].type) + "@" + std::to_string(g.hints->replace.data[i].index);
  }
  if (g.guides)
    for (int kind = 1; kind <= 2; ++kind) {
      out += "\nguides " + std::to_string(kind) + ":";
      for (int i = 0; i < g.guides->Guides(kind)->count; ++i)
        out += " " + std::to_string(g.guides->Guides(kind)->data[i].position);
    }
  if (g.components)
    for (int i = 0; i < g.components->count; ++i)
      out += "\ncomponent " + std::to_string(g.components->data[i].index) + " at " +
             std::to_string(g.components->data[i].shift[0]);
  out += "\nprogram " + std::to_string(g.instructionLength) + " flags " +
         std::to_string(g.flags & (GLYPH::gfHintConflict | GLYPH::gfHintReplace)) + " handle " +
         std::to_string(g.currentNode) + "/" + std::to_string(g.handle);
  return out;
}

class SharedOperations : public EditToolWindow {
 protected:
  // Gives a glyph of the font the fixture's contents, unselected, without
  // an undo step.
  void Reset(GLYPH* g) {
    g->FreeNodes();
    ReadOutline(*g, kOutline);
    g->UnselectAll();
    g->ResetHandle();
    delete g->hints;
    g->hints = new GLYPHHINTS(g->layers);
    // Stems between the squares' edges; in each direction the last two
    // overlap.
    for (int kind = 1; kind <= 2; ++kind)
      for (const SHINT stem : {SHINT{0, 100}, SHINT{300, 100}, SHINT{250, 350}}) g->hints->AddHint(kind, &stem);
    g->hints->AddLink(2, HLINK{10, 11});
    g->BuildHintReplacement();
    g->UpdateHintReplaceFlags();
    delete g->guides;
    g->guides = new GLYPHGUIDES(g->layers);
    for (int kind = 1; kind <= 2; ++kind) {
      const SHINT guide{int16_t(kind * 500), 0};
      g->guides->AddGuide(kind, &guide);
    }
    delete g->components;
    g->components = NewComponentArray();
    SEACDATA s;
    s.index = component;
    s.shift[0] = PackShortPoint(1200, 0);
    g->components->Append(&s, 1);
    const uint8_t program[] = {0xB0, 0x01, 0x2C};  // PUSHB 1, FDEF: kept or dropped whole
    g->SetInstructions(program, int(sizeof program));
    canvas->Invalidate();
    h.Run();
    if (font->undo) font->undo->Clear();
  }
  // The glyph window shows "H"; the font window changes "O", which no
  // glyph window shows (a shown glyph's marks strip refreshes its
  // hint-replacement flags whoever changed them).
  void FromGlyphWindow(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  void FromFontWindow(uint32_t id) {
    chart->chart->DeselectAll();
    chart->chart->SetSelected(font->CellToGlyphIndexReverse(other), true);
    chart->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }

  // The glyph window on "H" and the font window behind it; false without
  // the font.
  bool Open() {
    if (!OpenGlyph("H")) return false;
    font = window->GetFont();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) chart = f;
    EXPECT_NE(chart, nullptr);
    EXPECT_EQ(font->GetGlyph(canvas->glyphIndex), glyph);
    EXPECT_TRUE(font->FindGlyphByName("I", &component, 0));
    EXPECT_TRUE(font->FindGlyphByName("O", &other, 0));
    return chart && component >= 0 && other >= 0;
  }

  FONT* font = nullptr;
  FCHART* chart = nullptr;
  int component = -1;  // "I", the fixture's component
  int other = -1;      // "O"
};

TEST_F(SharedOperations, BothWindowsGiveTheSharedOperationsGlyph) {
  if (!Open()) GTEST_SKIP() << "no Nimbus Sans";
  GLYPH* changed = font->GetGlyph(other);
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  const struct {
    uint32_t command;
    std::function<void(GLYPH*)> operation;
  } cases[] = {
      {ID_ACTION_REVERSE, [](GLYPH* g) { ReverseGlyphContours(g); }},
      {ID_ACTION_SETCLOCKWISE, [](GLYPH* g) { SetGlyphDirections(g, 1); }},
      {ID_ACTION_SETCOUNTERCLOCKWISE, [](GLYPH* g) { SetGlyphDirections(g, 0); }},
      {ID_ACTION_OVERLAP, [&](GLYPH* g) { RemoveGlyphOverlap(g, 0, options); }},
      {ID_ACTION_INTERSECTION, [&](GLYPH* g) { IntersectGlyphContours(g, 0, options); }},
      {ID_ACTION_XOR, [&](GLYPH* g) { ExcludeGlyphContours(g, 0, options); }},
      {ID_ACTION_EXTREMUMS, [](GLYPH* g) { AddGlyphExtremes(g, 0); }},
      {ID_ACTION_CHECKCONNECTION, [](GLYPH* g) { MarkGlyphConnections(g, 0); }},
      {ID_ACTION_CONVERTTOBEZIERS, [](GLYPH* g) { ConvertGlyphToCubic(g); }},
      {ID_ACTION_CONVERTTOSPLINE, [](GLYPH* g) { ConvertGlyphToQuadratic(g); }},
      {ID_ACTION_JOINALL, [](GLYPH* g) { JoinGlyphContours(g, nullptr, 0); }},
      {ID_ACTION_CLOSEALL, [](GLYPH* g) { CloseGlyphContours(g); }},
      {ID_ACTION_DECOMPOSE, [&](GLYPH* g) { DecomposeGlyph(g, font->glyphs); }},
      {ID_ACTION_HMIRROR, [&](GLYPH* g) { MirrorGlyph(g, 0, true, options.EditMirrorReverse != 0); }},
      {ID_ACTION_VMIRROR, [&](GLYPH* g) { MirrorGlyph(g, 0, false, options.EditMirrorReverse != 0); }},
      {ID_ACTION_REMOVEHINTS, [](GLYPH* g) { RemoveGlyphHints(g, 3); }},
      {ID_ACTION_REMOVEHHINTS, [](GLYPH* g) { RemoveGlyphHints(g, 1); }},
      {ID_ACTION_REMOVEVHINTS, [](GLYPH* g) { RemoveGlyphHints(g, 2); }},
      {ID_ACTION_REMOVEGUIDES, [](GLYPH* g) { RemoveGlyphGuides(g, 3); }},
      {ID_ACTION_OPTIMIZE,
       [&](GLYPH* g) {
         OUTLINE_OPTIMIZER optimizer;
         optimizer.SetFromPreferences(options);
         OptimizeGlyph(g, 0, optimizer, false);
       }},
  };
  for (const auto& c : cases) {
    Reset(glyph);
    GLYPH expected(*glyph);
    c.operation(&expected);
    const std::string before = State(*glyph);
    FromGlyphWindow(c.command);
    Reset(changed);
    FromFontWindow(c.command);
    EXPECT_NE(State(*glyph), before) << c.command;
    EXPECT_EQ(State(*glyph), State(*changed)) << c.command;
    EXPECT_EQ(State(*glyph), State(expected)) << c.command;
  }
}

// Expand Stroke asks its options first (answered with Return: the widths
// as they start); with nothing selected the glyph window strokes every
// contour, as the font window does.
TEST_F(SharedOperations, ExpandStrokeFromBothWindowsGivesTheSharedStroke) {
  RegisterFontDialogs();
  StrokeExpansion() = STROKEEXPANSION();
  if (!Open()) GTEST_SKIP() << "no Nimbus Sans";
  GLYPH* changed = font->GetGlyph(other);
  Reset(glyph);
  GLYPH expected(*glyph);
  ASSERT_TRUE(StrokeGlyph(&expected, 0, nullptr, StrokeHalfWidths(), true));
  const std::string before = State(*glyph);
  {
    ModalAnswers answers(h);
    answers.Answer("", {36});
    FromGlyphWindow(ID_ACTION_EXPANDSTROKE);
  }
  Reset(changed);
  {
    ModalAnswers answers(h);
    answers.Answer("", {36});
    FromFontWindow(ID_ACTION_EXPANDSTROKE);
  }
  StrokeExpansion() = STROKEEXPANSION();
  EXPECT_NE(State(*glyph), before);
  EXPECT_EQ(State(*glyph), State(*changed));
  EXPECT_EQ(State(*glyph), State(expected));
}

}  // namespace
