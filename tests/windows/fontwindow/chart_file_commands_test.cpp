// Files into and out of the font window's glyphs, notes and window widths:
// a picture, an EPS file, files the window does not take and a broken EPS
// dropped on cells; the EPS export read back by our reader and measured by
// Ghostscript; a note edited by its command and only shown from its icon;
// the window made as wide as 8 and 16 columns, kept on the screen; the
// template font made from a font and shown in another's empty cell; the
// encoding of a font mapped by glyph index saved; the window's place in a
// project.
#include "windows/fontwindow/chart_file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/eps/eps_file.h"
#include "formats/legacy/template_font.h"
#include "framework/settings/options.h"
#include "graphics/picture_files.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/image.h"
#include "model/outline/contour.h"
#include "platform/carbon/carbon_windows.h"
#include "support/file_contents.h"
#include "support/font_window_frame.h"
#include "support/native_test_fonts.h"
#include "support/outline_area.h"
#include "support/pane_points.h"
#include "support/test_files.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/note_dialog.h"

namespace fs = std::filesystem;

namespace {

class ChartFiles : public FontWindowFrameTest {
 protected:
  // A new encoding-mapped font with "A" (a box) and "B" (a smaller box).
  FCHART* OpenBoxes() {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    font->MapCellsByEncoding();
    nativetest::AddBox(*font->GetGlyph(font->NewGlyph("A", nullptr)), 50, 0, 600, 700);
    nativetest::AddBox(*font->GetGlyph(font->NewGlyph("B", nullptr)), 80, 0, 400, 500);
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    FCHART* w = ShowFont(font, "boxes.kzd");
    if (w) w->chart->SetCellCount(font->lastCell + 1, false, false);
    return w;
  }
  static int32_t CellOf(FONT* font, const char* name) {
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    return index >= 0 ? font->CellToGlyphIndexReverse(index) : -1;
  }
  static void Select(FCHART* w, const std::vector<int32_t>& cells) {
    w->chart->DeselectAll();
    w->chart->SetCurrentCell(cells.front());
    for (int32_t c : cells) w->chart->SetSelected(c, true);
  }
};

// The EPS file's bounding box as Ghostscript measures the marks it makes.
std::vector<int> GhostscriptBox(const fs::path& eps) {
  std::string out;
  RunStatus({"/usr/bin/gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", eps.string()}, &out);
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))"))) return {};
  return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

TEST_F(ChartFiles, DroppedFilesBecomePicturesAndOutlinesOfTheirCells) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  const fs::path dir = h.dir.path();
  // A picture (PICT, as the program writes them) and an EPS file of "A".
  IMAGE picture;
  picture.Allocate(40, 30);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 35; ++x) picture.SetPixel(x, y, 1);
  ASSERT_TRUE(SaveGlyphPicture((dir / "dot.pict").c_str(), &picture));
  ASSERT_TRUE(WriteEPSFile((dir / "a.eps").c_str(), font, font->GetGlyphByName("A"), 0));
  std::ofstream((dir / "notes.txt").string()) << "not a picture\n";
  std::ofstream((dir / "broken.EPS").string()) << "%!PS-Adobe-3.0 EPSF-3.0\nno box, no prolog\n";
  fs::create_directory(dir / "folder.eps");

  const int32_t b = CellOf(font, "B");
  ASSERT_GE(b, 0);
  ASSERT_EQ(font->GetGlyphAtCell(b + 1), nullptr);
  ASSERT_EQ(font->GetGlyphAtCell(b + 2), nullptr);
  std::vector<std::string> others;
  const std::vector<std::string> dropped = {(dir / "dot.pict").string(), (dir / "notes.txt").string(),
                                            (dir / "a.eps").string(), (dir / "broken.EPS").string(),
                                            (dir / "folder.eps").string()};
  EXPECT_EQ(ChartDropFiles(w->chart, b, dropped, &others), 2);
  // The files the window does not take take no cell and go on.
  EXPECT_EQ(others, (std::vector<std::string>{dropped[1], dropped[4]}));
  EXPECT_TRUE(font->GetGlyphAtCell(b)->Present(64));
  // The EPS file made a glyph in the empty cell after it, with A's outline.
  const GLYPH* made = font->GetGlyphAtCell(b + 1);
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(std::abs(ExactSignedArea(*made)), std::abs(ExactSignedArea(*font->GetGlyphByName("A"))), 100.0);
  // The broken file's new glyph went again.
  EXPECT_EQ(font->GetGlyphAtCell(b + 2), nullptr);
  EXPECT_EQ(font->GlyphCount(), 3);
  EXPECT_NE(font->modified, 0);
}

