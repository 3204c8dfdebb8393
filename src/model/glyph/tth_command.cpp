/*
 * Builds, renumbers and stores commands whose parameters refer to points, zones and stems by
 * index. One table gives each code its parameter layout, and CreateCommand copies that layout into
 * the command, so the editing methods know which parameters to touch. The interpreter's list owns
 * the commands, and Serialize and Parse turn it into bytes and back.
 */
#include "model/glyph/tth_command.h"

#include <cstdlib>
#include <cstring>

#include "base/pack_stream.h"

namespace {

// Point indexes come first in the parameters, and stem is the slot of the stem index or -1. Code 3
// thus has four parameters: points in slots 0 and 1, a stem in slot 2.
struct Shape {
  int code, params, points, stem;
};

constexpr Shape kShapes[] = {
    {1, 2, 1, -1}, {2, 2, 1, -1},  {3, 4, 2, 2},   {4, 4, 2, 2},   {5, 3, 2, 2},   {6, 3, 2, 2},   {7, 2, 1, -1},
    {8, 2, 1, -1}, {13, 4, 3, -1}, {14, 4, 3, -1}, {20, 4, 1, -1}, {21, 4, 1, -1}, {22, 4, 1, -1}, {23, 4, 1, -1},
};

}  // namespace

bool TTH_EMPTY_COMMAND::ShapeOf(int code, int* params, int* points, int* stem) {
  for (const Shape& s : kShapes) {
    if (s.code == code) {
      *params = s.params;
      *points = s.points;
      *stem = s.stem;
      return true;
    }
  }
  return false;
}

void TTH_EMPTY_COMMAND::Shift(int offset) {
  // A missing optional reference (-1) stays missing.
  for (int i = 0; i < pointCount; ++i)
    if (params[i] >= 0) params[i] += offset;
}

void TTH_EMPTY_COMMAND::RenumberPoints(int first, int delta) {
  for (int i = 0; i < pointCount; ++i)
    if (params[i] >= first) params[i] += delta;
}

// Returns true when the command uses a removed point; earlier parameters may already be renumbered
// by then. With first = 5 and count = 3, point 4 stays, 6 returns true and 9 becomes 6.
bool TTH_EMPTY_COMMAND::RemovePoints(int first, int count) {
  for (int i = 0; i < pointCount; ++i) {
    if (params[i] >= first && params[i] < first + count) return true;
    if (params[i] >= first + count) params[i] -= count;
  }
  return false;
}

bool TTH_EMPTY_COMMAND::MapPoints(const int* map) {
  for (int i = 0; i < pointCount; ++i) {
    // An interpolation's optional last reference is -1 when absent.
    if (params[i] < 0) continue;
    const int to = map[params[i]];
    if (to < 0) return true;
    params[i] = to;
  }
  return false;
}

// Only codes 1 and 2 hold a zone index, in params[1]. When the zone is gone the command turns into
// code 8, which has the same layout, so its counts and stem slot still hold.
void TTH_EMPTY_COMMAND::MapZone(const int* topMap, const int* bottomMap) {
  const int* map = code == 1 ? topMap : code == 2 ? bottomMap : nullptr;
  if (!map || params[1] < 0) return;
  const int to = map[params[1]];
  if (to < 0) {
    code = 8;
    params[1] = 0;
  } else {
    params[1] = to;
  }
}

// Codes 4 and 6 look up map1, codes 3 and 5 map2. A stem that is gone, or whose map is null,
// becomes -2; other negative values stay as they are.
void TTH_EMPTY_COMMAND::MapStem(const int* map1, const int* map2) {
  if (stemSlot < 0) return;
  const int* map = (code == 4 || code == 6) ? map1 : (code == 3 || code == 5) ? map2 : nullptr;
  int32_t& v = params[stemSlot];
  if (code != 3 && code != 4 && code != 5 && code != 6) {
    v = -2;
    return;
  }
  if (!map) {
    v = -2;
    return;
  }
  if (v < 0) return;
  const int to = map[v];
  v = (to == -1 || to == -2) ? -2 : to;
}

void TTH_COMMANDLIST::DeleteAll() {
  for (int i = 0; i < count; ++i) delete data[i];
  count = 0;
  Compact(false);
}

TTH_BASIC_INTERPRETER::~TTH_BASIC_INTERPRETER() { commands.DeleteAll(); }

TTH_COMMAND* TTH_BASIC_INTERPRETER::CreateCommand(int code) {
  int params = 0, points = 0, stem = -1;
  if (!TTH_EMPTY_COMMAND::ShapeOf(code, &params, &points, &stem)) return nullptr;
  auto* c = new TTH_EMPTY_COMMAND();
  c->Init(static_cast<uint16_t>(code), static_cast<uint32_t>(params));
  c->pointCount = points;
  c->stemSlot = stem;
  return c;
}

// The caller owns the result and releases it with free. An empty list or a failed allocation gives
// null and length 0.
uint8_t* TTH_COMMANDLIST::Serialize(const TTH_BASIC_INTERPRETER& interp, uint32_t* length) {
  *length = 0;
  const int n = interp.commands.count;
  if (n == 0) return nullptr;
  PACKSTREAM s;
  s.Create(n * 21 + 64);
  s.grow = 1;
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i) {
    const TTH_COMMAND* c = interp.commands.data[i];
    s.WriteByte(static_cast<uint8_t>(c->code));
    for (uint32_t k = 0; k < c->paramCount && k < 6; ++k) s.WriteNumber(c->params[k]);
  }
  s.WriteNumber(0);
  s.WriteNumber(interp.value1);
  s.WriteNumber(interp.value2);
  const int len = s.GetLength();
  auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(len)));
  if (!out) return nullptr;
  std::memcpy(out, s.start, static_cast<size_t>(len));
  *length = static_cast<uint32_t>(len);
  return out;
}

void TTH_COMMANDLIST::Parse(TTH_BASIC_INTERPRETER& interp, const uint8_t* bytes, uint32_t length, int offset) {
  if (!bytes || length == 0) return;
  PACKSTREAM s;
  s.Attach(const_cast<uint8_t*>(bytes), static_cast<int32_t>(length));
  auto remaining = [&]() { return s.Remaining(); };
  const int n = s.ReadNumber();
  for (int i = 0; i < n && remaining() > 0; ++i) {
    const int code = s.ReadByte();
    TTH_COMMAND* c = interp.CreateCommand(code);
    if (!c) continue;
    for (uint32_t k = 0; k < c->paramCount && k < 6; ++k) {
      // Codes in the table end at 23, so a byte below 32 is taken as the next code, not as a
      // number. If code 13 has only two parameters stored, params[2] becomes -1 and params[3]
      // becomes 0.
      if (remaining() <= 0 || s.start[s.position] < 32) {
        // The next command starts: the rest of the parameters are
        // missing; an interpolation's optional last reference is -1.
        for (uint32_t m = k; m < c->paramCount && m < 6; ++m)
          c->params[m] = (m == k && (code == 13 || code == 14)) ? -1 : 0;
        break;
      }
      c->params[k] = s.ReadNumber();
    }
    // Runs after the parameters are filled, so that it moves the point indexes just read.
    c->Shift(offset);
    *interp.commands.GetAt(interp.commands.count) = c;
  }
  if (remaining() > 0) s.ReadNumber();
  if (remaining() > 0) {
    s.ReadNumber();
    s.ReadNumber();
    interp.value1 = 0;
    interp.value2 = 0;
  }
  s.Detach();
}
