// The metrics window's dialogs run as a person answers them: keys typed
// into their fields, the slider moved, OK or Cancel; their screenshots
// kept in VX_DIALOG_SHOTS.
#include "windows/metrics/metrics_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "afm_kerning.h"
#include "controls/lists/list_ctrl.h"
#include "metrics_window_fixture.h"
#include "model/encoding/data_files.h"
#include "model/font/glyph_line_text.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "windows/metrics/metrics_runs.h"
#include "windows/metrics/value_panel.h"
#include "windows/preview/sample_wnd.h"

namespace {

// A window that counts the sizes it is sent.
class SizeTarget : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgPanelCommand && wParam == 2037) sizes.push_back(int32_t(lParam));
    return AFXHost::WindowProc(message, wParam, lParam);
  }
  std::vector<int32_t> sizes;
};

// A control of the dialog in front, clicked; the text of a field typed.
void ClickInFront(int32_t id) {
  LWindow* w = LWindow::FetchWindowObject(FrontWindow());
  ASSERT_NE(w, nullptr);
  auto* control = dynamic_cast<LControl*>(w->FindPaneByID(id));
  ASSERT_NE(control, nullptr) << id;
  control->SimulateHotSpotClick(1);
}
LPane* PaneInFront(int32_t id) {
  LWindow* w = LWindow::FetchWindowObject(FrontWindow());
  return w ? w->FindPaneByID(id) : nullptr;
}

enum : uint16_t { kKey0 = 29, kKey5 = 23, kKey6 = 22, kReturn = 36, kEscape = 53 };

TEST_F(MetricsWindow, TheSizeDialogClampsAndSendsEveryChange) {
  struct Case {
    const char* name;
    const char* typed;  // over the selected size
    int32_t slider;     // moved to this first when not 0
    uint16_t key;       // OK or Cancel
    std::vector<int32_t> sent;
    int end;
  } cases[] = {
      {"zero", "0", 0, kReturn, {1}, 900},
      {"600", "600", 0, kReturn, {512}, 900},
      {"96", "96", 0, kReturn, {96}, 900},
      {"slider", "", 200, kEscape, {200}, 901},
  };
  for (const Case& c : cases) {
    SizeTarget target;
    CMetricsSizeDlg dialog(frame.get());
    dialog.size = 48;
    dialog.target = &target;
    ModalAnswers answers(h);
    answers.Answer(std::string("metrics_size_") + c.name + ".png", {c.key}, c.typed, 0.2, [&] {
      auto* field = dynamic_cast<LEditText*>(PaneInFront(2238));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->GetText(), "48");
      LCommander::SwitchTarget(field);
      field->SelectAll();
      if (c.slider) PaneInFront(2190)->SetValue(c.slider);
    });
    EXPECT_EQ(dialog.DoModal(), c.end) << c.name;
    EXPECT_EQ(target.sizes, c.sent) << c.name;
    EXPECT_EQ(dialog.size, c.sent.back()) << c.name;
    EXPECT_EQ(dialog.sliderPosition, c.sent.back()) << c.name;
  }
  // Without a target nothing is sent, and nothing before the dialog is
  // set up.
  CMetricsSizeDlg early(frame.get());
  early.OnSizeEdited();
  early.OnSliderMoved();
  EXPECT_EQ(early.initialised, 0);
}

TEST_F(MetricsWindow, TheSizeBoxRunsTheSizeDialogAndCancelPutsTheSizeBack) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->panel, nullptr);
  std::vector<int32_t> seen;
  {
    ModalAnswers answers(h);
    answers.Answer("", {kEscape}, "", 0.2, [&] {
      // A size the dialog sends while it is open is the line's at once.
      window->SendMessage(kMsgPanelCommand, 2037, 50);
      seen.push_back(window->view->previewSize);
    });
    window->panel->RunSizeDialog();
  }
  EXPECT_EQ(seen, std::vector<int32_t>{50});
  EXPECT_EQ(window->view->previewSize, 100);
  // The window takes a size sent to it as its pixel size.
  window->SendMessage(kMsgPanelCommand, 2037, 64);
  EXPECT_EQ(window->view->previewSize, 64);
}

