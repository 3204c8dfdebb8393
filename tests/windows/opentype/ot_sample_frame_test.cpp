// The OpenType preview window on the program's main frame, tried as a type
// designer would: View > Panels > OpenType Preview shows it on its preview
// tab; the sample tab shapes Nimbus Sans' "fi 1/2" with liga and frac as
// hb-shape does; a "kern" feature with two rules for one pair gives one
// kerning pair, their sum; the anchors tab lists the glyphs with the
// counterpart anchor and builds Aacute from "top" on A and "_top" on acute,
// the two anchors on one point; the preview keeps its strings through a
// safe write, shows a failed save, answers the scripting query and prints
// through the print slot.
#include "windows/opentype/ot_sample_frame.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "app/print_params.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "opentype/font_layout.h"
#include "opentype/ot_data.h"
#include "opentype/ot_subtable.h"
#include "opentype/ot_tag.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/text_engine.h"
#include "platform/qd/qd_text.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/open_menu_look.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/test_files.h"
#include "windows/fontdialogs/ot_kerning_dlg.h"
#include "windows/fontwindow/fchart.h"
#include "windows/preview/glyph_run.h"

namespace {

constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr uint16_t kFrameReturn = 36;

// What the print slot was given.
int32_t gPrintType = 0;
SamplePrintParams gPrintParams;
int32_t RecordPrint(AFXHost*, FrameDialogRecord& record) {
  gPrintType = record.printType;
  if (record.printParams) gPrintParams = *static_cast<SamplePrintParams*>(record.printParams);
  return 901;
}

// A font window's cells as a drag source: the font by its index and the
// selected run of cells.
class CellSource : public AFXHost {
 public:
  int32_t font = 0;
  std::vector<int32_t> cells;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgQueryFontIndex) return font;
    if (message == kMsgDragQuery) {
      if (cells.empty()) return w == 1 ? 0 : -1;
      if (w == 1) return LRESULT(cells.size());
      if (w == 2) return cells.front();
      if (w == 4) return cells.back();
      if (w == 5) return std::find(cells.begin(), cells.end(), int32_t(l)) != cells.end() ? 1 : 0;
      return 0;
    }
    return AFXHost::WindowProc(message, w, l);
  }
};

class OpenTypeFrame : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterOpenTypeFramePanels();
    RegisterFrameDialog(FrameDialogKind::kPrint, RecordPrint);
    MainFrameTestWith<FMAIN>::SetUp();
    window = dynamic_cast<COTS_Frame*>(frame->Panel(FMAIN::FramePanel::kOpenTypeSample));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(frame->Panel(FMAIN::FramePanel::kFeaturePreview), window->preview);
    ASSERT_EQ(frame->Panel(FMAIN::FramePanel::kAnchors), window->anchors);
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // Nimbus Sans as the current font in its font window, the preview
  // window shown through View > Panels.
  void OpenNimbus() {
    int code = 0;
    font = TheFontList().ReadFontFile(kNimbusSans, &code, 0, 0);
    ASSERT_NE(font, nullptr) << code;
    TheFontList().AddFont(font, (h.dir.path() / "NimbusSans.vfb").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    frame->OpenFontWindow();
    h.Run();
    ASSERT_EQ(CommandEnabled(CG_ID_VIEW_OPENTYPESAMPLE), 1);
    if (!window->IsWindowVisible()) frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPESAMPLE, 0, 0);
    h.Run();
  }
  int32_t G(const char* name) const {
    int g = -1;
    return font->FindGlyphByName(name, &g, 1) ? g : -1;
  }
  int CommandEnabled(uint32_t id, AFXHost* target = nullptr) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    (target ? target : frame.get())->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return on ? 1 : 0;
  }
  void Shot(const char* name) {
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
      UpdateAndPresent();
      h.screen->Screenshot((std::filesystem::path(folder) / name).string());
    }
  }
  void SetAnchor(const char* glyph, const char* name, int16_t x, int16_t y) {
    OTANCHOR* a = font->GetGlyph(G(glyph))->GetOTData()->AddAnchor(name);
    a->x.value = x;
    a->y.value = y;
    a->SetAllLayersFromCoords();
  }

  FONT* font = nullptr;
  COTS_Frame* window = nullptr;
  ModalAnswers answers{h};
};

