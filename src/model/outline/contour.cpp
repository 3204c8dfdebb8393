#include "model/outline/contour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/point_helpers.h"

// ---------------------------------------------------------------------------
// NODE helpers

void NODE::Init(NODE* record, int layers, uint16_t header, const uint32_t* points) {
  std::memset(record->xy, 0, sizeof(record->xy));
  record->header = header;
  if (points) {
    const int n = (header & 0x0F) * layers;
    for (int k = 0; k < n; ++k) {
      record->xy[k * 2] = PackedX(points[k]);
      record->xy[k * 2 + 1] = PackedY(points[k]);
    }
  }
}

void NODE::Copy(NODE* dest, const NODE* src, int layers) {
  std::memmove(dest, src, static_cast<size_t>(src->Size(layers)));
}

void NODE::Offset(NODE* record, int layers, int layer, uint32_t delta) {
  const int dx = PackedX(delta), dy = PackedY(delta);
  const int n = record->PointCount();
  for (int p = 0; p < n; ++p) {
    for (int l = 0; l < layers; ++l) {
      if (layer >= 0 && l != layer) continue;
      record->SetXY(p, l, layers, record->X(p, l, layers) + dx, record->Y(p, l, layers) + dy);
    }
  }
}

void NODE::ExpandLayer(NODE* record, int layers, int layer) {
  const int n = record->PointCount();
  for (int p = 0; p < n; ++p) {
    const uint32_t v = record->GetPoint(p, layer, layers);
    for (int l = 0; l < layers; ++l) record->SetPoint(p, l, layers, v);
  }
}

void NODE::ScaleLayer(NODE* record, int layers, int layer, double factor) {
  const int n = record->PointCount();
  for (int p = 0; p < n; ++p) {
    for (int l = 0; l < layers; ++l) {
      if (layer >= 0 && l != layer) continue;
      record->SetPoint(p, l, layers, ScaleShortPoint(record->GetPoint(p, l, layers), factor));
    }
  }
}

void NODE::CopyDoubled(NODE* dest, int layers, const NODE* src) {
  dest->header = src->header;
  const int n = src->PointCount();
  for (int p = 0; p < n; ++p) {
    for (int l = 0; l < layers; ++l) {
      const uint32_t v = src->GetPoint(p, l, layers);
      dest->SetPoint(p, l, layers * 2, v);
      dest->SetPoint(p, l + layers, layers * 2, v);
    }
  }
}

// ---------------------------------------------------------------------------
// Construction and storage

int CONTOUR::closeSnapDistance = 0;

void CONTOUR::ResetPreferences() { closeSnapDistance = 0; }

CONTOUR::CONTOUR(int layerCount)
    : layers(layerCount),
      nodeCount(0),
      error(0),
      buffer(nullptr),
      indexValid(0),
      ownsBuffer(1),
      capacity(0),
      used(0),
      growStep(layerCount * 32 + 8),
      lastNode(nullptr),
      nodeIndex(nullptr) {}  // made when the index is first built

CONTOUR::~CONTOUR() {
  if (ownsBuffer) {
    delete nodeIndex;
    std::free(buffer);
  }
}

CONTOUR* CONTOUR::ConstructCopy(const CONTOUR* other) {
  auto* c = new CONTOUR(1);
  if (other) c->CopyNodes(other);
  return c;
}

int CONTOUR::ReserveBytes(int n) {
  if (n <= 0 || used + n <= capacity) return 0;
  // By half the buffer at least: growing by the step alone copied a long
  // outline once every few nodes as it was built.
  const int newCap = capacity + std::max({n, growStep, capacity / 2});
  const bool had = buffer != nullptr;
  void* p = had ? std::realloc(buffer, static_cast<size_t>(newCap)) : std::malloc(static_cast<size_t>(newCap));
  lastNode = nullptr;
  if (!p) {
    error = errMemory;
    return 0;
  }
  buffer = static_cast<uint16_t*>(p);
  capacity = newCap;
  return had ? 1 : 0;
}