TEST(SampleTexts, LinesEndingsAndLongLines) {
  TempDir dir;
  auto write = [&](const char* name, const std::string& bytes) {
    const fs::path path = dir.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  };
  const std::vector<std::string> three{"AVATAR", "/A/V", "H\\00c9H"};
  EXPECT_EQ(ReadSampleTexts(write("lf.txt", "AVATAR\n/A/V\n\nH\\00c9H\n")), three);
  EXPECT_EQ(ReadSampleTexts(write("crlf.txt", "AVATAR\r\n/A/V\r\n\r\nH\\00c9H\r\n")), three);
  // The last line is taken without its line end too.
  EXPECT_EQ(ReadSampleTexts(write("cr.txt", "AVATAR\r/A/V\rH\\00c9H")), three);
  const std::vector<std::string> pieces = ReadSampleTexts(write("long.txt", std::string(10000, 'n') + "\nH\n"));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 8191u);
  EXPECT_EQ(pieces[1].size(), 1809u);
  EXPECT_EQ(pieces[2], "H");
  EXPECT_TRUE(ReadSampleTexts((dir.path() / "missing.txt").string()).empty());
}

TEST_F(MetricsWindow, TheSampleBoxHoldsTheShippedTextsAndSetsTheLine) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->panel, nullptr);
  const std::string shipped = FindSharedDataFile("Data", kSampleTextFile);
  ASSERT_FALSE(shipped.empty());
  const std::vector<std::string> samples = ReadSampleTexts(shipped);
  ASSERT_GE(samples.size(), 2u);
  EXPECT_EQ(window->panel->m_sampleBox.GetCount(), int32_t(samples.size()));
  // Every shipped text reads into glyphs of a Latin font, none unknown.
  for (const std::string& sample : samples) {
    const std::u32string wide = LineTextFromUtf8(sample);
    std::vector<int> glyphs(4096);
    const int n = font->ParseGlyphText(glyphs.data(), 4096, wide.c_str(), nullptr, -1, 1);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(glyphs[size_t(i)] >= 0 || glyphs[size_t(i)] == -2) << sample;
  }
  window->panel->m_sampleBox.SetCurSel(1);
  window->panel->OnSampleChosen();
  EXPECT_EQ(window->MetricsText(), samples[1]);
  // Next and previous wrap at the ends of the list.
  window->SendMessage(kMsgCommand | ID_STRING_PREV);
  window->SendMessage(kMsgCommand | ID_STRING_PREV);
  EXPECT_EQ(window->MetricsText(), samples.back());
  window->SendMessage(kMsgCommand | ID_STRING_NEXT);
  EXPECT_EQ(window->MetricsText(), samples[0]);
  window->SendMessage(kMsgCommand | ID_STRING_NEXT);
  EXPECT_EQ(LineTextFromUtf8(window->GetLineText()), window->view->Text());
  // The text before is kept for Text mode's undo.
  EXPECT_EQ(window->prevText, LineTextFromUtf8(samples[0]));
}

class MetricsDialogs : public MetricsWindow {
 protected:
  // The pairs of a glyph with a value other than 0.
  int32_t PairsOf(FONT* font, const char* name) {
    const GLYPH* g = font->GetGlyph(GlyphNamed(font, name));
    int32_t n = 0;
    for (int i = 0; g && i < g->KerningPairCount(); ++i) n += g->GetKerningValue(i, 0, nullptr) != 0;
    return n;
  }
};

TEST_F(MetricsDialogs, EachKerningClearChoice) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 2, 100);
  ASSERT_NE(window, nullptr);
  WPREVIEW* view = window->view;
  const int32_t total = font->CountKerningPairs(0);
  ASSERT_GT(PairsOf(font, "A"), 2);
  // The current pair: the dialog's first choice, OK.
  ASSERT_TRUE(view->SelectItem(0));
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_reset.png", {kReturn});
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
  }
  EXPECT_EQ(view->items[0].xAdjust, 0);
  EXPECT_NE(view->items[2].xAdjust, 0);  // A-T stays
  // Without a current pair the first choice is off and the line is
  // chosen: every pair of the line becomes 0.
  view->SelectItem(-1);
  {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn});
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
  }
  for (int32_t i = 0; i + 1 < view->itemCount; ++i) EXPECT_EQ(view->items[size_t(i)].xAdjust, 0) << i;
  // Every pair of the line's glyphs: A loses pairs that are not on the
  // line.
  {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn}, "", 0.2, [] { ClickInFront(1801); });
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
  }
  EXPECT_EQ(PairsOf(font, "A"), 0);
  EXPECT_EQ(PairsOf(font, "T"), 0);
  EXPECT_GT(PairsOf(font, "L"), 0);
  // The whole font asks first; Cancel there changes nothing.
  const int32_t left = font->CountKerningPairs(0);
  EXPECT_LE(left, total);
  {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn});
    answers.Answer("metrics_warning.png", {kEscape}, "", 0.6);
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
  }
  EXPECT_EQ(font->CountKerningPairs(0), left);
}

