// The scripting NameRecord and CmapTable: one record of a font's name
// table or of its custom 'cmap' list, free with a record of its own or an
// element of the font's `fontnames` or `cmaptables` sequence.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "model/font/tt_info.h"
#include "scripting/vex_sequence.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_FontName : public VXType<VX_FontName>, public SeqElement {
 public:
  static constexpr const char* kName = "NameRecord";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_FontName() : own_(std::make_unique<FONTNAMERECORD>()) {}
  FONTNAMERECORD& Record();
  void Detach() { own_ = std::make_unique<FONTNAMERECORD>(Record()); }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  std::unique_ptr<FONTNAMERECORD> own_;
};

class VX_CmapRecord : public VXType<VX_CmapRecord>, public SeqElement {
 public:
  static constexpr const char* kName = "CmapTable";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_CmapRecord() : own_(std::make_unique<CMAPTABLERECORD>()) {}
  CMAPTABLERECORD& Record();
  void Detach() { own_ = std::make_unique<CMAPTABLERECORD>(Record()); }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  std::unique_ptr<CMAPTABLERECORD> own_;
};

// The two lists of a font: the sequence's handle names the FONT.
template <class E, class R>
struct OwnedRecordSeq {
  static constexpr const char* kName = std::is_same_v<R, FONTNAMERECORD> ? "VExFontNames" : "VExCmapTables";
  using Element = E;
  static int Count(VExSequenceBase& s);
  static E* NewBound(VExSequenceBase&, int) { return new E; }
  static void Detach(E& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, E& e);
  static void Insert(VExSequenceBase& s, int i, E& e);
  static E* FreeCopy(E& e);
};
using VExFontNames = VExSequence<OwnedRecordSeq<VX_FontName, FONTNAMERECORD>>;
using VExCmapTables = VExSequence<OwnedRecordSeq<VX_CmapRecord, CMAPTABLERECORD>>;

}  // namespace vx::script