TEST_F(ChartFiles, APictureDroppedFromTheDesktopOverACellBecomesItsPicture) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  IMAGE picture;
  picture.Allocate(40, 30);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 35; ++x) picture.SetPixel(x, y, 1);
  const fs::path pict = h.dir.path() / "dot.pict";
  ASSERT_TRUE(SaveGlyphPicture(pict.c_str(), &picture));
  const int32_t b = CellOf(font, "B");
  ASSERT_GE(b, 0);
  ASSERT_FALSE(font->GetGlyphAtCell(b)->Present(64));
  // The desktop gives no position: the mouse was last over B's cell.
  Rect r;
  w->chart->GetCellRect(b, &r);
  const Point over = PaneGlobalPoint(w->chart->GetPane(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  h.Mouse(vx::display::InputEvent::kMouseMove, over.h, over.v, 0);
  vx::display::InputEvent drop;
  drop.kind = vx::display::InputEvent::kFileDrop;
  drop.text = pict.string();
  h.Push(drop);
  h.Run();
  EXPECT_TRUE(font->GetGlyphAtCell(b)->Present(64));
  EXPECT_EQ(font->GlyphCount(), 2);
}

TEST_F(ChartFiles, TheEPSExportWritesTheCurrentGlyphOrEachSelectedOne) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  const fs::path dir = h.dir.path();
  const int32_t a = CellOf(font, "A"), b = CellOf(font, "B");
  Select(w, {a});
  ASSERT_EQ(SaveGlyphsAsEPS(w, (dir / "one.eps").string()), 1);
  std::unique_ptr<CONTOUR> back(ReadEPSFile((dir / "one.eps").c_str(), 1, 0));
  ASSERT_NE(back, nullptr);
  EXPECT_GE(back->nodeCount, font->GetGlyphByName("A")->nodeCount);
  // Ghostscript sees A's box: 550 by 700 units in the same proportion.
  const std::vector<int> box = GhostscriptBox(dir / "one.eps");
  ASSERT_EQ(box.size(), 4u);
  EXPECT_NEAR(double(box[3] - box[1]) / (box[2] - box[0]), 700.0 / 550.0, 0.02);

  // Two glyphs: one file each, numbered by cell; a name that looks like a
  // format is only a name.
  Select(w, {a, b});
  ASSERT_EQ(SaveGlyphsAsEPS(w, (dir / "g%s%n.eps").string()), 2);
  char name[32];
  std::snprintf(name, sizeof name, "g%%s%%n%.3d.eps", int(a));
  EXPECT_TRUE(fs::exists(dir / name)) << name;
  std::snprintf(name, sizeof name, "g%%s%%n%.3d.eps", int(b));
  EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(GhostscriptBox(dir / name).size(), 4u);
}

// A project records the font window's place, whether the main frame saves
// it or the font list writes one on its own afterwards.
TEST_F(ChartFiles, ProjectsRecordTheWindowsPlace) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  StrAssign(&w->GetFont()->filePath, (h.dir.path() / "boxes.kzd").c_str());
  const fs::path first = h.dir.path() / "first.vxw", second = h.dir.path() / "second.vxw";
  std::string error;
  ASSERT_TRUE(frame->SaveProject(first.string(), &error)) << error;
  ASSERT_TRUE(TheFontList().SaveProjectFile(second.c_str()));
  for (const fs::path& project : {first, second})
    EXPECT_NE(ReadAll(project).find("vx.SetFontWindow(-1,  Rect("), std::string::npos) << project;
}