TEST_F(OpenTypeFrame, ShowsThePreviewTabFirstAndAnnouncesTheAnchorsTab) {
  OpenNimbus();
  ASSERT_TRUE(window->IsWindowVisible());
  EXPECT_TRUE(window->preview->IsWindowVisible());
  EXPECT_FALSE(window->sample->IsWindowVisible());
  EXPECT_FALSE(window->anchors->IsWindowVisible());
  EXPECT_EQ(window->preview->Font(), font);
  Shot("ot-preview-tab.png");
  // The anchors tab, once shown, takes the current font from the main frame.
  window->SelectTab(2);
  h.Run();
  EXPECT_TRUE(window->anchors->IsWindowVisible());
  EXPECT_FALSE(window->preview->IsWindowVisible());
  EXPECT_EQ(window->anchors->Font(), font);
  // Closing the font lets every tab go of it.
  frame->SendMessage(kMsgCloseFont, WPARAM(TheFontList().IndexOf(font)), 0);
  EXPECT_EQ(window->preview->Font(), nullptr);
  EXPECT_EQ(window->anchors->Font(), nullptr);
  EXPECT_EQ(window->sample->Font(), nullptr);
}

// The preview tab's View pull-down turns the vertical run and the flips
// over, its Size pull-down sets the size; each item is chosen with the
// mouse and the keys, shows its state by its check, and is greyed where
// its command does not apply (no font: every View item).
TEST_F(OpenTypeFrame, ThePreviewsViewAndSizePullDownsRunTheirCommands) {
  OpenNimbus();
  COTPreviewDlg* tab = window->preview;
  ASSERT_TRUE(tab->IsWindowVisible());
  constexpr uint16_t kDown = 125, kReturn = 36;
  auto choose = [&](CCommandPullDown& pullDown, int downs) {
    ClickPaneMiddle(h, pullDown.button.GetPane());
    for (int i = 0; i < downs; ++i) h.Key(kDown);
    h.Key(kReturn);
    h.Run();
  };
  auto checked = [&](CCommandPullDown& pullDown, uint32_t command) {
    pullDown.Update(&pullDown == &window->sample->sizePullDown ? static_cast<AFXHost&>(*window->sample) : *tab);
    const auto at = std::find(pullDown.commands.begin(), pullDown.commands.end(), command);
    CharParameter mark = 0;
    GetItemMark(pullDown.button.GetMenuHandle(), MenuItemIndex(at - pullDown.commands.begin() + 2), &mark);
    return mark != 0;
  };
  struct Case {
    const char* item;
    bool view;
    int downs;
    uint32_t command;
    uint32_t style;  // the preview's run bits afterwards (view items)
    int32_t size;    // the preview's size afterwards (size items)
  };
  const Case cases[] = {
      {"Vertical", true, 1, ID_OTS_VERTICAL, kRunVertical, -1},
      {"Flip Vertically", true, 2, ID_OTS_FLIP, kRunVertical | kRunUpsideDown, -1},
      {"Flip Horizontally", true, 3, ID_OTS_HFLIP, kRunVertical | kRunUpsideDown | kRunMirrored, -1},
      {"Vertical again", true, 1, ID_OTS_VERTICAL, kRunUpsideDown | kRunMirrored, -1},
      {"48 pt", false, 4, ID_SIZE_48, kRunUpsideDown | kRunMirrored, 48},
      {"256 pt", false, 8, ID_SIZE_256, kRunUpsideDown | kRunMirrored, 256},
      {"Automatic", false, 1, ID_SIZE_AUTO, kRunUpsideDown | kRunMirrored, -1},
  };
  const uint32_t runBits = kRunVertical | kRunUpsideDown | kRunMirrored;
  tab->preview.style &= ~runBits;
  tab->ApplyPointSize(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    CCommandPullDown& pullDown = c.view ? tab->viewPullDown : tab->sizePullDown;
    choose(pullDown, c.downs);
    EXPECT_EQ(tab->preview.style & runBits, c.style);
    EXPECT_EQ(tab->preview.pointSize, c.size);
    const uint32_t bit = c.command == ID_OTS_VERTICAL ? kRunVertical
                         : c.command == ID_OTS_FLIP   ? kRunUpsideDown
                                                      : kRunMirrored;
    EXPECT_EQ(checked(pullDown, c.command), !c.view || (c.style & bit) != 0);
  }
  // Each pull-down open on the screen (screenshots when VX_DIALOG_SHOTS is
  // set); Escape closes it with nothing run.
  for (CCommandPullDown* pullDown : {&tab->viewPullDown, &tab->sizePullDown}) {
    EXPECT_TRUE(LookAtOpenMenu(
        h, pullDown == &tab->viewPullDown ? "ot-preview-view-menu.png" : "ot-preview-size-menu.png", [&] {
          ClickPaneMiddle(h, pullDown->button.GetPane());
          h.Run();
        }));
  }
  EXPECT_EQ(tab->preview.pointSize, -1);
  // The sample tab's Size pull-down sizes both of its previews.
  window->SelectTab(0);
  h.Run();
  ASSERT_TRUE(window->sample->IsWindowVisible());
  choose(window->sample->sizePullDown, 5);
  EXPECT_EQ(window->sample->source.pointSize, 72);
  EXPECT_EQ(window->sample->result.pointSize, 72);
  EXPECT_TRUE(checked(window->sample->sizePullDown, ID_SIZE_72));
  Shot("ot-sample-size-pull-down.png");
  // Without a font the View items are greyed: the keys find nothing to run.
  window->SelectTab(1);
  h.Run();
  tab->ClearFont();
  choose(tab->viewPullDown, 1);
  EXPECT_EQ(tab->preview.style & runBits, kRunUpsideDown | kRunMirrored);
}

