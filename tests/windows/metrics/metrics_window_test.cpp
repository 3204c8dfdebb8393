// The metrics window over the program's main frame, used as a person would:
// a URW font opened with its AFM, glyphs chosen in the font window, the
// window opened from the Font menu, and the spacing and kerning changed by
// mouse drags injected on the screen.
#include "app/font_command_codes.h"
#include "framework/menu_tree.h"
#include "framework/settings/macro_registry.h"
#include "metrics_window_fixture.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_line_text.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/text_engine.h"
#include "platform/qd/qd_text.h"
#include "support/font_fixture.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/test_files.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/metrics/mode_bar.h"
#include "windows/preferences/preferences_dlg.h"

namespace {

TEST_F(MetricsWindow, OpensFromTheFontMenuAndAKerningDragIsOneUndoStep) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FCHART* chart = Last<FCHART>();
  ASSERT_NE(chart, nullptr);
  for (const char* name : {"A", "V", "T", "R"}) chart->SelectGlyphCell(GlyphNamed(font, name), true);
  frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
  h.Run();
  FPREVIEW* window = Last<FPREVIEW>();
  ASSERT_NE(window, nullptr);
  // The selected cells in cell order, and the window answers as a metrics
  // window of that font.
  EXPECT_EQ(window->MetricsText(), "ARTV");
  EXPECT_EQ(window->SendMessage(kMsgQueryWindowKind), kMetricsWindowKind);
  EXPECT_EQ(window->SendMessage(kMsgQueryFontIndex, 0), 0);
  EXPECT_EQ(window->SendMessage(kMsgQueryFontIndex, 1), reinterpret_cast<LRESULT>(font));
  EXPECT_EQ(window->MetricsTextMode(), 1);
  // The fonts panel lists the window under its font.
  CFontsDlg fonts(frame.get());
  fonts.Rebuild();
  ASSERT_EQ(fonts.Roots().size(), 1u);
  bool listed = false;
  for (const auto& face : fonts.Roots()[0]->children)
    for (const auto& item : face->children) listed = listed || item->text.rfind("[Metrics", 0) == 0;
  EXPECT_TRUE(listed);

  window->SetZoomed(true);
  h.Run();
  window->SetMetricsText("AVATAR");
  window->SetMode(2);
  window->SetPreviewSize(200);
  h.Run();
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->itemCount, 6);
  EXPECT_EQ(view->items[0].xAdjust, -71);  // the AFM's KPX A V
  // A click on the V makes A-V the current pair.
  const PREVIEWRUNITEM v = view->items[1];
  const Point atV = Screen(view, (v.left + v.right) / 2 + 6, v.baseline - 20);
  h.Click(atV.h, atV.v);
  h.Run();
  ASSERT_EQ(view->current, 0);
  EXPECT_EQ(window->SendMessage(kMsgQueryCurrentGlyph, 0, 0), GlyphNamed(font, "V"));
  EXPECT_EQ(window->SendMessage(kMsgQueryCurrentGlyph, 0, 1), GlyphNamed(font, "A"));
  // 20 pixels right at 200 pixels an em: about 100 units, the handle's
  // place in font units less the A's right edge.
  const int32_t handle = view->KerningHandleX();
  const int32_t dragged = view->viewMap.ToFontX(handle + 20) - view->viewMap.ToFontX(view->items[0].right);
  EXPECT_NEAR(dragged, -71 + 100, 1);
  const int32_t stepsBefore = font->undo->count;
  Drag(view, handle, view->items[0].baseline + view->handleDepth - 4, 20, 0);
  EXPECT_EQ(Pair(font, "A", "V"), dragged);
  EXPECT_EQ(font->undo->count, stepsBefore + 1);
  EXPECT_EQ(view->items[0].xAdjust, dragged);
  Shot("metrics_window_kerning.png");

  h.Key(6, kCommand);  // Command-Z
  h.Run();
  EXPECT_EQ(Pair(font, "A", "V"), -71);
  EXPECT_FALSE(window->CanUndo(false));
  // The kerning bar under A-V: blue for a negative pair of no class.
  EXPECT_EQ(BarColour(view, 0), 0x0000A0u);
}

// A pair dragged in the metrics window is in the OpenType and TrueType
// fonts generated from it: HarfBuzz shapes "AV" with the new kerning.
TEST_F(MetricsWindow, AKerningDragReachesTheGeneratedFonts) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  Drag(view, view->KerningHandleX(), view->items[0].baseline + view->handleDepth - 4, -16, 0);
  const int32_t kern = Pair(font, "A", "V");
  ASSERT_NE(kern, -71);
  const int32_t advance = PackedX(font->GetGlyph(GlyphNamed(font, "A"))->GetAdvance(0, nullptr));
  for (const char* name : {"kerned.otf", "kerned.ttf"}) {
    const std::string path = (h.dir.path() / name).string();
    ASSERT_EQ(TheFontList().GenerateFont(0, path.c_str(), 0, -1), 0) << name << TheFontList().failureDetail;
    std::string out;
    ASSERT_EQ(RunStatus({"hb-shape", "--no-glyph-names", "--no-clusters", path, "AV"}, &out), 0) << out;
    // "[A+advance|V+advance]": the A's advance with the pair's kerning, in
    // the font's 1000 units an em in both files.
    EXPECT_NE(out.find("+" + std::to_string(advance + kern) + "|"), std::string::npos) << name << ": " << out;
  }
}

TEST_F(MetricsWindow, RightClickDuringAKerningDragKeepsThePair) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  const Point from = Screen(view, view->KerningHandleX(), view->items[0].baseline + view->handleDepth - 4);
  h.Mouse(InputEvent::kMouseDown, from.h, from.v);
  h.Mouse(InputEvent::kMouseMove, from.h + 30, from.v);
  h.Run();
  EXPECT_EQ(view->items[0].xAdjust,
            view->viewMap.ToFontX(from.h - Screen(view, 0, 0).h + 30) - view->viewMap.ToFontX(view->items[0].right));
  EXPECT_NE(view->items[0].xAdjust, -71);
  h.Mouse(InputEvent::kMouseDown, from.h + 30, from.v, 2);
  h.Mouse(InputEvent::kMouseUp, from.h + 30, from.v, 2);
  h.Mouse(InputEvent::kMouseUp, from.h + 30, from.v);
  h.Run();
  EXPECT_EQ(view->dragging, 0);
  EXPECT_EQ(Pair(font, "A", "V"), -71);
  EXPECT_EQ(view->items[0].xAdjust, -71);
}

TEST_F(MetricsWindow, FineKerningStepsOneUnitPerMoveAndTheDeadZoneHolds) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  const int32_t x = view->KerningHandleX(), y = view->items[0].baseline + view->handleDepth - 4;
  // Two pixels: nothing.
  Drag(view, x, y, 2, 0, 2);
  EXPECT_EQ(Pair(font, "A", "V"), -71);
  // Option held to the release: one unit per move, whatever the distance.
  Drag(view, x, y, 40, 0, 5, kOption, kOption);
  EXPECT_EQ(Pair(font, "A", "V"), -71 + 5);
}

