/*
 * Turns SIGSEGV, SIGBUS and SIGILL into a jump back to guarded code. CrashGuardPush stacks a
 * context and saves the previous handlers; GuardHandler runs the callback, notes the signal and
 * jumps through the context's buffer, which sigsetjmp must have filled by then. CrashGuardEnd
 * restores the handlers and pops the context.
 */
#include "framework/settings/crash_guard.h"

#include <cstdlib>

namespace {

CrashGuardContext* g_current = nullptr;

void GuardHandler(int signal) {
  CrashGuardContext* c = g_current;
  if (!c) {
    // No guard (it ended): the signal takes its usual course.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (c->callback) c->callback(c->argument, signal);
  c->trapped = signal;
  siglongjmp(c->jump, signal);
}

}  // namespace

CrashGuardContext* CrashGuardPush(CrashGuardCallback callback, void* argument) {
  auto* c = static_cast<CrashGuardContext*>(std::calloc(1, sizeof(CrashGuardContext)));
  if (!c) std::abort();  // no memory for a few hundred bytes: nothing sensible is left to do
  c->callback = callback;
  c->argument = argument;
  c->previous = g_current;
  struct sigaction sa {};
  sa.sa_handler = GuardHandler;
  sigemptyset(&sa.sa_mask);
  // The signal stays unblocked while the handler runs, so it can arrive again after the handler
  // leaves by jumping.
  sa.sa_flags = SA_NODEFER;
  sigaction(SIGSEGV, &sa, &c->previousSegv);
  sigaction(SIGBUS, &sa, &c->previousBus);
  sigaction(SIGILL, &sa, &c->previousIll);
  g_current = c;
  return c;
}

int CrashGuardEnd(int signal) {
  CrashGuardContext* c = g_current;
  // Pass 0 for a normal end or the signal that was trapped; any other number leaves the guard in
  // place.
  if (!c || (signal != 0 && signal != c->trapped)) return 0;
  c->trapped = 0;
  sigaction(SIGSEGV, &c->previousSegv, nullptr);
  sigaction(SIGBUS, &c->previousBus, nullptr);
  sigaction(SIGILL, &c->previousIll, nullptr);
  g_current = c->previous;
  std::free(c);
  return 1;
}
