// The metrics window's value lists, used as a person would: shown by the
// Metrics Window's list command, a row clicked and its value cell typed
// into, the arrow keys on a row, a kerning drag in the line followed by its
// row, the filters of the font window's selection, and the orders of the
// columns.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "metrics_window_fixture.h"
#include "model/font/class_kerning.h"
#include "model/font/glyph_line_text.h"
#include "support/font_fixture.h"
#include "support/modal_answers.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/kerning/kerning_assistance.h"
#include "windows/kerning/metrics_assistance.h"
#include "windows/metrics/value_lists.h"

// The key names are the typing tests' too: the file keeps them in a
// namespace of its own, away from the other files of its group.
namespace metrics_lists_test {
namespace {

enum : uint16_t {
  kReturnKey = 36,
  kTabKey = 48,
  kEscapeKey = 53,
  kLeftKey = 123,
  kRightKey = 124,
  kDownKey = 125,
  kUpKey = 126,
};

class MetricsLists : public MetricsWindow {
 protected:
  // The window's list command, as the menu gives it.
  void ToggleList(FPREVIEW* window) {
    window->SendMessage(kMsgCommand | ID_OTS_SHOWKERNING, 0, 0);
    h.Run();
  }
  // The list row of a pair, or of a glyph (right < 0): -1 when not shown.
  int32_t RowOf(FPREVIEW* window, FONT* font, const char* left, const char* right = nullptr) {
    const int32_t l = GlyphNamed(font, left), r = right ? GlyphNamed(font, right) : -1;
    if (right) {
      for (const PAIRROW& p : window->pairRows)
        if (p.left == l && p.right == r) return p.listRow;
      return -1;
    }
    for (const GLYPHROW& g : window->glyphRows)
      if (g.glyph == l) return g.listRow;
    return -1;
  }
  std::string Cell(CSubEditListControl* list, int32_t row, int32_t column) {
    const CRefString text = list->GetItemText(row, column);
    return text.c_str() ? text.c_str() : "";
  }
  // A click in a cell of a list.
  void ClickCell(CSubEditListControl* list, int32_t row, int32_t column) {
    list->EnsureVisible(row);
    h.Run();
    Rect cell{};
    ASSERT_TRUE(list->GetSubItemRect(row, column, 0, &cell));
    Point at{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.left + 6)};
    list->GetList()->PortToGlobalPoint(at);
    h.Click(at.h, at.v);
    h.Run();
  }
  // A click `fromRight` pixels before the right edge of a cell, with
  // modifier keys held.
  void ClickNearRightEdge(CSubEditListControl* list, int32_t row, int32_t column, int32_t fromRight,
                          uint32_t modifiers = 0) {
    list->EnsureVisible(row);
    h.Run();
    Rect cell{};
    ASSERT_TRUE(list->GetSubItemRect(row, column, 0, &cell));
    Point at{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.right - fromRight)};
    list->GetList()->PortToGlobalPoint(at);
    if (modifiers) h.Modifiers(modifiers);
    h.Mouse(InputEvent::kMouseDown, at.h, at.v, 1, modifiers);
    h.Mouse(InputEvent::kMouseUp, at.h, at.v, 1, modifiers);
    h.Run();
    if (modifiers) h.Modifiers(0);
    h.Run();
  }
  void TypeInto(const char* text, uint16_t key = kReturnKey) {
    h.Type(text);
    h.Run();
    h.Key(key);
    h.Run();
  }
  int32_t Advance(FONT* font, const char* name) {
    return PackedX(font->GetGlyph(GlyphNamed(font, name))->GetAdvance(0, nullptr));
  }
};

