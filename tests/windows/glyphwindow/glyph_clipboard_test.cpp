// The glyph window's clipboard over the program's main frame, by injected
// keys: nodes of Nimbus Sans "O" copied and pasted into another glyph, with
// their EPS text read back; a glyph block of the font window pasted into a
// four-master font; Paste Special between fonts of other units per em;
// components copied by the component tool and pasted; a glyph dropped from
// another font's window; Delete, Backspace and the Edit menu's Delete, Cut
// and Copy of nodes and contours selected by clicks.
#include "windows/glyphwindow/glyph_clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/eps/eps_file.h"
#include "framework/clipboard.h"
#include "graphics/picture_files.h"
#include "model/font/mm_design.h"
#include "model/glyph/seac_data.h"
#include "platform/kit/l_commander.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "tools/component_tool.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/paste_special_dlg.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/fontwindow_state.h"

namespace {

// These are Macintosh virtual key codes, which name key positions and not characters. Zero is
// therefore a real key here (A) and must not be read as "no key".
constexpr uint16_t kKeyA = 0, kKeyC = 8, kKeyV = 9, kKeyX = 7, kKeyZ = 6;
constexpr uint16_t kKeyBackspace = 51, kKeyForwardDelete = 117;

// Flattens the nodes from `first` on into one list, in node order, with every point a node has and
// not just its end point. Comparing two such lists thus checks order, count and position at once.
// Passing the node count from before a paste as `first` leaves just the pasted points.
std::vector<std::pair<int, int>> LayerPoints(const CONTOUR* g, int layer = 0, int first = 0) {
  std::vector<std::pair<int, int>> out;
  for (int i = first; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) out.emplace_back(n->X(p, layer, g->layers), n->Y(p, layer, g->layers));
  }
  return out;
}

// The questions of the clipboard commands, answered and recorded.
struct GlyphClipAnswers {
  // The answers are static because the callbacks put into the question table capture nothing and
  // can reach static members only.
  static inline uint32_t parts = 0;
  static inline bool sameFont = false;
  static inline std::vector<std::string> asked;
  // Clears the answer and the record for the next test. `sameFont` is left alone: it has a meaning
  // only after "parts" shows up in `asked`.
  static void Install() {
    parts = 0;
    asked.clear();
    ChartQuestionTable& q = ChartQuestions();
    q.message = [](const char* key) { asked.push_back(key); };
    // Returns true only for a nonzero choice, so a test that leaves `parts` at 0 answers the
    // question with a refusal. The question itself is recorded either way.
    q.pasteSpecialParts = [](bool same, uint32_t* p) {
      asked.push_back("parts");
      sameFont = same;
      *p = parts;
      return parts != 0;
    };
  }
};