TEST_F(MetricsWindow, SidebearingAndGlyphDragsWriteTheGlyph) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  // 300 pixels an em over 1000 units: 3 pixels are 10 units.
  FPREVIEW* window = OpenOn(font, "HO", 1, 300);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  const int32_t o = GlyphNamed(font, "O");
  GLYPH* glyph = font->GetGlyph(o);
  ASSERT_TRUE(view->SelectItem(1));
  const PREVIEWRUNITEM before = view->items[1];
  const int32_t width = PackedX(glyph->GetAdvance(0, nullptr));
  // The cursors say what a press takes: a line, the glyph, its baseline.
  EXPECT_EQ(view->CursorAt(before.left, before.baseline + 10), 224);
  EXPECT_EQ(view->CursorAt((before.left + before.right) / 2, before.baseline - 100), 210);
  EXPECT_EQ(view->CursorAt((before.left + before.right) / 2, before.baseline), 195);
  // The left line 10 units left: the outline 10 right, the width 10 more.
  Drag(view, before.left, before.baseline + 10, -3, 0);
  EXPECT_EQ(PackedX(glyph->GetAdvance(0, nullptr)), width + 10);
  EXPECT_EQ(view->items[1].leftSidebearing, before.leftSidebearing + 10);
  EXPECT_EQ(view->items[1].rightSidebearing, before.rightSidebearing);

  // The body: 2 pixels change nothing, 3 shift the outline by 10 inside the width.
  const PREVIEWRUNITEM now = view->items[1];
  const int32_t body = (now.left + now.right) / 2, high = now.baseline - 100;
  Drag(view, body, high, 2, 0, 2);
  EXPECT_EQ(view->items[1].leftSidebearing, now.leftSidebearing);
  Drag(view, body, high, 3, 0, 3);
  EXPECT_EQ(view->items[1].leftSidebearing, now.leftSidebearing + 10);
  EXPECT_EQ(view->items[1].rightSidebearing, now.rightSidebearing - 10);
  EXPECT_EQ(PackedX(glyph->GetAdvance(0, nullptr)), width + 10);
  Shot("metrics_window_metrics.png");
}

TEST_F(MetricsWindow, TheRightLineWithCommandSnapsToTheGrid) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  AfxGetOptions()->EditGridX = 10;
  // A pixel a unit; the line moved up so that its handles are on the
  // screen (the glyph is taller than the view: choosing it would scroll
  // its top back into view).
  AfxGetOptions()->PreviewAutoScroll = 0;
  FPREVIEW* window = OpenOn(font, "I", 1, 1000);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  view->ScrollBy(0, 750);
  ASSERT_TRUE(view->SelectItem(0));
  const PREVIEWRUNITEM it = view->items[0];
  const int32_t i = GlyphNamed(font, "I");
  const int32_t target = 507 - it.advance;
  Drag(view, it.right, it.baseline + 10, target, 0, 4, kCommand, kCommand);
  EXPECT_EQ(PackedX(font->GetGlyph(i)->GetAdvance(0, nullptr)), 510);
  // Without Command the width is the dragged one.
  view->ScrollBy(0, 0);
  ASSERT_TRUE(view->SelectItem(0));
  const PREVIEWRUNITEM again = view->items[0];
  Drag(view, again.right, again.baseline + 10, 507 - again.advance, 0);
  EXPECT_EQ(PackedX(font->GetGlyph(i)->GetAdvance(0, nullptr)), 507);
}

TEST_F(MetricsWindow, TheWheelWithOptionKernsOnlyInKerningMode) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 200);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  OptionWheel(view, view->items[0].right, view->items[0].baseline - 30, -1);
  EXPECT_EQ(Pair(font, "A", "V"), -71);
  window->SetMode(2);
  ASSERT_TRUE(view->SelectItem(0));
  OptionWheel(view, view->items[0].right, view->items[0].baseline - 30, -1);
  EXPECT_EQ(Pair(font, "A", "V"), -70);
  // The value panel's kerning field shows the new value.
  EXPECT_EQ(std::string(window->panel->GetDlgItemText(1226).c_str()), "-70");
}

TEST_F(MetricsWindow, CommandsFollowTheModeAndTheSizes) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 9);
  ASSERT_NE(window, nullptr);
  // Pixel sizes: 9 in gives 11, out from 9 gives 6, raised to 8; 1000 stays.
  EXPECT_EQ(window->view->previewSize, 9);
  window->SendMessage(kMsgCommand | ID_TOOL_ZOOMIN);
  EXPECT_EQ(window->view->previewSize, 11);
  window->SetPreviewSize(9);
  window->SendMessage(kMsgCommand | ID_TOOL_ZOOMOUT);
  EXPECT_EQ(window->view->previewSize, 8);
  window->SetPreviewSize(1000);
  window->SendMessage(kMsgCommand | ID_TOOL_ZOOMIN);
  EXPECT_EQ(window->view->previewSize, 1000);
  // The mode commands, checked in their mode.
  window->SendMessage(kMsgCommand | ID_METRICS_EDITKERNING);
  EXPECT_EQ(window->MetricsTextMode(), 2);
  bool enabled = false, usesMark = false;
  uint16_t mark = 0;
  CCmdUI ui(ID_METRICS_EDITKERNING, &enabled, &usesMark, &mark, nullptr);
  window->SendMessage(kMsgCommandState | ID_METRICS_EDITKERNING, 0, reinterpret_cast<LPARAM>(&ui));
  EXPECT_TRUE(enabled);
  // Printing waits for its issue.
  CCmdUI print(ID_FILE_PRINT, &enabled, &usesMark, &mark, nullptr);
  window->SendMessage(kMsgCommandState | ID_FILE_PRINT, 0, reinterpret_cast<LPARAM>(&print));
  EXPECT_FALSE(enabled);
  // A zoom preset: zoom mode, the preset checked.
  window->SendMessage(kMsgCommand | ID_ZOOM_50);
  EXPECT_EQ(window->view->previewSize, -1);
  EXPECT_EQ(window->view->zoom, 0.5);
}

