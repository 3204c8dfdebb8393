// The stages before a glyph's hint commands become its program: delta
// normalisation, ordering by kind and by dependency (with loop detection),
// the conflict test, and storing the list in the glyph.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "model/glyph/glyph.h"

namespace {

// Kind ranks of the ordering.
int Rank(int code) {
  switch (code) {
    case kTthAlignH:
      return 10;
    case kTthDoubleLinkH:
      return 11;
    case kTthMiddleDeltaH:
      return 12;
    case kTthSingleLinkH:
      return 13;
    case kTthInterpolateH:
      return 14;
    case kTthAlignV:
      return 15;
    case kTthAlignTop:
      return 16;
    case kTthAlignBottom:
      return 17;
    case kTthDoubleLinkV:
      return 18;
    case kTthMiddleDeltaV:
      return 19;
    case kTthSingleLinkV:
      return 20;
    case kTthInterpolateV:
      return 21;
    case kTthFinalDeltaH:
      return 22;
    case kTthFinalDeltaV:
      return 23;
    default:
      return 0;
  }
}

// The order of kinds: by rank, middle deltas of one code by point, then
// shift. It is a strict weak order (of the key rank, point, shift), so any
// stable sort gives the same list.
bool KindLess(const TTH_BASIC_COMMAND& a, const TTH_BASIC_COMMAND& b) {
  const int ra = Rank(a.code), rb = Rank(b.code);
  if (ra != rb) return ra < rb;
  if (a.code == b.code && (a.code == kTthMiddleDeltaH || a.code == kTthMiddleDeltaV)) {
    if (a.params[0] != b.params[0]) return a.params[0] < b.params[0];
    return a.params[1] < b.params[1];
  }
  return false;
}

// Orders one dependency group (middle deltas, single links and
// interpolations of one direction) so that every command comes after the
// commands that move its reference points. Each point lists the records
// of the commands that move it: links and interpolations before deltas,
// the later added first within each. Only the points that have records are
// looked at (the others end a visit at once); the storage is kept from
// group to group (one sorter per thread).
class DependencySorter {
 public:
  void Reset(int points) {
    points_ = points;
    records_.clear();
    touched_.clear();
    if (int(slot_.size()) < points) slot_.resize(size_t(points), -1);
  }

  void Add(int command, int point, bool delta, int ref1, int ref2) {
    if (point < 0 || point >= points_) return;
    records_.push_back({command, point, delta, ref1, ref2, 0});
    if (slot_[size_t(point)] < 0) {
      slot_[size_t(point)] = int(touched_.size());
      touched_.push_back(point);
    }
  }

  void Run(std::vector<int>& order, std::vector<int>& loops) {
    // The points with records in ascending order, each with the range of
    // its list: the non-delta section, then the delta section.
    std::sort(touched_.begin(), touched_.end());
    const size_t t = touched_.size();
    for (size_t k = 0; k < t; ++k) slot_[size_t(touched_[k])] = int(k);
    count_.assign(2 * t, 0);
    for (const INSTRUCTION& r : records_) ++count_[size_t(slot_[size_t(r.point)]) * 2 + (r.delta ? 1 : 0)];
    start_.assign(t + 1, 0);
    fill_.resize(2 * t);
    for (size_t k = 0; k < t; ++k) {
      start_[k + 1] = start_[k] + count_[2 * k] + count_[2 * k + 1];
      fill_[2 * k] = start_[k];
      fill_[2 * k + 1] = start_[k] + count_[2 * k];
    }
    lists_.resize(records_.size());
    for (size_t r = records_.size(); r-- > 0;) {
      const INSTRUCTION& rec = records_[r];
      lists_[size_t(fill_[size_t(slot_[size_t(rec.point)]) * 2 + (rec.delta ? 1 : 0)]++)] = int(r);
    }
    state_.assign(t, 0);
    for (size_t k = 0; k < t; ++k) Visit(touched_[k], order, loops);
    for (int p : touched_) slot_[size_t(p)] = -1;
  }