class GlyphClipboard : public EditToolWindow {
 protected:
  // The recording answers go in before each test body runs. A test that wants the program's own
  // dialog has to replace the table again, as the parts dialog test does.
  void SetUp() override {
    EditToolWindow::SetUp();
    GlyphClipAnswers::Install();
  }
  void TearDown() override {
    EditToolWindow::TearDown();
    ResetFontWindowState();
  }
  // The font (the list's from now on) in a font window of its own.
  FCHART* ShowFont(FONT* font, const char* file) {
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    // AddFont puts the font at the end of the list, so Count() - 1 is its index. It is made
    // current first because OpenFontWindow takes no font. The tests rely on this numbering: the
    // first font shown is 0, the second 1.
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    if (!frame->OpenFontWindow()) return nullptr;
    h.Run();
    // The loop runs to the end without comparing fonts, so the last font window in the list is the
    // one returned.
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) found = f;
    return found;
  }
  // A new font of `upm` units and `masters` masters with boxes named so.
  FONT* NewFont(int upm, int masters, std::initializer_list<const char*> names) {
    auto* font = new FONT(1);
    font->info.upm = upm;
    // Set before any glyph is made, so that the glyphs come out with a layer for each master; the
    // four-master test asserts that `layers` is 4.
    font->design->masterCount = masters;
    font->MapCellsByEncoding();
    int k = 0;
    for (const char* name : names) {
      const int g = font->NewGlyph(name, nullptr);
      // `k` advances only when a glyph was made, so just the first one gets the box and the rest
      // stay empty. With {"B", "C"}, B has the outline and C is an empty target for a paste.
      if (g >= 0 && k++ == 0) nativetest::AddBox(*font->GetGlyph(g), 10, 0, 400, 700);
    }
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    return font;
  }
  // The glyph `name` of the list's font `fontIndex` in a glyph window.
  bool Show(int fontIndex, const char* name) {
    FONT* font = TheFontList().GetFont(fontIndex);
    int index = -1;
    // An unknown font index or glyph name gives false before `window`, `canvas` and `glyph` are
    // touched.
    if (!font || !font->FindGlyphByName(name, &index, 0)) return false;
    frame->OpenGlyphWindow(WPARAM(index), fontIndex);
    h.Run();
    // Cleared first, so that a window left from an earlier call cannot pass for the one wanted.
    // The match is by font, not by glyph, which is why the glyph is selected explicitly
    // afterwards.
    window = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w); g && g->GetFont() == font) window = g;
    if (!window) return false;
    window->SelectGlyph(index);
    window->SelectWindow();
    h.Run();
    canvas = window->canvas;
    // This pointer is good only until the canvas shows another glyph object. Tests that undo,
    // delete or switch glyphs read canvas->glyph again before they look at nodes.
    glyph = canvas->glyph;
    return glyph != nullptr;
  }
  // Brings the glyph window forward and lets the events settle before the key is sent, since a
  // font window opened in between may be in front. `more` adds modifiers, such as Option for Paste
  // Special.
  void CommandKey(uint16_t code, uint32_t more = 0) {
    window->SelectWindow();
    h.Run();
    h.Key(code, kModCommand | more);
    h.Run();
  }
  // A menu command's state and its choice, asked of the command target as
  // the menu bar asks.
  bool MenuEnabled(CommandT command) {
    // Starts as false, so a command that no commander in the chain answers counts as disabled.
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name = {};
    LCommander::GetTarget()->ProcessCommandStatus(command, enabled, usesMark, mark, name);
    return enabled;
  }
  void ChooseMenu(CommandT command) {
    // Sends the command without asking for its state first, so a test that cares whether the item
    // is enabled has to call MenuEnabled itself.
    LCommander::GetTarget()->ProcessCommand(command, nullptr);
    h.Run();
  }
  int ContourCount() const {
    int count = 0;
    // A contour starts with one nMOVE node, so the number of those nodes is the number of
    // contours; the comparison adds 0 or 1.
    for (int i = 0; i < glyph->nodeCount; ++i) count += glyph->GetNode(i)->Type() == nMOVE;
    return count;
  }
  void CopyCell(FCHART* w, const char* name) {
    FONT* font = w->GetFont();
    int g = -1;
    font->FindGlyphByName(name, &g, 0);
    // Despite its name, this call takes a glyph index and gives the cell that shows it, which is
    // what the chart's selection works with.
    const int32_t cell = font->CellToGlyphIndexReverse(g);
    // The chart is made long enough to include the font's last cell before a cell is selected in
    // it.
    w->chart->SetCellCount(font->lastCell + 1, false, false);
    w->chart->DeselectAll();
    w->chart->SetCurrentCell(cell);
    w->chart->SetSelected(cell, true);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(ChartCopy(w));
  }
};

