// The application object `vx` over the real main frame and interpreter,
// with NimbusSans Regular and DejaVu Sans opened by scripts (their font
// windows are the test document windows): the attributes and the mapping,
// the exact texts of wrong calls, selection by name, Uni and index and the
// walk over it, commands, undo steps, the writers' answers, the lock
// against closing fonts and the progress levels a failing script leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "framework/progress/status_dlg.h"
#include "model/font/font.h"
#include "model/font/glyph_undo.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/process.h"
#include "scripting/element_ops.h"
#include "scripting/objects/app_object_fixture.h"
#include "scripting/objects/vx_app.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/script_frame.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"
#include "support/test_files.h"

namespace {

// The values for an empty font list are checked first, since OpenBoth changes them for the rest of
// the test.
TEST_F(AppObject, AttributesAndMappingFollowTheOpenFonts) {
  // Writing the output panel replaces its text (this probe's earlier
  // lines with it: so it comes first).
  Check({{"vx.output = 'first line'; out = vx.output", "ok"}, {"out", "'first line\\n'"}});
  // A snippet ending in an expression answers its repr, so one row can both act and report. Rows
  // share their globals and the state of vx: the refused list leaves customdict as the earlier row
  // set it, which the last read of it confirms. With no font open, the indexes read -1 and the
  // objects None.
  Check({
      {"(len(vx), vx.count, vx.ifont, vx.font, vx.glyph, vx.iglyph)", "(0, 0, -1, None, None, -1)"},
      {"vx[0]", "IndexError: Internal error: There are no fonts with the specified indexes"},
      {"vx['a']", "RuntimeError: Veltrax supports only Int as a subscript"},
      {"vx[1.0]", "TypeError: CXX: type error."},
      {"repr(vx)", "'<Veltrax Fonts: 0>'"},
      {"(vx.version, vx.buildnumber, vx.productnumber)", "('5.1.4/Mac(Build 4868)', 4868, 0)"},
      {"(vx.tobject, vx.iobject, vx.window, vx.delta, vx.layer)", "(-1, -1, None, None, None)"},
      {"type(vx.userpath).__name__, type(vx.filename).__name__", "('str', 'str')"},
      // Names the object lacks, and read-only ones, refuse a write.
      {"vx.colour = 3", "AttributeError: attribute \"colour\" of class Veltrax cannot be written"},
      {"vx.count = 3", "AttributeError: attribute \"count\" of class Veltrax cannot be written"},
      {"vx.colour", "AttributeError: colour"},
      {"vx.customdict", "{}"},
      {"vx.customdict = {'k': [1, 2]}", "ok"},
      {"vx.customdict", "{'k': [1, 2]}"},
      {"vx.customdict = [1]", "RuntimeError: Only dictionary object can be assigned to \"customdict\""},
      {"vx.customdict", "{'k': [1, 2]}"},
      {"vx.namfilename = 'no-such-file.nam'", "RuntimeError: .nam file doesn't exist: namfilename"},
      {"vx.ifont = '1'", "TypeError: CXX: type error."},
      {"vx._setcurrentfont()", "RuntimeError: Incorrect # of args to: Veltrax._SetCurrentFont()"},
      {"vx._setcurrentfont('x')", "RuntimeError: Number is expected in arg 1: Veltrax._SetCurrentFont(Font font)"},
      {"Veltrax().count == vx.count", "True"},
  });
  // From here NimbusSans is font 0 and DejaVu Sans font 1, the order in which the script opens
  // them.
  OpenBoth();
  // Each read of vx.font gives a new wrapper, so scripts can't compare fonts by identity. A
  // negative index raises and doesn't count from the end as in a Python list.
  Check({
      {"repr(vx)", "'<Veltrax Fonts: 2>'"},
      {"vx.font is not vx.font", "True"},
      {"(vx[0].font_name, vx[1].font_name)", "('NimbusSans-Regular', 'DejaVuSans')"},
      {"vx[-1]", "IndexError: Internal error: There are no fonts with the specified indexes"},
      // The active font window names glyph -1: no current glyph.
      {"(vx.iglyph, vx.glyph)", "(-1, None)"},
      {"vx.ifont = 0", "ok"},
      {"vx.ifont", "0"},
  });
}

// Probe turns line breaks into "|", so a "|" in an expected text stands for a newline in the real
// message.
TEST_F(AppObject, WrongCallsRaiseTheirExactTexts) {
  // The Add(vx.font) row needs an open font: without one vx.font is None, and the row couldn't
  // reach the refusal it expects.
  OpenBoth();
  // Some rows pin the order of the checks. TransformGlyph looks at its third argument first, then
  // the second, then the first, so (1, 2, 3) complains about the third although the first is wrong
  // too. The first argument of Save picks the form: a number wants a file name after it, a string
  // wants a font index. GlyphToScreen and HitContour reject a wrong type before they ask for a
  // glyph window. The long path is quoted by its first 64 characters, "/tmp/" and 59 of the x's,
  // followed by dots. A few rows are calls that succeed.
  Check({
      {"vx.Close()", "RuntimeError: Incorrect # of args to: Veltrax.close()"},
      {"vx.Close('a')", "RuntimeError: Incorrect argument type, expecting Int: Veltrax.close()"},
      {"vx.Open()", "RuntimeError: Incorrect # of args to: Veltrax.Open(String filename)"},
      {"vx.Open(3)", "RuntimeError: String is expected in arg 1: Veltrax.Open(String filename)"},
      {"vx.Save(1, 2)", "RuntimeError: String is expected in arg 2: Veltrax.Save(Int fontindex, String filename)"},
      {"vx.Save('x', 'y')", "RuntimeError: Number is expected in arg 2: Veltrax.Save(String filename, Int fontindex)"},
      {"vx.Save(None, 1)", "RuntimeError: Number or String is expected in arg 1: Veltrax.Save(arg1, arg2)"},
      {"vx.Save()", "RuntimeError: Incorrect # of args to: Veltrax.save(String filename)"},
      {"vx.Save('/tmp/' + 'x' * 3000)",
       "RuntimeError: Path is too long (more than 2047 bytes): /tmp/" + std::string(59, 'x') + "..."},
      {"vx.Add(1)", "RuntimeError: Font is expected in arg 1: Veltrax.Add(Font font)"},
      {"vx.Add(vx.font)", "RuntimeError: It is not possible to Add font obtained from Veltrax: Veltrax.Add(Font font)"},
      {"vx.UpdateFont('a')", "RuntimeError: Number is expected in arg 1: Veltrax.UpdateFont(Int fontindex)"},
      {"vx.UpdateGlyph(1, 2)", "RuntimeError: Incorrect # of args to: Veltrax.UpdateGlyph()"},
      {"vx.SetUndo('a')", "RuntimeError: Number is expected in arg 1: Veltrax.SetUndo(Int glyphindex)"},
      {"vx.SetUndo(1, 2)", "RuntimeError: Incorrect # of args to: Veltrax.saveundo()"},
      {"vx.GenerateFont(7, 'x')",
       "RuntimeError: Wrong format argument:|Veltrax.GenerateFont([Int fontindex,] Int format, String filename)"},
      {"vx.GenerateFont(-1, 3, 'x')",
       "RuntimeError: Wrong index argument:|Veltrax.GenerateFont([Int fontindex,] Int format, String filename)"},
      {"vx.GenerateFont('a', 3, 'x')",
       "RuntimeError: Number is expected in arg 1:|Veltrax.GenerateFont([Int fontindex,] Int format, String filename)"},
      {"vx.GenerateFont(3, 4)",
       "RuntimeError: String is expected as pathname:|Veltrax.GenerateFont([Int fontindex,] Int format, String "
       "filename)"},
      {"vx.Lock('a')", "RuntimeError: Number or boolean is expected in arg 1: Veltrax.Lock(Bool lock)"},
      {"vx.Selected(1, 2)", "RuntimeError: Incorrect # of args to: Veltrax.Selected()"},
      {"vx.Selected('a')", "RuntimeError: Number is expected in arg 1: Veltrax.Selected(Int glyphindex)"},
      {"vx.Select()", "RuntimeError: Incorrect # of args to: Veltrax.Select()"},
      {"vx.Select(1, 'a')", "RuntimeError: Incorrect type of second argument of: Veltrax.Select(...)"},
      {"vx.Select([])", "RuntimeError: Incorrect value type in a parameter: Veltrax.Select(...)"},
      {"vx.ForSelected(5)",
       "RuntimeError: Function(Font, Glyph, Index) is expected as argument:| Veltrax.ForSelected(Function)| "
       "Veltrax.ForSelected(Function)"},
      {"vx.CallCommand()", "RuntimeError: Incorrect # of args to: Veltrax.callcommand()"},
      {"vx.Message()", "RuntimeError: Incorrect # of args to: Veltrax.Message()"},
      {"vx.Message(5)", "RuntimeError: String is expected in arg 0: Veltrax.Message(String message, ...)"},
      {"vx.Message('a', 'b', 'c', 'd', 5)",
       "RuntimeError: String is expected in arg 4: Veltrax.Message(String message, ...)"},
      {"vx.GetFileName(1, 5)",
       "RuntimeError: String is expected in arg 0: Veltrax.GetFileName(open_save, string extension, ...)"},
      {"vx.GetPathName('t', 'p', 3)",
       "RuntimeError: String is expected in arg 2: Veltrax.GetPathName(String title, ...)"},
      {"vx.BeginProgress()", "RuntimeError: Incorrect # of args to: Veltrax.BeginProgress(Int)"},
      {"vx.BeginProgress(5)", "RuntimeError: Incorrect value type in a parameter: Veltrax.BeginProgress(...)"},
      {"vx.TickProgress(1)", "1"},
      {"vx.EndProgress(1, 2)", "None"},
      {"vx.TransformGlyph(1, 2)", "RuntimeError: Incorrect # of args to: Veltrax.TransformGlyph()"},
      {"vx.TransformGlyph(1, 2, 3)",
       "RuntimeError: Expecting string as third argument of: Veltrax.TransformGlyph(...)"},
      {"vx.TransformGlyph(1, 'a', 'b')",
       "RuntimeError: Expecting number as second argument of: Veltrax.TransformGlyph(...)"},
      {"vx.TransformGlyph(1, 2, 'b')",
       "RuntimeError: Expecting Glyph as first argument of: Veltrax.TransformGlyph(...)"},
      {"vx.LoadNamFile()", "RuntimeError: Incorrect # of args to:|  Font.LoadNamFile(namfilename)"},
      {"vx.EditGlyph(1, 2)", "RuntimeError: Incorrect # of args to: Veltrax.EditGlyph()"},
      {"vx.EditGlyph('a')", "RuntimeError: Number is expected in arg 1: Veltrax.EditGlyph(Int fontindex)"},
      {"vx.SetFontWindow(0, 1, 'x')",
       "RuntimeError: Bool is expected in arg 3: Veltrax.SetFontWindow(Int fontindex, Rect position, Int state)"},
      {"vx.SetFontWindow('0', 1)",
       "RuntimeError: Number is expected in arg 1: Veltrax.SetFontWindow(Int fontindex, Rect position, Int state)"},
      {"vx.ScreenToGlyph(Point(1, 2))", "RuntimeError: Current window is not Glyph window: Veltrax.ScreenToGlyph()"},
      {"vx.GlyphToScreen(1)", "RuntimeError: Point type is expected in arg 1: Veltrax.GlyphToScreen(Point)"},
      {"vx.UpdateRect(Rect(0, 0, 1, 1))",
       "RuntimeError: Current window is not Glyph window: Veltrax.UpdateRect(Point)"},
      {"vx.HitContour(1)", "RuntimeError: Point type is expected in arg 1: Veltrax.HitContour(Point)"},
      {"vx.capture = 1", "RuntimeError: Current window is not Glyph window"},
      {"vx.iglyph = []", "RuntimeError: Only name, index or Unicode can be used to assign iglyph"},
      {"[vx.Random(5, 5) for i in range(20)] == [5] * 20", "True"},
      {"all(0 <= vx.Random(10) <= 10 for i in range(50))", "True"},
      {"vx.TransformGlyph(Glyph(), 99, '')", "None"},
  });
}

// Selection is driven from the script and checked on both sides: by what vx reports and, at the
// end, in the test window's own set.
TEST_F(AppObject, SelectionByNameUniAndIndexAndTheWalkOverIt) {
  OpenBoth();
  // FontWindow answers null when no font window has this index, so the assertion must come before
  // the window is used.
  TestDocumentWindow* window = FontWindow(1);
  ASSERT_NE(window, nullptr);
  // ForSelected visits this glyph too, though no row selects it: count_selected is 2 at that
  // point, yet the walk sees glyph 3, a and b.
  window->glyph = 3;  // the window's current glyph
  // 65536 + 7 would become 7 if cut to 16 bits, so the row checks that glyph 7 stays unselected. A
  // walk stops only on False: append returns None, which lets it go on, and "or False" turns that
  // into a stop. A second argument of 1 walks all glyphs instead of the selected ones. The row
  // that closes font 1 has to follow those that use f or its selection.
  Check({
      {"f = vx.font; a = f.FindGlyph('a'); b = f.FindGlyph(Uni(0x62)); n = len(f)", "ok"},
      {"vx.Select('a'); vx.Select(Uni(0x62)); vx.Select(5)", "None"},
      {"(vx.Selected(a), vx.Selected(b), vx.Selected(5), vx.Selected(6))", "(1, 1, 1, 0)"},
      {"vx.count_selected", "3"},
      {"vx.Select(5, 0); vx.Selected(5)", "0"},
      // An index past the glyphs, or its 16-bit alias, selects nothing.
      {"vx.Select(65536 + 7); vx.Select(n); (vx.Selected(7), vx.count_selected)", "(0, 2)"},
      {"seen = []; vx.ForSelected(lambda f, g, i: seen.append((i, g.name)))", "None"},
      {"seen == sorted([(3, f[3].name), (a, 'a'), (b, 'b')])", "True"},
      // False after the first glyph ends the walk; raising goes on.
      {"seen = []; vx.ForSelected(lambda f, g, i: seen.append(i) or False); len(seen)", "1"},
      {"seen = []\ndef boom(f, g, i):\n    seen.append(i)\n    1 / 0\nvx.ForSelected(boom)", "None"},
      {"len(seen)", "3"},
      {"seen = []; vx.ForSelected(lambda f, g, i: seen.append(i), 1); seen == list(range(n))", "True"},
      // Closing the font in the function ends the walk there.
      {"seen = []; vx.ForSelected(lambda f, g, i: seen.append(i) or vx.Close(1), 1); (seen, vx.count)", "([0], 1)"},
      {"vx.Unselect(1, 2, 3)", "None"},
  });
  // The raising function's tracebacks reached the output panel.
  EXPECT_TRUE(std::any_of(frame->OutputLines().begin(), frame->OutputLines().end(),
                          [](const std::string& l) { return l.find("ZeroDivisionError") != std::string::npos; }));
  // Closing font 1 leaves NimbusSans at index 0, so its window can still be found by that number.
  TestDocumentWindow* nimbus = FontWindow(0);
  ASSERT_NE(nimbus, nullptr);
  // The selection is put straight into the window, so the Unselect below has to clear entries that
  // no script call made.
  nimbus->selected = {1, 2};
  // Unselect and count_selected take no font and work on the current one, so NimbusSans is made
  // current first. Unselect without arguments clears the whole selection.
  Check({{"vx.ifont = 0", "ok"}, {"vx.Unselect()", "None"}, {"vx.count_selected", "0"}});
  EXPECT_TRUE(nimbus->selected.empty());
}

// One script run edits, saves, generates and adds fonts; the C++ side then checks the files and
// undoes the edit.
TEST_F(AppObject, UndoStepsWritersAndTheLockAgainstClosing) {
  OpenBoth();
  // This pointer is used again after the script run, so no row in between may close font 1. The
  // one close command among them is sent under the lock and refused.
  FONT* font = TheFontList().GetFont(1);
  ASSERT_NE(font, nullptr);
  int a = -1;
  // The undo call further down needs the glyph's index on this side; the script looks up the same
  // glyph for itself.
  ASSERT_TRUE(font->FindGlyphByName("a", &a, 1));
  const fs::path otf = h.dir.path() / "out.otf";
  const fs::path saved = h.dir.path() / "saved.kzd";
  // SetUndo has to precede Shift, as it records the state to return to, and x0 keeps the old x for
  // the final check. Save answers 0 on success and -1 for font index 5, which isn't open. OpenFont
  // gives a font outside the list, which GenerateFont accepts as an object. Add then raises the
  // count from 2 to 3, and from that moment the same font is refused as one obtained from the
  // application. After two Lock calls a single Lock(0) isn't enough to let the font close.
  Check({
      {"a = vx.font.FindGlyph('a'); x0 = vx.font[a][0].x; vx.SetUndo(a)", "None"},
      {"g = vx.font[a]; g.Shift(Point(40, 0)); vx.UpdateGlyph(a)", "None"},
      {"vx.Save(r'" + saved.string() + "')", "0"},
      {"vx.Save(r'" + (h.dir.path() / "no" / "such" / "x.kzd").string() + "') != 0", "True"},
      {"vx.Save(5, 'x')", "-1"},
      {"f = vx.OpenFont(r'" + kNimbus.string() + "'); type(f).__name__", "'Font'"},
      {"vx.GenerateFont(f, ftOPENTYPE, r'" + otf.string() + "')", "0"},
      {"vx.Add(f); vx.count", "3"},
      {"vx.Add(f)", "RuntimeError: It is not possible to Add font obtained from Veltrax: Veltrax.Add(Font font)"},
      {"vx.OpenFont(r'" + (h.dir.path() / "none.pfb").string() + "')", "None"},
      // Closing is refused while locked.
      {"vx.Lock(); vx.Lock(); vx.Lock(0); vx.CallCommand(" + std::to_string(ID_FILE_CLOSE) + "); vx.count", "3"},
  });
  // The writer's answer of 0 was checked above; this makes sure that a file was really written.
  EXPECT_TRUE(fs::exists(saved));
  ASSERT_TRUE(fs::exists(otf));
  // The OpenType file of the script's own font reads back in FreeType.
  FreeTypeFont ft(otf.string());
  ASSERT_TRUE(ft.ok());
  // A file that opens but lost most of its glyphs would pass ok(), so the count is checked as
  // well.
  EXPECT_GT(ft.GlyphCount(), 100);
  // ots-sanitize and fontTools accept it too.
  std::string out, why;
  // Exit status 0 means the file was accepted; the program's output and the reason for a failed
  // start are printed when it isn't.
  EXPECT_EQ(vx::RunProgram({"/usr/bin/ots-sanitize", otf.string()}, &out, &why), 0) << out << why;
  // fontTools reads glyph programs lazily, so merely opening the file would prove little; drawing
  // 'a' forces its outline to be decoded. The fromlist makes __import__ return the pen module and
  // not the top package. An exception in the script gives a nonzero exit status.
  EXPECT_EQ(vx::RunProgram({"/usr/bin/python3", "-c",
                            "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                            "f['CFF '].cff[0].CharStrings['a'].draw(__import__('fontTools.pens.recordingPen', "
                            "fromlist=['x']).RecordingPen())",
                            otf.string()},
                           &out, &why),
            0)
      << out << why;
  // The shift recorded one undo step, which brings the glyph back.
  ASSERT_TRUE(RestoreGlyphStep(font, a, false));
  // vx.font means the current font, so font 1 is selected before its glyph is read. x0 was set in
  // the earlier Check, so the row also relies on script globals outliving a run. Without the undo,
  // x would be x0 + 40.
  Check({{"vx.ifont = 1", "ok"}, {"vx.font[a][0].x == x0", "True"}});
  // The run is over: closing works again.
  EXPECT_TRUE(frame->CommandFilterAllows(ID_FILE_CLOSE));
}

// The script fails with levels still open, so closing them falls to the run itself.
TEST_F(AppObject, ARunClosesTheProgressLevelsItsScriptLeftOpen) {
  const fs::path path = h.dir.path() / "progress.py";
  // Two levels are opened, one with a count and one without, and the division by zero ends the
  // script before any EndProgress.
  WriteAll(path, "vx.BeginProgress('one', 10)\nvx.BeginProgress('two')\nvx.TickProgress(5)\n1 / 0\n");
  // The file is run directly because Probe catches exceptions inside its macro, and here the error
  // has to escape the script.
  frame->RunScriptFile(path.string());
  EXPECT_EQ(vx::script::OpenScriptProgressLevels(), 0);
  // The dialog may not exist at all, which is as good as one with no levels, so a null instance
  // passes.
  EXPECT_TRUE(!CStatusDlg::Instance() || CStatusDlg::Instance()->count == 0);
  // A failed run must also give up its hold on closing fonts, just as a finished one does.
  EXPECT_TRUE(frame->CommandFilterAllows(ID_FILE_CLOSE));
  // Progress still works after the cleanup: a tick of 2 out of 4 answers 1, and the matched
  // EndProgress leaves no level for the run to close.
  Check({{"vx.BeginProgress('x', 4); r = vx.TickProgress(2); vx.EndProgress(); r", "1"}});
  EXPECT_EQ(vx::script::OpenScriptProgressLevels(), 0);
}

}  // namespace
