// Typed values and keys in the metrics window, used as a person would: a
// value cell of the table opened by a click and typed into, the panel's
// fields, arrow keys held down, names typed over the current glyph, and
// the line edited in Text mode.
#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/clipboard.h"
#include "metrics_window_fixture.h"
#include "model/font/glyph_transfer.h"
#include "support/font_fixture.h"
#include "windows/metrics/metrics_edit.h"

namespace {

constexpr uint32_t kShiftKey = 0x200;
enum : uint16_t {
  kReturnKey = 36,
  kTabKey = 48,
  kDeleteKey = 51,
  kEscapeKey = 53,
  kLeftKey = 123,
  kRightKey = 124,
  kDownKey = 125,
  kUpKey = 126,
};

class MetricsTyping : public MetricsWindow {
 protected:
  // The left edge of a glyph's outline and its advance, in master 0.
  int32_t LeftEdge(FONT* font, const char* name) {
    __RECT<short> box;
    font->GetGlyph(GlyphNamed(font, name))->GetBoundingBox(0, &box, font->glyphs);
    return box.left;
  }
  int32_t Advance(FONT* font, const char* name) {
    return PackedX(font->GetGlyph(GlyphNamed(font, name))->GetAdvance(0, nullptr));
  }
  // A click on the value cell of item c (rows: 0 width, 1 left, 2 right,
  // 3 kerning, between c - 1 and c).
  void ClickCell(WPREVIEW* view, int32_t c, int row) {
    const int32_t x =
        WPREVIEW::kTableLabelWidth + (c - view->tableFirst) * WPREVIEW::kTableColumnWidth + 26 - (row == 3 ? 21 : 0);
    const int32_t y = view->tableY + 20 + row * 14;
    const Point p = Screen(view, x, y);
    h.Click(p.h, p.v);
    h.Run();
  }
  void Type(const char* text, uint16_t key = kReturnKey) {
    h.Type(text);
    h.Run();
    h.Key(key);
    h.Run();
  }
  // A click on the glyph of item i, as a person starts typing.
  void ClickItem(WPREVIEW* view, int32_t i) {
    const PREVIEWRUNITEM it = view->items[size_t(i)];
    const Point p = Screen(view, (it.left + it.right) / 2, it.baseline - 10);
    h.Click(p.h, p.v);
    h.Run();
  }
  // A key held down: one press and `repeats` repeats, then the release.
  void Hold(uint16_t key, int repeats, uint32_t modifiers = 0) {
    InputEvent e;
    e.kind = InputEvent::kKeyDown;
    e.keyCode = key;
    e.modifiers = modifiers;
    for (int i = 0; i <= repeats; ++i) {
      e.repeat = i > 0;
      h.Push(e);
      h.Run();
    }
    e.kind = InputEvent::kKeyUp;
    e.repeat = false;
    h.Push(e);
    h.Run();
  }
};

TEST_F(MetricsTyping, TheInPlaceEditorTakesNumbersExpressionsAndNames) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 1, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  const int32_t edgeA = LeftEdge(font, "A"), widthA = Advance(font, "A");
  const int32_t lsbH = LeftEdge(font, "H");
  ASSERT_NE(edgeA, lsbH);

  // "=H" in A's left-sidebearing cell: H's left sidebearing, in one step.
  ClickCell(view, 0, 1);
  ASSERT_TRUE(view->EditingValue());
  EXPECT_EQ(view->editField, 201);
  EXPECT_EQ(view->valueEdit->GetText(), std::to_string(edgeA));
  Shot("metrics_value_editor.png");
  const int32_t steps = font->undo->count;
  Type("=H");
  EXPECT_FALSE(view->EditingValue());
  EXPECT_EQ(LeftEdge(font, "A"), lsbH);
  EXPECT_EQ(Advance(font, "A"), widthA + lsbH - edgeA);
  EXPECT_EQ(font->undo->count, steps + 1);
  // The same value again changes nothing; "=nosuchglyph" neither.
  ClickCell(view, 0, 1);
  Type(std::to_string(lsbH).c_str());
  ClickCell(view, 0, 1);
  Type("=nosuchglyph");
  EXPECT_EQ(font->undo->count, steps + 1);

