// The Font Info dialog over DejaVu Sans's glyph window: the page tree
// walked with Ctrl+Tab and back, OK without typing leaves the font's
// information as it was, Cancel puts back every font the dialog changed
// (the native save stays byte for byte the same), a page left with an
// edit stores it, and the key names and version pages convert their values
// without a window.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_BBOX_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/buttons/combo_box.h"
#include "controls/lists/tree_control_table.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "formats/native/pclt_record.h"
#include "framework/commands/command_ids.h"
#include "framework/window_handlers.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_window.h"
#include "support/freetype_font.h"
#include "support/glyph_window_frame.h"
#include "support/harfbuzz_reading.h"
#include "support/loopback_server.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/scaled_font.h"
#include "support/system_fonts.h"
#include "support/test_files.h"
#include "windows/fontinfo/font_info_class.h"
#include "windows/fontinfo/font_info_copy.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/fontinfo/font_info_export.h"
#include "windows/fontinfo/font_info_metrics.h"
#include "windows/fontinfo/font_info_names.h"
#include "windows/fontinfo/font_info_pages.h"
#include "windows/fontinfo/font_info_pcl.h"
#include "windows/fontinfo/font_info_tables.h"
#include "windows/fontinfo/font_info_tt.h"
#include "windows/fontinfo/retailer_dlg.h"
#include "windows/glyphwindow/rulers.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"

namespace {

constexpr uint16_t kReturn = 36, kEscape = 53, kTab = 48;
constexpr uint32_t kCtrl = 0x0100, kShift = 0x0200;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

CTrueTypeDlg* FrontFontInfo() {
  for (AFXDialog* d : AfxOpenDialogs())
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(d)) return dialog;
  return nullptr;
}

class FontInfoDialog : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterFontInfoDialog();
    TheFontInfoState() = FONTINFOSTATE();
    dir = std::filesystem::temp_directory_path() / ("vx-fontinfo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    answers.Clear();
    std::filesystem::remove_all(dir);
    GlyphWindowTestWith<FMAIN>::TearDown();
  }
  void RunFontInfo() {
    frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_FONTINFO), 0, 0);
    h.Run();
  }
  std::string NativeSave(FONT* font, const char* name) {
    std::string error;
    const std::filesystem::path path = dir / name;
    EXPECT_EQ(SaveNativeDocument(font, path.string().c_str(), -1, false, &error), 1) << error;
    return Bytes(path);
  }
  // A second open font, small and named.
  FONT* OpenSecond() {
    auto* font = new FONT(1);
    StrAssign(&font->info.family_name, "Second");
    StrAssign(&font->info.font_name, "Second-Regular");
    font->info.upm = 1000;
    font->modified = 0;
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  // Another open font, small and named.
  FONT* OpenNamed(const char* family, int upm) {
    auto* font = new FONT(1);
    StrAssign(&font->info.family_name, family);
    StrAssign(&font->info.font_name, family);
    font->info.upm = uint16_t(upm);
    font->modified = 0;
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  std::string Ttx(const std::string& font, const char* table) {
    const std::string out = font + "." + table + ".ttx";
    std::string log;
    EXPECT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", out, "-t", table, font}, &log), 0)
        << log;
    return Bytes(out);
  }
  ModalAnswers answers{h};
  std::filesystem::path dir;
};

// The system's quit (SIGTERM, the session ending) while Font Info is open:
// the dialog ends as Cancel would, and the program quits through its
// normal path, asking about the modified font.
TEST_F(FontInfoDialog, AQuitRequestEndsTheDialogAsCancelAndThenQuits) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  font->SetModified(1);
  bool asked = false, fontInfoGone = false;
  answers.Answer("", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    vx::display::InputEvent quit;
    quit.kind = vx::display::InputEvent::kQuit;
    h.Push(quit);
  });
  answers.Answer("quit-asks-about-the-font.png", {}, "", 0.6, [&] {
    fontInfoGone = FrontFontInfo() == nullptr;
    asked = GetModalWindow() != nullptr;
    h.Key(2, kCtrl);  // Don't Save
  });
  RunFontInfo();
  h.RunFor(1.0);
  EXPECT_TRUE(fontInfoGone);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(frame->Closed());
  EXPECT_EQ(TheFontList().Count(), 0);
}

// The free texts (the note, the copyright's three, the licence, a name
// record's) sit in boxes: a grey frame on the screen around a white area
// that scrolls; a note typed into its box is the font's after OK.
TEST_F(FontInfoDialog, FreeTextsAreTypedIntoFramedBoxes) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  std::vector<std::string> unframed;
  answers.Answer("font-info-note-typed.png", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    const struct { int32_t page, text; } boxes[] = {{2, 1906}, {3, 1198}, {3, 1200}, {3, 1202}, {6, 1942}, {33, 2042}};
    for (const auto& b : boxes) {
      ASSERT_TRUE(dialog->GoToPage(b.page));
      h.Run();
      UpdateAndPresent();
      LPane* text = dialog->Page(b.page)->FindChildPane(b.text);
      ASSERT_TRUE(text) << b.text;
      auto* box = dynamic_cast<LScrollerView*>(text->GetSuperView());
      Rect frame{};
      if (box) box->CalcPortFrameRect(frame);
      Point edge{int16_t((frame.top + frame.bottom) / 2), frame.left};
      if (box) box->PortToGlobalPoint(edge);
      if (!box || (h.PixelAt(edge.h, edge.v) & 0xFFFFFF) != 0x808080u) unframed.push_back(std::to_string(b.text));
    }
    LPane* note = dialog->Page(33)->FindChildPane(2042);
    const Point p = PaneGlobalPoint(note, 20, 10);
    h.Click(p.h, p.v);
    h.Type("Drawn for the signs of the station");
    h.Run();
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
      h.screen->Screenshot((std::filesystem::path(folder) / "font-info-note-typed.png").string());
    // Return makes a new line of the note: OK is clicked.
    const Point ok = PaneGlobalPoint(dialog->FindChildPane(900), 10, 8);
    h.Click(ok.h, ok.v);
  });
  RunFontInfo();
  EXPECT_EQ(unframed, std::vector<std::string>{});
  ASSERT_NE(font->note, nullptr);
  EXPECT_STREQ(font->note, "Drawn for the signs of the station");
}

// The vertical metrics page: in the automatic mode the custom values are
// greyed, fields and all, and take no typing; with the custom mode chosen
// a typed ascender reaches the font by Apply, the dialog still open.
TEST_F(FontInfoDialog, VerticalMetricsTakeTypingInTheCustomModeAndApplyStoresIt) {
  FONT* font = OpenNamed("Fresh", 1000);
  TheFontList().current = 0;
  ASSERT_EQ(font->ttInfo.head_flags & 0x10000, 0u);  // automatic
  const int16_t before = font->ttInfo.hhea_ascender;
  uint32_t greyed = 0, white = 0;
  int16_t applied = 0;
  bool stillOpen = false;
  answers.Answer("font-info-vertical-metrics-apply.png", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->GoToPage(13));
    h.Run();
    CTTO_Core* page = dialog->Page(13);
    LPane* field = page->FindChildPane(1674);
    ASSERT_TRUE(field);
    const Point inside = PaneGlobalPoint(field, 66, 4);  // right of the digits
    UpdateAndPresent();
    greyed = h.PixelAt(inside.h, inside.v) & 0xFFFFFF;
    const Point custom = PaneGlobalPoint(page->FindChildPane(1670), 6, 8);
    h.Click(custom.h, custom.v);
    h.Run();
    const Point at = PaneGlobalPoint(field, 10, 10);
    h.Click(at.h, at.v);
    h.Key(119);  // End
    h.Type("5");
    h.Run();
    UpdateAndPresent();
    white = h.PixelAt(inside.h, inside.v) & 0xFFFFFF;
    const Point apply = PaneGlobalPoint(dialog->FindChildPane(3), 10, 8);
    h.Click(apply.h, apply.v);
    h.Run();
    applied = font->ttInfo.hhea_ascender;
    stillOpen = FrontFontInfo() == dialog;
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
      h.screen->Screenshot((std::filesystem::path(folder) / "font-info-vertical-metrics-typed.png").string());
    h.Key(kReturn);
  });
  RunFontInfo();
  EXPECT_NE(greyed, 0xFFFFFFu);
  EXPECT_EQ(white, 0xFFFFFFu);
  EXPECT_EQ(applied, before * 10 + 5);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(font->ttInfo.hhea_ascender, before * 10 + 5);
}

