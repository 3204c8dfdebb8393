// The font window's commands chosen from the menu bar with the keyboard,
// as a person reaches them: View > Font Window Mode, Edit > Paste as New
// Glyphs, Glyph > Edit Glyph, Save as EPS…, Mask > Decompose and Swap with
// Mask, Bitmap > Trace Bitmap Pixels, Font > Create Glyphs in Selected
// Cells; each greyed where it does not apply, and each item's effect on
// the font or the windows checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_window.h"
#include "support/glyph_window_frame.h"
#include "support/menu_choice.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/pane_points.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace fs = std::filesystem;

namespace {

class FontWindowMenus : public GlyphWindowTestWith<FMAIN> {
 protected:
  // "A" and "B" as boxes, "a" empty, mapped by Unicode.
  FCHART* OpenLetters() {
    auto* f = new FONT(1);
    f->info.upm = 1000;
    for (auto [name, code] : {std::pair{"A", 0x41u}, {"B", 0x42u}, {"a", 0x61u}}) {
      const int g = f->NewGlyph(name, nullptr);
      f->GetGlyph(g)->AddUnicode(code);
      if (name[0] != 'a') nativetest::AddBox(*f->GetGlyph(g), 50, 0, 450, 700);
    }
    f->RebuildCellMap(AfxGetOptionsOrDefaults());
    TheFontList().AddFont(f, (h.dir.path() / "letters.kzd").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    if (!frame->OpenFontWindow()) return nullptr;
    h.Run();
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* c = dynamic_cast<FCHART*>(w)) found = c;
    font = found ? found->GetFont() : nullptr;
    return found;
  }
  int32_t CellOf(const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->CellToGlyphIndexReverse(index) : -1;
  }
  void SelectOnly(FCHART* w, int32_t cell) {
    w->chart->DeselectAll();
    w->chart->SetCurrentCell(cell);
    w->chart->SetSelected(cell, true);
    w->chart->NotifySelection();
    h.Run();
  }
  GLYPH* Glyph(const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->GetGlyph(index) : nullptr;
  }
  FONT* font = nullptr;
};

TEST_F(FontWindowMenus, TheViewMenusModesRemapTheCellsAndTickTheModeShown) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  struct Mode {
    uint32_t command;
    int32_t kind;
  } modes[] = {{ID_INDEX_MODE, FONT::ckGlyphIndex},
               {ID_NAMES_MODE, FONT::ckEncoding},
               {ID_UGL_MODE, FONT::ckUnicodeRange},
               {ID_RANGES_MODE, FONT::ckCodePage},
               {ID_INDEX_MODE, FONT::ckGlyphIndex}};
  const int32_t glyphB = font->CellToGlyphIndex(CellOf("B"));
  SelectOnly(w, CellOf("B"));
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.command);
    ASSERT_TRUE(ChooseMenuCommand(h, m.command));
    EXPECT_EQ(font->cellKind, m.kind);
    // The panel's mode follows, and so does the selected glyph.
    ASSERT_NE(w->bottomPanel, nullptr);
    EXPECT_EQ(w->bottomPanel->modeList.GetCurSel(), m.kind - 1);
    if (m.kind != FONT::ckEncoding) {
      EXPECT_TRUE(w->chart->IsSelected(font->CellToGlyphIndexReverse(glyphB)));
    }
    for (const Mode& other : modes) EXPECT_EQ(MenuCommandTicked(h, other.command), other.kind == m.kind);
  }
}

TEST_F(FontWindowMenus, GlyphAndFontItemsRunOnTheSelectedCellsAndAreGreyedWhereTheyDoNotApply) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  // Nothing selected: the selection's commands are greyed.
  w->chart->DeselectAll();
  w->chart->NotifySelection();
  for (uint32_t command : {ID_ACTION_CHANGEMASK, ID_ACTION_PIXELTRACE, ID_ACTION_CREATE, ID_ACTION_SAVE_EPS})
    EXPECT_FALSE(MenuCommandEnabled(h, command)) << command;

  // Decompose and Swap with Mask: the box goes to the mask.
  SelectOnly(w, CellOf("A"));
  EXPECT_FALSE(MenuCommandEnabled(h, ID_ACTION_CREATE)) << "the cell has its glyph";
  EXPECT_FALSE(MenuCommandEnabled(h, ID_ACTION_PIXELTRACE)) << "no image";
  const int32_t nodes = Glyph("A")->nodeCount;
  ASSERT_GT(nodes, 0);
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_CHANGEMASK));
  EXPECT_EQ(Glyph("A")->nodeCount, 0);
  ASSERT_NE(Glyph("A")->mask, nullptr);
  EXPECT_EQ(Glyph("A")->mask->nodeCount, nodes);

  // Trace Bitmap Pixels: B's image (made by Create Bitmap) joins its
  // outline as contours.
  SelectOnly(w, CellOf("B"));
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_CREATEBITMAP));
  ASSERT_TRUE(Glyph("B")->image.HasContent());
  const int32_t before = Glyph("B")->nodeCount;
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_PIXELTRACE));
  EXPECT_GT(Glyph("B")->nodeCount, before);

  // Create Glyphs in Selected Cells: the empty cell of "C" gets its glyph.
  font->cellKind = FONT::ckUnicodeRange;
  ASSERT_TRUE(ChooseMenuCommand(h, ID_UGL_MODE));
  int32_t cellC = -1;
  for (int32_t cell = 0; cell < w->chart->count; ++cell)
    if (font->GetCellCode(cell) == 0x43) cellC = cell;
  ASSERT_GE(cellC, 0);
  SelectOnly(w, cellC);
  const int count = font->GlyphCount();
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_CREATE));
  EXPECT_EQ(font->GlyphCount(), count + 1);
  EXPECT_GE(font->CellToGlyphIndex(cellC), 0);
  EXPECT_FALSE(MenuCommandEnabled(h, ID_ACTION_CREATE)) << "the cell is full now";
}