 private:
  struct INSTRUCTION {
    int command;
    int point;
    bool delta;
    int ref1;
    int ref2;
    uint8_t state;  // 0 free, 1 on the current path, 2 emitted
  };
  // A point's state: bit 0 being visited, bit 1 done (its list emptied).
  void Visit(int p, std::vector<int>& order, std::vector<int>& loops) {
    if (p < 0 || p >= points_) return;
    const int s = slot_[size_t(p)];
    if (s < 0 || (state_[size_t(s)] & 2)) return;
    const int begin = start_[size_t(s)], end = start_[size_t(s) + 1];
    if (state_[size_t(s)] & 1) {
      loops.push_back(records_[size_t(lists_[size_t(begin)])].command);
      return;
    }
    state_[size_t(s)] |= 1;
    for (int k = begin; k < end; ++k) {
      INSTRUCTION& rec = records_[size_t(lists_[size_t(k)])];
      if (rec.state != 0) continue;
      rec.state = 1;
      for (int ref : {rec.ref1, rec.ref2})
        if (ref >= 0 && ref != p) Visit(ref, order, loops);
      records_[size_t(lists_[size_t(k)])].state = 0;
    }
    for (int k = begin; k < end; ++k) {
      INSTRUCTION& rec = records_[size_t(lists_[size_t(k)])];
      if (rec.state != 0) continue;
      rec.state = 2;
      order.push_back(rec.command);
    }
    state_[size_t(s)] |= 2;
  }

  int points_ = 0;
  std::vector<INSTRUCTION> records_;
  std::vector<int> slot_;  // per point: its index among the touched ones, -1 when it has none
  std::vector<int> touched_, count_, start_, fill_, lists_;
  std::vector<uint8_t> state_;
};

}  // namespace