TEST_F(FontInfoDialog, CtrlTabWalksThePagesAndOkWithoutTypingChangesNothing) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  FONT before(0);
  before.Assign(font, false);
  std::vector<int32_t> forward, backward;
  int32_t pages = 0;
  answers.Answer("font-info-key-names.png", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    pages = dialog->PageCount();
    const char* shots[] = {"",
                           "font-info-opentype-names.png",
                           "font-info-name-records.png",
                           "font-info-copyright.png",
                           "font-info-embedding.png",
                           "font-info-designer.png",
                           "font-info-license.png",
                           "font-info-version.png",
                           "font-info-identification.png",
                           "font-info-panose.png",
                           "font-info-ibm-class.png",
                           "font-info-units-per-em.png",
                           "font-info-metrics.png",
                           "font-info-vertical-metrics.png",
                           "font-info-subscript.png",
                           "font-info-code-pages.png",
                           "font-info-cmap-tables.png",
                           "font-info-unicode-ranges.png",
                           "font-info-zones.png",
                           "font-info-stems.png",
                           "font-info-blue-values.png",
                           "font-info-type1-autohinting.png",
                           "font-info-type1-export.png",
                           "font-info-truetype-export.png",
                           "font-info-cmap-options.png",
                           "font-info-device.png",
                           "font-info-gasp.png",
                           "font-info-head.png",
                           "font-info-pcl-flag.png",
                           "font-info-pcl-number.png",
                           "font-info-pcl-style.png",
                           "font-info-pcl-names.png",
                           "font-info-custom-tables.png",
                           "font-info-note.png"};
    for (int i = 0; i < pages; ++i) {
      h.Key(kTab, kCtrl);
      h.Run();
      forward.push_back(TheFontInfoState().currentPage);
      if (auto* metrics = dynamic_cast<CTTO_Dimensions*>(dialog->Page(TheFontInfoState().currentPage)))
        metrics->ShowAscenderGuide();
      if (i + 1 < int(std::size(shots)) && *shots[i + 1]) {
        UpdateAndPresent();
        if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
          h.screen->Screenshot((std::filesystem::path(folder) / shots[i + 1]).string());
      }
    }
    // Lists longer than their room scroll.
    const struct {
      int32_t page, list;
    } scrolled[] = {{2, 1901}, {15, 1387}, {15, 1388}, {16, 2194}, {17, 1766}, {18, 1342}, {18, 1347}, {26, 1571}};
    for (const auto& s : scrolled) {
      LPane* list = dialog->Page(s.page) ? dialog->Page(s.page)->FindChildPane(s.list) : nullptr;
      ASSERT_TRUE(list) << s.list;
      EXPECT_TRUE(dynamic_cast<LScrollerView*>(list->GetSuperView())) << s.list;
    }
    for (int i = 0; i < 3; ++i) {
      h.Key(kTab, kCtrl | kShift);
      h.Run();
      backward.push_back(TheFontInfoState().currentPage);
    }
    h.Key(kReturn);
  });
  RunFontInfo();
  ASSERT_EQ(pages, 34);  // one master: no design-vector page
  ASSERT_EQ(forward.size(), 34u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(forward[size_t(i)], i + 1);
  EXPECT_EQ(forward.back(), 0);  // past the last page: the first
  EXPECT_EQ(backward, (std::vector<int32_t>{33, 32, 31}));
  // A year of 0 is shown, and stored, as the current one.
  if (before.info.year == 0) {
    EXPECT_GT(font->info.year, 2000);
    before.info.year = font->info.year;
  }
  for (int k = 0; k < FONTINFOBLOCK::kNamingStringCount; ++k) {
    const char* a = font->info.*FONTINFOBLOCK::kNamingStrings[k];
    const char* b = before.info.*FONTINFOBLOCK::kNamingStrings[k];
    EXPECT_TRUE(StrEqual(a, b)) << k << ": " << (a ? a : "(none)") << " / " << (b ? b : "(none)");
  }
  EXPECT_EQ(font->info.font_style, before.info.font_style);
  EXPECT_EQ(font->info.weight_code, before.info.weight_code);
  EXPECT_EQ(font->info.year, before.info.year);
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(font->info, before.info));
  EXPECT_TRUE(TTINFO::IsEqual(font->ttInfo, before.ttInfo));
  // The dialog opens again on the page shown last.
  EXPECT_EQ(TheFontInfoState().currentPage, 31);
}

TEST_F(FontInfoDialog, CancelPutsBackEveryFontTheDialogChanged) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  FONT* second = OpenSecond();
  TheFontList().current = 0;
  font->SetModified(0);
  const std::string savedFirst = NativeSave(font, "first.vfb");
  const std::string savedSecond = NativeSave(second, "second.vfb");
  // The version page, edited in the first font, then the second font shown
  // and edited, and back to the first; Cancel.
  TheFontInfoState().currentPage = 7;
  answers.Answer("font-info-two-fonts.png", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    ASSERT_TRUE(version);
    version->major = 7;
    version->ttVersionText = "Changed";
    version->UpdateData(false);
    dialog->NextFont();
    EXPECT_EQ(dialog->font, second);
    EXPECT_EQ(std::string(font->info.tt_version ? font->info.tt_version : ""), "Changed");
    version->ttVersionText = "Also changed";
    version->UpdateData(false);
    dialog->PreviousFont();
    EXPECT_EQ(std::string(second->info.tt_version ? second->info.tt_version : ""), "Also changed");
  });
  RunFontInfo();
  EXPECT_EQ(NativeSave(font, "first-after.vfb"), savedFirst);
  EXPECT_EQ(NativeSave(second, "second-after.vfb"), savedSecond);
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(second->modified, 0);
}

// A new units per em, rescaled on Apply, stays after Cancel (the Cancel
// button then reads Close) and keeps the font modified; without the
// scaling option the value is taken as it is, and Cancel takes it back.
TEST_F(FontInfoDialog, ARescaleStaysAfterCancelAndKeepsTheFontModified) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  font->SetModified(0);
  const int oldUpm = font->info.upm;
  TheFontInfoState().scaleOnUpmChange = 1;
  std::string cancelTitle;
  answers.Answer("font-info-scale-upm.png", {kReturn}, "", 0.4);  // Yes
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    font->upmBeforeEdit = 1000;
    dialog->OnApply();
    cancelTitle = dialog->GetDlgItemText(901).ToStdString();
  });
  RunFontInfo();
  EXPECT_EQ(font->info.upm, 1000);
  EXPECT_EQ(cancelTitle, "Close");
  EXPECT_NE(font->modified, 0);
  answers.Clear();

  TheFontInfoState().scaleOnUpmChange = 0;
  font->SetModified(0);
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    font->upmBeforeEdit = oldUpm;
    FrontFontInfo()->OnApply();
    EXPECT_EQ(font->info.upm, oldUpm);  // taken without a question
  });
  RunFontInfo();
  EXPECT_EQ(font->info.upm, 1000);  // Cancel took it back
  EXPECT_NE(font->modified, 0);     // the units per em changed: it stays
}

// A small high-density screen (1280 x 1024 pixels at twice the pixels a
// point): Font Info is larger than its 640 x 512 points. It opens whole on
// the screen, its contents scroll with the wheel until OK shows, and OK,
// clicked there, ends the dialog.
class FontInfoOnASmallScreen : public FontInfoDialog {
 protected:
  FontInfoOnASmallScreen() { screenWidth = 640, screenHeight = 512, screenScale = 2; }
};

TEST_F(FontInfoOnASmallScreen, TheDialogFitsTheScreenAndItsButtonsAreReachedByScrolling) {
  FONT* font = OpenSecond();
  TheFontList().current = 0;
  Rect free;
  GetAvailableWindowPositioningBounds(nullptr, &free);
  bool whole = false, okShown = false;
  Rect content{0, 0, 0, 0};
  answers.Answer("font-info-small-screen.png", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_NE(dialog, nullptr);
    WindowRef window = dialog->GetHandler()->GetMacWindow();
    Rect structure;
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    GetWindowBounds(window, kWindowContentRgn, &content);
    whole = RectInside(structure, free);
    // The wheel over the dialog's margin, down and across to the end.
    vx::display::InputEvent wheel;
    wheel.kind = vx::display::InputEvent::kWheel;
    wheel.x = content.right - 30, wheel.y = content.top + 4;
    wheel.wheelY = -40;
    wheel.wheelX = -40;
    h.Push(wheel);
  });
  answers.Answer("font-info-small-screen-scrolled.png", {}, "", 0.4, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_NE(dialog, nullptr);
    const Rect ok = PaneGlobalRect(dialog->FindChildPane(900)), cancel = PaneGlobalRect(dialog->FindChildPane(901));
    okShown = RectInside(ok, content) && RectInside(cancel, content);
    h.Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  });
  // Should OK stay out of reach, Escape ends the dialog (as Cancel).
  answers.Answer("", {kEscape}, "", 1.0);
  RunFontInfo();
  EXPECT_TRUE(whole);
  EXPECT_TRUE(okShown);
  EXPECT_EQ(font->modified, 1);  // OK, not Cancel
}

