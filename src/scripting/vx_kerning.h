// The scripting KerningPair and KerningArray: a glyph's kerning (its pairs
// as the left glyph: the right glyph's index and one value per layer),
// free pairs of a script's own, and pairs bound to pair i of a glyph,
// reached through the glyph's handle at every call.
#pragma once

#include <cstdint>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

class GLYPH;

namespace vx::script {

class VX_VArray;

class VX_KerningPair : public VXType<VX_KerningPair> {
 public:
  static constexpr const char* kName = "KerningPair";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_KerningPair() = default;
  // A free copy: layer L from the source's layer L mod its layer count.
  static VX_KerningPair* NewCopy(VX_KerningPair& source);
  // Pair `index` of `glyph`, shown for `parent` (the Glyph wrapper, kept
  // alive; may be null).
  static VX_KerningPair* NewBound(PyObject* parent, GLYPH* glyph, int index);
  ~VX_KerningPair() override;

  bool IsBound() const { return glyph_.slot != 0; }
  // 16 for a free pair, the glyph's layers for a bound one.
  int LayerCount();
  int32_t Key();
  int ValueForMaster(int layer);
  // Low 16 bits of v into layer `layer`, or every layer for -1.
  void SetValue(int32_t v, int layer);
  // The pair's row of values (bound: the glyph's, made when missing);
  // RuntimeError when a bound pair's index is past the glyph's pairs.
  int16_t* Row(int* layers);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  GLYPH* Glyph();

  Py::Object parent_{nullptr};
  ScriptHandle glyph_;
  int index_ = -1;
  int32_t key_ = 0;
  int16_t values_[16] = {};
  VX_VArray* view_ = nullptr;
};

class VX_KerningArray : public VXType<VX_KerningArray> {
 public:
  static constexpr const char* kName = "KerningArray";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // The kerning of `glyph`, shown for `parent` (the Glyph wrapper, kept alive).
  static Py::Object New(PyObject* parent, GLYPH* glyph);

  int Count();
  Py::Object Item(int i);
  void AssignItem(int i, PyObject* value);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Clean(const Py::Tuple& args);
  Py::Object Append(const Py::Tuple& args);
  Py::Object Insert(const Py::Tuple& args);

 private:
  GLYPH* Glyph();
  void PutPair(int i, VX_KerningPair* p);

  Py::Object parent_{nullptr};
  ScriptHandle glyph_;
};

}  // namespace vx::script