TEST_F(ChartFiles, NotesAreEditedByTheirCommandAndOnlyShownFromTheIcon) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  const int32_t a = CellOf(font, "A");
  w->chart->SetCurrentCell(a);
  font->SetModified(0);
  AnswerNextDialog("note.png", "Heavier than B");
  w->SendMessage(kMsgCommand | 33264, 0, 0);
  GLYPH* g = font->GetGlyphByName("A");
  ASSERT_NE(g->note, nullptr);
  EXPECT_STREQ(g->note, "Heavier than B");
  EXPECT_NE(font->modified, 0);

  // Shown from its icon, the note keeps its text whatever is typed.
  AnswerNextDialog("note_shown.png", "changed");
  EXPECT_FALSE(ChartEditNote(w->chart, a, false));
  EXPECT_STREQ(g->note, "Heavier than B");

  // The icon is the cell's top right corner, only while notes are shown.
  Rect r;
  w->chart->GetCellRect(a, &r);
  EXPECT_EQ(NoteIconCellAt(w->chart, r.right - 4, r.top + 3), a);
  EXPECT_EQ(NoteIconCellAt(w->chart, r.left + 4, r.top + 3), -1);
  EXPECT_EQ(NoteIconCellAt(w->chart, r.right - 4, r.bottom - 2), -1);
  EXPECT_EQ(NoteIconCellAt(w->chart, r.right - 4 + (r.right - r.left), r.top + 3), -1);  // B has no note
  AfxGetOptions()->ChartShowNotes = 0;
  EXPECT_EQ(NoteIconCellAt(w->chart, r.right - 4, r.top + 3), -1);
  AfxGetOptions()->ChartShowNotes = 1;

  // A double click on the icon edits the note, even while double clicks
  // open nothing else.
  AfxGetOptions()->ChartDoubleClick = 0;
  const size_t windows = AfxDocumentWindows().size();
  AnswerNextDialog("note_double_click.png", "Lighter");
  w->chart->SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{int16_t(r.top + 3), int16_t(r.right - 4)}));
  EXPECT_STREQ(g->note, "Lighter");
  w->chart->SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{int16_t(r.top + 20), int16_t(r.left + 10)}));
  h.Run();
  EXPECT_EQ(AfxDocumentWindows().size(), windows);
  AfxGetOptions()->ChartDoubleClick = 1;
}

TEST_F(ChartFiles, WidthCommandsFitColumnsAndKeepTheWindowOnTheScreen) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  Rect screen;
  GetAvailableWindowPositioningBounds(nullptr, &screen);
  for (const uint32_t command : {33058u, 33055u}) {  // 8 and 16 columns
    const int32_t columns = FCHART::FontWidthColumns(command);
    ASSERT_TRUE(w->FontWidthFits(columns));
    w->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
    Rect cells;
    w->chart->GetClientRect(&cells);
    EXPECT_EQ(cells.right - cells.left, columns * w->chart->cellWidth) << columns;
    EXPECT_EQ(w->chart->columns, columns);
  }
  // Near the right edge the window moves left to stay on the screen.
  Rect before;
  w->GetWindowRect(&before);
  w->SetWindowPos(screen.right - 100, before.top, before.right - before.left, before.bottom - before.top, 0);
  w->SendMessage(kMsgCommand | 33055, 0, 0);
  h.Run();
  Rect after;
  w->GetWindowRect(&after);
  EXPECT_LE(after.right, screen.right);
  EXPECT_GE(after.left, screen.left);
  EXPECT_FALSE(w->FontWidthFits(10000));
}

TEST_F(ChartFiles, AZoomedWindowOpensTheNextOneZoomedAndAWidthCommandRestoresIt) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsZoomed());
  w->SetZoomed(true);
  h.Run();
  EXPECT_TRUE(w->IsZoomed());
  FCHART* next = OpenBoxes();
  ASSERT_NE(next, w);
  EXPECT_TRUE(next->IsZoomed());
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
    UpdateAndPresent();
    h.screen->Screenshot((fs::path(folder) / "font_window_zoomed.png").string());
  }
  // The width command restores the window, then sizes it.
  next->SendMessage(kMsgCommand | 33058, 0, 0);
  h.Run();
  EXPECT_FALSE(next->IsZoomed());
  EXPECT_EQ(next->chart->columns, 8);
  // A zoomed window sized by hand fills the work area no more.
  Rect r;
  w->GetWindowRect(&r);
  w->SetWindowPos(r.left, r.top, (r.right - r.left) / 2, r.bottom - r.top, 0);
  h.Run();
  EXPECT_FALSE(w->IsZoomed());
}