// Classes _A: A' Aacute and _V: V' W over the AFM's pairs: A-V is the
// class pair, A-W and Aacute-V follow it, Aacute-W is an exception.
TEST_F(MetricsWindow, ClassKerningFollowsTheDependMode) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  const int a = GlyphNamed(font, "A"), aacute = GlyphNamed(font, "Aacute"), v = GlyphNamed(font, "V"),
            w = GlyphNamed(font, "W");
  font->GetGlyph(a)->RemoveKerningPair(w);
  font->GetGlyph(aacute)->RemoveKerningPair(v);
  font->GetGlyph(aacute)->SetKerningPair(w, -20, 0, false, nullptr);
  font->AddClass("_A: A' Aacute");
  font->AddClass("_V: V' W");
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  flags.data[0].left = 1;
  flags.data[1].right = 1;
  font->SetClassFlags(flags);
  FPREVIEW* window = OpenOn(font, "AW\u00C1V\u00C1W", 2, 120);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->itemCount, 6);
  EXPECT_EQ(view->items[0].xAdjust, -71);  // A W by the classes
  EXPECT_EQ(view->items[2].xAdjust, -71);  // Aacute V
  EXPECT_EQ(view->items[4].xAdjust, -20);  // the exception
  // The exception's bar is red, a pair of the classes grey.
  EXPECT_EQ(BarColour(view, 4), 0xFF0000u);
  EXPECT_EQ(BarColour(view, 0), 0x808080u);
  auto nudge = [&](int32_t item) {  // Option and the wheel: one unit more
    view->SelectItem(item);
    OptionWheel(view, 5, view->items[0].baseline - 30, -1);
  };
  struct Case {
    uint32_t command;  // the depend mode
    int32_t item;      // the pair nudged
    int32_t av, aw, aacuteW;
  };
  const Case cases[] = {
      {ID_DEPENDANT_CLASS, 0, -70, kNoPair, -20},  // the class pair changes
      {ID_DEPENDANT_CLASS, 4, -70, kNoPair, -19},  // an exception kept (PreviewKeepExceptions)
      {ID_DEPENDANT_EXCEPTION, 0, -70, -69, -19},  // the glyphs get their own pair
      {ID_DEPENDANT_LOCKED, 2, -70, -69, -19},     // locked: nothing
  };
  for (const Case& c : cases) {
    window->SendMessage(kMsgCommand | c.command);
    nudge(c.item);
    SCOPED_TRACE("command " + std::to_string(c.command) + " pair " + std::to_string(c.item));
    EXPECT_EQ(Pair(font, "A", "V"), c.av);
    EXPECT_EQ(Pair(font, "A", "W"), c.aw);
    EXPECT_EQ(Pair(font, "Aacute", "W"), c.aacuteW);
  }
  // Locked pairs show their value grey and offer no handle.
  EXPECT_TRUE(view->PairLocked(2));

  view->SelectItem(0);
  h.Run();
  Shot("metrics_window_classes.png");
  // Expanding the classes into pairs switches class kerning off here: the
  // pair Aacute V without a pair of its own has no kerning now.
  frame->SendMessage(kMsgPanelCommand, 2035, reinterpret_cast<LPARAM>(font));
  h.Run();
  EXPECT_EQ(view->useClassKerning, 0);
  EXPECT_EQ(view->items[2].xAdjust, 0);
  frame->SendMessage(kMsgPanelCommand, 2036, reinterpret_cast<LPARAM>(font));
  EXPECT_EQ(view->useClassKerning, 1);
  EXPECT_EQ(view->dependMode, 1);

  // A drag to 0 keeps a plain pair while the font has classes.
  window->SendMessage(kMsgCommand | ID_DEPENDANT_CLASS);
  window->SetMetricsText("AT");
  h.Run();
  ASSERT_TRUE(view->SelectItem(0));
  const int32_t handle = view->KerningHandleX(), y = view->items[0].baseline + view->handleDepth - 4;
  Drag(view, handle, y, view->items[0].right - handle, 0);
  EXPECT_EQ(Pair(font, "A", "T"), 0);
}

TEST_F(MetricsWindow, ADragToZeroDeletesAPlainPairInAFontWithoutClasses) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AT", 2, 120);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  EXPECT_EQ(view->items[0].xAdjust, -93);
  const int32_t handle = view->KerningHandleX(), y = view->items[0].baseline + view->handleDepth - 4;
  Drag(view, handle, y, view->items[0].right - handle, 0);
  EXPECT_EQ(Pair(font, "A", "T"), kNoPair);
}

TEST_F(MetricsWindow, AGuidePulledFromTheBandIsInEveryMasterAndTheBoxMovesTheTable) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->DefineAxis("weight");
  ASSERT_EQ(font->LayerCount(), 2);
  FPREVIEW* window = OpenOn(font, "HO", 1, 300);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  // Out of the kerning band down to 100 units above the baseline.
  const int32_t band = view->tableTopHeight + view->kernBandHeight / 2;
  Drag(view, 300, band, 0, view->FontValueY(100) - band);
  ASSERT_NE(font->guides, nullptr);
  ASSERT_EQ(font->guides->Guides(1)->count, 1);
  EXPECT_EQ(font->guides->Guides(1)->GetAt(0)[0].position, 100);
  EXPECT_EQ(font->guides->Guides(1)->GetAt(0)[1].position, 100);
  EXPECT_TRUE(view->paintOptions & 0x40000);
  // Moved in the second master, it moves there only.
  window->SendMessage(kMsgSetMaster, 0, 1);
  h.Run();
  ASSERT_EQ(view->layer, 1);
  Drag(view, 300, view->FontValueY(100), 0, view->FontValueY(120) - view->FontValueY(100));
  EXPECT_EQ(font->guides->Guides(1)->count, 1);
  EXPECT_EQ(font->guides->Guides(1)->GetAt(0)[0].position, 100);
  EXPECT_EQ(font->guides->Guides(1)->GetAt(0)[1].position, 120);

  // With the vertical metrics shown, the x-height of the master shown
  // moves by 3 pixels up: 10 units, from the pixel the line stood on.
  window->SendMessage(kMsgCommand | ID_VIEW_VERTICALMETRICS);
  h.Run();
  const int32_t xHeight = font->masters.masters[1].x_height, other = font->masters.masters[0].x_height;
  ASSERT_NE(xHeight, font->masters.masters[1].cap_height);
  Drag(view, 500, view->FontValueY(xHeight), 0, -3);
  EXPECT_NEAR(font->masters.masters[1].x_height, xHeight + 10, 2);
  EXPECT_EQ(view->FontValueY(font->masters.masters[1].x_height), view->FontValueY(xHeight) - 3);
  EXPECT_EQ(font->masters.masters[0].x_height, other);

  // A click on the placement box puts the table at the other end.
  if (!view->showTable) window->SendMessage(kMsgCommand | ID_EXPAND_COMMAND);
  h.Run();
  ASSERT_TRUE(view->showTable);
  const bool top = view->tableAtTop != 0;
  Rect client;
  view->GetClientRect(&client);
  const Point box = Screen(view, client.right - 8, view->tableY + 8);
  h.Click(box.h, box.v);
  h.Run();
  EXPECT_EQ(view->tableAtTop != 0, !top);
  EXPECT_EQ(AfxGetOptions()->PreviewPanelTop != 0, !top);
  EXPECT_EQ(view->tableY, top ? client.bottom - view->tableHeight : 0);
}

TEST_F(MetricsWindow, AGuideDraggedOverTheCurrentGlyphSnapsToItsOutline) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "H", 1, 300);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  __RECT<short> box;
  font->GetGlyph(GlyphNamed(font, "H"))->GetBoundingBox(0, &box);
  const int32_t top = std::max(box.top, box.bottom);
  const PREVIEWRUNITEM& it = view->items[0];
  auto pull = [&](int32_t fontX) {
    // Out of the band to a pixel below the H's top, over a point of it.
    const int32_t x = it.left + int32_t(std::lround(fontX * view->viewMap.scaleX));
    const int32_t band = view->tableTopHeight + view->kernBandHeight / 2;
    Drag(view, x, band, 0, view->FontValueY(top) + 1 - band);
    EXARRAY<SHINT>* guides = font->guides ? font->guides->Guides(1) : nullptr;
    return guides && guides->count > 0 ? int32_t(guides->GetAt(guides->count - 1)[0].position) : INT32_MIN;
  };
  // Over the left stem's top the guide lies on it; over the counter, where
  // no outline is near, it stays where the mouse left it.
  EXPECT_EQ(pull(box.left + 20), top);
  const int32_t free = pull((box.left + box.right) / 2);
  EXPECT_LT(free, top);
  EXPECT_GT(free, top - 8);
}

