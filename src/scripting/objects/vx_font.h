// The scripting Font: a font of the open-font list (reached again through
// its handle at every call) or a private font the wrapper owns.
#pragma once

#include <memory>
#include <string>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

class FONT;

namespace vx::script {

class VX_Font : public VXType<VX_Font> {
 public:
  static constexpr const char* kName = "Font";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // A wrapper owning `font` (a new empty font when null).
  explicit VX_Font(FONT* font = nullptr);
  ~VX_Font() override;
  // A wrapper over a font somebody else owns (the open-font list).
  static VX_Font* NewAttached(FONT* font);

  // The font shown; RuntimeError once it was closed.
  FONT& Font();
  bool Owns() const { return own_ != nullptr; }

  // Reads a native document in place of the font: true on success, false
  // (the font unchanged) when the file cannot be read.
  bool LoadFromFile(const std::string& path);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  PyCxx_ssize_t mapping_length() override;
  Py::Object mapping_subscript(const Py::Object& key) override;
  int mapping_ass_subscript(const Py::Object& key, const Py::Object& value) override;

  Py::Object HasKey(const Py::Tuple& args);
  Py::Object New(const Py::Tuple& args);
  Py::Object Open(const Py::Tuple& args);
  Py::Object Save(const Py::Tuple& args);
  Py::Object SaveAFM(const Py::Tuple& args);
  Py::Object OpenAFM(const Py::Tuple& args);
  Py::Object FindGlyph(const Py::Tuple& args);
  Py::Object GenerateUnicode(const Py::Tuple& args);
  Py::Object GenerateNames(const Py::Tuple& args);

 private:
  int IndexForKey(PyObject* key);

  std::unique_ptr<FONT> own_;
  ScriptHandle font_;
  void* glyphsView_ = nullptr;
  void* namesView_ = nullptr;
  void* cmapsView_ = nullptr;
  void* tablesView_ = nullptr;
  void* featuresView_ = nullptr;
};

// The INF file beside an AFM file: the file name's extension (only a dot of
// the name itself, not of a folder) replaced by ".inf".
std::string InfPathFor(const std::string& afmPath);

// A file name given by a script: str, bytes or a path object.
std::string FileNameFromObject(PyObject* o, const char* message);

}  // namespace vx::script
