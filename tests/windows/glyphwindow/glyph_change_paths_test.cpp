// Every path that edits a glyph makes one change of the model: driven in a
// real glyph window and font window over the program's main frame, each
// path's edit is one undo step of the glyph's own font (even when another
// font is current), marks the font modified once, reaches the main frame
// as a change notice that names the glyph, and one Undo brings the glyph
// back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "formats/eps/eps_file.h"
#include "framework/window_messages.h"
#include "graphics/color_word.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/undo_history.h"
#include "scripting/element_ops.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "support/temp_dir.h"
#include "transform/action_base.h"
#include "transform/action_kinds.h"
#include "transform/transform_program.h"
#include "transform/transform_runs.h"
#include "windows/fontwindow/note_dialog.h"
#include "windows/glyphwindow/glyph_clipboard.h"
#include "windows/glyphwindow/glyph_outline_commands.h"
#include "windows/metrics/metrics_runs.h"

namespace {

constexpr uint32_t kFontWindowMirror = 32908;  // the font window's horizontal mirror
constexpr uint32_t kAddComponentCommand = 2025;
constexpr uint16_t kReturnKey = 36;

// The glyph as the undo history keeps it, less what a press may leave
// before the change begins (the selection, the current node and handle).
std::vector<uint8_t> Snapshot(const GLYPH* g) {
  GLYPH shape(*g);
  shape.UnselectAll();
  shape.currentNode = shape.handle = 0;
  int32_t n = 0;
  std::unique_ptr<uint8_t[]> data(MakeGlyphSnapshot(nullptr, &n, &shape));
  return std::vector<uint8_t>(data.get(), data.get() + n);
}

// How often the font under test was marked modified anew (its own
// callback, the font window's, still runs).
struct ModifiedMarks {
  static inline int count = 0;
  static inline FONT::ChangedFunc chained = nullptr;
  static void Count(FONT* font) {
    if (font->modified) ++count;
    if (chained) chained(font);
  }
};

class GlyphChangePaths : public EditToolWindow {
 protected:
  void TearDown() override {
    if (font) font->changed = ModifiedMarks::chained;
    FreeTransformProgram();
    EditToolWindow::TearDown();
  }
  // Nimbus Sans's "H" in a glyph window beside its font window, the
  // font's modified marks counted.
  bool Open() {
    if (!OpenGlyph("H")) return false;
    font = window->GetFont();
    index = canvas->glyphIndex;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) chart = f;
    ModifiedMarks::chained = font->changed;
    font->changed = ModifiedMarks::Count;
    return chart != nullptr;
  }
  // A font of one glyph added to the list, which makes it the current one.
  void AddOtherFont() {
    auto* other = new FONT(1);
    other->NewGlyphHalfEm("other");
    TheFontList().AddFont(other, (h.dir.path() / "other.kzd").c_str());
  }
  FONT* Current() { return TheFontList().GetCurrentFont(); }
  void Command(AFXHost* to, uint32_t id) {
    to->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  void SelectCellOfGlyph() {
    const int32_t cell = font->CellToGlyphIndexReverse(index);
    chart->chart->DeselectAll();
    chart->chart->SetCurrentCell(cell);
    chart->chart->SetSelected(cell, true);
  }
  // Runs one path's edit and checks what every edit must do.
  void ExpectOneChange(const char* path, const std::function<void()>& edit) {
    SCOPED_TRACE(path);
    font->undo->Clear();
    font->SetModified(0);
    ModifiedMarks::count = 0;
    frame->told.clear();
    const std::vector<uint8_t> before = Snapshot(glyph);
    edit();
    h.Run();
    glyph = canvas->glyph;
    EXPECT_TRUE(Snapshot(glyph) != before) << "the edit changed the glyph";
    EXPECT_EQ(font->undo->count, 1);
    EXPECT_EQ(font->modified, 1);
    EXPECT_EQ(ModifiedMarks::count, 1);
    bool told = false;
    for (const auto& notice : frame->told) told = told || notice.glyph == index || notice.glyph == -1;
    EXPECT_TRUE(told) << "the windows hear of the change";
    window->UndoGlyph();
    glyph = canvas->glyph;
    EXPECT_TRUE(Snapshot(glyph) == before) << "one undo brings the glyph back";
    EXPECT_EQ(window->CanUndoGlyph(), 0);
  }

  FONT* font = nullptr;
  int32_t index = -1;
  FCHART* chart = nullptr;
};

TEST_F(GlyphChangePaths, EachPathIsOneStepOneMarkAndANotice) {
  if (!Open()) GTEST_SKIP() << "no Nimbus Sans";
  TempDir files;
  const std::string eps = (files.path() / "square.eps").string();
  {
    GLYPH square(1);
    AddSquare(square, 100, 100, 200);
    ASSERT_EQ(WriteEPSFile(eps.c_str(), font, &square, 0), 1);
  }
  const std::string png = (files.path() / "ink.png").string();
  {
    CPixMap pm(Rect{0, 0, 8, 8}, 32);
    std::vector<COLORWORD> row(8, kColorOpaqueBlack);
    for (int y = 0; y < 8; ++y) pm.WriteColors(0, y, 8, row.data());
    ASSERT_TRUE(WritePixMapPNG(pm, png));
  }
  int component = -1;
  ASSERT_TRUE(font->FindGlyphByName("I", &component, 0));
  ACTION_BASE* shift = ACTION_BASE::Create(akShift, nullptr);
  shift->ParseParameters("10 0 0");
  AppendToProgram(shift);

  ExpectOneChange("a tool's drag", [&] { Drag(AtNode(0), {{12, 0}, {24, 0}}); });
  ExpectOneChange("a glyph window command", [&] { Command(window, ID_ACTION_REVERSE); });
  ExpectOneChange("the glyph window's paste", [&] {
    glyph->SelectAll();
    Command(window, ID_EDIT_COPY);
    Command(window, ID_EDIT_PASTE);
  });
  ExpectOneChange("an EPS file dropped on the canvas", [&] { canvas->OnDropFile(eps); });
  ExpectOneChange("a picture dropped on the canvas", [&] { canvas->OnDropFile(png); });
  ExpectOneChange("a font window action", [&] {
    SelectCellOfGlyph();
    Command(chart, kFontWindowMirror);
  });
  ExpectOneChange("the font window's note", [&] {
    ModalAnswers answers(h);
    answers.Answer("", {kReturnKey}, "a note");
    EditGlyphNote(font, index, true, nullptr);
  });
  ExpectOneChange("a component added by the main frame", [&] {
    window->SelectWindow();
    h.Run();
    frame->SendMessage(kMsgPanelCommand, kAddComponentCommand, component);
  });
  ExpectOneChange("a transformation of the current glyph", [&] {
    TRANSFORMCONTEXT c;
    c.font = font;
    c.currentCell = font->CellToGlyphIndexReverse(index);
    RunOnCurrentFont(c);
  });
  ExpectOneChange("a metrics run", [&] {
    FONTRUNCHANGES changes(font);
    AUTOMETRICSPARAMS params;
    params.left = params.right = 77;
    AutoMetricsGlyph(font, 0, index, params, changes);
  });
  ExpectOneChange("a script's store", [&] {
    GLYPH copy(*glyph);
    copy.metrics[0][0] = int16_t(copy.metrics[0][0] + 33);
    vx::script::StoreFontGlyph(font, index, &copy);
  });
}

// The step goes into the history of the edited glyph's font, whichever
// font is current: the current one gets no step and stays unmodified.
TEST_F(GlyphChangePaths, AGlyphOfAFontThatIsNotCurrentRecordsInItsOwnFont) {
  if (!Open()) GTEST_SKIP() << "no Nimbus Sans";
  AddOtherFont();
  FONT* current = Current();
  ASSERT_NE(current, font);
  current->SetModified(0);
  ExpectOneChange("a glyph window command", [&] { Command(window, ID_ACTION_REVERSE); });
  ExpectOneChange("a tool's drag", [&] { Drag(AtNode(0), {{12, 0}, {24, 0}}); });
  EXPECT_EQ(Current(), current);
  EXPECT_EQ(current->undo->count, 0);
  EXPECT_EQ(current->modified, 0);
}

}  // namespace
