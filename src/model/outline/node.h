// One node record of the packed outline storage: a 16-bit header followed by
// the node's points for every master layer. Records are variable-length and
// live back to back in a CONTOUR buffer; a NODE value on the stack has room
// for the largest record (a curve with 16 layers, 194 bytes).
#pragma once

#include <cstdint>

class WEIGHTVECTOR;

// Node types (low byte of the header; bits 0-3 give the number of points).
constexpr uint16_t nMOVE = 0x11;
constexpr uint16_t nLINE = 0x01;
constexpr uint16_t nCURVE = 0x23;
constexpr uint16_t nOFF = 0x41;

// Header flag bits.
constexpr uint16_t nMARK1 = 0x0100;  // per-node marks, carried unchanged by every copy
constexpr uint16_t nMARK2 = 0x0200;
constexpr uint16_t nSELECTED = 0x0400;
constexpr uint16_t nKEEP = 0x0800;  // carried unchanged by every copy
constexpr uint16_t nSHARP = 0x0000;
constexpr uint16_t nSMOOTH = 0x1000;
constexpr uint16_t nFIXEDBIT = 0x2000;  // with nSMOOTH: the tangent is horizontal or vertical
constexpr uint16_t nFIXED = 0x3000;     // smooth with a horizontal or vertical tangent
constexpr uint16_t nALIGNMASK = 0x7000;
constexpr uint16_t nOPEN = 0x8000;  // on an nMOVE node: the contour has no closing segment

constexpr int kMaxLayers = 16;

// Packed 16-bit point: x in the low half, y in the high half.
inline uint32_t PackShortPoint(int x, int y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}
inline int16_t PackedX(uint32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
inline int16_t PackedY(uint32_t p) { return static_cast<int16_t>(p >> 16); }

struct NODE {
  uint16_t header;
  int16_t xy[3 * kMaxLayers * 2];  // point p of layer l at xy[(p * layers + l) * 2]

  int Type() const { return header & 0xFF; }
  int PointCount() const { return header & 0x0F; }
  bool IsSelected() const { return (header & nSELECTED) != 0; }
  bool IsOpen() const { return (header & nOPEN) != 0; }
  uint16_t Alignment() const { return header & nALIGNMASK; }

  // The flag bits; type and points stay.
  void SetSelected(bool on) { SetBits(nSELECTED, on); }
  void ToggleSelected() { header ^= nSELECTED; }
  // nSHARP, nSMOOTH or nFIXED in place of the node's alignment.
  void SetAlignment(uint16_t alignment) { header = uint16_t((header & ~nALIGNMASK) | (alignment & nALIGNMASK)); }
  // The smooth bit alone (a fixed node keeps its fixed bit).
  void SetSmooth(bool on) { SetBits(nSMOOTH, on); }
  void ToggleFixed() { header ^= nFIXEDBIT; }
  // On a move node: the contour has no closing segment.
  void SetOpen(bool open) { SetBits(nOPEN, open); }
  // Another type of the same point count (a line node to an off-curve
  // one, a move to a line), so that the record keeps its size; the flag
  // bits stay.
  void SetType(uint16_t type) { header = uint16_t((header & 0xFF00) | (type & 0xFF)); }

  // Bytes of a record with this header in a container of `layers` layers.
  static int Size(uint16_t header, int layers) { return 2 + (header & 0x0F) * layers * 4; }
  int Size(int layers) const { return Size(header, layers); }

  int16_t X(int p, int l, int layers) const { return xy[(p * layers + l) * 2]; }
  int16_t Y(int p, int l, int layers) const { return xy[(p * layers + l) * 2 + 1]; }
  void SetXY(int p, int l, int layers, int x, int y) {
    xy[(p * layers + l) * 2] = static_cast<int16_t>(x);
    xy[(p * layers + l) * 2 + 1] = static_cast<int16_t>(y);
  }
  uint32_t GetPoint(int p, int l, int layers) const { return PackShortPoint(X(p, l, layers), Y(p, l, layers)); }
  void SetPoint(int p, int l, int layers, uint32_t pt) { SetXY(p, l, layers, PackedX(pt), PackedY(pt)); }

  // Clears all 48 point slots, stores the header and copies n x layers
  // packed points (point-major, layer-minor) when given.
  static void Init(NODE* record, int layers, uint16_t header, const uint32_t* points = nullptr);
  static void Copy(NODE* dest, const NODE* src, int layers);
  // Clears `layers` packed points of out, then stores each point of the
  // record for one layer, or for layer -1 blended by the weights.
  static void GetLayerPoints(const NODE* record, uint32_t* out, int layers, int layer, const WEIGHTVECTOR* weights);
  static void Offset(NODE* record, int layers, int layer, uint32_t delta);
  static void ExpandLayer(NODE* record, int layers, int layer);
  static void ScaleLayer(NODE* record, int layers, int layer, double factor);
  // Writes each point of each source layer l into layers l and l + layers
  // of dest, which has twice as many layers.
  static void CopyDoubled(NODE* dest, int layers, const NODE* src);

 private:
  void SetBits(uint16_t bits, bool on) { header = on ? uint16_t(header | bits) : uint16_t(header & ~bits); }
};
