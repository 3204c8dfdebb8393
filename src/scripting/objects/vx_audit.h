// The results of Glyph.Audit: GlyphAudit owns the problem list of one run
// of the outline checker, and each AuditRecord shows one problem of it,
// keeping the checked Glyph and the holder alive.
#pragma once

#include <string>

#include "geometry/quality/shapeprobe.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_GlyphAudit : public VXType<VX_GlyphAudit> {
 public:
  static constexpr const char* kName = "GlyphAudit";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  // Takes ownership of the list and its problem records.
  explicit VX_GlyphAudit(SPLIST* problems) : problems_(problems) {}
  ~VX_GlyphAudit() override;

  int Count() const { return problems_ ? problems_->count : 0; }
  SP_BASE* Problem(int i) const { return problems_->data[i]; }
  SPLIST* List() { return problems_; }

  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&);
  std::string Repr() { return "<GlyphAudit: " + std::to_string(Count()) + " errors>"; }

 private:
  SPLIST* problems_;
};

class VX_AuditRecord : public VXType<VX_AuditRecord> {
 public:
  static constexpr const char* kName = "AuditRecord";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // Problem i of the holder, found by checking `glyph` (a Glyph wrapper).
  VX_AuditRecord(PyObject* glyph, PyObject* audit, int i);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object&);
  std::string Repr();

  Py::Object CanBeFixed(const Py::Tuple& args);
  Py::Object Repair(const Py::Tuple& args);

 private:
  SP_BASE& Problem() const;
  Py::Object glyph_;
  Py::Object audit_;
  int index_;
};

// The records of a check of `layer` of the glyph behind `glyphWrapper`
// (an empty list when the outline is clean).
Py::Object AuditGlyph(PyObject* glyphWrapper, int layer);

}  // namespace vx::script