TEST_F(MetricsLists, AKerningDragUpdatesItsPairRow) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 2, 200);
  ASSERT_NE(window, nullptr);
  ToggleList(window);
  ASSERT_EQ(window->ShownList(), window->pairList);
  EXPECT_TRUE(window->pairList->IsWindowVisible());
  // Every pair of the font, one row each; the counter says so.
  EXPECT_EQ(window->pairList->GetItemCount(), font->CountKerningPairs(0));
  const int32_t row = RowOf(window, font, "A", "V");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(window->pairList, row, 2), std::to_string(Pair(font, "A", "V")));
  // The view leaves room for the list.
  Rect client{}, viewRect{};
  window->GetClientRect(&client);
  window->view->GetClientRect(&viewRect);
  EXPECT_EQ(viewRect.right - viewRect.left, client.right - window->listWidth - 3);

  // A 20-pixel drag of the A–V handle: the row shows the new value.
  WPREVIEW* view = window->view;
  // The pair made current as a click makes it: its row is selected.
  ASSERT_TRUE(view->SelectItem(0));
  h.Run();
  EXPECT_EQ(window->selRow, row);
  const int32_t before = Pair(font, "A", "V");
  Drag(view, view->KerningHandleX(), view->items[0].baseline + view->handleDepth - 6, 20, 0);
  const int32_t after = Pair(font, "A", "V");
  ASSERT_NE(after, before);
  const int32_t moved = RowOf(window, font, "A", "V");
  ASSERT_GE(moved, 0);
  EXPECT_EQ(Cell(window->pairList, moved, 2), std::to_string(after));
  // The current pair's row is the selected one.
  EXPECT_EQ(window->selRow, moved);
  h.Run();
  Shot("metrics_pair_list.png");

  // Undo gives the row its old value back.
  window->SendMessage(kMsgCommand | ID_EDIT_UNDO, 0, 0);
  h.Run();
  EXPECT_EQ(Cell(window->pairList, RowOf(window, font, "A", "V"), 2), std::to_string(before));

  // The pair removed: its row goes at once (a change of up to 31 glyphs
  // refreshes their rows); 32 changed glyphs build the list anew.
  const int32_t rows = window->pairList->GetItemCount();
  window->SendMessage(kMsgMetricsRemovePair, 0, 0);
  h.Run();
  EXPECT_EQ(window->pairList->GetItemCount(), rows - 1);
  EXPECT_EQ(RowOf(window, font, "A", "V"), -1);
  auto gone = [&] {
    return std::count_if(window->pairRows.begin(), window->pairRows.end(), [](const PAIRROW& p) { return p.left < 0; });
  };
  EXPECT_EQ(gone(), 1);
  std::vector<int32_t> changed(31);
  std::iota(changed.begin(), changed.end(), 0);
  window->GlyphsChanged(changed);
  EXPECT_EQ(gone(), 1);
  changed.push_back(31);
  window->GlyphsChanged(changed);
  EXPECT_EQ(gone(), 0);
  EXPECT_EQ(window->pairList->GetItemCount(), rows - 1);
}

