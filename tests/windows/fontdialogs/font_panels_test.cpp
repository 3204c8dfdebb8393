// The main frame's Masters, Layers and code-point map panels over the
// program's main frame: the coverage map's bitmaps, zoom and picking, the
// map panel's plane field and status line; the Masters panel's rows,
// scrolling and notices; the Layers panel's words, header cycles, modes
// and mask exchange. Screenshots of the panels go to VX_DIALOG_SHOTS when
// it is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/layers_panel.h"
#include "windows/fontdialogs/map_dlg.h"
#include "windows/fontdialogs/map_map_wnd.h"
#include "windows/fontdialogs/masters_panel.h"
#include "windows/fontdialogs/panel_frame.h"
#include "windows/fontwindow/fchart.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPanelsChooseMaster = 0x9000041A, kPanelsShownMasters = 0x9000041C, kPanelsShowGlyph = 0x90000408;
constexpr uint32_t kPanelsGlyphsChanged = 0x900003F9;
constexpr uint32_t kPanelsCurrentFont = 0x900003F7, kPanelsCurrentGlyph = 0x900003F8;

struct PanelNotice {
  uint32_t message;
  intptr_t wParam, lParam;
  bool operator==(const PanelNotice&) const = default;
};

// The main frame, with the panels' notices kept for the test and, when the
// test sets one, its own answer to the current font and glyph.
class PanelsFrame : public FMAIN {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kPanelsChooseMaster:
      case kPanelsShownMasters:
      case kPanelsShowGlyph:
      case kPanelsGlyphsChanged:
      case kMsgFrameSetting:
        notices.push_back({message, intptr_t(wParam), intptr_t(lParam)});
        break;
      case kPanelsCurrentFont:
        if (glyphFont) return reinterpret_cast<LRESULT>(glyphFont);
        break;
      case kPanelsCurrentGlyph:
        if (glyphFont) return glyphIndex;
        break;
      default:
        break;
    }
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  // The notices of one message, in order.
  std::vector<PanelNotice> Of(uint32_t message) const {
    std::vector<PanelNotice> of;
    for (const PanelNotice& n : notices)
      if (n.message == message) of.push_back(n);
    return of;
  }
  std::vector<PanelNotice> notices;
  FONT* glyphFont = nullptr;
  int32_t glyphIndex = -1;
};

GLYPH* PanelGlyph(const char* name, std::initializer_list<uint32_t> unicodes) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, true);
  for (uint32_t u : unicodes) g->AddUnicode(u);
  return g;
}

class FontPanels : public MainFrameTestWith<PanelsFrame> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterFontDialogs();
    MainFrameTestWith<PanelsFrame>::SetUp();
    if (OPTIONS* o = AfxGetOptions()) o->HideAllLayers = 0;
  }
  void TearDown() override {
    MainFrameTestWith<PanelsFrame>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  template <class Page>
  Page* PageOf(FMAIN::FramePanel which) {
    auto* panelFrame = dynamic_cast<CPanelFrame*>(frame->Panel(which));
    return panelFrame ? dynamic_cast<Page*>(panelFrame->page) : nullptr;
  }
  void Shot(const char* name) {
    h.Run();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((fs::path(folder) / name).string());
  }
};

// ---- Coverage map -------------------------------------------------------------------

