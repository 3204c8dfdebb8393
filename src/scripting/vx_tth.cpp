/*
 * Gives Python scripts access to a TrueType hinting interpreter with its commands, outline points
 * and problems. The TTH object holds the interpreter; a command or point object is either free,
 * with a record of its own, or bound to a place in a sequence, in which case each access goes from
 * the sequence to its owning TTH and on to the record at that index. Interp() is the gate on that
 * path and drops a glyph or font that no longer exists. Programs are loaded, run, tested and saved
 * through the TTH methods, which check their arguments and then call the interpreter. Commands are
 * heap objects held by pointer in the program, so they are copied on their way in and deleted when
 * replaced, while points are stored by value.
 */
#include "scripting/vx_tth.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/owner_hooks.h"
#include "scripting/seq_router.h"
#include "scripting/vx_arrays.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"
#include "scripting/vx_varray.h"

namespace vx::script {
namespace {

constexpr const char* kCodeRange = "Incorrect instruction code. Value must be within the range from 1 to 23";

// Indexed directly by command code, so the order is fixed: code 4 prints as SINGLELINKV. Entry 0
// only fills the place of a code that CommandForCode refuses.
constexpr const char* kCodeNames[] = {
    "NOTHING",          "ALIGNTOP",         "ALIGNBOTTOM",  "SINGLELINKH",   "SINGLELINKV",  "DOUBLELINKH",
    "DOUBLELINKV",      "ALIGNH",           "ALIGNV",       "POINTTORINGH",  "POINTTORINGV", "RINGTOGRIDH",
    "RINGTOGRIDV",      "INTERPOLATEH",     "INTERPOLATEV", "POINTTORINGXY", "RINGLINKH",    "RINGLINKV",
    "RINGINTERPOLATEH", "RINGINTERPOLATEV", "MIDDLEDELTAH", "MIDDLEDELTAV",  "FINALDELTAH",  "FINALDELTAV",
};

// A code in 1 .. 23 with a command class.
TTH_BASIC_COMMAND* CommandForCode(int32_t code) {
  // Both failures throw, so a caller never sees null. The object returned belongs to the caller,
  // who must delete it or hand it to a list that will.
  if (code < 1 || code > 23) ThrowRuntime(kCodeRange);
  TTH_BASIC_COMMAND* c = VX_TTHCommand::CreateCommand(code);
  if (!c) ThrowRuntime("Instruction code " + std::to_string(code) + " has no command");
  return c;
}

// Every sequence function below starts here. It throws when the owner of the sequence cannot be
// had as a TTH, so the code after it can use the pointer untested.
VX_TTH* OwnerTTH(VExSequenceBase& s) {
  VX_TTH* t = VX_TTH::Cast(s.Owner());
  if (!t) ThrowElementGone("TTH");
  return t;
}

// The selector was set when the sequence was made: GetAttr passes 1 for base_outline and 0 for
// outline. The reference is to the interpreter's own vector, so inserting or erasing through it
// changes the model.
std::vector<TTH_POINT>& PointList(VExSequenceBase& s) {
  TTH_INTERPRETER& in = OwnerTTH(s)->Interp();
  return s.Selector() ? in.baseOutline : in.outline;
}

// Looks the command up anew on each call, so address and count fit the record that is there at
// that moment, also after a new code has put another record in its place.
void* CommandParams(PyObject* c, intptr_t, int* count) {
  TTH_COMMAND& cmd = VX_TTHCommand::Cast(c)->Command();
  *count = static_cast<int>(cmd.paramCount);
  return cmd.params;
}

Py::Object NewCommand(const Py::Tuple& args) {
  // The code takes argument 0 and leaves at most five parameters, so k - 1 runs from 0 to 4.
  if (args.size() < 1 || args.size() > 6)
    ThrowRuntime("Incorrect # of args to: TTHCommand(Int Code[,<up to 5 Int parameters>])");
  int32_t code = IntLike(Arg(args, 0));
  // Held by unique_ptr, because converting a later argument may throw and the command must then be
  // released.
  std::unique_ptr<TTH_BASIC_COMMAND> c(CommandForCode(code));
  for (Py_ssize_t k = 1; k < args.size(); ++k) {
    // Only the values are written. paramCount stays as CreateCommand set it for this code, however
    // many parameters the script passed.
    c->params[k - 1] = IntLike(Arg(args, k));
  }
  return VX_TTHCommand::Own(VX_TTHCommand::NewCopy(*c));
}

// Converts to 10.6 fixed point, where one unit is 64 steps, and cuts toward zero: 1.51 gives 96
// (from 96.64) and -1.51 gives -96.
int32_t Fixed64(double v) { return static_cast<int32_t>(std::trunc(v * 64)); }

Py::Object NewTTHPoint(const Py::Tuple& args) {
  TTH_POINT p;
  const size_t n = args.size();
  if (n > 3)
    ThrowRuntime(
        "Incorrect # of args to:\n TTHPoint(void)\n TTHPoint([TTH]Point[,int newmode])\n THHPoint(int x,int y[,int "
        "newmode])");
  if (n >= 1) {
    PyObject* a = Arg(args, 0);
    VX_Point* pt = VX_Point::Cast(a);
    VX_TTHPoint* q = VX_TTHPoint::Cast(a);
    // Two arguments are ambiguous: (point, mode) or (x, y). The type of the first decides, while a
    // single argument must be a point of either sort and three are taken as x, y, mode.
    if (n == 1 || (n == 2 && (pt || q))) {
      if (pt) {
        p.x = Fixed64(pt->X());
        p.y = Fixed64(pt->Y());
      } else if (q) {
        // The record is in 10.6 form already, so the coordinates go over without conversion.
        p.x = q->Record().x;
        p.y = q->Record().y;
      } else if (n == 1) {
        ThrowRuntime("Point or TTHPoint is expected in arg 1:\n TTHPoint(Point)\n TTHPoint(TTHPoint)");
      }
      if (n == 2) p.type = static_cast<uint16_t>(IntLike(Arg(args, 1)));
    } else {
      if (n == 2 && !IsNumber(a))
        ThrowRuntime(
            "Point, TTHPoint or Float is expected in arg 1:\n TTHPoint(Point,int mode)\n TTHPoint(TTHPoint,int mode)\n "
            "TTHPoint(int X,int Y)");
      Py::Object fx(PyNumber_Float(a), true);
      // A null result means Python has already set an exception, which is passed on as it is.
      if (!fx.ptr()) ThrowPending();
      Py::Object fy(PyNumber_Float(Arg(args, 1)), true);
      if (!fy.ptr()) ThrowPending();
      // Plain numbers are cut to whole units before scaling, unlike the coordinates of a Point:
      // 10.9 as a number gives 10 * 64 = 640, while a Point at 10.9 gives 697.
      p.x = static_cast<int32_t>(std::trunc(PyFloat_AsDouble(fx.ptr()))) * 64;
      p.y = static_cast<int32_t>(std::trunc(PyFloat_AsDouble(fy.ptr()))) * 64;
      if (n == 3) p.type = static_cast<uint16_t>(IntLike(Arg(args, 2)));
    }
  }
  return VX_TTHPoint::Own(VX_TTHPoint::NewCopy(p));
}

// Registered under the class name so that a script calling TTHProblem(...) gets this explanation.
// Problem objects come from the `problems` attribute of a TTH.
Py::Object NoProblem(const Py::Tuple&) {
  ThrowRuntime("Class TTHProblem is auxiliary and cannot be created explicitly");
}

// Turns a message id into the number scripts see: its place in the table plus one, or 0 when it
// matches none. The order of the table is thus part of the script interface. The null test guards
// strcmp.
int ProblemKind(const char* id) {
  const char* kinds[] = {IDS_TTH_SINGLE_UNTOUCHED, IDS_TTH_SINGLE_ALIGNED, IDS_TTH_DOUBLE_ALIGNED,
                         IDS_TTH_ALIGN_TOUCHED, IDS_TTH_LOOP};
  for (int k = 0; k < 5; ++k)
    if (id == kinds[k] || (id && std::strcmp(id, kinds[k]) == 0)) return k + 1;
  return 0;
}

}  // namespace

// ---- TTHCommand

TTH_BASIC_COMMAND* VX_TTHCommand::CreateCommand(int code) {
  // One interpreter, built at the first call and kept for the life of the program, serves only to
  // make command objects. The cast relies on the objects it creates being TTH_BASIC_COMMAND; a
  // null result is dealt with by CommandForCode.
  static TTH_INTERPRETER factory;
  return static_cast<TTH_BASIC_COMMAND*>(factory.CreateCommand(code));
}

// Makes the copy through the factory so that it gets the class that belongs to its code; copying
// the bytes of the whole object could not do that. The full parameter array is copied, including
// entries past paramCount. Throws when the code has no command, and the caller owns the result.
TTH_BASIC_COMMAND* VX_TTHCommand::CopyCommand(const TTH_COMMAND& c) {
  TTH_BASIC_COMMAND* copy = CommandForCode(c.code);
  copy->paramCount = c.paramCount;
  std::memcpy(copy->params, c.params, sizeof c.params);
  return copy;
}

VX_TTHCommand::~VX_TTHCommand() {
  // params_ points back to the view that GetAttr handed out, if there is one; it is told to let go
  // before the storage it shows disappears.
  if (params_) params_->Detach();
}

// A free command answers from own_, a bound one is looked up by index at each call. The reference
// is therefore good only until the program changes: after an insertion or removal the same index
// may name another command.
TTH_COMMAND& VX_TTHCommand::Command() {
  if (own_) return *own_;
  if (!IsBound()) ThrowElementGone(kName);
  TTH_INTERPRETER& in = OwnerTTH(*Sequence())->Interp();
  TTH_COMMAND* c = ElementAt(in.commands.data, in.commands.count, Index(), kName);
  if (!c) ThrowElementGone(kName);
  return *c;
}

void VX_TTHCommand::Setup(Py::PythonType& b) {
  b.doc(
      "===============================================\n"
      "  TTHCommand - class to represent visual TrueType instruction\n"
      "===============================================\n"
      "\n"
      "CONSTRUCTOR:\n"
      "  TTHCommand(code, ...) - creates command, assigns command code and one or more parameters\n"
      "\n"
      "ATTRIBUTES:\n"
      "  code (integer) - command's code\n"
      "  params [integer] - read-only - list of command's parameters\n"
      "\n"
      "OPERATIONS:\n"
      "\n"
      "METHODS\n");
}

void VX_TTHCommand::AddModuleFunction(VXModule& m) {
  m.AddFunction("TTHCommand", ModuleFunction<NewCommand>, "TTHCommand");
}

bool VX_TTHCommand::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "code") {
    out = Py::Long(static_cast<long>(Command().code));
  } else if (n == "params") {
    // Called only for its check: if the command is gone, the error comes here and not from a view
    // on nothing. NewView is given the address of params_, and as long as that is set, further
    // reads return the same view.
    Command();
    out = params_ ? Py::Object(params_)
                  : VX_VArray::Own(VX_VArray::NewView(this, CommandParams, 0, kVInt32, -1, &params_));
  } else {
    return false;
  }
  return true;
}

