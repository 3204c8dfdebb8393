// Periodicals get time: idlers when the loop is idle, repeaters on every
// pass of the loop. LTimerTask is a timer of the event loop with a task.
#pragma once

#include "platform/carbon/carbon_events.h"

class LPeriodical {
 public:
  LPeriodical() = default;
  LPeriodical(const LPeriodical&) = delete;
  LPeriodical& operator=(const LPeriodical&) = delete;
  virtual ~LPeriodical();

  virtual void SpendTime(const EventRecord& event) = 0;
  void StartIdling();
  void StopIdling();
  bool IsIdling() const;
  void StartRepeating();
  void StopRepeating();
  bool IsRepeating() const;

  static void DevoteTimeToIdlers(const EventRecord& event);
  static void DevoteTimeToRepeaters(const EventRecord& event);
  static void DeleteIdlerAndRepeaterQueues();
};

class LTimerTask {
 public:
  LTimerTask() = default;
  LTimerTask(const LTimerTask&) = delete;
  LTimerTask& operator=(const LTimerTask&) = delete;
  virtual ~LTimerTask();

  // A first fire after `delay` seconds, then every `interval` (0: once).
  OSStatus InstallTimer(EventTimerInterval delay, EventTimerInterval interval);
  void RemoveTimer();
  bool IsInstalled() const { return timer_ != nullptr; }

 protected:
  virtual void DoTimerTask() = 0;

 private:
  static void Fire(EventLoopTimerRef timer, void* data);
  EventLoopTimerRef timer_ = nullptr;
};
