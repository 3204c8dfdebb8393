// A glyph's OpenType layout data: glyph class, anchors with one position per
// master layer, ligature caret values and a list of 16-bit values.
#pragma once

#include <cstdint>

#include "base/exarray.h"

class WEIGHTVECTOR;
class PACKSTREAM;

// One coordinate of an anchor or one caret value. Records in an EXARRAY are
// plain bytes; the owner duplicates and frees the device data.
struct OTCOORD {
  int16_t value;
  uint16_t point;   // contour point index, 0xFFFF = none
  int16_t* device;  // owned device data, null when none
  int32_t deviceCount;

  void Reset() {
    value = 0;
    point = 0xFFFF;
    device = nullptr;
    deviceCount = 0;
  }
  void FreeDevice();
  // Copies value and point and makes a private copy of the device data.
  void CopyFrom(const OTCOORD& src);
};

struct OTANCHOR {
  OTCOORD x;
  OTCOORD y;
  int32_t positions[16][2];
  char name[64];
  uint16_t mark;
  uint32_t data;

  OTANCHOR();
  ~OTANCHOR();
  OTANCHOR(const OTANCHOR&) = delete;
  // A plain byte copy, as the anchor array copies its records; Assign
  // duplicates the device data.
  OTANCHOR& operator=(const OTANCHOR&) = default;
  // Resets to the defaults without freeing (for raw array slots).
  void Reset();
  void Free();
  void Assign(const OTANCHOR& src);
  void SetName(const char* text);
  void SetAllLayersFromCoords();
  void FlattenToLayer(int layer, const WEIGHTVECTOR* weights);
  void ReorderLayers(const int* map, int n);
  void InterpolateLayers(int n, const int* pairs, double t);
};

class OTGLYPHDATA {
 public:
  uint16_t glyphClass = 0;
  EXARRAY<OTANCHOR> anchors;
  EXARRAY<OTCOORD> carets;
  EXARRAY<int16_t> values;

  OTGLYPHDATA();
  OTGLYPHDATA(const OTGLYPHDATA* source, int layer, const WEIGHTVECTOR* weights);
  OTGLYPHDATA(const OTGLYPHDATA&) = delete;
  OTGLYPHDATA& operator=(const OTGLYPHDATA&) = delete;
  ~OTGLYPHDATA();

  void Empty();
  void Assign(const OTGLYPHDATA* src);
  int FindAnchor(const char* name, bool ignoreTrailingDigits) const;
  // Appends an anchor with the defaults and the given name; returns it.
  OTANCHOR* AddAnchor(const char* name);
  void RemoveAnchor(int i);
  void ReorderLayers(const int* map, int n);
  void SetCaretCount(int n, int value);
  OTCOORD* AddCaret(int value);

  void WriteAnchorExtras(PACKSTREAM& s) const;
  void ReadAnchorExtras(PACKSTREAM& s);
  void WriteLayerPositions(PACKSTREAM& s, int layers) const;
  void ReadLayerPositions(PACKSTREAM& s, int layers);
};
