// Packed node storage of an outline with 1, 2, 4, 8 or 16 master layers.
// All contours of an outline are one buffer of NODE records; a lazily built
// index of record offsets makes node access constant time.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/exarray.h"
#include "model/outline/node.h"

class WEIGHTVECTOR;
class PACKSTREAM;
struct CONTOURSEGMENT;
class CONTOUR_ITERATOR;

class CONTOUR {
 public:
  // Error codes kept in `error`; once set they stay for the container's life.
  enum { errNone = 0, errRange = 2, errMemory = 3, errLayers = 4 };

  int layers;     // 1 .. 16
  int nodeCount;  // records in the buffer
  int error;
  uint16_t* buffer;  // malloc/realloc'd records
  int indexValid;
  int ownsBuffer;
  int capacity;             // bytes allocated
  int used;                 // bytes of records
  int growStep;             // layers x 32 + 8
  NODE* lastNode;           // cached address of the last record, or null
  EXARRAY<int>* nodeIndex;  // record offsets in 16-bit units

  explicit CONTOUR(int layers = 1);
  // One-layer instance: the given layer of the source, or for layer -1 the
  // blend of its layers by the weights.
  CONTOUR(const CONTOUR* source, int layer, const WEIGHTVECTOR* weights);
  CONTOUR(const CONTOUR&) = delete;
  CONTOUR& operator=(const CONTOUR&) = delete;
  virtual ~CONTOUR();

  // Copy of layer count, node count and the raw records (CopyNodes); a null
  // source leaves the container unchanged.
  virtual void Assign(const CONTOUR* src);
  // Moves src's buffer into this container; src keeps a pointer it no longer
  // owns and must only be destroyed afterwards.
  void Assign(CONTOUR&& src);
  // Equal layer counts: a copy. Otherwise every src node with src's layer
  // srcLayer copied into each layer of this container.
  void AssignAnyLayers(const CONTOUR* src, int srcLayer);
  // Constructs a container as a copy of another (layer count and nodes); an
  // empty one-layer container for null.
  static CONTOUR* ConstructCopy(const CONTOUR* other);

  int GetLayers() const { return layers; }
  int GetNodeCount() const { return nodeCount; }

  // Storage.
  int ReserveBytes(int n);
  int ReserveTotalBytes(int n) { return ReserveBytes(n - used); }
  void ReserveNodes(int n);
  void Compact(bool round);
  void FreeNodes();
  // No nodes, the buffer kept for the next ones (freed when not owned).
  void ClearNodes();
  void CopyNodes(const CONTOUR* src);

  // Node access.
  NODE* GetNode(int i) const;
  void BuildNodeIndex() const;
  void InvalidateIndex() const;
  int GetContourStart(int i) const;
  int GetContourEnd(int i) const;
  int GetContourIndex(int i) const;
  int GetContourFirstNode(int c) const;
  bool InDifferentContours(int i, int j) const;
  int PrevOnCurve(int i) const;
  int NextOnCurve(int i) const;
  uint16_t EndMeetsStart(int layer, int i, const NODE* node = nullptr) const;
  bool HasOpenContours() const;
  bool HasOffCurvePoints() const;
  bool HasCurves() const;
  // Bounds in one layer as 16-bit (left, top, right, bottom) with top the
  // smaller y; the empty state is (32767, 32767, -32767, -32767).
  void GetBoundingBox(int16_t rect[4], int layer) const;
  bool IsEqual(const CONTOUR* other, int layerA, int layerB) const;
  // Whether the records fill exactly the used bytes, node count records,
  // starting with a move node: a check for buffers filled from outside.
  bool IsConsistent() const;
  // Appends the segments of every contour, all layers at once.
  void GetSegments(EXARRAY<CONTOURSEGMENT>& list) const;

  // Selection.
  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  int CountSelected(int* last) const;
  bool IsAnySelected() const;
  bool IsAnyUnselected() const;
  bool IsContourSelected(int i) const;
  bool IsContourFullySelected(int i) const;
  bool IsSegmentSelected(int i, int both, double t) const;