TEST_F(GlyphClipboard, NodesOfOKeepTheirPointsInAnotherGlyphAndTheirEPSTextReadsBack) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  const std::vector<std::pair<int, int>> o = LayerPoints(glyph);
  ASSERT_FALSE(o.empty());
  CommandKey(kKeyA);
  CommandKey(kKeyC);

  // The EPS text beside the nodes: read back, within one unit.
  OpenClipboard(false);
  HGLOBAL text = GetClipboardData(false, ClipFormat(uint32_t(4)));
  CloseClipboard();
  ASSERT_NE(text, nullptr);
  std::stringbuf in(std::string(static_cast<const char*>(GlobalLock(text)), GlobalSize(text)), std::ios::in);
  // The string has already copied GlobalSize bytes out of the block, so the handle can be released
  // before the text is parsed.
  GlobalFree(text);
  // The import scale lives outside the contour that is read. It is reset here so that no earlier
  // import affects it, and divided out below: at a scale of 2, a point at 300 would be read as 600
  // and compared as 300.
  ResetEPSImportScale();
  std::unique_ptr<CONTOUR> read(ReadEPS(&in, 1, 0));
  ASSERT_NE(read, nullptr);
  const std::vector<std::pair<int, int>> back = LayerPoints(read.get());
  // This has to stop the test on a mismatch, because the loop indexes `back` by the size of `o`.
  ASSERT_EQ(back.size(), o.size());
  for (size_t k = 0; k < o.size(); ++k) {
    EXPECT_NEAR(back[k].first / EPSImportScale, o[k].first, 1.0) << k;
    EXPECT_NEAR(back[k].second / EPSImportScale, o[k].second, 1.0) << k;
  }

  // Pasted into "H": H keeps its nodes, O's follow them, selected.
  FONT* font = window->GetFont();
  int hIndex = -1;
  ASSERT_TRUE(font->FindGlyphByName("H", &hIndex, 0));
  window->SelectGlyph(hIndex);
  h.Run();
  glyph = canvas->glyph;
  // Pasted nodes are appended, so this count is also the index of the first pasted node.
  const int before = glyph->nodeCount;
  CommandKey(kKeyV);
  EXPECT_EQ(LayerPoints(glyph, 0, before), o);
  EXPECT_TRUE(glyph->GetNode(before)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(0)->IsSelected());
  EXPECT_EQ(UndoSteps(), 1);
  // Cut takes the pasted (selected) nodes out again and leaves them on the
  // clipboard.
  CommandKey(kKeyX);
  // No selection is made between the paste and the cut: the count returns to `before` only if the
  // paste selected exactly its own nodes.
  EXPECT_EQ(glyph->nodeCount, before);
  OpenClipboard(false);
  EXPECT_TRUE(IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kNodeSelectionFlavor))));
  CloseClipboard();
}

TEST_F(GlyphClipboard, AOneMasterBlockOfTheFontWindowDoublesTwiceInAFourMasterFont) {
  FCHART* one = ShowFont(NewFont(1000, 1, {"A"}), "one.kzd");
  ASSERT_NE(one, nullptr);
  CopyCell(one, "A");
  // The points are taken by value now, to be compared after other fonts and windows have been
  // opened.
  const auto a = LayerPoints(one->GetFont()->GetGlyphByName("A"));
  ASSERT_NE(ShowFont(NewFont(1000, 4, {"B", "C"}), "four.kzd"), nullptr);
  ASSERT_TRUE(Show(1, "C"));
  ASSERT_EQ(glyph->layers, 4);
  CommandKey(kKeyV);
  // C was empty, so each layer must hold the copied box and nothing else. The single source layer
  // doubles to 2 and then to 4, leaving all four layers alike.
  for (int l = 0; l < 4; ++l) EXPECT_EQ(LayerPoints(glyph, l), a) << l;
  // A two-master block is refused with the message.
  FCHART* two = ShowFont(NewFont(1000, 2, {"D"}), "two.kzd");
  ASSERT_NE(two, nullptr);
  CopyCell(two, "D");
  // Index 1 is still the four-master font, as the two-master one was added after it at index 2.
  ASSERT_TRUE(Show(1, "C"));
  const int before = glyph->nodeCount;
  CommandKey(kKeyV);
  EXPECT_EQ(glyph->nodeCount, before);
  EXPECT_EQ(GlyphClipAnswers::asked, std::vector<std::string>{"IDSD_UNEQUAL_LAYERSNUM"});
}