TEST_F(FontWindowMenus, PasteAsNewGlyphsSaveAsEPSAndEditGlyphReachTheirFilesAndWindows) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  // Paste as New Glyphs: B copied comes back as a glyph of its own.
  SelectOnly(w, CellOf("B"));
  ASSERT_TRUE(ChooseMenuCommand(h, ID_EDIT_COPY));
  const int count = font->GlyphCount();
  ASSERT_TRUE(ChooseMenuCommand(h, ID_EDIT_APPEND));
  ASSERT_EQ(font->GlyphCount(), count + 1);
  EXPECT_EQ(font->GetGlyph(count)->nodeCount, Glyph("B")->nodeCount);

  // Save as EPS…: the path typed into the save panel gets the outline.
  SelectOnly(w, CellOf("B"));
  const fs::path eps = h.dir.path() / "B.eps";
  ModalAnswers answers{h};
  std::string proposed;
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_SAVE_EPS, [&] {
    answers.Answer("font-window-save-eps.png", {36}, "", 0.3, [&] {
      WindowRef front = FrontNonFloatingWindow();
      LWindow* panel = front ? LWindow::FetchWindowObject(front) : nullptr;
      LPane* name = panel ? panel->FindPaneByID(3) : nullptr;
      if (!name) return;
      proposed = name->GetText();
      name->SetText(eps.string());
    });
  }));
  EXPECT_EQ(proposed, "B.eps");
  std::ifstream in(eps);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("%!PS-Adobe", 0), 0u) << first;

  // Edit Glyph: the current cell's glyph in a glyph window.
  SelectOnly(w, CellOf("B"));
  ASSERT_TRUE(ChooseMenuCommand(h, ID_FONT_EDIT));
  FGEDIT* glyphWindow = nullptr;
  for (AFXMDIWindow* d : AfxDocumentWindows())
    if (auto* g = dynamic_cast<FGEDIT*>(d)) glyphWindow = g;
  ASSERT_NE(glyphWindow, nullptr);
  ASSERT_NE(glyphWindow->canvas, nullptr);
  EXPECT_STREQ(glyphWindow->canvas->glyph->name, "B");
}

// The main window's items while the font window is in front: another font
// window, a bitmap font's glyphs as background images, names for a glyph
// known only by its code, every code cleared, and the editing bars' auto-hide
// ticked while on.
TEST_F(FontWindowMenus, TheMainWindowsItemsOpenImportNameAndClear) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  auto fontWindows = [] {
    int n = 0;
    for (AFXMDIWindow* d : AfxDocumentWindows()) n += dynamic_cast<FCHART*>(d) != nullptr;
    return n;
  };
  ASSERT_TRUE(ChooseMenuCommand(h, ID_NEW_CHART));
  EXPECT_EQ(fontWindows(), 2);
  EXPECT_EQ(dynamic_cast<FCHART*>(AfxActiveDocumentWindow())->GetFont(), font);

  // Import Bitmap Font…: the path typed into the open panel.
  const fs::path bdf = h.dir.path() / "a.bdf";
  std::ofstream(bdf) << "STARTFONT 2.1\nFONT -t-a-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
                        "FONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
                        "BBX 8 8 0 0\nBITMAP\n18\n24\n42\n42\n7E\n42\n42\n00\nENDCHAR\nENDFONT\n";
  ModalAnswers answers{h};
  ASSERT_TRUE(ChooseMenuCommand(h, ID_ACTION_OPEN_BITMAPFONT,
                                [&] { answers.Answer("import-bitmap-font.png", {36}, bdf.string(), 0.3); }));
  EXPECT_TRUE(Glyph("A")->image.HasContent());
  EXPECT_FALSE(Glyph("B")->image.HasContent());

  // Generate Names…: the glyph known by its code alone is named.
  const int unnamed = font->NewGlyph(nullptr, nullptr);
  font->GetGlyph(unnamed)->AddUnicode(0x43);
  ASSERT_TRUE(
      ChooseMenuCommand(h, ID_SYMBOL_GENERATENAMES, [&] { answers.Answer("generate-names.png", {36}, "", 0.3); }));
  ASSERT_NE(font->GetGlyph(unnamed)->name, nullptr);
  EXPECT_STREQ(font->GetGlyph(unnamed)->name, "C");

  // Clear Unicode Values, after its question.
  ASSERT_TRUE(
      ChooseMenuCommand(h, ID_SYMBOL_CLEARUNICODE, [&] { answers.Answer("clear-unicode.png", {36}, "", 0.3); }));
  for (int g = 0; g < font->GlyphCount(); ++g) EXPECT_EQ(font->GetGlyph(g)->UnicodeCount(), 0) << g;

  // The editing bars' auto-hide: on, ticked, and off again.
  const bool before = AfxGetOptions()->HideToolbars != 0;
  ASSERT_TRUE(ChooseMenuCommand(h, ID_TOOLBARS_AUTO));
  EXPECT_NE(AfxGetOptions()->HideToolbars != 0, before);
  EXPECT_NE(MenuCommandTicked(h, ID_TOOLBARS_AUTO), before);
  ASSERT_TRUE(ChooseMenuCommand(h, ID_TOOLBARS_AUTO));
  EXPECT_EQ(AfxGetOptions()->HideToolbars != 0, before);
}

