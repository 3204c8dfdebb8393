/*
 * Gives each registered address a numbered slot with a generation, and turns that pair back into
 * the address only while both still match. Acquire, Resolve and Retire share one table, whose
 * mutex guards the slots, the free list and the address map. Retired slots go to the free list,
 * which Acquire uses up before it grows the vector.
 */
#include "base/script_handles.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ScriptHandles {
namespace {

struct Slot {
  const void* object = nullptr;
  uint32_t gen = 1;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stands for "none"
  std::vector<uint32_t> free;
  std::unordered_map<const void*, uint32_t> byObject;
  // Read without the lock by Retire: destructors of the many objects that
  // never had a handle take no lock.
  std::atomic<int> live{0};
};

Table& TheTable() {
  // Allocated once and not deleted, so destructors that run during program exit can still call
  // Retire.
  static auto* table = new Table;
  return *table;
}

}  // namespace

ScriptHandle Acquire(const void* object) {
  if (!object) return {};
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto [it, added] = t.byObject.try_emplace(object, 0);
  if (added) {
    uint32_t slot;
    if (!t.free.empty()) {
      slot = t.free.back();
      t.free.pop_back();
    } else {
      slot = static_cast<uint32_t>(t.slots.size());
      t.slots.emplace_back();
    }
    t.slots[slot].object = object;
    it->second = slot;
    t.live.fetch_add(1);
  }
  return {it->second, t.slots[it->second].gen};
}

void* Resolve(ScriptHandle handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (handle.slot == 0 || handle.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[handle.slot];
  return s.gen == handle.gen ? const_cast<void*>(s.object) : nullptr;
}

void Retire(const void* object) {
  Table& t = TheTable();
  if (t.live.load() == 0) return;
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byObject.find(object);
  if (it == t.byObject.end()) return;
  Slot& s = t.slots[it->second];
  s.object = nullptr;
  // An object in slot 1 with generation 1 leaves the slot at generation 2, so the old pair
  // resolves to null even when the slot is reused.
  ++s.gen;
  t.free.push_back(it->second);
  t.byObject.erase(it);
  t.live.fetch_sub(1);
}

int LiveCount() { return TheTable().live.load(); }

}  // namespace ScriptHandles