TEST_F(GlyphClipboard, PasteSpecialScalesToTheUnitsAndItsLeftKerningItemMakesPairs) {
  FCHART* small = ShowFont(NewFont(1000, 1, {"A"}), "small.kzd");
  ASSERT_NE(small, nullptr);
  CopyCell(small, "A");
  const auto a = LayerPoints(small->GetFont()->GetGlyphByName("A"));
  // Aring comes first and so gets the box, while A, T and V are empty and serve only for kerning.
  FONT* big = NewFont(2048, 1, {"Aring", "A", "T", "V"});
  int ai = -1, ti = -1, vi = -1, ri = -1;
  big->FindGlyphByName("A", &ai, 0);
  big->FindGlyphByName("T", &ti, 0);
  big->FindGlyphByName("V", &vi, 0);
  big->FindGlyphByName("Aring", &ri, 0);
  // A is the right-hand glyph in these pairs. The paste into Aring should give T and V the same
  // pairs with Aring on the right.
  big->GetGlyph(ti)->SetKerningPair(ai, -80, 0, true, nullptr);
  big->GetGlyph(vi)->SetKerningPair(ai, -60, 0, true, nullptr);
  big->GetGlyph(vi)->SetKerningPair(ri, -10, 0, true, nullptr);  // overwritten
  ASSERT_NE(ShowFont(big, "big.kzd"), nullptr);
  ASSERT_TRUE(Show(1, "Aring"));
  // Removes Aring's own box, so that the points read after the paste are the pasted ones alone.
  glyph->FreeNodes();

  GlyphClipAnswers::parts = 0x1 | 0x10;
  CommandKey(kKeyV, kModOption);
  EXPECT_EQ(GlyphClipAnswers::asked, std::vector<std::string>{"parts"});
  EXPECT_FALSE(GlyphClipAnswers::sameFont);
  const auto pasted = LayerPoints(glyph);
  ASSERT_EQ(pasted.size(), a.size());
  for (size_t k = 0; k < a.size(); ++k) {
    // The factor is 2048 / 1000: the box corner (400, 700) lands at (819.2, 1433.6), and the
    // tolerance of one unit covers the rounding to whole units.
    EXPECT_NEAR(pasted[k].first, a[k].first * 2.048, 1.0) << k;
    EXPECT_NEAR(pasted[k].second, a[k].second * 2.048, 1.0) << k;
  }
  const GLYPH* t = big->GetGlyph(ti);
  const GLYPH* v = big->GetGlyph(vi);
  ASSERT_GE(t->FindKerningPair(ri), 0);
  // The value is expected unscaled, because it comes from T's pair with A in this same font; the
  // source font has no kerning at all.
  EXPECT_EQ(t->GetKerningValue(t->FindKerningPair(ri), 0, nullptr), -80);
  ASSERT_GE(v->FindKerningPair(ri), 0);
  EXPECT_EQ(v->GetKerningValue(v->FindKerningPair(ri), 0, nullptr), -60);
  EXPECT_EQ(v->KerningPairCount(), 2) << "the existing pair is overwritten, not doubled";
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(GlyphClipboard, ComponentsCopiedByTheToolPasteAsComponentsOfThisFontAndOutlinesOfAnother) {
  FONT* font = NewFont(1000, 1, {"A", "acute", "Aacute", "Adieresis"});
  int a = -1, acute = -1, aacute = -1;
  font->FindGlyphByName("A", &a, 0);
  font->FindGlyphByName("acute", &acute, 0);
  font->FindGlyphByName("Aacute", &aacute, 0);
  nativetest::AddBox(*font->GetGlyph(acute), 200, 750, 300, 850);
  GLYPH* composite = font->GetGlyph(aacute);
  composite->components = new EXARRAY<SEACDATA>;
  SEACDATA c;
  c.index = a;
  composite->components->Append(&c, 1);
  c.index = acute;
  // Only the second component is shifted, by 40 across and 20 up. The shift must survive each copy
  // and explains the coordinates expected at the end.
  c.shift[0] = PackShortPoint(40, 20);
  composite->components->Append(&c, 1);
  ASSERT_NE(ShowFont(font, "composite.kzd"), nullptr);
  ASSERT_TRUE(Show(0, "Aacute"));

  // Both components ('VxCc') into "Adieresis", which becomes a composite
  // with the component tool on the new components.
  window->SendMessage(uint32_t(kMsgCommand) | uint32_t(ID_ACTION_EDITCOMPOSITE), 0, 0);
  CommandKey(kKeyA);
  CommandKey(kKeyC);
  OpenClipboard(false);
  EXPECT_TRUE(IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kComponentListFlavor))));
  CloseClipboard();
  ASSERT_TRUE(Show(0, "Adieresis"));
  // Starts from the edit tool, so that the component tool found after the paste can only have been
  // put there by the paste.
  canvas->DestroyTools();
  canvas->SetCurrentTool(MakeTool(ToolMakerKind::kEdit, canvas, nullptr));
  CommandKey(kKeyV);
  ASSERT_NE(glyph->components, nullptr);
  ASSERT_EQ(glyph->components->count, 2);
  EXPECT_EQ(glyph->components->data[0].index, a);
  EXPECT_EQ(glyph->components->data[1].index, acute);
  EXPECT_EQ(glyph->components->data[1].shift[0], PackShortPoint(40, 20));
  auto* tool = dynamic_cast<SEACTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{0, 1}));

  // One component ('VxCp'): the second again, added to the two.
  const int32_t second = 1;
  tool->SelectComponents(&second, 1);
  CommandKey(kKeyC);
  CommandKey(kKeyV);
  ASSERT_EQ(glyph->components->count, 3);
  EXPECT_EQ(glyph->components->data[2].index, acute);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{2});

  // In another font the outline comes instead.
  ASSERT_NE(ShowFont(NewFont(1000, 1, {"X"}), "other.kzd"), nullptr);
  ASSERT_TRUE(Show(1, "X"));
  // X already has its own box, and the clipboard still holds the single acute component, whose box
  // adds four nodes.
  const int before = glyph->nodeCount;
  CommandKey(kKeyV);
  EXPECT_EQ(glyph->components, nullptr);
  ASSERT_EQ(glyph->nodeCount, before + 4);
  // The acute box starts at (200, 750); with the component's shift of (40, 20) its first point
  // becomes (240, 770).
  EXPECT_EQ(LayerPoints(glyph, 0, before).front(), std::make_pair(240, 770));
}

