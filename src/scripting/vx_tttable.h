// The scripting TrueTypeTable: one custom table a font keeps as raw bytes
// (tag and data), free-standing or shown in place for a font's record.
#pragma once

#include <cstdint>
#include <string>

#include "base/script_handles.h"
#include "scripting/vex_sequence.h"

class FONT;
struct TT_CUSTOM_TABLE;

namespace vx::script {
struct TTTableList;
}

namespace vx::script {

class VX_TTTable : public VXType<VX_TTTable>, public SeqElement {
 public:
  static constexpr const char* kName = "TrueTypeTable";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_TTTable();
  ~VX_TTTable() override;
  // A copy of `src` owned by a new free table.
  static VX_TTTable* NewCopy(const TT_CUSTOM_TABLE& src);

  // The record shown: the font's (looked up again at every call through
  // the sequence) or the table's own.
  TT_CUSTOM_TABLE& Record();
  bool IsOrphan() const { return !IsBound(); }
  // Makes the table free with a copy of the record it showed.
  void Detach();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  friend struct TTTableList;
  TT_CUSTOM_TABLE* own_ = nullptr;
};

// The custom tables of a font (`VExTTTables`); the sequence's handle names
// the FONT, its owner is the font's wrapper.
struct TTTableList {
  static constexpr const char* kName = "VExTTTables";
  using Element = VX_TTTable;
  static int Count(VExSequenceBase& s);
  static VX_TTTable* NewBound(VExSequenceBase& s, int i);
  static void Detach(VX_TTTable& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_TTTable& e);
  static void Insert(VExSequenceBase& s, int i, VX_TTTable& e);
  static VX_TTTable* FreeCopy(VX_TTTable& e) { return VX_TTTable::NewCopy(e.Record()); }
};
using VExTTTables = VExSequence<TTTableList>;

// A stored table's tag (first character in the lowest byte, as the font
// keeps it) from its text: the first four characters (Latin-1), zero bytes
// after a shorter text; and back, up to the first zero byte.
uint32_t TagFromText(const std::string& latin1);
std::string TagToText(uint32_t tag);

}  // namespace vx::script