  // "10+5" in the right-sidebearing cell reads 15.
  ClickCell(view, 0, 2);
  EXPECT_EQ(view->editField, 202);
  Type("10+5");
  EXPECT_EQ(view->items[0].rightSidebearing, 15);
  EXPECT_EQ(window->panel->right, 15);

  // Command+Right in the width cell adds 1 and applies it at once; with
  // Shift the step of the preferences.
  ClickCell(view, 0, 0);
  const int32_t width = Advance(font, "A");
  h.Key(kRightKey, kCommand);
  h.Run();
  EXPECT_EQ(Advance(font, "A"), width + 1);
  h.Key(kRightKey, kCommand | kShiftKey);
  h.Run();
  EXPECT_EQ(Advance(font, "A"), width + 11);
  EXPECT_EQ(view->valueEdit->GetText(), std::to_string(width + 11));
  // A value beyond 16 bits is refused and the old one shown again.
  h.Type("40000");
  h.Run();
  h.Key(kDownKey);  // commits, then the left-sidebearing row
  h.Run();
  EXPECT_EQ(Advance(font, "A"), width + 11);
  EXPECT_EQ(view->editField, 201);
  EXPECT_EQ(window->panel->width, width + 11);
  // Escape puts the start value back and changes nothing.
  const int32_t before = font->undo->count;
  h.Type("-300");
  h.Run();
  h.Key(kEscapeKey);
  h.Run();
  EXPECT_FALSE(view->EditingValue());
  EXPECT_EQ(view->valueEdit->GetText(), std::to_string(view->items[0].leftSidebearing));
  EXPECT_EQ(font->undo->count, before);
  EXPECT_EQ(LeftEdge(font, "A"), lsbH);
}

TEST_F(MetricsTyping, TheEditorWalksTheRowsAndTheItems) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVA", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  if (!view->showTable) window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND);
  ASSERT_TRUE(view->showTable);
  ASSERT_TRUE(view->SelectItem(0));
  const int32_t va = Pair(font, "V", "A");
  // Kerning mode: the kerning cell of the pair A-V, typed.
  ClickCell(view, 1, 3);
  ASSERT_TRUE(view->EditingValue());
  EXPECT_EQ(view->editField, 204);
  EXPECT_EQ(view->valueEdit->GetText(), "-71");
  h.Type("-90");
  h.Run();
  // Up commits and goes to the right sidebearing, Up from the width row
  // with a current pair to the kerning row.
  h.Key(kUpKey);
  h.Run();
  EXPECT_EQ(Pair(font, "A", "V"), -90);
  EXPECT_EQ(view->editField, 202);
  h.Key(kUpKey);
  h.Key(kUpKey);
  h.Run();
  EXPECT_EQ(view->editField, 203);
  h.Key(kUpKey);
  h.Run();
  EXPECT_EQ(view->editField, 204);
  // Tab in the kerning cell of the last pair wraps to the first pair;
  // Shift+Tab back again.
  h.Key(kTabKey);
  h.Run();
  EXPECT_EQ(view->current, 1);
  h.Key(kTabKey);
  h.Run();
  EXPECT_EQ(view->current, 0);
  h.Key(kTabKey, kShiftKey);
  h.Run();
  EXPECT_EQ(view->current, 1);
  EXPECT_TRUE(view->EditingValue());
  h.Key(kEscapeKey);
  h.Run();
  EXPECT_FALSE(view->EditingValue());
  EXPECT_EQ(Pair(font, "A", "V"), -90);
  EXPECT_EQ(Pair(font, "V", "A"), va);
  // The window closed while a cell is in edit.
  ClickCell(view, 1, 3);
  ASSERT_TRUE(view->EditingValue());
  h.Type("-95");
  window->SendMessage(kMsgCommand | ID_FILE_CLOSE);
  h.Run();
  EXPECT_EQ(Last<FPREVIEW>(), nullptr);
}