TEST_F(GlyphClipboard, AGlyphDroppedFromAnotherFontSwitchesTheWindowToThatFont) {
  ASSERT_NE(ShowFont(NewFont(1000, 1, {"A"}), "first.kzd"), nullptr);
  FCHART* second = ShowFont(NewFont(1000, 1, {"Q", "R"}), "second.kzd");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(Show(0, "A"));
  FONT* other = second->GetFont();
  int r = -1;
  other->FindGlyphByName("R", &r, 0);
  EXPECT_EQ(window->SendMessage(0x90004001, 2, reinterpret_cast<LPARAM>(second->chart)), 12345);
  window->SendMessage(0x90004040, 0, reinterpret_cast<LPARAM>(second->chart));
  // This message carries the cell of R and no chart, so the window has to remember the source
  // chart from the messages before it. Sending them in another order would leave it without one.
  window->SendMessage(0x90004010, 2, other->CellToGlyphIndexReverse(r));
  h.Run();
  EXPECT_EQ(window->GetFont(), other);
  EXPECT_EQ(window->canvas->font, other);
  EXPECT_EQ(window->canvas->glyphIndex, r);
  EXPECT_EQ(window->dragSource, nullptr);
}

// The program's own parts dialog, from a glyph of the font the block came
// from: the glyph-as-component row is offered, OK pastes the chosen parts.
TEST_F(GlyphClipboard, PasteSpecialAsksThePartsDialog) {
  // Puts the program's own questions back in place of the recording ones from SetUp; otherwise no
  // dialog would open.
  ChartQuestions() = DefaultChartQuestions();
  RegisterFontDialogs();
  FCHART* w = ShowFont(NewFont(1000, 1, {"A", "B"}), "same.kzd");
  ASSERT_NE(w, nullptr);
  CopyCell(w, "A");
  const auto a = LayerPoints(w->GetFont()->GetGlyphByName("A"));
  ASSERT_TRUE(Show(0, "B"));
  // Presets the choice, so that Return (key 36) alone accepts the dialog with this part on.
  PasteSpecialOptions().parts = 0x1;
  // Stays at -1 if the dialog never opens or is of another class, which makes the check below
  // fail.
  int32_t componentRow = -1;
  window->SelectWindow();
  h.Run();
  ModalAnswers answers(h);
  answers.Answer("glyph_paste_special.png", {36}, "", 0.2, [&] {
    if (auto* d = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CPasteSpecialDlg*>(AfxOpenDialogs().back()))
      componentRow = d->componentRow;
  });
  h.Key(kKeyV, kModCommand | kModOption);
  h.Run();
  EXPECT_EQ(componentRow, 1);
  EXPECT_EQ(LayerPoints(glyph), a);
}

