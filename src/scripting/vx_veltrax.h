// The application object `vx`: the type, its method table and its mapping
// face live here; what the attributes and methods do needs the glyph and
// font objects and the windows, so the objects layer installs it as the
// type's backend (without one, every method raises "not available yet").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "scripting/vx_type.h"

namespace vx::script {

class VX_Veltrax;

// The methods of `vx`, in registration order.
inline constexpr const char* kVeltraxMethods[] = {"Close",          "Open",        "Save",          "Add",
                                                  "UpdateFont",     "UpdateGlyph", "UpdateOptions", "SetFontWindow",
                                                  "EditGlyph",      "CallCommand", "Selected",      "Select",
                                                  "Unselect",       "Message",     "ScreenToGlyph", "GlyphToScreen",
                                                  "UpdateRect",     "HitContour",  "GetCanvas",     "GetConvert",
                                                  "BeginProgress",  "EndProgress", "TickProgress",  "Random",
                                                  "TransformGlyph", "LoadNamFile", "GetFileName",   "GetPathName",
                                                  "ForSelected",    "OpenFont",    "GenerateFont",  "_setcurrentfont",
                                                  "Lock",           "SetUndo"};
inline constexpr size_t kVeltraxMethodCount = std::size(kVeltraxMethods);

// What `vx` does: filled by the objects layer.
class VeltraxBackend {
 public:
  virtual ~VeltraxBackend() = default;
  // A readable attribute: true with its value; false for a name it lacks.
  virtual bool GetAttr(VX_Veltrax& self, const std::string& name, Py::Object& out) = 0;
  // A writable attribute: true when written (or ignored as the attribute
  // says); false for a name that is not writable.
  virtual bool SetAttr(VX_Veltrax& self, const std::string& name, PyObject* value) = 0;
  virtual Py::Object Call(VX_Veltrax& self, size_t method, const Py::Tuple& args) = 0;
  virtual Py::Object Subscript(PyObject* key) = 0;
  virtual PyCxx_ssize_t Length() = 0;
  virtual std::string Repr() = 0;
};

class VX_Veltrax : public VXType<VX_Veltrax> {
 public:
  static constexpr const char* kName = "Veltrax";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  // The backend (not owned; null: none installed).
  static VeltraxBackend*& Backend();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  PyCxx_ssize_t mapping_length() override;
  Py::Object mapping_subscript(const Py::Object& key) override;

  // `_setcurrentfont(handle)`: the host names the current font by its
  // script handle (0 = none).
  Py::Object SetCurrentFont(const Py::Tuple& args);

  uint64_t currentFont = 0;

 private:
  template <size_t N>
  Py::Object Method(const Py::Tuple& args);
  template <size_t... I>
  static void AddAll(std::index_sequence<I...>);
};

}  // namespace vx::script