TEST_F(MetricsTyping, ThePanelFieldsApplyWithReturn) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 200);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->panel, nullptr);
  // The panel shows its row of values while the view's table is hidden.
  if (window->view->showTable) window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND);
  ASSERT_TRUE(window->view->SelectItem(1));
  const int32_t width = Advance(font, "V");
  // Text that is no number, and a width beyond 16 bits, change nothing.
  struct Case {
    int32_t field;
    const char* text;
    int32_t width;
  } cases[] = {{203, "wide", width}, {203, "40000", width}, {203, "600", 600}, {203, "2*300+1", 601}};
  for (const Case& c : cases) {
    window->panel->SetDlgItemText(1230, c.text);
    window->panel->ApplyValueField(c.field);
    EXPECT_EQ(Advance(font, "V"), c.width) << c.text;
    EXPECT_EQ(window->panel->width, c.width) << c.text;
  }
  // Return typed in the width field itself.
  AFXHost* field = window->panel->GetDlgItem(1230);
  ASSERT_NE(field, nullptr);
  Rect r;
  field->GetWindowRect(&r);
  h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  h.Run();
  EXPECT_EQ(window->panel->FocusedValueField(), 203);
  window->panel->SetDlgItemText(1230, "555");
  h.Key(kReturnKey);
  h.Run();
  EXPECT_EQ(Advance(font, "V"), 555);

  // Preview mode: the underline and strikeout boxes switch the lines on
  // and their values go to the font, clamped; a font without TrueType
  // units keeps the strikeout in its own units.
  window->SetMode(0);
  h.Run();
  for (int32_t box : {1227, 1235}) {
    Rect b;
    window->panel->GetDlgItem(box)->GetWindowRect(&b);
    h.Click(b.left + 6, (b.top + b.bottom) / 2);
    h.Run();
  }
  EXPECT_TRUE(window->view->showUnderline);
  EXPECT_TRUE(window->view->showStrikeout);
  struct Line {
    int32_t id;
    const char* text;
  } lines[] = {{1228, "-120"}, {1229, "90000"}, {1236, "310"}, {1237, "60"}};
  for (const Line& l : lines) window->panel->SetDlgItemText(l.id, l.text);
  AFXHost* size = window->panel->GetDlgItem(1237);
  Rect s;
  size->GetWindowRect(&s);
  h.Click((s.left + s.right) / 2, (s.top + s.bottom) / 2);
  h.Key(kReturnKey);
  h.Run();
  EXPECT_EQ(font->info.underline_position, -120);
  EXPECT_EQ(font->info.underline_thickness, 16000);
  EXPECT_EQ(font->ttInfo.os2_y_strikeout_position, 310);
  EXPECT_EQ(font->ttInfo.os2_y_strikeout_size, 60);
  EXPECT_EQ(std::string(window->panel->GetDlgItemText(1229).c_str()), "16000");
}

// A glyph showing its mask with the mask's metrics: a typed left
// sidebearing moves the real outline and widens the width shown, the
// mask's; without the mask's metrics the glyph's own width grows.
TEST_F(MetricsTyping, ATypedLeftSidebearingWidensTheWidthShown) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  GLYPH* glyph = font->GetGlyph(GlyphNamed(font, "H"));
  glyph->SetMaskFromGlyph(font->GetGlyph(GlyphNamed(font, "O")), nullptr, 1.0);
  ASSERT_NE(glyph->mask, nullptr);
  FPREVIEW* window = OpenOn(font, "H", 1, 100);
  ASSERT_NE(window, nullptr);
  for (const bool withMetrics : {true, false}) {
    const int32_t ownWidth = Advance(font, "H"), ownLeft = LeftEdge(font, "H");
    glyph->maskMetrics[0][0] = 700;
    glyph->maskMetrics[0][1] = 0;
    GLYPH::SwapMask(glyph, 0, withMetrics ? 1 : 0);
    ASSERT_TRUE(glyph->maskShown);
    window->view->Rebuild();
    window->view->Layout();
    ASSERT_TRUE(window->view->SelectItem(0));
    const PREVIEWRUNITEM it = window->view->items[0];
    ASSERT_NE(it.leftSidebearing, kNoSidebearing);
    const int32_t shown = it.advance;
    EXPECT_EQ(shown, withMetrics ? 700 : ownWidth);
    EXPECT_TRUE(window->ApplyFieldValue(201, it.leftSidebearing + 10));
    EXPECT_EQ(PackedX(glyph->GetAdvance(0, nullptr)), shown + 10) << withMetrics;
    GLYPH::SwapMask(glyph, 0);
    ASSERT_FALSE(glyph->maskShown);
    EXPECT_EQ(LeftEdge(font, "H"), ownLeft + 10) << withMetrics;
    EXPECT_EQ(Advance(font, "H"), withMetrics ? ownWidth : ownWidth + 10) << withMetrics;
  }
}