// Changing the code builds a new command instead of editing the old one, since each code has its
// own command object. The old parameter values are not carried over.
void VX_TTHCommand::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "params") ThrowRuntime("Attempt to write read only attribute \"params\" of class TTHCommand");
  if (n != "code") ThrowRuntime("class TTHCommand has no attribute " + n);
  int32_t code = PlainInt(value.ptr());
  // Made before anything is replaced, so a code that is refused leaves the old command in place.
  std::unique_ptr<TTH_BASIC_COMMAND> c(CommandForCode(code));
  if (own_) {
    own_ = std::move(c);
    return;
  }
  // A command of the program: the new one takes its place there, the old
  // one is released (the list never keeps the replaced object).
  TTH_COMMAND*& slot = ElementAt(OwnerTTH(*Sequence())->Interp().commands.data,
                                 OwnerTTH(*Sequence())->Interp().commands.count, Index(), kName);
  // The slot is refilled right after the delete, with nothing in between that could throw and
  // leave a dead pointer in the program. release() passes ownership from the unique_ptr to the
  // list.
  delete slot;
  slot = c.release();
}

std::string VX_TTHCommand::Repr() {
  TTH_COMMAND& c = Command();
  // The test against 24 keeps the index inside kCodeNames, and the limit of 6 below bounds the
  // parameters printed. Code 3 with paramCount 2 and parameters 5 and 9 prints <TTHCommand:
  // SINGLELINKH(5, 9)>.
  std::string s = std::string("<TTHCommand: ") + (c.code < 24 ? kCodeNames[c.code] : "UNKNOWN") + "(";
  for (uint32_t k = 0; k < c.paramCount && k < 6; ++k) s += (k ? ", " : "") + std::to_string(c.params[k]);
  return s + ")>";
}

