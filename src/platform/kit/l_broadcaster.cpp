// Broadcasters and listeners.
#include "platform/kit/l_broadcaster.h"

#include <algorithm>

// Delivers messages to listeners over links held on both sides: each broadcaster lists its
// listeners and each listener its broadcasters. Adding, removing and both destructors keep the two
// lists in step, so that neither side goes on pointing at a dead one. While messages go out, a
// global names the innermost broadcaster telling.
LBroadcaster::~LBroadcaster() {
  BroadcastMessage(msg_BroadcasterDied, this);
  for (LListener* l : listeners_)
    if (l) std::erase(l->broadcasters_, this);
}

void LBroadcaster::AddListener(LListener* listener) {
  if (!listener || HasListener(listener)) return;
  listeners_.push_back(listener);
  listener->broadcasters_.push_back(this);
}

void LBroadcaster::RemoveListener(LListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  // Cleared, not erased: a broadcast running now keeps its place.
  *it = nullptr;
  std::erase(listener->broadcasters_, this);
}

bool LBroadcaster::HasListener(const LListener* listener) const {
  return listener && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

namespace {

LBroadcaster* gTelling = nullptr;

// Marks the broadcaster telling its listeners, and puts back the one
// around it when done (or when a listener throws).
class StTelling {
 public:
  // If a listener of A makes B broadcast, Telling() answers B, then A again once B is done.
  explicit StTelling(LBroadcaster* b) : outer_(gTelling) { gTelling = b; }
  ~StTelling() { gTelling = outer_; }
  StTelling(const StTelling&) = delete;
  StTelling& operator=(const StTelling&) = delete;

 private:
  LBroadcaster* outer_;
};

}  // namespace

LBroadcaster* LBroadcaster::Telling() { return gTelling; }

void LBroadcaster::BroadcastMessage(MessageT message, void* ioParam) {
  // The death notice goes out even while broadcasting is switched off.
  if (!broadcasting_ && message != msg_BroadcasterDied) return;
  {
    StTelling telling(this);
    // Goes by index because a listener may add others, which can move the vector's storage; those
    // added hear this message too.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      LListener* l = listeners_[i];
      if (l && l->IsListening()) l->ListenToMessage(message, ioParam);
    }
  }
  std::erase(listeners_, nullptr);
}

LListener::~LListener() {
  // Iterates over a copy, as RemoveListener erases from broadcasters_.
  for (LBroadcaster* b : std::vector<LBroadcaster*>(broadcasters_)) b->RemoveListener(this);
}

bool LListener::HasBroadcaster(const LBroadcaster* broadcaster) const {
  return std::find(broadcasters_.begin(), broadcasters_.end(), broadcaster) != broadcasters_.end();
}