// Positions of the pages in the tree.
constexpr int32_t kUpmPage = 11, kVMetricsPage = 13, kCustomTablesPage = 32;

// A new units per em typed, Apply and Yes: while the dialog is still open
// the windows behind it show the rescaled font as a fresh drawing shows it
// (the glyph window's rulers with the new advance, the metrics window's
// line at its pixel size).
TEST_F(FontInfoDialog, ARescaleRedrawsTheWindowsThatShowTheFont) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  RegisterMetricsWindow();
  FGEDIT* glyphWindow = OpenDejaVuGlyph("g");
  ASSERT_NE(glyphWindow, nullptr);
  FONT* font = TheFontList().GetFont(0);
  frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
  h.Run();
  FPREVIEW* metrics = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* m = dynamic_cast<FPREVIEW*>(w)) metrics = m;
  ASSERT_NE(metrics, nullptr);
  metrics->SetMetricsText("gH");
  metrics->SetPreviewSize(72);
  SelectWindow(glyphWindow->GetHandler()->GetMacWindow());
  h.Run();
  TheFontInfoState().currentPage = kUpmPage;
  std::vector<uint32_t> shown, drawnAgain;
  double lineScale = 0;
  answers.Answer("", {}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    CTTO_Core* page = dialog->Page(kUpmPage);
    page->SetDlgItemText(1200, "1000");
    page->SetDlgItemValue(1637, 1);
    const Point apply = PaneGlobalPoint(dialog->FindChildPane(3), 8, 8);
    h.Click(apply.h, apply.v);
  });
  answers.Answer("", {kReturn}, "", 0.4);  // Yes, scale the font
  answers.Answer("font-info-rescaled.png", {kEscape}, "", 0.6, [&] {
    // The rulers' pixels as they are, and drawn again from scratch.
    auto rulers = [&] {
      std::vector<uint32_t> pixels;
      for (AFXHost* ruler : {static_cast<AFXHost*>(glyphWindow->hRuler), static_cast<AFXHost*>(glyphWindow->vRuler)}) {
        Rect r;
        ruler->GetWindowRect(&r);
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) pixels.push_back(h.PixelAt(x, y));
      }
      return pixels;
    };
    UpdateAndPresent();
    shown = rulers();
    glyphWindow->hRuler->Invalidate();
    glyphWindow->vRuler->Invalidate();
    UpdateAndPresent();
    drawnAgain = rulers();
    lineScale = metrics->view->viewMap.scaleX;
  });
  RunFontInfo();
  ASSERT_EQ(font->info.upm, 1000);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown == drawnAgain);
  EXPECT_DOUBLE_EQ(lineScale, 72.0 / 1000);
}

// The "--TT" row deleted in one font, then a switch to a second font and
// OK: only the first font loses its native TrueType hinting.
TEST_F(FontInfoDialog, DeletingTheHintingRowRemovesOnlyThatFontsHinting) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  ASSERT_TRUE(font->ttInfo.fpgm && font->ttInfo.fpgm_length);
  FONT* second = OpenSecond();
  second->ttInfo.prep = new uint8_t[2]{0xB0, 0x01};
  second->ttInfo.prep_length = 2;
  TheFontList().current = 0;
  TheFontInfoState().currentPage = kCustomTablesPage;
  std::vector<std::string> tags;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* page = dynamic_cast<CTTO_CustomTables*>(dialog->Page(kCustomTablesPage));
    ASSERT_TRUE(page);
    for (const CTTO_CustomTables::ROW& r : page->rows) tags.push_back(r.tag);
    for (size_t r = 0; r < page->rows.size(); ++r)
      if (page->rows[r].data == CTTO_CustomTables::kHintingRow) page->DeleteRows({int32_t(r)});
    dialog->NextFont();
    EXPECT_EQ(dialog->font, second);
    // The second font still shows its own hinting row.
    ASSERT_FALSE(page->rows.empty());
    EXPECT_NE(std::find_if(page->rows.begin(), page->rows.end(),
                           [](const CTTO_CustomTables::ROW& r) { return r.tag == "--TT"; }),
              page->rows.end());
  });
  RunFontInfo();
  EXPECT_NE(std::find(tags.begin(), tags.end(), "--TT"), tags.end());
  EXPECT_EQ(font->ttInfo.fpgm, nullptr);
  EXPECT_EQ(font->ttInfo.prep, nullptr);
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* glyph = font->GetGlyph(g)) {
      ASSERT_FALSE(glyph->Present(0x2000)) << g;
    }
  ASSERT_NE(second->ttInfo.prep, nullptr);
  EXPECT_EQ(second->ttInfo.prep_length, 2u);
}

// The TrueType export page's options button opens the autohinting options
// over the font's own record; OK keeps the bits the options dialog does not
// show.
TEST_F(FontInfoDialog, TheAutohintOptionsEditTheFontsOwnWord) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  constexpr int32_t kTrueTypeExportPage = 23;
  TheFontInfoState().currentPage = kTrueTypeExportPage;
  bool opened = false, enabled = false;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* page = dynamic_cast<CTTO_TTExport*>(dialog->Page(kTrueTypeExportPage));
    ASSERT_TRUE(page);
    page->SetDlgItemValue(1940, 0);
    page->OnUseProgramOptionsToggled();
    ASSERT_NE(font->exportOptions, nullptr);
    font->exportOptions->TTHHintingOptions = 0x4000 | 0x0300 | 12;
    page->SetDlgItemValue(1341, 1);
    page->OnHintToggled();
    enabled = page->FindChildPane(1731) && page->FindChildPane(1731)->IsEnabled();
    // The options dialog, answered in its own modal run.
    answers.Answer("font-info-tth-autohint.png", {kReturn}, "", 0.2, [&] {
      for (AFXDialog* d : AfxOpenDialogs()) opened |= dynamic_cast<CTTH_Autohint*>(d) != nullptr;
    });
    page->SendMessage(kMsgControlNotify | 1731u, 0, 0);
  });
  RunFontInfo();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(enabled);
  ASSERT_NE(font->exportOptions, nullptr);
  EXPECT_EQ(font->exportOptions->TTHHintingOptions & 0x4000, 0x4000);
  EXPECT_EQ(font->exportFlags & 1, 1);
}