TEST_F(MetricsLists, GlyphCellsAreTypedIntoAndSteppedByKeys) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HOH", 1, 100);
  ASSERT_NE(window, nullptr);
  ToggleList(window);
  CSubEditListControl* list = window->glyphList;
  ASSERT_EQ(window->ShownList(), list);
  // No current item: a row click only selects (the template leaves the
  // line as it is without a template).
  const int32_t row = RowOf(window, font, "H");
  ASSERT_GE(row, 0);
  ClickCell(list, row, 0);
  EXPECT_EQ(window->selRow, row);
  // A click on the width cell of the selected row opens the editor.
  const int32_t width = Advance(font, "H");
  const int32_t steps = font->undo ? font->undo->count : 0;
  ClickCell(list, row, 1);
  ASSERT_TRUE(list->EditingCell());
  EXPECT_EQ(list->m_cellEdit->GetText(), std::to_string(width));
  Shot("metrics_glyph_list_editor.png");
  TypeInto("600+5");
  EXPECT_FALSE(list->EditingCell());
  EXPECT_EQ(Advance(font, "H"), 605);
  EXPECT_EQ(Cell(list, RowOf(window, font, "H"), 1), "605");
  if (font->undo) {
    EXPECT_EQ(font->undo->count, steps + 1);
  }

  // Command+Right steps the number and applies it at once; a value
  // outside 16 bits is refused and the old one shown; Escape changes
  // nothing.
  ClickCell(list, RowOf(window, font, "H"), 1);
  ASSERT_TRUE(list->EditingCell());
  h.Key(kRightKey, kCommand);
  h.Run();
  EXPECT_EQ(Advance(font, "H"), 606);
  EXPECT_EQ(list->m_cellEdit->GetText(), "606");
  h.Type("40000");
  h.Run();
  h.Key(kReturnKey);
  h.Run();
  EXPECT_EQ(Advance(font, "H"), 606);
  EXPECT_EQ(Cell(list, RowOf(window, font, "H"), 1), "606");
  ClickCell(list, RowOf(window, font, "H"), 1);
  TypeInto("10", kEscapeKey);
  EXPECT_EQ(Advance(font, "H"), 606);
  EXPECT_EQ(Cell(list, RowOf(window, font, "H"), 1), "606");

  // Tab moves the edit to the left sidebearing; Up in the first row
  // stays there.
  ClickCell(list, RowOf(window, font, "H"), 1);
  h.Key(kTabKey);
  h.Run();
  EXPECT_EQ(list->m_editColumn, 2);
  h.Key(kEscapeKey);
  h.Run();
  window->SelectRow(0, true, true);
  h.Run();
  ClickCell(list, 0, 1);
  ASSERT_TRUE(list->EditingCell());
  h.Key(kUpKey);
  h.Run();
  EXPECT_EQ(list->m_editRow, 0);
  h.Key(kEscapeKey);
  h.Run();

  // The arrows on a selected row: Right widens by 1, Command+Right moves
  // the outline (left sidebearing) by 1.
  const int32_t hRow = RowOf(window, font, "H");
  ClickCell(list, hRow, 0);
  const GLYPHROW before = window->glyphRows[size_t(list->GetItemData(hRow))];
  h.Key(kRightKey);
  h.Run();
  EXPECT_EQ(Advance(font, "H"), 607);
  h.Key(kRightKey, kCommand);
  h.Run();
  const GLYPHROW after = window->glyphRows[size_t(list->GetItemData(RowOf(window, font, "H")))];
  EXPECT_EQ(after.left, before.left + 1);
  EXPECT_EQ(after.advance, 608);
}

