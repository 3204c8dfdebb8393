// Panels holding an edit that was typed but not applied while the window
// or the font it belongs to goes: the edit never reaches a font that was
// freed or a glyph it was not typed for. Run on the sanitizer build, a
// read of a freed font stops the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "controls/buttons/spin_box.h"
#include "framework/application.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/glyph_window_frame.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/properties/glyph_page.h"
#include "windows/glyphwindow/properties/properties_state.h"
#include "windows/glyphwindow/properties/property_panel.h"

namespace panel_edits_at_close {

namespace fs = std::filesystem;
using vx::display::InputEvent;

constexpr uint32_t kCtrl = 0x0100, kAlt = 0x0800;
constexpr uint16_t kKeyN = 45, kKeyW = 13, kKeyD = 2, kReturnKey = 36;
constexpr int32_t kNameField = 1156, kNodeXField = 1141;

class PanelEditsAtClose : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetPropertiesState();
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterFontDialogs();
    RegisterPropertyPanel();
  }
  void TearDown() override {
    GlyphWindowTestWith<FMAIN>::TearDown();
    ResetPropertiesState();
  }
  FCHART* FrontChart() { return dynamic_cast<FCHART*>(AfxActiveDocumentWindow()); }
  FGEDIT* FrontGlyphWindow() { return dynamic_cast<FGEDIT*>(AfxActiveDocumentWindow()); }
  // DejaVu Sans in its font window, "o" opened from it with node 0 dragged
  // ten pixels right: the font is modified.
  FGEDIT* OpenAndDragNode() {
    if (frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    h.Run();
    FGEDIT* window = DoubleClickGlyphCell(FrontChart(), "o");
    if (!window) return nullptr;
    CEditWnd* canvas = window->canvas;
    GLYPH* g = canvas->glyph;
    const NODE* n = g->GetNode(0);
    const Point p = PaneGlobalPoint(canvas->GetPane(), canvas->viewMap.ToDeviceX(n->X(0, 0, g->layers)),
                                    canvas->viewMap.ToDeviceY(n->Y(0, 0, g->layers)));
    h.Mouse(InputEvent::kMouseDown, p.h, p.v);
    h.Mouse(InputEvent::kMouseMove, p.h + 4, p.v);
    h.Mouse(InputEvent::kMouseMove, p.h + 10, p.v);
    h.Mouse(InputEvent::kMouseUp, p.h + 10, p.v);
    h.Run();
    return window->GetFont()->modified ? window : nullptr;
  }
  // Ctrl+N, and a double click on a cell of the new font's window.
  FGEDIT* NewFontGlyph() {
    h.Key(kKeyN, kCtrl);
    h.Run();
    FCHART* chart = FrontChart();
    if (!chart || !chart->chart) return nullptr;
    const int32_t cell = 'a';
    chart->chart->SetCurrentCell(cell);
    chart->chart->EnsureVisible(cell, cell);
    h.Run();
    Rect r;
    chart->chart->GetCellRect(cell, &r);
    const Point p = PaneGlobalPoint(chart->chart->GetPane(), r.left + 10, r.top + 10);
    h.Click(p.h, p.v);
    InputEvent second = MouseInput(InputEvent::kMouseDown, p.h, p.v, 1, 0);
    second.clicks = 2;
    h.Push(second);
    h.Mouse(InputEvent::kMouseUp, p.h, p.v);
    h.Run();
    return FrontGlyphWindow();
  }
  CParentProperty* ShownPage() {
    auto* f = dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties));
    return f && f->panel && f->IsWindowVisible() ? f->panel->current : nullptr;
  }
  // Types into field `id` of the shown page without applying.
  bool TypeWithoutApply(int32_t id, const std::string& text) {
    CParentProperty* page = ShownPage();
    LPane* pane = page ? page->FindChildPane(id) : nullptr;
    LEditText* field = dynamic_cast<LEditText*>(pane);
    if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) field = spin->GetField();
    if (!field) return false;
    LCommander::SwitchTarget(field);
    field->SelectAll();
    h.Type(text);
    h.Run();
    return true;
  }
  void Quit() {
    InputEvent quit;
    quit.kind = InputEvent::kQuit;
    h.Push(quit);
  }
};

