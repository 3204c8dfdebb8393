// The application object's attributes, mapping and methods. Everything is
// read at the moment of the access: the open-font list, the main frame's
// answers and the active document window; `vx` keeps no state of its own.
#include "scripting/objects/vx_app.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/ref_string.h"
#include "base/view_map.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/file_dialog.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "framework/window_handlers.h"
#include "framework/window_messages.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_pane.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_canvas.h"
#include "scripting/vx_pickle.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_uni.h"
#include "scripting/vx_veltrax.h"
#include "transform/action_base.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/preview/sample_wnd.h"

namespace vx::script {
namespace {

// Both the buildnumber attribute and the version text take the number from here, so the two agree.
constexpr int kBuildNumber = 4868;
// Paths a script names are refused past this length (they were cut before
// and landed elsewhere).
constexpr size_t kMaxPath = 2047;
constexpr const char* kGenerateUsage = "Veltrax.GenerateFont([Int fontindex,] Int format, String filename)";

// Counts the progress levels that BeginProgress opened and that are not closed yet. EndProgress
// and CloseScriptProgress close no more than this many, which leaves levels opened by the
// application itself alone.
int g_scriptProgressLevels = 0;

// The main frame's questions and notifications.
LRESULT Send(uint32_t message, WPARAM w = 0, LPARAM l = 0) { return SendToMainWindow(message, w, l); }
OPENFONTLIST& List() { return TheFontList(); }
// The count is tested first, so with no open font the answer is null and the list is not asked.
FONT* CurrentFont() { return List().Count() > 0 ? List().GetCurrentFont() : nullptr; }
int32_t CurrentFontIndex() { return List().Count() > 0 ? List().current : -1; }
// Without a main window there is nobody to ask, and -1 stands for no glyph, as it does in the
// range tests of the callers.
int32_t CurrentGlyph() { return AfxGetMainWnd() ? int32_t(Send(kMsgQueryActiveGlyph)) : -1; }
// The frame's numeric answer carries the address of the window; zero becomes a null pointer.
AFXMDIWindow* ActiveDocument() { return reinterpret_cast<AFXMDIWindow*>(AskMainFrame(kQueryActiveDocument, 0)); }
// A missing window gives kind 0, so callers can compare kinds without a null test first.
int32_t KindOf(AFXMDIWindow* w) { return w ? int32_t(w->SendMessage(kMsgQueryWindowKind)) : 0; }
// The window is asked for its kind before the cast, and the cast still checks the real type. Null
// means either no window or another kind of window; methods that must tell the two apart use
// GlyphCanvas().
FGEDIT* ActiveGlyphWindow() {
  AFXMDIWindow* w = ActiveDocument();
  return KindOf(w) == kGlyphWindowKind ? dynamic_cast<FGEDIT*>(w) : nullptr;
}
FPREVIEW* ActiveMetricsWindow() {
  AFXMDIWindow* w = ActiveDocument();
  return KindOf(w) == kMetricsWindowKind ? dynamic_cast<FPREVIEW*>(w) : nullptr;
}

// Python str and its subclasses pass; a bytes object does not.
bool IsText(PyObject* o) { return PyUnicode_Check(o); }
// Number arguments convert as int() does.
int32_t Number(PyObject* o) { return IntLike(o); }
// Being noreturn, it lets the code after a failed check rely on that check without an else branch.
[[noreturn]] void Usage(const std::string& text) { ThrowRuntime(text); }

// A path argument; a path too long for the writers is refused.
std::string PathArg(PyObject* o, const std::string& message) {
  if (!IsText(o)) Usage(message);
  std::string path = TextFromObject(o);
  // The length is counted in bytes, not characters: 2047 pass and 2048 are refused. The message
  // quotes the first 64 bytes to stay readable.
  if (path.size() > kMaxPath) ThrowRuntime("Path is too long (more than 2047 bytes): " + path.substr(0, 64) + "...");
  return path;
}

// Keeps the open-font list from asking the user for the length of a call.
class QuietList {
 public:
  // The old value is saved, not assumed, so a nested use restores 0 and the outermost one restores
  // what the user had. The destructor does this on an exception as well. It is the same field that
  // the showstatus attribute reads and writes.
  QuietList() : saved_(List().interactive) { List().interactive = 0; }
  ~QuietList() { List().interactive = saved_; }
  // A copy would restore the flag a second time, possibly after someone else has changed it, so
  // copying is ruled out.
  QuietList(const QuietList&) = delete;
  QuietList& operator=(const QuietList&) = delete;