TEST_F(MetricsWindow, LimitsOfTheTextTheScaleAndThePerModeSettings) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  // At most 16,384 characters and 4,096 glyphs.
  window->SetMetricsText(std::string(20000, 'a'));
  EXPECT_EQ(view->Text().size(), 16384u);
  EXPECT_EQ(view->slotCount, WPREVIEW::kMaxGlyphs);
  // Fit heights that enclose nothing keep the scale.
  window->SetMetricsText("AV");
  window->SetZoom(1.0);
  const double scale = view->viewMap.scaleX;
  ASSERT_GT(scale, 0.0);
  AfxGetOptions()->FitAscender = AfxGetOptions()->FitDescender = 500;
  window->SetZoom(2.0);
  EXPECT_EQ(view->viewMap.scaleX, scale);
  // Closing in Kerning mode keeps that mode's band setting only.
  OPTIONS* o = AfxGetOptions();
  o->MetricsShowBar[1] = 1;
  if (view->showKernBand) window->SendMessage(kMsgCommand | ID_SHOWBAR_COMMAND);
  window->SendMessage(kMsgCommand | ID_FILE_CLOSE);
  h.Run();
  EXPECT_EQ(o->MetricsShowBar[2], 0);
  EXPECT_EQ(o->MetricsShowBar[1], 1);
  EXPECT_EQ(Last<FPREVIEW>(), nullptr);
}

// The class marks' pop-ups: the classes the glyphs key or are in as
// submenus whose items are the class commands, and copying to the
// composites in Metrics mode.
TEST_F(MetricsWindow, ClassMarksOfferTheirClassesInSubmenus) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  font->AddClass("_A: A' Aacute");
  font->AddClass("_V: V' W");
  font->AddClass(".A: A' Agrave");
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  flags.data[0].left = 1;
  flags.data[1].right = 1;
  font->SetClassFlags(flags);
  // Aacute built on the A.
  GLYPH* aacute = font->GetGlyph(GlyphNamed(font, "Aacute"));
  if (!aacute->components || aacute->components->count == 0) AddComponentRef(aacute, GlyphNamed(font, "A"), 40, 0);
  auto classNamed = [font](const char* wanted) {
    for (int c = 0; c < font->classes.count; ++c) {
      char name[128] = {};
      FONT::GetClassName(name, int(sizeof name), font->classes.data[c]);
      if (std::string(name) == wanted) return std::pair{c, std::string(name)};
    }
    return std::pair{-1, std::string()};
  };
  // Each entry of the top menu: its text, its command or its submenu's
  // items as (text, command).
  struct Entry {
    std::string text;
    uint32_t command;
    std::vector<std::pair<std::string, uint32_t>> items;
  };
  auto entries = [](WPREVIEW* view, bool left) {
    std::vector<Entry> out;
    std::unique_ptr<AFXMenu> bar = view->BuildClassMarkMenu(left);
    if (!bar) return out;
    EXPECT_EQ(bar->GetID(), left ? 30100 : 3100);
    const AFXPopup* top = bar->popups.front();
    EXPECT_EQ(top->GetMenuID(), left ? 30000 : 3000);
    for (int32_t i = 1; i <= top->itemCount; ++i) {
      Entry e{top->CopyItemText(i), 0, {}};
      MenuID sub = 0;
      GetMenuItemHierarchicalID(top->menu->GetMacMenuH(), MenuItemIndex(i), &sub);
      if (const AFXPopup* popup = sub ? bar->FindPopup(int16_t(sub)) : nullptr) {
        for (int32_t k = 1; k <= popup->itemCount; ++k)
          e.items.push_back({popup->CopyItemText(k), uint32_t(popup->menu->CommandFromIndex(SInt16(k)))});
        e.command = uint32_t(sub);
      } else {
        e.command = uint32_t(top->menu->CommandFromIndex(SInt16(i)));
      }
      out.push_back(e);
    }
    return out;
  };
  const auto [kernA, kernAName] = classNamed("_A");
  const auto [kernV, kernVName] = classNamed("_V");
  const auto [metricsA, metricsAName] = classNamed(".A");
  ASSERT_GE(kernA, 0);
  ASSERT_GE(kernV, 0);
  ASSERT_GE(metricsA, 0);
  FPREVIEW* window = OpenOn(font, "AW", 2, 120);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  // Kerning: A keys _A (the left mark), W is in _V (the right mark).
  std::vector<Entry> left = entries(view, true), right = entries(view, false);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, "Key Glyph of the Class");
  EXPECT_EQ(left[0].command, 3001u);
  EXPECT_EQ(left[0].items, (std::vector<std::pair<std::string, uint32_t>>{{kernAName, 7000u + uint32_t(kernA)}}));
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].text, "Member of the Class");
  EXPECT_EQ(right[0].command, 3002u);
  EXPECT_EQ(right[0].items, (std::vector<std::pair<std::string, uint32_t>>{{kernVName, 6000u + uint32_t(kernV)}}));
  // Metrics: A keys .A and composites are built on it.
  window->SetMode(1);
  h.Run();
  ASSERT_TRUE(view->SelectItem(0));
  left = entries(view, true);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].command, uint32_t(ID_METRICS_COPYTOCOMPOSITES));
  EXPECT_EQ(left[1].text, "Copy Metrics to the Class");
  EXPECT_EQ(left[1].items, (std::vector<std::pair<std::string, uint32_t>>{{metricsAName, 7000u + uint32_t(metricsA)}}));
  // The composites listed for the copy are no classes: no right mark menu.
  EXPECT_TRUE(view->BuildClassMarkMenu(false) == nullptr);
  // A glyph of no class and no composites: no menu.
  window->SetMetricsText("H");
  h.Run();
  ASSERT_TRUE(view->SelectItem(0));
  EXPECT_TRUE(view->BuildClassMarkMenu(true) == nullptr);
}

TEST_F(MetricsWindow, ALongLineScrollsWithinItsBars) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HO", 1, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  EXPECT_FALSE(view->vScrollShown);
  // Without a bar nothing scrolls.
  EXPECT_FALSE(view->ScrollBy(0, 100));
  window->SetMetricsText(std::string(600, 'H'));
  h.Run();
  ASSERT_TRUE(view->vScrollShown);
  const int32_t top = view->viewMap.originY;
  // The wheel pages down; far past the end the view stops at the last line.
  const Point at = Screen(view, 200, 300);
  InputEvent e;
  e.kind = InputEvent::kWheel;
  e.x = at.h, e.y = at.v;
  e.wheelY = -1;
  h.Push(e);
  h.Run();
  EXPECT_LT(view->viewMap.originY, top);
  for (int i = 0; i < 200; ++i) view->ScrollBy(0, 100);
  const PREVIEWRUNITEM& last = view->items[size_t(view->itemCount - 1)];
  Rect client;
  view->GetClientRect(&client);
  EXPECT_LE(last.baseline + view->handleDepth + 10, client.bottom - view->bottomReserved);
  EXPECT_GT(last.baseline, view->glyphTop);
  h.Run();
  Shot("metrics_window_scrolled.png");

  // In Preview mode the hand drags the line back up to its start.
  window->SetMode(0);
  h.Run();
  for (int i = 0; i < 200; ++i) view->ScrollBy(0, 100);
  const int32_t scrolledTo = view->viewMap.originY;
  Drag(view, 300, 300, 0, 150);
  EXPECT_EQ(view->viewMap.originY, scrolledTo + 150);
  // In Metrics mode the Space bar held makes the press the hand's: the
  // line moves and the selection stays.
  window->SetMode(1);
  h.Run();
  view->SelectItem(-1);
  for (int i = 0; i < 200; ++i) view->ScrollBy(0, 100);
  const int32_t metricsBottom = view->viewMap.originY;
  InputEvent space;
  space.kind = InputEvent::kKeyDown;
  space.keyCode = 49;
  h.Push(space);
  h.Run();
  EXPECT_EQ(view->CursorAt(300, 300), 172);
  Drag(view, 300, 300, 0, 150);
  EXPECT_EQ(view->viewMap.originY, metricsBottom + 150);
  EXPECT_EQ(view->current, -1);
  space.kind = InputEvent::kKeyUp;
  h.Push(space);
  h.Run();
  EXPECT_NE(view->CursorAt(300, 300), 172);
  window->SetMode(0);
  h.Run();
  // The size box: a typed size, and the automatic size (zoom 1).
  DPREVIEW* panel = window->panel;
  ASSERT_NE(panel, nullptr);
  panel->m_sizeBox.SetWindowTextUTF8("36");
  panel->SendMessage(kMsgControlNotify + 1222);
  EXPECT_EQ(view->previewSize, 36);
  panel->m_sizeBox.SetWindowTextUTF8("Auto");
  panel->SendMessage(kMsgControlNotify + 1222);
  EXPECT_EQ(view->previewSize, -1);
  EXPECT_EQ(view->zoom, 1.0);
}

