// Broadcasters send messages to the listeners that registered with them;
// either side may go first, and each tells the other when it dies.
#pragma once

#include <vector>

#include "platform/kit/kit_types.h"

class LListener;

class LBroadcaster {
 public:
  LBroadcaster() = default;
  LBroadcaster(const LBroadcaster&) : LBroadcaster() {}
  LBroadcaster& operator=(const LBroadcaster&) = delete;
  virtual ~LBroadcaster();

  void AddListener(LListener* listener);
  void RemoveListener(LListener* listener);
  bool HasListener(const LListener* listener) const;
  // Tells every listener, in the order they came; listeners may go away
  // while they are told.
  virtual void BroadcastMessage(MessageT message, void* ioParam = nullptr);
  // The broadcaster whose message the listeners are being told (the
  // innermost one while broadcasts nest), none outside a broadcast.
  static LBroadcaster* Telling();
  void StartBroadcasting() { broadcasting_ = true; }
  void StopBroadcasting() { broadcasting_ = false; }
  bool IsBroadcasting() const { return broadcasting_; }

 private:
  friend class LListener;
  std::vector<LListener*> listeners_;
  bool broadcasting_ = true;
};

class LListener {
 public:
  LListener() = default;
  LListener(const LListener&) : LListener() {}
  LListener& operator=(const LListener&) = delete;
  virtual ~LListener();

  virtual void ListenToMessage(MessageT message, void* ioParam) = 0;
  void StartListening() { listening_ = true; }
  void StopListening() { listening_ = false; }
  bool IsListening() const { return listening_; }
  bool HasBroadcaster(const LBroadcaster* broadcaster) const;

 private:
  friend class LBroadcaster;
  std::vector<LBroadcaster*> broadcasters_;
  bool listening_ = true;
};
