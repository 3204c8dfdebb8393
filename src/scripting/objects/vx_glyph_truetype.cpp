// The Glyph attributes of the glyph's stored TrueType form: metrics, box,
// contour end points, points, instructions and device widths. The first
// read or write gives a glyph without such data a new, empty record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/glyph/glyph.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_arrays.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_ttinfo.h"

namespace vx::script {
namespace {

GLYPHTTDATA& DataOf(GLYPH& g) {
  if (!g.ttdata) g.ttdata = new GLYPHTTDATA;
  return *g.ttdata;
}

// Precondition: the object must be a VX_Glyph wrapper, as the cast result is used at once. The
// accessors below take the wrapper and look up the record through it, so they need no pointer to
// an array that an assignment may free.
GLYPHTTDATA& DataOfWrapper(PyObject* glyphWrapper) { return DataOf(VX_Glyph::Cast(glyphWrapper)->Glyph()); }

// A count field below 0 stands with no array: the views refuse it rather
// than read or grow an array that is not there.
template <class T, class C>
VSFields<T, C> Checked(T** data, C* count) {
  // A zero count with no array passes, which is how a new or emptied list looks. A negative count
  // passes only while an array exists.
  if (*count < 0 && !*data) ThrowRuntime("The glyph's stored TrueType data has a negative count here");
  // These are the addresses of the record's own fields, so whoever holds them reaches the array
  // and its count together.
  return {data, count};
}

VSFields<uint16_t, int16_t> EndPointFields(PyObject* owner, intptr_t) {
  GLYPHTTDATA& d = DataOfWrapper(owner);
  return Checked(&d.endPoints, &d.contourCount);
}

VSFields<uint8_t, int16_t> InstructionFields(PyObject* owner, intptr_t) {
  GLYPHTTDATA& d = DataOfWrapper(owner);
  return Checked(&d.instructions, &d.instructionCount);
}

VSFields<uint8_t, uint8_t> HdmxFields(PyObject* owner, intptr_t) {
  GLYPHTTDATA& d = DataOfWrapper(owner);
  // No check is needed here: this count is unsigned and cannot fall below 0.
  return {&d.hdmx, &d.hdmxCount};
}

// The selector indexes the four box values: 0 is the lower left x and 2 the upper right x, each
// followed by its y. SetTrueTypeAttr stores the box in the same order.
void* BoxCorner(PyObject* owner, intptr_t selector) { return &DataOfWrapper(owner).bbox[selector]; }

// The int elements of a sequence, every one converted before anything
// changes; at most `limit` of them.
std::vector<int32_t> SequenceInts(PyObject* value, int64_t limit) {
  if (!PySequence_Check(value)) ThrowRuntime("Sequence expected to be assigned");
  Py::Object fast(PySequence_Fast(value, "items"), true);
  if (!fast.ptr()) ThrowPending();
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(fast.ptr());
  // The caller passes the largest value its count field can hold, so the cast of the length in
  // ReplaceArray cannot wrap.
  if (n > limit) ThrowRuntime("Sequence is too long to be assigned");
  std::vector<int32_t> out;
  for (Py_ssize_t i = 0; i < n; ++i) out.push_back(PlainInt(PySequence_Fast_GET_ITEM(fast.ptr(), i)));
  return out;
}

// The array becomes a new one of the items (stored as T), its count n.
template <class T, class C>
void ReplaceArray(T** data, C* count, const std::vector<int32_t>& items) {
  // Allocating before the delete leaves the old array in place if the allocation throws. An empty
  // list is stored as a null pointer with count 0.
  T* fresh = items.empty() ? nullptr : new T[items.size()];
  // The cast keeps only the low bits: 300 stored as a byte becomes 44, and -1 stored as an
  // unsigned word becomes 65535.
  for (size_t i = 0; i < items.size(); ++i) fresh[i] = static_cast<T>(items[i]);
  delete[] * data;
  *data = fresh;
  *count = static_cast<C>(items.size());
}

}  // namespace

bool VX_Glyph::GetTrueTypeAttr(const std::string& n, Py::Object& out) {
  static const char* const kNames[] = {
      "advance_width", "advance_height",     "left_side_bearing", "top_side_bearing", "y_pels",
      "bounding_box",  "number_of_contours", "end_points",        "points",           "instructions",
      "hdmx"};
  // Unknown names leave before DataOf runs, so asking for an unrelated attribute does not create a
  // record.
  if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* k) { return n == k; }) == std::end(kNames))
    return false;
  GLYPH& g = Glyph();
  GLYPHTTDATA& d = DataOf(g);
  if (n == "advance_width") {
    out = Py::Long(static_cast<long>(d.advanceWidth));
  } else if (n == "advance_height") {
    out = Py::Long(static_cast<long>(d.advanceHeight));
  } else if (n == "left_side_bearing") {
    out = Py::Long(static_cast<long>(d.lsb));
  } else if (n == "top_side_bearing") {
    out = Py::Long(static_cast<long>(d.tsb));
  } else if (n == "y_pels") {
    out = Py::Long(static_cast<long>(d.y_pels));
  } else if (n == "bounding_box") {
    out = VX_Rect::Own(VX_Rect::NewView16(this, BoxCorner, 0, 2));
  } else if (n == "number_of_contours") {
    out = Py::Long(static_cast<long>(d.contourCount));
  } else if (n == "end_points") {
    out = VSSWordArray::New(this, EndPointFields);
  } else if (n == "points") {
    out = GlyphTTPoints(this, &g);
  } else if (n == "instructions") {
    out = VSSByteArray::New(this, InstructionFields);
  } else {
    // This branch relies on the name list above: a name added there without its own branch would
    // return the hdmx array.
    out = VSBByteArray::New(this, HdmxFields);
  }
  return true;
}