// The template command: "template5.dat" in the user's Data folder, read
// back, and the empty "A" cell of another font drawn with A's box.
TEST_F(ChartFiles, TheTemplateCommandMakesEmptyCellsOfOtherFontsShowTheCharacter) {
  ResetTemplateFont();
  AfxGetOptions()->ChartUseTemplate = 1;
  FCHART* boxes = OpenBoxes();
  ASSERT_NE(boxes, nullptr);
  // A's picture: a block filling most of the em.
  GLYPH* a = boxes->GetFont()->GetGlyphByName("A");
  while (a->nodeCount > 0) a->DeleteNode(nullptr, a->nodeCount - 1, 0);
  nativetest::AddRect(*a, 0, -350, 1000, 950);
  a->AddUnicode(0x41);
  auto* empty = new FONT(1);
  empty->info.upm = 1000;
  empty->MapCellsByEncoding();
  FCHART* other = ShowFont(empty, "empty.kzd");
  ASSERT_NE(other, nullptr);
  const int32_t cell = 65;
  ASSERT_EQ(empty->GetGlyphAtCell(cell), nullptr);
  other->chart->DeselectAll();
  other->chart->SetCurrentCell(0);
  // The dark pixels of the cell's picture area.
  int shots = 0;
  auto darkInCell = [&] {
    other->SelectWindow();
    other->chart->InvalidateCell(cell);
    h.Run();
    UpdateAndPresent();
    Rect r;
    other->chart->GetCellRect(cell, &r);
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((fs::path(folder) / ("template_cell_" + std::to_string(++shots) + ".png")).string());
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const Point p = PaneGlobalPoint(other->chart->GetPane(), x, y);
        const uint32_t pixel = h.PixelAt(p.h, p.v);
        if (((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < 3 * 160) ++dark;
      }
    return dark;
  };
  const int before = darkInCell();

  boxes->SelectWindow();
  h.Run();
  boxes->SendMessage(kMsgCommand | 33123, 0, 0);
  const fs::path file = h.dir.path() / "data" / "veltrax" / "Data" / "template5.dat";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), uintmax_t(2 * kTemplatePlainRecord));  // A and B
  ASSERT_NE(FindTemplateCell(0x41), nullptr);
  // The block fills most of the 24 x 24 picture, far more than a letter.
  EXPECT_GT(darkInCell(), before + 150);
  ResetTemplateFont();
}

// The encoding of a font mapped by glyph index: one entry a glyph, "_1"
// for the glyph without a name; the file joins the encoding list.
TEST_F(ChartFiles, SavedEncodingsListEveryGlyphAndJoinTheList) {
  FCHART* w = OpenBoxes();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  const int unnamed = font->NewGlyph("C", nullptr);
  font->GetGlyph(unnamed)->SetName(nullptr, false);
  w->SetMappingKind(4);
  const fs::path file = h.dir.path() / "user9.enc";
  ASSERT_TRUE(SaveWindowEncoding(w, file.string(), "Boxes #9", 9));
  ENCODING back;
  ASSERT_TRUE(back.Load(file.c_str()));
  ASSERT_GE(back.Count(), 3);
  EXPECT_STREQ(back.GetName(0), "A");
  EXPECT_STREQ(back.GetName(1), "B");
  EXPECT_STREQ(back.GetName(2), "_2");
  EXPECT_GE(ENCODINGLIBRARY::Find("Boxes #9", 9), 0);
  const std::vector<std::string> entries = w->MappingEntries(1);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Boxes #9"), entries.end());
  ENCODINGLIBRARY::Load();
}

}  // namespace
