/*
 * Keeps Python element wrappers in step with a model list that scripts and model operations both
 * change. The type slots find the shared base through BaseOf, and its methods reach the records
 * through the kind's ops_ table. Operations call Sync before they trust the cache, whose entry i
 * belongs to list element i. The cache holds uncounted pointers while each bound wrapper holds a
 * counted reference to the sequence, so the two form no reference cycle. A removal detaches the
 * wrapper while its record still exists, then changes cache and list, and then renumbers the later
 * wrappers.
 */
#include "scripting/vex_sequence.h"

#include <climits>

#include "scripting/seq_router.h"

namespace vx::script {
namespace {

constexpr const char* kBadSequenceItem = "Sequence containing inapropriate type Interface is assigned to list item";
constexpr const char* kNoTag = "Sequence index must be integer or \"tag\" property is missing";

[[noreturn]] void ThrowKey(PyObject* key) {
  PyErr_SetObject(PyExc_KeyError, key);
  ThrowPending();
}

}  // namespace

// The cache entry is cleared only if it still names this wrapper, since the pointer is uncounted
// and would otherwise dangle. The sequence reference is dropped last, through a local, because it
// may be the last one and destroy the sequence.
SeqElement::~SeqElement() {
  if (seq_ && cached_ && index_ >= 0 && index_ < static_cast<int>(seq_->cache_.size()) &&
      seq_->cache_[index_] == object_)
    seq_->cache_[index_] = nullptr;
  PyObject* s = seqObject_;
  seq_ = nullptr;
  seqObject_ = nullptr;
  Py_XDECREF(s);
}

// Leaves the slot alone if it already names another sequence. owner_ is released after this body
// runs, so a slot inside the owner can still be written here.
VExSequenceBase::~VExSequenceBase() {
  if (backSlot_ && *backSlot_ == static_cast<void*>(self_)) *backSlot_ = nullptr;
}

// The back slot receives an uncounted pointer, which the destructor takes out again.
void VExSequenceBase::Bind(PyObject* owner, ScriptHandle handle, int selector, void** backSlot) {
  owner_ = owner ? Py::Object(owner) : Py::Object(nullptr);
  handle_ = handle;
  selector_ = selector;
  backSlot_ = backSlot;
  if (backSlot) *backSlot = self_;
}

// Compares lengths only: if 5 entries meet a list of 3, entries 3 and 4 are dropped, and growth
// adds empty entries at the end. A record that left the middle is not noticed, which is why
// ForgetElement has to be told about it.
int VExSequenceBase::Sync() {
  const int n = ops_.count(*this);
  // A list that shrank behind the sequence's back (a model operation): the
  // wrappers past its end stay bound to positions that no longer exist and
  // say so when used.
  for (size_t k = static_cast<size_t>(n); k < cache_.size(); ++k)
    if (cache_[k]) ElementOf(cache_[k])->cached_ = false;
  cache_.resize(static_cast<size_t>(n), nullptr);
  return n;
}

int VExSequenceBase::Count() { return Sync(); }

// Expects a wrapper that is not linked yet, as an earlier sequence reference would be overwritten
// without being released. For a cached link, i must lie inside the synced cache.
void VExSequenceBase::Link(PyObject* e, int i, bool cached) {
  SeqElement* link = ElementOf(e);
  link->seq_ = this;
  link->seqObject_ = self_;
  Py_INCREF(self_);
  link->object_ = e;
  link->index_ = i;
  link->cached_ = cached;
  if (cached) cache_[static_cast<size_t>(i)] = e;
}

// Makes the wrapper free but leaves the cache its length; callers that remove the element erase
// the entry themselves.
void VExSequenceBase::Unlink(PyObject* e) {
  SeqElement* link = ElementOf(e);
  if (link->cached_ && link->index_ >= 0 && link->index_ < static_cast<int>(cache_.size()) &&
      cache_[static_cast<size_t>(link->index_)] == e)
    cache_[static_cast<size_t>(link->index_)] = nullptr;
  PyObject* s = link->seqObject_;
  link->seq_ = nullptr;
  link->seqObject_ = nullptr;
  link->index_ = -1;
  link->cached_ = false;
  Py_XDECREF(s);  // never the last reference: the caller works on the sequence
}

// Must follow each erase or insert in the cache, because a wrapper finds its record by index_.
// Entries before `from` have not moved.
void VExSequenceBase::Renumber(int from) {
  for (size_t k = static_cast<size_t>(from); k < cache_.size(); ++k)
    if (cache_[k]) ElementOf(cache_[k])->index_ = static_cast<int>(k);
}

// The wrapper copies its record while it is still bound, so this has to run before the record
// leaves the list and before Unlink clears the position. Without a live wrapper there is nothing
// to save.
void VExSequenceBase::DetachCached(int i) {
  PyObject* e = cache_[static_cast<size_t>(i)];
  if (!e) return;
  Py::Object hold(e);  // the detach must not see the wrapper die
  ops_.detach(e);
  Unlink(e);
}

Py::Object VExSequenceBase::Item(int i) {
  const int n = Sync();
  if (i < 0 || i >= n) ThrowIndex(kIndexOutOfRange);
  // While a script holds a wrapper, reading the same position returns that same object. The cache
  // does not keep it alive, so once it is released the next read builds a new one.
  if (PyObject* cached = cache_[static_cast<size_t>(i)]) return Py::Object(cached);
  Py::Object e(ops_.newBound(*this, i), true);
  Link(e.ptr(), i, true);
  return e;
}

// The caller has checked i. Deleting element 1 of 4 frees its wrapper with a copy of the record,
// and the wrapper of element 3 becomes number 2.
void VExSequenceBase::DeleteAt(int i) {
  DetachCached(i);
  cache_.erase(cache_.begin() + i);
  ops_.remove(*this, i);
  Renumber(i);
}

// Call this while the record is still in the list, since the wrapper copies it. The list itself is
// not touched here, and an index outside it is ignored.
void VExSequenceBase::ForgetElement(int i) {
  if (i < 0 || i >= Sync()) return;
  DetachCached(i);
  cache_.erase(cache_.begin() + i);
  Renumber(i);
}

void VExSequenceBase::AssignItem(int i, PyObject* value) {
  const int n = Sync();
  if (i < 0 || i >= n) ThrowIndex(kIndexOutOfRange);
  if (!value) {
    DeleteAt(i);
    return;
  }
  if (!ElementOf(value)) ThrowRuntime(kInappropriateElement);
  // The value is copied into the list and not linked to it. A wrapper already handed out for i
  // stays bound and shows the new record.
  ops_.store(*this, i, value);
  Sync();
}

// Returns the first element whose tag equals the key. An element without a readable tag ends the
// search with IndexError, even if a later one would match; an error raised by the comparison
// itself is passed on.
Py::Object VExSequenceBase::TagSearch(PyObject* key) {
  const int n = Sync();
  if (n == 0) ThrowKey(key);
  for (int i = 0; i < n; ++i) {
    Py::Object e = Item(i);
    Py::Object tag(PyObject_GetAttrString(e.ptr(), "tag"), true);
    if (!tag.ptr()) {
      PyErr_Clear();
      ThrowIndex(kNoTag);
    }
    int eq = PyObject_RichCompareBool(tag.ptr(), key, Py_EQ);
    if (eq < 0) ThrowPending();
    if (eq) return e;
  }
  ThrowKey(key);
}

Py::Object VExSequenceBase::Subscript(PyObject* key) {
  SimpleSlice slice;
  switch (ClassifyKey(key, Sync(), &slice)) {
    case KeyKind::kSlice:
      return GetSlice(slice.low, slice.high);
    case KeyKind::kInt: {
      // An empty list answers any integer with IndexError, while other tag keys get KeyError from
      // TagSearch.
      if (Sync() == 0) ThrowIndex(kIndexOutOfRange);
      if (slice.low >= 0) return Item(slice.low);
      return TagSearch(key);  // a negative number is a tag
    }
    case KeyKind::kOther:
      return TagSearch(key);
  }
  ThrowIndex(kIndexOutOfRange);
}

// Unlike reading, a negative integer counts from the end here: in a list of 4, key -1 writes
// element 3, and -5 becomes -1, which AssignItem refuses. Tags are not accepted. A null value,
// Python's form of del, passes through to the deletion branches.
void VExSequenceBase::AssignSubscript(PyObject* key, PyObject* value) {
  SimpleSlice slice;
  switch (ClassifyKey(key, Sync(), &slice)) {
    case KeyKind::kSlice:
      SetSlice(slice.low, slice.high, value);
      return;
    case KeyKind::kInt:
      AssignItem(IndexAddingLength(key, Sync()), value);
      return;
    case KeyKind::kOther:
      ThrowWrongIndexType(key);
  }
}

// The result is a plain Python list, but its items are the live wrappers, so changing one changes
// the model.
Py::Object VExSequenceBase::GetSlice(int low, int high) {
  CheckStrictSlice(low, high, Sync());
  Py::List list;
  for (int i = low; i < high; ++i) list.append(Item(i));
  return list;
}

void VExSequenceBase::SetSlice(int low, int high, PyObject* value) {
  CheckStrictSlice(low, high, Sync());
  const int n = high - low;
  if (!value) {
    for (int k = 0; k < n; ++k) {
      DetachCached(low);
      cache_.erase(cache_.begin() + low);
      ops_.remove(*this, low);
    }
    Renumber(low);
    Sync();
    return;
  }
  // The run's wrappers keep their old values as free elements, so a value
  // made of them (s[0:2] = [s[1], s[0]]) stores what they showed.
  for (int i = low; i < high; ++i) DetachCached(i);
  // A single element fills the whole run: s[1:3] = e stores it at 1 and 2, and an empty run such
  // as s[1:1] changes nothing.
  if (ElementOf(value)) {
    Py::Object copy(ops_.freeCopy(value), true);
    for (int i = low; i < high; ++i) ops_.store(*this, i, copy.ptr());
    Sync();
    return;
  }
  if (!PySequence_Check(value)) ThrowRuntime(kInappropriateElement);
  std::vector<Py::Object> items = ConvertItems(value, [this](PyObject* item) {
    if (!ElementOf(item)) ThrowRuntime(kBadSequenceItem);
    return Py::Object(item);
  });
  // Copies first: an item may be a live element of this list outside the
  // run, which moves while the run is resized.
  std::vector<Py::Object> copies;
  for (auto& item : items) copies.emplace_back(ops_.freeCopy(item.ptr()), true);
  const int m = static_cast<int>(copies.size());
  // Only the difference in length is removed or inserted, and the stores below then overwrite the
  // whole new run. For s[1:2] given three items, n is 1 and m is 3: two placeholders enter at 1,
  // then positions 1, 2 and 3 are stored. copies[0] exists whenever the insert loop runs, because
  // m is then at least 1.
  for (int k = m; k < n; ++k) {
    ops_.remove(*this, low);
    cache_.erase(cache_.begin() + low);
  }
  for (int k = n; k < m; ++k) {
    ops_.insert(*this, low, copies[0].ptr());
    cache_.insert(cache_.begin() + low, nullptr);
  }
  Renumber(low);
  for (int k = 0; k < m; ++k) ops_.store(*this, low + k, copies[static_cast<size_t>(k)].ptr());
  Sync();
}

// The list takes a copy and the passed wrapper is not linked to it. The new position starts with
// an empty cache entry, so reading it gives a different object.
void VExSequenceBase::Append(PyObject* element) {
  if (!ElementOf(element)) ThrowRuntime(kInappropriateElement);
  const int n = Sync();
  ops_.insert(*this, n, element);
  cache_.push_back(nullptr);
  Sync();
}

void VExSequenceBase::Insert(PyObject* position, PyObject* element) {
  int32_t i = IntLike(position);
  if (!element) ThrowIndex("tuple index out of range");
  if (!ElementOf(element)) ThrowRuntime(kInappropriateElement);
  const int n = Sync();
  // Positions are clamped, not counted from the end: in a list of 3, -1 inserts at the front and 9
  // appends.
  if (i < 0) i = 0;
  if (i > n) i = n;
  ops_.insert(*this, i, element);
  cache_.insert(cache_.begin() + i, nullptr);
  Renumber(i);
  Sync();
}

void VExSequenceBase::Clean() {
  for (int n = Sync(); n > 0; --n) {
    DetachCached(0);
    cache_.erase(cache_.begin());
    ops_.remove(*this, 0);
    // Renumbering on every turn gives the next wrapper at position 0 its right index before it is
    // detached.
    Renumber(0);
  }
  Sync();
}

std::string VExSequenceBase::Text() {
  const int n = Sync();
  std::string text = "[";
  for (int i = 0; i < n; ++i) {
    if (i) text += ",";
    // A temporary wrapper that never enters the cache.
    Py::Object e(ops_.newBound(*this, i), true);
    // Linked as uncached, so its death at the end of the turn leaves a live wrapper of the same
    // position in the cache.
    Link(e.ptr(), i, false);
    Py::Object r(PyObject_Repr(e.ptr()), true);
    if (!r.ptr()) ThrowPending();
    text += TextFromObject(r.ptr());
  }
  return text + "]";
}

namespace {

// One C function per slot for every kind; each finds the shared part of
// its sequence through the function the kind registered for its type.
std::vector<std::pair<PyTypeObject*, VExSequenceBase* (*)(PyObject*)>>& Kinds() {
  // Allocated once and never freed, so slots can still look up their type during shutdown.
  static auto* kinds = new std::vector<std::pair<PyTypeObject*, VExSequenceBase* (*)(PyObject*)>>;
  return *kinds;
}

// Matches the exact type, not its subclasses.
VExSequenceBase* BaseOf(PyObject* o) {
  for (auto& [type, cast] : Kinds())
    if (Py_TYPE(o) == type) return cast(o);
  return nullptr;
}

// C++ exceptions must not cross into the interpreter's C code, so this slot and those below turn
// them into a Python error and a failure value.
Py_ssize_t SlotLength(PyObject* self) {
  try {
    return BaseOf(self)->Count();
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(self)->tp_name);
    return -1;
  }
}

int SlotBool(PyObject* self) {
  Py_ssize_t n = SlotLength(self);
  return n < 0 ? -1 : n > 0;
}

PyObject* SlotItem(PyObject* self, Py_ssize_t i) {
  try {
    // An index too wide for int becomes -1, which Item refuses. Plain narrowing could turn
    // 4294967296 into the valid position 0.
    return Py::new_reference_to(BaseOf(self)->Item(static_cast<int>(i < INT_MIN || i > INT_MAX ? -1 : i)));
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(self)->tp_name);
    return nullptr;
  }
}