TEST_F(MetricsLists, FiltersFollowTheFontWindowAndModesSwapTheLists) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 2, 100);
  ASSERT_NE(window, nullptr);
  ToggleList(window);
  FCHART* chart = Last<FCHART>();
  ASSERT_NE(chart, nullptr);
  const int32_t a = GlyphNamed(font, "A"), v = GlyphNamed(font, "V");
  chart->ClearCellSelection();
  chart->SelectGlyphCell(a, false);
  chart->SelectGlyphCell(v, true);
  h.Run();
  // What each pair filter keeps, counted from the font.
  auto count = [&](auto keep) {
    int32_t n = 0;
    for (const PAIRROW& p : MakePairRows(font, 0)) n += keep(p) ? 1 : 0;
    return n;
  };
  const auto selected = [&](int32_t g) { return g == a || g == v; };
  const struct {
    int32_t filter;
    int32_t rows;
  } cases[] = {
      {0, font->CountKerningPairs(0)},
      {1, count([&](const PAIRROW& p) { return selected(p.left) || selected(p.right); })},
      {2, count([&](const PAIRROW& p) { return selected(p.left) && selected(p.right); })},
  };
  for (const auto& c : cases) {
    window->SetListFilter(c.filter);
    h.Run();
    EXPECT_EQ(window->pairList->GetItemCount(), c.rows) << "filter " << c.filter;
    EXPECT_EQ(window->pairFilter, c.filter);
  }
  // Filter 2 holds A–V and V–A only; a new selection refills it.
  EXPECT_GE(window->pairList->GetItemCount(), 1);
  chart->SelectGlyphCell(a, false);
  // What the main frame tells the document windows of the change.
  window->SendMessage(kMsgSelectionChanged, 1, window->fontIndex);
  h.Run();
  EXPECT_EQ(window->pairList->GetItemCount(), count([&](const PAIRROW& p) { return p.left == a && p.right == a; }));
  window->SetListFilter(0);

  // Sorted by value: ascending, names shorter first on ties.
  window->SortPairList(2);
  int32_t last = -32768;
  for (int32_t r = 0; r < window->pairList->GetItemCount(); ++r) {
    const int32_t value = window->pairRows[size_t(window->pairList->GetItemData(r))].value;
    ASSERT_LE(last, value) << "row " << r;
    last = value;
  }

  // Metrics mode shows the glyph list, one row a glyph; back in Kerning
  // the pair list again. Each mode keeps its own list switch.
  window->SendMessage(kMsgCommand | ID_METRICS_EDITMETRICS, 0, 0);
  h.Run();
  EXPECT_EQ(window->ShownList(), nullptr);
  ToggleList(window);
  ASSERT_EQ(window->ShownList(), window->glyphList);
  EXPECT_EQ(window->glyphList->GetItemCount(), font->GlyphCount());
  EXPECT_FALSE(window->pairList->IsWindowVisible());
  Shot("metrics_glyph_list.png");
  ToggleList(window);
  window->SendMessage(kMsgCommand | ID_METRICS_EDITKERNING, 0, 0);
  h.Run();
  EXPECT_EQ(window->ShownList(), window->pairList);
  EXPECT_FALSE(window->glyphList->IsWindowVisible());
  // The font's kerning cleared, as the main frame announces it: no rows,
  // and the counter says 0.
  font->ClearAllKerning();
  frame->SendMessage(kMsgFontGlyphChanged, WPARAM(-1), reinterpret_cast<LPARAM>(font));
  h.Run();
  EXPECT_EQ(window->pairList->GetItemCount(), 0);
  char counter[16] = {};
  window->rowCounter->GetWindowTextUTF8(counter, int(sizeof counter));
  EXPECT_STREQ(counter, "0");
}

TEST_F(MetricsLists, PreviewAndTextRowsMeasureTheBlendShown) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->DefineAxis("weight");
  ASSERT_EQ(font->LayerCount(), 2);
  const int32_t glyph = GlyphNamed(font, "H");
  // The second master's H stands 40 units further right in the same width.
  font->GetGlyph(glyph)->Shift(1, PackShortPoint(40, 0), 0, font->glyphs);
  FPREVIEW* window = OpenOn(font, "HH", 1, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  auto measure = [&](int32_t mode, bool line) {
    window->SetMode(mode);
    view->useMeasurementLine = line;
    view->weights.Init(2);
    view->weights.SetEqual();
    return window->MeasureGlyph(glyph);
  };
  // Metrics mode measures the master shown; Preview and Text the half
  // blend, both across the box and along the measurement line.
  for (const bool line : {false, true}) {
    const GLYPHROW master = measure(1, line);
    for (const int32_t mode : {0, 3}) {
      const GLYPHROW blend = measure(mode, line);
      EXPECT_EQ(blend.advance, master.advance) << mode << line;
      EXPECT_EQ(blend.left, master.left + 20) << mode << line;
      EXPECT_EQ(blend.right, master.right - 20) << mode << line;
    }
  }
}