int TTHCommandSeq::Count(VExSequenceBase& s) { return OwnerTTH(s)->Interp().commands.count; }
void TTHCommandSeq::Remove(VExSequenceBase& s, int i) { OwnerTTH(s)->Interp().DeleteCommand(i); }
void TTHCommandSeq::Store(VExSequenceBase& s, int i, VX_TTHCommand& e) {
  // Copy first, then release the command it replaces: e may show it.
  TTH_BASIC_COMMAND* copy = VX_TTHCommand::CopyCommand(e.Command());
  TTH_INTERPRETER& in = OwnerTTH(s)->Interp();
  // The slot is found only after the copy is complete; a copy that throws has then changed
  // nothing.
  TTH_COMMAND*& slot = ElementAt(in.commands.data, in.commands.count, i, VX_TTHCommand::kName);
  delete slot;
  slot = copy;
}
// The program gets a copy of its own, never the object behind e. If e is itself bound to this
// program, inserting its pointer would put one object in two slots, and it would be deleted twice.
void TTHCommandSeq::Insert(VExSequenceBase& s, int i, VX_TTHCommand& e) {
  TTH_COMMAND* copy = VX_TTHCommand::CopyCommand(e.Command());
  OwnerTTH(s)->Interp().commands.InsertAt(&copy, i, 1);
}

// ---- TTHPoint

TTH_POINT& VX_TTHPoint::Record() {
  // The reference for a bound point leads into a vector and is invalid after an insertion or
  // removal, so callers use it at once or copy the record.
  if (!IsBound()) return own_;
  std::vector<TTH_POINT>& list = PointList(*Sequence());
  return ElementAt(list.data(), static_cast<int>(list.size()), Index(), kName);
}

void VX_TTHPoint::Setup(Py::PythonType& b) {
  b.doc(
      "===============================================\n"
      "  TTHPoint - class to represent visual TrueType points\n"
      "===============================================\n"
      "All coordinates in TTHPoint class are set in 10.6 fixed-point format\n"
      "\n"
      "CONSTRUCTOR:\n"
      "  TTHPoint() - generic constructor, creates a TTHPoint with zero coordinates\n"
      "  TTHPoint(TTHPoint) - copy constructor\n"
      "  TTHPoint(Point p) - creates TTHPoint and assigns coordinates from the Point 'p'\n"
      "  TTHPoint(Point p, integer mode) - creates TTHPoint and assigns mode and coordinates from the Point 'p'\n"
      "  TTHPoint(TTHPoint p, integer mode) - creates TTHPoint and assigns mode and coordinates from the TTHPoint 'p'\n"
      "  TTHPoint(integer x, integer y) - creates TTHPoint and assigns coordinates\n"
      "\n"
      "ATTRIBUTES:\n"
      "  x (integer) - x coordinate\n"
      "  y (integer) - y coordinate\n"
      "  mode (integer) - point's mode (on-curve or off-curve)\n"
      "  state(integer) - point's state (touched or not)\n"
      "\n"
      "OPERATIONS:\n"
      "\n"
      "METHODS\n");
}

