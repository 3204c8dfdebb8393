// The scripting Glyph: a script's handle on one glyph, either attached to
// a font (reached again through the font's handle and the glyph's index at
// every call) or an orphan that owns a glyph of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/script_handles.h"
#include "model/outline/node.h"
#include "scripting/owner_hooks.h"
#include "scripting/vex_sequence.h"
#include "scripting/vx_type.h"

class FONT;
class GLYPH;

namespace vx::script {

class VX_Image;

class VX_Glyph : public VXType<VX_Glyph>, public SeqElement {
 public:
  static constexpr const char* kName = "Glyph";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  // An orphan owning `glyph` (a new one-layer glyph when null).
  explicit VX_Glyph(GLYPH* glyph = nullptr);
  ~VX_Glyph() override;
  // A wrapper over glyph `index` of `font`; `parent` (the Font wrapper, or
  // null) is kept alive by it.
  static VX_Glyph* NewAttached(PyObject* parent, FONT* font, int index);

  // The glyph shown: the orphan's own, or the font's (looked up again at
  // every call); RuntimeError once the font or the glyph is gone.
  GLYPH& Glyph();
  // The font holding an attached glyph, null for an orphan.
  FONT* Font();
  bool IsOrphan() const { return own_ != nullptr; }
  int Index() const;
  // An attached wrapper takes a copy of its glyph as its own and becomes an
  // orphan (the glyph leaves its font); an orphan is left as it is.
  void Detach();
  // A wrapper for an element of a font's glyph sequence (bound by it).
  static VX_Glyph* NewSequenceElement();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  PyCxx_ssize_t sequence_length() override;
  Py::Object sequence_item(Py_ssize_t i) override;
  Py::Object sequence_concat(const Py::Object& other) override;
  Py::Object mapping_subscript(const Py::Object& key) override;
  int mapping_ass_subscript(const Py::Object& key, const Py::Object& value) override;

  // g + x: an orphan copy with x's nodes (a Glyph, a Node or a sequence of
  // Nodes) appended.
  Py::Object Plus(PyObject* x);
  Py::Object Add(const Py::Tuple& args);
  Py::Object Insert(const Py::Tuple& args);
  // Hint `index` of the glyph's horizontal (0) or vertical (1) hints, as an
  // element of the glyph's hint sequence.
  Py::Object HintView(int direction, int index);

  Py::Object Assign(const Py::Tuple& args);
  Py::Object SetLayersNumber(const Py::Tuple& args);
  Py::Object Clear(const Py::Tuple& args);
  Py::Object Delete(const Py::Tuple& args);
  Py::Object ExpandLayer(const Py::Tuple& args);
  Py::Object Shift(const Py::Tuple& args);
  Py::Object Transform(const Py::Tuple& args);
  Py::Object Scale(const Py::Tuple& args);
  Py::Object Layer(const Py::Tuple& args);
  Py::Object SelectAll(const Py::Tuple& args);
  Py::Object UnselectAll(const Py::Tuple& args);
  Py::Object InvertSelection(const Py::Tuple& args);
  Py::Object IsAnySelected(const Py::Tuple& args);
  Py::Object SelectedCount(const Py::Tuple& args);
  Py::Object SelectRect(const Py::Tuple& args);
  Py::Object UnselectRect(const Py::Tuple& args);
  Py::Object GetBoundingRect(const Py::Tuple& args);
  Py::Object GetMetrics(const Py::Tuple& args);
  Py::Object SetMetrics(const Py::Tuple& args);
  Py::Object GetContoursNumber(const Py::Tuple& args);
  Py::Object GetContourBegin(const Py::Tuple& args);
  Py::Object GetContourLength(const Py::Tuple& args);
  Py::Object FindAnchor(const Py::Tuple& args);
  Py::Object IsContourClockwise(const Py::Tuple& args);
  Py::Object DeleteContour(const Py::Tuple& args);
  Py::Object Iterate(const Py::Tuple& args);
  Py::Object RemoveOverlap(const Py::Tuple& args);
  Py::Object RemoveHints(const Py::Tuple& args);
  Py::Object Badd(const Py::Tuple& args);
  Py::Object Bsubtract(const Py::Tuple& args);
  Py::Object Bintersect(const Py::Tuple& args);
  Py::Object Present(const Py::Tuple& args);
  Py::Object Decompose(const Py::Tuple& args);

  // Node editing, selection, contours and mask (vx_glyph_edit.cpp).
  Py::Object MoveNode(const Py::Tuple& args);
  Py::Object DeleteNode(const Py::Tuple& args);
  Py::Object InsertNode(const Py::Tuple& args);
  Py::Object Interpolate(const Py::Tuple& args);
  Py::Object Section(const Py::Tuple& args);
  Py::Object Selection(const Py::Tuple& args);
  Py::Object DeleteSelected(const Py::Tuple& args);
  Py::Object FindContour(const Py::Tuple& args);
  Py::Object SelectContour(const Py::Tuple& args);
  Py::Object ReverseContour(const Py::Tuple& args);
  Py::Object ReorderContour(const Py::Tuple& args);
  Py::Object SetStartNode(const Py::Tuple& args);
  Py::Object JoinAll(const Py::Tuple& args);
  Py::Object EditMask(const Py::Tuple& args);
  Py::Object ExchangeMask(const Py::Tuple& args);
  Py::Object MakeExtremeNodes(const Py::Tuple& args);
  Py::Object Autohint(const Py::Tuple& args);
  Py::Object Audit(const Py::Tuple& args);

