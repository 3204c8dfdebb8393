// The scripting Node: one node of a glyph outline, either free-standing
// with a record of its own (room for 3 points in 16 layers) or a live view
// of node `index` of a glyph, reached through the glyph's handle at every
// call, so a node that no longer exists raises instead of reading freed
// storage.
#pragma once

#include <cstdint>

#include "base/script_handles.h"
#include "model/outline/node.h"
#include "scripting/vx_type.h"

class GLYPH;

namespace vx::script {

class VX_Matrix;

class VX_Node : public VXType<VX_Node> {
 public:
  static constexpr const char* kName = "Node";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // A free-standing line node at (0, 0) in every layer.
  VX_Node();
  // A free-standing copy of `source` (its layers; the others stay zero).
  explicit VX_Node(const VX_Node& source);

  // A bound node: node `index` of `glyph`, shown for `parent` (the Glyph
  // wrapper, kept alive by the node; may be null).
  static VX_Node* NewView(PyObject* parent, GLYPH* glyph, int index);
  // The Node behind `o`; RuntimeError(message) for anything else.
  static VX_Node* FromObject(PyObject* o, const char* message) { return FromPyObject(o, message); }

  bool IsBound() const { return glyph_.slot != 0; }
  // The record and its layer count, looked up again at every call;
  // RuntimeError when the glyph or the node no longer exists.
  NODE* Record(int* layers);
  int NodeIndex() const { return index_; }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Assign(const Py::Tuple& args);
  Py::Object Layer(const Py::Tuple& args);
  Py::Object Section(const Py::Tuple& args);
  Py::Object SetAllLayers(const Py::Tuple& args);
  Py::Object Shift(const Py::Tuple& args);
  Py::Object ExpandLayer(const Py::Tuple& args);
  Py::Object Transform(const Py::Tuple& args);

  // Sequence slots (the points of layer 0).
  int Count();
  Py::Object Item(Py_ssize_t i);
  void AssignItem(Py_ssize_t i, PyObject* value);

 private:
  Py::Object PointView(int pair);
  void WritePoint(int point, PyObject* p);
  void SetType(int v);

  NODE own_{};
  Py::Object parent_{nullptr};
  ScriptHandle glyph_;
  int index_ = -1;
};

// x1 = ceil(a·x + b·y + e − 0.5), y1 likewise, low 16 bits kept.
void TransformNodePoint(int16_t* pair, const VX_Matrix& m);
void TransformNodeAllLayers(NODE* record, int layers, const VX_Matrix& m);
void TransformNodeLayer(NODE* record, int layers, const VX_Matrix& m, int layer);

}  // namespace vx::script