bool VX_Glyph::SetTrueTypeAttr(const std::string& n, PyObject* v) {
  if (n == "advance_width" || n == "advance_height" || n == "left_side_bearing" || n == "top_side_bearing" ||
      n == "y_pels" || n == "number_of_contours") {
    const int32_t value = PlainInt(v);
    GLYPHTTDATA& d = DataOf(Glyph());
    // Values wrap to 16 bits instead of being refused: 70000 becomes 4464, and 65535 stays 65535
    // as an advance but reads as -1 as a bearing.
    const uint16_t low = static_cast<uint16_t>(value & 0xFFFF);
    if (n == "advance_width") {
      d.advanceWidth = low;
    } else if (n == "advance_height") {
      d.advanceHeight = low;
    } else if (n == "left_side_bearing") {
      d.lsb = static_cast<int16_t>(low);
    } else if (n == "top_side_bearing") {
      d.tsb = static_cast<int16_t>(low);
    } else if (n == "y_pels") {
      d.y_pels = static_cast<uint8_t>(value & 0xFF);
    } else {
      // Inputs from 32768 to 65535 turn negative here, for example 40000 becomes -25536, and take
      // the first branch. Reading end_points is then refused until a count of 0 or more or a new
      // list is assigned.
      const int16_t count = static_cast<int16_t>(low);
      if (count < 0) {
        // No array stays behind a negative count.
        delete[] d.endPoints;
        d.endPoints = nullptr;
      } else {
        // The first entries keep their values; new ones are 0.
        uint16_t* fresh = count ? new uint16_t[static_cast<size_t>(count)]() : nullptr;
        // With stored end points 3, 7, 11, a new count of 5 gives 3, 7, 11, 0, 0 and a count of 2
        // gives 3, 7.
        if (d.endPoints && d.contourCount > 0) std::copy_n(d.endPoints, std::min<int>(count, d.contourCount), fresh);
        delete[] d.endPoints;
        d.endPoints = fresh;
      }
      // The count is written last because the copy above still needs the old one.
      d.contourCount = count;
    }
    return true;
  }
  if (n == "bounding_box") {
    VX_Rect* r = VX_Rect::FromPyObject(v, "Rect is expected to be assigned");
    GLYPHTTDATA& d = DataOf(Glyph());
    // The corners are gathered in a local array before the record changes, each cut to 16 bits.
    const int16_t box[4] = {static_cast<int16_t>(r->ll().IX()), static_cast<int16_t>(r->ll().IY()),
                            static_cast<int16_t>(r->ur().IX()), static_cast<int16_t>(r->ur().IY())};
    std::memcpy(d.bbox, box, sizeof box);
    return true;
  }
  if (n == "end_points" || n == "instructions" || n == "hdmx") {
    // Every element is converted before the old entries go.
    std::vector<int32_t> items = SequenceInts(v, n == "hdmx" ? 255 : 32767);
    GLYPHTTDATA& d = DataOf(Glyph());
    if (n == "end_points")
      ReplaceArray(&d.endPoints, &d.contourCount, items);
    else if (n == "instructions")
      ReplaceArray(&d.instructions, &d.instructionCount, items);
    else
      ReplaceArray(&d.hdmx, &d.hdmxCount, items);
    return true;
  }
  if (n == "points") {
    if (!PySequence_Check(v)) ThrowRuntime("Sequence expected to be assigned");
    Py::Object fast(PySequence_Fast(v, "points"), true);
    if (!fast.ptr()) ThrowPending();
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(fast.ptr());
    if (count > 32767) ThrowRuntime("Sequence is too long to be assigned");
    std::vector<TTpoint> points;
    for (Py_ssize_t i = 0; i < count; ++i) {
      VX_TTPoint* p = VX_TTPoint::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), i));
      if (!p) ThrowRuntime("Element being assigned has inappropriate type");
      // Records are copied out before the old array is deleted, and a wrong element type throws
      // while the glyph's points are still untouched.
      points.push_back(p->Record());
    }
    GLYPHTTDATA& d = DataOf(Glyph());
    TTpoint* fresh = points.empty() ? nullptr : new TTpoint[points.size()];
    std::copy(points.begin(), points.end(), fresh);
    delete[] d.points;
    d.points = fresh;
    d.pointCount = static_cast<int16_t>(points.size());
    return true;
  }
  // The name belongs to none of these attributes, and no record was created for it.
  return false;
}

}  // namespace vx::script