int SlotAssItem(PyObject* self, Py_ssize_t i, PyObject* v) {
  try {
    BaseOf(self)->AssignItem(static_cast<int>(i < INT_MIN || i > INT_MAX ? -1 : i), v);
    return 0;
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(self)->tp_name);
    return -1;
  }
}

PyObject* SlotSubscript(PyObject* self, PyObject* key) {
  try {
    return Py::new_reference_to(BaseOf(self)->Subscript(key));
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(self)->tp_name);
    return nullptr;
  }
}

int SlotAssSubscript(PyObject* self, PyObject* key, PyObject* v) {
  try {
    BaseOf(self)->AssignSubscript(key, v);
    return 0;
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(self)->tp_name);
    return -1;
  }
}

}  // namespace

// InstallContainerSlots has to run before the assignments, as it sets up the tables they write to.
void InstallSequenceSlots(Py::PythonType& b, VExSequenceBase* (*base)(PyObject*)) {
  PyTypeObject* t = b.type_object();
  Kinds().emplace_back(t, base);
  InstallContainerSlots(b);
  t->tp_as_number->nb_bool = SlotBool;
  t->tp_as_sequence->sq_length = SlotLength;
  t->tp_as_sequence->sq_item = SlotItem;
  t->tp_as_sequence->sq_ass_item = SlotAssItem;
  t->tp_as_mapping->mp_subscript = SlotSubscript;
  t->tp_as_mapping->mp_ass_subscript = SlotAssSubscript;
}

}  // namespace vx::script