void CONTOUR::ReserveNodes(int n) {
  if (indexValid && nodeIndex && n > nodeIndex->count) nodeIndex->Grow(n - nodeIndex->count);
  ReserveTotalBytes(n * layers * 14);
}

void CONTOUR::Compact(bool round) {
  if (nodeCount == 0 || !buffer) {
    if (ownsBuffer) std::free(buffer);
    buffer = nullptr;
    capacity = used = nodeCount = 0;
    lastNode = nullptr;
    return;
  }
  int target = capacity;
  if (round) {
    if (capacity - used > growStep) target = (used + growStep - 1) / growStep * growStep;
  } else {
    target = used;
  }
  if (target == capacity || target <= 0) return;
  void* p = std::realloc(buffer, static_cast<size_t>(target));
  if (!p) return;  // the larger block stays valid
  buffer = static_cast<uint16_t*>(p);
  capacity = target;
  lastNode = nullptr;
}

void CONTOUR::FreeNodes() {
  InvalidateIndex();
  if (ownsBuffer) std::free(buffer);
  buffer = nullptr;
  lastNode = nullptr;
  used = capacity = nodeCount = 0;
  ownsBuffer = 1;
}

void CONTOUR::ClearNodes() {
  if (!ownsBuffer) return FreeNodes();
  InvalidateIndex();
  lastNode = nullptr;
  used = nodeCount = 0;
}

void CONTOUR::CopyNodes(const CONTOUR* src) {
  if (!src || src == this) return;
  FreeNodes();
  layers = src->layers;
  growStep = layers * 32 + 8;
  if (src->used > 0 && src->buffer) {
    ReserveBytes(src->used);
    if (!buffer) return;
    std::memcpy(buffer, src->buffer, static_cast<size_t>(src->used));
    used = src->used;
    nodeCount = src->nodeCount;
  }
}

void CONTOUR::Assign(const CONTOUR* src) { CopyNodes(src); }

void CONTOUR::Assign(CONTOUR&& src) {
  if (&src == this) return;
  const bool rebuild = indexValid != 0;
  FreeNodes();
  if (src.ownsBuffer) {
    delete src.nodeIndex;
    src.nodeIndex = nullptr;
  }
  src.indexValid = 0;
  src.ownsBuffer = 0;
  buffer = src.buffer;
  used = src.used;
  capacity = src.capacity;
  nodeCount = src.nodeCount;
  layers = src.layers;
  growStep = layers * 32 + 8;
  ownsBuffer = 1;
  src.lastNode = nullptr;
  if (rebuild) BuildNodeIndex();
}

void CONTOUR::AssignAnyLayers(const CONTOUR* src, int srcLayer) {
  if (!src) return;
  if (src->layers == layers) {
    CopyNodes(src);
    return;
  }
  FreeNodes();
  NODE rec;
  for (int i = 0; i < src->nodeCount; ++i) {
    const NODE* s = src->GetNode(i);
    NODE::Init(&rec, layers, s->header);
    for (int p = 0; p < s->PointCount(); ++p) {
      const uint32_t v = s->GetPoint(p, srcLayer, src->layers);
      for (int l = 0; l < layers; ++l) rec.SetPoint(p, l, layers, v);
    }
    AppendNode(&rec);
  }
}

// ---------------------------------------------------------------------------
// Node access

void CONTOUR::BuildNodeIndex() const {
  auto* self = const_cast<CONTOUR*>(this);
  if (!self->nodeIndex) self->nodeIndex = new EXARRAY<int>();
  if (nodeCount < 1) {
    self->indexValid = 1;
    return;
  }
  EXARRAY<int>* idx = self->nodeIndex;
  if (nodeCount > idx->count) idx->Grow(nodeCount - idx->count);
  idx->count = nodeCount;
  int off = 0;
  for (int i = 0; i < nodeCount; ++i) {
    idx->data[i] = off;
    off += NODE::Size(buffer[off], layers) / 2;
  }
  self->indexValid = 1;
}