TEST_F(MetricsLists, TheCompositeMarkerOfAGlyphPutsItsCompositesIntoTheLine) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  const int32_t a = GlyphNamed(font, "A"), aacute = GlyphNamed(font, "Aacute");
  GLYPH* composite = font->GetGlyph(aacute);
  if (!composite->components || composite->components->count == 0) AddComponentRef(composite, a, 40, 0);
  FPREVIEW* window = OpenOn(font, "HA", 1, 100);
  ASSERT_NE(window, nullptr);
  ToggleList(window);
  ASSERT_EQ(window->ShownList(), window->glyphList);
  ASSERT_TRUE(window->view->rules.IsComponentBase(a));
  const int32_t row = RowOf(window, font, "A");
  ASSERT_GE(row, 0);
  auto clickAt = [&](int32_t fromRight) { ClickNearRightEdge(window->glyphList, row, 0, fromRight); };
  // With the second glyph current a marker does nothing.
  ASSERT_TRUE(window->view->SelectItem(1));
  clickAt(10);
  Shot("metrics_composite_marker.png");
  EXPECT_EQ(LineTextTo8Bit(window->view->Text()), "HA");
  // With the first glyph current: the A and the glyphs built on it.
  ASSERT_TRUE(window->view->SelectItem(0));
  clickAt(10);
  EXPECT_EQ(LineTextTo8Bit(window->view->Text()), CompositeListText(font, a));
  ASSERT_GE(window->view->itemCount, 2);
  EXPECT_EQ(window->view->items[0].glyph, a);
  bool listed = false;
  for (int32_t i = 1; i < window->view->itemCount; ++i)
    listed = listed || window->view->items[size_t(i)].glyph == aacute;
  EXPECT_TRUE(listed);
}

TEST_F(MetricsLists, TheSplitterWidensTheListAndItsNames) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HA", 1, 100);
  ASSERT_NE(window, nullptr);
  ToggleList(window);
  CSubEditListControl* list = window->glyphList;
  ASSERT_EQ(window->ShownList(), list);
  auto column = [list](int32_t c) { return int32_t(list->GetList()->GetColWidth(TableIndexT(c) + 1)); };
  const int32_t width = window->listWidth, name = column(0), number = column(1);
  // The numbers hold five characters, no more than the names.
  EXPECT_GE(number, ListTextWidth(list, "-8888") + 6);
  EXPECT_GE(name, number);
  // The bar dragged 120 pixels to the left: the list is as much wider,
  // the width kept for the next windows, and the names take the room.
  Rect bar{};
  window->splitter->GetWindowRect(&bar);
  const int32_t x = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
  h.Mouse(InputEvent::kMouseDown, x, y);
  h.Run();
  for (int32_t step = 1; step <= 4; ++step) {
    h.Mouse(InputEvent::kMouseMove, x - 30 * step, y);
    h.Run();
  }
  h.Mouse(InputEvent::kMouseUp, x - 120, y);
  h.Run();
  const int32_t wider = window->listWidth - width;
  EXPECT_EQ(wider, 120);
  EXPECT_EQ(AfxGetOptions()->PreviewListWidth, window->listWidth);
  EXPECT_EQ(column(0), name + wider);
  EXPECT_EQ(column(1), number);
  // "quotedbl" fits beside the two marks (14 pixels) and the 3-pixel indent.
  EXPECT_LE(ListTextWidth(list, "quotedbl") + 17, column(0));
  Rect client{}, viewRect{};
  window->GetClientRect(&client);
  window->view->GetClientRect(&viewRect);
  EXPECT_EQ(viewRect.right - viewRect.left, client.right - window->listWidth - 3);
  Shot("metrics_list_widened.png");
}

TEST_F(MetricsLists, TextModeUpAndDownMoveTheCaretALine) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVA\\nHOH\\nT", 3, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->itemCount, 9);
  view->SetFocus();
  view->PlaceCaret(1);
  h.Run();
  // Down: the line below, near the same x; Up: back to where it was.
  h.Key(kDownKey);
  h.Run();
  ASSERT_GE(view->current, 0);
  EXPECT_EQ(view->items[size_t(view->current)].line, 1);
  const int32_t below = view->CaretPosition();
  h.Key(kUpKey);
  h.Run();
  EXPECT_EQ(view->CaretPosition(), 1);
  // Shift+Down selects what lies between; Down on the last line stays.
  h.Key(kDownKey, 0x200);
  h.Run();
  EXPECT_EQ(view->selFirst, 1);
  EXPECT_EQ(view->selLast, below);
  h.Key(kDownKey);
  h.Key(kDownKey);
  h.Key(kDownKey);
  h.Run();
  EXPECT_EQ(view->items[size_t(view->current)].line, 2);
}