// Open a TTF and drag a node; Ctrl+N; double-click a cell of the new font;
// Alt+Enter; a letter typed into Name; Quit; Don't Save for both fonts.
TEST_F(PanelEditsAtClose, QuitWithAGlyphNameTypedButNotAppliedClosesBothFonts) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_NE(OpenAndDragNode(), nullptr);
  FGEDIT* second = NewFontGlyph();
  ASSERT_NE(second, nullptr);
  h.Key(kReturnKey, kAlt);
  h.Run();
  ASSERT_NE(dynamic_cast<CGlyphProp*>(ShownPage()), nullptr);
  ASSERT_TRUE(TypeWithoutApply(kNameField, "x"));
  Quit();
  h.Key(kKeyD, kCtrl);  // Don't Save
  h.Key(kKeyD, kCtrl);  // Don't Save
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 0);
  EXPECT_TRUE(frame->Closed());
}

// Each way of closing a glyph window or a font while the Properties panel
// holds a value typed for a glyph of DejaVu Sans: no freed font is read,
// and the value reaches no other glyph (the glyph window that comes to the
// front shows another glyph; the new font stays open behind).
TEST_F(PanelEditsAtClose, ClosingAWindowOrAFontDropsTheEditTypedForIt) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  enum class Close { kGlyphWindow, kFont, kAll, kQuit };
  const struct {
    int32_t kind;  // the element shown: 1 node, 14 the glyph
    int32_t field;
    Close close;
    int fontsLeft;
  } cases[] = {
      {1, kNodeXField, Close::kGlyphWindow, 2},
      {14, kNameField, Close::kGlyphWindow, 2},
      {1, kNodeXField, Close::kFont, 1},
      {14, kNameField, Close::kFont, 1},
      {1, kNodeXField, Close::kAll, 0},
      {14, kNameField, Close::kAll, 0},
      // Quitting ends the frame: the last case (the first test quits with
      // the glyph page).
      {1, kNodeXField, Close::kQuit, 0},
  };
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.kind) + "/" + std::to_string(int(c.close));
    ResetFontList();
    FGEDIT* behind = NewFontGlyph();
    ASSERT_NE(behind, nullptr) << label;
    FGEDIT* o = OpenAndDragNode();
    ASSERT_NE(o, nullptr) << label;
    FONT* dejaVu = o->GetFont();
    GLYPH* og = o->canvas->glyph;
    const int32_t oX = og->GetNode(0)->X(0, 0, og->layers);
    int n = -1;
    dejaVu->FindGlyphByName("n", &n, 0);
    // A second window (opening the glyph plainly would show it in o's).
    frame->OpenNewGlyphWindow(n, TheFontList().IndexOf(dejaVu), -1, nullptr);
    h.Run();
    ASSERT_NE(FrontGlyphWindow(), o) << label;
    ASSERT_EQ(FrontGlyphWindow()->canvas->glyphIndex, n) << label;
    frame->SendMessage(0x90000400, WPARAM(c.kind), 0);  // the element a tool makes current
    h.Run();
    ASSERT_NE(ShownPage(), nullptr) << label;
    ASSERT_TRUE(TypeWithoutApply(c.field, "7")) << label;
    switch (c.close) {
      case Close::kGlyphWindow:
        h.Key(kKeyW, kCtrl);
        break;
      case Close::kFont:
        frame->SendMessage(kMsgCloseFont, WPARAM(TheFontList().IndexOf(dejaVu)), 1);
        break;
      case Close::kAll:
        frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, -1);
        break;
      case Close::kQuit:
        Quit();
        break;
    }
    if (c.close != Close::kGlyphWindow) {
      h.Key(kKeyD, kCtrl);  // Don't Save, as often as asked
      h.Key(kKeyD, kCtrl);
    }
    h.Run();
    EXPECT_EQ(TheFontList().Count(), c.fontsLeft) << label;
    if (c.close == Close::kGlyphWindow) {
      ASSERT_NE(std::find(AfxDocumentWindows().begin(), AfxDocumentWindows().end(), o), AfxDocumentWindows().end())
          << label;
      EXPECT_EQ(og->GetNode(0)->X(0, 0, og->layers), oX) << label;
      EXPECT_STREQ(og->name, "o") << label;
    }
    if (c.close == Close::kFont) {
      EXPECT_STREQ(behind->canvas->glyph->name, "a") << label;
    }
    if (c.close == Close::kQuit) return;  // the frame is gone
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSEALL, -1);
    h.Key(kKeyD, kCtrl);
    h.Key(kKeyD, kCtrl);
    h.Run();
  }
}

}  // namespace panel_edits_at_close