// A flipped sample is drawn upside down within the band from the baseline
// to the caps height, so at the automatic size it stays in view: its ink
// lies between the top of the preview and the baseline of the plain text.
TEST_F(OpenTypeFrame, AFlippedSampleStaysInItsBandAtTheAutomaticSize) {
  OpenNimbus();
  COTPreviewDlg* tab = window->preview;
  ASSERT_TRUE(tab->IsWindowVisible());
  tab->ApplyPointSize(-1);
  // The rows of the preview holding dark pixels: the first and the last,
  // and how many dark pixels there are.
  struct Ink {
    int top = -1, bottom = -1, count = 0;
  };
  auto ink = [&] {
    UpdateAndPresent();
    SDimension16 size;
    tab->preview.GetPane()->GetFrameSize(size);
    Ink r;
    for (int y = 4; y < size.height - 4; y += 2)
      for (int x = 4; x < size.width - 4; x += 2) {
        const Point p = PaneGlobalPoint(tab->preview.GetPane(), x, y);
        if ((h.PixelAt(p.h, p.v) & 0xFF) >= 0x60) continue;
        if (r.top < 0) r.top = y;
        r.bottom = y;
        ++r.count;
      }
    return r;
  };
  for (const uint32_t bits : {uint32_t(kRunUpsideDown), uint32_t(kRunUpsideDown | kRunMirrored)}) {
    SCOPED_TRACE(bits);
    tab->preview.style &= ~uint32_t(kRunUpsideDown | kRunMirrored);
    tab->preview.Invalidate();
    const Ink plain = ink();
    ASSERT_GT(plain.count, 100);
    tab->preview.style |= bits;
    tab->preview.Invalidate();
    const Ink flipped = ink();
    EXPECT_GT(flipped.count, plain.count / 2);
    EXPECT_GE(flipped.top, plain.top - 4);
    EXPECT_LT(flipped.bottom, plain.bottom);
  }
  Shot("ot-preview-flipped.png");
}