// Values set on the classification, embedding, gasp, head, subscript,
// ranges and code pages pages reach the generated font: fontTools reads
// them, spot and the sanitizer accept the font, and the automatic Unicode
// ranges agree with fontTools' own computation.
TEST_F(FontInfoDialog, PageValuesShowInTheGeneratedFont) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  constexpr int32_t kEmbedding = 4, kPanose = 9, kSubscript = 14, kCodePages = 15, kRanges = 17, kGasp = 26, kHead = 27,
                    kPclFlag = 28, kPclNumber = 29, kPclStyle = 30, kPclNames = 31;
  TheFontInfoState().currentPage = kPanose;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* panose = dynamic_cast<CTTO_IdentPanose*>(dialog->Page(kPanose));
    ASSERT_TRUE(panose);
    panose->SetDlgItemText(1765 + 2, "7");  // weight: Demi
    panose->OnDigitEdited();
    ASSERT_TRUE(dialog->GoToPage(kEmbedding));
    auto* embedding = dynamic_cast<CTTO_Embedding*>(dialog->Page(kEmbedding));
    ASSERT_TRUE(embedding);
    embedding->SetDlgItemValue(1673, 2);  // editable
    embedding->SetDlgItemValue(2260, 0);  // no subsetting
    ASSERT_TRUE(dialog->GoToPage(kSubscript));
    dialog->Page(kSubscript)->SetDlgItemText(1211, "1111");
    dialog->Page(kSubscript)->SetDlgItemText(1210, "777");  // superscript y offset
    ASSERT_TRUE(dialog->GoToPage(kCodePages));
    dynamic_cast<CTTO_Codepages*>(dialog->Page(kCodePages))->OnAuto();
    ASSERT_TRUE(dialog->GoToPage(kRanges));
    dynamic_cast<CTTO_Ranges*>(dialog->Page(kRanges))->OnAutoRanges(0);
    ASSERT_TRUE(dialog->GoToPage(kGasp));
    auto* gasp = dynamic_cast<CTTO_Gasp*>(dialog->Page(kGasp));
    ASSERT_TRUE(gasp);
    gasp->OnDefaultRanges();
    gasp->SelectRange(1);
    gasp->OnSplitRange();
    ASSERT_TRUE(dialog->GoToPage(kHead));
    dialog->Page(kHead)->SetDlgItemText(1761, "12");
    ASSERT_TRUE(dialog->GoToPage(kPclFlag));
    dialog->Page(kPclFlag)->SetDlgItemValue(1719, 1);
    ASSERT_TRUE(dialog->GoToPage(kPclNumber));
    CTTO_Core* number = dialog->Page(kPclNumber);
    number->SetDlgItemValue(1482, 1);  // converted
    number->SetDlgItemText(1714, "A");
    number->SetDlgItemText(1472, "1000");
    ASSERT_TRUE(dialog->GoToPage(kPclStyle));
    auto* style = dynamic_cast<CTTO_PCL3*>(dialog->Page(kPclStyle));
    ASSERT_TRUE(style);
    style->SendMessage(kMsgControlNotify | 1710u, 0, 0);  // pitch and heights from the font
    auto* stroke = dynamic_cast<LComboBox*>(style->FindChildPane(1207));
    ASSERT_TRUE(stroke);
    stroke->SetCurSel(7 + 3 + 1);  // the item of stroke weight 3, bold
    ASSERT_TRUE(dialog->GoToPage(kPclNames));
    auto* names = dynamic_cast<CTTO_PCL4*>(dialog->Page(kPclNames));
    ASSERT_TRUE(names);
    names->SetDlgItemText(1400, "8u");
    names->SendMessage(kMsgControlNotify | 1400u, 0, 0);
    EXPECT_EQ(names->symbolSets[size_t(names->setIndex)].name, "Roman-8");
    names->SendMessage(kMsgControlNotify | 1712u, 0, 0);  // names from the family
  });
  RunFontInfo();
  FONT* font = TheFontList().GetFont(0);
  EXPECT_EQ(font->info.panose[2], 7);
  const std::string out = (dir / "pages.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "os2 = f['OS/2']\n"
      "print('panose', os2.panose.bWeight)\n"
      "print('fsType', os2.fsType)\n"
      "print('subY', os2.ySubscriptYSize, os2.ySuperscriptYOffset)\n"
      "print('lowest', f['head'].lowestRecPPEM)\n"
      "print('gasp', sorted(f['gasp'].gaspRange.items()))\n"
      "print('cp1', os2.ulCodePageRange1 & 1)\n"
      "ours = set(os2.getUnicodeRanges())\n"
      "theirs = os2.recalcUnicodeRanges(f, pruneOnly=False)\n"
      "print('ranges', ours == theirs, sorted(ours ^ theirs))\n"
      "import struct\n"
      "print('pclt', struct.unpack('>IIHHHHHH16s8s6sbbBB', f.reader['PCLT']))\n"
      "print('space', f['hmtx']['space'][0], '')\n";
  const std::string report = RunCapture({"/usr/bin/python3", "-c", script, out});
  EXPECT_NE(report.find("panose 7"), std::string::npos) << report;
  EXPECT_NE(report.find("fsType 264"), std::string::npos) << report;  // 8 + 0x100
  EXPECT_NE(report.find("subY 1111 777"), std::string::npos) << report;
  EXPECT_NE(report.find("lowest 12"), std::string::npos) << report;
  EXPECT_NE(report.find("gasp [(8, 2), (12, 1), (16, 1), (65535, 3)]"), std::string::npos) << report;
  EXPECT_NE(report.find("cp1 1"), std::string::npos) << report;
  EXPECT_NE(report.find("ranges True"), std::string::npos) << report;
  // The PCL header: font number 0x410003E8, the space's advance as the
  // pitch, stroke weight 3 and Roman-8 (277).
  const PCLTRecord pclt = PCLTRecordOf(*font);
  EXPECT_EQ(pclt.fontNumber, 0x410003E8u);
  EXPECT_NE(report.find("space " + std::to_string(pclt.pitch) + " "), std::string::npos) << report;
  const std::string typeface = std::string(font->info.family_name).substr(0, 11) +
                               std::string(12 - std::min<size_t>(11, std::strlen(font->info.family_name)), ' ');
  EXPECT_NE(report.find("pclt (65536, 1090520040, " + std::to_string(pclt.pitch) + ", " + std::to_string(pclt.xHeight) +
                        ", 0, 0, " + std::to_string(pclt.capHeight) + ", 277, b'" + typeface +
                        "    ', b'\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00', b'" + PclFileName(font->info.family_name) +
                        "', 3, 0, 0, 0)"),
            std::string::npos)
      << report;
  std::string log;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
  const std::string spot = "/usr/libexec/afdko/spot";
  if (std::filesystem::exists(spot)) {
    EXPECT_EQ(RunStatus({spot, "-t", "OS/2,gasp,head,PCLT", out}, &log), 0) << log;
  }
}

// A Windows ascent of 1854 shown at a new units per em of 1000 and left
// unedited keeps its value and the vdmx records; Cancel then leaves the
// units per em as they were and the font modified.
TEST_F(FontInfoDialog, AnUneditedScaledWindowsAscentStaysAndCancelKeepsTheFontModified) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  ASSERT_EQ(font->info.upm, 2048);
  TTINFO& tt = font->ttInfo;
  tt.head_flags |= 0x10000;
  tt.os2_us_win_ascent = 1854;
  delete[] tt.vdmx;
  tt.vdmx = new TTINFO_VDMXRECORD[2]();
  tt.vdmx_count = 2;
  font->SetModified(0);
  VMetricsScaled() = 1;
  TheFontInfoState().currentPage = kUpmPage;
  int32_t shown = 0, ascentAfter = 0, vdmxAfter = 0;
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    dialog->Page(kUpmPage)->SetDlgItemText(1200, "1000");
    ASSERT_TRUE(dialog->GoToPage(kVMetricsPage));
    auto* page = dynamic_cast<CTTO_VMetrics*>(dialog->Page(kVMetricsPage));
    ASSERT_TRUE(page);
    shown = page->values[CTTO_VMetrics::kWinAscent];
    EXPECT_STREQ(page->GetDlgItemText(1666).c_str(), "905");
    ASSERT_TRUE(dialog->GoToPage(kUpmPage));
    ascentAfter = tt.os2_us_win_ascent;
    vdmxAfter = tt.vdmx_count;
  });
  RunFontInfo();
  EXPECT_EQ(shown, 905);
  EXPECT_EQ(ascentAfter, 1854);
  EXPECT_EQ(vdmxAfter, 2);
  EXPECT_EQ(font->info.upm, 2048);
  EXPECT_NE(font->modified, 0);
}

