// A preference of the editing operations read from the program's
// preferences record, or its built-in default while none exists (tools,
// tests, scripts run before start-up).
#pragma once

#include "framework/settings/options.h"

template <class T>
T OptionOr(T OPTIONS::*field, T fallback) {
  const OPTIONS* o = AfxGetOptions();
  return o ? o->*field : fallback;
}