TEST_F(FontPanels, CoverageMapShowsThePlanesCodesAndTheLaterGlyphOfADoubledValue) {
  FONT font(1);
  font.AddGlyph(PanelGlyph("A", {0x41}), 0);
  font.AddGlyph(PanelGlyph("A.alt", {0x41}), 0);
  font.AddGlyph(PanelGlyph("linearB", {0x10000}), 0);
  font.AddGlyph(PanelGlyph("hangul", {0xAC00}), 0);
  font.AddGlyph(PanelGlyph("nounicode", {}), 0);
  CMapMapWnd map;
  map.SetFont(&font);
  struct Case {
    int32_t plane, column, row;
    bool covered;
  };
  for (const Case& c :
       {Case{0, 0x41, 0, true}, Case{0, 0x00, 0xAC, true}, Case{0, 0x00, 0x00, false}, Case{0, 0x42, 0, false},
        Case{1, 0x00, 0x00, true}, Case{1, 0x41, 0, false}, Case{1, 0x00, 0xAC, false}}) {
    map.SetPlane(c.plane);
    EXPECT_EQ(map.Covered(c.column, c.row), c.covered) << c.plane << " " << c.column << " " << c.row;
  }
  map.SetPlane(0);
  EXPECT_EQ(map.glyphTable[0x41], 1);  // the later of the two glyphs
  // A font whose glyphs have no Unicode values shows an empty map.
  FONT bare(1);
  bare.AddGlyph(PanelGlyph("x", {}), 0);
  map.SetFont(&bare);
  for (int32_t r = 0; r < 256; ++r)
    for (int32_t c = 0; c < 256; ++c) ASSERT_FALSE(map.Covered(c, r));
  // Without a code page the status names the plane's code.
  map.SetPlane(1);
  map.currentColumn = 0x34;
  map.currentRow = 0x12;
  map.UpdateStatusText();
  EXPECT_STREQ(map.statusText.c_str(), "U+11234");
}

TEST_F(FontPanels, MapPanelPicksGlyphsZoomsAndReadsItsPlaneField) {
  auto* panel = dynamic_cast<CMapDlg*>(frame->Panel(FMAIN::FramePanel::kCoverageMap));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(frame->Panel(FMAIN::FramePanel::kMapFrame), nullptr);
  FONT* font = new FONT(1);
  font->AddGlyph(PanelGlyph("A", {0x41}), 0);
  font->AddGlyph(PanelGlyph("B", {0x42}), 0);
  font->AddGlyph(PanelGlyph("linearB", {0x10000}), 0);
  TheFontList().AddFont(font, (h.dir.path() / "map.vxf").c_str());
  TheFontList().SetCurrent(0);
  frame->OpenFontWindow();
  h.Run();
  // The panel's command shows it with the current font.
  frame->SendMessage(kMsgCommand | 33376, 0, 0);
  h.Run();
  ASSERT_TRUE(frame->PanelShown(FMAIN::FramePanel::kMapFrame));
  EXPECT_EQ(panel->map->font, font);
  // The panel is as wide as the map, whatever the layout's width.
  SDimension16 size;
  panel->GetPane()->GetFrameSize(size);
  EXPECT_EQ(size.width, 280);
  int check = -1;
  EXPECT_EQ(panel->CommandState(ID_MAP_CODEPAGE, &check), 0);  // no code page with lead bytes
  EXPECT_EQ(panel->CommandState(ID_TOOL_ZOOMIN, &check), 1);

  // Pressing over B and releasing shows glyph 1; over an empty code nothing.
  CMapMapWnd& map = *panel->map;
  const auto at = [](int32_t column, int32_t row) { return Point{int16_t(16 + row), int16_t(16 + column)}; };
  map.OnLButtonDown(at(0x42, 0));
  map.OnLButtonUp(at(0x42, 0));
  map.OnLButtonDown(at(0x43, 0));
  map.OnLButtonUp(at(0x43, 0));
  EXPECT_EQ(frame->Of(kPanelsShowGlyph), (std::vector<PanelNotice>{{kPanelsShowGlyph, 1, 0}}));
  EXPECT_STREQ(panel->lastStatus.c_str(), "U+0043");
  // The label is rewritten only when the map's text changes.
  const int32_t writes = panel->statusWrites;
  panel->UpdateCommandStates();
  panel->UpdateCommandStates();
  EXPECT_EQ(panel->statusWrites, writes);

  // Zoomed at the current cell; dragging 10 cells past the right edge from
  // origin 220 stops at 224.
  map.currentColumn = 236;
  map.currentRow = 100;
  panel->SendMessage(kMsgCommand | uint32_t(ID_TOOL_ZOOMIN), 0, 0);
  EXPECT_TRUE(map.zoomed);
  EXPECT_EQ(map.zoomColumn, 220);
  EXPECT_EQ(map.zoomRow, 84);
  map.OnLButtonDown(Point{int16_t(16 + 8 * 5 + 2), int16_t(16 + 8 * 20 + 2)});
  EXPECT_EQ(map.currentColumn, 240);
  map.OnMouseMove(Point{int16_t(16 + 8 * 5 + 2), int16_t(16 + 8 * (32 + 10) + 2)});
  EXPECT_EQ(map.zoomColumn, 224);
  EXPECT_EQ(map.currentColumn, 255);
  map.OnLButtonUp(Point{int16_t(16 + 8 * 5 + 2), int16_t(16 + 8 * (32 + 10) + 2)});
  Shot("map_panel_zoomed.png");
  panel->SendMessage(kMsgCommand | uint32_t(ID_TOOL_ZOOMIN), 0, 0);
  EXPECT_FALSE(map.zoomed);

  // The plane field: "1" shows plane 1; "G" and an empty field change
  // nothing.
  struct Typed {
    const char* text;
    int32_t plane;
  };
  for (const Typed& t : {Typed{"1", 1}, Typed{"G", 1}, Typed{"", 1}, Typed{"0", 0}, Typed{"1", 1}}) {
    panel->planeField.SetWindowText(t.text);
    panel->OnPlaneChanged();
    EXPECT_EQ(map.plane, t.plane) << '"' << t.text << '"';
  }
  EXPECT_TRUE(map.Covered(0, 0));
  EXPECT_FALSE(map.Covered(0x41, 0));
  panel->planeField.SetWindowText("0");
  panel->OnPlaneChanged();
  Shot("map_panel.png");

  // A closing font is forgotten.
  frame->CloseFont(0, true, true);
  h.Run();
  EXPECT_EQ(map.font, nullptr);
}

