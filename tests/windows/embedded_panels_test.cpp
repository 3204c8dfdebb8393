// The controls of the pages that other windows embed, driven with the
// mouse and the keyboard as a person would: the hinting tools' floating
// panels (CTTFrame), the action panel of the one-action dialog, the
// OpenType sample page of its floating window (EmbedPanelPage), pages of
// Font Info and Preferences and a page of the hinting sheet. In each a radio of a group, a
// button and a text field must reach the page: a click on the second radio
// of a group turns the first off and is the page's choice, a button does
// what it says, and typed text takes effect while it is typed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "controls/buttons/combo_box.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "platform/kit/controls.h"
#include "support/hinting_tool_window.h"
#include "support/modal_answers.h"
#include "tools/hint_replace_tool.h"
#include "transform/action_kinds.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "transform/windows/transform_windows.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/fontinfo/font_info_metrics.h"
#include "windows/fontinfo/font_info_pcl.h"
#include "windows/fontinfo/font_info_zones.h"
#include "windows/hinting/hr_options.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tth_program.h"
#include "windows/hinting/tth_sheet.h"
#include "windows/opentype/ot_sample_frame.h"
#include "windows/preferences/pref_pages.h"
#include "windows/preferences/preferences_dlg.h"
#include "windows/preview/glyph_run.h"

namespace {

constexpr uint16_t kEmbedReturn = 36, kEmbedEscape = 53;
constexpr uint32_t kEmbedTrueTypeTool = 32831, kEmbedHintReplaceTool = 32822;
// The place of the second PCL page in the Font Info tree.
constexpr int32_t kPclNumberPage = 29;

class EmbeddedPanelsTest : public HintingToolWindow {
 protected:
  void SetUp() override {
    TheTTToolState() = TTTOOLSTATE{};
    HintingToolWindow::SetUp();
    RegisterHintingTool();
    RegisterTransformWindows();
    RegisterFontInfoDialog();
    TheFontInfoState() = FONTINFOSTATE();
    RegisterPreferencesDialog();
    ThePreferencesState() = PREFERENCESSTATE();
    CTTH_Sheet::ResetRemembered();
    // The OpenType window, made as the main frame makes it at its start.
    RegisterOpenTypeFramePanels();
    MakeFrameObject(FrameObjectKind::kOpenTypeFrame, frame.get(), nullptr, 0);
    if (OPTIONS* o = AfxGetOptions()) {
      o->TTFScaler = FourCC("mssc");
      o->TTHPPM = 12;
    }
  }
  void TearDown() override {
    FreeOneActionPrototypes();
    OneActionSelectedKind() = -1;
    OneActionLastKind() = -1;
    HintingToolWindow::TearDown();
    TheTTToolState() = TTTOOLSTATE{};
    TheFontInfoState() = FONTINFOSTATE();
    ThePreferencesState() = PREFERENCESSTATE();
    CTTH_Sheet::ResetRemembered();
  }