TEST_F(MetricsTyping, ArrowKeyRunsAreOneUndoStep) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 1, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ClickItem(view, 0);
  ASSERT_EQ(view->current, 0);
  const int32_t edge = LeftEdge(font, "A"), width = Advance(font, "A");
  const int32_t steps = font->undo->count;
  // Right held for ten repeats after the press: eleven units, one step.
  Hold(kRightKey, 10);
  EXPECT_EQ(LeftEdge(font, "A"), edge + 11);
  EXPECT_EQ(Advance(font, "A"), width);
  EXPECT_EQ(font->undo->count, steps + 1);
  // Shift: the preferences' step; Command: the advance moves along.
  Hold(kLeftKey, 0, kShiftKey);
  EXPECT_EQ(LeftEdge(font, "A"), edge + 1);
  Hold(kRightKey, 0, kCommand);
  EXPECT_EQ(LeftEdge(font, "A"), edge + 2);
  EXPECT_EQ(Advance(font, "A"), width + 1);
  EXPECT_EQ(font->undo->count, steps + 3);
  h.Key(6, kCommand);  // Command-Z
  h.Run();
  EXPECT_EQ(Advance(font, "A"), width);
  EXPECT_EQ(LeftEdge(font, "A"), edge + 1);

  // Up and Down with the alternative arrows: the advance grows, the
  // outline kept centred (it moves on every second unit).
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->PreviewAlternativeArrows = 1;
  const int32_t w0 = Advance(font, "A"), e0 = LeftEdge(font, "A");
  Hold(kUpKey, 1);
  EXPECT_EQ(Advance(font, "A"), w0 + 2);
  EXPECT_EQ(LeftEdge(font, "A"), e0 + 1);
  o->PreviewAlternativeArrows = 0;

  // Kerning mode: Command+Right adds 100 to the pair; Up sends the pair
  // list's step.
  window->SetMode(2);
  h.Run();
  ClickItem(view, 1);
  ASSERT_EQ(view->current, 0);
  Hold(kRightKey, 0, kCommand);
  EXPECT_EQ(Pair(font, "A", "V"), -71 + 100);
  Hold(kLeftKey, 2);
  EXPECT_EQ(Pair(font, "A", "V"), -71 + 97);
  // Home and End: the first and the last pair; Escape: nothing current.
  h.Key(119);
  h.Run();
  EXPECT_EQ(view->current, 4);
  h.Key(115);
  h.Run();
  EXPECT_EQ(view->current, 0);
  h.Key(121);  // Page Down: the next pair
  h.Run();
  EXPECT_EQ(view->current, 1);
  h.Key(kEscapeKey);
  h.Run();
  EXPECT_EQ(view->current, -1);
  // Without a current item the arrows change nothing.
  Hold(kRightKey, 0);
  EXPECT_EQ(Pair(font, "A", "V"), -71 + 97);
}

