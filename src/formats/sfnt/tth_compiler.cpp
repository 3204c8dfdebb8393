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

// Stable sort of the command list by a comparison of commands and their
// list positions.
template <class Less>
void SortCommands(TTH_INTERPRETER& in, Less less) {
  std::vector<std::pair<TTH_BASIC_COMMAND*, int>> v;
  for (int i = 0; i < in.Count(); ++i) v.push_back({in.Command(i), i});
  std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return less(*a.first, *b.first); });
  for (int i = 0; i < in.Count(); ++i) in.commands.data[i] = v[size_t(i)].first;
}

// Within one delta code: point, shift, first ppem; others keep their order.
bool DeltaLess(const TTH_BASIC_COMMAND& a, const TTH_BASIC_COMMAND& b) {
  if (!a.IsDelta() || a.code != b.code) return false;
  if (a.params[0] != b.params[0]) return a.params[0] < b.params[0];
  if (a.params[1] != b.params[1]) return a.params[1] < b.params[1];
  return a.params[2] < b.params[2];
}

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

struct INSTRUCTION {
  int command;
  bool delta;
  int ref1;
  int ref2;
  uint8_t state;  // 0 free, 1 on the current path, 2 emitted
};

// Orders one dependency group (middle deltas, single links and
// interpolations of one direction) so that every command comes after the
// commands that move its reference points.
class DependencySorter {
 public:
  DependencySorter(int points) : nodes_(size_t(points)), visiting_(size_t(points), false) {}

  void Add(int command, int point, bool delta, int ref1, int ref2) {
    if (point < 0 || point >= int(nodes_.size())) return;
    records_.push_back({command, delta, ref1, ref2, 0});
    // Links and interpolations before deltas; a new record goes before an
    // equal one.
    std::vector<int>& list = nodes_[size_t(point)];
    auto at = std::lower_bound(list.begin(), list.end(), delta,
                               [&](int r, bool d) { return int(records_[size_t(r)].delta) < int(d); });
    list.insert(at, int(records_.size()) - 1);
  }

  void Run(std::vector<int>& order, std::vector<int>& loops) {
    for (int p = 0; p < int(nodes_.size()); ++p) Visit(p, order, loops);
  }

 private:
  void Visit(int p, std::vector<int>& order, std::vector<int>& loops) {
    if (p < 0 || p >= int(nodes_.size())) return;
    std::vector<int>& list = nodes_[size_t(p)];
    if (list.empty()) return;
    if (visiting_[size_t(p)]) {
      loops.push_back(records_[size_t(list.front())].command);
      return;
    }
    visiting_[size_t(p)] = true;
    // The visits below end at p while it is being visited, so its list
    // stays as it is until it is cleared here.
    const std::vector<int>& records = list;
    for (int r : records) {
      if (records_[size_t(r)].state != 0) continue;
      records_[size_t(r)].state = 1;
      for (int ref : {records_[size_t(r)].ref1, records_[size_t(r)].ref2})
        if (ref >= 0 && ref != p) Visit(ref, order, loops);
      records_[size_t(r)].state = 0;
    }
    for (int r : records) {
      if (records_[size_t(r)].state != 0) continue;
      records_[size_t(r)].state = 2;
      order.push_back(records_[size_t(r)].command);
    }
    nodes_[size_t(p)].clear();
  }

  std::vector<std::vector<int>> nodes_;
  std::vector<bool> visiting_;
  std::vector<INSTRUCTION> records_;
};

}  // namespace

