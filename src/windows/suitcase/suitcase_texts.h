// What the suitcase dialogs share: their texts from the string tables, and
// the notifications their trees send (a base plus the tree's ID).
#pragma once

#include <cstdint>
#include <string>

#include "platform/bundle.h"

inline std::string SuitcaseText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

inline constexpr uint32_t kSuitcaseTreeSelectionChanged = 0xDE6D0000u;
inline constexpr uint32_t kSuitcaseTreeDoubleClick = 0xDFFC0000u;
