// Scripted dialogs over the real main frame: the description's layout
// codes and wrong calls; a dialog run by a macro with edit, check box,
// list, choice, preview, button and custom-drawn controls, driven by
// injected events: the handlers get their codes, values keep their
// attribute's types, "on_ok" returning 0 keeps it open, and the run's end
// value comes back; the same dialog runs again from fresh controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/text/edit_wrappers.h"
#include "scripting/objects/app_object_fixture.h"
#include "scripting/objects/vx_dialog.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "windows/preview/font_preview.h"

namespace {

using vx::script::CPythonDlg;
using vx::script::DIALOGCONTROL;

// Sent once per character to erase the edit field's old text.
constexpr uint16_t kDeleteKey = 51;

// Fixture that reaches the C++ side of a scripted dialog. Tests find the host by a control's
// identifier, then take its controls by number and turn positions inside them into screen points
// for clicks and pixel reads.
class ScriptDialog : public AppObject {
 protected:
  // The host of the dialog that has a control with this identifier.
  static CPythonDlg* HostWith(const std::string& identifier) {
    // A negative id means the dialog has no such control, so other open dialogs are passed over. A
    // host is found as soon as its Dialog object exists, even if it never runs, which the layout
    // test relies on.
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* host = dynamic_cast<CPythonDlg*>(d); host && host->ControlIdByName(identifier) >= 0) return host;
    return nullptr;
  }
  // As a vector, the four sides are compared in one expectation and printed together when it
  // fails.
  static std::vector<int> Sides(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
  // Where a control's pane is on the screen, (dx, dy) from its top left.
  static Point At(DIALOGCONTROL* c, int dx, int dy) { return PaneGlobalPoint(c->control->GetPane(), dx, dy); }
};

TEST_F(ScriptDialog, DescriptionsLayOutTheirControlsAndRefuseWrongCalls) {
  // The rows build up one dialog d, so their order matters. A refused AddControl must leave
  // nothing behind: the calls with type 7 and -1 stand between 'first' and 'second', yet those two
  // get the neighbouring numbers 1000 and 1001.
  Check({
      {"class H: pass", "ok"},
      {"d = Dialog(H())", "ok"},
      {"repr(d)", "'<Dialog>'"},
      {"Dialog()", "RuntimeError: Incorrect # of args to: | Dialog(DialogClass)"},
      {"Dialog(1, 2)", "RuntimeError: Incorrect # of args to: | Dialog(DialogClass)"},
      {"d.title = 'Sizes'; d.title", "AttributeError: title"},
      {"d.title = 3", "TypeError: CXX: type error."},
      {"d.position = 3", "RuntimeError: Point is expected to be assigned"},
      {"d.size = Rect()", "RuntimeError: Point is expected to be assigned"},
      {"d.rectangle = Point()", "RuntimeError: Rect is expected to be assigned"},
      {"d.colour = 1", "RuntimeError: class Dialog has no attribute colour"},
      {"d.MoveTo()", "RuntimeError: Incorrect # of args to:| Dialog.MoveTo(Point)| Dialog.MoveTo(num,num)."},
      {"d.MoveTo('a', 1)", "RuntimeError: Incorrect type of arg 1: Dialog.MoveTo(num,num)"},
      {"d.AddControl(1)", "RuntimeError: Incorrect # of args to:| Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl('0', Rect(), 'x', 0)",
       "RuntimeError: Incorrect type of arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Point(), 'x', 0)",
       "RuntimeError: Rect is expected in arg 2: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 3, 0)",
       "RuntimeError: Incorrect type of arg 3: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 'x', 'y')",
       "RuntimeError: Incorrect type of arg 4: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 'x', 0, 5)",
       "RuntimeError: Incorrect type of arg 5: Dialog.AddControl(Int, Rect, String, Int, String)"},
      {"d.SetLabel('x')", "RuntimeError: Incorrect # of args to: Dialog.SetLabel(String, String)."},
      {"d.SetLabel(1, 'x')", "RuntimeError: Incorrect type of arg 1: Dialog.SetLabel(String, String)"},
      {"d.SetLabel('x', 1)", "RuntimeError: Incorrect type of arg 2: Dialog.SetLabel(String, String)"},
      // What needs the running dialog does nothing before it runs.
      {"(d.PutValue(1, 2), d.GetValue(), d.Show('x', 1), d.Enable(3), d.End(5), d.GetRect(), d.Repaint(1))",
       "(None, None, None, None, None, None, None)"},
      // The layout codes, in a 300 by 300 dialog.
      {"d.AddControl(EDITCONTROL, Rect(aIDENT, aIDENT, aIDENT, aAUTO), 'first', STYLE_EDIT, '&Name')", "None"},
      {"d.AddControl(7, Rect(), 'x', 0)",
       "RuntimeError: Unknown type of control in arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(-1, Rect(), 'x', 0)",
       "RuntimeError: Unknown type of control in arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(EDITCONTROL, Rect(aALIGN, aNEXT, aALIGN, aAUTO), 'second', STYLE_EDIT)", "None"},
      {"d.AddControl(CHECKBOXCONTROL, Rect(aIDENT2, aNEXT, aSAME, aAUTO), 'box', STYLE_CHECKBOX)", "None"},
      {"d.AddControl(LISTCONTROL, Rect(aNEXT, aALIGN, aIDENT3, aIDENT3), 'rows', STYLE_LIST)", "None"},
      {"d.AddControl(BUTTONCONTROL, Rect(10.9, -3.2, 100, aSAME), 'square', STYLE_BUTTON)", "None"},
      {"import warnings\n"
       "with warnings.catch_warnings(record=True) as ws:\n"
       "    warnings.simplefilter('always')\n"
       "    d.AddControl(STATICCONTROL, Rect(10, 10, 15, 30), '_tiny', STYLE_CUSTOM)\n"
       "(ws[0].category.__name__, str(ws[0].message))",
       "('RuntimeWarning', 'Small Rect for this kind of control: Dialog.AddControl(STATICCONTROL, Rect, String, "
       "STYLE_CUSTOM) can corrupt the appearance of your dialog.')"},
      {"d.SetLabel('second', 'Se&cond')", "None"},
      {"d.position = Point(10.9, -3.2)", "ok"},
  });
  CPythonDlg* host = HostWith("first");
  ASSERT_NE(host, nullptr);
  // In a 300 wide dialog the first field runs from 8 to 300 - 8 = 292 and is 26 high. The next
  // starts 4 below it, at 38. The check box starts 4 below that, at 68, with its 16 of height
  // repeated as width. The list starts 4 right of the box, at 36, and ends at 300 - 24 = 276; its
  // bottom stays another 30 higher, at 246. The last is 100 - 10 = 90 wide, so its bottom is -3 +
  // 90 = 87.
  const std::vector<std::vector<int>> expected = {
      {8, 8, 292, 34},     // the whole width, an edit field's height
      {8, 38, 292, 64},    // aligned, below the first
      {16, 68, 32, 84},    // a square check box
      {36, 68, 276, 246},  // right of it, down to the foot band
      {10, -3, 100, 87},   // truncated toward zero, square
  };
  // Controls are numbered from 1000 in the order they were added, so the index in the table gives
  // the number.
  for (size_t i = 0; i < expected.size(); ++i) {
    DIALOGCONTROL* c = host->ControlById(1000 + int32_t(i));
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(Sides(c->rect), expected[i]) << c->identifier;
  }
  // The ampersand is taken out of the stored label, whether it came with AddControl ('&Name') or
  // with SetLabel ('Se&cond').
  EXPECT_EQ(host->ControlById(1000)->label, "Name");
  EXPECT_EQ(host->ControlById(1001)->label, "Second");
  // The small rectangle brought just a warning: the control was still added and took the next
  // number.
  EXPECT_EQ(host->ControlIdByName("_tiny"), 1005);
  // Point(10.9, -3.2) is cut to whole numbers toward zero, giving -3 and not -4.
  EXPECT_EQ(host->Description()->position.h, 10);
  EXPECT_EQ(host->Description()->position.v, -3);
}

// One macro runs the same dialog three times. The first run is worked by the queued callback,
// which records what the controls show and then clicks and types. The other two end themselves
// from the swatch's paint. The script prints its results on lines marked "@@", and these are
// compared after the macro has returned.
TEST_F(ScriptDialog, AMacroRunsADialogDrivenByThePerson) {
  // The macro opens this font, and the preview control is expected to hold one.
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  const fs::path macro = h.dir.path() / "dialog.py";
  // A control's identifier ties it to the form: 'name' loads from self.name and reports to
  // on_name, and the list and choice keep their selection in items_index and pick_index. on_go
  // raises as its last step, so rects and ended are already stored by then. on_ok returns 0 the
  // first time and None the second, which lets the dialog close. With finish set, the swatch's
  // paint calls End: 5 comes back as it is, while 900, the OK button's number, comes back as 1,
  // the same value as a press of OK.
  WriteAll(macro,
           "from VX import *\n"
           "vx.Open(r'" +
               std::string(kDejaVuSansFile) +
               "')\n"
               "class Form:\n"
               "    def __init__(self):\n"
               "        self.name = 1.5\n"
               "        self.flag = 0\n"
               "        self.text = '0'\n"
               "        self.items = ['one', ('two', 7), 'three']\n"
               "        self.items_index = 0\n"
               "        self.pick = ['alpha', 'beta', 'gamma']\n"
               "        self.pick_index = 1\n"
               "        self.pv = 'D:abc|F:0|R:1|xy'\n"
               "        self.calls = []\n"
               "        self.okays = 0\n"
               "        self.paints = 0\n"
               "        self.finish = None\n"
               "        d = self.d = Dialog(self)\n"
               "        d.title = 'Scripted form'\n"
               "        d.size = Point(360, 300)\n"
               "        d.Center()\n"
               "        d.AddControl(EDITCONTROL, Rect(80, 8, 340, aAUTO), 'name', STYLE_EDIT, '&Name:')\n"
               "        d.AddControl(CHECKBOXCONTROL, Rect(80, aNEXT, 340, aAUTO), 'flag', STYLE_CHECKBOX, "
               "'Bold')\n"
               "        d.AddControl(LISTCONTROL, Rect(8, 84, 160, 160), 'items', STYLE_LIST, 'Items')\n"
               "        d.AddControl(CHOICECONTROL, Rect(220, 84, 340, aAUTO), 'pick', STYLE_CHOICE, 'Pick:')\n"
               "        d.AddControl(PREVIEWCONTROL, Rect(8, 170, 200, 230), 'pv', STYLE_CUSTOM)\n"
               "        d.AddControl(STATICCONTROL, Rect(220, 170, 340, 230), '_swatch', STYLE_CUSTOM)\n"
               "        d.AddControl(BUTTONCONTROL, Rect(220, 236, 300, aAUTO), 'go', STYLE_BUTTON, 'Go')\n"
               "        d.AddControl(STATICCONTROL, Rect(8, 236, 200, aAUTO), 'text', STYLE_LABEL, 'Note')\n"
               "    def on_name(self, code): self.calls.append(('name', code))\n"
               "    def on_flag(self, code): self.calls.append(('flag', code))\n"
               "    def on_items(self, code): self.calls.append(('items', code))\n"
               "    def on_go(self, code):\n"
               "        self.calls.append(('go', code))\n"
               "        self.d.GetValue('flag')\n"
               "        r, none = self.d.GetRect('go'), self.d.GetRect('nothing')\n"
               "        self.rects = [(p.x, p.y) for p in (r.ll, r.ur, none.ll, none.ur)]\n"
               "        self.ended = self.d.End(1, 2)\n"
               "        self.d.SetLabel('go', '%disable')\n"
               "        raise ValueError('go failed')\n"
               "    def on__swatch(self, c):\n"
               "        self.paints += 1\n"
               "        c.delta = Point(0, 0)\n"
               "        c.scale = Point(1.0, 1.0)\n"
               "        c.brush_color = RGB(220, 0, 0)\n"
               "        c.brush_style = cBRUSH_SOLID\n"
               "        c.pen_style = cPEN_NULL\n"
               "        c.Rectangle(cRECT_RECTANGLE, 0, 0, 120, 60)\n"
               "        if self.finish is not None: self.d.End(self.finish)\n"
               "    def on_ok(self, code):\n"
               "        self.okays += 1\n"
               "        self.d.GetValue()\n"
               "        if self.okays == 1: return 0\n"
               "f = Form()\n"
               "first = f.d.Run()\n"
               "print('@@', first, f.okays, repr(f.name), f.flag, f.items_index, f.pick_index, f.calls)\n"
               "print('@@', f.rects, f.ended)\n"
               "f.finish = 5\n"
               "f.name = 'again'\n"
               "second = f.d.Run()\n"
               "f.finish = 900\n"
               "third = f.d.Run()\n"
               "print('@@', second, third, f.name, f.paints > 2)\n");
  // The starting values differ from the expected ones, so a field the callback never reached fails
  // its check. The struct is filled by reference during the run and therefore has to outlive the
  // macro.
  struct Seen {
    std::string edit, note;
    int32_t check = -1, rows = -1, data = -1, choice = -1;
    uint32_t previewStyle = 0;
    bool previewFont = false;
    char32_t previewFirst = 0;
    uint32_t swatch = 0, button = 0;
  } seen;
  ModalAnswers answers(h);
  // Queued before the macro starts, because RunScriptFile does not return while the dialog is
  // open. The key list is empty: the callback does the whole work.
  answers.Answer("script-dialog.png", {}, "", 0.3, [&] {
    CPythonDlg* host = HostWith("name");
    // A failed ASSERT here leaves just the callback, not the test.
    ASSERT_NE(host, nullptr);
    // The numbers follow the order of the AddControl calls in Form: 'name' is 1000 and 'text' is
    // 1007.
    DIALOGCONTROL* name = host->ControlById(1000);
    DIALOGCONTROL* flag = host->ControlById(1001);
    DIALOGCONTROL* items = host->ControlById(1002);
    DIALOGCONTROL* pick = host->ControlById(1003);
    DIALOGCONTROL* pv = host->ControlById(1004);
    DIALOGCONTROL* swatch = host->ControlById(1005);
    DIALOGCONTROL* go = host->ControlById(1006);
    DIALOGCONTROL* note = host->ControlById(1007);
    CRefString text;
    // The static casts here are unchecked and must match the control type given to AddControl,
    // such as EDITCONTROL for CEdit. Reordering the script's controls means changing the numbers
    // above as well.
    static_cast<CEdit*>(name->control.get())->GetWindowText(text);
    seen.edit = text.c_str();
    seen.note = note->control->GetWindowText().c_str();
    seen.check = static_cast<CButton*>(flag->control.get())->GetCheck();
    auto* list = static_cast<CListCtrl*>(items->control.get());
    seen.rows = list->GetItemCount();
    // Row 1 was given as ('two', 7): the tuple's number becomes the row's data.
    seen.data = int32_t(list->GetItemData(1));
    auto* combo = static_cast<CComboBox*>(pick->control.get());
    seen.choice = combo->GetCurSel();
    auto* preview = static_cast<CFontPreview*>(pv->control.get());
    seen.previewStyle = preview->style;
    seen.previewFont = preview->font != nullptr;
    seen.previewFirst = preview->text[0];
    // The swatch is 120 by 60, so (60, 30) is its middle, well inside the red fill.
    const Point s = At(swatch, 60, 30);
    seen.swatch = h.PixelAt(s.h, s.v);
    // A point near the button's corner, to read its face and not its text.
    const Point b = At(go, 8, 4);
    seen.button = h.PixelAt(b.h, b.v);
    // The person types 2,1 over 1.5, checks the box, picks the third
    // row, presses Go, and OK twice (the first is refused by on_ok).
    combo->SetCurSel(2);
    const Rect field = name->rect;
    // The click lands 4 pixels inside the right edge, at 340 - 80 - 4 = 256, past the short text,
    // so the caret goes behind "1.5" and the three deletes erase all of it.
    const Point end = At(name, field.right - field.left - 4, 10);
    h.Click(end.h, end.v);
    for (int i = 0; i < 3; ++i) h.Key(kDeleteKey);
    // Typed with a decimal comma on purpose: the value has to reach the script as the float 2.1.
    h.Type("2,1");
    const Point box = At(flag, 6, 8);
    h.Click(box.h, box.v);
    Rect row;
    ASSERT_TRUE(list->GetItemRect(2, &row));
    // Carbon's Point has its vertical member first, so top goes before left. The conversion below
    // changes the point in place from port to screen coordinates.
    Point third{int16_t(row.top + 3), int16_t(row.left + 10)};  // port coordinates
    list->GetList()->PortToGlobalPoint(third);
    h.Click(third.h, third.v);
    const Point button = At(go, 20, 10);
    h.Click(button.h, button.v);
    // Pane 900 is the dialog's OK button.
    const Point ok = PaneGlobalPoint(host->FindChildPane(900), 10, 8);
    // This press makes on_ok return 0 and the dialog stays; the second one needs it still open and
    // ends the run.
    h.Click(ok.h, ok.v);
    h.Click(ok.h, ok.v);
  });
  // The panel is emptied first so that the lines scanned below come from this macro alone.
  frame->ClearOutput();
  frame->RunScriptFile(macro.string());
  std::vector<std::string> results;
  // The panel also receives the traceback of on_go, so results are picked by their mark; substr(3)
  // drops "@@ ".
  for (const std::string& line : frame->OutputLines())
    if (line.rfind("@@ ", 0) == 0) results.push_back(line.substr(3));
  // If the script broke off early, the last output line, usually its error, is shown with the
  // failure.
  ASSERT_EQ(results.size(), 3u) << (frame->OutputLines().empty() ? "" : frame->OutputLines().back());
  // Loaded from the attributes.
  EXPECT_EQ(seen.edit, "1.5");
  // The static control shows self.text, '0', and not the 'Note' passed as its label.
  EXPECT_EQ(seen.note, "0");
  EXPECT_EQ(seen.check, 0);
  EXPECT_EQ(seen.rows, 3);
  EXPECT_EQ(seen.data, 7);
  EXPECT_EQ(seen.choice, 1);
  EXPECT_EQ(seen.previewStyle, 8u);
  EXPECT_TRUE(seen.previewFont);
  // The preview's first character comes from the "D:abc" part of the attribute, not from the "xy"
  // at its end.
  EXPECT_EQ(seen.previewFirst, U'a');
  // The paint filled with RGB(220, 0, 0), so red has to be high and green near zero.
  EXPECT_GT((seen.swatch >> 16) & 0xFF, 180u) << std::hex << seen.swatch;
  EXPECT_LT((seen.swatch >> 8) & 0xFF, 60u) << std::hex << seen.swatch;
  // The paint's brush stays with its canvas: the button below is drawn
  // in its own colours.
  EXPECT_GT((seen.button >> 8) & 0xFF, 150u) << std::hex << seen.button;
  // OK, after on_ok refused the first press; 2,1 a float (in double
  // precision); the box an int; the third row and item; the handlers with
  // their codes.
  EXPECT_EQ(results[0].substr(0, results[0].find('[')), "1 2 2.1 1 2 2 ");
  // The part before the bracket held the run's value, the count of on_ok calls, the name, flag and
  // both indexes. The rest is the list of handler calls, searched and not compared whole, so
  // repeated calls and their order do not matter. The choice has no handler in Form; its index 2
  // shows that the value is read from the control itself.
  const std::string calls = results[0].substr(results[0].find('['));
  EXPECT_NE(calls.find("('name', 57345)"), std::string::npos) << calls;
  // The edit field, check box and button report the same code, 57345; the list's selection has its
  // own, 57348.
  EXPECT_NE(calls.find("('flag', 57345)"), std::string::npos) << calls;
  EXPECT_NE(calls.find("('items', 57348)"), std::string::npos) << calls;
  EXPECT_NE(calls.find("('go', 57345)"), std::string::npos) << calls;
  // The button's place in the dialog, a zero Rect for no such control; End
  // with two arguments does nothing; the handler's error is printed and
  // the dialog stays open.
  EXPECT_EQ(results[1], "[(220.0, 236.0), (300.0, 258.0), (0.0, 0.0), (0.0, 0.0)] None");
  // A traceback spans several lines, so each output line is searched for the error's text.
  bool printed = false;
  for (const std::string& line : frame->OutputLines())
    printed |= line.find("ValueError: go failed") != std::string::npos;
  EXPECT_TRUE(printed);
  // End(5) and End(900) from the paint of the runs after it.
  EXPECT_EQ(results[2], "5 1 again True");
}

}  // namespace