// Units per em from 2048 to 1000 on the page, answered Yes: the outlines
// are scaled with it (FreeType's boxes of the generated fonts agree within
// a pixel at 100 ppem), and the TrueType and OpenType fonts generated then
// are fonts of 1000 units per em whose every value is DejaVu Sans' scaled:
// metrics, kerning, stored GPOS and MATH, control values. The vertical
// metrics page keeps its values for the new units.
TEST_F(FontInfoDialog, ANewUnitsPerEmOnThePageScalesTheGlyphs) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  const std::string before = (dir / "before.ttf").string(), after = (dir / "after.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, before.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  // A stored table of units that cannot be scaled goes, and the user is told.
  auto* kerx = new TT_CUSTOM_TABLE();
  kerx->tag = uint32_t('k') | uint32_t('e') << 8 | uint32_t('r') << 16 | uint32_t('x') << 24;
  const uint8_t bytes[8] = {0, 2, 0, 0, 0, 0, 0, 0};
  kerx->SetData(bytes, 8);
  kerx->length = 8;
  font->storedTables.Append(&kerx, 1);
  PCLTRecord pclt = PCLTRecordOf(*font);
  pclt.pitch = 651, pclt.xHeight = 1120, pclt.capHeight = 1493;
  SetPCLTRecord(*font, pclt);
  static std::string told;
  told.clear();
  TheAppDialogsState().messageShown = [](const std::string&, const std::string& detail) { told = detail; };
  TheFontInfoState().currentPage = kUpmPage;
  TheFontInfoState().scaleOnUpmChange = 1;
  answers.Answer("font-info-scale-upm-page.png", {kReturn}, "", 0.4);  // Yes
  answers.Answer("", {kReturn}, "", 0.2, [&] { FrontFontInfo()->Page(kUpmPage)->SetDlgItemText(1200, "1000"); });
  answers.Answer("font-info-scale-left-out.png", {kReturn}, "", 0.6);
  RunFontInfo();
  TheAppDialogsState().messageShown = nullptr;
  EXPECT_EQ(font->info.upm, 1000);
  EXPECT_LT(font->FindStoredTable("kerx"), 0);
  EXPECT_NE(told.find("'kerx'"), std::string::npos) << told;
  pclt = PCLTRecordOf(*font);
  EXPECT_EQ(pclt.pitch, 318);
  EXPECT_EQ(pclt.xHeight, 547);
  EXPECT_EQ(pclt.capHeight, 729);
  std::string kept;
  int32_t averageWidth = 0;
  TheFontInfoState().currentPage = kVMetricsPage;
  answers.Answer("font-info-vmetrics-scaled.png", {kEscape}, "", 0.2, [&] {
    if (auto* page = dynamic_cast<CTTO_VMetrics*>(FrontFontInfo()->Page(kVMetricsPage))) {
      kept = page->upmText.c_str();
      averageWidth = page->values[CTTO_VMetrics::kAvgWidth];
    }
  });
  RunFontInfo();
  EXPECT_EQ(kept, "The values are kept for 1000 units per em.");
  EXPECT_EQ(averageWidth, 507);  // the 1038 DejaVu Sans was read with, scaled
  // The stored layout tables as they are (the font's kerning is the one
  // they were read with, scaled with them).
  TheFontList().interactive = 0;
  const std::string otf = (dir / "after.otf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, after.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  ASSERT_EQ(TheFontList().GenerateFont(0, otf.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  TheFontList().interactive = 1;
  for (const std::string& out : {after, otf}) {
    EXPECT_EQ(ScaledFontDifference(kDejaVuSansFile, out), "") << out;
    std::string log;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
  }
  FreeTypeFont a(before), b(after);
  ASSERT_TRUE(a.ok() && b.ok());
  FT_Set_Pixel_Sizes(a.face(), 0, 100);
  FT_Set_Pixel_Sizes(b.face(), 0, 100);
  for (const char* name : {"g", "H", "o", "ampersand"}) {
    FT_BBox boxes[2];
    const FreeTypeFont* fonts[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
      const int gid = fonts[k]->Index(name);
      ASSERT_GE(gid, 0) << name;
      ASSERT_EQ(FT_Load_Glyph(fonts[k]->face(), FT_UInt(gid), FT_LOAD_NO_HINTING), 0);
      FT_Outline_Get_BBox(&fonts[k]->face()->glyph->outline, &boxes[k]);
    }
    // 26.6 units: 64 a pixel.
    EXPECT_LE(std::abs(boxes[0].xMin - boxes[1].xMin), 64) << name;
    EXPECT_LE(std::abs(boxes[0].yMin - boxes[1].yMin), 64) << name;
    EXPECT_LE(std::abs(boxes[0].xMax - boxes[1].xMax), 64) << name;
    EXPECT_LE(std::abs(boxes[0].yMax - boxes[1].yMax), 64) << name;
  }
}

// The design-vector page (position 34) of a font of several masters was
// shown last; a font of one master has no such page: the dialog opens on
// the first page, its row selected, and Ctrl+Tab goes on from there.
TEST_F(FontInfoDialog, APageShownLastThatTheFontLacksOpensTheFirstPage) {
  OpenNamed("Plain", 1000);
  TheFontList().current = 0;
  TheFontInfoState().currentPage = 34;
  int32_t pages = 0, opened = -1, stepped = -1;
  std::string title;
  bool shown = false, selected = false;
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    pages = dialog->PageCount();
    opened = TheFontInfoState().currentPage;
    title = dialog->pageTitle.ToStdString();
    shown = dialog->Page(0) && dialog->Page(0)->panelIndex != 0;
    auto* tree = dynamic_cast<LTreeControlTable*>(dialog->FindChildPane(1920));
    selected = tree && tree->GetSelectedItem() == dialog->pageItems[0];
    h.Key(kTab, kCtrl);
    h.Run();
    stepped = TheFontInfoState().currentPage;
  });
  RunFontInfo();
  EXPECT_EQ(pages, 34);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(title, "Names");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(selected);
  EXPECT_EQ(stepped, 1);
}

TEST_F(FontInfoDialog, OkStoresTheShownPageAndMarksTheFontModified) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  font->SetModified(0);
  TheFontInfoState().currentPage = 7;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    auto* version = dynamic_cast<CTTO_Version*>(FrontFontInfo()->Page(7));
    ASSERT_TRUE(version);
    version->SetDlgItemText(1218, "2");
    version->SetDlgItemText(1196, "50");
    version->OnVersionNumberChanged();
    version->OnAutoVersion();
  });
  RunFontInfo();
  EXPECT_EQ(font->info.version_major, 2);
  EXPECT_EQ(font->info.version_minor, 50);
  EXPECT_STREQ(font->info.version, "2.050");
  EXPECT_STREQ(font->info.tt_version, "Version 2.050");
  EXPECT_NE(font->modified, 0);
}

// What the pages store reaches a generated TrueType font: fontTools reads
// the version in head and the vendor in OS/2, and the sanitizer and spot
// accept the font.
TEST_F(FontInfoDialog, AnEditedVersionAndVendorShowInTheGeneratedFont) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  TheFontInfoState().currentPage = 7;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    ASSERT_TRUE(version);
    version->SetDlgItemText(1218, "2");
    version->SetDlgItemText(1196, "50");
    version->OnVersionNumberChanged();
    version->OnAutoVersion();
    ASSERT_TRUE(dialog->GoToPage(8));
    auto* ident = dynamic_cast<CTTO_Ident*>(dialog->Page(8));
    ASSERT_TRUE(ident);
    ident->SetDlgItemText(1225, "VLTX");
  });
  RunFontInfo();
  const std::string out = (dir / "edited.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const std::string ttx = out + ".ttx";
  std::string log;
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", ttx, "-t", "head", "-t", "name", "-t",
                       "OS/2", out},
                      &log),
            0)
      << log;
  const std::string text = Bytes(ttx);
  EXPECT_NE(text.find("<fontRevision value=\"2.05\"/>"), std::string::npos);
  EXPECT_NE(text.find("<achVendID value=\"VLTX\"/>"), std::string::npos);
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
  const std::string spot = "/usr/libexec/afdko/spot";
  if (std::filesystem::exists(spot)) {
    EXPECT_EQ(RunStatus({spot, "-t", "name,head", out}, &log), 0) << log;
  }
}

// The designer page's buttons open web addresses only: a file: address or
// a bare path from a font opens nothing and says so.
TEST_F(FontInfoDialog, ADesignerAddressThatIsNotAWebAddressOpensNothing) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  std::vector<std::string> opened;
  SetURLOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return 0;
  });
  TheFontInfoState().currentPage = 5;
  for (const char* address : {"file:///etc/passwd", "/etc/passwd", "https://example.org/designer"}) {
    if (address[0] != 'h') answers.Answer("font-info-not-web.png", {kReturn}, "", 0.4);
    answers.Answer("", {kEscape}, "", 0.2, [&] {
      auto* designer = dynamic_cast<CTTO_Designer*>(FrontFontInfo()->Page(5));
      ASSERT_TRUE(designer);
      designer->SetDlgItemText(1203, address);
      designer->SendMessage(kMsgControlNotify | 1985u, 0, 0);
    });
    RunFontInfo();
    answers.Clear();
  }
  SetURLOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/designer"}));
}