TEST_F(OpenTypeFrame, SampleShapesLikeHarfBuzzWithTheTickedFeatures) {
  OpenNimbus();
  window->SelectTab(0);
  COTSampleDlg& sample = *window->sample;
  ASSERT_EQ(sample.Font(), font);
  const int32_t latn = sample.scripts.FindStringExact(-1, "latn");
  ASSERT_GE(latn, 0);
  sample.scripts.SetCurSel(latn);
  sample.OnScriptChanged();
  // The slash of the glyph-text syntax is doubled.
  sample.text.SetWindowText("fi 1//2");
  // Only liga and frac ticked.
  for (int32_t r = 0; r < sample.FeatureRowCount(); ++r) {
    const std::string tag = sample.features.GetItemText(r, 0).c_str();
    if (sample.features.GetList()) sample.features.GetList()->SetCheck(r, tag == "liga" || tag == "frac");
  }
  sample.ApplyFeatures();
  h.Run();
  CRefString names;
  sample.names.GetWindowText(names);
  // hb-shape's glyph names, "[fi=0|space=2|onehalf=3]", as "/fi/space/onehalf".
  const std::string shaped =
      RunCapture({"/usr/bin/hb-shape", "--no-positions", "--features=liga,frac", kNimbusSans, "fi 1/2"});
  std::string expected;
  for (size_t p = shaped.find_first_not_of("[|"); p < shaped.size(); p = shaped.find_first_not_of("|]\n", p)) {
    const size_t eq = shaped.find('=', p);
    if (eq == std::string::npos) break;
    expected += "/" + shaped.substr(p, eq - p);
    p = shaped.find_first_of("|]", eq);
  }
  EXPECT_EQ(expected, "/fi/space/onehalf");
  EXPECT_EQ(std::string(names.c_str()), expected);
  EXPECT_TRUE(sample.result.IsWindowEnabled());
  Shot("ot-sample-tab.png");
  // Nothing ticked: the text stays as it was typed.
  for (int32_t r = 0; r < sample.FeatureRowCount(); ++r)
    if (sample.features.GetList()) sample.features.GetList()->SetCheck(r, 0);
  sample.ApplyFeatures();
  sample.names.GetWindowText(names);
  EXPECT_EQ(std::string(names.c_str()), "/f/i/space/one/slash/two");
}

// Typing into the sample's text field shapes it again at every keystroke,
// with the features ticked, and so does Return; no feature box needs a
// toggle first.
TEST_F(OpenTypeFrame, TheSampleShapesAgainWhileTyping) {
  OpenNimbus();
  window->SelectTab(0);
  h.Run();
  COTSampleDlg& sample = *window->sample;
  const int32_t latn = sample.scripts.FindStringExact(-1, "latn");
  ASSERT_GE(latn, 0);
  sample.scripts.SetCurSel(latn);
  sample.OnScriptChanged();
  for (int32_t r = 0; r < sample.FeatureRowCount(); ++r) {
    const std::string tag = sample.features.GetItemText(r, 0).c_str();
    if (sample.features.GetList()) sample.features.GetList()->SetCheck(r, tag == "liga");
  }
  sample.ApplyFeatures();
  // The person clicks into the field, selects its text and types.
  LPane* field = sample.text.GetPane();
  ASSERT_NE(field, nullptr);
  Rect place{};
  field->CalcPortFrameRect(place);
  Point at{int16_t((place.top + place.bottom) / 2), int16_t(place.left + 6)};
  field->PortToGlobalPoint(at);
  h.Click(at.h, at.v);
  h.Key(0, 0x100);  // Ctrl+A
  h.Type("ff");
  h.Run();
  auto names = [&] {
    CRefString text;
    sample.names.GetWindowText(text);
    return std::string(text.c_str());
  };
  EXPECT_EQ(std::u32string(sample.source.text), U"ff");
  EXPECT_EQ(names(), "/ff");
  h.Type("i");
  h.Run();
  EXPECT_EQ(names(), "/ffi");
  h.Key(36);  // Return
  h.Run();
  EXPECT_EQ(std::u32string(sample.source.text), U"ffi");
  EXPECT_EQ(names(), "/ffi");
  Shot("ot-sample-typed.png");
}

