// The scripting TrueTypeTable: one custom table a font keeps as raw bytes
// (tag and data), free-standing or shown in place for a font's record.
#pragma once

#include <cstdint>
#include <string>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

class FONT;
struct TT_CUSTOM_TABLE;

namespace vx::script {

class VX_TTTable : public VXType<VX_TTTable> {
 public:
  static constexpr const char* kName = "TrueTypeTable";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_TTTable();
  ~VX_TTTable() override;
  // Record `index` of the font's stored tables, shown in place; `parent`
  // (the font's wrapper, or null) is kept alive by the element, and
  // `backSlot`, when given, is cleared when the element dies.
  static VX_TTTable* NewElement(PyObject* parent, FONT* font, int index, VX_TTTable** backSlot = nullptr);
  // The element moved to another index of the same list.
  void Rebind(int index) { index_ = index; }

  // The record shown: the font's (looked up again at every call) or the
  // table's own.
  TT_CUSTOM_TABLE& Record();
  bool IsOrphan() const { return !font_.slot; }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  TT_CUSTOM_TABLE* own_ = nullptr;
  Py::Object parent_{nullptr};
  ScriptHandle font_;
  int index_ = -1;
  VX_TTTable** backSlot_ = nullptr;
};

// A tag from its text: the first four characters (Latin-1), zero bytes
// after a shorter text; and back, up to the first zero byte.
uint32_t TagFromText(const std::string& latin1);
std::string TagToText(uint32_t tag);

}  // namespace vx::script