// The whole glyph ('VxGl'), its components made outlines, over another
// glyph that keeps its name and Unicode value.
TEST_F(GlyphClipboard, PasteGlyphKeepsTheNameAndUnicodeOfTheGlyphItReplaces) {
  FONT* font = NewFont(1000, 1, {"A", "B"});
  ASSERT_NE(ShowFont(font, "glyphs.kzd"), nullptr);
  ASSERT_TRUE(Show(0, "A"));
  const auto a = LayerPoints(glyph);
  window->SendMessage(uint32_t(kMsgCommand) | uint32_t(ID_ACTION_COPYGLYPH), 0, 0);
  ASSERT_TRUE(Show(0, "B"));
  // Read before the paste, which may put another glyph object in this one's place.
  const uint32_t unicode = glyph->GetUnicode(0);
  window->SendMessage(uint32_t(kMsgCommand) | uint32_t(ID_ACTION_PASTEGLYPH), 0, 0);
  h.Run();
  GLYPH* b = font->GetGlyphByName("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(window->canvas->glyph, b);
  EXPECT_EQ(b->GetUnicode(0), unicode);
  EXPECT_EQ(LayerPoints(b), a);
  EXPECT_NE(window->canvas->currentTool, nullptr);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
}

// A picture on the clipboard (PICT data, no file header) becomes the
// glyph's background, shown.
TEST_F(GlyphClipboard, APictureOnTheClipboardBecomesTheBackground) {
  ASSERT_NE(ShowFont(NewFont(1000, 1, {"A"}), "picture.kzd"), nullptr);
  ASSERT_TRUE(Show(0, "A"));
  IMAGE picture;
  picture.Allocate(40, 30);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 35; ++x) picture.SetPixel(x, y, 1);
  const std::filesystem::path file = h.dir.path() / "dot.pict";
  ASSERT_TRUE(SaveGlyphPicture(file.c_str(), &picture));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the unsigned subtraction below, which would wrap to a huge length for a file shorter
  // than the 512-byte header.
  ASSERT_GT(bytes.size(), 512u);
  OpenClipboard(false);
  EmptyClipboard();
  SetClipboardBytes(false, ClipFormat(uint32_t(CF_PICT)), bytes.data() + 512, bytes.size() - 512);
  CloseClipboard();
  // The background is hidden and the history emptied first, so that the checks below can only be
  // met by what the paste does.
  canvas->viewFlags &= ~kViewBackground;
  window->GetFont()->undo->Clear();
  CommandKey(kKeyV);
  EXPECT_EQ(glyph->image.width, 40);
  EXPECT_EQ(glyph->image.height, 30);
  EXPECT_TRUE(canvas->viewFlags & kViewBackground);
  EXPECT_EQ(RecordedSteps(), 1) << "the picture reader's step is the paste's";
}