// ---- Masters panel -----------------------------------------------------------------

MMDESIGN* MastersDesign(int32_t masters) {
  auto* d = new MMDESIGN;
  d->masterCount = masters;
  for (int32_t m = 0; m < masters; ++m) std::snprintf(d->masters[m].name, sizeof d->masters[m].name, "Master %d", m);
  return d;
}

TEST_F(FontPanels, MastersPanelScrollsTwelveMastersAndTellsTheFrameItsChoices) {
  auto* panel = PageOf<CLayersList>(FMAIN::FramePanel::kLayers);
  ASSERT_NE(panel, nullptr);
  frame->Panel(FMAIN::FramePanel::kLayers)->ShowWindow(5);
  std::unique_ptr<MMDESIGN> twelve(MastersDesign(12));
  panel->SetDesign(twelve.get(), false);
  panel->EnableShowBoxes(true);
  panel->EnableMasterButtons(true);
  panel->SetCurrentMaster(5);
  EXPECT_EQ(panel->MasterCount(), 12);
  EXPECT_TRUE(panel->GetDlgItem(CLayersList::kScrollBar)->IsWindowVisible());
  EXPECT_STREQ(panel->GetDlgItemText(CLayersList::kFirstMasterButton).c_str(), "Master 0");
  Shot("masters_panel_12.png");
  // Page down shows masters 4 to 11; the bottom stays at 4.
  panel->OnScroll(3, 0);
  EXPECT_EQ(panel->FirstShown(), 4);
  EXPECT_STREQ(panel->GetDlgItemText(CLayersList::kFirstMasterButton).c_str(), "Master 4");
  EXPECT_STREQ(panel->GetDlgItemText(CLayersList::kFirstMasterButton + 7).c_str(), "Master 11");
  EXPECT_EQ(panel->CurrentRow(), 1);  // the pressed button follows master 5
  panel->OnScroll(3, 0);
  EXPECT_EQ(panel->FirstShown(), 4);
  // Pressing the current row's button does nothing; another row tells the
  // frame its master.
  frame->notices.clear();
  panel->OnMasterButton(1);
  EXPECT_TRUE(frame->Of(kPanelsChooseMaster).empty());
  panel->OnMasterButton(3);
  EXPECT_EQ(frame->Of(kPanelsChooseMaster), (std::vector<PanelNotice>{{kPanelsChooseMaster, 0, 7}}));
  EXPECT_EQ(panel->GetCurrentMaster(), 7);
  // The main frame reaches the panel through its frame.
  EXPECT_EQ(frame->Panel(FMAIN::FramePanel::kLayers)->SendMessage(kMsgQueryMaster), 7);
  frame->Panel(FMAIN::FramePanel::kLayers)->SendMessage(kMsgSetMaster, 0, 2);
  EXPECT_EQ(panel->GetCurrentMaster(), 2);

  // Three masters, none shown: ticking row 1 shows master 1 alone.
  std::unique_ptr<MMDESIGN> three(MastersDesign(3));
  panel->SetDesign(three.get(), false);
  panel->SetShownMask(0);
  EXPECT_FALSE(panel->GetDlgItem(CLayersList::kScrollBar)->IsWindowVisible());
  EXPECT_FALSE(panel->GetDlgItem(CLayersList::ShowBoxId(3))->IsWindowVisible());
  if (OPTIONS* o = AfxGetOptions()) o->HideAllLayers = 1;
  frame->notices.clear();
  panel->SetDlgItemValue(CLayersList::ShowBoxId(1), 1);
  panel->OnShowBox();
  EXPECT_EQ(panel->ShownMask(), 0x0002u);
  EXPECT_EQ(AfxGetOptions()->HideAllLayers, 0);
  EXPECT_EQ(frame->Of(kPanelsShownMasters), (std::vector<PanelNotice>{{kPanelsShownMasters, 2, 1}}));
  panel->OnShowAll();
  EXPECT_EQ(panel->ShownMask(), 0xFFFFu);
  panel->OnHideAll();
  EXPECT_EQ(panel->ShownMask(), 0u);
  EXPECT_EQ(AfxGetOptions()->HideAllLayers, 1);
  EXPECT_EQ(frame->Of(kPanelsShownMasters).back(), (PanelNotice{kPanelsShownMasters, 0, 1}));
  Shot("masters_panel_3.png");
  // No design: no rows.
  panel->SetDesign(nullptr, true);
  EXPECT_EQ(panel->MasterCount(), 0);
  EXPECT_FALSE(panel->GetDlgItem(CLayersList::kHideAll)->IsWindowVisible());
}