void TTH_INTERPRETER::NormalizeDeltas() {
  // The steps work on values: a command's code and the parameters they read,
  // with the object of a command that is not a delta carried along. Sorted
  // and folded as the objects would be, they come out in the same order.
  struct ITEM {
    TTH_BASIC_COMMAND* command;  // a command that is not a delta, else null
    int code;
    int params[4];
    bool IsDelta() const { return code >= 20 && code <= 23; }
  };
  auto less = [](const ITEM& a, const ITEM& b) {
    if (!a.IsDelta() || a.code != b.code) return false;
    if (a.params[0] != b.params[0]) return a.params[0] < b.params[0];
    if (a.params[1] != b.params[1]) return a.params[1] < b.params[1];
    return a.params[2] < b.params[2];
  };
  // 1. Expand to one command per ppem; shift 0 goes.
  static thread_local std::vector<ITEM> items, list;
  static thread_local std::vector<TTH_BASIC_COMMAND*> spare;  // delta objects to fill again
  items.clear();
  bool deltas = false;
  for (int i = 0; i < Count(); ++i) {
    TTH_BASIC_COMMAND* c = Command(i);
    if (!c->IsDelta()) {
      items.push_back({c, c->code, {c->params[0], c->params[1], c->params[2], c->params[3]}});
      continue;
    }
    deltas = true;
    if (c->params[1] != 0)
      for (int p = c->params[2]; p <= c->params[3] && p - c->params[2] < 256; ++p)
        items.push_back({nullptr, c->code, {c->params[0], c->params[1], p, p}});
  }
  // Without deltas every step leaves the list as it is.
  if (!deltas) return;
  spare.clear();
  for (int i = 0; i < Count(); ++i)
    if (Command(i)->IsDelta()) spare.push_back(Command(i));
  // The order compares only deltas of one code. Where each code's deltas
  // already come in its order, no item is less than one before it, and a
  // stable sort (its insertions and merges move an item only before one it
  // is less than) leaves the list as it is.
  auto sort = [&]() {
    const ITEM* last[4] = {};
    bool sorted = true;
    for (const ITEM& c : items) {
      if (!c.IsDelta()) continue;
      const ITEM*& before = last[c.code - 20];
      if (before && less(c, *before)) {
        sorted = false;
        break;
      }
      before = &c;
    }
    if (!sorted) std::stable_sort(items.begin(), items.end(), less);
  };
  // 2. Sort within each delta code.
  sort();
  // Steps 3 and 5 fold each delta into the last earlier kept one that
  // matches it; `keep` decides about the others. Only deltas of one code
  // and point can match: the kept ones are chained by that key (the last
  // first), so the search goes back over them alone. A delta on a point no
  // glyph can have is searched for over the whole list.
  auto keyOf = [](const ITEM& c) {
    return c.IsDelta() && c.params[0] >= 0 && c.params[0] <= 0xFFFF ? 4 * c.params[0] + (c.code - 20) : -1;
  };
  int keys = 0;
  for (const ITEM& c : items) keys = std::max(keys, keyOf(c) + 1);
  static thread_local std::vector<int> lastOfKey, earlierOfKey;
  auto fold = [&](auto matches, auto merge, auto keep) {
    list.clear();
    earlierOfKey.clear();
    lastOfKey.assign(size_t(keys), -1);
    for (const ITEM& c : items) {
      // The last match: found first going back.
      ITEM* kept = nullptr;
      const int key = keyOf(c);
      if (key >= 0) {
        for (int j = lastOfKey[size_t(key)]; j >= 0 && !kept; j = earlierOfKey[size_t(j)])
          if (matches(list[size_t(j)], c)) kept = &list[size_t(j)];
      } else if (c.IsDelta()) {
        for (size_t j = list.size(); j-- > 0 && !kept;)
          if (list[j].code == c.code && list[j].params[0] == c.params[0] && matches(list[j], c)) kept = &list[j];
      }
      if (kept) {
        merge(*kept, c);
      } else if (keep(c)) {
        earlierOfKey.push_back(key >= 0 ? lastOfKey[size_t(key)] : -1);
        if (key >= 0) lastOfKey[size_t(key)] = int(list.size());
        list.push_back(c);
      }
    }
    items.swap(list);
  };
  // 3. Merge deltas of one size: the more extreme shift stays.
  fold([](const ITEM& k, const ITEM& c) { return k.params[2] <= c.params[2] && c.params[2] <= k.params[3]; },
       [](ITEM& k, const ITEM& c) {
         k.params[1] = k.params[1] <= 0 ? std::min(k.params[1], c.params[1]) : std::max(k.params[1], c.params[1]);
       },
       [](const ITEM&) { return true; });
  // 4. Sort again.
  sort();
  // 5. Join neighbouring sizes of one shift into ranges; a shift of 0 goes.
  fold(
      [](const ITEM& k, const ITEM& c) {
        return k.params[1] == c.params[1] && k.params[2] - 1 <= c.params[2] && c.params[3] <= k.params[3] + 1;
      },
      [](ITEM& k, const ITEM& c) {
        k.params[2] = std::min(k.params[2], c.params[2]);
        k.params[3] = std::max(k.params[3], c.params[3]);
      },
      [](const ITEM& c) { return !c.IsDelta() || c.params[1] != 0; });
  // The deltas that stay take the objects of the deltas there were (as
  // new commands of their codes would be made), then new ones.
  commands.count = 0;
  for (const ITEM& c : items) {
    if (c.command) {
      Append(c.command);
      continue;
    }
    TTH_BASIC_COMMAND* d;
    if (!spare.empty()) {
      d = spare.back();
      spare.pop_back();
      *d = TTH_BASIC_COMMAND(c.code, c.params[0], c.params[1], c.params[2], c.params[3]);
    } else {
      d = new TTH_BASIC_COMMAND(c.code, c.params[0], c.params[1], c.params[2], c.params[3]);
    }
    Append(d);
  }
  for (TTH_BASIC_COMMAND* d : spare) delete d;
}