void CONTOUR::InvalidateIndex() const {
  auto* self = const_cast<CONTOUR*>(this);
  self->indexValid = 0;
  if (self->nodeIndex) {
    self->nodeIndex->count = 0;
    self->nodeIndex->Compact(false);
  }
}

int CONTOUR::StartOfNode(int i) const {
  if (indexValid && nodeIndex && i < nodeIndex->count) return nodeIndex->data[i];
  int off = 0;
  for (int k = 0; k < i; ++k) off += NODE::Size(buffer[off], layers) / 2;
  return off;
}

NODE* CONTOUR::GetNode(int i) const {
  if (i == 0 || (i < 0 && buffer)) return reinterpret_cast<NODE*>(buffer);
  if (!buffer || i >= nodeCount) return nullptr;
  if (i == nodeCount - 1 && lastNode) return lastNode;
  if (!indexValid) BuildNodeIndex();
  return reinterpret_cast<NODE*>(buffer + StartOfNode(i));
}

int CONTOUR::GetContourStart(int i) const {
  if (i < 0 || i >= nodeCount) return 0;
  for (int k = i; k > 0; --k)
    if (GetNode(k)->Type() == nMOVE) return k;
  return 0;
}

int CONTOUR::GetContourEnd(int i) const {
  if (i < 0) i = 0;
  for (int k = i + 1; k < nodeCount; ++k)
    if (GetNode(k)->Type() == nMOVE) return k - 1;
  return nodeCount - 1;
}

int CONTOUR::GetContourIndex(int i) const {
  if (i == 0) return 0;
  const int last = (i < 0 || i >= nodeCount) ? nodeCount - 1 : i;
  int moves = 0;
  for (int k = 0; k <= last; ++k)
    if (GetNode(k)->Type() == nMOVE) ++moves;
  return i < 0 ? moves : moves - 1;
}

int CONTOUR::GetContourFirstNode(int c) const {
  if (c == 0) return 0;
  int seen = -1;
  for (int k = 0; k < nodeCount; ++k) {
    if (GetNode(k)->Type() == nMOVE && ++seen == c) return k;
  }
  return -1;
}

bool CONTOUR::InDifferentContours(int i, int j) const { return GetContourEnd(i) != GetContourEnd(j); }

int CONTOUR::PrevOnCurve(int i) const {
  for (int k = std::min(i, nodeCount - 1); k > 0; --k)
    if (GetNode(k)->Type() != nOFF) return k;
  return 0;
}

int CONTOUR::NextOnCurve(int i) const {
  if (i >= 0 && i < nodeCount && GetNode(i)->Type() != nOFF) return i;
  for (int k = i + 1; k < nodeCount; ++k)
    if (GetNode(k)->Type() != nOFF) return k - 1;
  return nodeCount - 1;
}

uint16_t CONTOUR::EndMeetsStart(int layer, int i, const NODE* node) const {
  (void)node;  // the record of i; the contour's ends are looked up anyway
  if (i < 0 || i >= nodeCount) return 0;
  const int s = GetContourStart(i), e = GetContourEnd(i);
  if (e == s) return 0;
  const NODE* a = GetNode(s);
  const NODE* b = GetNode(e);
  for (int l = 0; l < layers; ++l) {
    if (layer >= 0 && l != layer) continue;
    if (a->GetPoint(0, l, layers) != b->GetPoint(0, l, layers)) return 0;
  }
  return b->header;
}

bool CONTOUR::HasOpenContours() const {
  for (int k = 0; k < nodeCount; ++k) {
    const NODE* n = GetNode(k);
    if (n->Type() == nMOVE && (n->header & nOPEN)) return true;
  }
  return false;
}

bool CONTOUR::HasOffCurvePoints() const {
  for (int k = 0; k < nodeCount; ++k)
    if (GetNode(k)->Type() == nOFF) return true;
  return false;
}

bool CONTOUR::HasCurves() const {
  for (int k = 0; k < nodeCount; ++k)
    if (GetNode(k)->Type() == nCURVE) return true;
  return false;
}