// The lists beside the program's classes panel (in the collection window)
// and the Font menu's class panels.
class MetricsClassMarkers : public MetricsLists {
 protected:
  MetricsClassMarkers() { withClassPanels = true; }
  template <class Dialog>
  static Dialog* Front() {
    for (auto it = AfxOpenDialogs().rbegin(); it != AfxOpenDialogs().rend(); ++it)
      if (auto* d = dynamic_cast<Dialog*>(*it)) return d;
    return nullptr;
  }
  // The class the classes panel shows (-1: none or hidden), as the frame
  // answers it to the class panels.
  int32_t ClassShown() { return int32_t(frame->SendMessage(kMsgFrameQuery, 17, 0)); }
  // The class the Font menu's panel of the mode opens on, from the
  // window's Expand Kerning command, the panel closed with Escape.
  int32_t ClassPanelOpensOn(FPREVIEW* window) {
    int32_t opened = -2;
    ModalAnswers answers(h);
    answers.Answer(window->Mode() == 2 ? "metrics_marker_kerning_panel.png" : "metrics_marker_metrics_panel.png",
                   {kEscapeKey}, "", 0.3, [&] {
                     if (auto* k = Front<CKerningAssistance>()) opened = k->CurrentClass(false);
                     if (auto* m = Front<CMetricsAssistance>())
                       opened = m->currentRow < 0 ? -1 : int32_t(m->list.GetItemData(m->currentRow));
                   });
    window->SendMessage(kMsgCommand | ID_PREVIEW_EXPANDKERNING, 0, 0);
    h.Run();
    return opened;
  }
};

TEST_F(MetricsClassMarkers, ClassMarkersPutTheMembersInTheLineAndTheClassesPanelShowsTheClass) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->AddClass(".O: O' Q C");
  font->AddClass("_A: A' Aacute Agrave");
  font->AddClass("_V: V' W");
  font->UpdateKeyGlyphClasses();
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  flags.data[1].left = 1;
  flags.data[2].right = 1;
  font->SetClassFlags(flags);
  const int a = GlyphNamed(font, "A"), aacute = GlyphNamed(font, "Aacute"), agrave = GlyphNamed(font, "Agrave"),
            v = GlyphNamed(font, "V"), w = GlyphNamed(font, "W");
  ASSERT_GE(font->GetGlyph(a)->FindKerningPair(v), 0);
  FPREVIEW* window = OpenOn(font, "AV", 2, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  window->SetClassKerning(true);
  view->showClassFlags = 1;
  ToggleList(window);
  ASSERT_EQ(window->ShownList(), window->pairList);
  CSubEditListControl* pairs = window->pairList;
  // The classes panel is hidden: it shows no class.
  EXPECT_EQ(ClassShown(), -1);

  struct Case {
    int32_t column;
    uint32_t modifiers;
    int32_t fromRight;  // where in the cell
    std::string line;   // the line after the click ("" unchanged)
    int32_t shown;      // the class the panel shows then
  };
  const std::string plain = "AV";
  const Case cases[] = {
      // The left class mark: A's class members against the V, A on the left.
      {0, 0, 4, PairListText(font, {{a, v}, {aacute, v}, {agrave, v}}), 1},
      // The right one: V's class members after the A.
      {1, 0, 4, PairListText(font, {{a, v}, {a, w}}), 2},
      // With Option: every member of one class against every member of the other.
      {0, kOption, 4, MemberPairsText(font, {a, aacute, agrave}, {v, w}), 1},
      // With Command anywhere in the name cell.
      {1, kCommand, 40, PairListText(font, {{a, v}, {a, w}}), 2},
      // Beside the marker, without Command: no marker click.
      {0, 0, 20, "", -2},
  };
  for (const Case& c : cases) {
    window->SetMetricsText(plain.c_str());
    h.Run();
    ASSERT_TRUE(view->SelectItem(0));
    h.Run();
    const int32_t row = RowOf(window, font, "A", "V");
    ASSERT_GE(row, 0);
    const int32_t shownBefore = ClassShown();
    ClickNearRightEdge(pairs, row, c.column, c.fromRight, c.modifiers);
    const std::string line = LineTextTo8Bit(view->Text());
    EXPECT_EQ(line, c.line.empty() ? plain : c.line) << c.column << " " << c.modifiers;
    EXPECT_EQ(ClassShown(), c.shown == -2 ? shownBefore : c.shown) << c.column << " " << c.modifiers;
  }
  Shot("metrics_pair_class_marker.png");
  // With the second glyph of the line current a marker does nothing.
  window->SetMetricsText("HAV");
  h.Run();
  ASSERT_TRUE(view->SelectItem(1));
  h.Run();
  ClickNearRightEdge(pairs, RowOf(window, font, "A", "V"), 0, 4);
  EXPECT_EQ(LineTextTo8Bit(view->Text()), "HAV");
  // The kerning class panel opens on the class the panel shows.
  EXPECT_EQ(ClassPanelOpensOn(window), 2);

  // The glyph list's class mark of O: the members of its metrics class.
  window->SetMetricsText("HO");
  window->SetMode(1);
  h.Run();
  if (!window->ShownList()) ToggleList(window);  // each mode keeps its own switch
  ASSERT_EQ(window->ShownList(), window->glyphList);
  ASSERT_TRUE(view->SelectItem(0));
  h.Run();
  const int32_t row = RowOf(window, font, "O");
  ASSERT_GE(row, 0);
  ClickNearRightEdge(window->glyphList, row, 0, 4);
  EXPECT_EQ(LineTextTo8Bit(view->Text()),
            GlyphListText(font, {GlyphNamed(font, "O"), GlyphNamed(font, "Q"), GlyphNamed(font, "C")}));
  EXPECT_EQ(ClassShown(), 0);
  EXPECT_EQ(ClassPanelOpensOn(window), 0);
  // Without class kerning in use the pair list's marks do nothing.
  window->SetClassKerning(false);
  window->SetMetricsText(plain.c_str());
  window->SetMode(2);
  h.Run();
  ASSERT_TRUE(view->SelectItem(0));
  h.Run();
  ClickNearRightEdge(pairs, RowOf(window, font, "A", "V"), 0, 4, kCommand);
  EXPECT_EQ(LineTextTo8Bit(view->Text()), plain);
}