TEST_F(FontPanels, MastersPanelFitsItsHeightToItsRows) {
  auto* panel = PageOf<CLayersList>(FMAIN::FramePanel::kLayers);
  ASSERT_NE(panel, nullptr);
  std::unique_ptr<MMDESIGN> two(MastersDesign(2)), eight(MastersDesign(8));
  SDimension16 small, large;
  panel->SetDesign(two.get(), false);
  panel->GetPane()->GetFrameSize(small);
  panel->SetDesign(eight.get(), false);
  panel->GetPane()->GetFrameSize(large);
  EXPECT_LT(small.height, large.height);
}

// ---- Layers panel ------------------------------------------------------------------

constexpr int32_t kShowDataBoxes[] = {1781, 1784, 1787, 1790, 1751, 1796, 1752,
                                      1802, 1754, 1755, 1756, 1757, 1758, 1815};
constexpr int32_t kToggleBoxes[] = {2269, 2267, 2268, 2270, 2271};

TEST_F(FontPanels, LayersPanelBuildsItsWordsAndCyclesItsHeaders) {
  auto* panel = PageOf<EditLayers>(FMAIN::FramePanel::kELayers);
  ASSERT_NE(panel, nullptr);
  // Every show box of the data rows with the toggles off: all bits, "all";
  // the nodes toggle on adds its bit and makes it "some".
  for (int32_t id : kToggleBoxes) panel->Box(id) = 0;
  for (int32_t id : kShowDataBoxes) panel->Box(id) = 1;
  panel->UpdateData(false);
  frame->notices.clear();
  panel->OnColumnBox(EditLayers::kShow);
  EXPECT_EQ(panel->BuildWord(EditLayers::kShow), 0xBDF880u);
  EXPECT_EQ(panel->HeaderState(EditLayers::kShow), 1);
  EXPECT_EQ(frame->Of(kMsgFrameSetting).back(), (PanelNotice{kMsgFrameSetting, 16, 0xBDF880}));
  panel->Box(2269) = 1;
  panel->UpdateData(false);
  panel->OnColumnBox(EditLayers::kShow);
  EXPECT_EQ(panel->BuildWord(EditLayers::kShow), 0xBDF881u);
  EXPECT_EQ(panel->HeaderState(EditLayers::kShow), 2);

  // The snap header at "some" with 0x005 remembered: none, all, some, none.
  const uint32_t snap = 0x005;
  panel->SetWords(nullptr, &snap, nullptr);
  EXPECT_EQ(panel->HeaderState(EditLayers::kSnap), 2);
  std::vector<uint32_t> words;
  for (int i = 0; i < 4; ++i) {
    panel->OnHeader(EditLayers::kSnap);
    words.push_back(panel->BuildWord(EditLayers::kSnap));
  }
  EXPECT_EQ(words, (std::vector<uint32_t>{0, 0x3FF, 0x005, 0}));
  EXPECT_EQ(frame->Of(kMsgFrameSetting).back(), (PanelNotice{kMsgFrameSetting, 17, 0}));
  // The lock header from none gives all its bits.
  const uint32_t none = 0;
  panel->SetWords(nullptr, nullptr, &none);
  panel->OnHeader(EditLayers::kLock);
  EXPECT_EQ(panel->BuildWord(EditLayers::kLock), 0x7F7u);
}