// The font-wide choices: the largest pairs kept, the small values
// removed, or everything cleared; each asks first, and saving first leaves
// a quick save to restore.
TEST_F(MetricsDialogs, TheFontWideKerningClearChoices) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AVATAR", 2, 100);
  ASSERT_NE(window, nullptr);
  window->view->SelectItem(-1);
  // The absolute values of the kerning of master 0, largest first.
  auto values = [font] {
    std::vector<int32_t> v;
    for (int32_t g = 0; g < font->GlyphCount(); ++g)
      if (const GLYPH* glyph = font->GetGlyph(g))
        for (int i = 0; i < glyph->KerningPairCount(); ++i)
          if (const int32_t k = glyph->GetKerningValue(i, 0, nullptr)) v.push_back(std::abs(k));
    std::sort(v.rbegin(), v.rend());
    return v;
  };
  const std::vector<int32_t> before = values();
  ASSERT_GT(before.size(), 40u);
  ASSERT_LT(before.back(), 30);
  std::vector<int32_t> atLeast30;
  for (int32_t v : before)
    if (v >= 30) atLeast30.push_back(v);
  const std::vector<int32_t> largest(atLeast30.begin(), atLeast30.begin() + 20);
  struct Case {
    const char* shot;
    int32_t radio;      // the choice clicked
    int32_t field;      // its number field, typed into when not 0
    const char* typed;  // the number
    int32_t warning;    // the answer to the question: 8 goes on, 1900 saves first
    std::vector<int32_t> left;
  } cases[] = {
      {"metrics_reset_small.png", 1803, 1809, "30", 8, atLeast30},
      {"metrics_reset_largest.png", 1802, 1806, "20", 8, largest},
      {"metrics_reset_all.png", 1804, 0, "", 1900, {}},
  };
  EXPECT_FALSE(window->CanRestoreQuickSave());
  for (const Case& c : cases) {
    ModalAnswers answers(h);
    answers.Answer(c.shot, {kReturn}, "", 0.2, [&] {
      if (c.field) PaneInFront(c.field)->SetText(c.typed);
      ClickInFront(c.radio);
    });
    answers.Answer("", {}, "", 0.4, [&] { ClickInFront(c.warning); });
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
    EXPECT_EQ(values(), c.left) << c.shot;
  }
  EXPECT_EQ(font->CountKerningPairs(0), 0);
  for (int32_t i = 0; i + 1 < window->view->itemCount; ++i) EXPECT_EQ(window->view->items[size_t(i)].xAdjust, 0) << i;
  // Saving first left the kerning before the clearing to restore.
  EXPECT_TRUE(window->CanRestoreQuickSave());
}

TEST_F(MetricsDialogs, QuickSaveAndRestoreThroughTheQuestion) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->CanRestoreQuickSave());
  const int32_t a = GlyphNamed(font, "A");
  const int32_t width = PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr));
  window->SendMessage(kMsgCommand | ID_PREVIEW_QUICKSAVE);
  ASSERT_TRUE(window->CanRestoreQuickSave()) << window->quickSave.error;
  ASSERT_TRUE(window->view->SelectItem(0));
  window->ApplyFieldValue(203, width + 40);
  ASSERT_EQ(PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr)), width + 40);
  // Cancel keeps the changed width; Restore with the box set brings the
  // saved one back and keeps the changed one as the backup.
  {
    ModalAnswers answers(h);
    answers.Answer("", {kEscape});
    window->SendMessage(kMsgCommand | ID_PREVIEW_UNDO);
  }
  EXPECT_EQ(PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr)), width + 40);
  std::string question;
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_restore.png", {kReturn}, "", 0.2, [&] {
      question = PaneInFront(1901) ? PaneInFront(1901)->GetText() : "";
      ClickInFront(1902);
    });
    window->SendMessage(kMsgCommand | ID_PREVIEW_UNDO);
  }
  EXPECT_NE(question.find("s ago"), std::string::npos) << question;
  EXPECT_EQ(PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr)), width);
  // Restoring again swaps back.
  {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn}, "", 0.2, [] { ClickInFront(1902); });
    window->SendMessage(kMsgCommand | ID_PREVIEW_UNDO);
  }
  EXPECT_EQ(PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr)), width + 40);
}