// At the automatic size a text longer than the previews are wide shows
// whole, the source and the result at one size; short texts keep the size
// that fits the height.
TEST_F(OpenTypeFrame, TheAutomaticSampleSizeShowsTheWholeText) {
  OpenNimbus();
  window->SelectTab(0);
  COTSampleDlg& sample = *window->sample;
  COTSampleDlg::SampleSize() = -1;
  sample.ApplySampleSize();
  const int32_t latn = sample.scripts.FindStringExact(-1, "latn");
  ASSERT_GE(latn, 0);
  sample.scripts.SetCurSel(latn);
  sample.OnScriptChanged();
  for (int32_t r = 0; r < sample.FeatureRowCount(); ++r)
    if (sample.features.GetList())
      sample.features.GetList()->SetCheck(r, std::string(sample.features.GetItemText(r, 0).c_str()) == "liga");
  double shortScale = 0;
  for (const char* typed : {"fi", "Hamburgefonstiv office WAVE"}) {
    sample.text.SetWindowText(typed);
    sample.ApplyFeatures();
    h.Run();
    UpdateAndPresent();
    EXPECT_LE(sample.source.hRange, 0) << typed;
    EXPECT_LE(sample.result.hRange, 0) << typed;
    EXPECT_DOUBLE_EQ(sample.source.view.scaleY, sample.result.view.scaleY) << typed;
    if (!shortScale) shortScale = sample.source.view.scaleY;
  }
  EXPECT_LT(shortScale, sample.source.view.scaleY);  // the short text is drawn larger (scales are negative)
  Shot("ot-sample-long-text.png");
}

// A "kern" feature of two lookups that both kern A V, and one without pair
// positioning.
void MakeKernFeature(FONT* font, int32_t a, int32_t v, std::vector<int16_t> values) {
  OT_DATA* data = FontLayoutData(font, true);
  data->Clear();
  auto feature = std::make_unique<OT_FEATURE>();
  feature->tag = MakeTag("kern");
  OT_FONTGLYPHS source(font);
  for (int16_t value : values) {
    auto lookup = std::make_unique<OT_LOOKUP>();
    lookup->tableKind = OT_KIND_GPOS;
    lookup->lookupType = 2;
    auto pairs = std::make_unique<OT_LSP_PAIR>();
    auto rule = std::make_unique<OT_PAIRRECORD>();
    OT_GLYPHREF left, right;
    OT_GLYPHREF::Resolve(left, &source, uint16_t(a));
    OT_GLYPHREF::Resolve(right, &source, uint16_t(v));
    rule->first.Append(left);
    rule->second.Append(right);
    rule->firstValue.v[2] = value;
    pairs->rules.push_back(std::move(rule));
    lookup->subtables.push_back(std::move(pairs));
    feature->lookupIndices.push_back(int32_t(data->lookups.size()));
    data->lookups.push_back(std::move(lookup));
  }
  data->features.push_back(std::move(feature));
}