  // The hinting tool on the glyph, its conversion question answered.
  TTTOOL* TrueTypeTool() {
    ModalAnswers answers(h);
    answers.Answer("", {kEmbedReturn});
    Command(kEmbedTrueTypeTool);
    return dynamic_cast<TTTOOL*>(canvas->currentTool);
  }
  // A click near the left end of a control (where a radio's or a check
  // box's mark is), in the middle of its height.
  void ClickControl(AFXHost* page, int32_t id) {
    LPane* pane = page->FindChildPane(id);
    ASSERT_NE(pane, nullptr) << id;
    SDimension16 size;
    pane->GetFrameSize(size);
    const Point p = PaneGlobalPoint(pane, std::min<int>(8, size.width / 2), size.height / 2);
    h.Click(p.h, p.v);
    h.Run();
  }
  // A click into a field, all of it selected and the text typed over it
  // (then Return in a combo box).
  void TypeInto(AFXHost* page, int32_t id, const std::string& text) {
    LPane* pane = page->FindChildPane(id);
    ASSERT_NE(pane, nullptr) << id;
    LEditText* field = dynamic_cast<LEditText*>(pane);
    if (auto* combo = dynamic_cast<LComboBox*>(pane)) field = combo->GetEditPart();
    ASSERT_NE(field, nullptr) << id;
    SDimension16 size;
    field->GetFrameSize(size);
    const Point p = PaneGlobalPoint(field, size.width / 2, size.height / 2);
    h.Click(p.h, p.v);
    h.Run();
    field->SelectAll();
    h.Type(text);
    // A combo box reports its text on Return, not at each key.
    if (field != pane) h.Key(kEmbedReturn);
    h.Run();
  }
  // The page's window in front, as a click on any part of it that shows
  // would bring it (the hinting panels open over each other).
  void BringToFront(AFXHost* page) {
    LWindow* window = page->GetPane() ? page->GetPane()->GetWindow() : nullptr;
    ASSERT_NE(window, nullptr);
    SelectWindow(window->GetMacWindow());
    h.Run();
  }
  // Font Info open on the page of a template id; the body runs while it is.
  void OpenFontInfoPage(int32_t templateId, const std::function<void(AFXHost*)>& body) {
    int32_t position = -1;
    for (int i = 0; i < kFontInfoPageCount; ++i)
      if (kFontInfoPageIds[i] == templateId) position = i;
    ASSERT_GE(position, 0) << templateId;
    OpenFontInfoAt(position, body);
  }
  // The same on the page at a position of the dialog's list.
  void OpenFontInfoAt(int32_t position, const std::function<void(AFXHost*)>& body) {
    TheFontInfoState().currentPage = position;
    ModalAnswers answers(h);
    answers.Answer("", {}, "", 0.2, [&] {
      CTrueTypeDlg* dialog = OpenDialogOf<CTrueTypeDlg>();
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(dialog->Page(position), nullptr);
      body(dialog->Page(position));
      dialog->OnCancel();
    });
    frame->SendMessage(kMsgCommand | ID_FILE_FONTINFO, 0, 0);
    h.Run();
  }
  int32_t ValueOf(AFXHost* page, int32_t id) {
    LPane* pane = page->FindChildPane(id);
    return pane ? pane->GetValue() : -1;
  }
};

// One embedded page: how it is opened (the body runs while it is open),
// and for each kind of control the one driven (0: the page has none) and
// what the page must have done.
struct EmbeddedPage {
  const char* name;
  std::function<void(const std::function<void(AFXHost*)>&)> open;
  int32_t firstRadio, secondRadio;
  std::function<void(AFXHost*)> radioTook;
  int32_t button;
  bool buttonOpensSheet;
  std::function<void(AFXHost*)> buttonDid;
  int32_t field;
  std::string typed;
  std::function<void(AFXHost*)> fieldTook;
};

TEST_F(EmbeddedPanelsTest, RadiosButtonsAndFieldsReachThePageThatEmbedsThem) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  TTTOOL* tool = nullptr;
  HINTREPLACETOOL* replace = nullptr;
  bool sheetOpened = false;
  const std::vector<EmbeddedPage> pages = {
      {"Hint-replacement options",
       [&](const std::function<void(AFXHost*)>& body) {
         Command(kEmbedHintReplaceTool);
         replace = dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool);
         ASSERT_NE(replace, nullptr);
         CHR_Options* panel = OpenDialogOf<CHR_Options>();
         ASSERT_NE(panel, nullptr);
         body(panel);
       },
       2229, 2233, [&](AFXHost* page) { EXPECT_EQ(static_cast<CHR_Options*>(page)->raster.zoom, 6); }, 0, false,
       nullptr, 2234, "20", [&](AFXHost*) { EXPECT_EQ(replace->ppem, 20); }},
      {"TrueType options",
       [&](const std::function<void(AFXHost*)>& body) {
         Command(kEmbedHintReplaceTool);  // the hint-replacement tool ends
         tool = TrueTypeTool();
         ASSERT_NE(tool, nullptr);
         ASSERT_NE(tool->optionsPanel, nullptr);
         body(tool->optionsPanel);
       },
       1476, 1477, [&](AFXHost*) { EXPECT_EQ(tool->alignType, 1) << "round down for new aligns"; },
       // Stems... opens the hinting sheet on the tool's font.
       1556, true,
       [&](AFXHost*) {
         EXPECT_TRUE(sheetOpened);
         sheetOpened = false;
       },
       1501, "16", [&](AFXHost*) { EXPECT_EQ(tool->Ppm(), 16); }},
      {"TrueType options, the stem of new links",
       [&](const std::function<void(AFXHost*)>& body) { body(tool->optionsPanel); }, 1506, 1507,
       [&](AFXHost*) { EXPECT_EQ(tool->stemChoice, -1) << "no stem"; }, 0, false, nullptr, 0, "", nullptr},
      {"TrueType instruction listing",
       [&](const std::function<void(AFXHost*)>& body) {
         Command(ID_TTH_PROGRAM);
         ASSERT_NE(tool->programPanel, nullptr);
         body(tool->programPanel);
       },
       0, 0, nullptr,
       // More shows the selected command's property area.
       40984, false, [&](AFXHost*) { EXPECT_EQ(TheTTToolState().programExpanded, 1); }, 0, "", nullptr},
      {"TrueType preview",
       [&](const std::function<void(AFXHost*)>& body) {
         Command(ID_TTH_PREVIEW);
         ASSERT_NE(tool->previewPanel, nullptr);
         body(tool->previewPanel);
       },
       0, 0, nullptr, 0, false, nullptr, 1545, "HOH",
       [&](AFXHost*) { EXPECT_EQ(std::string(hintingSampleText.c_str()), "HOH"); }},
      {"Slant in Apply One Action",
       [&](const std::function<void(AFXHost*)>& body) {
         OneActionSelectedKind() = akSlant;
         ModalAnswers answers(h);
         answers.Answer("", {}, "", 0.2, [&] {
           CTR_Core* panel = OneActionPrototype(akSlant)->panel;
           ASSERT_NE(panel, nullptr);
           body(panel);
           if (COneAction* dialog = OpenDialogOf<COneAction>()) dialog->OnCancel();
         });
         window->SendMessage(kMsgCommand | ID_ACTION_ONEACTION, 0, 0);
         h.Run();
       },
       // To the left: the panel's choice, and the action it describes.
       1426, 1427,
       [&](AFXHost*) {
         OneActionPrototype(akSlant)->panel->UpdateData(true);
         OneActionPrototype(akSlant)->ReadPanel();
         EXPECT_EQ(static_cast<ACTION_SLANT*>(OneActionPrototype(akSlant))->direction, 1);
       },
       0, false, nullptr, 1424, "20",
       [&](AFXHost*) {
         OneActionPrototype(akSlant)->panel->UpdateData(true);
         OneActionPrototype(akSlant)->ReadPanel();
         EXPECT_NEAR(static_cast<ACTION_SLANT*>(OneActionPrototype(akSlant))->angle * 180 / M_PI, 20.0, 1e-9);
       }},
      {"OpenType sample",
       [&](const std::function<void(AFXHost*)>& body) {
         auto* sampleFrame = dynamic_cast<COTS_Frame*>(frame->Panel(FMAIN::FramePanel::kOpenTypeSample));
         ASSERT_NE(sampleFrame, nullptr);
         // The font became current before the window was made: the main
         // frame's notice of it.
         sampleFrame->SendMessage(kMsgSetFontIndex, WPARAM(TheFontList().IndexOf(window->GetFont())), 0);
         if (!sampleFrame->IsWindowVisible()) frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPESAMPLE, 0, 0);
         h.Run();
         sampleFrame->SelectTab(0);
         h.Run();
         body(sampleFrame->sample);
       },
       0, 0, nullptr,
       // Right to left, for both lines.
       ID_OTS_RTL, false,
       [&](AFXHost* page) { EXPECT_NE(static_cast<COTSampleDlg*>(page)->result.style & kRunRightToLeft, 0u); }, 1746,
       "HOH",
       // The font has no layout features: both lines show the text.
       [&](AFXHost* page) {
         auto* sample = static_cast<COTSampleDlg*>(page);
         EXPECT_EQ(std::u32string(sample->source.text), U"HOH");
         EXPECT_EQ(std::u32string(sample->result.text), U"HOH");
       }},
      {"Font Info, the PCL font number page",
       [&](const std::function<void(AFXHost*)>& body) {
         window->GetFont()->info.unique_id = 5012345;
         OpenFontInfoAt(kPclNumberPage, body);
       },
       // The native format; the automatic number is the Type 1 unique ID.
       1482, 1483,
       [&](AFXHost* page) {
         auto* pcl = static_cast<CTTO_PCL2*>(page);
         pcl->UpdateData(true);
         EXPECT_EQ(pcl->nativeFormat, 1);
       },
       1709, false, [&](AFXHost* page) { EXPECT_EQ(static_cast<CTTO_PCL2*>(page)->fontNumber, 5012345); }, 0, "",
       nullptr},
      {"Font Info, the zones page", [&](const std::function<void(AFXHost*)>& body) { OpenFontInfoPage(660, body); },
       // The family's zones in place of the font's own.
       1369, 1370, [&](AFXHost* page) { EXPECT_EQ(static_cast<CTTO_Zones*>(page)->familyMode, 1); }, 0, false, nullptr,
       0, "", nullptr},
      {"Font Info, the vertical metrics page",
       [&](const std::function<void(AFXHost*)>& body) { OpenFontInfoPage(659, body); },
       // Custom values in place of the automatic ones.
       1669, 1670, [&](AFXHost* page) { EXPECT_EQ(static_cast<CTTO_VMetrics*>(page)->mode, 1); }, 0, false, nullptr, 0,
       "", nullptr},
      {"Preferences, the EPS page",
       [&](const std::function<void(AFXHost*)>& body) {
         int32_t eps = -1;
         for (int i = 0; i < kPreferencesPageCount; ++i)
           if (kPreferencesPageIds[i] == 495) eps = i;
         ASSERT_GE(eps, 0);
         ModalAnswers answers(h);
         answers.Answer("", {}, "", 0.2, [&] {
           CPreferencesDlg* dialog = OpenDialogOf<CPreferencesDlg>();
           ASSERT_NE(dialog, nullptr);
           ASSERT_TRUE(dialog->GoToPage(eps));
           h.Run();
           body(dialog->Page(eps));
           dialog->OnCancel();
         });
         frame->SendMessage(kMsgCommand | ID_TOOLS_OPTIONS, 0, 0);
         h.Run();
       },
       // Imported EPS outlines scaled the second way.
       1742, 1743,
       [&](AFXHost* page) {
         auto* eps = static_cast<CPref_EPS*>(page);
         eps->UpdateData(true);
         EXPECT_EQ(eps->scale, 1);
       },
       0, false, nullptr, 0, "", nullptr},
      {"The hinting sheet's General page",
       [&](const std::function<void(AFXHost*)>& body) {
         ModalAnswers answers(h);
         answers.Answer("", {}, "", 0.2, [&] {
           CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
           ASSERT_NE(sheet, nullptr);
           sheet->SetActivePage(3);
           h.Run();
           body(sheet->GetPage(3));
           sheet->OnCancel();
         });
         RunHintingSheet(window, window->GetFont(), window);
         h.Run();
       },
       // Compute: the size up to which the baseline zone stays under half a
       // pixel, in place of what the field held.
       0, 0, nullptr, 2281, false,
       [&](AFXHost* page) {
         auto* general = static_cast<CTTHPage_General*>(page);
         EXPECT_NE(std::string(general->GetDlgItemText(1575).c_str()), "999");
       },
       1575, "999",
       [&](AFXHost* page) {
         auto* general = static_cast<CTTHPage_General*>(page);
         general->UpdateData(true);
         EXPECT_EQ(general->zonePpm, 999);
       }},
  };
  for (const EmbeddedPage& page : pages) {
    SCOPED_TRACE(page.name);
    bool opened = false;
    page.open([&](AFXHost* panel) {
      opened = true;
      BringToFront(panel);
      if (page.secondRadio) {
        ClickControl(panel, page.secondRadio);
        EXPECT_EQ(ValueOf(panel, page.firstRadio), 0) << "the radio before it goes off";
        EXPECT_EQ(ValueOf(panel, page.secondRadio), 1);
        page.radioTook(panel);
      }
      if (page.button) {
        ModalAnswers answers(h);
        if (page.buttonOpensSheet)
          answers.Answer("", {kEmbedEscape}, "", 0.2, [&] { sheetOpened = OpenDialogOf<CTTH_Sheet>() != nullptr; });
        ClickControl(panel, page.button);
        page.buttonDid(panel);
      }
      if (page.field) {
        TypeInto(panel, page.field, page.typed);
        page.fieldTook(panel);
      }
    });
    EXPECT_TRUE(opened);
  }
}

}  // namespace
