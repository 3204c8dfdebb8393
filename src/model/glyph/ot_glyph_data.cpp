/*
 * Holds and edits a glyph's anchors, carets and values. Coordinates own heap device data while the
 * arrays move records as plain bytes, so the glyph object releases that data by hand before it
 * drops a record and duplicates it when copying one. Anchor extras and layer positions travel
 * through a pack stream as counted lists, read back in the order they are written.
 */
#include "model/glyph/ot_glyph_data.h"

#include <cstring>

#include "base/pack_stream.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "base/weight_vector.h"

// ---------------------------------------------------------------------------
// OTCOORD

void OTCOORD::FreeDevice() {
  delete[] device;
  device = nullptr;
  deviceCount = 0;
}

// Overwrites the old device pointer without freeing it, so a target that holds device data needs
// FreeDevice first. This also makes it fit for filling a raw array slot.
void OTCOORD::CopyFrom(const OTCOORD& src) {
  value = src.value;
  point = src.point;
  device = nullptr;
  deviceCount = 0;
  if (src.device && src.deviceCount > 0) {
    device = new int16_t[static_cast<size_t>(src.deviceCount)];
    std::memcpy(device, src.device, sizeof(int16_t) * static_cast<size_t>(src.deviceCount));
    deviceCount = src.deviceCount;
  }
}

// ---------------------------------------------------------------------------
// OTANCHOR

OTANCHOR::OTANCHOR() { Reset(); }

OTANCHOR::~OTANCHOR() { Free(); }

void OTANCHOR::Reset() {
  x.Reset();
  y.Reset();
  std::memset(positions, 0, sizeof(positions));
  std::memset(name, 0, sizeof(name));
  mark = 1;
  data = 0;
}

void OTANCHOR::Free() {
  x.FreeDevice();
  y.FreeDevice();
}

void OTANCHOR::Assign(const OTANCHOR& src) {
  // Free would otherwise release the device data before it could be copied.
  if (&src == this) return;
  Free();
  x.CopyFrom(src.x);
  y.CopyFrom(src.y);
  std::memcpy(positions, src.positions, sizeof(positions));
  std::memcpy(name, src.name, sizeof(name));
  name[63] = 0;
  mark = src.mark;
  data = src.data;
}

void OTANCHOR::SetName(const char* text) {
  std::memset(name, 0, sizeof(name));
  CopyCString(name, sizeof(name), text);
}

void OTANCHOR::SetAllLayersFromCoords() {
  for (auto& p : positions) {
    p[0] = x.value;
    p[1] = y.value;
  }
}

// Takes the layer's own position for 0 to 15, a weighted blend for a negative layer with weights,
// and the current coordinates otherwise. The result goes into x, y and all sixteen layers; device
// data stays.
void OTANCHOR::FlattenToLayer(int layer, const WEIGHTVECTOR* weights) {
  int32_t px = x.value, py = y.value;
  if (layer >= 0 && layer < 16) {
    px = positions[layer][0];
    py = positions[layer][1];
  } else if (layer < 0 && weights) {
    const LONGPOINT p = weights->BlendIntPoint(&positions[0][0], 8);
    px = static_cast<int32_t>(p.x);
    py = static_cast<int32_t>(p.y);
  }
  x.value = static_cast<int16_t>(px);
  y.value = static_cast<int16_t>(py);
  for (auto& p : positions) {
    p[0] = px;
    p[1] = py;
  }
}

// Layer i takes the old position of layer map[i]: with map {2, 0}, layer 0 gets old layer 2 and
// layer 1 gets old layer 0. The copy keeps a swap from reading overwritten values. Layers without
// a valid source index keep their position.
void OTANCHOR::ReorderLayers(const int* map, int n) {
  int32_t old[16][2];
  std::memcpy(old, positions, sizeof(old));
  for (int i = 0; i < n && i < 16; ++i) {
    const int src = map[i];
    if (src < 0 || src >= 16) continue;
    positions[i][0] = old[src][0];
    positions[i][1] = old[src][1];
  }
}

// Layer i blends old layers pairs[2i] and pairs[2i + 1]: 100 and 200 with t = 0.25 give 125.
// Layers from n up become zero, and x and y stay unchanged.
void OTANCHOR::InterpolateLayers(int n, const int* pairs, double t) {
  int32_t old[16][2];
  std::memcpy(old, positions, sizeof(old));
  for (int i = 0; i < 16; ++i) {
    if (i < n) {
      const int a = pairs[2 * i], b = pairs[2 * i + 1];
      for (int k = 0; k < 2; ++k) positions[i][k] = old[a][k] + RoundToLong((old[b][k] - old[a][k]) * t);
    } else {
      positions[i][0] = positions[i][1] = 0;
    }
  }
}

// ---------------------------------------------------------------------------
// OTGLYPHDATA

OTGLYPHDATA::OTGLYPHDATA() {
  anchors.defaultItem.Reset();
  carets.defaultItem.Reset();
}

OTGLYPHDATA::OTGLYPHDATA(const OTGLYPHDATA* source, int layer, const WEIGHTVECTOR* weights) : OTGLYPHDATA() {
  Assign(source);
  for (int i = 0; i < anchors.count; ++i) anchors.GetAt(i)->FlattenToLayer(layer, weights);
}

OTGLYPHDATA::~OTGLYPHDATA() { Empty(); }

void OTGLYPHDATA::Empty() {
  glyphClass = 0;
  // Device data goes first, while count still covers the records that own it.
  for (int i = 0; i < anchors.count; ++i) anchors.GetAt(i)->Free();
  anchors.count = 0;
  anchors.Compact(false);
  for (int i = 0; i < carets.count; ++i) carets.GetAt(i)->FreeDevice();
  carets.count = 0;
  carets.Compact(false);
  values.count = 0;
  values.Compact(false);
}