void TTH_INTERPRETER::NormalizeDeltas() {
  // 1. Expand to one command per ppem; shift 0 goes.
  std::vector<TTH_BASIC_COMMAND*> list;
  for (int i = 0; i < Count(); ++i) {
    TTH_BASIC_COMMAND* c = Command(i);
    if (!c->IsDelta()) {
      list.push_back(c);
      continue;
    }
    if (c->params[1] != 0) {
      for (int p = c->params[2]; p <= c->params[3] && p - c->params[2] < 256; ++p)
        list.push_back(new TTH_BASIC_COMMAND(c->code, c->params[0], c->params[1], p, p));
    }
    delete c;
  }
  commands.count = 0;
  for (TTH_BASIC_COMMAND* c : list) Append(c);
  // 2. Sort within each delta code.
  SortCommands(*this, DeltaLess);
  // Steps 3 and 5 fold each delta into an earlier kept one that matches it;
  // a delta folded away is deleted, and `keep` decides about the others.
  auto fold = [&](auto matches, auto merge, auto keep) {
    list.clear();
    for (int i = 0; i < Count(); ++i) {
      TTH_BASIC_COMMAND* c = Command(i);
      TTH_BASIC_COMMAND* kept = nullptr;
      if (c->IsDelta())
        for (TTH_BASIC_COMMAND* k : list)
          if (k->code == c->code && k->params[0] == c->params[0] && matches(*k, *c)) kept = k;
      if (kept) {
        merge(*kept, *c);
        delete c;
      } else if (keep(*c)) {
        list.push_back(c);
      } else {
        delete c;
      }
    }
    commands.count = 0;
    for (TTH_BASIC_COMMAND* c : list) Append(c);
  };
  // 3. Merge deltas of one size: the more extreme shift stays.
  fold([](const TTH_BASIC_COMMAND& k,
          const TTH_BASIC_COMMAND& c) { return k.params[2] <= c.params[2] && c.params[2] <= k.params[3]; },
       [](TTH_BASIC_COMMAND& k, const TTH_BASIC_COMMAND& c) {
         k.params[1] = k.params[1] <= 0 ? std::min(k.params[1], c.params[1]) : std::max(k.params[1], c.params[1]);
       },
       [](const TTH_BASIC_COMMAND&) { return true; });
  // 4. Sort again.
  SortCommands(*this, DeltaLess);
  // 5. Join neighbouring sizes of one shift into ranges; a shift of 0 goes.
  fold(
      [](const TTH_BASIC_COMMAND& k, const TTH_BASIC_COMMAND& c) {
        return k.params[1] == c.params[1] && k.params[2] - 1 <= c.params[2] && c.params[3] <= k.params[3] + 1;
      },
      [](TTH_BASIC_COMMAND& k, const TTH_BASIC_COMMAND& c) {
        k.params[2] = std::min(k.params[2], c.params[2]);
        k.params[3] = std::max(k.params[3], c.params[3]);
      },
      [](const TTH_BASIC_COMMAND& c) { return !c.IsDelta() || c.params[1] != 0; });
}

void TTH_INTERPRETER::SortProgram() {
  if (Count() == 0) return;
  // 1. By kind; middle deltas of one code by point, then shift.
  SortCommands(*this, [](const TTH_BASIC_COMMAND& a, const TTH_BASIC_COMMAND& b) {
    const int ra = Rank(a.code), rb = Rank(b.code);
    if (ra != rb) return ra < rb;
    if (a.code == b.code && (a.code == kTthMiddleDeltaH || a.code == kTthMiddleDeltaV)) {
      if (a.params[0] != b.params[0]) return a.params[0] < b.params[0];
      return a.params[1] < b.params[1];
    }
    return false;
  });
  // 2-5. Dependency order of each direction's group.
  const int points = int(baseOutline.size());
  for (int direction = 1; direction >= 0; --direction) {
    const int delta = direction ? kTthMiddleDeltaH : kTthMiddleDeltaV;
    const int link = direction ? kTthSingleLinkH : kTthSingleLinkV;
    const int interp = direction ? kTthInterpolateH : kTthInterpolateV;
    int first = -1;
    DependencySorter sorter(points);
    std::vector<int> members;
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
    std::vector<int> order, loops;
    sorter.Run(order, loops);
    // Commands the sorter never saw (points outside the outline) keep
    // their place after the ordered ones.
    std::vector<bool> placed(size_t(Count()), false);
    for (int k : order) placed[size_t(k)] = true;
    for (int k : members)
      if (!placed[size_t(k)]) order.push_back(k);
    std::vector<TTH_COMMAND*> old(commands.data, commands.data + Count());
    std::vector<int> newPosition(size_t(Count()), -1);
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