void VX_TTHPoint::AddModuleFunction(VXModule& m) { m.AddFunction("TTHPoint", ModuleFunction<NewTTHPoint>, "TTHPoint"); }

bool VX_TTHPoint::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "x" || n == "y") {
    const TTH_POINT& p = Record();
    // Back from 10.6 form: a stored 96 reads as 1.5. Dividing by 64 is exact in a double, so
    // reading a value and writing it back keeps the record the same.
    out = Py::Float((n == "x" ? p.x : p.y) / 64.0);
  } else if (n == "mode") {
    out = Py::Long(static_cast<long>(Record().type));
  } else if (n == "state") {
    out = Py::Long(static_cast<long>(Record().state));
  } else {
    return false;
  }
  return true;
}

void VX_TTHPoint::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "x" || n == "y") {
    // Coordinates must be Python floats, and an int raises a TypeError. A value of 10.75 is stored
    // as 688.
    if (!PyFloat_Check(v)) ThrowType(kCxxTypeError);
    int32_t f = Fixed64(PyFloat_AsDouble(v));
    (n == "x" ? Record().x : Record().y) = f;
  } else if (n == "mode" || n == "state") {
    // Only the low 16 bits are kept, so 65537 is stored as 1.
    uint16_t w = static_cast<uint16_t>(PlainInt(v));
    (n == "mode" ? Record().type : Record().state) = w;
  } else {
    ThrowRuntime("class TTHPoint has no attribute " + n);
  }
}

std::string VX_TTHPoint::Repr() {
  const TTH_POINT& p = Record();
  return "<TTHPoint: x: " + FormatG(p.x / 64.0) + ", y: " + FormatG(p.y / 64.0) + ", mode: " + std::to_string(p.type) +
         ">";
}

int TTHPointSeq::Count(VExSequenceBase& s) { return static_cast<int>(PointList(s).size()); }
void TTHPointSeq::Remove(VExSequenceBase& s, int i) {
  std::vector<TTH_POINT>& l = PointList(s);
  // An index out of range is ignored here, whereas Store below throws through at().
  if (i >= 0 && i < static_cast<int>(l.size())) l.erase(l.begin() + i);
}
void TTHPointSeq::Store(VExSequenceBase& s, int i, VX_TTHPoint& e) {
  // Taken by value because e may be bound to the very list that is written.
  const TTH_POINT p = e.Record();
  PointList(s).at(static_cast<size_t>(i)) = p;
}
void TTHPointSeq::Insert(VExSequenceBase& s, int i, VX_TTHPoint& e) {
  // The copy is essential here: insert may move the vector's storage, and a reference obtained
  // from a bound e would then point to freed memory.
  const TTH_POINT p = e.Record();
  std::vector<TTH_POINT>& l = PointList(s);
  // An index past the end appends. A negative one does too, because it becomes a huge number as
  // size_t and min then picks the size.
  l.insert(l.begin() + std::min<size_t>(static_cast<size_t>(i), l.size()), p);
}

// ---- TTHProblem

void VX_TTHProblem::Setup(Py::PythonType& b) {
  b.doc(
      "===============================================\n"
      "  TTHProblem - class to represent TrueType problems\n"
      "===============================================\n"
      "\n"
      "CONSTRUCTOR:\n"
      "  Class TTHProblem is auxiliary and cannot be created explicitly\n"
      "\n"
      "ATTRIBUTES (all read-only):\n"
      "  id (integer) - problem's id\n"
      "  command (integer) - problem command's index\n"
      "  direction(integer) - direction of problem's command\n"
      "\n"
      "OPERATIONS:\n"
      "\n"
      "METHODS\n");
}
bool VX_TTHProblem::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "id")
    out = Py::Long(static_cast<long>(id));
  else if (n == "command")
    out = Py::Long(static_cast<long>(command));
  else if (n == "direction")
    out = Py::Long(static_cast<long>(direction));
  else
    return false;
  return true;
}
// No attribute can be set, known or unknown: a problem is a snapshot of a test result, and writing
// to it would not reach the interpreter.
void VX_TTHProblem::SetAttr(const char* name, const Py::Object&) {
  throw Py::TypeError(std::string("'TTHProblem' object has only read-only attributes (assign to .") + name + ")");
}
std::string VX_TTHProblem::Repr() {
  return "<TTHProblem: Id: " + std::to_string(id) + ", Command: " + std::to_string(command) +
         ", Direction: " + (direction ? "vertical" : "horizontal") + ">";
}

// ---- TTH