TEST_F(MetricsDialogs, TheAutoKerningDialogReadsItsPercentageAsAShare) {
  struct Case {
    const char* percent;
    double share;
  } cases[] = {{"10", 0.10}, {"150", 1.5}, {"-5", 0.0}};
  for (const Case& c : cases) {
    DAKG dialog(frame.get());
    dialog.referenceWidth = 0;
    dialog.scope = 1;
    ModalAnswers answers(h);
    answers.Answer(std::string("metrics_autokern_") + c.percent + ".png", {kReturn}, "", 0.2, [&] {
      // The percentage typed switches the relative change on.
      PaneInFront(1609)->SetText(c.percent);
      dialog.SendMessage(kMsgControlNotify + 1609);
    });
    ASSERT_EQ(dialog.DoModal(), 900);
    EXPECT_DOUBLE_EQ(dialog.minRelativeChange, c.share) << c.percent;
    EXPECT_EQ(dialog.distance, 500 / 10);  // the normal preset of 500
    EXPECT_EQ(dialog.scope, 1);
  }
  // The shipped pair files are offered, and choosing one is the pair-file
  // scope; without a current pair the scopes start at the line.
  DAKG dialog(frame.get());
  dialog.scope = 0;
  ModalAnswers answers(h);
  answers.Answer("", {kReturn}, "", 0.2, [&] { dialog.SendMessage(kMsgControlNotify + 1708); });
  ASSERT_EQ(dialog.DoModal(), 900);
  EXPECT_FALSE(dialog.pairFiles.empty());
  EXPECT_EQ(dialog.scope, 3);
  EXPECT_EQ(dialog.pairFile, 0);
}

TEST_F(MetricsDialogs, AutomaticRunsOfTheCurrentGlyphAndPair) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HOH", 1, 100);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->view->SelectItem(1));
  // Metrics of the O with the default preset: one undo step.
  const int32_t steps = font->undo->count;
  auto sidebearings = [font](const char* name) {
    const GLYPH* g = font->GetGlyph(GlyphNamed(font, name));
    __RECT<short> box;
    g->GetBoundingBox(0, &box, font->glyphs);
    return std::pair<int32_t, int32_t>{box.left, PackedX(g->GetAdvance(0, nullptr)) - box.right};
  };
  const auto hBefore = sidebearings("H"), oBefore = sidebearings("O");
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_automatic.png", {kReturn});
    window->SendMessage(kMsgCommand | ID_PREVIEW_AUTO);
  }
  EXPECT_EQ(font->undo->count, steps + 1);
  // Only the O, the current glyph, is spaced: the round shape alike on
  // both sides.
  const auto oAfter = sidebearings("O");
  EXPECT_NE(oAfter, oBefore);
  EXPECT_NEAR(oAfter.first, oAfter.second, 2);
  EXPECT_EQ(sidebearings("H"), hBefore);
  // Kerning of the pair H-O: one undo step of the kerning.
  window->SetMode(2);
  ASSERT_TRUE(window->view->SelectItem(0));
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_autokerning.png", {kReturn});
    window->SendMessage(kMsgCommand | ID_PREVIEW_AUTO);
  }
  EXPECT_EQ(font->undo->count, steps + 2);
}

// The share typed into the dialog reaches the run: with 10 % a pair 30
// units (4 % of the H's advance) from the computed value stays, one 100
// units (14 %) from it is kerned again.
TEST_F(MetricsDialogs, TheAutoKerningCommandRunsWithTheTypedShare) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "HO", 2, 100);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->view->SelectItem(0));
  GLYPH* hGlyph = font->GetGlyph(GlyphNamed(font, "H"));
  const int32_t o = GlyphNamed(font, "O");
  auto run = [&](const char* percent) {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn}, "", 0.2, [&] {
      PaneInFront(1609)->SetText(percent);
      for (AFXDialog* d : AfxOpenDialogs())
        if (auto* dakg = dynamic_cast<DAKG*>(d)) dakg->SendMessage(kMsgControlNotify + 1609);
    });
    window->SendMessage(kMsgCommand | ID_PREVIEW_AUTO);
    h.Run();
    return Pair(font, "H", "O");
  };
  const int32_t computed = run("0");
  ASSERT_NE(computed, kNoPair);
  ASSERT_GT(PackedX(hGlyph->GetAdvance(0, nullptr)), 700);
  hGlyph->SetKerningPair(o, computed + 30, 0, false, nullptr);
  EXPECT_EQ(run("10"), computed + 30);
  hGlyph->SetKerningPair(o, computed + 100, 0, false, nullptr);
  EXPECT_EQ(run("10"), computed);
}