TEST_F(OpenTypeFrame, KernFeatureRulesForOnePairBecomeOnePairOfTheirSum) {
  OpenNimbus();
  const int32_t a = G("A"), v = G("V");
  font->ClearAllKerning();
  MakeKernFeature(font, a, v, {-50, -30});
  // The pairs of every rule are gathered, not only the first of each.
  OTKerningOptions().classPairs = 0;
  int32_t firsts = 0;
  const std::vector<OTKERNRECORD> records = KernFeatureRecords(font, *FontLayoutData(font, false), true, &firsts);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value, -80);
  EXPECT_EQ(firsts, 2);
  // Through the tab's command, answered OK.
  COTSampleDlg& sample = *window->sample;
  window->SelectTab(0);
  EXPECT_EQ(CommandEnabled(ID_OTS_KERNING, window), 1);
  answers.Answer("ot-kern-question.png", {kFrameReturn}, "", 0.3);
  window->SendMessage(kMsgCommand | ID_OTS_KERNING, 0, 0);
  h.Run();
  const GLYPH* left = font->GetGlyph(a);
  const int p = left->FindKerningPair(v);
  ASSERT_GE(p, 0);
  EXPECT_EQ(left->GetKerningValue(p, 0, nullptr), -80);
  // Rules whose values cancel out make no pair and no question.
  font->ClearAllKerning();
  MakeKernFeature(font, a, v, {});
  sample.ConvertKernFeature();
  EXPECT_LT(font->GetGlyph(a)->FindKerningPair(v), 0);
}

TEST_F(OpenTypeFrame, AnchorsTabListsCounterpartsAndBuildsTheComposite) {
  struct {
    const char* name;
    const char* counterpart;
  } names[] = {{"top", "_top"}, {"_top1", "top"}, {"top12", "_top"}, {"_2", "2"}};
  for (const auto& n : names) EXPECT_EQ(CounterpartAnchorName(n.name), n.counterpart) << n.name;

  OpenNimbus();
  SetAnchor("A", "top", 333, 700);
  SetAnchor("acute", "_top", 150, 500);
  SetAnchor("grave", "_top2", 160, 480);
  window->SelectTab(2);
  COTAnchorsDlg& anchors = *window->anchors;
  anchors.SetFont(font, G("A"));
  h.Run();
  ASSERT_EQ(anchors.list.GetItemCount(), 2);
  EXPECT_EQ(std::string(anchors.list.GetItemText(0, 0).c_str()), "grave");
  EXPECT_EQ(std::string(anchors.list.GetItemText(1, 0).c_str()), "acute");
  EXPECT_EQ(std::string(anchors.list.GetItemText(1, 1).c_str()), "00b4");
  EXPECT_EQ(anchors.checkedCount, 2);
  EXPECT_EQ(CommandEnabled(ID_ANCHOR_GENERATE, &anchors), 1);
  Shot("ot-anchors-tab.png");

  // The acute's slot, clicked with Command: named Aacute, replacing the
  // font's own.
  int32_t slot = -1;
  for (int32_t i = 0; i < anchors.preview.glyphCount; ++i)
    if (anchors.preview.slots[i].glyph == G("acute")) slot = i;
  ASSERT_GE(slot, 0);
  COTAnchorsDlg::ClickedSlot() = slot;
  CAnchorsGenerateDlg::Replace() = 1;
  answers.Answer("ot-anchors-create.png", {kFrameReturn}, "", 0.3);
  anchors.CreateGlyphFromClicked();
  h.Run();
  const GLYPH* made = font->GetGlyph(G("Aacute"));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->components, nullptr);
  ASSERT_EQ(made->components->count, 2);
  EXPECT_EQ(made->components->data[0].index, G("A"));
  EXPECT_EQ(made->components->data[1].index, G("acute"));
  // The acute's "_top" lands on A's "top".
  const uint32_t shift = made->components->data[1].shift[0];
  EXPECT_EQ(150 + int16_t(shift & 0xFFFF), 333);
  EXPECT_EQ(500 + int16_t(shift >> 16), 700);
}