// A key nudging a glyph that composites are built on (each of them told
// of as it changes): the line, the value panel and the glyph list show the
// font as it is when the key is let go.
TEST_F(MetricsTyping, ANudgedBaseGlyphShowsWithItsComposites) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  const int32_t a = GlyphNamed(font, "A"), aacute = GlyphNamed(font, "Aacute");
  GLYPH* composite = font->GetGlyph(aacute);
  if (!composite->components || composite->components->count == 0) AddComponentRef(composite, a, 40, 0);
  FPREVIEW* window = OpenOn(font, "A/Aacute", 1, 100);
  ASSERT_NE(window, nullptr);
  window->ShowList(true);
  h.Run();
  ASSERT_EQ(window->ShownList(), window->glyphList);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->rules.IsComponentBase(a));
  ClickItem(view, 0);
  ASSERT_EQ(view->current, 0);
  const int32_t left = view->items[0].leftSidebearing;
  Hold(kRightKey, 0);
  EXPECT_EQ(LeftEdge(font, "A"), left + 1);
  const GLYPHROW shown[] = {window->MeasureGlyph(a), window->MeasureGlyph(aacute)};
  EXPECT_EQ(shown[0].left, left + 1);
  EXPECT_EQ(std::string(window->panel->GetDlgItemText(1224).c_str()), std::to_string(left + 1));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view->items[size_t(i)].leftSidebearing, shown[i].left);
    EXPECT_EQ(view->items[size_t(i)].rightSidebearing, shown[i].right);
    const auto row = std::find_if(window->glyphRows.begin(), window->glyphRows.end(),
                                  [&](const GLYPHROW& r) { return r.glyph == shown[i].glyph; });
    ASSERT_NE(row, window->glyphRows.end());
    EXPECT_EQ(row->left, shown[i].left);
    EXPECT_EQ(row->right, shown[i].right);
  }
}

TEST_F(MetricsTyping, TypedNamesReplaceTheCurrentGlyph) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVA", 1, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ClickItem(view, 1);
  ASSERT_EQ(view->current, 1);
  // "acu" within a second: the glyph of that name, or the last whose name
  // begins so.
  int32_t expected = -1;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const char* name = font->GetGlyph(i)->name;
    if (name && std::strncmp(name, "acu", 3) == 0) expected = i;
    if (name && std::strcmp(name, "acu") == 0) {
      expected = i;
      break;
    }
  }
  ASSERT_GE(expected, 0);
  h.Type("acu");
  h.Run();
  EXPECT_EQ(view->items[1].glyph, expected);
  EXPECT_EQ(view->current, 1);
  EXPECT_EQ(view->itemCount, 3);
  // A letter typed later starts a new name: its character's glyph.
  view->lastTypedTick -= 2000;
  h.Type("W");
  h.Run();
  EXPECT_EQ(view->items[1].glyph, GlyphNamed(font, "W"));
  EXPECT_EQ(window->MetricsText(), "AWA");
}

TEST_F(MetricsTyping, TextModeTypesDeletesAndSelects) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 3, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  // The caret after the V: typed characters go in one by one.
  ClickItem(view, 1);
  view->PlaceCaret(2);
  h.Type("TAR");
  h.Run();
  EXPECT_EQ(window->MetricsText(), "AVTAR");
  EXPECT_EQ(view->CaretPosition(), 5);
  // The blinking caret stands after the last glyph, over its line.
  EXPECT_TRUE(view->caretPlaced);
  EXPECT_EQ(view->caretX, view->items[4].right);
  EXPECT_LT(view->caretY, view->items[4].baseline);
  EXPECT_GT(view->caretY + view->caretRect.bottom, view->items[4].baseline);
  Shot("metrics_text_caret.png");
  // Delete removes the glyph before the caret, Shift+Left selects two,
  // typing replaces the selection.
  h.Key(kDeleteKey);
  h.Run();
  EXPECT_EQ(window->MetricsText(), "AVTA");
  h.Key(kLeftKey, kShiftKey);
  h.Key(kLeftKey, kShiftKey);
  h.Run();
  EXPECT_EQ(view->selFirst, 2);
  EXPECT_EQ(view->selLast, 4);
  h.Type("O");
  h.Run();
  EXPECT_EQ(window->MetricsText(), "AVO");
  // Return breaks the line at the caret; a character above 127 goes in
  // by name.
  view->PlaceCaret(1);
  h.Key(kReturnKey);
  h.Run();
  EXPECT_EQ(window->MetricsText(), "A\\nVO");
  view->PlaceCaret(view->itemCount);
  h.Type("\xC3\x89");  // É
  h.Run();
  EXPECT_EQ(view->items[size_t(view->itemCount - 1)].glyph, GlyphNamed(font, "Eacute"));
  // Leaving Text mode stops the caret.
  window->SetMode(1);
  EXPECT_FALSE(view->caretBlinking);
  window->SetMode(3);
  ClickItem(view, 0);
  EXPECT_TRUE(view->caretBlinking);
  view->PlaceCaret(view->itemCount);
  // Everything deleted: the line is empty and typing starts it again.
  for (int i = 0; i < 8; ++i) h.Key(kDeleteKey);
  h.Run();
  EXPECT_EQ(view->itemCount, 0);
  h.Type("H");
  h.Run();
  EXPECT_EQ(window->MetricsText(), "H");
}