TEST_F(MetricsDialogs, CopyingMetricsToCompositesThroughTheDialog) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  // Two glyphs built on the A (their first component).
  const int a = GlyphNamed(font, "A"), aacute = GlyphNamed(font, "Aacute"), agrave = GlyphNamed(font, "Agrave");
  ASSERT_TRUE(a >= 0 && aacute >= 0 && agrave >= 0);
  for (int g : {aacute, agrave})
    if (!font->GetGlyph(g)->components || font->GetGlyph(g)->components->count == 0)
      AddComponentRef(font->GetGlyph(g), a, 40, 0);
  ASSERT_EQ(CompositeCandidates(font, a), (std::vector<int>{aacute, agrave}));
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->view->SelectItem(0));
  struct Seen {
    int32_t rows = 0;
    bool checkAll = true, uncheckAll = false, option = false;
    int32_t baseNodes = 0, inkBelowBase = 0;
  } seen;
  // The sample shows the filled glyph and its metric lines only: below a
  // node on the baseline there is no ink (a node's square would reach
  // there).
  auto probeSample = [&](LWindow* w) {
    LPane* pane = w->FindPaneByID(2001);
    ASSERT_NE(pane, nullptr);
    auto* sample = dynamic_cast<CSampleWnd*>(AFXHost::HostFromPoint(PaneGlobalPoint(pane, 20, 20)));
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->glyph, nullptr);
    const GLYPH* g = sample->glyph;
    for (int i = 0; i < g->nodeCount; ++i) {
      const NODE* n = g->GetNode(i);
      if (n->Type() == nOFF || n->Y(0, 0, g->layers) != 0) continue;
      ++seen.baseNodes;
      const Point at = PaneGlobalPoint(pane, sample->view.ToDeviceX(n->X(0, 0, g->layers)), sample->view.ToDeviceY(0));
      for (int dy = 2; dy <= 3; ++dy)
        if ((h.PixelAt(at.h, at.v + dy) & 0xFF) < 128) ++seen.inkBelowBase;
    }
  };
  // Agrave unchecked: only Aacute takes A's width.
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_copy.png", {kReturn}, "", 0.3, [&] {
      LWindow* w = LWindow::FetchWindowObject(FrontWindow());
      auto* list = dynamic_cast<LCustomListCtrl*>(w->FindPaneByID(1722));
      ASSERT_NE(list, nullptr);
      seen.rows = list->GetItemCount();
      seen.checkAll = w->FindPaneByID(2131)->IsEnabled();
      seen.uncheckAll = w->FindPaneByID(2132)->IsEnabled();
      seen.option = w->FindPaneByID(2067)->IsVisible();
      probeSample(w);
      list->SetCheck(1, 0);
    });
    window->SendMessage(kMsgCommand | ID_METRICS_COPYTOCOMPOSITES);
  }
  EXPECT_EQ(seen.rows, 2);
  EXPECT_FALSE(seen.checkAll);
  EXPECT_TRUE(seen.uncheckAll);
  EXPECT_TRUE(seen.option);
  EXPECT_GE(seen.baseNodes, 2);
  EXPECT_EQ(seen.inkBelowBase, 0);
  const int32_t width = PackedX(font->GetGlyph(a)->GetAdvance(0, nullptr));
  EXPECT_EQ(PackedX(font->GetGlyph(aacute)->GetAdvance(0, nullptr)), width);
  EXPECT_EQ(PackedX(font->GetGlyph(aacute)->components->data[0].shift[0]), 0);
  EXPECT_EQ(PackedX(font->GetGlyph(agrave)->components->data[0].shift[0]), 40);
  // Cancel changes nothing.
  {
    ModalAnswers answers(h);
    answers.Answer("", {kEscape});
    window->SendMessage(kMsgCommand | ID_METRICS_COPYTOCOMPOSITES);
  }
  EXPECT_EQ(PackedX(font->GetGlyph(agrave)->components->data[0].shift[0]), 40);
}

