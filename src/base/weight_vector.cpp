/*
 * Keeps the blend weights of a set of masters and applies them to values laid out in memory. The
 * Blend methods go through Sum, which steps over the masters by a byte stride, so one weight
 * vector serves both plain arrays and fields inside larger records. The integer forms round once,
 * after the whole sum. Write and Read carry only one weight per master, so separate vertical
 * weights do not survive a round trip.
 */
#include "base/weight_vector.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/pack_stream.h"
#include "base/rounding.h"

namespace {
// Copies the bytes out, so a value need not be aligned for its type.
template <class T>
T At(const void* first, int32_t stride, int32_t i) {
  T value;
  std::memcpy(&value, static_cast<const char*>(first) + ptrdiff_t(stride) * i, sizeof(T));
  return value;
}

// Weights 0.25 and 0.75 over the values 100 and 200 give 175.
template <class T>
double Sum(const double* weights, int32_t n, const void* first, int32_t stride) {
  double sum = 0;
  for (int32_t m = 0; m < n; ++m) sum += weights[m] * double(At<T>(first, stride, m));
  return sum;
}
}  // namespace

void WEIGHTVECTOR::Init(int32_t n) {
  count = std::clamp(n, 1, kMaxMasters);
  std::fill(std::begin(h), std::end(h), 0.0);
  std::fill(std::begin(v), std::end(v), 0.0);
  h[0] = v[0] = 1.0;
}

// An index outside 0 to 15 leaves all weights 0, and blends then give 0.
void WEIGHTVECTOR::SetSingleMaster(int32_t i) {
  std::fill(std::begin(h), std::end(h), 0.0);
  std::fill(std::begin(v), std::end(v), 0.0);
  if (i >= 0 && i < kMaxMasters) h[i] = v[i] = 1.0;
}

void WEIGHTVECTOR::SetEqual() {
  if (count < 1) return;
  for (int32_t m = 0; m < count && m < kMaxMasters; ++m) h[m] = v[m] = 1.0 / count;
}

void WEIGHTVECTOR::Copy(const WEIGHTVECTOR* source) {
  if (source && source != this) *this = *source;
}

// Exact comparison; a NaN weight makes the vectors unequal, even to themselves.
bool WEIGHTVECTOR::IsEqual(const WEIGHTVECTOR& other) const {
  if (count != other.count) return false;
  for (int32_t m = 0; m < count && m < kMaxMasters; ++m)
    if (!(h[m] == other.h[m]) || !(v[m] == other.v[m])) return false;
  return true;
}

bool WEIGHTVECTOR::IsPure() const {
  for (int32_t m = 0; m < count && m < kMaxMasters; ++m)
    if (h[m] > 0 && h[m] < 1) return false;
  return true;
}

// count is a public field, so it is limited here before it is used as a loop bound over the
// arrays.
static int32_t Masters(int32_t count) { return std::clamp(count, 0, WEIGHTVECTOR::kMaxMasters); }

int16_t WEIGHTVECTOR::BlendX(const void* first, int32_t stride) const {
  return Wrap16(RoundToLong(Sum<int16_t>(h, Masters(count), first, stride)));
}
int16_t WEIGHTVECTOR::BlendY(const void* first, int32_t stride) const {
  return Wrap16(RoundToLong(Sum<int16_t>(v, Masters(count), first, stride)));
}
int32_t WEIGHTVECTOR::BlendIntX(const void* first, int32_t stride) const {
  return RoundToLong(Sum<int32_t>(h, Masters(count), first, stride));
}
int32_t WEIGHTVECTOR::BlendIntY(const void* first, int32_t stride) const {
  return RoundToLong(Sum<int32_t>(v, Masters(count), first, stride));
}
double WEIGHTVECTOR::BlendDoubleX(const void* first, int32_t stride) const {
  return Sum<double>(h, Masters(count), first, stride);
}
double WEIGHTVECTOR::BlendDoubleY(const void* first, int32_t stride) const {
  return Sum<double>(v, Masters(count), first, stride);
}

// Each point holds x in its first two bytes and y in the next two, hence p + 2 with the same
// stride.
uint32_t WEIGHTVECTOR::BlendShortPoint(const void* points, int32_t stride) const {
  const char* p = static_cast<const char*>(points);
  return __POINT<short, short>(BlendX(p, stride), BlendY(p + 2, stride)).Get();
}

LONGPOINT WEIGHTVECTOR::BlendIntPoint(const void* points, int32_t stride) const {
  const char* p = static_cast<const char*>(points);
  return {BlendIntX(p, stride), BlendIntY(p + 4, stride)};
}

void WEIGHTVECTOR::Write(PACKSTREAM* stream) const {
  int32_t n = Masters(count);
  stream->WriteNumber(n);
  // A weight of 0.5 is stored as 50000000.
  for (int32_t m = 0; m < n; ++m) stream->WriteNumber(TruncToLong(h[m] * 100000000.0));
}

bool WEIGHTVECTOR::Read(PACKSTREAM* stream) {
  int32_t stored = stream->ReadNumber();
  for (int32_t m = 0; m < stored; ++m) {
    double w = stream->ReadNumber() / 100000000.0;
    // Weights past the sixteenth are still read, so that the stream ends up behind the whole list.
    if (m < kMaxMasters) h[m] = v[m] = w;
    // A stored count larger than the data ends the loop here; weights not reached keep their
    // earlier values.
    if (stream->Remaining() == 0 && m + 1 < stored) break;  // nothing more to read
  }
  count = std::clamp(stored, 1, kMaxMasters);
  return stored >= 1 && stored <= kMaxMasters;
}