// Plain text on the clipboard, as another program puts it there.
void PutClipboardText(const std::string& utf8) {
  ASSERT_TRUE(OpenClipboard(false));
  EmptyClipboard();
  SetClipboardText(utf8.data(), int32_t(utf8.size()), true);
  CloseClipboard();
}

TEST_F(MetricsTyping, TextModeCopiesAndPastesLineText) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV/Eacute TAR", 3, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->itemCount, 6);
  // V, É and T selected and copied: the line text keeps the name token.
  ClickItem(view, 1);
  view->PlaceCaret(1);
  h.Key(kRightKey, kShiftKey);
  h.Key(kRightKey, kShiftKey);
  h.Key(kRightKey, kShiftKey);
  h.Run();
  ASSERT_TRUE(window->CanCopy());
  h.Key(8, kCommand);  // Ctrl-C
  h.Run();
  ASSERT_TRUE(OpenClipboard(false));
  EXPECT_TRUE(IsClipboardFormatAvailable(false, ClipFormat(uint32_t(FourCC("VxTx")))));
  EXPECT_TRUE(IsClipboardTextAvailable());
  CloseClipboard();
  // Pasted at the end (End: the caret there, the selection gone): the same
  // glyphs again, the caret after them.
  h.Key(119);
  h.Run();
  EXPECT_EQ(view->CaretPosition(), 6);
  EXPECT_EQ(view->selFirst, -1);
  ASSERT_TRUE(window->CanPaste());
  h.Key(9, kCommand);  // Ctrl-V
  h.Run();
  EXPECT_EQ(view->itemCount, 9);
  EXPECT_EQ(view->items[7].glyph, GlyphNamed(font, "Eacute"));
  EXPECT_EQ(view->CaretPosition(), 9);
  // Undo in Text mode gives the line before the paste.
  h.Key(6, kCommand);  // Ctrl-Z
  h.Run();
  EXPECT_EQ(view->itemCount, 6);

  // Plain text from elsewhere: "A/B" into an empty line is three glyphs
  // with the slash doubled; a character above 127 is written as its
  // escape and closed by a space before a plain letter.
  struct Case {
    const char* clip;
    const char* line;
    int32_t items;
  } cases[] = {{"A/B", "A//B", 3},
               {"\xC3\x89"
                "A",
                "\\00c9 A", 2},
               {"A\nB", "A\\nB", 3}};
  for (const Case& c : cases) {
    window->SetMetricsText("");
    PutClipboardText(c.clip);
    h.Key(9, kCommand);  // Ctrl-V
    h.Run();
    EXPECT_EQ(window->MetricsText(), c.line) << c.clip;
    EXPECT_EQ(view->itemCount, c.items) << c.clip;
  }
  // Line text that is not UTF-8 gives no line text: the plain text is
  // taken instead.
  ASSERT_TRUE(OpenClipboard(false));
  EmptyClipboard();
  SetClipboardText("H", 1, true);
  const char bad[] = "\xFF\xFE/A";
  SetClipboardBytes(false, ClipFormat(uint32_t(FourCC("VxTx"))), bad, sizeof bad);
  CloseClipboard();
  window->SetMetricsText("");
  h.Key(9, kCommand);  // Ctrl-V
  h.Run();
  EXPECT_EQ(window->MetricsText(), "H");
}

