// Idlers, repeaters and timer tasks.
#include "platform/kit/l_periodical.h"

#include <algorithm>
#include <vector>

namespace {

// Entries are cleared, not erased, while a pass over the queue runs.
std::vector<LPeriodical*>& Idlers() {
  // Allocated once and never deleted, so a periodical destroyed during program exit can still take
  // itself out.
  static auto* q = new std::vector<LPeriodical*>;
  return *q;
}

std::vector<LPeriodical*>& Repeaters() {
  static auto* q = new std::vector<LPeriodical*>;
  return *q;
}

void Remove(std::vector<LPeriodical*>& q, LPeriodical* p) {
  // Nulling keeps the other indexes in place for a running Devote: if A stops B in [A, B, C], the
  // queue becomes [A, null, C] and C still gets its turn.
  std::replace(q.begin(), q.end(), p, (LPeriodical*)nullptr);
}

bool Has(const std::vector<LPeriodical*>& q, const LPeriodical* p) {
  return std::find(q.begin(), q.end(), p) != q.end();
}

void Devote(std::vector<LPeriodical*>& q, const EventRecord& event) {
  // Goes by index and rereads the size because SpendTime may append, which can move the storage;
  // entries added then get time in this same pass.
  for (size_t i = 0; i < q.size(); ++i)
    if (q[i]) q[i]->SpendTime(event);
  std::erase(q, nullptr);
}

}  // namespace

LPeriodical::~LPeriodical() {
  Remove(Idlers(), this);
  Remove(Repeaters(), this);
}

void LPeriodical::StartIdling() {
  // Keeps each periodical in the queue once, so it gets one call a pass.
  if (!IsIdling()) Idlers().push_back(this);
}
void LPeriodical::StopIdling() { Remove(Idlers(), this); }
bool LPeriodical::IsIdling() const { return Has(Idlers(), this); }
void LPeriodical::StartRepeating() {
  if (!IsRepeating()) Repeaters().push_back(this);
}
void LPeriodical::StopRepeating() { Remove(Repeaters(), this); }
bool LPeriodical::IsRepeating() const { return Has(Repeaters(), this); }
void LPeriodical::DevoteTimeToIdlers(const EventRecord& event) { Devote(Idlers(), event); }
void LPeriodical::DevoteTimeToRepeaters(const EventRecord& event) { Devote(Repeaters(), event); }

void LPeriodical::DeleteIdlerAndRepeaterQueues() {
  Idlers().clear();
  Repeaters().clear();
}

LTimerTask::~LTimerTask() { RemoveTimer(); }

OSStatus LTimerTask::InstallTimer(EventTimerInterval delay, EventTimerInterval interval) {
  // A task owns at most one timer, so installing again replaces the old one.
  RemoveTimer();
  // The timer holds a plain pointer to the task, which is why the destructor removes it.
  return InstallEventLoopTimer(GetMainEventLoop(), delay, interval, Fire, this, &timer_);
}

void LTimerTask::RemoveTimer() {
  if (timer_) RemoveEventLoopTimer(timer_);
  timer_ = nullptr;
}

void LTimerTask::Fire(EventLoopTimerRef, void* data) { static_cast<LTimerTask*>(data)->DoTimerTask(); }
