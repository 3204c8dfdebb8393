// The scripting Font: a font of the open-font list (reached again through
// its handle at every call) or a private font the wrapper owns.
#pragma once

#include <memory>
#include <string>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

class FONT;

namespace vx::script {

class VX_VArray;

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
  // Hands the owned font to someone else (the open-font list): the wrapper
  // goes on showing it without owning it.
  FONT* GiveAway() { return own_.release(); }

  // Reads a font file of any kind the program opens (a native document, a
  // Type 1, TrueType or OpenType font, a suitcase's first face, the older
  // formats) in place of the font: true on success, false (the font
  // unchanged, `why` naming the file and the reason) when it cannot be read.
  bool LoadFromFile(const std::string& path, std::string* why = nullptr);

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
  Py::Object Reencode(const Py::Tuple& args);
  Py::Object GenerateGlyph(const Py::Tuple& args);
  Py::Object DefineAxis(const Py::Tuple& args);
  Py::Object DeleteAxis(const Py::Tuple& args);
  Py::Object GenerateInstance(const Py::Tuple& args);
  Py::Object MergeFonts(const Py::Tuple& args);
  Py::Object SetClassFlags(const Py::Tuple& args);
  Py::Object GetClassLeft(const Py::Tuple& args);
  Py::Object GetClassRight(const Py::Tuple& args);
  Py::Object GetClassMetricsFlags(const Py::Tuple& args);
  Py::Object MakeKernFeature(const Py::Tuple& args);

  // The value views of the per-master records and font arrays, their
  // counts, the collection, the font-wide guides, classes, code pages,
  // Unicode ranges, axes and the TrueType, OpenType and weight blocks
  // (vx_font_views.cpp): false for a name none of them has.
  bool GetViewAttr(const std::string& name, Py::Object& out);
  bool SetViewAttr(const std::string& name, PyObject* value);
  // Held value views become empty and cached sequences are forgotten: run
  // before the font is replaced.
  void ReleaseChildViews();

  // Slots of the cached value views: 11 font-wide, then 6 arrays x 16
  // masters.
  static constexpr int kValueViewSlots = 11 + 6 * 16;

 private:
  int IndexForKey(PyObject* key);
  // has_key and FindGlyph: the index of the glyph named by a name, a Uni
  // or a number (a Unicode value), -1 when there is none.
  int LookUpGlyph(const Py::Tuple& args, const char* method, const char* uniWord);

  std::unique_ptr<FONT> own_;
  ScriptHandle font_;
  void* glyphsView_ = nullptr;
  void* namesView_ = nullptr;
  void* cmapsView_ = nullptr;
  void* tablesView_ = nullptr;
  void* featuresView_ = nullptr;
  void* guideViews_[2] = {};
  VX_VArray* valueViews_[kValueViewSlots] = {};
};

// The INF file beside an AFM file: the file name's extension (only a dot of
// the name itself, not of a folder) replaced by ".inf".
std::string InfPathFor(const std::string& afmPath);

// Font(f, position): a new Font owning the instance of f's masters at the
// design position (a number or up to four numbers); a copy of f's font
// when it has a single master.
Py::Object FontInstanceAt(PyObject* font, PyObject* position);

// A file name given by a script: str, bytes or a path object.
std::string FileNameFromObject(PyObject* o, const char* message);

}  // namespace vx::script