 private:
  int32_t saved_;
};

// Glyph index named by a number, a name or a Uni in `font` (-1: none).
int32_t GlyphNamedBy(FONT* font, PyObject* o, bool* recognised) {
  *recognised = true;
  // A number is passed on without a range check, so the caller has to test it against the glyph
  // count where that matters.
  if (IsNumber(o)) return Number(o);
  if (IsText(o)) {
    int index = -1;
    // A name that is not found gives -1 with *recognised still true. That is how callers tell a
    // missing glyph from an argument of the wrong type.
    if (!font || !font->FindGlyphByName(TextFromObject(o).c_str(), &index, 1)) return -1;
    return index;
  }
  if (VX_Uni* u = VX_Uni::Cast(o)) return font ? font->FindGlyphByUnicode(u->value) : -1;
  *recognised = false;
  return -1;
}

std::string FolderPath(int level) {
  CSharedFilesMgr* m = AfxGetSharedFilesMgr();
  char buffer[2048];
  // A missing manager and a failed lookup both give an empty path, which FolderObject() turns into
  // None.
  if (!m || m->GetLevelPath(level, buffer, sizeof buffer) != noErr) return {};
  return buffer;
}
Py::Object FolderObject(int level) {
  std::string path = FolderPath(level);
  return path.empty() ? Py::None() : TextToObject(path);
}

std::string ExecutableName() {
  char buffer[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. An error
  // or an empty result falls back to a fixed name.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "veltrax";
  std::string path(buffer, size_t(n));
  // For /usr/bin/veltrax the last slash is at 8 and the name starts at 9.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The true tells the wrapper that it takes over the new reference; without it each number would
// leak one.
Py::Object Int(long v) { return Py::Object(PyLong_FromLong(v), true); }

Py::Object NewPoint32(int32_t x, int32_t y) { return VX_Point::Own(VX_Point::NewCopy32(x, y)); }

// The glyphs on both sides of the metrics window's caret (Metrics, Kerning
// and Text modes): the one before it (-1 at the line's start) and the one
// after it (-1 at its end); None elsewhere.
Py::Object MetricsPair() {
  FPREVIEW* m = ActiveMetricsWindow();
  // Any state without a caret between glyphs gives None: no metrics window, no view yet, or a mode
  // outside 1 to 3.
  if (!m || !m->view || m->Mode() < 1 || m->Mode() > 3) return Py::None();
  const int32_t p = m->view->CaretPosition();
  if (p < 0) return Py::None();
  const std::vector<int> line = m->LineGlyphs();
  // For a line of glyphs 5 and 9, caret 0 gives (-1, 5), caret 1 gives (5, 9) and caret 2 gives
  // (9, -1). Both positions are tested against the line, so a caret beyond its end gives -1 and no
  // read past the vector.
  const long before = p > 0 && size_t(p - 1) < line.size() ? line[size_t(p - 1)] : -1;
  const long after = size_t(p) < line.size() ? line[size_t(p)] : -1;
  Py::Tuple pair(2);
  pair[0] = Int(before);
  pair[1] = Int(after);
  return pair;
}

// Coordinates of a Point argument, whole 32-bit values.
void PointArg(PyObject* o, const std::string& message, int32_t* x, int32_t* y) {
  // Points that hold doubles lose their fraction toward zero: 10.9 becomes 10 and -10.9 becomes
  // -10.
  VX_Point* p = VX_Point::FromPyObject(o, message);
  *x = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
  *y = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
}

// Serves the scripting object through one shared instance without data members. GetAttr and
// SetAttr compare names one after another and return false for a name they do not know, while a
// known name with a bad value throws. Call() picks the method by its position in a table.
class VeltraxApp : public VeltraxBackend {
 public:
  bool GetAttr(VX_Veltrax& self, const std::string& n, Py::Object& out) override;
  bool SetAttr(VX_Veltrax& self, const std::string& n, PyObject* v) override;
  Py::Object Call(VX_Veltrax& self, size_t method, const Py::Tuple& args) override;
  Py::Object Subscript(PyObject* key) override;
  PyCxx_ssize_t Length() override { return List().Count(); }
  std::string Repr() override { return "<Veltrax Fonts: " + std::to_string(List().Count()) + ">"; }

  // Methods, in the order of kVeltraxMethods.
  Py::Object Close(const Py::Tuple& a);
  Py::Object Open(const Py::Tuple& a);
  Py::Object Save(const Py::Tuple& a);
  Py::Object Add(const Py::Tuple& a);
  Py::Object UpdateFont(const Py::Tuple& a);
  Py::Object UpdateGlyph(const Py::Tuple& a);
  Py::Object UpdateOptions(const Py::Tuple& a);
  Py::Object SetFontWindow(const Py::Tuple& a);
  Py::Object EditGlyph(const Py::Tuple& a);
  Py::Object CallCommand(const Py::Tuple& a);
  Py::Object Selected(const Py::Tuple& a);
  Py::Object Select(const Py::Tuple& a);
  Py::Object Unselect(const Py::Tuple& a);
  Py::Object Message(const Py::Tuple& a);
  Py::Object ScreenToGlyph(const Py::Tuple& a);
  Py::Object GlyphToScreen(const Py::Tuple& a);
  Py::Object UpdateRect(const Py::Tuple& a);
  Py::Object HitContour(const Py::Tuple& a);
  Py::Object GetCanvas(const Py::Tuple& a);
  Py::Object GetConvert(const Py::Tuple& a);
  Py::Object BeginProgress(const Py::Tuple& a);
  Py::Object EndProgress(const Py::Tuple& a);
  Py::Object TickProgress(const Py::Tuple& a);
  Py::Object Random(const Py::Tuple& a);
  Py::Object TransformGlyph(const Py::Tuple& a);
  Py::Object LoadNamFile(const Py::Tuple& a);
  Py::Object GetFileName(const Py::Tuple& a);
  Py::Object GetPathName(const Py::Tuple& a);
  Py::Object ForSelected(const Py::Tuple& a);
  Py::Object OpenFont(const Py::Tuple& a);
  Py::Object GenerateFont(const Py::Tuple& a);
  Py::Object SetCurrentFont(const Py::Tuple&) { return Py::None(); }
  Py::Object Lock(const Py::Tuple& a);
  Py::Object SetUndo(const Py::Tuple& a);
};

using AppMethod = Py::Object (VeltraxApp::*)(const Py::Tuple&);

// The position in this table is the method's number, so a method added to or moved in
// kVeltraxMethods needs the same change here. Too many entries do not compile, but too few leave
// null pointers at the end.
Py::Object VeltraxApp::Call(VX_Veltrax&, size_t method, const Py::Tuple& args) {
  // In the order of kVeltraxMethods.
  static const std::array<AppMethod, kVeltraxMethodCount> kMethods = {
      &VeltraxApp::Close,          &VeltraxApp::Open,        &VeltraxApp::Save,          &VeltraxApp::Add,
      &VeltraxApp::UpdateFont,     &VeltraxApp::UpdateGlyph, &VeltraxApp::UpdateOptions, &VeltraxApp::SetFontWindow,
      &VeltraxApp::EditGlyph,      &VeltraxApp::CallCommand, &VeltraxApp::Selected,      &VeltraxApp::Select,
      &VeltraxApp::Unselect,       &VeltraxApp::Message,     &VeltraxApp::ScreenToGlyph, &VeltraxApp::GlyphToScreen,
      &VeltraxApp::UpdateRect,     &VeltraxApp::HitContour,  &VeltraxApp::GetCanvas,     &VeltraxApp::GetConvert,
      &VeltraxApp::BeginProgress,  &VeltraxApp::EndProgress, &VeltraxApp::TickProgress,  &VeltraxApp::Random,
      &VeltraxApp::TransformGlyph, &VeltraxApp::LoadNamFile, &VeltraxApp::GetFileName,   &VeltraxApp::GetPathName,
      &VeltraxApp::ForSelected,    &VeltraxApp::OpenFont,    &VeltraxApp::GenerateFont,  &VeltraxApp::SetCurrentFont,
      &VeltraxApp::Lock,           &VeltraxApp::SetUndo};
  // The number is checked before it indexes the table.
  if (method >= kMethods.size()) ThrowRuntime("Veltrax: no such method");
  const AppMethod m = kMethods[method];
  return (this->*m)(args);
}

Py::Object VeltraxApp::Subscript(PyObject* key) {
  // Python's bool is an int, so True selects font 1. Other numbers, such as a float, raise a
  // different error from values that are not numbers.
  if (!PyLong_Check(key)) {
    if (IsNumber(key)) ThrowType(kCxxTypeError);
    ThrowRuntime("Veltrax supports only Int as a subscript");
  }
  const long i = PyLong_AsLong(key);
  // An integer too large for a long comes back as -1 with an error pending, so the error has to be
  // looked at before the range test hides it.
  if (PyErr_Occurred()) ThrowPending();
  // Negative subscripts do not count from the end as they do in a Python list; they are out of
  // range like any other bad index.
  if (i < 0 || i >= List().Count() || !List().GetFont(int(i)))
    ThrowIndex("Internal error: There are no fonts with the specified indexes");
  return VX_Font::Own(VX_Font::NewAttached(List().GetFont(int(i))));
}

// ---- attributes ----

bool VeltraxApp::GetAttr(VX_Veltrax&, const std::string& n, Py::Object& out) {
  FMAIN* frame = AfxGetMainFrame();
  if (n == "customdict") {
    OPTIONS* o = AfxGetOptions();
    // A missing dictionary and a stored asterisk both read as an empty text.
    const char* text = o && o->CustomDict && std::strcmp(o->CustomDict, "*") != 0 ? o->CustomDict : "";
    out = LoadCustomDict(text);
  } else if (n == "output") {
    if (!frame) {
      out = Py::None();
    } else {
      std::string text;
      // Every line gets its own newline, the last one too, so lines a and b read as a, newline, b,
      // newline.
      for (const std::string& line : frame->OutputLines()) text += line + "\n";
      out = TextToObject(text);
    }
  } else if (n == "preview") {
    // The answer is a heap buffer that this call has to release with free(). It is copied into the
    // result first, and a null answer passes through both steps.
    auto* text = reinterpret_cast<char*>(AskMainFrame(kQueryPreviewText, 0));
    out = TextToObject(text ? std::string(text).substr(0, kPreviewTextBytes - 1) : "");
    std::free(text);
  } else if (n == "namfilename") {
    CProfileStore* store = AfxGetProfileStore();
    // The temporary string returned by GetString lives until the end of the whole statement, long
    // enough for TextToObject to read it.
    out = TextToObject(store ? store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str() : "STANDARD.NAM");
  } else if (n == "commonpath" || n == "sharedpath") {
    out = FolderObject(3);
  } else if (n == "userpath") {
    out = FolderObject(0);
  } else if (n == "usercommonpath") {
    out = FolderObject(2);
  } else if (n == "path") {
    out = FolderObject(1);
  } else if (n == "buildnumber") {
    out = Int(kBuildNumber);
  } else if (n == "productnumber") {
    out = Int(0);
  } else if (n == "version") {
    out = TextToObject("5.1.4/Mac(Build " + std::to_string(kBuildNumber) + ")");
  } else if (n == "showstatus") {
    out = Int(List().interactive);
  } else if (n == "count") {
    out = Int(List().Count());
  } else if (n == "count_selected") {
    out = Int(long(AskMainFrame(16, 0)));
  } else if (n == "ifont") {
    out = Int(CurrentFontIndex());
  } else if (n == "ifontslist") {
    out = Int(long(AskMainFrame(15, 0)));
  } else if (n == "font") {
    FONT* f = CurrentFont();
    out = f ? VX_Font::Own(VX_Font::NewAttached(f)) : Py::None();
  } else if (n == "mainwindow") {
    // The window's address is handed out as a plain integer; it keeps nothing alive.
    out = Py::Object(PyLong_FromVoidPtr(AfxGetMainWnd()), true);
  } else if (n == "window") {
    AFXMDIWindow* w = ActiveDocument();
    out = w ? Py::Object(PyLong_FromVoidPtr(w), true) : Py::None();
  } else if (n == "metricswindow") {
    out = Int(ActiveMetricsWindow() ? 1 : 0);
  } else if (n == "metricspreview") {
    FPREVIEW* m = ActiveMetricsWindow();
    // The text is limited to 4094 bytes; without a metrics window the answer is None, not an empty
    // string.
    out = m ? TextToObject(m->MetricsText().substr(0, 4094)) : Py::None();
  } else if (n == "metricsmode") {
    FPREVIEW* m = ActiveMetricsWindow();
    out = m ? Int(m->Mode()) : Py::None();
  } else if (n == "metricssize") {
    FPREVIEW* m = ActiveMetricsWindow();
    out = m && m->view ? Int(m->view->previewSize) : Py::None();
  } else if (n == "metricsid") {
    out = MetricsPair();
  } else if (n == "layer" || n == "master") {
    AFXMDIWindow* w = ActiveDocument();
    out = w ? Int(long(w->SendMessage(kMsgQueryMaster, 0, 0))) : Py::None();
  } else if (n == "delta" || n == "scale") {
    AFXMDIWindow* w = ActiveDocument();
    FGEDIT* g = ActiveGlyphWindow();
    // Three cases are told apart: None without any window, a zero point for a window that has no
    // glyph canvas, and the values of the view map otherwise.
    if (!w) {
      out = Py::None();
    } else if (!g || !g->canvas) {
      out = NewPoint32(0, 0);
    } else if (n == "delta") {
      out = NewPoint32(g->canvas->viewMap.originX, g->canvas->viewMap.originY);
    } else {
      // NewPoint32 holds whole numbers, which would lose the fraction of a scale, so this point is
      // filled through SetX and SetY.
      auto* p = new VX_Point;
      p->SetX(g->canvas->viewMap.scaleX);
      p->SetY(g->canvas->viewMap.scaleY);
      out = VX_Point::Own(p);
    }
  } else if (n == "filename") {
    out = TextToObject(ExecutableName());
  } else if (n == "glyph") {
    FONT* f = CurrentFont();
    const int32_t g = CurrentGlyph();
    // The glyph number comes from the main frame and the font from the list, so the number is
    // tested against this font, and an empty slot counts as no glyph.
    if (!f || g < 0 || g >= f->GlyphCount() || !f->glyphs->data[g]) {
      out = Py::None();
    } else {
      Py::Object parent = VX_Font::Own(VX_Font::NewAttached(f));
      out = Py::Object(VX_Glyph::NewAttached(parent.ptr(), f, g), true);
    }
  } else if (n == "iglyph") {
    out = Int(CurrentGlyph());
  } else if (n == "tablet_active") {
    // The main frame supports the tablet from its creation.
    out = Int(frame && AfxCurrentMouseEvent().tabletProximity ? 1 : 0);
  } else if (n == "tablet_pressure") {
    out = Int(AfxCurrentMouseEvent().tabletPressure);
  } else if (n == "tobject" || n == "iobject") {
    const long v = long(AskMainFrame(n == "tobject" ? 1005 : 1006, 0));
    // Any negative answer is reported as -1, so scripts have one value to test for.
    out = Int(v < 0 ? -1 : v);
  } else {
    return false;
  }
  return true;
}

bool VeltraxApp::SetAttr(VX_Veltrax&, const std::string& n, PyObject* v) {
  if (n == "customdict") {
    if (!PyDict_Check(v)) ThrowRuntime("Only dictionary object can be assigned to \"customdict\"");
    // The dictionary is turned into text before the options are touched, so a value that cannot be
    // written leaves the old setting in place.
    std::string text = DumpCustomDict(Py::Object(v));
    OPTIONS* o = AfxGetOptions();
    if (!o) ThrowRuntime("Options are not available: the preferences are not loaded");
    // The copy is complete before the old text is deleted. It is made with new[] because the next
    // assignment releases it with delete[].
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    delete[] o->CustomDict;
    o->CustomDict = copy;
  } else if (n == "output") {
    // The value is converted even when there is no main frame, so a wrong type fails the same way
    // in both cases.
    std::string text = TextFromObject(v);
    if (FMAIN* frame = AfxGetMainFrame()) {
      frame->ClearOutput();
      // The panel shows whole lines: the last one is ended.
      if (!text.empty() && text.back() != '\n') text += '\n';
      frame->AppendOutputText(text);
    }
  } else if (n == "preview") {
    std::string text = TextFromObject(v);
    // The message carries a bare pointer to a local string that ends with this branch, so the
    // receiver has to copy what it wants to keep.
    Send(kMsgFrameSetting, 103, reinterpret_cast<LPARAM>(text.c_str()));
  } else if (n == "namfilename") {
    std::string name = TextFromObject(v);
    CSharedFilesMgr* m = AfxGetSharedFilesMgr();
    char path[1024];
    // The name must resolve to a file in the Mapping folder before it is stored; otherwise the
    // earlier setting stays.
    if (!m || m->GetDomainPath("Mapping", name.c_str(), path, sizeof path, 0) != noErr)
      ThrowRuntime(".nam file doesn't exist: namfilename");
    if (CProfileStore* store = AfxGetProfileStore()) store->WriteString("Options", "NamesFileName", name.c_str());
  } else if (n == "showstatus") {
    List().interactive = PlainInt(v);
  } else if (n == "ifont") {
    Send(kMsgSetFontIndex, WPARAM(PlainInt(v)), 0);
  } else if (n == "metricspreview") {
    if (FPREVIEW* m = ActiveMetricsWindow()) m->SetMetricsText(TextFromObject(v));
  } else if (n == "metricssize") {
    if (FPREVIEW* m = ActiveMetricsWindow()) m->SendMessage(kMsgPanelCommand, 2037, LPARAM(PlainInt(v)));
  } else if (n == "metricsmode") {
    if (FPREVIEW* m = ActiveMetricsWindow()) m->SetMode(PlainInt(v));
  } else if (n == "layer" || n == "master") {
    const int32_t layer = PlainInt(v);
    // Without a window the assignment is ignored, though the value has already been checked to be
    // a number.
    if (AFXMDIWindow* w = ActiveDocument()) w->SendMessage(kMsgSetMaster, 0, LPARAM(layer));
  } else if (n == "delta" || n == "scale") {
    FGEDIT* g = ActiveGlyphWindow();
    // With no glyph canvas the assignment counts as done, and this comes before the type check, so
    // even a value that is not a Point passes silently.
    if (!g || !g->canvas) return true;
    VX_Point* p = VX_Point::FromPyObject(v, "Point is expected to be assigned to \"" + n + "\" property.");
    VIEWMAP& map = g->canvas->viewMap;
    if (n == "delta") {
      map.originX = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
      map.originY = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
    } else {
      map.scaleX = p->X();
      map.scaleY = p->Y();
    }
  } else if (n == "iglyph") {
    FONT* f = CurrentFont();
    int32_t index = -1;
    if (PyLong_Check(v) || IsNumber(v)) {
      index = PlainInt(v);
    } else if (IsText(v) || VX_Uni::Cast(v)) {
      // The type was tested by the branch, so the flag needs no look here. A name or Unicode
      // without a glyph leaves index at -1, which is sent on as it is.
      bool known = true;
      index = GlyphNamedBy(f, v, &known);
    } else {
      ThrowRuntime("Only name, index or Unicode can be used to assign iglyph");
    }
    Send(kMsgSelectGlyph, WPARAM(index), 0);
  } else if (n == "capture") {
    AFXMDIWindow* w = ActiveDocument();
    // The two failures are kept apart so that the script learns whether it has no window at all or
    // the wrong kind.
    if (!w) ThrowRuntime("No window is opened: capture");
    if (KindOf(w) != kGlyphWindowKind) ThrowRuntime("Current window is not Glyph window");
    // A number other than 0 gives the glyph window's canvas the mouse; 0
    // lets it go; anything else is ignored.
    if (IsNumber(v)) {
      FGEDIT* g = ActiveGlyphWindow();
      if (PlainInt(v) != 0 && g && g->canvas)
        g->canvas->SetCapture();
      else if (PlainInt(v) == 0)
        AFXHost::ReleaseCapture();
    }
  } else if (n == "tablet_active" || n == "tablet_pressure" || n == "window") {
    // Listed as settable, but the system decides them.
  } else {
    return false;
  }
  return true;
}

// ---- document methods ----

Py::Object VeltraxApp::Close(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.close()");
  if (!IsNumber(Arg(a, 0))) Usage("Incorrect argument type, expecting Int: Veltrax.close()");
  // The index is not compared with the list here; it goes to the main window as given.
  Send(kMsgCloseFont, WPARAM(Number(Arg(a, 0))), 1);
  return Py::None();
}

Py::Object VeltraxApp::Open(const Py::Tuple& a) {
  if (a.size() != 1 && a.size() != 2) Usage("Incorrect # of args to: Veltrax.Open(String filename)");
  const std::string path = PathArg(Arg(a, 0), "String is expected in arg 1: Veltrax.Open(String filename)");
  int32_t flags = 0;
  // Just the lowest bit of the second argument counts, so 3 acts as 1 and 2 as 0. A second
  // argument that is not a number is ignored without an error.
  if (a.size() == 2 && IsNumber(Arg(a, 1))) flags = Number(Arg(a, 1)) & 1;
  // Lives until the method returns, so the list stays quiet while the message is handled. The path
  // pointer in that message is good for the same time.
  QuietList quiet;
  Send(kMsgOpenDocument, WPARAM(flags), reinterpret_cast<LPARAM>(path.c_str()));
  return Py::None();
}

// The generate procedure's answer for a font of the list, or -1.
int GenerateListFont(int32_t index, const std::string& path, int32_t format) {
  if (index < 0 || index >= List().Count()) return -1;
  QuietList quiet;
  // Formats 20 and 21 set the third argument to 1. GenerateFont applies the same rule to a font
  // object, so a change has to be made in both places.
  return List().GenerateFont(index, path.c_str(), format == 20 || format == 21 ? 1 : 0, format);
}

Py::Object VeltraxApp::Save(const Py::Tuple& a) {
  const int32_t current = CurrentFontIndex();
  int32_t index = current;
  std::string path;
  if (a.size() == 1) {
    path = PathArg(Arg(a, 0), "String is expected in arg 1: Veltrax.Save(String filename)");
  } else if (a.size() == 2) {
    // The two arguments may come in either order, and the type of the first one decides. With a
    // single argument the current font is saved.
    if (IsNumber(Arg(a, 0))) {
      path = PathArg(Arg(a, 1), "String is expected in arg 2: Veltrax.Save(Int fontindex, String filename)");
      index = Number(Arg(a, 0));
    } else {
      path = PathArg(Arg(a, 0), "Number or String is expected in arg 1: Veltrax.Save(arg1, arg2)");
      if (!IsNumber(Arg(a, 1))) Usage("Number is expected in arg 2: Veltrax.Save(String filename, Int fontindex)");
      index = Number(Arg(a, 1));
    }
  } else {
    Usage("Incorrect # of args to: Veltrax.save(String filename)");
  }
  // The writer's answer: 0 when written, -1 for no such font, else its
  // failure code.
  const int result = index < 0 || index >= List().Count() ? -1 : List().GenerateFont(index, path.c_str(), 0, 0);
  return Int(result);
}

Py::Object VeltraxApp::Add(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.Add(String filename)");
  VX_Font* f = VX_Font::FromPyObject(Arg(a, 0), "Font is expected in arg 1: Veltrax.Add(Font font)");
  // A wrapper that does not own its font refers to one the application already holds, and adding
  // that would give the same font two owners.
  if (!f->Owns()) Usage("It is not possible to Add font obtained from Veltrax: Veltrax.Add(Font font)");
  // From here until the message is handled this local pointer is the one hold on the font. The
  // mapping of cells is done first so that the receiver gets a font ready to show.
  FONT* font = f->GiveAway();
  font->MapCellsByEncoding();
  Send(kMsgPanelCommand, 2017, reinterpret_cast<LPARAM>(font));
  return Py::None();
}

Py::Object VeltraxApp::UpdateFont(const Py::Tuple& a) {
  int32_t index = CurrentFontIndex();
  if (a.size() == 1) {
    if (!IsNumber(Arg(a, 0))) Usage("Number is expected in arg 1: Veltrax.UpdateFont(Int fontindex)");
    index = Number(Arg(a, 0));
  } else if (a.size() > 1) {
    Usage("Incorrect # of args to: Veltrax.UpdateFont()");
  }
  // A negative index stands for the current font. With three fonts open, index 5 finds none: the
  // class update is skipped, yet the change message below still goes out with 5.
  FONT* font = index < 0 ? CurrentFont() : (index < List().Count() ? List().GetFont(index) : nullptr);
  if (font) font->UpdateKeyGlyphClasses();
  Send(kMsgFontChanged, WPARAM(index), 2);
  if (index >= 0 && font && font->encodingId == 0) Send(kMsgFrameSetting, 24, LPARAM(index));
  return Py::None();
}

Py::Object VeltraxApp::UpdateGlyph(const Py::Tuple& a) {
  int32_t index = CurrentGlyph();
  if (a.size() == 1) {
    if (!IsNumber(Arg(a, 0))) Usage("Number is expected in arg 1: Veltrax.UpdateGlyph(Int glyphindex)");
    index = Number(Arg(a, 0));
  } else if (a.size() > 1) {
    Usage("Incorrect # of args to: Veltrax.UpdateGlyph()");
  }
  FONT* font = CurrentFont();
  // The glyph's derived data is refreshed just when the slot exists.
  if (font && index >= 0 && index < font->GlyphCount() && font->glyphs->data[index]) {
    GLYPH* g = font->glyphs->data[index];
    g->UpdateHintReplaceFlags();
    g->CompareWithMask();
  }
  // Sent in any case, so the receiver has to cope with index -1 and with a null font.
  Send(kMsgFontGlyphChanged, WPARAM(index), reinterpret_cast<LPARAM>(font));
  return Py::None();
}

Py::Object VeltraxApp::UpdateOptions(const Py::Tuple&) {
  Send(kMsgRefreshAll, 0, 0);
  // Handlers of the refresh may leave a Python error pending. It is raised here, because returning
  // a normal result with an error set breaks the interpreter's rules.
  if (PyErr_Occurred()) ThrowPending();
  return Py::None();
}

Py::Object VeltraxApp::SetUndo(const Py::Tuple& a) {
  int32_t index = CurrentGlyph();
  if (a.size() == 1) {
    // Without an argument the step is taken for the current glyph.
    if (!IsNumber(Arg(a, 0))) Usage("Number is expected in arg 1: Veltrax.SetUndo(Int glyphindex)");
    index = Number(Arg(a, 0));
  } else if (a.size() > 1) {
    Usage("Incorrect # of args to: Veltrax.saveundo()");
  }
  // The step goes into the history of the script's font, which is marked
  // modified; an index outside the font only marks it.
  if (FONT* font = CurrentFont()) GLYPHCHANGE::Begin(font, index >= 0 && index < font->GlyphCount() ? index : -1);
  return Py::None();
}

Py::Object VeltraxApp::OpenFont(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.OpenFont(String filename)");
  const std::string path = PathArg(Arg(a, 0), "String is expected in arg 1: Veltrax.OpenFont(String filename)");
  int code = 0;
  FONT* font = nullptr;
  {
    // The inner block ends the quiet period as soon as the file has been read.
    QuietList quiet;
    font = List().ReadFontFile(path.c_str(), &code, -1, 0);
  }
  if (!font) return Py::None();
  // The font belongs to this call until the wrapper takes it, so one that arrives together with an
  // error code is deleted here. Scripts see both kinds of failure as None.
  if (code != 0) {
    delete font;
    return Py::None();
  }
  return VX_Font::Own(new VX_Font(font));
}

Py::Object VeltraxApp::GenerateFont(const Py::Tuple& a) {
  if (a.size() != 2 && a.size() != 3) Usage(std::string("Incorrect # of args to:\n") + kGenerateUsage);
  // Counts from the end: with two arguments the format is at 0 and the path at 1; with three they
  // are at 1 and 2, behind the font.
  const size_t first = a.size() - 2;
  VX_Font* given = nullptr;
  int32_t index = CurrentFontIndex();
  if (a.size() == 3) {
    // The first of three arguments may be a Font object or an index into the list. A non-null
    // pointer here means that the index is not used at all.
    given = VX_Font::Cast(Arg(a, 0));
    if (!given) {
      if (!IsNumber(Arg(a, 0))) Usage(std::string("Number is expected in arg 1:\n") + kGenerateUsage);
      index = Number(Arg(a, 0));
    }
  }
  if (!IsNumber(Arg(a, first))) Usage(std::string("Number is expected as format:\n") + kGenerateUsage);
  const std::string path =
      PathArg(Arg(a, first + 1), std::string("String is expected as pathname:\n") + kGenerateUsage);
  const int32_t format = Number(Arg(a, first));
  // Formats outside this set stop here with a usage error and never reach the generate procedure.
  switch (format) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 20:
    case 21:
    case 23:
    case 30:
    case 31:
      break;
    default:
      Usage(std::string("Wrong format argument:\n") + kGenerateUsage);
  }
  // Catches a negative index, which is also what an empty list gives. An index past the end is
  // answered with -1 by GenerateListFont().
  if (!given && index < 0) Usage(std::string("Wrong index argument:\n") + kGenerateUsage);
  // Every format, the suitcases included, goes through the generate
  // procedure, whose answer the script gets.
  if (given) {
    QuietList quiet;
    // The font is passed by address, so it need not be in the open-font list.
    return Int(List().GenerateFontFile(&given->Font(), path.c_str(), format == 20 || format == 21 ? 1 : 0, format, -1));
  }
  return Int(GenerateListFont(index, path, format));
}

Py::Object VeltraxApp::Lock(const Py::Tuple& a) {
  int32_t lock = 1;
  if (a.size() == 1) {
    if (!IsNumber(Arg(a, 0))) Usage("Number or boolean is expected in arg 1: Veltrax.Lock(Bool lock)");
    // Any number other than 0 becomes 1. Without an argument the call locks, so releasing needs an
    // explicit 0 or False.
    lock = Number(Arg(a, 0)) != 0;
  } else if (a.size() > 1) {
    Usage("Incorrect # of args to: Veltrax.Lock(Bool lock)");
  }
  Send(kMsgBusyLock, WPARAM(lock), 0);
  return Py::None();
}

// ---- selection and commands ----

Py::Object VeltraxApp::Selected(const Py::Tuple& a) {
  if (a.size() > 1) Usage("Incorrect # of args to: Veltrax.Selected()");
  int32_t index = CurrentGlyph();
  if (a.size() == 1) {
    if (!IsNumber(Arg(a, 0))) Usage("Number is expected in arg 1: Veltrax.Selected(Int glyphindex)");
    index = Number(Arg(a, 0));
  }
  // With no font open the frame is not asked, and the answer is 0.
  return Int(CurrentFont() && AskMainFrame(1007, index) ? 1 : 0);
}

Py::Object VeltraxApp::Select(const Py::Tuple& a) {
  FONT* font = CurrentFont();
  if (!font) Usage("No font is available to perform operation: Veltrax.Select()");
  if (a.size() != 1 && a.size() != 2) Usage("Incorrect # of args to: Veltrax.Select()");
  bool deselect = false;
  if (a.size() == 2) {
    if (!IsNumber(Arg(a, 1))) Usage("Incorrect type of second argument of: Veltrax.Select(...)");
    // Just a second argument of 0 deselects; leaving it out selects.
    deselect = Number(Arg(a, 1)) == 0;
  }
  bool known = true;
  const int32_t index = GlyphNamedBy(font, Arg(a, 0), &known);
  if (!known) Usage("Incorrect value type in a parameter: Veltrax.Select(...)");
  // An index past the glyphs names no cell.
  if (index >= 0 && index < font->GlyphCount())
    Send(kMsgFrameSetting, kSettingSelectCell, SelectCellValue(index, deselect));
  return Py::None();
}

Py::Object VeltraxApp::Unselect(const Py::Tuple&) {
  if (!CurrentFont()) Usage("No font is available to perform operation: Veltrax.Unselect()");
  // A single message for all cells takes the place of a walk over the glyphs.
  Send(kMsgFrameSetting, kSettingSelectCell, kAllCells);
  return Py::None();
}

Py::Object VeltraxApp::ForSelected(const Py::Tuple& a) {
  FONT* font = CurrentFont();
  if (!font) return Py::None();
  if (a.size() != 1 && a.size() != 2)
    Usage("Incorrect # of args to:\n Font.ForSelected(String name)\n Font.ForSelected(Int unicode)");
  // A second argument other than 0 makes the walk visit every glyph. Otherwise it visits the
  // selected ones and the current one, selected or not.
  const int32_t all = a.size() == 2 ? Number(Arg(a, 1)) : 0;
  Py::Object fontObject = VX_Font::Own(VX_Font::NewAttached(font));
  PyObject* function = Arg(a, 0);
  if (!PyCallable_Check(function))
    Usage(
        "Function(Font, Glyph, Index) is expected as argument:\n Veltrax.ForSelected(Function)\n "
        "Veltrax.ForSelected(Function)");
  // Taken once before the walk, so a function that makes another glyph current does not change
  // which unselected glyph is included.
  const int32_t current = CurrentGlyph();
  const int32_t fontIndex = CurrentFontIndex();
  // The walk goes on while this is 1. A returned integer other than 1 ends it, so False stops and
  // True continues; None and other types leave it at 1.
  long code = 1;
  for (int32_t i = 0; code == 1; ++i) {
    // The walk ends when the function closed the font or made another
    // one current: it never touches a font that is no longer open.
    if (CurrentFont() != font || CurrentFontIndex() != fontIndex || i >= font->GlyphCount()) break;
    const bool selected = AskMainFrame(1007, i) != 0;
    if (!all && !selected && i != current) continue;
    Py::Object glyph(VX_Glyph::NewAttached(fontObject.ptr(), font, i), true);
    // The tuple holds its own references to the three arguments and drops them at the end of each
    // round. All rounds share one font object.
    Py::Tuple args(3);
    args[0] = fontObject;
    args[1] = glyph;
    args[2] = Int(i);
    PyObject* r = PyObject_CallObject(function, args.ptr());
    code = 1;
    if (!r) {
      // An exception in the function is printed and the walk continues with the next glyph, since
      // code is still 1.
      PyErr_PrintEx(0);
    } else {
      if (PyLong_Check(r)) code = PyLong_AsLong(r);
      Py_DECREF(r);
    }
    // Clears what the conversion of a too large return value may have left, so the next call
    // starts without a pending error.
    PyErr_Clear();
    // Shows what the function printed after each glyph instead of at the end of a long walk.
    FlushScriptOutput();
  }
  return Py::None();
}

Py::Object VeltraxApp::CallCommand(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.callcommand()");
  // Commands are 16 bits wide, so 65636 runs command 100.
  const uint32_t id = uint32_t(Number(Arg(a, 0))) & 0xFFFF;
  // The main window is asked first, and the panels get the command just when its answer is zero.
  if (!Send(WM_COMMAND, WPARAM(id), 0)) Send(kMsgRouteToPanels, WPARAM(id), 0);
  return Py::None();
}

// ---- windows and coordinates ----

Py::Object VeltraxApp::SetFontWindow(const Py::Tuple& a) {
  if (a.size() != 2 && a.size() != 3) Usage("Incorrect # of args to: Veltrax.Veltrax.SetFontWindow()");
  int32_t state = 0;
  if (a.size() == 3) {
    if (!IsNumber(Arg(a, 2)))
      Usage("Bool is expected in arg 3: Veltrax.SetFontWindow(Int fontindex, Rect position, Int state)");
    state = Number(Arg(a, 2));
  }
  if (!IsNumber(Arg(a, 0)))
    Usage("Number is expected in arg 1: Veltrax.SetFontWindow(Int fontindex, Rect position, Int state)");
  int32_t index = Number(Arg(a, 0));
  VX_Rect* r = VX_Rect::FromPyObject(
      Arg(a, 1), "Rect type is expected in arg 2: Veltrax.SetFontWindow(Int fontindex, Rect position, Int state)");
  // Any negative index means the current font.
  if (index < 0) index = CurrentFontIndex();
  auto* w = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryFontWindow, index));
  if (!w) return Py::None();
  // The rectangle has 16-bit fields. A coordinate of 40000 is held at 32767, where a plain cast
  // would wrap it to -25536.
  const auto Clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
  // The fields run top, left, bottom, right, so each corner gives its y before its x, and the ll
  // corner supplies the top and left.
  w->MoveWindow(Rect{Clamp16(r->ll().IY()), Clamp16(r->ll().IX()), Clamp16(r->ur().IY()), Clamp16(r->ur().IX())});
  // A missing third argument leaves state at 0, which takes the last branch like any other value
  // besides 1 and 2.
  w->ShowWindow(state == 1 ? 2 : state == 2 ? 3 : 9);
  return Py::None();
}

Py::Object VeltraxApp::EditGlyph(const Py::Tuple& a) {
  if (a.size() > 1) Usage("Incorrect # of args to: Veltrax.EditGlyph()");
  int32_t index = CurrentGlyph();
  if (a.size() == 1) {
    if (!IsNumber(Arg(a, 0))) Usage("Number is expected in arg 1: Veltrax.EditGlyph(Int fontindex)");
    index = Number(Arg(a, 0));
  }
  // Without a font, or for a glyph the font lacks, nothing opens.
  FONT* font = CurrentFont();
  // The glyph number is tested against the font here, because the message below carries nothing
  // but indexes.
  if (!font || index < 0 || index >= font->GlyphCount()) return Py::None();
  Send(kMsgOpenGlyphWindow, WPARAM(index), LPARAM(CurrentFontIndex()));
  return Py::None();
}

// The active glyph window's canvas, with the method's messages.
CEditWnd* GlyphCanvas(const char* noWindow, const char* notGlyph) {
  // Either returns a canvas or throws, so callers use the result without a null test. The first
  // text is for having no window, the second for a window of another kind or one whose canvas is
  // missing.
  AFXMDIWindow* w = ActiveDocument();
  if (!w) ThrowRuntime(noWindow);
  FGEDIT* g = KindOf(w) == kGlyphWindowKind ? dynamic_cast<FGEDIT*>(w) : nullptr;
  if (!g || !g->canvas) ThrowRuntime(notGlyph);
  return g->canvas;
}

Py::Object VeltraxApp::ScreenToGlyph(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.ScreenToGlyph()");
  int32_t x, y;
  // The argument is checked before the window, so a wrong type is reported even when no window is
  // open.
  PointArg(Arg(a, 0), "Point type is expected in arg 1: Veltrax.ScreenToGlyph(Point)", &x, &y);
  CEditWnd* c = GlyphCanvas("No window is opened: Veltrax.ScreenToGlyph(Point)",
                            "Current window is not Glyph window: Veltrax.ScreenToGlyph()");
  LONGPOINT p = c->viewMap.ToFontXY(x, y);
  return NewPoint32(p.x, p.y);
}

Py::Object VeltraxApp::GlyphToScreen(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.GlyphToScreen()");
  int32_t x, y;
  PointArg(Arg(a, 0), "Point type is expected in arg 1: Veltrax.GlyphToScreen(Point)", &x, &y);
  CEditWnd* c = GlyphCanvas("No window is opened: Veltrax.GlyphToScreen(Point)",
                            "Current window is not Glyph window: Veltrax.GlyphToScreen(Point)");
  // The opposite direction of ScreenToGlyph, through the same view map; the result is a point of
  // whole numbers.
  LONGPOINT p = c->viewMap.ToDeviceXY(x, y);
  return NewPoint32(p.x, p.y);
}

Py::Object VeltraxApp::UpdateRect(const Py::Tuple& a) {
  if (a.size() < 1 || a.size() > 3) Usage("Incorrect # of args to: Veltrax.UpdateRect()");
  const int32_t fontUnits = a.size() > 2 ? Number(Arg(a, 2)) : 0;
  const int32_t now = a.size() > 1 ? Number(Arg(a, 1)) : 0;
  VX_Rect* r = VX_Rect::FromPyObject(Arg(a, 0), "Rect type is expected in arg 1: Veltrax.UpdateRect(Point)");
  CEditWnd* c = GlyphCanvas("No window is opened: Veltrax.UpdateRect(Point)",
                            "Current window is not Glyph window: Veltrax.UpdateRect(Point)");
  // The corners of the Rect may come in any order, so the smaller and larger values are sorted out
  // first.
  int32_t l = std::min(r->ll().IX(), r->ur().IX()), rr = std::max(r->ll().IX(), r->ur().IX());
  int32_t t = std::min(r->ll().IY(), r->ur().IY()), b = std::max(r->ll().IY(), r->ur().IY());
  if (fontUnits) {
    LONGPOINT p = c->viewMap.ToDeviceXY(l, t), q = c->viewMap.ToDeviceXY(rr, b);
    // The view map may reverse an axis, which would turn top and bottom round, so the mapped
    // corners are sorted again.
    l = std::min(p.x, q.x), rr = std::max(p.x, q.x), t = std::min(p.y, q.y), b = std::max(p.y, q.y);
  }
  // Canvas pixels count from the view's top left; the window marks port
  // coordinates.
  Rect frame{0, 0, 0, 0};
  // Without a pane the frame stays at zero and the coordinates are used without an offset.
  if (LPane* pane = c->GetPane()) pane->CalcPortFrameRect(frame);
  const auto At = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
  // The area grows by 11 pixels on each side. With the frame's left at 100, l = 50 and rr = 80, it
  // runs from 139 to 191. The sums are made in 32 bits and held to the 16-bit range at the end.
  const Rect area{At(frame.top + t - 11), At(frame.left + l - 11), At(frame.top + b + 11), At(frame.left + rr + 11)};
  c->InvalidateRect(&area);
  // Without the second argument the area is just marked, and it is painted when the window next
  // updates.
  if (now) c->UpdateWindow();
  return Py::None();
}

Py::Object VeltraxApp::HitContour(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.HitContour()");
  int32_t x, y;
  PointArg(Arg(a, 0), "Point type is expected in arg 1: Veltrax.HitContour(Point)", &x, &y);
  CEditWnd* c = GlyphCanvas("No window is opened: Veltrax.HitContour(Point)",
                            "Current window is not Glyph window: Veltrax.HitContour(Point)");
  // A canvas can exist without a glyph, and then there is nothing to hit.
  if (!c->glyph) return Py::None();
  int part = -1;
  double t = 1.0;
  // The leading colons pick the free function. The point is packed into two 16-bit halves, so
  // coordinates have to fit that range. A negative node means no hit and becomes None; otherwise
  // the script gets node, part and t.
  const int node = ::HitTest(c->glyph, &c->drawParams, 3, PackShortPoint(int16_t(x), int16_t(y)),
                             kHitNodes | kHitSegments, &part, &t, -1);
  if (node < 0) return Py::None();
  Py::Tuple result(3);
  result[0] = Int(node);
  result[1] = Int(part);
  result[2] = Py::Float(t);
  return result;
}

Py::Object VeltraxApp::GetCanvas(const Py::Tuple&) {
  CEditWnd* c = GlyphCanvas("No window is opened: Veltrax.GetCanvas()",
                            "Current window is not Glyph window: Veltrax.GetCanvas()");
  LPane* pane = c->GetPane();
  // The drawing context is made on the pane, so both the pane and its port have to exist first.
  if (!pane || !pane->GetMacPort()) ThrowRuntime("Current window is not Glyph window: Veltrax.GetCanvas()");
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  // The canvas ends with the window.
  return VX_Canvas::Own(new VX_Canvas(dc, c));
}

Py::Object VeltraxApp::GetConvert(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.GetConvert()");
  VX_Canvas* canvas =
      VX_Canvas::FromPyObject(Arg(a, 0), "Canvas type is expected in arg 1: Veltrax.GetConvert(Canvas)");
  AFXMDIWindow* w = ActiveDocument();
  if (!w) Usage("No window is opened: Veltrax.GetConvert(Point)");
  FGEDIT* g = KindOf(w) == kGlyphWindowKind ? dynamic_cast<FGEDIT*>(w) : nullptr;
  // The canvas gets a copy of the map as it is now; after the window's delta or scale has changed,
  // the script has to call this again. With a window of another kind the canvas goes back to a
  // default map.
  canvas->Mapping() = g && g->canvas ? g->canvas->viewMap : VIEWMAP{};
  return Py::None();
}

// ---- dialogs, progress and services ----

// Walks string arguments from `from` into `slots`, testing one past them.
void StringArgs(const Py::Tuple& a, size_t from, std::string* slots, size_t count, const std::string& pattern,
                long reportBase) {
  // Slots without an argument keep the default that the caller put there. With four slots, a fifth
  // argument still has to be text although it is not stored, and a sixth is not looked at.
  for (size_t i = from; i < size_t(a.size()); ++i) {
    if (!IsText(Arg(a, i))) {
      char text[256];
      // The pattern is used as a format string, so it has to hold exactly one %ld and no other
      // conversion.
      std::snprintf(text, sizeof text, pattern.c_str(), long(i) - reportBase);
      ThrowRuntime(text);
    }
    if (i - from >= count) break;
    slots[i - from] = TextFromObject(Arg(a, i));
  }
}

Py::Object VeltraxApp::Message(const Py::Tuple& a) {
  if (a.size() == 0) Usage("Incorrect # of args to: Veltrax.Message()");
  // Declared before the dialog, so the strings outlive the box that is given pointers to them.
  std::string texts[4] = {"", "", "OK", "Cancel"};
  StringArgs(a, 0, texts, 4, "String is expected in arg %ld: Veltrax.Message(String message, ...)", 0);
  CMsgDlg box(AfxGetMainWnd(), 555);
  box.message = texts[0].c_str();
  box.headline = texts[1].c_str();
  box.okCaption = texts[2].c_str();
  box.cancelCaption = texts[3].c_str();
  // An empty caption hides its button: passing an empty fourth text leaves OK alone. A caption
  // that is left out keeps its default and its button.
  box.showOK = texts[2].empty() ? 0 : 1;
  box.showCancel = texts[3].empty() ? 0 : 1;
  // Scripts get 1 for the result 900 and 2 for any other way of closing the box.
  return Int(box.DoModal() == 900 ? 1 : 2);
}

Py::Object VeltraxApp::GetFileName(const Py::Tuple& a) {
  if (a.size() == 0) Usage("Incorrect # of args to: Veltrax.GetFileName(open_save, ...)");
  const int32_t openSave = Number(Arg(a, 0));
  std::string texts[3];
  // Starts behind the open_save number, so the second script argument fills the first slot.
  StringArgs(a, 1, texts, 3, "String is expected in arg %ld: Veltrax.GetFileName(open_save, string extension, ...)", 1);
  CFileDialogEx dialog(openSave != 0, texts[0].c_str(), texts[1].c_str(), openSave == 1 ? 0x1800 : 6, texts[2].c_str(),
                       AfxGetMainWnd());
  if (openSave == 0) {
    CRefString title;
    title.LoadString("IDS_SAVE");
    dialog.title = title.c_str();
  }
  // A cancelled dialog gives an empty string, not None.
  return TextToObject(dialog.DoModal() == 900 ? dialog.GetPathName() : "");
}

Py::Object VeltraxApp::GetPathName(const Py::Tuple& a) {
  // These defaults stand when the script gives no title or message.
  std::string texts[2] = {"Browse for folder", "Select a folder:"};
  StringArgs(a, 0, texts, 2, "String is expected in arg %ld: Veltrax.GetPathName(String title, ...)", 0);
  CDirDialog dialog;
  dialog.title = texts[0].c_str();
  dialog.message = texts[1].c_str();
  return TextToObject(dialog.DoModal() ? std::string(dialog.result.c_str()) : std::string());
}

Py::Object VeltraxApp::BeginProgress(const Py::Tuple& a) {
  if (a.size() != 1 && a.size() != 2) Usage("Incorrect # of args to: Veltrax.BeginProgress(Int)");
  // The arguments are checked before a level is opened, so a wrong call leaves nothing to close.
  // The range ends at 100 unless the script gives another end.
  const int32_t range = a.size() == 2 ? Number(Arg(a, 1)) : 100;
  if (!IsText(Arg(a, 0))) Usage("Incorrect value type in a parameter: Veltrax.BeginProgress(...)");
  std::string text = TextFromObject(Arg(a, 0));
  // At most 255 bytes, cut at a character boundary.
  if (text.size() > 255) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character takes bytes
    // 254 to 256, byte 255 is a continuation and the cut moves back to 254, which drops the
    // character whole.
    size_t cut = 255;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  CStatusDlg::Begin();
  // Counted right after Begin(), so each counted level has one to end.
  ++g_scriptProgressLevels;
  CStatusDlg::SetTitle("Running macro...");
  CStatusDlg::SetText2(text.c_str());
  CStatusDlg::SetRange(0, range);
  return Py::None();
}

Py::Object VeltraxApp::EndProgress(const Py::Tuple&) {
  // A call without a matching BeginProgress does nothing, so a script cannot close a level it did
  // not open.
  if (g_scriptProgressLevels > 0) {
    --g_scriptProgressLevels;
    CStatusDlg::End();
  }
  return Py::None();
}

Py::Object VeltraxApp::TickProgress(const Py::Tuple& a) {
  if (a.size() != 1) Usage("Incorrect # of args to: Veltrax.TickProgress(Int)");
  const int32_t position = Number(Arg(a, 0));
  // With no level open there is no dialog to update, and 1 tells the script to go on.
  if (g_scriptProgressLevels == 0) return Int(1);
  CStatusDlg::PumpEvents();
  CStatusDlg::SetPos(position);
  // Events are handled once more before the cancel state is read, so a click made during the
  // update counts in this answer. 0 means cancelled.
  CStatusDlg::PumpEvents();
  return Int(CStatusDlg::IsCancelled() ? 0 : 1);
}

Py::Object VeltraxApp::Random(const Py::Tuple& a) {
  int32_t low = 0, high = 1000;
  // One argument is the upper end, two are the lower and upper ends; any other number of arguments
  // keeps 0 and 1000.
  if (a.size() == 1) {
    high = Number(Arg(a, 0));
  } else if (a.size() == 2) {
    low = Number(Arg(a, 0));
    high = Number(Arg(a, 1));
  }
  // Gives a fraction from 0 to 1. With low 10, high 20 and a fraction of 0.55 the sum is 15.5 and
  // the result 15.
  const double r = double(std::rand()) / 2147483647.0;
  // Subtracting as unsigned avoids signed overflow, which the language leaves undefined.
  const int32_t span = int32_t(uint32_t(high) - uint32_t(low));
  return Int(long(double(low) + r * double(span)));
}

Py::Object VeltraxApp::TransformGlyph(const Py::Tuple& a) {
  if (a.size() != 3) Usage("Incorrect # of args to: Veltrax.TransformGlyph()");
  if (!IsText(Arg(a, 2))) Usage("Expecting string as third argument of: Veltrax.TransformGlyph(...)");
  if (!IsNumber(Arg(a, 1))) Usage("Expecting number as second argument of: Veltrax.TransformGlyph(...)");
  VX_Glyph* g = VX_Glyph::FromPyObject(Arg(a, 0), "Expecting Glyph as first argument of: Veltrax.TransformGlyph(...)");
  const int32_t type = Number(Arg(a, 1));
  std::string parameters = TextFromObject(Arg(a, 2));
  // Too long a parameter text is cut to 2047 bytes, where a path of that length would be refused.
  if (parameters.size() > kMaxPath) parameters.resize(kMaxPath);
  // The glyph and its font are looked up before the action is created, so a failure there leaves
  // nothing behind.
  GLYPH& glyph = g->Glyph();
  FONT* font = g->Font();
  std::unique_ptr<ACTION_BASE> action(ACTION_BASE::Create(type, nullptr));
  // A type for which no action is created changes nothing, and the script sees no error.
  if (!action) return Py::None();
  // The parameters have to be read before Apply(), which uses the action as it is set up then. The
  // unique_ptr deletes the action on every way out.
  action->ParseParameters(parameters.c_str());
  action->Apply(&glyph, font, -1);
  return Py::None();
}

Py::Object VeltraxApp::LoadNamFile(const Py::Tuple& a) {
  CProfileStore* store = AfxGetProfileStore();
  const std::string configured =
      store ? store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str() : "STANDARD.NAM";
  if (a.size() != 1) Usage("Incorrect # of args to:\n  Font.LoadNamFile(namfilename)");
  const std::string name = TextFromObject(Arg(a, 0));
  // A name equal to the configured one, whatever its case, is not loaded. Otherwise the shared
  // table is reloaded, while the stored setting stays as it was.
  if (strcasecmp(name.c_str(), configured.c_str()) != 0 && NAMETABLE::global)
    NAMETABLE::global->LoadFromMappingFolder(name.c_str());
  return Py::None();
}

// A run ends: the progress levels its script left open close.
void CloseScriptProgress() {
  // Closes the levels one at a time, since each Begin() needs its own End(), and leaves the
  // counter at 0 for the next run.
  while (g_scriptProgressLevels > 0) {
    --g_scriptProgressLevels;
    CStatusDlg::End();
  }
}

}  // namespace

void InstallVeltraxBackend() {
  // A static object, because the pointer stored in Backend() has to stay valid after this function
  // returns.
  static VeltraxApp app;
  VX_Veltrax::Backend() = &app;
  AddRunEndHook(CloseScriptProgress);
}

// Lets code outside this unit read the counter without being able to change it.
int OpenScriptProgressLevels() { return g_scriptProgressLevels; }

}  // namespace vx::script