// The mode list of a shown Layers panel, clicked and keyed as a person
// would: a row's text chooses the mode, its box the mark.
class LayersModeList {
 public:
  LayersModeList(AppHarness& harness, EditLayers* panel) : h(harness), list(panel->modeList.GetList()) {}
  void ClickRow(int32_t row) { ClickAt(row, 40); }
  void ClickMark(int32_t row) { ClickAt(row, 8); }
  int32_t SelectedRow() const {
    int32_t position = list->GetFirstSelectedItemPosition();
    return position ? list->GetNextSelectedItem(position) : -1;
  }
  int32_t Mark(int32_t row) const { return list->GetCheck(row); }
  AppHarness& h;
  LCustomListCtrl* list;

 private:
  void ClickAt(int32_t row, int16_t dx) {
    Rect r;
    ASSERT_TRUE(list->GetSubItemRect(row, 0, r));
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + dx)};
    list->PortToGlobalPoint(p);
    h.Click(p.h, p.v);
    h.Run();
  }
};

TEST_F(FontPanels, LayersPanelModeListChoosesModesAndMirrorsTheirLayers) {
  auto* panel = PageOf<EditLayers>(FMAIN::FramePanel::kELayers);
  ASSERT_NE(panel, nullptr);
  frame->Panel(FMAIN::FramePanel::kELayers)->ShowWindow(5);
  h.Run();
  LayersModeList modes(h, panel);
  ASSERT_NE(modes.list, nullptr);
  ASSERT_EQ(modes.list->GetItemCount(), 5);
  EXPECT_STREQ(modes.list->GetItemText(3, 0), "Hints");
  FONT font(1);
  font.AddGlyph(PanelGlyph("a", {0x61}), 0);
  frame->glyphFont = &font;
  // The frame hears of the font's glyph changes as of those of the fonts
  // it holds.
  font.glyphEvent = FMAIN::OnFontGlyphEvent;
  frame->glyphIndex = 0;
  GLYPH* glyph = font.GetGlyph(0);
  panel->SetDlgItemValue(EditLayers::kAutoSelect, 0);
  panel->OnAutoSelect();
  modes.ClickRow(0);
  ASSERT_EQ(panel->Mode(), EditLayers::kOutline);

  // Hints switch 1784 on (its mark with it) and lock by their preset;
  // the up key back to outline clears it again.
  panel->Box(1784) = 0;
  panel->UpdateData(false);
  modes.ClickRow(3);
  EXPECT_EQ(panel->Mode(), EditLayers::kHints);
  EXPECT_EQ(panel->Box(1784), 1);
  EXPECT_EQ(modes.Mark(3), 1);
  EXPECT_EQ(panel->Box(1786), 0);
  EXPECT_EQ(panel->Box(1810), 0);
  // The current mode's mark cannot hide its layer; row 0 stays checked.
  modes.ClickMark(3);
  EXPECT_EQ(panel->Box(1784), 1);
  EXPECT_EQ(modes.Mark(3), 1);
  modes.ClickMark(0);
  EXPECT_EQ(modes.Mark(0), 1);
  for (int i = 0; i < 3; ++i) h.Key(0x7E);  // up arrow
  h.Run();
  EXPECT_EQ(modes.SelectedRow(), 0);
  EXPECT_EQ(panel->Mode(), EditLayers::kOutline);
  EXPECT_EQ(panel->Box(1784), 0);
  EXPECT_EQ(modes.Mark(3), 0);
  EXPECT_EQ(panel->Box(1810), 1);
  // A layer that was on before stays on after leaving its mode.
  panel->Box(1781) = 1;
  panel->UpdateData(false);
  modes.ClickRow(2);
  modes.ClickRow(0);
  EXPECT_EQ(panel->Box(1781), 1);
  // Another row's mark goes to its show box and is announced.
  frame->notices.clear();
  const int32_t metrics = panel->Box(1752);
  modes.ClickMark(1);
  EXPECT_EQ(panel->Box(1752), 1 - metrics);
  EXPECT_EQ(modes.Mark(1), 1 - metrics);
  ASSERT_FALSE(frame->Of(kMsgFrameSetting).empty());
  EXPECT_EQ(frame->Of(kMsgFrameSetting).back(),
            (PanelNotice{kMsgFrameSetting, 16, intptr_t(panel->BuildWord(EditLayers::kShow))}));
  EXPECT_EQ(panel->Mode(), EditLayers::kOutline) << "a mark chooses no mode";

  // Mask mode exchanges outline and mask once, as one change of the glyph.
  frame->notices.clear();
  ASSERT_EQ(glyph->maskShown, 0u);
  modes.ClickRow(4);
  EXPECT_NE(glyph->maskShown, 0u);
  EXPECT_EQ(font.undo->count, 1);
  EXPECT_EQ(frame->Of(kPanelsGlyphsChanged),
            (std::vector<PanelNotice>{{kPanelsGlyphsChanged, 0, reinterpret_cast<intptr_t>(&font)}}));
  modes.ClickRow(4);  // already the mode: nothing
  EXPECT_NE(glyph->maskShown, 0u);
  modes.ClickRow(3);
  EXPECT_EQ(glyph->maskShown, 0u);
  EXPECT_EQ(font.undo->count, 2);
  frame->glyphFont = nullptr;

  // The glyph windows' mode requests reach the panel through the main
  // frame (panel command 2038), while auto-select is on.
  panel->autoSelect = 1;
  frame->SendMessage(kMsgPanelCommand, 2038, EditLayers::kGuides);
  EXPECT_EQ(panel->Mode(), EditLayers::kGuides);
  EXPECT_EQ(modes.SelectedRow(), EditLayers::kGuides);
  EXPECT_EQ(modes.list->GetItemState(EditLayers::kGuides, 3), 3u) << "selected and focused";
  panel->autoSelect = 0;
  frame->SendMessage(kMsgPanelCommand, 2038, EditLayers::kMetrics);
  EXPECT_EQ(panel->Mode(), EditLayers::kGuides);

  // Auto-select unlocks everything.
  panel->SetDlgItemValue(EditLayers::kAutoSelect, 1);
  panel->OnAutoSelect();
  EXPECT_EQ(panel->BuildWord(EditLayers::kLock), 0u);
  EXPECT_EQ(frame->Of(kMsgFrameSetting).back(), (PanelNotice{kMsgFrameSetting, 18, 0}));

  // Compact, the panel is shorter than expanded.
  panel->expanded = 1;
  panel->OnExpand();
  SDimension16 compact;
  panel->GetPane()->GetFrameSize(compact);
  frame->Panel(FMAIN::FramePanel::kELayers)->ShowWindow(5);
  Shot("layers_panel_compact.png");
  panel->OnExpand();
  SDimension16 full;
  panel->GetPane()->GetFrameSize(full);
  EXPECT_LT(compact.height, full.height);
  EXPECT_TRUE(panel->GetDlgItem(EditLayers::kDetails)->IsWindowVisible());
  Shot("layers_panel.png");
}

}  // namespace