// "Scroll automatically": the glyph a key makes current comes into view,
// across a line that does not wrap and down a wrapped text, and so does
// the part of the line that an edit of the bar's text box changed; with
// the setting off the view stays where it was.
TEST_F(MetricsWindow, TheCurrentGlyphScrollsIntoViewWhenThePreferenceAsks) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  constexpr uint16_t kReturn = 36, kHome = 115, kEnd = 119, kEscape = 53;
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  // The line's text is edited in the bar along the bottom.
  o->MetricsBottomBar[1] = 1;
  for (const int32_t autoScroll : {1, 0})
    for (const int32_t wrap : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "auto scroll " << autoScroll << ", wrap " << wrap);
      o->PreviewAutoScroll = autoScroll;
      o->PreviewAutoWrap = wrap;
      FPREVIEW* window = OpenOn(font, std::string(wrap ? 600 : 60, 'H').c_str(), 1, 96);
      ASSERT_NE(window, nullptr);
      WPREVIEW* view = window->view;
      ASSERT_TRUE(wrap ? view->vScrollShown : view->hScrollShown);
      Rect client;
      view->GetClientRect(&client);
      const int32_t bottom = client.bottom - view->bottomReserved, top = client.top + view->glyphTop + 2;
      // Whether item i shows whole, as the scrolling wants it.
      auto shown = [&](int32_t i) {
        const PREVIEWRUNITEM& it = view->items[size_t(i)];
        return it.left - 20 >= client.left && it.right + 20 <= client.right &&
               std::max(it.baseline + view->handleDepth + 10, it.lineBottom) <= bottom && it.lineTop >= top;
      };
      const PREVIEWRUNITEM first = view->items[0];
      const Point p = Screen(view, (first.left + first.right) / 2, first.baseline - 10);
      h.Click(p.h, p.v);
      h.Run();
      ASSERT_EQ(view->current, 0);
      const int32_t last = view->itemCount - 1;
      ASSERT_FALSE(shown(last));
      const VIEWMAP before = view->viewMap;
      h.Key(kEnd, kCommand);
      h.Run();
      ASSERT_EQ(view->current, last);
      if (autoScroll) {
        EXPECT_TRUE(shown(last));
        Shot(wrap ? "metrics_scrolled_down_to_current.png" : "metrics_scrolled_across_to_current.png");
      } else {
        EXPECT_EQ(view->viewMap.originX, before.originX);
        EXPECT_EQ(view->viewMap.originY, before.originY);
      }
      h.Key(kHome, kCommand);
      h.Run();
      ASSERT_EQ(view->current, 0);
      EXPECT_TRUE(shown(0));

      // A press on a glyph whose handles the view's foot hides chooses it
      // and scrolls it up; a drag from there moves nothing (what lies
      // under the mouse now is not what the person pressed).
      if (wrap && autoScroll) {
        // The first glyph of the line the view's foot cuts: its top shows.
        int32_t low = -1;
        const int32_t pressY = bottom - 8;
        for (int32_t i = 0; i < view->itemCount && low < 0; ++i) {
          const PREVIEWRUNITEM& it = view->items[size_t(i)];
          if (it.lineTop <= pressY && pressY < it.lineBottom && it.baseline + view->handleDepth + 10 > bottom) low = i;
        }
        ASSERT_GE(low, 0);
        const GLYPH* glyph = font->GetGlyph(view->items[size_t(low)].glyph);
        const int32_t advance = PackedX(glyph->GetAdvance(0, nullptr));
        __RECT<short> box;
        glyph->GetBoundingBox(0, &box, font->glyphs);
        const int32_t originY = view->viewMap.originY;
        const PREVIEWRUNITEM it = view->items[size_t(low)];
        Drag(view, (it.left + it.right) / 2, pressY, 30, 0);
        EXPECT_EQ(view->current, low);
        EXPECT_NE(view->viewMap.originY, originY);
        __RECT<short> after;
        glyph->GetBoundingBox(0, &after, font->glyphs);
        EXPECT_EQ(after.left, box.left);
        EXPECT_EQ(PackedX(glyph->GetAdvance(0, nullptr)), advance);
      }

      // Nothing current, the bar's text edited near the end: the view
      // follows the change there, or stays at the start.
      if (wrap || !window->modeBar) continue;
      h.Key(kEscape);
      h.Run();
      ASSERT_EQ(view->current, -1);
      const Point box = PaneGlobalPoint(window->modeBar->textBox.GetPane(), 20, 8);
      h.Click(box.h, box.v);
      h.Key(kEnd);
      h.Type("O");
      h.Key(kReturn);
      h.Run();
      ASSERT_EQ(view->Text(), std::u32string(60, U'H') + U"O");
      EXPECT_EQ(shown(last), autoScroll != 0);
      EXPECT_EQ(shown(0), autoScroll == 0);
    }
}

TEST_F(MetricsWindow, TextModeSelectsByDragAndDoubleClick) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HOHO\\nOH", 3, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->itemCount, 7);
  ASSERT_EQ(view->items[4].glyph, -2);
  // From before the first glyph to the middle of the third: two selected.
  const PREVIEWRUNITEM& h0 = view->items[0];
  const int32_t y = (h0.lineTop + h0.lineBottom) / 2;
  Drag(view, h0.left + 2, y, view->items[2].left + 2 - (h0.left + 2), 0);
  EXPECT_EQ(view->selFirst, 0);
  EXPECT_EQ(view->selLast, 2);
  // The selection is drawn inverted: the middle of the first H's bar.
  const Point inside = Screen(view, h0.left + 3, y);
  EXPECT_NE(h.PixelAt(inside.h, inside.v) & 0xFFFFFF, AfxGetOptions()->ColorBackgroundMetrics.ToARGB() & 0xFFFFFF);
  Shot("metrics_window_text.png");
  // A double click takes the run up to the line break, the break included.
  const PREVIEWRUNITEM& o = view->items[1];
  const Point at = Screen(view, (o.left + o.right) / 2, y);
  InputEvent click = MouseInput(InputEvent::kMouseDown, at.h, at.v);
  h.Push(click);
  h.Push(MouseInput(InputEvent::kMouseUp, at.h, at.v));
  click.clicks = 2;
  h.Push(click);
  h.Push(MouseInput(InputEvent::kMouseUp, at.h, at.v));
  h.Run();
  EXPECT_EQ(view->selFirst, 0);
  EXPECT_EQ(view->selLast, 5);
}