void OTGLYPHDATA::Assign(const OTGLYPHDATA* src) {
  if (src == this) return;
  Empty();
  if (!src) return;
  glyphClass = src->glyphClass;
  values.Assign(&src->values);
  for (int i = 0; i < src->anchors.count; ++i) {
    OTANCHOR* d = anchors.GetAt(anchors.count);
    // Assign frees the device pointers it finds in its target, so leftover bytes in the new slot
    // must be cleared first.
    d->Reset();
    d->Assign(*const_cast<OTGLYPHDATA*>(src)->anchors.GetAt(i));
  }
  for (int i = 0; i < src->carets.count; ++i)
    carets.GetAt(carets.count)->CopyFrom(*const_cast<OTGLYPHDATA*>(src)->carets.GetAt(i));
}

// Returns the first match or -1. Only the stored name loses its digits: an anchor "top12" is found
// by "top", but not by "top12" in that mode.
int OTGLYPHDATA::FindAnchor(const char* name, bool ignoreTrailingDigits) const {
  if (!name) return -1;
  for (int i = 0; i < anchors.count; ++i) {
    char copy[64];
    std::memcpy(copy, anchors.data[i].name, 64);
    copy[63] = 0;
    if (ignoreTrailingDigits) {
      if (!copy[0]) continue;
      size_t n = std::strlen(copy);
      size_t k = n;
      while (k > 0 && copy[k - 1] >= '0' && copy[k - 1] <= '9') --k;
      if (k > 0) copy[k] = 0;  // a name made only of digits stays whole
    }
    if (std::strncmp(copy, name, 63) == 0) return i;
  }
  return -1;
}

OTANCHOR* OTGLYPHDATA::AddAnchor(const char* name) {
  OTANCHOR* a = anchors.GetAt(anchors.count);
  a->Reset();
  a->SetName(name);
  return a;
}

void OTGLYPHDATA::RemoveAnchor(int i) {
  if (i < 0 || i >= anchors.count) return;
  // RemoveAt does not release device data, so it is freed while the record is still in place.
  anchors.GetAt(i)->Free();
  anchors.RemoveAt(i, 1, false);
}

void OTGLYPHDATA::ReorderLayers(const int* map, int n) {
  for (int i = 0; i < anchors.count; ++i) anchors.GetAt(i)->ReorderLayers(map, n);
}

OTCOORD* OTGLYPHDATA::AddCaret(int value) {
  OTCOORD* c = carets.GetAt(carets.count);
  c->Reset();
  c->value = static_cast<int16_t>(value);
  return c;
}

// Leaves n - 1 carets, or none for n below 2. Surplus carets go from the end; missing ones are
// spaced between the last caret and value in whole units. With n = 4, no carets and value 900, the
// step is 225 and the carets are 225, 450 and 675.
void OTGLYPHDATA::SetCaretCount(int n, int value) {
  const int want = n - 1 < 0 ? 0 : n - 1;
  if (carets.count > want) {
    for (int i = want; i < carets.count; ++i) carets.GetAt(i)->FreeDevice();
    carets.count = want;
    return;
  }
  if (carets.count == want) return;
  const int c = carets.count;
  const int last = c > 0 ? carets.GetAt(c - 1)->value : 0;
  const int step = (value - last) / (n - c);
  for (int k = 1; k <= n - c - 1; ++k) AddCaret(last + k * step);
}

void OTGLYPHDATA::WriteAnchorExtras(PACKSTREAM& s) const {
  s.WriteNumber(anchors.count);
  for (int i = 0; i < anchors.count; ++i) {
    s.WriteNumber(anchors.data[i].mark);
    s.WriteNumber(static_cast<int32_t>(anchors.data[i].data));
  }
}

void OTGLYPHDATA::ReadAnchorExtras(PACKSTREAM& s) {
  const int n = s.ReadNumber();
  // Pairs beyond the existing anchors are still read, which keeps the stream in step for whatever
  // follows.
  for (int i = 0; i < n && s.Remaining() > 0; ++i) {
    const int mark = s.ReadNumber();
    const int data = s.ReadNumber();
    if (i < anchors.count) {
      anchors.GetAt(i)->mark = static_cast<uint16_t>(mark);
      anchors.GetAt(i)->data = static_cast<uint32_t>(data);
    }
  }
}

void OTGLYPHDATA::WriteLayerPositions(PACKSTREAM& s, int layers) const {
  s.WriteNumber(anchors.count);
  s.WriteNumber(layers);
  for (int i = 0; i < anchors.count; ++i)
    for (int l = 0; l < layers; ++l) {
      s.WriteNumber(anchors.data[i].positions[l][0]);
      s.WriteNumber(anchors.data[i].positions[l][1]);
    }
}

void OTGLYPHDATA::ReadLayerPositions(PACKSTREAM& s, int layers) {
  (void)layers;  // the stored layer count decides
  const int n = s.ReadNumber();
  const int stored = s.ReadNumber();
  // Without layers nothing follows: a count then names no bytes, and must
  // not make anchors out of the next field's.
  if (n < 0 || stored <= 0) return;
  for (int i = 0; i < n && s.Remaining() > 0; ++i) {
    if (i >= anchors.count) AddAnchor(nullptr);
    OTANCHOR* a = anchors.GetAt(i);
    for (int l = 0; l < stored; ++l) {
      const int x = s.ReadNumber();
      const int y = s.ReadNumber();
      // Layers past the sixteenth are read but dropped, so the next anchor starts at the right
      // number.
      if (l < 16) {
        a->positions[l][0] = x;
        a->positions[l][1] = y;
      }
    }
  }
}