namespace {

constexpr const char* kTTHDoc =
    "===============================================\n"
    "  TTH - class to represent TrueType points\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  TTH() - generic constructor, creates an empty TTH\n"
    "  TTH(Glyph g) - creates TTH, assigns 'g' as glyph and 'parent' of 'g' as font\n"
    "  TTH(Glyph g, Font f) - creates TTH, assigns 'g' as glyph and 'f' as font\n"
    "\n"
    "ATTRIBUTES:\n"
    "  font\n  glyph\n  top_zones\n  bottom_zones\n  base_top_zones\n  base_bottom_zones\n  hstems\n  vstems\n"
    "  base_hstems\n  base_vstems\n  zero_point\n  upm\n  ppm\n  outline\n  base_outline\n  commands\n  problems\n"
    "\n"
    "OPERATIONS:\n"
    "  len() - returns number of commands\n"
    "  [] - accesses TTCommand list\n"
    "\n"
    "METHODS\n"
    "  Init\n  Initoutline\n  SetPPM\n  ResetProgram\n  LoadProgram\n  SaveProgram\n  SortProgram\n  RunProgram\n"
    "  RunCommand\n  TestProgram\n  BuildFromLinks\n  ResetFinalDeltas\n  ResetAllDeltas\n  LoadFromTextFile\n"
    "  SaveToTextFile\n";

// The hooks belong to the layer that knows the glyph and font wrappers. Null means either that no
// hook is installed or that it found no glyph in o, and the callers report both as a wrong
// argument.
GLYPH* GlyphOf(PyObject* o) { return Hooks().glyphOf ? Hooks().glyphOf(o) : nullptr; }
FONT* FontOf(PyObject* o) { return Hooks().fontOf ? Hooks().fontOf(o) : nullptr; }

Py::Object NewTTH(const Py::Tuple& args) {
  if (args.size() > 2) ThrowRuntime("Incorrect # of args to: TTH([Glyph[,Font]])");
  // Owned from the start, so the errors thrown below also release the half-prepared TTH.
  Py::Object r = VX_TTH::Own(new VX_TTH);
  VX_TTH* t = VX_TTH::Cast(r.ptr());
  if (args.size() == 0) return r;
  FONT* f = nullptr;
  if (args.size() == 2) {
    f = FontOf(Arg(args, 1));
    if (!f) ThrowRuntime("Font is expected in arg 2: TTH(Glyph,Font))");
  }
  GLYPH* g = GlyphOf(Arg(args, 0));
  if (!g) ThrowRuntime("Glyph is expected in arg 1: TTH(Glyph,Font))");
  t->glyph = Py::Object(Arg(args, 0));
  if (args.size() == 2) {
    t->font = Py::Object(Arg(args, 1));
  } else if (Hooks().fontOfGlyph) {
    // With a glyph alone the font comes from the hook, and the `font` member stays empty. f is
    // null when there is no hook or it finds no font, and the interpreter is then attached without
    // one.
    f = Hooks().fontOfGlyph(Arg(args, 0));
  }
  t->AttachModel(g, f, true, true);
  return r;
}

}  // namespace

void VX_TTH::Setup(Py::PythonType& b) {
  b.doc(kTTHDoc);
  InstallContainerSlots(b);
  PyTypeObject* t = b.type_object();
  InstallItemSlots<VX_TTH>(t);
}

void VX_TTH::AddMethods() {
  AddMethod<&VX_TTH::Init>("Init");
  AddMethod<&VX_TTH::Initoutline>("Initoutline");
  AddMethod<&VX_TTH::SetPPM>("SetPPM");
  AddMethod<&VX_TTH::ResetProgram>("ResetProgram");
  AddMethod<&VX_TTH::LoadProgram>("LoadProgram");
  AddMethod<&VX_TTH::SaveProgram>("SaveProgram");
  AddMethod<&VX_TTH::SortProgram>("SortProgram");
  AddMethod<&VX_TTH::RunProgram>("RunProgram");
  AddMethod<&VX_TTH::RunCommand>("RunCommand");
  AddMethod<&VX_TTH::TestProgram>("TestProgram");
  AddMethod<&VX_TTH::BuildFromLinks>("BuildFromLinks");
  AddMethod<&VX_TTH::ResetFinalDeltas>("ResetFinalDeltas");
  AddMethod<&VX_TTH::ResetAllDeltas>("ResetAllDeltas");
  AddMethod<&VX_TTH::LoadFromTextFile>("LoadFromTextFile");
  AddMethod<&VX_TTH::SaveToTextFile>("SaveToTextFile");
}

void VX_TTH::AddModuleFunction(VXModule& m) { m.AddFunction("TTH", ModuleFunction<NewTTH>, "TTH()"); }

// The commands sequence holds a reference on its TTH: none outlives it.
VX_TTH::~VX_TTH() = default;

// The flags say which half changes, so Init with a glyph alone keeps the font and the other way
// round. The handle has to change together with the pointer: Interp() tests the handle, and a
// pointer set without one would be dropped at the next access. A null model clears the handle.
void VX_TTH::AttachModel(GLYPH* g, FONT* f, bool setGlyph, bool setFont) {
  if (setGlyph) glyphHandle_ = g ? ScriptHandles::Acquire(g) : ScriptHandle{};
  if (setFont) fontHandle_ = f ? ScriptHandles::Acquire(f) : ScriptHandle{};
  if (setGlyph && setFont)
    interp->Attach(g, f);
  else if (setGlyph)
    interp->SetGlyph(g);
  else if (setFont)
    interp->SetFont(f);
}