TEST_F(MetricsWindow, GlyphCommandsDeleteAndTheFontClosing) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_TRUE(view->SelectItem(0));
  // The next glyph replaces the pair's right glyph; the last glyph of the
  // font is followed by glyph 0, which the previous one turns back from.
  window->SendMessage(kMsgCommand | ID_AB_NEXT);
  EXPECT_EQ(view->items[1].glyph, GlyphNamed(font, "V") + 1);
  window->SetMetricsText("A/" + std::string(font->GetGlyph(font->GlyphCount() - 1)->name));
  ASSERT_TRUE(view->SelectItem(0));
  window->SendMessage(kMsgCommand | ID_AB_NEXT);
  EXPECT_EQ(view->items[1].glyph, 0);
  window->SendMessage(kMsgCommand | ID_AB_PREV);
  EXPECT_EQ(view->items[1].glyph, font->GlyphCount() - 1);
  // Delete removes the current pair's kerning, as one step.
  window->SetMetricsText("AV");
  ASSERT_TRUE(view->SelectItem(0));
  window->SendMessage(kMsgCommand | ID_EDIT_DELETE);
  EXPECT_EQ(Pair(font, "A", "V"), kNoPair);
  h.Key(6, kCommand);  // Command-Z
  h.Run();
  EXPECT_EQ(Pair(font, "A", "V"), -71);
  // The font closing closes the window.
  frame->CloseFont(0, true, true);
  h.Run();
  EXPECT_EQ(Last<FPREVIEW>(), nullptr);
}

// The line is built again for its own font's notices only: another open
// font's changes (its glyphs, metrics, masters, the font, a glyph window's
// edit) leave it as it stands.
TEST_F(MetricsWindow, AnotherFontsChangesLeaveTheLineAlone) {
  RegisterGlyphWindow();
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVA", 1, 100);
  ASSERT_NE(window, nullptr);
  fs::copy_file(h.dir.path() / "Nimbus.t1", h.dir.path() / "Other.t1");
  ASSERT_EQ(frame->OpenDocument((h.dir.path() / "Other.t1").c_str(), 3, -1), 1);
  h.Run();
  FONT* other = TheFontList().GetFont(1);
  ASSERT_TRUE(other && other != font);
  const int a = GlyphNamed(font, "A"), otherA = GlyphNamed(other, "A");
  auto glyphWindowOf = [&](int32_t index, int glyph) -> const void* {
    frame->SendMessage(kMsgOpenGlyphWindow, WPARAM(glyph), LPARAM(index));
    h.Run();
    FGEDIT* g = Last<FGEDIT>();
    return g ? static_cast<const CEditWnd*>(g->canvas) : nullptr;
  };
  const void* otherCanvas = glyphWindowOf(1, otherA);
  const void* ownCanvas = glyphWindowOf(0, a);
  ASSERT_TRUE(otherCanvas && ownCanvas);
  // A's width changed behind the window's back: the line shows the old one
  // until a notice about its own font comes.
  WPREVIEW* view = window->view;
  const int32_t shown = view->items[0].advance;
  GLYPH* glyph = font->GetGlyph(a);
  const uint32_t packed = glyph->GetAdvance(0, nullptr);
  glyph->SetAdvance(0, PackedX(packed) + 40, PackedY(packed));
  auto editOther = [&](const void* source) {
    GLYPHCHANGE change(other, otherA, 0, source);
    GLYPH* o = other->GetGlyph(otherA);
    const uint32_t p = o->GetAdvance(0, nullptr);
    o->SetAdvance(0, PackedX(p) + 10, PackedY(p));
  };
  editOther(nullptr);
  editOther(otherCanvas);
  frame->SendMessage(kMsgGlyphMetricsChanged, WPARAM(otherA), reinterpret_cast<LPARAM>(other));
  frame->SendMessage(kMsgGlyphKerningChanged, WPARAM(otherA), LPARAM(1));
  frame->SendMessage(kMsgFontGlyphChanged, WPARAM(-1), reinterpret_cast<LPARAM>(other));
  frame->SendMessage(kMsgFontChanged, WPARAM(1), 0);
  frame->BroadcastToDocuments(kMsgFontMastersChanged, WPARAM(1), 0);
  h.Run();
  EXPECT_EQ(view->items[0].advance, shown);
  EXPECT_EQ(view->items[2].advance, shown);
  // Each notice about its own font builds the line again.
  const std::vector<std::pair<uint32_t, std::pair<WPARAM, LPARAM>>> own = {
      {kMsgGlyphEdited, {WPARAM(a), reinterpret_cast<LPARAM>(ownCanvas)}},
      {kMsgGlyphMetricsChanged, {WPARAM(a), reinterpret_cast<LPARAM>(font)}},
      {kMsgGlyphKerningChanged, {WPARAM(a), LPARAM(0)}},
      {kMsgFontGlyphChanged, {WPARAM(-1), reinterpret_cast<LPARAM>(font)}},
      {kMsgFontChanged, {WPARAM(0), 0}},
      {kMsgFontChanged, {WPARAM(-1), 0}},
      {kMsgFontMastersChanged, {WPARAM(0), 0}},
  };
  for (const auto& [message, params] : own) {
    SCOPED_TRACE(message);
    glyph->SetAdvance(0, PackedX(packed) + 40, PackedY(packed));
    window->SendMessage(message, params.first, params.second);
    EXPECT_EQ(view->items[0].advance, shown + 40);
    glyph->SetAdvance(0, PackedX(packed), PackedY(packed));
    window->SendMessage(kMsgFontChanged, WPARAM(0), 0);
    ASSERT_EQ(view->items[0].advance, shown);
  }
}

TEST_F(MetricsWindow, TheMeasurementLineMeasuresTheSidebearingsAtItsHeight) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HO", 1, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  const PREVIEWRUNITEM extremes = view->items[1];
  // Near the bottom of the O its sides lie further in than its extremes.
  font->measurement = 40;
  window->SendMessage(kMsgCommand | ID_OTS_MEASUREMENT);
  h.Run();
  ASSERT_EQ(view->useMeasurementLine, 1);
  EXPECT_GT(view->items[1].leftSidebearing, extremes.leftSidebearing + 50);
  EXPECT_GT(view->items[1].rightSidebearing, extremes.rightSidebearing + 50);
  // Above the glyph nothing is measured.
  font->measurement = 2000;
  view->Layout();
  EXPECT_EQ(view->items[1].leftSidebearing, kNoSidebearing);
  window->SendMessage(kMsgCommand | ID_OTS_MEASUREMENT);
  EXPECT_EQ(view->items[1].leftSidebearing, extremes.leftSidebearing);
}

