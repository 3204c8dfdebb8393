// What the model's records take from the preferences (OPTIONS).
#include <cstring>

#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/export_options.h"
#include "model/font/tt_info.h"

namespace {

// The numeric preferences of the options' key list, each as
// VX_SHARED_OPTION(name); text keys are not numbers, and a record takes
// those by hand.
#define OPT_INT(name, def) VX_SHARED_OPTION(name)
#define OPT_S16(name, def) VX_SHARED_OPTION(name)
#define OPT_U16(name, def) VX_SHARED_OPTION(name)
#define OPT_U8(name, def) VX_SHARED_OPTION(name)
#define OPT_CODE(name, def) VX_SHARED_OPTION(name)
#define OPT_COLOR(name, def) VX_SHARED_OPTION(name)
#define OPT_SCALED(name, def, scale) VX_SHARED_OPTION(name)
#define OPT_RATIO(name, def) VX_SHARED_OPTION(name)
#define OPT_TEXT(name, capacity, def, always)
#define OPT_METRICS
#define OPT_PASSWORD(name)
#define OPT_DICT(name)

// How many of them name a field of the record.
template <class Record>
constexpr int SharedOptionCount() {
  int count = 0;
#define VX_SHARED_OPTION(name) \
  if constexpr (requires(Record & r, const OPTIONS& o) { r.name = o.name; }) ++count;
#include "framework/settings/options_keys.h"
#undef VX_SHARED_OPTION
  return count;
}

// Copies each of them into the record's field of the same name, where the
// record has one.
template <class Record>
void CopySharedOptions(Record& r, const OPTIONS& o) {
#define VX_SHARED_OPTION(name) \
  if constexpr (requires { r.name = o.name; }) r.name = o.name;
#include "framework/settings/options_keys.h"
#undef VX_SHARED_OPTION
}

#include "framework/settings/options_keys_undef.h"

// Every field but the kerning code page, which the preferences name by
// text: a field renamed away from its key would fail here.
static_assert(SharedOptionCount<EXPORTOPTIONS>() == 53);

}  // namespace

void EXPORTOPTIONS::LoadDefaults(const OPTIONS& o) {
  CopySharedOptions(*this, o);
  ExpandKernCodepage = -1;
  if ((ExpandKernFlags & 1) && !(ExpandKernFlags & 4) && !(ExpandKernFlags & 8))
    for (int i = 0; i < CodePageCount(); ++i)
      if (std::strcmp(CodePageAt(i)->name, o.ExpandKernCodepage) == 0) {
        ExpandKernCodepage = i;
        break;
      }
}

TTINFODEFAULTS TTInfoDefaultsFromOptions(const OPTIONS& o) {
  TTINFODEFAULTS d;
  d.embeddingType = uint32_t(o.EmbeddingType);
  d.addCharacters = o.TTEAddCharacters != 0;
  return d;
}
