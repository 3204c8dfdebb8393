// The scripting TrueType hinting program: TTH (a glyph's visual hinting
// program with a private interpreter), TTHCommand and TTHPoint (free, or
// elements of the program's command list and outline, reached through
// the TTH at every call) and TTHProblem (a copy of one problem found).
#pragma once

#include <memory>
#include <string>

#include "formats/sfnt/tth_interpreter.h"
#include "scripting/vex_sequence.h"

namespace vx::script {

class VX_VArray;
class VX_TTH;

class VX_TTHCommand : public VXType<VX_TTHCommand>, public SeqElement {
 public:
  static constexpr const char* kName = "TTHCommand";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);
  ~VX_TTHCommand() override;

  // A new command of the code's class, or null for a code without one.
  static TTH_BASIC_COMMAND* CreateCommand(int code);
  // A copy of a command: code, parameter count and all parameter slots.
  static TTH_BASIC_COMMAND* CopyCommand(const TTH_COMMAND& c);

  TTH_COMMAND& Command();
  void Detach() { own_.reset(CopyCommand(Command())); }
  static VX_TTHCommand* NewCopy(const TTH_COMMAND& c) {
    auto* w = new VX_TTHCommand;
    w->own_.reset(CopyCommand(c));
    return w;
  }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  friend struct TTHCommandSeq;
  std::unique_ptr<TTH_COMMAND> own_;
  VX_VArray* params_ = nullptr;
};

class VX_TTHPoint : public VXType<VX_TTHPoint>, public SeqElement {
 public:
  static constexpr const char* kName = "TTHPoint";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  TTH_POINT& Record();
  void Detach() { own_ = Record(); }
  static VX_TTHPoint* NewCopy(const TTH_POINT& p) {
    auto* w = new VX_TTHPoint;
    w->own_ = p;
    return w;
  }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  TTH_POINT own_;
};

class VX_TTHProblem : public VXType<VX_TTHProblem> {
 public:
  static constexpr const char* kName = "TTHProblem";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object&);
  std::string Repr();
  int32_t id = 0, command = 0, direction = 0;
};

// The program's commands; the sequence's owner is the TTH.
struct TTHCommandSeq {
  static constexpr const char* kName = "VExTTHCommandArray";
  using Element = VX_TTHCommand;
  static int Count(VExSequenceBase& s);
  static VX_TTHCommand* NewBound(VExSequenceBase&, int) { return new VX_TTHCommand; }
  static void Detach(VX_TTHCommand& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_TTHCommand& e);
  static void Insert(VExSequenceBase& s, int i, VX_TTHCommand& e);
  static VX_TTHCommand* FreeCopy(VX_TTHCommand& e) { return VX_TTHCommand::NewCopy(e.Command()); }
};
// The outline (selector 0) or base outline (1); the owner is the TTH.
struct TTHPointSeq {
  static constexpr const char* kName = "VExTTHPointArray";
  using Element = VX_TTHPoint;
  static int Count(VExSequenceBase& s);
  static VX_TTHPoint* NewBound(VExSequenceBase&, int) { return new VX_TTHPoint; }
  static void Detach(VX_TTHPoint& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_TTHPoint& e);
  static void Insert(VExSequenceBase& s, int i, VX_TTHPoint& e);
  static VX_TTHPoint* FreeCopy(VX_TTHPoint& e) { return VX_TTHPoint::NewCopy(e.Record()); }
};
using VExTTHCommandArray = VExSequence<TTHCommandSeq>;
using VExTTHPointArray = VExSequence<TTHPointSeq>;

class VX_TTH : public VXType<VX_TTH> {
 public:
  static constexpr const char* kName = "TTH";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_TTH() : interp(std::make_unique<TTH_INTERPRETER>()) {}
  ~VX_TTH() override;

  // The interpreter, with its glyph and font checked: a glyph or font
  // destroyed since it was attached is let go first.
  TTH_INTERPRETER& Interp();

  int Count() { return Interp().commands.count; }
  Py::Object Item(int i);
  void AssignItem(int i, PyObject* value);
  // The commands sequence (one per TTH while it lives).
  Py::Object Commands();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Init(const Py::Tuple& args);
  Py::Object Initoutline(const Py::Tuple& args);
  Py::Object SetPPM(const Py::Tuple& args);
  Py::Object ResetProgram(const Py::Tuple& args);
  Py::Object LoadProgram(const Py::Tuple& args);
  Py::Object SaveProgram(const Py::Tuple& args);
  Py::Object SortProgram(const Py::Tuple& args);
  Py::Object RunProgram(const Py::Tuple& args);
  Py::Object RunCommand(const Py::Tuple& args);
  Py::Object TestProgram(const Py::Tuple& args);
  Py::Object BuildFromLinks(const Py::Tuple& args);
  Py::Object ResetFinalDeltas(const Py::Tuple& args);
  Py::Object ResetAllDeltas(const Py::Tuple& args);
  Py::Object LoadFromTextFile(const Py::Tuple& args);
  Py::Object SaveToTextFile(const Py::Tuple& args);

  // Attaches the model objects behind Glyph and Font wrappers (either may
  // be null); keeps handles so that their end is noticed.
  void AttachModel(GLYPH* g, FONT* f, bool glyph, bool font);

  std::unique_ptr<TTH_INTERPRETER> interp;
  Py::Object glyph{nullptr};
  Py::Object font{nullptr};
  // The zone sequences while scripts hold them (top, bottom, base top,
  // base bottom), so that every read hands out the same one.
  void* zoneViews[4] = {};

 private:
  GLYPH* ArgGlyph(const Py::Tuple& args, const char* message);
  ScriptHandle glyphHandle_;
  ScriptHandle fontHandle_;
  void* commands_ = nullptr;  // the cached commands sequence
};

void InitHintingTypes();
void AddHintingFunctions(class VXModule& m);

}  // namespace vx::script