  // Outline effects, rendering, blending and EPS (vx_glyph_effects.cpp).
  Py::Object Rotate3D(const Py::Tuple& args);
  Py::Object Extrude3D(const Py::Tuple& args);
  Py::Object Shadow(const Py::Tuple& args);
  Py::Object College(const Py::Tuple& args);
  Py::Object Gradient(const Py::Tuple& args);
  Py::Object Distance(const Py::Tuple& args);
  Py::Object Warp(const Py::Tuple& args);
  Py::Object Rasterize(const Py::Tuple& args);
  Py::Object Blend(const Py::Tuple& args);
  Py::Object LoadEPS(const Py::Tuple& args);
  Py::Object SaveEPS(const Py::Tuple& args);

  // The stored TrueType attributes (vx_glyph_truetype.cpp): false for
  // other names.
  bool GetTrueTypeAttr(const std::string& name, Py::Object& out);
  bool SetTrueTypeAttr(const std::string& name, PyObject* value);

  // Cache slot of the glyph's image view (cleared by the view).
  VX_Image* imageView = nullptr;

 private:
  enum View { kAnchors, kHHints, kVHints, kHGuides, kVGuides, kHLinks, kVLinks, kComponents, kReplace, kViewCount };
  void SelectInRect(const Py::Tuple& args, bool select);
  // The cached sequence view `v`, made when the script holds none.
  Py::Object CachedView(View v);
  Py::Object NodeView(int i);
  // The nodes of a Glyph, a Node or a sequence of Nodes (each checked
  // before anything changes), converted to `layers`; false for another kind.
  bool CollectNodes(PyObject* x, int layers, std::vector<NODE>& out, const char* elementError);
  void SetSlice(int low, int high, PyObject* value);
  enum class BoolOp { kAdd, kSubtract, kIntersect };
  void Boolean(const Py::Tuple& args, BoolOp op, const char* name);

  // The attribute table behind GetAttr and SetAttr: one entry per name.
  struct ATTRIBUTE;
  static const ATTRIBUTE* FindAttribute(const std::string& name);

  void* views_[kViewCount] = {};

  std::unique_ptr<GLYPH> own_;
  Py::Object parent_{nullptr};
  ScriptHandle font_;
  ScriptHandle glyph_;
  int index_ = -1;
};

// The glyph's layer count becomes `layers` (1, 2, 4, 8 or 16); every
// per-layer part (nodes, advances, hints, guides, links, kerning values,
// component shifts, anchors) takes layer l from layer l mod the old count.
void ChangeGlyphLayers(GLYPH& glyph, int layers);

// A copy of `src` (a node of a container with `srcLayers` layers) for a
// container with `layers` layers: layer l takes the source's l mod srcLayers.
void CopyNodeLayers(NODE* dest, int layers, const NODE* src, int srcLayers);

// The list of a font's glyphs: the sequence's handle names the FONT.
struct GlyphSeq {
  static constexpr const char* kName = "VExGlyphArray";
  using Element = VX_Glyph;
  static int Count(VExSequenceBase& s);
  static VX_Glyph* NewBound(VExSequenceBase&, int) { return VX_Glyph::NewSequenceElement(); }
  static void Detach(VX_Glyph& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Glyph& e);
  static void Insert(VExSequenceBase& s, int i, VX_Glyph& e);
  static VX_Glyph* FreeCopy(VX_Glyph& e);
};
using VExGlyphArray = VExSequence<GlyphSeq>;

// Every point of every node, in one layer or (layer -1) in all, mapped by
// the matrix entries a, b, c, d, e, f and rounded to 16 bits.
void TransformGlyphNodes(GLYPH& glyph, const double* matrix, int layer);

// Runs `op` on a one-layer copy of each master of `glyph` (every master
// for layer -1, else that one) and gives each master its own result; the
// other masters keep their outline. Where the results' nodes differ the
// masters are matched into one structure; when they cannot be matched
// RuntimeError "<what> failed: ..." is raised and the glyph is unchanged.
void ApplyPerMaster(GLYPH& glyph, int layer, const std::function<void(GLYPH& one)>& op, const std::string& what);

// Contour numbering over the move nodes: the count, the node that starts
// contour c and its node count (-1 when there is no contour c; for c = -1
// the nodes before the first move node).
int CountContours(const GLYPH& g);
int ContourBegin(const GLYPH& g, int c);
int ContourLength(const GLYPH& g, int c);

}  // namespace vx::script
