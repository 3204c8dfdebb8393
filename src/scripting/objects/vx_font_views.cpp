// The Font attributes that show parts of the font as live views or plain
// lists: the per-master PostScript values and their counts, Panose and
// XUID numbers, the collection, the font-wide guides, classes, code pages,
// Unicode ranges, axes, the OpenType classes text and the TrueType and
// weight blocks.
#include <algorithm>
#include <cstring>

#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "opentype/ot_data.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_stem.h"
#include "scripting/seq_router.h"
#include "scripting/vx_arrays.h"
#include "scripting/vx_ttinfo.h"
#include "scripting/vx_varray.h"
#include "scripting/vx_weight_vector.h"

namespace vx::script {
namespace {

// One value of every master record: element i is master slot i's.
struct MasterValue {
  const char* name;
  // Yields the address of one field inside the record it is given. FontValues applies it to master
  // slot 0, and a stride of one whole MASTERRECORD takes the view to the same field of the later
  // slots.
  void* (*at)(MASTERRECORD&);
  // Element kind handed to the view. It must match the field's real type, because `at` returns an
  // untyped pointer; blue_scale is the one double here.
  int32_t code;
};
#define VX_MASTER(field) [](MASTERRECORD& m) -> void* { return &m.field; }
const MasterValue kMasterValues[] = {
    {"ascender", VX_MASTER(ascender), kVInt32},           {"descender", VX_MASTER(descender), kVInt32},
    {"cap_height", VX_MASTER(cap_height), kVInt32},       {"x_height", VX_MASTER(x_height), kVInt32},
    {"default_width", VX_MASTER(default_width), kVInt32}, {"force_bold", VX_MASTER(force_bold), kVInt32},
    {"blue_fuzz", VX_MASTER(blue_fuzz), kVInt32},         {"blue_shift", VX_MASTER(blue_shift), kVInt32},
    {"blue_scale", VX_MASTER(blue_scale), kVDouble},
};
// Must equal the number of kMasterValues entries. Slots 0 to 8 index that table directly, so a
// tenth entry would also have to move the Panose, XUID and array slots.
constexpr int kMasterValueCount = 9;
constexpr int kPanoseSlot = 9;
constexpr int kXuidSlot = 10;
// From here on, array a of master m has slot 11 + a * kMaxMasters + m. GetViewAttr builds that
// number and FontValues takes it apart again.
constexpr int kFirstArraySlot = 11;

// An array of every master record, bounded by one count of the font.
struct MasterArray {
  const char* name;
  int32_t* (*at)(MASTERRECORD&);
  // One count serves the array in every master, so writing it changes the used length for all of
  // them together.
  int32_t FONTINFOBLOCK::*count;
  int capacity;
  const char* countName;
};
#define VX_ARRAY(field) [](MASTERRECORD& m) -> int32_t* { return m.field; }
const MasterArray kMasterArrays[] = {
    {"blue_values", VX_ARRAY(blue_values), &FONTINFOBLOCK::blue_values_num, 14, "blue_values_num"},
    {"other_blues", VX_ARRAY(other_blues), &FONTINFOBLOCK::other_blues_num, 10, "other_blues_num"},
    {"family_blues", VX_ARRAY(family_blues), &FONTINFOBLOCK::family_blues_num, 14, "family_blues_num"},
    {"family_other_blues", VX_ARRAY(family_other_blues), &FONTINFOBLOCK::family_other_blues_num, 10,
     "family_other_blues_num"},
    {"stem_snap_h", VX_ARRAY(stem_snap_h), &FONTINFOBLOCK::stem_snap_h_num, 12, "stem_snap_h_num"},
    {"stem_snap_v", VX_ARRAY(stem_snap_v), &FONTINFOBLOCK::stem_snap_v_num, 12, "stem_snap_v_num"},
};
#undef VX_MASTER
#undef VX_ARRAY
constexpr int kXuidCapacity = 20;

// A view's selector: its slot, and the count fixed when it was made.
intptr_t Selector(int slot, int count) { return static_cast<intptr_t>(slot) | (static_cast<intptr_t>(count) << 16); }

// Turns a view's selector back into an address and an element count, looking the font up again on
// each call. Slot 10 with count 3 is packed as 0x3000A: the low 16 bits give 10 and the shift by
// 16 gives 3.
void* FontValues(PyObject* parent, intptr_t selector, int* count) {
  FONT& f = VX_Font::Cast(parent)->Font();
  const int slot = static_cast<int>(selector & 0xFFFF);
  const int fixed = static_cast<int>(selector >> 16);
  // These views span kMaxMasters elements whatever count is packed; GetViewAttr packs 0 for them.
  if (slot < kMasterValueCount) {
    *count = kMaxMasters;
    return kMasterValues[slot].at(f.masters.masters[0]);
  }
  if (slot == kPanoseSlot) {
    *count = 10;
    return f.info.panose;
  }
  if (slot == kXuidSlot) {
    *count = std::clamp(fixed, 0, kXuidCapacity);
    return f.info.xuid;
  }
  // Undoes the slot formula: slot 11 + 2 * kMaxMasters + 3 gives array 2, family_blues, of master
  // 3.
  const int a = (slot - kFirstArraySlot) / kMaxMasters;
  const int master = (slot - kFirstArraySlot) % kMaxMasters;
  *count = std::clamp(fixed, 0, kMasterArrays[a].capacity);
  return kMasterArrays[a].at(f.masters.masters[master]);
}

EXARRAY<int>* CollectionOf(PyObject* owner, intptr_t) { return &VX_Font::Cast(owner)->Font().glyphList; }

const WeightVectorOwner kFontWeights = {
    [](PyObject* p) -> WEIGHTVECTOR* { return &VX_Font::Cast(p)->Font().info.weight_vector; },
    [](PyObject* p) { return VX_Font::Cast(p)->Font().LayerCount(); },
    [](PyObject* p) -> std::string {
      const char* name = VX_Font::Cast(p)->Font().GetFullOrFontName();
      return name ? name : "";
    },
};

// The numbers of the set bits of `words` (32 bits each), ascending.
Py::List SetBits(const uint32_t* words, int count) {
  Py::List out;
  // Bit 37 is found as bit 5 of words[1], since 37 / 32 is 1 and 37 % 32 is 5.
  for (int bit = 0; bit < count * 32; ++bit)
    if (words[bit / 32] & (1u << (bit % 32))) out.append(Py::Long(bit));
  return out;
}

// The bits a script lists (each item checked before any bit changes);
// numbers outside 0..count*32-1 are ignored.
void StoreBits(PyObject* v, const char* attribute, uint32_t* const* words, int count) {
  if (!PySequence_Check(v))
    ThrowRuntime(std::string("Sequence is expected to assigned to argument \"") + attribute + "\" of class Font");
  std::vector<int32_t> bits = ConvertItems(v, PlainInt);
  // Each word comes through its own pointer because the two code page words are separate fields.
  // Clearing them first makes the assignment replace the old set instead of adding to it.
  for (int w = 0; w < count; ++w) *words[w] = 0;
  for (int32_t bit : bits)
    if (bit >= 0 && bit < count * 32) *words[bit / 32] |= 1u << (bit % 32);
}

}  // namespace

// Value views are told to detach, while for the other kinds only the remembered pointers are
// dropped. The next read of hguides or vguides therefore makes a new view.
void VX_Font::ReleaseChildViews() {
  for (VX_VArray*& v : valueViews_)
    if (v) v->Detach();
  glyphsView_ = namesView_ = cmapsView_ = tablesView_ = featuresView_ = nullptr;
  guideViews_[0] = guideViews_[1] = nullptr;
}

// Returns false for a name that is not handled here and leaves `out` untouched in that case.
bool VX_Font::GetViewAttr(const std::string& n, Py::Object& out) {
  FONT& f = Font();
  // Keeps at most one view per slot. The address of the cache entry goes to the new view, and a
  // view found in the cache keeps the count packed when it was made.
  auto view = [&](int slot, int count, int32_t code, int32_t stride) {
    VX_VArray*& cached = valueViews_[slot];
    if (cached) return Py::Object(cached);
    return VX_VArray::Own(VX_VArray::NewView(this, FontValues, Selector(slot, count), code, stride, &cached));
  };
  for (int i = 0; i < kMasterValueCount; ++i)
    if (n == kMasterValues[i].name) {
      // The stride is a whole master record, so element 2 is this field in master slot 2.
      out = view(i, 0, kMasterValues[i].code, sizeof(MASTERRECORD));
      return true;
    }
  for (int a = 0; a < 6; ++a) {
    const MasterArray& m = kMasterArrays[a];
    if (n == m.name) {
      Py::List list;
      // The list has kMaxMasters views, one per master slot, and all of them use the same count.
      for (int master = 0; master < kMaxMasters; ++master)
        list.append(view(kFirstArraySlot + a * kMaxMasters + master, f.info.*m.count, kVInt32, sizeof(int32_t)));
      out = list;
      return true;
    }
    if (n == m.countName) {
      out = Py::Long(static_cast<long>(f.info.*m.count));
      return true;
    }
  }
  if (n == "panose") {
    out = view(kPanoseSlot, 10, kVInt8, 1);
  } else if (n == "xuid") {
    out = view(kXuidSlot, f.info.xuid_num, kVInt32, sizeof(uint32_t));
  } else if (n == "xuid_num") {
    out = Py::Long(static_cast<long>(f.info.xuid_num));
  } else if (n == "collection") {
    out = VExIntArray::NewView(this, CollectionOf);
  } else if (n == "hguides" || n == "vguides") {
    const int direction = n == "vguides";
    if (guideViews_[direction])
      out = Py::Object(static_cast<PyObject*>(guideViews_[direction]));
    else
      out = VExFontGuideArray::New(this, ScriptHandles::Acquire(&f), direction, &guideViews_[direction]);
  } else if (n == "ttinfo") {
    out = VX_TTInfo::NewAttached(this, &f);
  } else if (n == "weight_vector") {
    out = VX_WeightVector::Own(VX_WeightVector::NewAttached(this, &kFontWeights));
  } else if (n == "axis") {
    Py::List list;
    // A font without a design gives an empty list, and empty axis entries are skipped.
    for (int a = 0; f.design && a < f.design->axisCount; ++a) {
      const MMAXIS* x = f.design->axes[a];
      if (!x) continue;
      list.append(Py::TupleN(TextToObject(x->name), TextToObject(x->shortName), TextToObject(x->typeName)));
    }
    out = list;
  } else if (n == "classes") {
    Py::List list;
    // A null entry becomes an empty string, so list positions stay equal to class indices.
    for (int i = 0; i < f.classes.count; ++i) list.append(TextToObject(f.classes.data[i] ? f.classes.data[i] : ""));
    out = list;
  } else if (n == "classes_text") {
    std::string text;
    f.WriteClassesFeatureText(text, AfxGetOptionsOrDefaults());
    text = WithLineFeeds(text);
    out = text.empty() ? Py::None() : TextToObject(text);
  } else if (n == "ot_classes") {
    // The cast gives null both when there is no layout data and when it is of another type; either
    // way the script sees None.
    auto* data = dynamic_cast<OT_DATA*>(f.otData);
    out = data && data->HasPrefix() ? TextToObject(data->PrefixText()) : Py::None();
  } else if (n == "codepages") {
    const uint32_t words[2] = {f.ttInfo.os2_ul_code_page_range1, f.ttInfo.os2_ul_code_page_range2};
    out = SetBits(words, 2);
  } else if (n == "unicoderanges") {
    out = SetBits(f.ttInfo.os2_ul_unicode_range, 4);
  } else {
    return false;
  }
  return true;
}

// Returns false for names that cannot be assigned here, such as "blue_values" itself; only its
// count is writable.
bool VX_Font::SetViewAttr(const std::string& n, PyObject* v) {
  FONT& f = Font();
  for (const MasterArray& m : kMasterArrays)
    if (n == m.countName) {
      int32_t count = PlainInt(v);
      // The capacity itself is allowed: blue_values_num takes 0 to 14 and refuses 15. Views index
      // fixed arrays with this count.
      if (count < 0 || count > m.capacity)
        ThrowRuntime("New \"" + n + "\" is out of range 0.." + std::to_string(m.capacity));
      f.info.*m.count = count;
      return true;
    }
  if (n == "xuid_num") {
    int32_t count = PlainInt(v);
    if (count < 0 || count > kXuidCapacity)
      ThrowRuntime("New \"xuid_num\" is out of range 0.." + std::to_string(kXuidCapacity));
    f.info.xuid_num = static_cast<uint16_t>(count);
  } else if (n == "classes") {
    if (!PySequence_Check(v)) ThrowRuntime("Sequence is expected to assigned to argument \"classes\" of class Font");
    // Every item is converted before the old classes go.
    std::vector<std::string> texts = ConvertItems(v, [](PyObject* o) { return TextFromObject(o); });
    f.ClearClasses();
    for (const std::string& t : texts) f.AddClass(t.c_str());
    // Runs once, after the whole new list is in place.
    f.UpdateKeyGlyphClasses();
  } else if (n == "codepages") {
    uint32_t* words[2] = {&f.ttInfo.os2_ul_code_page_range1, &f.ttInfo.os2_ul_code_page_range2};
    StoreBits(v, "codepages", words, 2);
  } else if (n == "unicoderanges") {
    uint32_t* r = f.ttInfo.os2_ul_unicode_range;
    uint32_t* words[4] = {&r[0], &r[1], &r[2], &r[3]};
    StoreBits(v, "unicoderanges", words, 4);
  } else if (n == "ot_classes") {
    std::string text;
    // None and an empty string are kept apart: None hands SetPrefix a null pointer, an empty
    // string hands it empty text.
    if (v != Py_None) text = TextFromObject(v);
    if (!f.otData) f.otData = new OT_DATA();
    auto* data = dynamic_cast<OT_DATA*>(f.otData);
    if (!data) ThrowRuntime("Font.ot_classes: the font's layout data cannot be changed");
    data->SetPrefix(v == Py_None ? nullptr : text.c_str());
  } else if (n == "ttinfo") {
    VX_TTInfo* src = VX_TTInfo::FromPyObject(v, "TTInfo is expected to be assigned");
    TTINFO& block = src->Block();
    // Assigning the font's own TTInfo view back to it would copy the block onto itself, so that
    // case does nothing.
    if (&block != &f.ttInfo) f.ttInfo.Assign(block, 0xFFFFFFFFu);
  } else {
    return false;
  }
  return true;
}

}  // namespace vx::script
