// The scripting Encoding and EncodingRecord: a font's encoding (reached
// again through the font's handle at every call) or a free one, and one
// entry of it, bound to an Encoding and an index or free.
#pragma once

#include <memory>
#include <string>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

class ENCODING;

namespace vx::script {

class VX_Encoding : public VXType<VX_Encoding> {
 public:
  static constexpr const char* kName = "Encoding";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Encoding();
  ~VX_Encoding() override;
  // The encoding of the font behind `fontWrapper` (kept alive).
  static VX_Encoding* NewOfFont(PyObject* fontWrapper, ScriptHandle font);

  ENCODING& Encoding();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  PyCxx_ssize_t sequence_length() override;
  Py::Object sequence_item(Py_ssize_t i) override;
  int sequence_ass_item(Py_ssize_t i, const Py::Object& value) override;

  Py::Object Append(const Py::Tuple& args);
  Py::Object Insert(const Py::Tuple& args);
  Py::Object Load(const Py::Tuple& args);
  Py::Object Save(const Py::Tuple& args);
  Py::Object FindName(const Py::Tuple& args);
  Py::Object FillUnicodes(const Py::Tuple& args);
  Py::Object FillUnencoded(const Py::Tuple& args);

 private:
  std::unique_ptr<ENCODING> own_;
  Py::Object parent_{nullptr};
  ScriptHandle font_;
};

class VX_EncodingRecord : public VXType<VX_EncodingRecord> {
 public:
  static constexpr const char* kName = "EncodingRecord";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  static VX_EncodingRecord* NewBound(VX_Encoding* parent, int index);

  std::string Name();
  int32_t Unicode();
  void SetName(const std::string* name);  // null: no name
  void SetUnicode(int32_t u);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  std::string name;
  bool hasName = false;
  int32_t unicode = 0;

 private:
  // The parent's encoding and the entry, which must still exist.
  ENCODING& Bound();
  Py::Object parent_{nullptr};
  int index_ = -1;
};

}  // namespace vx::script