// Key names typed into the key names page reach the generated name table
// once the name records page builds the records from them; a record added
// and edited on that page goes in as typed. fontTools and spot read them.
TEST_F(FontInfoDialog, KeyNamesAndEditedRecordsReachTheGeneratedNameTable) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  TheFontInfoState().currentPage = 0;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    ASSERT_TRUE(dialog);
    CTTO_Core* keyNames = dialog->Page(0);
    keyNames->SetDlgItemText(1193, "Veltrax Test");
    keyNames->SetDlgItemText(1195, "VeltraxTest-Book");
    keyNames->SetDlgItemText(1197, "Veltrax Test Book");
    ASSERT_TRUE(dialog->GoToPage(2));
    auto* records = dynamic_cast<CTTO_Names*>(dialog->Page(2));
    ASSERT_TRUE(records);
    records->SendMessage(kMsgControlNotify | 33338u, 0, 0);  // build from the names
    records->SendMessage(kMsgControlNotify | 33339u, 0, 0);  // add
    records->SetDlgItemText(1903, "10");
    records->SendMessage(kMsgControlNotify | 1903u, 0, 0);
    records->SetDlgItemText(1906, "Edited through the page");
    records->SendMessage(kMsgControlNotify | 1906u, 0, 0);
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
      h.screen->Screenshot((std::filesystem::path(folder) / "font-info-name-records-edited.png").string());
  });
  RunFontInfo();
  const std::string out = (dir / "named.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(0, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  std::string names;
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-c",
                       "import sys\nfrom fontTools.ttLib import TTFont\nn = TTFont(sys.argv[1])['name']\n"
                       "for i in (1, 6, 10): print(i, n.getName(i, 3, 1, 0x409))",
                       out},
                      &names),
            0)
      << names;
  EXPECT_NE(names.find("1 Veltrax Test\n"), std::string::npos) << names;
  EXPECT_NE(names.find("6 VeltraxTest-Book\n"), std::string::npos) << names;
  EXPECT_NE(names.find("10 Edited through the page\n"), std::string::npos) << names;
  std::string log;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
  const std::string spot = "/usr/libexec/afdko/spot";
  if (std::filesystem::exists(spot)) {
    std::string listing;
    EXPECT_EQ(RunStatus({spot, "-t", "name=3", out}, &listing), 0) << listing;
    EXPECT_NE(listing.find("Veltrax Test"), std::string::npos) << listing;
  }
}

// A family typed on the key names page, with "Build names" clicked, reaches
// the generated .ttf and .otf: the name records that only repeated the old
// names (family, full name, unique identifier, preferred family) follow,
// a record set by hand stays. "Check names" says the built names are right.
TEST_F(FontInfoDialog, BuildNamesAndTheRecordsThatRepeatedTheOldNamesReachTheGeneratedFonts) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* font = TheFontList().GetFont(0);
  // The Macintosh preferred family, set by hand.
  for (int i = 0; i < font->ttInfo.names.count; ++i)
    if (FONTNAMERECORD* r = font->ttInfo.names.data[i]; r->nid == 16 && r->pid == 1) r->SetText("Hand Family");
  TheFontInfoState().currentPage = 0;
  auto click = [&](AFXDialog* page, int32_t id) {
    LPane* pane = page ? page->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr);
    ClickPaneMiddle(h, pane);
  };
  std::string built, full, menu;
  bool correct = false;
  // Each step in its turn of the dialog's run: clicks are events it reads.
  answers.Answer("", {}, "", 0.2, [&] {
    CTTO_Core* keyNames = FrontFontInfo()->Page(0);
    keyNames->SetDlgItemText(1193, "Veltrax Test");
    click(keyNames, 1201);  // Build names
  });
  answers.Answer("", {}, "", 0.4, [&] {
    CTTO_Core* keyNames = FrontFontInfo()->Page(0);
    built = keyNames->GetDlgItemText(1195).ToStdString();
    full = keyNames->GetDlgItemText(1197).ToStdString();
    menu = keyNames->GetDlgItemText(1198).ToStdString();
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
      h.screen->Screenshot((std::filesystem::path(folder) / "font-info-names-built.png").string());
    click(keyNames, 1199);  // Check names
  });
  answers.Answer("font-info-names-checked.png", {kReturn}, "", 0.65, [&] {
    for (AFXDialog* d : AfxOpenDialogs()) correct |= d->templateId == 28408;
  });
  answers.Answer("", {kReturn}, "", 0.9);  // OK
  RunFontInfo();
  EXPECT_EQ(built, "VeltraxTest-Book");
  EXPECT_EQ(full, "Veltrax Test Book");
  EXPECT_EQ(menu, "Veltrax Test");
  EXPECT_TRUE(correct) << "the names check found the built names right";

  const std::string names =
      "import sys\nfrom fontTools.ttLib import TTFont\nn = TTFont(sys.argv[1])['name']\n"
      "for i in (1, 3, 4, 6, 16):\n"
      "    print(i, n.getName(i, 3, 1, 0x409), '/', n.getName(i, 1, 0, 0))\n";
  const std::string expected =
      "1 Veltrax Test / Veltrax Test\n3 Veltrax Test Book / Veltrax Test Book\n"
      "4 Veltrax Test Book / Veltrax Test Book\n6 VeltraxTest-Book / VeltraxTest-Book\n"
      "16 Veltrax Test / Hand Family\n";
  for (const char* name : {"named.ttf", "named.otf"}) {
    SCOPED_TRACE(name);
    const std::string out = (dir / name).string();
    ASSERT_EQ(TheFontList().GenerateFont(0, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
    std::string log;
    EXPECT_EQ(RunStatus({"/usr/bin/python3", "-c", names, out}, &log), 0) << log;
    EXPECT_EQ(log, expected);
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &log), 0) << log;
    EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  }
}

// The names check: its report with Repair mends the names (A-B-C2 to
// A-BC, weight 100 to 250); names that pass get the notice.
TEST_F(FontInfoDialog, TheNamesCheckReportsRepairsAndSaysWhenAllIsRight) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  TheFontInfoState().currentPage = 0;
  std::string repairedName, repairedWeight;
  bool reportShown = false, noticeShown = false;
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    CTTO_Core* keyNames = FrontFontInfo()->Page(0);
    keyNames->SetDlgItemText(1193, "A");
    keyNames->SetDlgItemText(1195, "A-B-C2");
    keyNames->SetDlgItemText(1198, "A");
    keyNames->SetDlgItemText(1200, "100");
    keyNames->SendMessage(kMsgControlNotify | 1199u, 0, 0);
    repairedName = keyNames->GetDlgItemText(1195).ToStdString();
    repairedWeight = keyNames->GetDlgItemText(1200).ToStdString();
    keyNames->SendMessage(kMsgControlNotify | 1199u, 0, 0);
  });
  answers.Answer("font-info-names-report.png", {kReturn}, "", 0.4, [&] {
    for (AFXDialog* d : AfxOpenDialogs()) reportShown |= dynamic_cast<CNamesReportDlg*>(d) != nullptr;
  });
  answers.Answer("font-info-names-correct.png", {kReturn}, "", 0.6, [&] {
    for (AFXDialog* d : AfxOpenDialogs()) noticeShown |= d->templateId == 28408;
  });
  RunFontInfo();
  EXPECT_TRUE(reportShown);
  EXPECT_EQ(repairedName, "A-BC");
  EXPECT_EQ(repairedWeight, "250");
  EXPECT_TRUE(noticeShown);
}

// Copying all font information into a font of 2048 units per em rescales
// its outlines to the edited font's 1000 first; copying the page shown
// into two fonts changes only that page's values in them.
TEST_F(FontInfoDialog, CopyingAllRescalesTheTargetAndAPageCopiesOnlyItsValues) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* dejavu = TheFontList().GetFont(0);
  FONT* second = OpenNamed("Second", 1000);
  FONT* third = OpenNamed("Third", 1000);
  TheFontList().current = 0;
  ASSERT_EQ(dejavu->info.upm, 2048);
  const GLYPH* g = dejavu->GetGlyphByName("g");
  ASSERT_TRUE(g);
  const int advance = g->metrics[0][0];
  TheFontInfoState().currentPage = 7;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    dialog->SelectFont(1);
    ASSERT_EQ(dialog->font, second);
    dialog->CopyFontInfo(1, 1, 0, {0});
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    ASSERT_TRUE(version);
    version->major = 3;
    version->minor = 7;
    version->versionText = "3.007";
    version->UpdateData(false);
    dialog->CopyFontInfo(1, 0, 0, {0, 2});
    // And all of the third font's into the edited one, which keeps its
    // units per em until the dialog applies a page.
    StrAssign(&third->note, "Third's note");
    dialog->CopyFontInfo(0, 1, 2, {});
  });
  RunFontInfo();
  EXPECT_STREQ(second->info.family_name, "Third");
  EXPECT_STREQ(second->note, "Third's note");
  EXPECT_EQ(second->info.upm, 1000);
  EXPECT_EQ(dejavu->info.upm, 1000);
  EXPECT_NEAR(g->metrics[0][0], advance * 1000.0 / 2048.0, 1.0);
  EXPECT_STREQ(dejavu->info.family_name, "Second");
  EXPECT_NE(dejavu->modified, 0);
  for (FONT* target : {dejavu, third}) {
    EXPECT_EQ(target->info.version_major, 3);
    EXPECT_EQ(target->info.version_minor, 7);
  }
  EXPECT_STREQ(third->info.family_name, "Third");  // not on the page
}