TEST_F(GlyphClipboard, DeleteBackspaceAndTheMenuDeleteClickedNodesInOneUndoStep) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  const std::vector<std::pair<int, int>> o = LayerPoints(glyph);
  const int nodes = glyph->nodeCount, contours = ContourCount();
  FONT* font = window->GetFont();
  // `click` serves as both the modifier of the click and the expected outcome: nonzero means the
  // node ends up selected, 0 that it merely becomes current.
  const struct {
    const char* how;
    uint32_t click;  // Shift selects the node; a plain click makes it current
    std::function<void()> run;
  } ways[] = {
      {"Backspace", kModShift, [&] { h.Key(kKeyBackspace); }},
      {"forward Delete", kModShift, [&] { h.Key(kKeyForwardDelete); }},
      {"Edit > Delete", kModShift, [&] { ChooseMenu(ID_EDIT_DELETE); }},
      {"Delete on the current node", 0, [&] { h.Key(kKeyForwardDelete); }},
  };
  for (const auto& way : ways) {
    font->SetModified(0);
    glyph->UnselectAll();
    // Unselecting is not enough: a current node alone also enables Delete, so it is cleared too
    // before the item is expected to be disabled.
    glyph->ResetHandle();
    window->SelectWindow();
    h.Run();
    EXPECT_FALSE(MenuEnabled(ID_EDIT_DELETE)) << way.how;
    Down(AtNode(2), way.click);
    Up(AtNode(2), way.click);
    h.Run();
    const bool selected = glyph->GetNode(2)->IsSelected();
    ASSERT_TRUE(way.click ? selected : glyph->HasActiveHandle()) << way.how;
    // Cut and Copy take a selection; Delete a selection or the current node.
    EXPECT_TRUE(MenuEnabled(ID_EDIT_DELETE)) << way.how;
    // For the plain click `selected` is false, so this requires Cut and Copy to be disabled while
    // Delete is enabled.
    EXPECT_EQ(MenuEnabled(ID_EDIT_CUT), selected) << way.how;
    EXPECT_EQ(MenuEnabled(ID_EDIT_COPY), selected) << way.how;
    way.run();
    h.Run();
    glyph = canvas->glyph;
    EXPECT_EQ(glyph->nodeCount, nodes - 1) << way.how;
    // Node 2 lies inside a contour, so deleting it shortens the contour without splitting or
    // removing it.
    EXPECT_EQ(ContourCount(), contours) << way.how;
    EXPECT_TRUE(font->modified) << way.how;
    // One step: one Undo brings the node back.
    CommandKey(kKeyZ);
    glyph = canvas->glyph;
    EXPECT_EQ(LayerPoints(glyph), o) << way.how;
  }
}

TEST_F(GlyphClipboard, AContourSelectedByADoubleClickIsDeletedOrCutWhole) {
  if (!OpenGlyph("O")) GTEST_SKIP() << "no Nimbus Sans";
  ASSERT_EQ(ContourCount(), 2);
  // The search starts past node 0, the start of the outer contour, and is sure to end because two
  // contours were asserted above.
  int inner = 1;
  while (glyph->GetNode(inner)->Type() != nMOVE) ++inner;
  // GetContourEnd gives the last node itself, hence the + 1: a contour from node 13 to node 25 has
  // 13 nodes.
  const int innerNodes = glyph->GetContourEnd(inner) - inner + 1;
  const int nodes = glyph->nodeCount;
  // Undo at the end of the first round restores the contour for the second. The cut runs last, so
  // that its data is what the clipboard holds after the loop.
  for (const bool cut : {false, true}) {
    glyph->UnselectAll();
    // A double click on a segment of the inner contour selects it.
    const uint32_t middle = glyph->PointOnSegment(0, nullptr, inner + 1, 0, 0.5);
    const Point at = At(PackedX(middle), PackedY(middle));
    DoubleClick(at);
    Up(at);
    h.Run();
    for (int i = inner; i < inner + innerNodes; ++i) ASSERT_TRUE(glyph->GetNode(i)->IsSelected()) << i;
    // Taken after the double click, so that only the deletion or the cut counts towards the one
    // step expected.
    const int steps = RecordedSteps();
    if (cut)
      CommandKey(kKeyX);
    else
      h.Key(kKeyForwardDelete);
    h.Run();
    glyph = canvas->glyph;
    EXPECT_EQ(ContourCount(), 1) << cut;
    EXPECT_EQ(glyph->nodeCount, nodes - innerNodes) << cut;
    EXPECT_EQ(RecordedSteps(), steps + 1) << cut;
    CommandKey(kKeyZ);
    glyph = canvas->glyph;
    EXPECT_EQ(ContourCount(), 2) << cut;
  }
  // The cut contour is on the clipboard.
  OpenClipboard(false);
  EXPECT_TRUE(IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kNodeSelectionFlavor))));
  CloseClipboard();
}

}  // namespace