// Code that reads the interpreter must come through here and not use `interp` directly. Only the
// pointers are cleared for a vanished glyph or font; the commands, outlines and stems held by the
// interpreter stay.
TTH_INTERPRETER& VX_TTH::Interp() {
  // The interpreter keeps plain pointers: a glyph or font destroyed since
  // is let go before anything reads it.
  if (interp->glyph && !ScriptHandles::Resolve(glyphHandle_)) interp->glyph = nullptr;
  if (interp->font && !ScriptHandles::Resolve(fontHandle_)) interp->font = nullptr;
  return *interp;
}

// While a sequence object exists, each request returns that same one. commands_ is a plain pointer
// and not a counted reference, because the sequence already holds a reference on this TTH and a
// counted one back would form a cycle that keeps both alive.
Py::Object VX_TTH::Commands() {
  if (commands_) return Py::Object(static_cast<PyObject*>(commands_));
  return VExTTHCommandArray::New(this, ScriptHandle{}, 0, &commands_);
}

// An index out of range gives None here, while AssignItem raises an IndexError for it.
Py::Object VX_TTH::Item(int i) {
  if (i < 0 || i >= Count()) return Py::None();
  Py::Object seq = Commands();
  return VExTTHCommandArray::Cast(seq.ptr())->Item(i);
}

void VX_TTH::AssignItem(int i, PyObject* value) {
  // Writing past the end would be lost without a word.
  if (i < 0 || i >= Count()) ThrowIndex("Index is out of range");
  // Python passes a null value for `del tth[i]`, which is refused here with the same message as a
  // wrong type.
  if (!value) ThrowRuntime("TTHCommand is expected in arg: TTH.setitem()");
  // The result is not needed: the call is made for its check, so that a wrong value is reported in
  // terms of TTH.setitem().
  VX_TTHCommand::FromPyObject(value, "TTHCommand is expected in arg: TTH.setitem()");
  Py::Object seq = Commands();
  VExTTHCommandArray::Cast(seq.ptr())->AssignItem(i, value);
}

bool VX_TTH::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  // Fetched ahead of the name tests, so a glyph or font that is gone has been dropped whichever
  // attribute is read.
  TTH_INTERPRETER& in = Interp();
  if (n == "font") {
    out = font.ptr() ? font : Py::None();
  } else if (n == "glyph") {
    out = glyph.ptr() ? glyph : Py::None();
  } else if (n == "upm") {
    out = Py::Long(static_cast<long>(in.upm));
  } else if (n == "ppm") {
    out = Py::Long(static_cast<long>(in.ppm));
  } else if (n == "hstems" || n == "vstems" || n == "base_hstems" || n == "base_vstems") {
    const std::vector<int32_t>& l = n == "hstems"        ? in.hstems
                                    : n == "vstems"      ? in.vstems
                                    : n == "base_hstems" ? in.baseHstems
                                                         : in.baseVstems;
    Py::Object a = VExIntArray::NewFree();
    EXARRAY<int32_t>& copy = VExIntArray::Cast(a.ptr())->List();
    // The script receives a copy, and changes to it do not reach the interpreter; to change the
    // stems, the script assigns a whole list back. The test for empty avoids passing the data
    // pointer of an empty vector.
    if (!l.empty()) copy.Append(l.data(), static_cast<int32_t>(l.size()));
    out = a;
  } else if (n == "zero_point") {
    // A live view, in contrast to the stem lists: x is value1 and y the 16-bit value right after
    // it, so value1 and value2 must stay next to each other in the interpreter. The resolver goes
    // through Interp() at each access, and `this` is held as the parent.
    out = VX_Point::Own(VX_Point::NewView(
        kPoint16, this, [](PyObject* t, intptr_t) -> void* { return &VX_TTH::Cast(t)->Interp().value1; }, 0));
  } else if (n == "outline" || n == "base_outline") {
    // The comparison doubles as the selector that PointList reads: 1 for the base outline, 0 for
    // the current one. No back slot is given, so each read makes a new sequence object over the
    // same points.
    out = VExTTHPointArray::New(this, ScriptHandle{}, n == "base_outline");
  } else if (n == "commands") {
    out = Commands();
  } else if (n == "problems") {
    Py::List list;
    // Copies the problems as they are now. Objects a script already holds do not change when the
    // program is tested again.
    for (const TTH_PROBLEM& p : in.problems) {
      auto* pr = new VX_TTHProblem;
      Py::Object o = VX_TTHProblem::Own(pr);
      pr->id = ProblemKind(p.id);
      pr->command = p.command;
      // The sense is turned round: scripts see 0 for horizontal and 1 for vertical, while the
      // interpreter's flag is set for horizontal. ResetProgram makes the same turn for its
      // argument.
      pr->direction = p.direction ? 0 : 1;
      list.append(o);
    }
    out = list;
  } else if (n == "top_zones" || n == "bottom_zones" || n == "base_top_zones" || n == "base_bottom_zones") {
    // The elements are Hints, a type of the layer above.
    if (!Hooks().newZoneList) ThrowNotAvailable(kName, name);
    const int which = n == "top_zones" ? 0 : n == "bottom_zones" ? 1 : n == "base_top_zones" ? 2 : 3;
    out = Py::Object(Hooks().newZoneList(this, which), true);
  } else {
    return false;
  }
  return true;
}

