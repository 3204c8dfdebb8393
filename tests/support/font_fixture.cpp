#include "support/font_fixture.h"

ShippedTables& Tables() {
  static ShippedTables* env = static_cast<ShippedTables*>(testing::AddGlobalTestEnvironment(new ShippedTables));
  return *env;
}

namespace {
// Registered before main, so that the tables are loaded before any test.
[[maybe_unused]] const bool kRegistered = (Tables(), true);
}  // namespace