TEST_F(OpenTypeFrame, PreviewStringsSaveSafelyAndFeedTheScriptingQuery) {
  OpenNimbus();
  COTPreviewDlg& preview = *window->preview;
  // The text set through the main frame (the scripting attribute's way)
  // is what the main frame's query answers, in a buffer the caller frees.
  frame->SendMessage(kMsgFrameSetting, 103, reinterpret_cast<LPARAM>("Hamburg /A/V"));
  EXPECT_EQ(preview.Text(), "Hamburg /A/V");
  char* text = reinterpret_cast<char*>(frame->SendMessage(kMsgFrameQuery, kQueryPreviewText, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Hamburg /A/V");
  std::free(text);

  std::unique_ptr<CSharedFilesMgr> files(AfxCreateSharedFilesMgr(&h.app->GetProfileStore()));
  const std::string path = COTPreviewDlg::WritablePath();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(preview.SaveSampleStrings("first line\n\nsecond line\n"));
  EXPECT_EQ(ReadSampleStrings(path, 100), (std::vector<std::string>{"first line", "second line"}));
  EXPECT_EQ(preview.combo.GetCount(), 2);
  // A write that fails part way (a file size limit): the old file stays
  // whole and the failure is shown.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  // The message, shown while the write failed, is looked at once the limit
  // is lifted.
  answers.Answer("", {}, "", 0.3, [&] { setrlimit(RLIMIT_FSIZE, &saved); });
  answers.Answer("ot-preview-save-failed.png", {kFrameReturn}, "", 0.6);
  const bool written = preview.SaveSampleStrings("a line much longer than four bytes\n");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  h.Run();
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadSampleStrings(path, 100), (std::vector<std::string>{"first line", "second line"}));
  EXPECT_EQ(preview.combo.GetCount(), 2);
  files.reset();
  AfxSetSharedFilesMgr(nullptr);

  // The size dialog's live sizes show at once; Cancel puts the size back.
  preview.ApplyPointSize(72);
  int32_t shownMeanwhile = 0;
  answers.Answer("ot-preview-size.png", {53}, "", 0.3, [&] {
    preview.SendMessage(kMsgPanelCommand, 2037, 30);
    shownMeanwhile = preview.preview.pointSize;
  });
  preview.SendMessage(kMsgCommand | ID_SIZE_CUSTOM, 0, 0);
  h.Run();
  EXPECT_EQ(shownMeanwhile, 30);
  EXPECT_EQ(preview.preview.pointSize, 72);

  // Print goes to the print slot as the font waterfall with the shown
  // glyph and the size list.
  preview.SetFont(font, G("A"), true);
  window->SelectTab(1);
  preview.SendMessage(kMsgCommand | ID_OTS_PRINT, 0, 0);
  EXPECT_EQ(gPrintType, kPrintTypeFontWaterfall);
  EXPECT_EQ(gPrintParams.font, font);
  EXPECT_EQ(gPrintParams.glyph, G("A"));
  EXPECT_STREQ(gPrintParams.sizes, AfxGetOptionsOrDefaults().PreviewPointSize);
}

TEST_F(OpenTypeFrame, PreviewOptionsPutTheShownTextFirstAndGiveTheComboItsFace) {
  // A face the drawing layer knows (drawn by DejaVu Sans Mono).
  constexpr const char* kFace = "Courier New";
  ASSERT_NE(FontIDFromName(kFace), 0u);
  OpenNimbus();
  COTPreviewDlg& preview = *window->preview;
  std::unique_ptr<CSharedFilesMgr> files(AfxCreateSharedFilesMgr(&h.app->GetProfileStore()));
  const std::string path = COTPreviewDlg::WritablePath();
  ASSERT_TRUE(preview.SaveSampleStrings("alpha\nbeta\ngamma\n"));
  preview.combo.SetWindowText("beta");
  preview.TakeText("beta");
  std::string offered;
  answers.Answer("ot-preview-options.png", {kFrameReturn}, "", 0.3, [&] {
    COT_PreviewOptions* options = nullptr;
    for (AFXHost* d : AfxOpenDialogs())
      if (auto* o = dynamic_cast<COT_PreviewOptions*>(d)) options = o;
    ASSERT_NE(options, nullptr);
    CRefString strings;
    options->stringsField.GetWindowText(strings);
    offered = strings.c_str();
    options->fontField.SetWindowText(kFace);
  });
  preview.SendMessage(kMsgCommand | ID_OTS_OPTIONS, 0, 0);
  h.Run();
  EXPECT_EQ(offered, "beta\nalpha\ngamma");
  EXPECT_EQ(ReadSampleStrings(path, 100), (std::vector<std::string>{"beta", "alpha", "gamma"}));
  EXPECT_STREQ(AfxGetOptionsOrDefaults().PreviewFontName, kFace);
  // The combo box's text is in that face now; a face that is not
  // installed leaves it.
  TXNObject text = preview.combo.GetComboPane()->GetEditPart()->GetTextObject();
  int16_t number = 0;
  TextEngine::GetFont(&text, &number);
  EXPECT_EQ(number, FontNumberFromName(kFace));
  EXPECT_FALSE(preview.combo.SetEditFace("No Such Face 123"));
  TextEngine::GetFont(&text, &number);
  EXPECT_EQ(number, FontNumberFromName(kFace));
  files.reset();
  AfxSetSharedFilesMgr(nullptr);
}

TEST_F(OpenTypeFrame, DroppedCellsGoInAsCharactersWhereTheFontMapsBytes) {
  OpenNimbus();
  COTPreviewDlg& preview = *window->preview;
  int code = 0;
  FONT* type1 = TheFontList().ReadFontFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", &code, 0, 0);
  ASSERT_NE(type1, nullptr) << code;
  TheFontList().AddFont(type1, (h.dir.path() / "NimbusT1.vfb").c_str());
  // DejaVu Sans in a font window switched to Unicode ranges.
  FONT* unicode = TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0);
  ASSERT_NE(unicode, nullptr) << code;
  TheFontList().AddFont(unicode, (h.dir.path() / "DejaVu.vfb").c_str());
  TheFontList().SetCurrent(TheFontList().IndexOf(unicode));
  frame->OpenFontWindow();
  h.Run();
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* chart = dynamic_cast<FCHART*>(w); chart && chart->GetFont() == unicode) chart->SetMappingRanges();
  ASSERT_TRUE(unicode->IsUnicodeMapped());
  auto cellOf = [](FONT* f, const char* name) {
    int g = -1;
    return f->FindGlyphByName(name, &g, 1) ? f->CellToGlyphIndexReverse(g) : -1;
  };
  CellSource source;
  ASSERT_TRUE(source.Create(0x50000000u, Rect{0, 0, 10, 10}, &preview, 77));
  const struct {
    FONT* font;
    const char* before;
    std::vector<const char*> glyphs;
    bool replace;
    const char* after;
  } cases[] = {
      // A 256-code font: the characters, a slash doubled, a blank after a
      // name; with Command held they replace the text.
      {type1, "Hamburg /A", {"slash", "a"}, false, "Hamburg /A //a"},
      {type1, "Hamburg", {"a", "b"}, false, "Hamburgab"},
      {type1, "Hamburg", {"slash"}, true, "//"},
      // A font mapped by Unicode: escapes.
      {unicode, "x", {"eacute"}, false, "x\\00E9"},
  };
  for (const auto& c : cases) {
    preview.combo.SetWindowText(c.before);
    preview.TakeText(c.before);
    source.font = TheFontList().IndexOf(c.font);
    source.cells.clear();
    for (const char* name : c.glyphs) source.cells.push_back(cellOf(c.font, name));
    std::sort(source.cells.begin(), source.cells.end());
    ASSERT_GE(source.cells.front(), 0) << c.after;
    preview.SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(&source));
    h.Modifiers(c.replace ? 0x0100 : 0);
    h.Run();
    preview.SendMessage(kMsgDragDrop, 2, reinterpret_cast<LPARAM>(&source));
    h.Modifiers(0);
    h.Run();
    EXPECT_EQ(preview.Text(), c.after) << c.before;
  }
  source.DestroyWindow();
}

}  // namespace