  // Editing.
  // A copy of the record (one of this outline's own too) after the last
  // one: its place in the buffer, or null on an error. Inline where it fits
  // the room made and no index is kept (the readers append millions); one-
  // layer points and curves copied by fixed sizes, without a call.
  NODE* AppendNode(const NODE* record) {
    const int size = record->Size(layers);
    if (error || !buffer || used + size > capacity || (indexValid && nodeIndex)) return AppendNodeElsewhere(record);
    // A record of this buffer lies before `used`, so the two never overlap.
    NODE* dest = reinterpret_cast<NODE*>(reinterpret_cast<char*>(buffer) + used);
    if (size == 6)
      std::memcpy(dest, record, 6);
    else if (size == 14)
      std::memcpy(dest, record, 14);
    else
      std::memmove(dest, record, static_cast<size_t>(size));
    used += size;
    ++nodeCount;
    lastNode = dest;
    return dest;
  }
  NODE* InsertNode(const NODE* record, int i);
  void AppendNodes(const CONTOUR* src, int first, int n);
  void InsertNodes(const CONTOUR* src, int at, int first, int n);
  void DeleteNode(int i);
  void DeleteNodes(int first, int n);
  void RemoveLastNode();
  int ShiftNodes(int layer, uint32_t delta, int first, int last);
  int ScaleNodes(int layer, double factor, int first, int last);
  void ExpandLayer(int layer);
  void ReorderLayers(const int* map);

  // Alignment, validation, opening and closing, simplifying, reversal and
  // comparison of whole contours.
  void MarkSmoothNodes(int layer);
  void MarkSmooth(const int* layer) { MarkSmoothNodes(layer ? *layer : 0); }
  int MarkSmoothNode(int layer, int i);
  void ValidateTypes();
  void CloseOpenContours();
  int CloseContour(int i);
  int CloseContours(int all);
  CONTOUR* CopyOpenContours() const;
  void RemoveClosingLines();
  int StraightenCurve(int i);
  int StraightenCurves();
  int RemoveNullSegments();
  int RemoveSmallContours(int layer, int size);
  void ReverseContours(int* map);
  int CompareOutlines(const CONTOUR* other, int flags) const;
  bool IsSameShape(const CONTOUR* other) const;

  // Reports the outline to an iterator as segments (contour_walk.cpp).
  // first: 0 whole outline with Begin and End, < 0 without them, k > 0
  // from node k on; flags: 1 skips open contours, 2 closed ones.
  void Walk(CONTOUR_ITERATOR* it, int layer, int first, int flags) const;
  // 1 when the contour holding node i runs clockwise (y up) in the layer /
  // when the outline's outer contours do, as model/outline/contour_direction.h
  // decides (exact signed areas, nesting by even-odd tests).
  int IsContourClockwise(int i, int layer) const;
  int IsOuterContourClockwise(int layer) const;
  // The same, and for a clockwise outline in `turned` what it gives once
  // every contour is turned (ReverseAllContours) when the same sums decide
  // that; else -1 there.
  int IsOuterContourClockwise(int layer, int* turned) const;

  // Selection and node-flag streams of the undo snapshots.
  bool WriteSelection(PACKSTREAM& stream) const;
  bool ReadSelection(PACKSTREAM& stream);
  bool WriteNodeFlags(PACKSTREAM& stream) const;
  bool ReadNodeFlags(PACKSTREAM& stream);

  // The contour-closing snap distance (font units) used by CloseContour and
  // CloseContours; a process-wide preference with a reset for tests.
  static int closeSnapDistance;
  static void ResetPreferences();

 protected:
  int StartOfNode(int i) const;  // offset in 16-bit units, walking when needed

 private:
  // AppendNode where the buffer grows or the index is kept.
  NODE* AppendNodeElsewhere(const NODE* record);
};