TEST_F(MetricsWindow, TheSecondLineIsDrawnBelowTheText) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  std::snprintf(AfxGetOptions()->PreviewSecondLine, sizeof AfxGetOptions()->PreviewSecondLine, "%s", "OOOO");
  FPREVIEW* window = OpenOn(font, "H", 1, 72);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  ASSERT_EQ(view->secondLineSlots.size(), 4u);
  EXPECT_EQ(view->secondLineSlots[0].glyph, GlyphNamed(font, "O"));
  // Ink a line step below the H's baseline, in the middle of the first O.
  const PREVIEWRUNITEM& hItem = view->items[0];
  const int32_t step = view->LineStep();
  // About an em at 72 pixels an em.
  EXPECT_GT(step, 50);
  EXPECT_LT(step, 110);
  int32_t dark = 0;
  for (int32_t y = hItem.baseline + step - 60; y < hItem.baseline + step; ++y) {
    const Point p = Screen(view, hItem.left + 4, y);
    dark += (h.PixelAt(p.h, p.v) & 0xFF) < 0x80;
  }
  EXPECT_GT(dark, 0);
}

TEST_F(MetricsWindow, GlyphsDraggedFromTheFontWindowGoWhereTheGreyCaretStands) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HH", 1, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  FCHART* chart = Last<FCHART>();
  ASSERT_NE(chart, nullptr);
  // The font window on the left, the metrics window beside it.
  window->SetZoomed(false);
  chart->SetWindowPos(10, 80, 420, 500, 0);
  window->SetWindowPos(440, 80, 560, 500, 0);
  h.Run();
  ASSERT_TRUE(view->SelectItem(1));
  const int32_t o = GlyphNamed(font, "O"), hGlyph = GlyphNamed(font, "H");
  chart->SelectGlyphCell(o, false);
  chart->SelectWindow();
  h.Run();
  CFontChart* cells = chart->chart;
  const int32_t cell = font->CellToGlyphIndexReverse(o);
  Rect r;
  cells->GetCellRect(cell, &r);
  const Point press = PaneGlobalPoint(cells->GetPane(), r.left + 8, r.top + 8);
  h.Mouse(InputEvent::kMouseDown, press.h, press.v);
  h.Run();
  h.Mouse(InputEvent::kMouseMove, press.h + 5, press.v + 5);
  h.Run();
  // Over the line just right of the second H's left edge: the caret
  // stands before it, grey ink over the column of its edge.
  const PREVIEWRUNITEM second = view->items[1];
  // Ink is anything but the line's ground (the Preferences' colour).
  const uint32_t ground = AfxGetOptions()->ColorBackgroundMetrics.ToARGB() & 0xFFFFFF;
  auto ink = [&] {
    int32_t dark = 0;
    for (int32_t y = second.lineTop + 2; y < second.lineBottom - 2; ++y) {
      const Point p = Screen(view, second.left + 1, y);
      dark += (h.PixelAt(p.h, p.v) & 0xFFFFFF) != ground ? 1 : 0;
    }
    return dark;
  };
  const int32_t inkBefore = ink();
  const Point over = Screen(view, second.left + 3, (second.lineTop + second.baseline) / 2);
  h.Mouse(InputEvent::kMouseMove, over.h, over.v);
  h.Run();
  EXPECT_EQ(view->hoverShown, 1);
  EXPECT_EQ(view->hoverItem, 1);
  EXPECT_EQ(view->hoverTrailing, 0);
  EXPECT_GT(ink(), inkBefore + (second.lineBottom - second.lineTop) / 4);
  Shot("metrics_drop_caret.png");
  // Moved on to the first H, the caret leaves the second's edge as it was.
  const Point first = Screen(view, view->items[0].left + 3, (second.lineTop + second.baseline) / 2);
  h.Mouse(InputEvent::kMouseMove, first.h, first.v);
  h.Run();
  EXPECT_EQ(view->hoverItem, 0);
  EXPECT_EQ(ink(), inkBefore);
  h.Mouse(InputEvent::kMouseMove, over.h, over.v);
  h.Run();
  h.Mouse(InputEvent::kMouseUp, over.h, over.v);
  h.Run();
  EXPECT_EQ(view->hoverShown, 0);
  EXPECT_EQ(LineTextTo8Bit(view->Text()), "HOH");
  // The H that was current stays current, one place on.
  EXPECT_EQ(view->current, 2);
  EXPECT_EQ(view->items[2].glyph, hGlyph);

  // Without a place the glyphs are added to the line, with Command they
  // replace it. A class gives its key glyph, with Option its members.
  font->AddClass("_V: V' W");
  auto drop = [&](intptr_t kind, intptr_t data, uint32_t modifiers) {
    view->hoverItem = -1;
    h.Modifiers(modifiers);
    h.Run();
    view->SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(cells));
    view->SendMessage(kMsgDragDrop, WPARAM(kind), LPARAM(data));
    h.Modifiers(0);
    h.Run();
    return LineTextTo8Bit(view->Text());
  };
  EXPECT_EQ(drop(2, 0, 0), "HOHO");
  EXPECT_EQ(drop(2, 0, kCommand), "O");
  EXPECT_EQ(drop(5, 0, 0), "OV");
  EXPECT_EQ(drop(5, 0, kOption), "OVVW");
  EXPECT_EQ(drop(5, 7, 0), "OVVW") << "no such class";
  EXPECT_EQ(view->SendMessage(kMsgDragAccept, 4, 0), 0);

  // Glyphs of another font beep and change nothing.
  auto* other = new FONT(1);
  other->MapCellsByEncoding();
  TheFontList().AddFont(other, (h.dir.path() / "other.kzd").c_str());
  TheFontList().SetCurrent(TheFontList().Count() - 1);
  ASSERT_NE(frame->OpenFontWindow(), nullptr);
  h.Run();
  FCHART* otherChart = Last<FCHART>();
  ASSERT_NE(otherChart, chart);
  const int32_t beeps = SysBeepCount();
  view->SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(otherChart->chart));
  view->SendMessage(kMsgDragDrop, 2, 0);
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  EXPECT_EQ(LineTextTo8Bit(view->Text()), "OVVW");
}

TEST_F(MetricsWindow, ContextMenusOfferTheEventMacrosOfTheirMode) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "H", 1, 100);
  ASSERT_NE(window, nullptr);
  EventMacroTable* table = AfxGetMacroTable();
  ASSERT_NE(table, nullptr);
  const size_t first = table->records.size();
  for (const auto& [category, title] : {std::pair{200, "Space Evenly"}, {700, "Kern Tight"}, {200, "Centre"}}) {
    auto record = std::make_unique<MACRORECORD>();
    record->category = category;
    std::snprintf(record->title, sizeof record->title, "%s", title);
    table->records.push_back(std::move(record));
  }
  // Metrics mode: a separator, then its two macros as 11200 and 11201.
  AFXPopup* popup = AFXPopup::Create(AfxAllocateMenuID(3500), "", false);
  EXPECT_EQ(window->view->AppendMacroItems(popup), 3);
  EXPECT_EQ(popup->CopyItemText(2), "Space Evenly");
  EXPECT_EQ(popup->CopyItemText(3), "Centre");
  EXPECT_EQ(uint32_t(popup->menu->CommandFromIndex(3)), 11201u);
  delete popup;
  // The command names the mode's n-th macro; below the mode's first, or
  // in frame mode, none.
  const int32_t centre = int32_t(first) + 2, kern = int32_t(first) + 1;
  EXPECT_EQ(ModeMacroRecord(1, 11201), centre);
  EXPECT_EQ(ModeMacroRecord(2, 11700), kern);
  EXPECT_EQ(ModeMacroRecord(2, 11701), -1);
  EXPECT_EQ(ModeMacroRecord(1, 11199), -1);
  EXPECT_EQ(ModeMacroRecord(4, 11200), -1);
  table->records.resize(first);
}