void VX_TTH::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  TTH_INTERPRETER& in = Interp();
  if (n == "parent" || n == "top_zones" || n == "bottom_zones" || n == "base_top_zones" || n == "base_bottom_zones" ||
      n == "problems" || n == "commands")
    ThrowRuntime("attempt to write to read-only attribute \"" + n + "\" of class TTH");
  if (n == "upm") {
    in.upm = PlainInt(v);
  } else if (n == "ppm") {
    // Writes the number and nothing more; the SetPPM method is the way that goes through the
    // interpreter's own function.
    in.ppm = PlainInt(v);
  } else if (n == "hstems" || n == "vstems" || n == "base_hstems" || n == "base_vstems") {
    // Every item is checked before the list changes.
    std::vector<int32_t> values;
    // None stands for an empty list. Any other value must be a sequence whose items all pass
    // PlainInt, and the vector `l` is touched only after that.
    if (v != Py_None) {
      if (!PySequence_Check(v)) ThrowType(kCxxTypeError);
      values = ConvertItems(v, PlainInt);
    }
    std::vector<int32_t>& l = n == "hstems"        ? in.hstems
                              : n == "vstems"      ? in.vstems
                              : n == "base_hstems" ? in.baseHstems
                                                   : in.baseVstems;
    l = values;
  } else if (n == "zero_point") {
    VX_Point* p = VX_Point::Cast(v);
    if (!p) ThrowRuntime("Point expected to be assigned");
    // Each coordinate is cut to its low 16 bits: -2 is stored as 65534.
    in.value1 = static_cast<uint16_t>(p->IX());
    in.value2 = static_cast<uint16_t>(p->IY());
  } else {
    ThrowRuntime("class TTH has no attribute " + n);
  }
}

std::string VX_TTH::Repr() {
  std::string g = "None", f = "None";
  // Tells three states apart: None when no glyph object was given, an empty name in quotes when
  // the glyph has been destroyed or has no name, and otherwise its name.
  if (glyph.ptr()) {
    GLYPH* m = static_cast<GLYPH*>(ScriptHandles::Resolve(glyphHandle_));
    g = std::string("\"") + (m && m->name ? m->name : "") + "\"";
  }
  // The handle is asked as well as the member, because a TTH made from a glyph alone has a font in
  // the interpreter but none in `font`.
  if (font.ptr() || fontHandle_.slot) {
    FONT* m = static_cast<FONT*>(ScriptHandles::Resolve(fontHandle_));
    if (font.ptr() || m) f = std::string("\"") + (m && m->info.font_name ? m->info.font_name : "") + "\"";
  }
  return "<TTH: Glyph: " + g + ", Font: " + f + ">";
}

// The callers have already refused more than one argument. A glyph passed explicitly is only
// returned for this one call and is not attached to the TTH.
GLYPH* VX_TTH::ArgGlyph(const Py::Tuple& args, const char* message) {
  if (args.size() == 1) {
    GLYPH* g = GlyphOf(Arg(args, 0));
    if (!g) ThrowRuntime(message);
    return g;
  }
  // Resolved through the handle and not remembered as a pointer, so a glyph destroyed since leads
  // to the same error as having none.
  GLYPH* g = glyph.ptr() ? static_cast<GLYPH*>(ScriptHandles::Resolve(glyphHandle_)) : nullptr;
  if (!g) ThrowRuntime("Initialize TTH object with Glyph first or specify it explicitly");
  return g;
}

Py::Object VX_TTH::Init(const Py::Tuple& args) {
  if (args.size() == 2) {
    FONT* f = FontOf(Arg(args, 1));
    if (!f) ThrowRuntime("Font is expected in arg 2: TTH.init(Glyph,Font))");
    // Both arguments are checked before AttachModel is called, so a wrong one leaves the earlier
    // glyph and font attached.
    GLYPH* g = GlyphOf(Arg(args, 0));
    if (!g) ThrowRuntime("Glyph is expected in arg 1: TTH.init(Glyph,Font))");
    AttachModel(g, f, true, true);
  } else if (args.size() == 1) {
    // A single argument is tried as a glyph first and then as a font, and the half that was not
    // given stays as it was.
    if (GLYPH* g = GlyphOf(Arg(args, 0)))
      AttachModel(g, nullptr, true, false);
    else if (FONT* f = FontOf(Arg(args, 0)))
      AttachModel(nullptr, f, false, true);
    else
      ThrowRuntime("Glyph or Font is expected in arg 1:\n TTH.init(Glyph)\n TTH.init(Font)");
  } else {
    ThrowRuntime("Incorrect # of args to:\n TTH.init(Glyph[,Font])\n TTH.init(Font)");
  }
  return Py::None();
}

Py::Object VX_TTH::Initoutline(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to: TTH.initoutline(void)");
  Interp().InitOutline();
  return Py::None();
}

Py::Object VX_TTH::SetPPM(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: TTH.setppm(Int)");
  Interp().SetPPM(IntLike(Arg(args, 0)));
  return Py::None();
}

Py::Object VX_TTH::ResetProgram(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.resetprogram([Int Direction])");
  TTH_INTERPRETER& in = Interp();
  if (args.size() == 0) {
    // Goes from the last command to the first, so that a removal does not shift the indexes still
    // to be visited.
    for (int i = in.commands.count - 1; i >= 0; --i) in.DeleteCommand(i);
  } else {
    // Scripts pass 0 for horizontal, which the interpreter expects as 1; any other value is passed
    // on as 0.
    in.ResetProgram(IntLike(Arg(args, 0)) == 0 ? 1 : 0);
  }
  return Py::None();
}