// Glyphs of a font packed on the clipboard as the font window copies
// them, with a text beside them.
void PutGlyphBlock(const FONT* source, const std::vector<const GLYPH*>& glyphs, const std::string& text) {
  GLYPHTRANSFER transfer;
  for (const GLYPH* g : glyphs) transfer.AddGlyph(g, 0);
  int size = 0;
  std::unique_ptr<uint8_t[]> block(transfer.Pack(&size, 0, source));
  ASSERT_TRUE(OpenClipboard(false));
  EmptyClipboard();
  SetClipboardBytes(false, ClipFormat(uint32_t(FourCC("VxC4"))), block.get(), size_t(size));
  SetClipboardText(text.data(), int32_t(text.size()), true);
  CloseClipboard();
}

TEST_F(MetricsTyping, AGlyphBlockOfThisFontPastesByNameAnotherFontsGivesItsText) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "H", 3, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ClickItem(view, 0);
  h.Key(119);  // End
  const GLYPH* eacute = font->GetGlyph(GlyphNamed(font, "Eacute"));
  const GLYPH* o = font->GetGlyph(GlyphNamed(font, "O"));
  PutGlyphBlock(font, {eacute, o}, "??");
  h.Key(9, kCommand);  // Ctrl-V
  h.Run();
  EXPECT_EQ(window->MetricsText(), "H/Eacute/O");
  EXPECT_EQ(view->CaretPosition(), 3);
  // The same glyphs copied from another font: the text comes instead.
  FONT other;
  PutGlyphBlock(&other, {eacute, o}, "AV");
  h.Key(9, kCommand);
  h.Run();
  EXPECT_EQ(window->MetricsText(), "H/Eacute/O AV");
}

TEST_F(MetricsTyping, TextAndGlyphsGoBetweenWindowsOfTwoFonts) {
  FONT* sans = OpenNimbus();
  if (!sans) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* sansWindow = OpenOn(sans, "AV/Eacute", 3, 100);
  ASSERT_NE(sansWindow, nullptr);
  const fs::path roman = kUrw / "NimbusRoman-Regular.t1";
  if (!fs::exists(roman)) GTEST_SKIP() << "no " << roman;
  ASSERT_EQ(frame->OpenDocument(roman.c_str(), 3, -1), 1);
  h.Run();
  FONT* serif = TheFontList().GetFont(1);
  ASSERT_NE(serif, nullptr);
  FCHART* serifChart = Last<FCHART>();
  ASSERT_NE(serifChart, nullptr);
  FPREVIEW* serifWindow = OpenOn(serif, "H", 3, 100);
  ASSERT_NE(serifWindow, nullptr);
  ASSERT_EQ(serifWindow->GetFont(), serif);
  auto paste = [&](FPREVIEW* window) {
    window->ActivateFrame();
    h.Run();
    window->SetMetricsText("");
    h.Run();
    h.Key(9, kCommand);  // Ctrl-V
    h.Run();
    return window->MetricsText();
  };

  // The whole line of the first font's window copied: the second font's
  // window shows the same text, in its own glyphs.
  sansWindow->ActivateFrame();
  h.Run();
  ClickItem(sansWindow->view, 0);
  sansWindow->view->PlaceCaret(0);
  for (int i = 0; i < 3; ++i) h.Key(kRightKey, kShiftKey);
  h.Key(8, kCommand);  // Ctrl-C
  h.Run();
  EXPECT_EQ(paste(serifWindow), "AV/Eacute");
  ASSERT_EQ(serifWindow->view->itemCount, 3);
  EXPECT_EQ(serifWindow->view->items[2].glyph, GlyphNamed(serif, "Eacute"));

  // Glyphs copied in the second font's font window: its own metrics window
  // takes them by name, the first font's takes the text beside them.
  serifChart->ActivateFrame();
  h.Run();
  serifChart->SelectGlyphCell(GlyphNamed(serif, "A"), false);
  serifChart->SelectGlyphCell(GlyphNamed(serif, "V"), true);
  serifChart->SendMessage(kMsgCommand | ID_EDIT_COPY, 0, 0);
  h.Run();
  EXPECT_EQ(paste(serifWindow), "/A/V");
  EXPECT_EQ(paste(sansWindow), "//A//V");
  EXPECT_EQ(sansWindow->view->itemCount, 4);
}

}  // namespace