void TTH_INTERPRETER::SortProgram() {
  if (Count() == 0) return;
  // 1. By kind: the commands go to their rank's bucket in list order, then
  // the middle deltas of each bucket are ordered by point and shift with a
  // stable insertion (the order is a strict weak one of the key rank,
  // point, shift, so any stable sort gives this list).
  {
    static thread_local std::vector<TTH_COMMAND*> sorted;
    int start[25] = {};
    for (int i = 0; i < Count(); ++i) ++start[Rank(Command(i)->code) + 1];
    for (int r = 1; r < 25; ++r) start[r] += start[r - 1];
    sorted.resize(size_t(Count()));
    int fill[24];
    std::copy(start, start + 24, fill);
    for (int i = 0; i < Count(); ++i) sorted[size_t(fill[Rank(Command(i)->code)]++)] = commands.data[i];
    for (int r : {Rank(kTthMiddleDeltaH), Rank(kTthMiddleDeltaV)}) {
      TTH_COMMAND** group = sorted.data() + start[r];
      const int count = start[r + 1] - start[r];
      for (int i = 1; i < count; ++i) {
        TTH_COMMAND* c = group[i];
        const auto& key = *static_cast<TTH_BASIC_COMMAND*>(c);
        int at = i;
        while (at > 0 && KindLess(key, *static_cast<TTH_BASIC_COMMAND*>(group[at - 1]))) --at;
        if (at == i) continue;
        std::memmove(group + at + 1, group + at, sizeof(TTH_COMMAND*) * size_t(i - at));
        group[at] = c;
      }
    }
    std::copy(sorted.begin(), sorted.end(), commands.data);
  }
  // 2-5. Dependency order of each direction's group.
  static thread_local DependencySorter sorter;
  static thread_local std::vector<int> members, order, loops, newPosition;
  static thread_local std::vector<char> placed;
  static thread_local std::vector<TTH_COMMAND*> old;
  const int points = int(baseOutline.size());
  for (int direction = 1; direction >= 0; --direction) {
    const int delta = direction ? kTthMiddleDeltaH : kTthMiddleDeltaV;
    const int link = direction ? kTthSingleLinkH : kTthSingleLinkV;
    const int interp = direction ? kTthInterpolateH : kTthInterpolateV;
    int first = -1;
    sorter.Reset(points);
    members.clear();
    for (int i = 0; i < Count(); ++i) {
      const TTH_BASIC_COMMAND& c = *Command(i);
      if (c.code != delta && c.code != link && c.code != interp) continue;
      if (first < 0) first = i;
      members.push_back(i);
      if (c.code == interp)
        sorter.Add(i, c.params[0], false, c.params[1], c.params[2]);
      else if (c.code == link)
        sorter.Add(i, c.params[1], false, c.params[0], -1);
      else
        sorter.Add(i, c.params[0], true, c.params[0], -1);
    }
    if (first < 0) continue;
    order.clear();
    loops.clear();
    sorter.Run(order, loops);
    // Commands the sorter never saw (points outside the outline) keep
    // their place after the ordered ones.
    placed.assign(size_t(Count()), 0);
    for (int k : order) placed[size_t(k)] = 1;
    for (int k : members)
      if (!placed[size_t(k)]) order.push_back(k);
    old.assign(commands.data, commands.data + Count());
    newPosition.assign(size_t(Count()), -1);
    for (size_t k = 0; k < order.size(); ++k) {
      commands.data[first + int(k)] = old[size_t(order[k])];
      newPosition[size_t(order[k])] = first + int(k);
    }
    for (int k : loops) problems.push_back({IDS_TTH_LOOP, newPosition[size_t(k)], direction});
  }
}

void TTH_INTERPRETER::SaveProgram(GLYPH* g) {
  if (!g) return;
  NormalizeDeltas();
  SortProgram();
  uint32_t length = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(*this, &length);
  const bool same = int32_t(length) == g->instructionLength &&
                    (length == 0 || (g->instructions && std::memcmp(bytes, g->instructions, length) == 0));
  if (!same) {
    g->ClearTrueTypeCaches();
    g->SetInstructions(bytes, int(length));
  }
  std::free(bytes);
}

bool TTH_INTERPRETER::TestProgram() {
  for (int i = 0; i < Count(); ++i) {
    const TTH_BASIC_COMMAND& c = *Command(i);
    if (c.code < 1 || c.code > 8) continue;
    const int dir = c.GetDirection();
    auto moved = [&](int p) { return FindMover(dir, i, p) >= 0; };
    const int recorded = (c.code == 3 || c.code == 5 || c.code == 7) ? 1 : 0;
    switch (c.code) {
      case 1:
      case 2:
      case 7:
      case 8:
        if (moved(c.params[0])) problems.push_back({IDS_TTH_ALIGN_TOUCHED, i, recorded});
        break;
      case 3:
      case 4:
        if (!moved(c.params[0])) problems.push_back({IDS_TTH_SINGLE_UNTOUCHED, i, recorded});
        if (moved(c.params[1])) problems.push_back({IDS_TTH_SINGLE_ALIGNED, i, recorded});
        break;
      default:
        if (moved(c.params[0]) || moved(c.params[1])) problems.push_back({IDS_TTH_DOUBLE_ALIGNED, i, recorded});
        break;
    }
  }
  return !problems.empty();
}