// A right click on a cell opens the font window's menu over the selection:
// a cell outside the selection becomes the selection first, and the menu's
// commands run on it.
TEST_F(FontWindowMenus, ARightClickOpensTheFontWindowsMenuOverTheClickedCell) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  SelectOnly(w, CellOf("A"));
  auto rightClick = [&](const char* name, const std::string& shot, std::vector<uint16_t> keys) {
    Rect r{};
    w->chart->GetCellRect(CellOf(name), &r);
    const Point at = PaneGlobalPoint(w->chart->GetPane(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ModalAnswers answers{h};
    answers.Answer(shot, keys, "", 0.2);
    h.Mouse(vx::display::InputEvent::kMouseDown, at.h, at.v, 2);
    h.Mouse(vx::display::InputEvent::kMouseUp, at.h, at.v, 2);
    h.Run();
  };
  // Mark > Red: the second item's submenu, its second item.
  rightClick("B", "font-window-menu.png", {0x7D, 0x7D, 0x7C, 0x7D, 0x24});
  EXPECT_TRUE(w->chart->IsSelected(CellOf("B")));
  EXPECT_FALSE(w->chart->IsSelected(CellOf("A")));
  EXPECT_EQ(Glyph("B")->mark, MarkOfCommand(ID_MARK_RED));
  EXPECT_EQ(Glyph("A")->mark, 0);
  // Open Glyph Window, the first item: B in a window of its own.
  rightClick("B", "", {0x7D, 0x24});
  FGEDIT* glyphWindow = nullptr;
  for (AFXMDIWindow* d : AfxDocumentWindows())
    if (auto* g = dynamic_cast<FGEDIT*>(d)) glyphWindow = g;
  ASSERT_NE(glyphWindow, nullptr);
  EXPECT_STREQ(glyphWindow->canvas->glyph->name, "B");
}

class FontWindowMenusAndClasses : public FontWindowMenus {
 protected:
  // The classes panel made as well, as the program makes it.
  void RegisterMoreMakers() override { RegisterFontDialogs(); }
};

// The menu's last item lists the classes that name the current glyph;
// choosing one shows it in the classes panel.
TEST_F(FontWindowMenusAndClasses, TheRightClickMenuListsTheCurrentGlyphsClasses) {
  FCHART* w = OpenLetters();
  ASSERT_NE(w, nullptr);
  font->AddClass("_A: A' B");
  font->AddClass("_V: V");
  font->AddClass(".B: B' a");
  // The classes panel made and then hidden: the choice brings it back.
  frame->SendMessage(kMsgCommand | 33272, 0, 0);
  h.Run();
  frame->ShowPanel(FMAIN::FramePanel::kCollection, false);
  ASSERT_FALSE(frame->PanelShown(FMAIN::FramePanel::kClasses));
  Rect r{};
  w->chart->GetCellRect(CellOf("B"), &r);
  const Point at = PaneGlobalPoint(w->chart->GetPane(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ModalAnswers answers{h};
  // Down to the last item (the keys pass over the two greyed ones), into
  // its submenu, down to the second class.
  answers.Answer("font-window-classes-menu.png", {0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7C, 0x7D, 0x24}, "", 0.2);
  h.Mouse(vx::display::InputEvent::kMouseDown, at.h, at.v, 2);
  h.Mouse(vx::display::InputEvent::kMouseUp, at.h, at.v, 2);
  h.Run();
  EXPECT_TRUE(frame->PanelShown(FMAIN::FramePanel::kClasses));
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 17, 0), 2);
  // The workspace's menu is as it was; a glyph that no class names gets no
  // submenu.
  WORKSPACE* ws = AfxGetWorkspace();
  AFXPopup* popup = ws->FindMenu(IDR_CONTEXT_FONT)->GetPopup(0, true);
  EXPECT_EQ(popup->itemCount, 6);
  w->chart->SetCurrentCell(CellOf("A"));
  EXPECT_NE(w->chart->BuildClassesMenu("x"), nullptr);
  font->ClearClasses();
  EXPECT_EQ(w->chart->BuildClassesMenu("x"), nullptr);
}

}  // namespace