// The copy dialog: into other fonts OK waits for a checked font; the
// checked fonts become the targets.
TEST_F(FontInfoDialog, TheCopyDialogCopiesIntoTheCheckedFonts) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(OpenDejaVuGlyph("g"));
  FONT* second = OpenNamed("Second", 1000);
  TheFontList().current = 0;
  TheFontInfoState().currentPage = 7;
  bool okWithoutCheck = true, okWithCheck = false;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    CTrueTypeDlg* dialog = FrontFontInfo();
    auto* version = dynamic_cast<CTTO_Version*>(dialog->Page(7));
    version->ttVersionText = "Version 9";
    version->UpdateData(false);
    dialog->SendMessage(kMsgControlNotify | 4u, 0, 0);
  });
  answers.Answer("font-info-copy.png", {kReturn}, "", 0.4, [&] {
    CFICopyDlg* copy = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* c = dynamic_cast<CFICopyDlg*>(d)) copy = c;
    ASSERT_TRUE(copy);
    copy->SetDlgItemValue(2215, 2);  // into other fonts
    copy->SendMessage(kMsgControlNotify | 2215u, 0, 0);
    okWithoutCheck = copy->FindChildPane(900)->IsEnabled();
    copy->CheckAll(true);
    okWithCheck = copy->FindChildPane(900)->IsEnabled();
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
      h.screen->Screenshot((std::filesystem::path(folder) / "font-info-copy-into.png").string());
  });
  RunFontInfo();
  EXPECT_FALSE(okWithoutCheck);
  EXPECT_TRUE(okWithCheck);
  EXPECT_STREQ(second->info.tt_version, "Version 9");
}

// The retailer lookup against a fake retailer on 127.0.0.1: the list
// fills and the first font's sample shows; a sample that is not a PNG
// leaves the picture empty and says why.
TEST_F(FontInfoDialog, TheRetailerLookupFillsTheListAndShowsTheSample) {
  CPixMap sample(Rect{0, 0, 40, 300}, 32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) sample.SetPixel(x, y, (x / 10 + y / 10) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
  const std::string png = (dir / "sample.png").string();
  ASSERT_TRUE(WritePixMapPNG(sample, png));
  LoopbackServer server({
      {"/good/fontnav/findfonts", LoopbackServer::Ok("text/plain", "2,10,Alpha Sans,TrueType,11,Beta Serif,OpenType")},
      {"/good/fontnav/fontsample", LoopbackServer::Ok("image/png", Bytes(png))},
      {"/bad/fontnav/fontsample", LoopbackServer::Ok("image/png", "\x89PNG\r\n\x1a\n broken")},
  });
  CRetailerDlg dialog(frame.get());
  dialog.siteAddress = server.Base() + "/good";
  dialog.searchText = "Alpha";
  size_t rows = 0;
  bool picture = false, brokenPicture = true;
  std::string brokenStatus, visit;
  answers.Answer("font-info-retailer.png", {kEscape}, "", 0.6, [&] {
    rows = dialog.fonts.size();
    picture = dialog.preview && dialog.preview->GetPixMap();
    visit = dialog.visitUrl.ToStdString();
    dialog.siteAddress = server.Base() + "/bad";
    dialog.ShowSample();
    brokenPicture = dialog.preview && dialog.preview->GetPixMap();
    brokenStatus = dialog.status.ToStdString();
  });
  dialog.DoModal();
  EXPECT_EQ(rows, 2u);
  EXPECT_TRUE(picture);
  EXPECT_EQ(visit, server.Base() + "/good/Testdrive?id=10");
  EXPECT_FALSE(brokenPicture);
  EXPECT_FALSE(brokenStatus.empty());
  ASSERT_FALSE(server.paths.empty());
  EXPECT_EQ(server.paths[0], "/good/fontnav/findfonts?contains=Alpha&source=Veltrax+5.0");

  // Without a retailer set nothing is sent, and the dialog says so.
  CRetailerDlg unset(frame.get());
  unset.siteAddress = "";
  unset.searchText = "Alpha";
  std::string said;
  answers.Answer("", {kEscape}, "", 0.3, [&] { said = unset.status.ToStdString(); });
  unset.DoModal();
  EXPECT_NE(said.find("nothing was sent"), std::string::npos) << said;
}

// Without a window: what each page loads and stores.
TEST(FontInfoPages, VersionTextsAndNumbers) {
  struct Case {
    uint32_t major, minor;
    const char* text;
  };
  for (const Case& c : {Case{1, 0, "1.000"}, {1, 5, "1.005"}, {2, 1234, "2.1234"}, {2, 50, "2.050"}})
    EXPECT_EQ(VersionText(c.major, c.minor), c.text);
  FONT font(0);
  font.info.version_major = 1;
  font.info.version_minor = 0;
  StrAssign(&font.info.tt_version, "Version 1");
  CTTO_Version page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_STREQ(page.versionText.c_str(), "1.000");  // no version text: built
  page.ttVersionText = "";
  page.StoreToFont();
  EXPECT_EQ(font.info.tt_version, nullptr);  // an empty text stores none
  EXPECT_STREQ(font.info.version, "1.000");
}

TEST(FontInfoPages, KeyNamesKeepTheFontsValuesThroughLoadAndStore) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  int code = 0;
  std::unique_ptr<FONT> font(TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0));
  ASSERT_TRUE(font) << code;
  FONT before(0);
  before.Assign(font.get(), false);
  CTTO_KeyNames names(nullptr);
  CTTO_Version version(nullptr);
  for (CTTO_Core* page : std::initializer_list<CTTO_Core*>{&names, &version}) {
    page->font = font.get();
    page->LoadFromFont();
    page->StoreToFont();
  }
  EXPECT_TRUE(FONTINFOBLOCK::IsEqual(font->info, before.info));
  // Style bits and the weight code as they are stored.
  names.italic = 1;
  names.styleBit20 = 0;
  names.weightCodeText = "9000";
  names.StoreToFont();
  EXPECT_EQ(font->info.font_style, 0x01);
  EXPECT_EQ(font->info.weight_code, 5000);
  names.italic = 0;
  names.weightCodeText = "bold";
  names.StoreToFont();
  EXPECT_EQ(font->info.font_style, 0x40);
  EXPECT_EQ(font->info.weight_code, -1);
}

TEST(FontInfoPages, TheNamesCheckReportsAndRepairs) {
  struct Case {
    const char* family;
    const char* psName;
    const char* weightCode;
    bool reported;
    const char* repairedPs;
    const char* repairedWeight;
  };
  const Case cases[] = {
      {"A", "A-B-C2", "400", true, "A-BC", "400"},
      {"A", "A-Bold", "100", true, "A-Bold", "250"},
      {"A", "A-Bold", "250", false, "A-Bold", "250"},
      {"My Font!", "MyFont", "400", true, "MyFont", "400"},
  };
  for (const Case& c : cases) {
    CTTO_KeyNames page(nullptr);
    page.familyName = c.family;
    page.fontName = c.psName;
    page.weightCodeText = c.weightCode;
    page.weightName = "Regular";
    page.menuName = "A";
    CRefString report;
    EXPECT_EQ(page.CheckNames(report) != 0, c.reported) << c.psName << ": " << report.c_str();
    page.FixNames();
    EXPECT_STREQ(page.fontName.c_str(), c.repairedPs);
    EXPECT_STREQ(page.weightCodeText.c_str(), c.repairedWeight);
    CRefString again;
    EXPECT_EQ(page.CheckNames(again), 0) << again.c_str();
  }
}