TEST(ValueListColumns, TheNameColumnTakesWhatTheNumbersLeave) {
  struct Case {
    int32_t listWidth, numberWidth, name, number;
  };
  // With a 15-pixel scroll bar: no room to spare gives the least name width
  // (40 below 151 pixels, else 50) and the numbers share the rest, at
  // least 30 each; wider lists give the names what the numbers leave.
  const Case cases[] = {
      {150, 60, 40, 31}, {151, 60, 50, 30}, {100, 60, 40, 30}, {208, 41, 70, 41}, {400, 41, 262, 41},
  };
  for (const Case& c : cases) {
    const ColumnWidths widths = GlyphListColumns(c.listWidth, 15, c.numberWidth);
    EXPECT_EQ(widths.name, c.name) << c.listWidth;
    EXPECT_EQ(widths.number, c.number) << c.listWidth;
  }
}

TEST(ValueListOrders, ClassPairsSortAfterPlainPairsByValue) {
  // "A" keys the left class "_A: A' Aacute"; Aacute–V is a class pair.
  FONT font;
  font.info.SetUnitsPerEm(1000);
  for (const char* n : {"A", "Aacute", "V", "W"}) Fill(font, {MakeGlyph(n)});
  AddKern(font.GetGlyph(0), 2, -80);
  AddKern(font.GetGlyph(1), 2, -120);
  AddKern(font.GetGlyph(0), 3, 10);
  font.AddClass("_A: A' Aacute");
  EXARRAY<CLASSFLAGS> flags;
  font.GetClassFlags(flags);
  flags.data[0].left = 1;
  font.SetClassFlags(flags);
  CLASSKERNINGRULES rules;
  rules.Build(&font, true, LINEMODE::kerning);
  std::vector<PAIRROW> rows = MakePairRows(&font, 0);
  ASSERT_EQ(rows.size(), 3u);
  auto byValue = [&](const CLASSKERNINGRULES* r) {
    std::sort(rows.begin(), rows.end(),
              [&](const PAIRROW& a, const PAIRROW& b) { return ComparePairRows(&font, a, b, 2, r) < 0; });
  };
  // Aacute–V comes from the class of A: last, though its value is least.
  byValue(&rules);
  EXPECT_EQ(rows[0].value, -80);
  EXPECT_EQ(rows[1].value, 10);
  EXPECT_EQ(rows[2].left, 1);
  // Without class kerning the value alone orders them.
  byValue(nullptr);
  EXPECT_EQ(rows[0].value, -120);
  // A pair whose glyph is gone sorts first.
  rows.push_back(PAIRROW{0, 99, 500, -1});
  byValue(nullptr);
  EXPECT_EQ(rows[0].right, 99);
  // An empty font has no rows; a selection filter without a selection
  // keeps none; filter 0 keeps all.
  FONT empty;
  EXPECT_TRUE(MakePairRows(&empty, 0).empty());
  EXPECT_FALSE(PairRowShown(PAIRROW{0, 2, -80, -1}, 1, FilterGlyphSet(&font, 1, true, nullptr)));
  EXPECT_TRUE(PairRowShown(PAIRROW{0, 2, -80, -1}, 0, {}));
}