TEST_F(MetricsDialogs, TheFontsKerningClearedAndAddedBackFromTheAfmsPairs) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FPREVIEW* window = OpenOn(font, "AV", 2, 100);
  ASSERT_NE(window, nullptr);
  // All kerning cleared, without saving first.
  {
    ModalAnswers answers(h);
    answers.Answer("", {kReturn}, "", 0.2, [] { ClickInFront(1804); });
    answers.Answer("metrics_warning.png", {}, "", 0.6, [] { ClickInFront(8); });
    window->SendMessage(kMsgCommand | ID_PREVIEW_CLEAR);
  }
  EXPECT_TRUE(FontKerningByName(*font).empty());
  // The AFM's KPX lines typed into the add-pairs dialog.
  const fs::path afm = kUrw / "NimbusSans-Regular.afm";
  std::istringstream lines(ReadAll(afm));
  std::string text, line;
  while (std::getline(lines, line))
    if (line.rfind("KPX ", 0) == 0) text += line + "\n";
  {
    ModalAnswers answers(h);
    answers.Answer("metrics_add_pairs.png", {kReturn}, "", 0.3, [&] { PaneInFront(1532)->SetText(text); });
    window->SendMessage(kMsgCommand | ID_ADD_PAIRS);
  }
  const NamedPairs expected = AfmKerningByFontTools(afm);
  EXPECT_GT(expected.size(), 3000u);
  EXPECT_EQ(FontKerningByName(*font), expected);
  EXPECT_EQ(window->view->items[0].xAdjust, -71);
}

TEST_F(MetricsDialogs, TheAddPairsPreviewDrawsThePairsItRecognises) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  CAddPairs dialog(frame.get());
  dialog.font = font;
  int32_t inked = 0;
  ModalAnswers answers(h);
  answers.Answer("metrics_add_pairs_preview.png", {kEscape}, "", 0.3, [&] {
    PaneInFront(1532)->SetText("A V -80; T o -40, nosuch A 10 KPX L T -90");
    dialog.ParsePairs();
    dialog.preview->UpdateWindow();
    UpdateAndPresent();
    // Ink in the preview's place.
    Rect r;
    dialog.preview->GetWindowRect(&r);
    for (int x = r.left + 4; x < r.right - 4; x += 2)
      for (int y = r.top + 14; y < r.bottom - 4; y += 3) inked += (h.PixelAt(x, y) & 0xFFFFFF) == 0;
    Shot("metrics_add_pairs_drawn.png");
  });
  EXPECT_EQ(dialog.DoModal(), 901);
  ASSERT_EQ(dialog.pairs.size(), 3u);
  EXPECT_EQ(dialog.pairs[0].value, -80);
  EXPECT_EQ(dialog.pairs[1].value, -40);
  EXPECT_EQ(dialog.pairs[2].left, GlyphNamed(font, "L"));
  EXPECT_GT(inked, 20);
}

TEST_F(MetricsWindow, ClosingAnEarlierFontKeepsTheShownFont) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  for (const char* name : {"C059-Roman", "C059-Bold", "C059-Italic", "P052-Roman", "URWGothic-Book"}) {
    const fs::path t1 = kUrw / (std::string(name) + ".t1");
    if (!fs::exists(t1)) GTEST_SKIP() << "no " << name;
    ASSERT_EQ(frame->OpenDocument(t1.c_str(), 3, -1), 1) << name;
    h.Run();
  }
  ASSERT_EQ(TheFontList().Count(), 6);
  FPREVIEW* window = OpenOn(font, "AV", 1, 100);
  ASSERT_NE(window, nullptr);
  window->SendMessage(kMsgSetFontIndex, 5);
  FONT* fifth = TheFontList().GetFont(5);
  ASSERT_EQ(window->GetFont(), fifth);
  // Font 2 goes: the window's font is number 4 now, and still the same.
  frame->CloseFont(2, true, true);
  h.Run();
  EXPECT_EQ(window->fontIndex, 4);
  EXPECT_EQ(window->GetFont(), fifth);
  EXPECT_EQ(window->SendMessage(kMsgQueryFontIndex, 0), 4);
}

}  // namespace
