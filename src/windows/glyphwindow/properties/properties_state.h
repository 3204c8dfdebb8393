// The Properties panel's process-wide state in one record: what its pages
// remember for every glyph window while the program runs. One reset puts
// it back as it was at start, for tests.
#pragma once

#include <cstdint>

struct PropertiesState {
  // The glyph page's "allow duplicate names and codes" box (1753), the
  // same for every glyph page.
  int32_t allowDuplicates = 0;
};

PropertiesState& ThePropertiesState();
void ResetPropertiesState();