// A right click without a drag shows the mode's context menu; a look at
// the screen while it is open, then Escape.
struct MenuLook {
  AppHarness* h = nullptr;
  bool ran = false;
  uint32_t pixel = 0;
  int32_t x = 0, y = 0;
  EventLoopTimerRef timer = nullptr;
  static void Look(EventLoopTimerRef, void* data) {
    auto* look = static_cast<MenuLook*>(data);
    if (look->ran) return;
    look->ran = true;
    UpdateAndPresent();
    look->pixel = look->h->PixelAt(look->x, look->y);
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) look->h->screen->Screenshot((fs::path(folder) / "metrics_window_menu.png").string());
    look->h->Key(53);  // Escape
  }
};

TEST_F(MetricsWindow, ARightClickShowsTheContextMenuOfTheMode) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HO", 1, 72);
  ASSERT_NE(window, nullptr);
  const Point at = Screen(window->view, 400, 400);
  const uint32_t before = h.PixelAt(at.h + 20, at.v + 10);
  MenuLook look;
  look.h = &h;
  look.x = at.h + 20, look.y = at.v + 10;
  AllowTestEventClock(1.0);
  InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, &MenuLook::Look, &look, &look.timer);
  h.Mouse(InputEvent::kMouseDown, at.h, at.v, 2);
  h.Mouse(InputEvent::kMouseUp, at.h, at.v, 2);
  h.Run();
  RemoveEventLoopTimer(look.timer);
  EXPECT_TRUE(look.ran);
  // The menu covered the white glyph area beside the click.
  EXPECT_NE(look.pixel, before);
}

// Strikeout values: TrueType units to the font's and back, a font without
// TrueType units counting in its own.
TEST(ValuePanel, StrikeoutUnitsUseARealRatio) {
  struct Case {
    int32_t value, unitsPerEm, trueTypeUnitsPerEm, fontUnits;
  };
  const Case cases[] = {{250, 1000, 2048, 122}, {250, 1000, 0, 250}, {102, 2048, 2048, 102}, {-60, 1000, 2000, -30}};
  for (const Case& c : cases) {
    EXPECT_EQ(DPREVIEW::StrikeoutToFontUnits(c.value, c.unitsPerEm, c.trueTypeUnitsPerEm), c.fontUnits);
    EXPECT_NEAR(DPREVIEW::StrikeoutToTrueTypeUnits(c.fontUnits, c.unitsPerEm, c.trueTypeUnitsPerEm), c.value, 1);
  }
}

// The glyph line follows the metrics pages of the Preferences from its
// first showing: the background colour, and the kerning icons only when
// they are asked for.
TEST_F(MetricsWindow, TheLinesGroundAndKerningIconsFollowThePreferences) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  OPTIONS* o = AfxGetOptions();
  o->ColorBackgroundMetrics = OPTIONCOLOR{0xFF, 0xF0, 0xE0, 0xD0};
  for (const int32_t icons : {0, 1}) {
    SCOPED_TRACE(icons);
    o->PreviewKerningIcons = icons;
    FPREVIEW* window = OpenOn(font, "AV", 2, 72);
    ASSERT_NE(window, nullptr);
    WPREVIEW* view = window->view;
    EXPECT_EQ(view->showKernMarks, icons);
    Rect client{};
    view->GetClientRect(&client);
    const Point empty = Screen(view, client.right - 80, view->glyphTop + 8);
    EXPECT_EQ(h.PixelAt(empty.h, empty.v) & 0xFFFFFF, 0xF0E0D0u);
    window->DestroyWindow();
    h.Run();
  }
}

// The sample font typed into the metrics page of the Preferences draws the
// sample texts of the window's panel and of its bar; an empty field gives
// them the interface font back.
TEST_F(MetricsWindow, TheSampleFontOfThePreferencesDrawsTheSampleTexts) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  constexpr const char* kFace = "DejaVu Serif";
  ASSERT_NE(FontIDFromName(kFace), 0u);
  FPREVIEW* window = OpenOn(font, "AVATAR", 1, 72);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->modeBar, nullptr);
  RegisterPreferencesDialog();
  auto faceOf = [](CComboBox& box) {
    TXNObject text = box.GetComboPane()->GetEditPart()->GetTextObject();
    int16_t number = 0;
    TextEngine::GetFont(&text, &number);
    return number;
  };
  const int16_t interface = faceOf(window->panel->m_sampleBox);
  ASSERT_NE(interface, FontNumberFromName(kFace));
  ModalAnswers answers(h);
  for (const char* typed : {kFace, ""}) {
    SCOPED_TRACE(typed);
    answers.Answer(*typed ? "preferences_metrics_sample_font.png" : "", {36}, "", 0.3, [&] {
      CPreferencesDlg* dialog = OpenDialogOf<CPreferencesDlg>();
      ASSERT_NE(dialog, nullptr);
      const auto* at = std::find(kPreferencesPageIds, kPreferencesPageIds + kPreferencesPageCount, 2895);
      CPref_Core* page = dialog->Page(int32_t(at - kPreferencesPageIds));
      ASSERT_NE(page, nullptr);
      page->SetDlgItemText(1807, typed);
    });
    frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 2895);
    h.Run();
    EXPECT_STREQ(AfxGetOptionsOrDefaults().MetricsSampleFontName, typed);
    const int16_t expected = *typed ? FontNumberFromName(kFace) : interface;
    EXPECT_EQ(faceOf(window->panel->m_sampleBox), expected);
    EXPECT_EQ(faceOf(window->modeBar->textBox), expected);
    if (*typed) Shot("metrics_sample_font.png");
  }
}

// The view's arithmetic that needs no window.
TEST(GlyphLineArithmetic, ScrollStepsHandleDepthsAndRectangles) {
  struct Step {
    int32_t code, position, minimum, maximum, expected;
  };
  const Step steps[] = {
      {1, 0, 0, 40, 1},          {3, 0, 0, 40, 10},      {1, 0, 0, 1000, 20},     {3, 0, 0, 1000, 100},
      {0, 0, 0, 1000, 0},        {2, 50, 0, 1000, 0},    {3, 990, 0, 1000, 1000}, {6, 500, -20, 1000, -20},
      {7, 500, -20, 1000, 1000}, {9, 500, 0, 1000, 500},
  };
  for (const Step& s : steps)
    EXPECT_EQ(ScrollRequestPosition(s.code, 0, s.position, s.minimum, s.maximum), s.expected)
        << "code " << s.code << " at " << s.position;
  EXPECT_EQ(ScrollRequestPosition(4, 250, 0, 0, 200), 200);
  EXPECT_EQ(HandleDepthForSize(256), 60);
  EXPECT_EQ(HandleDepthForSize(100), 30);

  RECT16 r = RECT16::Of(10, 10, 14, 30);
  r.Deflate(3);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r, RECT16::Empty());
  RECT16 grown = RECT16::Of(10, 10, 20, 20);
  grown.Inflate(2);
  EXPECT_EQ(grown, RECT16::Of(8, 8, 22, 22));
  EXPECT_EQ(RECT16::Union(RECT16::Empty(), grown), grown);
}

}  // namespace