void CONTOUR::GetBoundingBox(int16_t rect[4], int layer) const {
  int l = 32767, t = 32767, r = -32767, b = -32767;
  // The records in order, straight through the buffer.
  const uint16_t* at = buffer;
  for (int k = 0; k < nodeCount && at; ++k) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(layers) / 2;
    for (int p = 0; p < n->PointCount(); ++p) {
      const int x = n->X(p, layer, layers), y = n->Y(p, layer, layers);
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  rect[0] = static_cast<int16_t>(l);
  rect[1] = static_cast<int16_t>(t);
  rect[2] = static_cast<int16_t>(r);
  rect[3] = static_cast<int16_t>(b);
}

bool CONTOUR::IsEqual(const CONTOUR* other, int layerA, int layerB) const {
  if (!other || other->nodeCount != nodeCount) return false;
  const bool all = layerA < 0 || layerB < 0;
  if (all && other->layers != layers) return false;
  for (int k = 0; k < nodeCount; ++k) {
    const NODE* a = GetNode(k);
    const NODE* b = other->GetNode(k);
    if (a->Type() != b->Type()) return false;
    for (int p = 0; p < a->PointCount(); ++p) {
      if (all) {
        for (int l = 0; l < layers; ++l)
          if (a->GetPoint(p, l, layers) != b->GetPoint(p, l, layers)) return false;
      } else if (a->GetPoint(p, layerA, layers) != b->GetPoint(p, layerB, other->layers)) {
        return false;
      }
    }
  }
  return true;
}

bool CONTOUR::IsConsistent() const {
  if (layers < 1 || layers > kMaxLayers || nodeCount < 0 || used < 0 || used > capacity) return false;
  if (nodeCount == 0) return used == 0;
  if (!buffer || (buffer[0] & 0xFF) != nMOVE) return false;
  long off = 0;
  for (int i = 0; i < nodeCount; ++i) {
    if (off + 2 > used) return false;
    off += NODE::Size(buffer[off / 2], layers);
  }
  return off == used;
}

// ---------------------------------------------------------------------------
// Selection

void CONTOUR::SelectAll() {
  for (int k = 0; k < nodeCount; ++k) GetNode(k)->header |= nSELECTED;
}

void CONTOUR::UnselectAll() {
  for (int k = 0; k < nodeCount; ++k) GetNode(k)->header &= static_cast<uint16_t>(~nSELECTED);
}

void CONTOUR::InvertSelection() {
  for (int k = 0; k < nodeCount; ++k) GetNode(k)->header ^= nSELECTED;
}

int CONTOUR::CountSelected(int* last) const {
  int n = 0;
  for (int k = 0; k < nodeCount; ++k) {
    if (GetNode(k)->IsSelected()) {
      ++n;
      if (last) *last = k;
    }
  }
  return n;
}

bool CONTOUR::IsAnySelected() const {
  for (int k = 0; k < nodeCount; ++k)
    if (GetNode(k)->IsSelected()) return true;
  return false;
}

bool CONTOUR::IsAnyUnselected() const {
  for (int k = 0; k < nodeCount; ++k)
    if (!GetNode(k)->IsSelected()) return true;
  return false;
}

bool CONTOUR::IsContourSelected(int i) const {
  if (i < 0 || i >= nodeCount) return false;
  const int e = GetContourEnd(i);
  for (int k = GetContourStart(i); k <= e; ++k)
    if (GetNode(k)->IsSelected()) return true;
  return false;
}

bool CONTOUR::IsContourFullySelected(int i) const {
  if (i < 0 || i >= nodeCount) return false;
  const int e = GetContourEnd(i);
  for (int k = GetContourStart(i); k <= e; ++k)
    if (!GetNode(k)->IsSelected()) return false;
  return true;
}

bool CONTOUR::IsSegmentSelected(int i, int both, double t) const {
  if (i < 0 || i >= nodeCount) return false;
  const NODE* n = GetNode(i);
  if (t == 1.0) {
    if (!both) return n->IsSelected();
    if (i < 1) return false;
    return n->IsSelected() && GetNode(i - 1)->IsSelected();
  }
  const int prev = n->Type() == nMOVE ? GetContourEnd(i) : i - 1;
  return n->IsSelected() && GetNode(prev)->IsSelected();
}

// ---------------------------------------------------------------------------
// Editing

NODE* CONTOUR::AppendNodeElsewhere(const NODE* record) {
  if (error) return nullptr;
  const int size = record->Size(layers);
  NODE tmp;
  if (!buffer || used + size > capacity) {
    // A record of this very buffer would move with the reallocation.
    const char* r = reinterpret_cast<const char*>(record);
    const char* b = reinterpret_cast<const char*>(buffer);
    if (buffer && r >= b && r < b + capacity) {
      std::memcpy(&tmp, record, static_cast<size_t>(size));
      record = &tmp;
    }
    ReserveBytes(size);
    if (error || !buffer) return nullptr;
  }
  NODE* dest = reinterpret_cast<NODE*>(reinterpret_cast<char*>(buffer) + used);
  // A record of this buffer lies before `used`, so the two never overlap.
  std::memmove(dest, record, static_cast<size_t>(size));
  if (indexValid && nodeIndex) {
    // The index grows by half its size, as the buffer does: by its own
    // small step it was copied whole every few nodes of a long outline.
    if (nodeCount >= nodeIndex->capacity) nodeIndex->Grow(std::max(nodeIndex->count / 2, 64));
    *nodeIndex->GetAt(nodeCount) = used / 2;
  }
  used += size;
  ++nodeCount;
  lastNode = dest;
  return dest;
}

NODE* CONTOUR::InsertNode(const NODE* record, int i) {
  if (i >= nodeCount) return AppendNode(record);
  if (error) return nullptr;
  if (i < 0) i = 0;
  const int size = record->Size(layers);
  // The record may live inside this buffer; keep a copy across the move.
  NODE tmp;
  std::memcpy(&tmp, record, static_cast<size_t>(size));
  const bool hadLast = lastNode != nullptr;
  const int lastOff =
      hadLast ? static_cast<int>(reinterpret_cast<char*>(lastNode) - reinterpret_cast<char*>(buffer)) : 0;
  const int at = StartOfNode(i) * 2;
  ReserveBytes(size);
  if (error || !buffer) return nullptr;
  char* base = reinterpret_cast<char*>(buffer);
  std::memmove(base + at + size, base + at, static_cast<size_t>(used - at));
  std::memcpy(base + at, &tmp, static_cast<size_t>(size));
  used += size;
  ++nodeCount;
  lastNode = hadLast ? reinterpret_cast<NODE*>(base + lastOff + size) : nullptr;
  if (indexValid && nodeIndex) {
    const int v = at / 2;
    nodeIndex->InsertAt(&v, i, 1);
    for (int k = i + 1; k < nodeCount; ++k) nodeIndex->data[k] += size / 2;
  }
  return reinterpret_cast<NODE*>(base + at);
}

void CONTOUR::AppendNodes(const CONTOUR* src, int first, int n) { InsertNodes(src, nodeCount, first, n); }

void CONTOUR::InsertNodes(const CONTOUR* src, int at, int first, int n) {
  if (!src || n <= 0 || error) return;
  if (src->layers != layers) {
    error = errLayers;
    return;
  }
  if (first < 0 || first >= src->nodeCount) {
    error = errRange;
    return;
  }
  const int count = std::min(n, src->nodeCount - first);
  const int from = src->StartOfNode(first) * 2;
  const int to = (first + count >= src->nodeCount) ? src->used : src->StartOfNode(first + count) * 2;
  const int bytes = to - from;
  std::vector<char> tmp(reinterpret_cast<const char*>(src->buffer) + from,
                        reinterpret_cast<const char*>(src->buffer) + to);
  const int pos = (at >= nodeCount || nodeCount == 0) ? used : StartOfNode(at) * 2;
  ReserveBytes(bytes);
  if (error || !buffer) return;
  char* base = reinterpret_cast<char*>(buffer);
  std::memmove(base + pos + bytes, base + pos, static_cast<size_t>(used - pos));
  std::memcpy(base + pos, tmp.data(), static_cast<size_t>(bytes));
  used += bytes;
  nodeCount += count;
  lastNode = nullptr;
  if (indexValid) BuildNodeIndex();
}

void CONTOUR::DeleteNode(int i) {
  if (i < 0 || i >= nodeCount || !buffer) return;
  char* base = reinterpret_cast<char*>(buffer);
  const int at = StartOfNode(i) * 2;
  const int size = NODE::Size(buffer[at / 2], layers);
  const bool wasLast = i == nodeCount - 1;
  const int lastOff = lastNode ? static_cast<int>(reinterpret_cast<char*>(lastNode) - base) : -1;
  std::memmove(base + at, base + at + size, static_cast<size_t>(used - at - size));
  used -= size;
  --nodeCount;
  if (indexValid && nodeIndex) {
    nodeIndex->RemoveAt(i, 1, false);
    for (int k = i; k < nodeCount; ++k) nodeIndex->data[k] -= size / 2;
  }
  // The buffer shrinks only once it is more than half empty: an outline
  // built by appending, that drops the closing node of each contour, would
  // otherwise be shrunk and grown again (copied whole) at every contour.
  if (capacity - used > std::max(used, growStep)) Compact(true);
  base = reinterpret_cast<char*>(buffer);
  if (wasLast || lastOff < 0 || !buffer)
    lastNode = nullptr;
  else
    lastNode = reinterpret_cast<NODE*>(base + lastOff - size);
}

void CONTOUR::DeleteNodes(int first, int n) {
  if (n == 1) {
    if (first < 0 || first >= nodeCount)
      error = errRange;
    else
      DeleteNode(first);
    return;
  }
  if (n <= 0) return;
  if (first < 0 || first >= nodeCount || !buffer) {
    error = errRange;
    return;
  }
  const int count = std::min(n, nodeCount - first);
  const int from = StartOfNode(first) * 2;
  const int to = (first + count >= nodeCount) ? used : StartOfNode(first + count) * 2;
  char* base = reinterpret_cast<char*>(buffer);
  std::memmove(base + from, base + to, static_cast<size_t>(used - to));
  used -= to - from;
  nodeCount -= count;
  lastNode = nullptr;
  Compact(true);
  if (indexValid) BuildNodeIndex();
}

void CONTOUR::RemoveLastNode() {
  if (nodeCount > 0) DeleteNode(nodeCount - 1);
}

int CONTOUR::ShiftNodes(int layer, uint32_t delta, int first, int last) {
  if (last < 0 || last >= nodeCount) last = nodeCount - 1;
  for (int k = std::max(first, 0); k <= last; ++k) NODE::Offset(GetNode(k), layers, layer, delta);
  return last + 1;
}

int CONTOUR::ScaleNodes(int layer, double factor, int first, int last) {
  if (last < 0 || last >= nodeCount) last = nodeCount - 1;
  for (int k = std::max(first, 0); k <= last; ++k) NODE::ScaleLayer(GetNode(k), layers, layer, factor);
  return last + 1;
}

void CONTOUR::ExpandLayer(int layer) {
  if (layer < 0 || layer >= layers) return;
  for (int k = 0; k < nodeCount; ++k) NODE::ExpandLayer(GetNode(k), layers, layer);
}

void CONTOUR::ReorderLayers(const int* map) {
  if (!map) return;
  for (int k = 0; k < nodeCount; ++k) {
    NODE* n = GetNode(k);
    uint32_t old[3][kMaxLayers];
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < layers; ++l) old[p][l] = n->GetPoint(p, l, layers);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < layers; ++l) {
        const int src = map[l];
        if (src >= 0 && src < layers) n->SetPoint(p, l, layers, old[p][src]);
      }
  }
}
