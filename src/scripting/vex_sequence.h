// The live sequences over the model's record lists (the glyphs of a font,
// the hints, guides, links, components, anchors and replace entries of a
// glyph, the feature, name, cmap and custom-table records of a font, the
// points and commands of a hinting program): one Python type per list kind,
// an element cache that hands out one wrapper per element, and the
// subscript router (positions, tags, simple slices).
//
// Nothing here keeps an address into the model: an element wrapper is
// bound by {sequence, index}, the sequence reaches its list through its
// owner (the owner wrapper and a script handle) at every call, and every
// change renumbers the cached wrappers of the later elements.
//
// Adding a list kind K:
//   struct HintList {
//     static constexpr const char* kName = "VExHintArray";
//     using Element = VX_Hint;  // a VXType<VX_Hint> that also derives from SeqElement
//     static int Count(VExSequenceBase& s);                        // records now in the list
//     static Element* NewBound(VExSequenceBase& s, int i);        // a new wrapper for element i
//     static void Detach(Element& e);                             // e copies its record into its own
//     static void Remove(VExSequenceBase& s, int i);              // element i leaves the list
//     static void Store(VExSequenceBase& s, int i, Element& e);   // element i becomes a copy of e
//     static void Insert(VExSequenceBase& s, int i, Element& e);  // a copy of e enters before i (i == count appends)
//     static Element* FreeCopy(Element& e);                       // a free wrapper with a copy of e's record
//   };
// then VExSequence<HintList>::InitType() at start-up, and an owner makes
// its sequence with VExSequence<HintList>::New(owner, handle, selector,
// backSlot). Store must copy the element's record before it releases the
// record it replaces: the element may be the one it replaces.
#pragma once

#include <string>
#include <vector>

#include "base/script_handles.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VExSequenceBase;

// What every element wrapper of a sequence keeps: its sequence (a counted
// reference) and its index while it is bound; neither once it is free.
class SeqElement {
 public:
  bool IsBound() const { return seq_ != nullptr; }
  // The sequence and position of a bound element (null and -1 when free).
  VExSequenceBase* Sequence() const { return seq_; }
  int Index() const { return index_; }

 protected:
  SeqElement() = default;
  SeqElement(const SeqElement&) = delete;
  SeqElement& operator=(const SeqElement&) = delete;
  // Empties the element's cache entry and drops the sequence reference.
  ~SeqElement();

 private:
  friend class VExSequenceBase;
  VExSequenceBase* seq_ = nullptr;
  PyObject* seqObject_ = nullptr;  // the counted reference
  PyObject* object_ = nullptr;     // the wrapper this is part of
  int index_ = -1;
  bool cached_ = false;
};

// The kind operations a sequence calls, filled from a list kind K.
struct SeqKindOps {
  const char* name;
  PyTypeObject* (*elementType)();
  SeqElement* (*asElement)(PyObject* o);  // null unless o's type is exactly the element type
  int (*count)(VExSequenceBase& s);
  PyObject* (*newBound)(VExSequenceBase& s, int i);  // a new reference, not yet linked
  void (*detach)(PyObject* e);
  void (*remove)(VExSequenceBase& s, int i);
  void (*store)(VExSequenceBase& s, int i, PyObject* e);
  void (*insert)(VExSequenceBase& s, int i, PyObject* e);
  PyObject* (*freeCopy)(PyObject* e);  // a new reference
};

// The part of a sequence shared by every kind.
class VExSequenceBase {
 public:
  VExSequenceBase(const VExSequenceBase&) = delete;
  VExSequenceBase& operator=(const VExSequenceBase&) = delete;

  // The owner wrapper (may be None), the model object's handle and the
  // selector (0 or 1 for horizontal or vertical lists) given at creation.
  PyObject* Owner() const { return owner_.ptr(); }
  ScriptHandle Handle() const { return handle_; }
  int Selector() const { return selector_; }
  // The sequence object itself.
  PyObject* Self() const { return self_; }

  // Length, position read (IndexError "List index is out of range" outside
  // the list), item assignment (value null: deletion), and the rest of
  // the protocol; each throws Python errors.
  int Count();
  Py::Object Item(int i);
  void AssignItem(int i, PyObject* value);
  Py::Object Subscript(PyObject* key);
  void AssignSubscript(PyObject* key, PyObject* value);
  Py::Object GetSlice(int low, int high);
  void SetSlice(int low, int high, PyObject* value);
  void Append(PyObject* element);
  void Insert(PyObject* position, PyObject* element);
  void Clean();
  std::string Text();
  // Element i is about to leave the list through a model operation (a
  // link turned into a hint, a component pasted): a wrapper held for it
  // keeps a copy and becomes free, the later ones move down.
  void ForgetElement(int i);

