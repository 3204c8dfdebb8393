// What the imports of Apple's layout tables share: the default language of
// a script (created when missing) and a new feature registered in it.
#pragma once

#include <memory>

#include "opentype/ot_data.h"

// The default language of the first script with the tag, both created
// (and appended) when missing.
OT_LANGUAGE& AatDefaultLanguage(OT_DATA& data, const char* scriptTag);
// Appends the feature to the holder, listed in the script's default
// language; returns its index.
int32_t AatAddFeature(OT_DATA& data, const char* scriptTag, std::unique_ptr<OT_FEATURE> feature);
