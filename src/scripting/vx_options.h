// The scripting Options: every preference of the program's OPTIONS record
// as an attribute, with Init, Load and Save. Instances hold no state: all
// of them show the one record.
#pragma once

#include <functional>

#include "scripting/vx_type.h"

namespace vx::script {

class VX_Options : public VXType<VX_Options> {
 public:
  static constexpr const char* kName = "Options";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // Called after Init and Load: the windows hear that the preferences
  // changed (the main frame sets it).
  static std::function<void()>& ChangedHook();
  // Called after EditGridX or EditGridY was written, with the axis (0 x,
  // 1 y) and the new step: the active glyph window takes it.
  static std::function<void(int axis, int step)>& GridHook();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr() { return "<Veltrax Options>"; }

  Py::Object Init(const Py::Tuple& args);
  Py::Object Load(const Py::Tuple& args);
  Py::Object Save(const Py::Tuple& args);
};

}  // namespace vx::script
