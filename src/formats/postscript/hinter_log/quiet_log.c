/* Loaded into the autohinter children only (LD_PRELOAD, see autohint.cpp),
 * never into the program. psautohint's LogMsg formats every message it
 * makes (some four hundred a glyph, most with floating-point numbers)
 * before it hands the text to the logger, which the children's bridge
 * drops unread: that formatting is about three quarters of the hinter's
 * processor time. Here the formatting calls made from LogMsg leave an
 * empty message; every other caller gets the C library's own function,
 * but for the hinter's writing of its answer (hinter_format.h).
 *
 * Handing even an empty message to the logger costs a call into Python
 * (a method looked up by name, its arguments built), about a fifth of
 * what remains. LogMsg calls the logger through the hinter's exported
 * report hook, gLibReportCB, which the hinter sets again for every glyph;
 * the first message of a glyph clears it, so LogMsg skips the logger. The
 * hook only reports: the hinter's errors reach the bridge as exceptions.
 * Should the hook not be found, messages go to the logger as before. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>

#include "hinter_format.h"

typedef int (*CHECKED_FORMAT)(char*, size_t, int, size_t, const char*, va_list);
typedef int (*PLAIN_FORMAT)(char*, size_t, const char*, va_list);

/* The code of LogMsg, once a call from it has been seen. */
static const char* logStart;
static const char* logEnd;
/* The hinter's report hook (see above), once found. */
static void** reportHook;
/* Callers already found to be elsewhere (asking the loader is slow). */
enum { kOtherCallers = 32 };
static const void* otherCallers[kOtherCallers];
static int otherCount;

static int IsHinterLog(const void* caller) {
  const char* at = (const char*)caller;
  if (logStart) return at >= logStart && at < logEnd;
  for (int i = 0; i < otherCount; ++i)
    if (otherCallers[i] == caller) return 0;
  Dl_info info;
  const ElfW(Sym)* symbol = NULL;
  if (dladdr1(caller, &info, (void**)&symbol, RTLD_DL_SYMENT) && info.dli_sname && info.dli_fname && symbol &&
      strcmp(info.dli_sname, "LogMsg") == 0 && strstr(info.dli_fname, "psautohint")) {
    logEnd = (const char*)info.dli_saddr + symbol->st_size;
    logStart = (const char*)info.dli_saddr;
    void* hinter = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (hinter) {
      reportHook = (void**)dlsym(hinter, "gLibReportCB");
      dlclose(hinter);
    }
    return 1;
  }
  if (otherCount < kOtherCallers) otherCallers[otherCount++] = caller;
  return 0;
}

static int Quiet(char* s, size_t maxlen) {
  if (s && maxlen) s[0] = 0;
  if (reportHook) *reportHook = NULL;
  return 0;
}

/* LogMsg starts a message with the glyph's name. */
int __snprintf_chk(char* s, size_t maxlen, int flag, size_t slen, const char* format, ...) {
  static CHECKED_FORMAT real;
  if (IsHinterLog(__builtin_return_address(0))) return Quiet(s, maxlen);
  if (!real) real = (CHECKED_FORMAT)dlsym(RTLD_NEXT, "__vsnprintf_chk");
  va_list ap;
  va_start(ap, format);
  int n = maxlen <= slen ? HinterFormat(s, maxlen, format, ap) : -1;
  if (n < 0) n = real(s, maxlen, flag, slen, format, ap);
  va_end(ap);
  return n;
}

int __vsnprintf_chk(char* s, size_t maxlen, int flag, size_t slen, const char* format, va_list ap) {
  static CHECKED_FORMAT real;
  if (IsHinterLog(__builtin_return_address(0))) return Quiet(s, maxlen);
  if (!real) real = (CHECKED_FORMAT)dlsym(RTLD_NEXT, "__vsnprintf_chk");
  const int n = maxlen <= slen ? HinterFormat(s, maxlen, format, ap) : -1;
  return n >= 0 ? n : real(s, maxlen, flag, slen, format, ap);
}

int vsnprintf(char* s, size_t maxlen, const char* format, va_list ap) {
  static PLAIN_FORMAT real;
  if (IsHinterLog(__builtin_return_address(0))) return Quiet(s, maxlen);
  if (!real) real = (PLAIN_FORMAT)dlsym(RTLD_NEXT, "vsnprintf");
  const int n = HinterFormat(s, maxlen, format, ap);
  return n >= 0 ? n : real(s, maxlen, format, ap);
}