 protected:
  VExSequenceBase(const SeqKindOps& ops, PyObject* self) : ops_(ops), self_(self) {}
  ~VExSequenceBase();
  void Bind(PyObject* owner, ScriptHandle handle, int selector, void** backSlot);

 private:
  friend class SeqElement;
  // Brings the cache to one entry per element of the list.
  int Sync();
  SeqElement* ElementOf(PyObject* o) const { return ops_.asElement(o); }
  void Link(PyObject* e, int i, bool cached);
  void Unlink(PyObject* e);
  void DetachCached(int i);
  void DeleteAt(int i);
  void Renumber(int from);
  Py::Object TagSearch(PyObject* key);

  const SeqKindOps& ops_;
  PyObject* self_;
  Py::Object owner_{nullptr};
  ScriptHandle handle_;
  int selector_ = 0;
  void** backSlot_ = nullptr;
  std::vector<PyObject*> cache_;  // uncounted; null where no wrapper lives
};

// Installs the slots every sequence kind shares (length, truth value,
// item, subscript router, no concatenation or repetition) on a type.
void InstallSequenceSlots(Py::PythonType& b, VExSequenceBase* (*base)(PyObject*));

template <class K>
class VExSequence : public VXType<VExSequence<K>>, public VExSequenceBase {
 public:
  using Element = typename K::Element;
  static constexpr const char* kName = K::kName;

  // A new sequence over the owner's list: `owner` is the owner wrapper
  // (kept alive by the sequence; may be null), `handle` names the model
  // object; `backSlot`, when given, is the owner's field caching the
  // sequence, cleared when the sequence dies.
  static Py::Object New(PyObject* owner, ScriptHandle handle, int selector = 0, void** backSlot = nullptr) {
    auto* s = new VExSequence;
    s->Bind(owner, handle, selector, backSlot);
    return VExSequence::Own(s);
  }

  static void Setup(Py::PythonType& b) {
    b.doc(K::kName);
    InstallSequenceSlots(b, [](PyObject* o) -> VExSequenceBase* { return VExSequence::Cast(o); });
  }
  static void AddMethods() {
    VExSequence::template AddMethod<&VExSequence::AppendMethod>("append");
    VExSequence::template AddMethod<&VExSequence::InsertMethod>("insert");
    VExSequence::template AddMethod<&VExSequence::CleanMethod>("clean");
  }

  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&) {
    ThrowRuntime(std::string("class ") + kName + " has no attribute " + name);
  }
  std::string Repr() { return Text(); }

  Py::Object AppendMethod(const Py::Tuple& args) {
    Append(Arg(args, 0));
    return Py::None();
  }
  Py::Object InsertMethod(const Py::Tuple& args) {
    PyObject* position = Arg(args, 0);
    Insert(position, args.size() > 1 ? args[1].ptr() : nullptr);
    return Py::None();
  }
  Py::Object CleanMethod(const Py::Tuple&) {
    Clean();
    return Py::None();
  }

 private:
  VExSequence() : VExSequenceBase(kOps, this) {}

  static Element* E(PyObject* o) { return Element::Cast(o); }
  static inline const SeqKindOps kOps = {
      K::kName,
      [] { return Element::type_object(); },
      [](PyObject* o) -> SeqElement* { return E(o); },
      [](VExSequenceBase& s) { return K::Count(s); },
      [](VExSequenceBase& s, int i) -> PyObject* { return K::NewBound(s, i); },
      [](PyObject* e) { K::Detach(*E(e)); },
      [](VExSequenceBase& s, int i) { K::Remove(s, i); },
      [](VExSequenceBase& s, int i, PyObject* e) { K::Store(s, i, *E(e)); },
      [](VExSequenceBase& s, int i, PyObject* e) { K::Insert(s, i, *E(e)); },
      [](PyObject* e) -> PyObject* { return K::FreeCopy(*E(e)); },
  };
};

// The element-type error of assignments, append and insert.
inline constexpr const char* kInappropriateElement = "Element being assigned has inappropriate type";

// The VX module functions of the 22 sequence kinds: the auxiliary ones
// raise "This auxiliary object cannot be created explicitly";
// VExIntArray() and VExTTStemArray() make empty free sequences.
void AddSequenceModuleFunctions(class VXModule& m);

}  // namespace vx::script