// A class row dragged with the mouse from the classes panel onto the line
// puts the class's key glyph there, with Option its members; let go over
// the list, the row only moves.
TEST_F(MetricsClassMarkers, AClassRowDraggedOntoTheLineGivesItsGlyphs) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->AddClass("_A: A' Aacute");
  font->AddClass("_V: V' W");
  font->UpdateKeyGlyphClasses();
  FPREVIEW* window = OpenOn(font, "H", 1, 100);
  ASSERT_NE(window, nullptr);
  if (!frame->PanelShown(FMAIN::FramePanel::kCollection)) frame->SendMessage(kMsgCommand | 33272, 0, 0);
  h.Run();
  auto* panel = dynamic_cast<CClassDlg*>(frame->Panel(FMAIN::FramePanel::kClasses));
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->RowCount(), 2);
  auto drag = [&](int32_t row, bool ontoLine, uint32_t modifiers) {
    Rect cell{};
    ASSERT_TRUE(panel->classList.GetItemRect(row, &cell));
    Point from{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.left + 12)};
    panel->classList.GetPane()->PortToGlobalPoint(from);
    Rect client{};
    window->view->GetClientRect(&client);
    const PREVIEWRUNITEM& first = window->view->items[0];
    const Point to = ontoLine ? Screen(window->view, client.right - 20, (first.lineTop + first.baseline) / 2)
                              : Point{int16_t(from.v + (cell.bottom - cell.top)), from.h};
    h.Click(from.h, from.v);  // the row is chosen first
    h.Run();
    if (modifiers) h.Modifiers(modifiers);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v, 1, modifiers);
    for (int s = 1; s <= 4; ++s)
      h.Mouse(InputEvent::kMouseMove, from.h + (to.h - from.h) * s / 4, from.v + (to.v - from.v) * s / 4, 1, modifiers);
    h.Mouse(InputEvent::kMouseUp, to.h, to.v, 1, modifiers);
    h.Run();
    if (modifiers) h.Modifiers(0);
    h.Run();
  };
  drag(1, true, 0);
  EXPECT_EQ(LineTextTo8Bit(window->view->Text()), "HV");
  drag(0, true, kOption);
  EXPECT_EQ(LineTextTo8Bit(window->view->Text()), "HVA/Aacute");
  // Onto the next row: the class moves down, the line stays.
  drag(0, false, 0);
  EXPECT_EQ(LineTextTo8Bit(window->view->Text()), "HVA/Aacute");
  ASSERT_EQ(font->classes.count, 2);
  EXPECT_EQ(std::string(font->classes.data[0]).substr(0, 2), "_V");
}

}  // namespace
}  // namespace metrics_lists_test