Py::Object VX_TTH::LoadProgram(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.loadprogram([Glyph])");
  GLYPH* g = ArgGlyph(args, "Glyph is expected in arg 1: TTH.loadprogram(Glyph G)");
  Interp().LoadGlyphCommands(g);
  return Py::None();
}

Py::Object VX_TTH::SaveProgram(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.saveprogram([Glyph])");
  GLYPH* g = ArgGlyph(args, "Glyph is expected in arg 1: TTH.saveprogram(Glyph G)");
  Interp().SaveProgram(g);
  return Py::None();
}

Py::Object VX_TTH::SortProgram(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to: TTH.sortprogram(void)");
  Interp().SortProgram();
  return Py::None();
}

Py::Object VX_TTH::RunProgram(const Py::Tuple& args) {
  if (args.size() > 2) ThrowRuntime("Incorrect # of args to: TTH.runprogram([Int[,Int]])");
  // Without a size, -1 is passed on to say that none was given. Sorting is on unless the second
  // argument is 0.
  int ppm = args.size() >= 1 ? IntLike(Arg(args, 0)) : -1;
  int sort = args.size() == 2 ? IntLike(Arg(args, 1)) : 1;
  Interp().RunProgram(ppm, sort != 0);
  return Py::None();
}

Py::Object VX_TTH::RunCommand(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: TTH.runcommand(TTHCommand)");
  VX_TTHCommand* c =
      VX_TTHCommand::FromPyObject(Arg(args, 0), "TTHCommand is expected in arg 1: TTH.runcommand(TTHCommand)");
  // A copy runs at the end of the list and leaves it again.
  TTH_INTERPRETER& in = Interp();
  TTH_COMMAND* copy = VX_TTHCommand::CopyCommand(c->Command());
  in.commands.Append(&copy, 1);
  // Taken after the append, so it is the place of the copy: with three commands in the program the
  // copy runs at index 3.
  const int at = in.commands.count - 1;
  in.RunCommand(at);
  // RemoveAt takes out only the pointer, so the command is deleted separately. The order matters:
  // deleting first would leave the list holding a dead pointer.
  in.commands.RemoveAt(at, 1);
  delete copy;
  return Py::None();
}

Py::Object VX_TTH::TestProgram(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to: TTH.testprogram(void)");
  TTH_INTERPRETER& in = Interp();
  in.TestProgram();
  // Answers 1 when the test found no problems and 0 otherwise; the `problems` attribute then lists
  // what was found.
  return Py::Long(in.problems.empty() ? 1L : 0L);
}

Py::Object VX_TTH::BuildFromLinks(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.buildfromlinks([Glyph])");
  GLYPH* g = ArgGlyph(args, "Glyph is expected in arg 1: TTH.buildfromlinks(Glyph G)");
  // A glyph without hints or nodes, or with an open contour, is passed over without an error, and
  // the program stays as it was.
  if (!g->hints || g->nodeCount == 0 || g->HasOpenContours()) return Py::None();
  Interp().AutohintGlyph(g, 0);
  return Py::None();
}

Py::Object VX_TTH::ResetFinalDeltas(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.resetfinaldeltas([Int Direction])");
  Interp().ResetFinalDeltas();
  return Py::None();
}

// Every delta goes, middle ones too.
Py::Object VX_TTH::ResetAllDeltas(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: TTH.resetfinaldeltas([Int Direction])");
  Interp().ResetAllDeltas();
  return Py::None();
}

Py::Object VX_TTH::LoadFromTextFile(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: TTH.loadfromtextfile(String filename)");
  std::string path = TextFromObject(Arg(args, 0));
  // `why` stays empty when there is nothing to report. Otherwise it becomes a Python warning and
  // the result is still returned, unless the script's warning filter turns warnings into errors:
  // PyErr_WarnEx then gives a negative value, and the exception it set is passed on.
  std::string why;
  const int result = Interp().LoadFromTextFile(path.c_str(), &why);
  // The result says that the read failed; the warning says why.
  if (!why.empty() && PyErr_WarnEx(PyExc_RuntimeWarning, ("TTH.LoadFromTextFile: " + why).c_str(), 1) < 0)
    ThrowPending();
  return Py::Long(static_cast<long>(result));
}

Py::Object VX_TTH::SaveToTextFile(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: TTH.savetotextfile(String filename)");
  std::string path = TextFromObject(Arg(args, 0));
  Interp().SaveToTextFile(path.c_str());
  return Py::None();
}

void InitHintingTypes() {
  VX_TTHCommand::InitType();
  VX_TTHPoint::InitType();
  VX_TTHProblem::InitType();
  VX_TTH::InitType();
  VExTTHCommandArray::InitType();
  VExTTHPointArray::InitType();
}

// The two sequence types get no function here, as scripts obtain them only through the commands,
// outline and base_outline attributes of a TTH.
void AddHintingFunctions(VXModule& m) {
  VX_TTHCommand::AddModuleFunction(m);
  VX_TTHPoint::AddModuleFunction(m);
  m.AddFunction("TTHProblem", ModuleFunction<NoProblem>, "TTHProblem");
  VX_TTH::AddModuleFunction(m);
}

}  // namespace vx::script