TEST(FontInfoPages, BuildingNamesFromTheFamilyAndStyle) {
  CTTO_KeyNames page(nullptr);
  page.familyName = "My Font";
  page.styleName = "Bold";
  page.GenerateNames();
  EXPECT_STREQ(page.fontName.c_str(), "MyFont-Bold");
  EXPECT_STREQ(page.fullName.c_str(), "My Font Bold");
  EXPECT_STREQ(page.appleName.c_str(), "My Font");
  EXPECT_LE(page.menuName.GetLength(), 27);
  page.styleName = "regular";
  page.GenerateNames(true);
  EXPECT_STREQ(page.fontName.c_str(), "MyFont");
  EXPECT_STREQ(page.fullName.c_str(), "My Font");
}

TEST(FontInfoPages, OpenTypeNamesCopyrightAndLicenceStoreTrimmedTexts) {
  FONT font(0);
  StrAssign(&font.info.family_name, "Family");
  StrAssign(&font.info.full_name, "Family Bold");
  StrAssign(&font.info.copyright, "Old");
  font.info.year = 0;
  CTTO_OTNames ot(nullptr);
  ot.font = &font;
  ot.OnAutoOTNames();
  EXPECT_STREQ(ot.prefStyleText.c_str(), "");  // no style name
  ot.prefStyleText = "  Bold ";
  ot.StoreToFont();
  EXPECT_STREQ(font.info.pref_family_name, "Family");
  EXPECT_STREQ(font.info.pref_style_name, "Bold");
  EXPECT_STREQ(font.info.mac_compatible, "Family Bold");
  ot.OnClearOTNames();
  ot.StoreToFont();
  EXPECT_EQ(font.info.pref_family_name, nullptr);
  EXPECT_EQ(font.info.mac_compatible, nullptr);

  CTTO_Copyright copyright(nullptr);
  copyright.font = &font;
  copyright.LoadFromFont();
  EXPECT_GT(copyright.year, 2000);  // a year of 0 shows the current year
  copyright.source = "Someone";
  copyright.yearText = "2024";
  copyright.notice = "";
  copyright.OnAutoCopyright();
  EXPECT_EQ(copyright.copyright.ToStdString(), "Copyright (c) 2024 by Someone. All rights reserved.");
  EXPECT_EQ(copyright.notice.ToStdString(), copyright.copyright.ToStdString());
  EXPECT_EQ(copyright.trademark.ToStdString(), "Family Bold is a trademark of Someone.");
  copyright.notice = "Kept";
  copyright.OnAutoCopyright();
  EXPECT_STREQ(copyright.notice.c_str(), "Kept");
  copyright.yearText = "soon";  // not a number: the year stays
  copyright.StoreToFont();
  EXPECT_EQ(font.info.year, 2024);

  CTTO_License license(nullptr);
  license.font = &font;
  license.licenseText = "\r\n";
  license.licenseUrl = "https://example.org/licence ";
  license.StoreToFont();
  EXPECT_EQ(font.info.license, nullptr);                                // only line ends: no text
  EXPECT_STREQ(font.info.license_url, "https://example.org/licence ");  // trailing spaces stay
}

TEST(FontInfoPages, DevicePixelSizesAsRangeTexts) {
  const uint8_t sizes[] = {9, 10, 11, 12, 14};
  EXPECT_EQ(PixelSizesText(sizes, 5), "9-12, 14");
  EXPECT_EQ(PixelSizesText(sizes, 0), "");
  struct Case {
    const char* text;
    std::vector<uint8_t> sizes;
  };
  for (const Case& c : {Case{"14, 9-12", {9, 10, 11, 12, 14}},
                        {"300, 255", {255}},
                        {"250-300, 7", {7}},
                        {"12-9", {}},
                        {"8 9,,x10", {8, 9, 10}},
                        {"", {}},
                        {"5 - 7", {5, 6, 7}}})
    EXPECT_EQ(ParsePixelSizes(c.text), c.sizes) << c.text;
  FONT font(0);
  CTTO_Device page(nullptr);
  page.font = &font;
  page.sizesText = "0-255";  // one byte counts them: size 0 goes
  page.flag17 = 1;
  page.StoreToFont();
  ASSERT_EQ(font.ttInfo.hdmx_count, 255);
  EXPECT_EQ(font.ttInfo.hdmx[0], 1);
  EXPECT_NE(font.ttInfo.head_flags & 0x20000u, 0u);
  page.sizesText = "";
  page.flag17 = 0;
  page.StoreToFont();
  EXPECT_EQ(font.ttInfo.hdmx, nullptr);
  EXPECT_EQ(font.ttInfo.head_flags & 0x20000u, 0u);
}

TEST(FontInfoPages, VendorFileLines) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vx-vendor-" + std::to_string(::getpid()));
  {
    std::ofstream out(path, std::ios::binary);
    out << "% comment\r\n<!-- markup -->\rABCD Two Words\n\nLONGER Five letters\nXY\tTabbed name\r\nEMPT\n"
        << std::string(300, 'n') << "\n";
  }
  const std::vector<VENDORRECORD> records = ReadVendorFile(path.string().c_str());
  std::filesystem::remove(path);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, "ABCD");
  EXPECT_EQ(records[0].name, "Two Words");
  EXPECT_EQ(records[1].code, "XY");
  EXPECT_EQ(records[1].name, "Tabbed name");
  EXPECT_EQ(records[2].code, "EMPT");
  EXPECT_EQ(records[2].name, "");
  EXPECT_TRUE(ReadVendorFile("/nonexistent/vendor.dat").empty());
}

TEST(FontInfoPages, IdentifiersOfTheFont) {
  FONT font(0);
  font.info.unique_id = -1;
  std::memcpy(font.info.vendor, "AB\0\0", 4);
  CTTO_Ident page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_STREQ(page.uniqueIdText.c_str(), "");
  EXPECT_STREQ(page.vendorText.c_str(), "AB");
  page.xuidText = "1, 2;3   4";
  page.StoreToFont();
  EXPECT_EQ(font.info.unique_id, -1);
  EXPECT_EQ(std::string(font.info.vendor, 4), std::string("AB\0\0", 4));  // unchanged: as it was
  ASSERT_EQ(font.info.xuid_num, 4);
  EXPECT_EQ(font.info.xuid[3], 4u);
  page.LoadFromFont();
  EXPECT_STREQ(page.xuidText.c_str(), "1 2 3 4");
  std::string many;
  for (int i = 1; i <= 25; ++i) many += std::to_string(i) + " ";
  page.xuidText = many;
  page.vendorText = "PfEdX";
  page.uniqueIdText = "4000123";
  page.StoreToFont();
  EXPECT_EQ(font.info.xuid_num, 20);
  EXPECT_EQ(std::string(font.info.vendor, 4), "PfEd");
  EXPECT_EQ(font.info.unique_id, 4000123);
  page.vendorText = "Q";
  page.StoreToFont();
  EXPECT_EQ(std::string(font.info.vendor, 4), "Q   ");
}

TEST(FontInfoPages, WebAddressesAreHttpOrHttpsOnes) {
  struct Case {
    const char* address;
    bool web;
  };
  for (const Case& c : {Case{"https://example.org/", true},
                        {"HTTP://example.org", true},
                        {"file:///etc/passwd", false},
                        {"/etc/passwd", false},
                        {"mailto:a@example.org", false},
                        {"", false},
                        {"javascript:x", false}})
    EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace

// Return in a page's one-line field is OK, Escape is Cancel: the typed
// version is stored or dropped.
TEST_F(FontInfoDialog, ReturnAndEscapeInAPagesFieldEndTheDialog) {
  const struct {
    uint16_t key;
    int32_t answer, major;
  } cases[] = {{kReturn, 900, 7}, {kEscape, 901, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    FONT* font = OpenNamed("Plain", 1000);
    font->info.version_major = 1;
    TheFontList().current = TheFontList().Count() - 1;
    TheFontInfoState().currentPage = 7;
    int32_t answer = -1;
    answers.Answer("", {}, "", 0.2, [&] {
      CTrueTypeDlg* dialog = FrontFontInfo();
      ASSERT_TRUE(dialog);
      LPane* field = dialog->Page(7)->FindChildPane(1218);
      ASSERT_TRUE(field);
      const Point at = PaneGlobalPoint(field, 10, 8);
      h.Click(at.h, at.v);
      h.Key(119);  // End
      h.Key(51);   // Delete
      h.Type("7");
      h.Key(c.key);
      h.Run();
      answer = dialog->GetResult();
      // A dialog the key left open is closed.
      if (answer == -1) dialog->SendMessage(kMsgControlNotify | 901u);
    });
    RunFontInfo();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(font->info.version_major, c.major);
  }
}
