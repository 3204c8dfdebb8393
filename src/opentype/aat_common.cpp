/*
 * Finds or creates the place where imported features are listed, then appends a feature to the
 * holder and to that list under the same index.
 */
#include "opentype/aat_common.h"

#include <algorithm>

OT_LANGUAGE& AatDefaultLanguage(OT_DATA& data, const char* scriptTag) {
  const OT_TAG tag = MakeTag(scriptTag);
  OT_SCRIPT* script = nullptr;
  int32_t index = -1;
  for (size_t i = 0; i < data.scripts.size() && !script; ++i)
    if (data.scripts[i]->tag == tag) script = data.scripts[i].get(), index = int32_t(i);
  if (!script) {
    data.scripts.push_back(std::make_unique<OT_SCRIPT>(tag));
    script = data.scripts.back().get();
    index = int32_t(data.scripts.size()) - 1;
  }
  if (!script->defaultLanguage) {
    script->defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
    script->defaultLanguage->scriptIndex = index;
  }
  return *script->defaultLanguage;
}

int32_t AatAddFeature(OT_DATA& data, const char* scriptTag, std::unique_ptr<OT_FEATURE> feature) {
  OT_LANGUAGE& language = AatDefaultLanguage(data, scriptTag);
  const int32_t index = int32_t(data.features.size());
  auto& list = language.featureIndices;
  // The insertion keeps the list ascending if it was so before.
  list.insert(std::upper_bound(list.begin(), list.end(), index), index);
  // The feature keeps a plain pointer to the language, which must outlive it; the script owns the
  // language through a unique_ptr.
  feature->languages.push_back(&language);
  data.features.push_back(std::move(feature));
  return index;
}
