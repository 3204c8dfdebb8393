// A guard that turns a memory fault (SIGSEGV, SIGBUS, SIGILL) inside risky
// system calls into an ordinary answer. CrashGuardBegin answers 0 at once;
// when a guarded signal arrives later it answers again, with the signal
// number, in the caller's frame (it is a macro over sigsetjmp for that
// reason). Either way the caller ends the guard with CrashGuardEnd(0):
//
//   if (CrashGuardBegin(nullptr, nullptr) == 0) AskTheSystemAbout(font);
//   else font.unusable = true;
//   CrashGuardEnd(0);
#pragma once

#include <csetjmp>
#include <csignal>

using CrashGuardCallback = void (*)(void* argument, int signal);

struct CrashGuardContext {
  sigjmp_buf jump;
  struct sigaction previousSegv;
  struct sigaction previousBus;
  struct sigaction previousIll;
  CrashGuardContext* previous;
  volatile sig_atomic_t trapped;
  CrashGuardCallback callback;
  void* argument;
};

// Pushes a new context and installs the guard's handlers; for the macro.
CrashGuardContext* CrashGuardPush(CrashGuardCallback callback, void* argument);

#define CrashGuardBegin(callback, argument) sigsetjmp(CrashGuardPush((callback), (argument))->jump, 1)

// With a guard current and a signal number of 0 or its trapped signal: puts
// the previous handlers and guard back and answers 1; else 0.
int CrashGuardEnd(int signal);
