/*
 * Gives scripts the application's preferences as attributes looked up by name. RecordFields turns
 * the shared key list into a table of storage kinds and byte offsets, Attributes reduces it to the
 * published names, and GetAttr and SetAttr switch on the kind and reach the field through FieldAt.
 * The values sit in the one record returned by AfxGetOptions, so a change made through one Options
 * object shows in the others. A few path and file names are answered before the table is
 * consulted. Init and Load report through ChangedHook, and setting a grid step reports through
 * GridHook.
 */
#include "scripting/vx_options.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "platform/text_encoding.h"
#include "scripting/vx_module.h"
#include "scripting/vx_pickle.h"

namespace vx::script {
namespace {

// The kind decides which C++ type FieldAt uses for a field, so it has to match the member's
// declaration. Texts and passwords are character arrays inside the record, while a dictionary is a
// pointer to text on the heap.
enum class OptKind { kInt32, kInt16, kUInt16, kUInt8, kColor, kCode, kReal, kText, kPassword, kDict };

struct OptField {
  OptKind kind;
  size_t offset;
  size_t capacity;  // texts: bytes including the terminator
};

// Every key of the record, from the one list that also drives its load and
// save, so a field is never described twice.
std::unordered_map<std::string, OptField> RecordFields() {
  std::unordered_map<std::string, OptField> m;
// The key list is included below and expands each entry through these macros, so they must be
// defined before it; the second include removes them again. `#name` makes the member's name the
// script's key, and the default values are ignored here.
#define OPT_INT(name, def) m[#name] = {OptKind::kInt32, offsetof(OPTIONS, name), 0};
#define OPT_S16(name, def) m[#name] = {OptKind::kInt16, offsetof(OPTIONS, name), 0};
#define OPT_U16(name, def) m[#name] = {OptKind::kUInt16, offsetof(OPTIONS, name), 0};
#define OPT_U8(name, def) m[#name] = {OptKind::kUInt8, offsetof(OPTIONS, name), 0};
#define OPT_CODE(name, def) m[#name] = {OptKind::kCode, offsetof(OPTIONS, name), 0};
#define OPT_COLOR(name, def) m[#name] = {OptKind::kColor, offsetof(OPTIONS, name), 0};
// The scale is ignored: scripts see the double just as the record holds it.
#define OPT_SCALED(name, def, scale) m[#name] = {OptKind::kReal, offsetof(OPTIONS, name), 0};
#define OPT_RATIO(name, def) m[#name] = {OptKind::kReal, offsetof(OPTIONS, name), 0};
#define OPT_TEXT(name, capacity, def, always) m[#name] = {OptKind::kText, offsetof(OPTIONS, name), capacity};
// Gives each element of four int32_t arrays a key of its own. MetricsShowBar2, for example, lies 2
// * 4 = 8 bytes after the start of MetricsShowBar.
#define OPT_METRICS                                                                                                 \
  for (int i = 0; i < 4; ++i) {                                                                                     \
    size_t at = sizeof(int32_t) * static_cast<size_t>(i);                                                           \
    m["MetricsBottomBar" + std::to_string(i)] = {OptKind::kInt32, offsetof(OPTIONS, MetricsBottomBar) + at, 0};     \
    m["MetricsShowTable" + std::to_string(i)] = {OptKind::kInt32, offsetof(OPTIONS, MetricsShowTable) + at, 0};     \
    m["MetricsShowBar" + std::to_string(i)] = {OptKind::kInt32, offsetof(OPTIONS, MetricsShowBar) + at, 0};         \
    m["MetricsBarExpanded" + std::to_string(i)] = {OptKind::kInt32, offsetof(OPTIONS, MetricsBarExpanded) + at, 0}; \
  }
#define OPT_PASSWORD(name) m[#name] = {OptKind::kPassword, offsetof(OPTIONS, name), OPTIONS::kPasswordSize};
#define OPT_DICT(name) m[#name] = {OptKind::kDict, offsetof(OPTIONS, name), 0};
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  // Run-time fields that scripts may set but not read.
  m["FontSmallestName"] = {OptKind::kText, offsetof(OPTIONS, FontSmallestName), sizeof(OPTIONS::FontSmallestName)};
  m["FontSmallestSize"] = {OptKind::kInt32, offsetof(OPTIONS, FontSmallestSize), 0};
  return m;
}

// The preferences scripts see, by name (the record has a few more keys).
const char* const kAttributeNames[] = {
    "RemoveZeroKerning",
    "UnicodeRangePercent",
    "AutoAlignVector",
    "ContourSnapAllPoints",
    "ShowMeterPanel",
    "VeltraxNodes",
    "ControlSwitch",
    "UnicodeKeyboard",
    "ChartAutoActivateCodepage",
    "EditDeleteAlt",
    "EditAutoSelectLayers",
    "SyncronizeMasters",
    "EditComponentsByOutline",
    "EditLayersExpanded",
    "EditKeyboardEditBCP",
    "EditShowMasterPoints",
    "EditConnectMasters",
    "EditShowMeasurementLine",
    "EditUndoSelection",
    "EditShowNodesSelection",
    "MaskMetrics",
    "EditEditSelection",
    "EditDoubleClickBitmap",
    "EditDoubleClickMask",
    "EditBCPsFixed",
    "EditPreviewKey",
    "OTPreviewSize",
    "OTSampleSize",
    "EditNotFillOpen",
    "OptimizeAlign",
    "OptimizeReduce",
    "UnicodeStrings",
    "Shift10",
    "MetricsBottomBar0",
    "MetricsBottomBar1",
    "MetricsBottomBar2",
    "MetricsBottomBar3",
    "MetricsShowTable0",
    "MetricsShowTable1",
    "MetricsShowTable2",
    "MetricsShowTable3",
    "MetricsShowBar0",
    "MetricsShowBar1",
    "MetricsShowBar2",
    "MetricsShowBar3",
    "MetricsBarExpanded0",
    "MetricsBarExpanded1",
    "MetricsBarExpanded2",
    "MetricsBarExpanded3",
    "FontExpanded",
    "AutoRemoveHints",
    "OTAddClasses",
    "OTAddMetricsClasses",
    "OTWriteGDEF",
    "OTWriteMort",
    "OTReadMort",
    "OTGenerate",
    "OTCompileFeatures",
    "OTOldContextRule",
    "TTIReadKernFeature",
    "TTIGenerateNames",
    "TTEWriteKernFeature",
    "TTEWriteKernTable",
    "TTESmartMacNames",
    "TTESmartFontName",
    "TTEVersionOS2",
    "TTEExportOT",
    "TTEExportVOLT",
    "TTIReadOT",
    "TTIReadBinaryOT",
    "TTIStoreBinaryOT",
    "TTToolReverseShift",
    "TTEWriteBitmaps",
    "TTIReadBitmaps",
    "CopyHDMXData",
    "TracerCurves",
    "TracerExtremePoints",
    "TracerTolerance",
    "TracerStraightenAngle",
    "TracerPresetMode",
    "TTIFontNames",
    "TTEFontNames",
    "BitmapSize",
    "ColorBackground",
    "ColorBackgroundMask",
    "ColorBackgroundMetrics",
    "ColorForegroundMetrics",
    "ColorMaskPen",
    "ColorClosepath",
    "ColorSeacPen",
    "ColorHintsPen",
    "ColorTemplate",
    "ColorOutline",
    "ColorBitmap",
    "ColorVMetrics",
    "ColorMetrics",
    "ColorEcho",
    "ColorGrid",
    "ColorGuide",
    "ColorGlobalGuide",
    "ColorGroups",
    "ColorNeighbors",
    "StyleInactiveMetrics",
    "StyleMetrics",
    "SamplePPM1",
    "SamplePPM2",
    "HideAllLayers",
    "TrackingDistance",
    "CustomMarkColor",
    "FitAscender",
    "FitDescender",
    "EraseSize",
    "ClosepathArrowLen",
    "DefaultGlyph",
    "GlyphNameSortMode",
    "EditBitmapStyle",
    "EditZoomMode",
    "EditHitDistance",
    "EditChangeCursor",
    "EditHandleTool",
    "EditBCVOpacity",
    "EditFollowScroll",
    "EditLeaveEcho",
    "EditInstantRefresh",
    "EditShowSelection",
    "EditShowAnchorNames",
    "EditSmoothOutline",
    "EditAllSmooth",
    "EditSmallNodes",
    "EditShowCross",
    "EditScaleEPS",
    "MMExtrapolation",
    "EditShowPosition",
    "HideToolbars",
    "AutoMetricsLeft",
    "AutoMetricsRight",
    "AutoMetricsClose",
    "AutohintingMinHLen",
    "AutohintingMinVLen",
    "AutohintingMinHWidth",
    "AutohintingMinVWidth",
    "AutohintingMaxHWidth",
    "AutohintingMaxVWidth",
    "AutohintingRemoveHints",
    "CreateUnexistingCharacters",
    "PreviewExpandedHeight",
    "PreviewWidth",
    "PreviewSmooth",
    "PreviewExpanded",
    "PreviewBlueColor",
    "PreviewHighlightKeyGlyphs",
    "PreviewLockDependences",
    "PreviewKeepExceptions",
    "PreviewShowReferences",
    "PreviewApplyTemplate",
    "PreviewAutoWrap",
    "PreviewKerningIcons",
    "PreviewFocusString",
    "PreviewPanelTop",
    "PreviewMode",
    "PreviewSize",
    "ExpandKernCount",
    "CacheTTUse",
    "Template_Use",
    "DSIG_Use",
    "DSIG_TimeStamp",
    "PreviewListWidth",
    "PreviewFilterKerning",
    "PreviewFilterMetrics",
    "PreviewPaintStyle",
    "PreviewLockStyle",
    "PreviewSnapStyle",
    "PaintStyleEx",
    "SnapStyleEx",
    "LockStyleEx",
    "EditRulers",
    "EditSmoothIsSmooth",
    "PaintColor",
    "PaintTool",
    "PaintBrushWidth",
    "PaintBrushRoundness",
    "PaintBrushBody",
    "PaintMode",
    "PaintBrushJoin",
    "PaintBrushCap",
    "PaintTracePolygon",
    "PaintTextSize",
    "PaintAutoTransform",
    "PaintAutoView",
    "PaintReverseBrushAutoColor",
    "PaintJapanese",
    "ShapeProbe",
    "TTIAutohint",
    "TTIDecompose",
    "TTIKeepHints",
    "TTIConvert",
    "TTIScale1000",
    "TTIStoreTables",
    "TTEStoreTables",
    "TTECmap10",
    "EmbeddingType",
    "TTHHintingOptions",
    "TTHPPM",
    "ATMPPM",
    "TTEHint",
    "TTEAutohint",
    "TTEKeep",
    "TTEVisual",
    "TTEheadBBoxSavings",
    "TTEApplyBBoxSavings",
    "TTEAutoWinAscDesc",
    "TTEAddCharacters",
    "TTENoReorder",
    "TTESubrize",
    "TTEDecompose",
    "T1Terminal",
    "AutoSave",
    "AutoSaveTick",
    "ChartShowNotes",
    "ChartSorting",
    "GroupKerning",
    "GroupFill",
    "GroupShapeFill",
    "GroupMask",
    "GroupShapeMask",
    "GroupShapeOpacity",
    "GroupUseMetrics",
    "GroupCenter",
    "GroupDoubleClick",
    "GroupShiftX",
    "GroupShiftY",
    "T1Sort",
    "T1UseOTFamilyName",
    "T1UseOTStyleName",
    "T1Encoding",
    "T1Decompose",
    "T1MatchEncoding",
    "T1PFM",
    "T1AFM",
    "T1FSType",
    "T1Autohint",
    "T1Unicode",
    "T1UseOS2",
    "T1UseTrademarkName",
    "T1ExportEncoding",
    "CodepagesCount",
    "OpenOutput",
    "Backup",
    "ChartUseTemplate",
    "ChartCopyKerning",
    "GlyphsBarOpen",
    "GlyphsBarTop",
    "ChartDoubleClick",
    "ChartDragDrop",
    "ChartAutoHide",
    "ChartPreviewMarks",
    "ChartSampleSize",
    "ChartStyle",
    "ChartCaptionFontSize",
    "ChartTemplateFontSize",
    "ChartGenerate",
    "ChartGenerateRTL",
    "ChartAutoUnicode",
    "ChartApplyTemplate",
    "FontSmallSize",
    "FontDialogSize",
    "FontRulerSize",
    "FontPanelSize",
    "FontTableSize",
    "FontFixedSize",
    "T1ExportCompatibleCyrillic",
    "DuplicateX",
    "DuplicateY",
    "PasteX",
    "PasteY",
    "EditGridX",
    "EditGridY",
    "TrackingMode",
    "ExpandKernFlags",
    "OverlapMode",
    "TTEExportUnicode",
    "ChartCaptionFontCharSet",
    "ChartTemplateFontCharSet",
    "TracerCurveFit",
    "AutohintingHRatio",
    "AutohintingVRatio",
    "PaintBrushVectorX",
    "PaintBrushVectorY",
    "VendorCode",
    "ChartCaptionFontName",
    "ChartTemplateFontName",
    "OutputFontName",
    "MacroFontName",
    "FontSmallName",
    "FontDialogName",
    "FontRulerName",
    "FontPanelName",
    "FontTableName",
    "FontFixedName",
    "PaintTextFont",
    "PreviewFontName",
    "PreviewSampleFontName",
    "MetricsSampleFontName",
    "ExpandKernCodepage",
    "PreviewPointSize",
    "PreviewPPMs",
    "PreviewPPMsExpanded",
    "FileOpenSample",
    "PreviewSecondLine",
    "CacheTTPath",
    "Template_Path",
    "Template_BDF",
    "DSIG_SertPath",
    "DSIG_KeyPath",
    "DSIG_Password",
    "FontSmallestName",
    "FontSmallestSize",
    "CustomDict",
};

// Set but never shown: the signing key's password, like the two run-time
// font fields, can be written by a script but not read back.
bool WriteOnly(const std::string& name) {
  // Only GetAttr asks this, so such a name reads like an unknown one, while SetAttr stores to it
  // as to any other field.
  return name == "FontSmallestName" || name == "FontSmallestSize" || name == "DSIG_Password";
}

// Filled at the first call and never freed, so references into it stay valid until the process
// ends.
const std::unordered_map<std::string, OptField>& Attributes() {
  static const auto* table = [] {
    auto fields = RecordFields();
    auto* t = new std::unordered_map<std::string, OptField>;
    for (const char* name : kAttributeNames) {
      // A published name without a field in the record is left out, and scripts then meet it as an
      // unknown attribute. To publish a new preference, add it to both the key list and
      // kAttributeNames.
      auto it = fields.find(name);
      if (it != fields.end()) (*t)[name] = it->second;
    }
    return t;
  }();
  return *table;
}

// Raises instead of returning null, so callers can use the reference without a test.
OPTIONS& Record() {
  OPTIONS* o = AfxGetOptions();
  if (!o) ThrowRuntime("Options are not available: the preferences are not loaded");
  return *o;
}

template <class T>
T& FieldAt(OPTIONS& o, const OptField& f) {
  // Nothing checks that T suits the field: the caller must pick it from `f.kind`, or neighbouring
  // bytes are read or overwritten.
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(&o) + f.offset);
}

// PyLong_FromLong returns a new reference, which `true` hands to the wrapper.
Py::Object Int(long v) { return Py::Object(PyLong_FromLong(v), true); }

// Path of a data-domain level as str, or None.
Py::Object LevelPath(int level) {
  CSharedFilesMgr* m = AfxGetSharedFilesMgr();
  char buffer[2048];
  // An absent manager and a failed lookup both give None, so a script sees no exception in either
  // case.
  if (!m || m->GetLevelPath(level, buffer, sizeof buffer) != noErr) return Py::None();
  return TextToObject(buffer);
}

// The arguments are ignored, and each call makes another object over the same preferences.
Py::Object NewOptions(const Py::Tuple&) { return VX_Options::Own(new VX_Options); }

}  // namespace

// The hook is created on first use and never destroyed, so other code can set it at any point of
// start-up. It begins empty, and calling an empty std::function throws, which is why callers test
// it first.
std::function<void()>& VX_Options::ChangedHook() {
  static auto* hook = new std::function<void()>;
  return *hook;
}

// Called with the axis, 0 for X and 1 for Y, and the step as stored. It is created and tested like
// ChangedHook.
std::function<void(int, int)>& VX_Options::GridHook() {
  static auto* hook = new std::function<void(int, int)>;
  return *hook;
}

void VX_Options::Setup(Py::PythonType& b) { b.doc("Options"); }

void VX_Options::AddMethods() {
  AddMethod<&VX_Options::Init>("Init");
  AddMethod<&VX_Options::Load>("Load");
  AddMethod<&VX_Options::Save>("Save");
}

void VX_Options::AddModuleFunction(VXModule& m) {
  m.AddFunction("Options", ModuleFunction<NewOptions>, "Options interface");
}

// Returns false for unknown and write-only names alike, so a script cannot tell the two apart by
// reading. The names handled before the table lookup do not need the preferences record and work
// even when it is not loaded.
bool VX_Options::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "ApplicationPathUser" || n == "SharedPathPC" || n == "SharedPathUser") {
    // The three names stand for levels 0, 1 and 2 of the shared files manager, in that order.
    out = LevelPath(n == "ApplicationPathUser" ? 0 : n == "SharedPathPC" ? 1 : 2);
    return true;
  }
  if (n == "NamesFileName") {
    // This name is kept in the profile store, not in the record; without a store the standard name
    // is reported.
    CProfileStore* store = AfxGetProfileStore();
    std::string text = store ? std::string(store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str())
                             : std::string("STANDARD.NAM");
    out = TextToObject(text.substr(0, 255));
    return true;
  }
  auto it = Attributes().find(n);
  if (it == Attributes().end() || WriteOnly(n)) return false;
  OPTIONS& o = Record();
  const OptField& f = it->second;
  switch (f.kind) {
    case OptKind::kInt32:
      out = Int(FieldAt<int32_t>(o, f));
      break;
    case OptKind::kInt16:
      out = Int(FieldAt<int16_t>(o, f));
      break;
    case OptKind::kUInt16:
      out = Int(FieldAt<uint16_t>(o, f));
      break;
    case OptKind::kUInt8:
      out = Int(FieldAt<uint8_t>(o, f));
      break;
    case OptKind::kColor:
      // Shown as a signed 32-bit number, so a colour with a high alpha is negative: 0xFF000000
      // reads as -16777216. SetAttr casts back to unsigned, so assigning that number restores the
      // same bits.
      out = Int(static_cast<int32_t>(FieldAt<OPTIONCOLOR>(o, f).ToARGB()));
      break;
    case OptKind::kCode:
      // The code appears as its 32-bit number, not as four characters, and is signed in the same
      // way as a colour.
      out = Int(static_cast<int32_t>(FieldAt<OSType>(o, f)));
      break;
    case OptKind::kReal:
      out = Py::Float(FieldAt<double>(o, f));
      break;
    case OptKind::kText:
    case OptKind::kPassword: {
      const char* text = &FieldAt<char>(o, f);
      // The length is limited to the field's capacity, so a text that fills its array without a
      // terminator does not run on into the next member.
      out = TextToObject(std::string(text, strnlen(text, f.capacity)));
      break;
    }
    case OptKind::kDict: {
      // The field may be null, so LoadCustomDict is given a valid pointer in either case. The
      // record keeps only text, so a script that changes the returned dictionary has to assign it
      // back to keep the change.
      const char* stored = FieldAt<char*>(o, f);
      out = LoadCustomDict(stored ? stored : "");
      break;
    }
  }
  return true;
}

// Converts the value to the field's kind and writes it straight into the shared record. Nothing is
// saved here; that takes a call to Save.
void VX_Options::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  // The paths can be read but not set: an assignment is accepted and ignored instead of raising.
  if (n == "ApplicationPathUser" || n == "SharedPathPC" || n == "SharedPathUser") return;
  if (n == "NamesFileName") {
    std::string text = TextFromObject(v);
    CSharedFilesMgr* m = AfxGetSharedFilesMgr();
    char path[1024];
    CProfileStore* store = AfxGetProfileStore();
    // The name is stored only if it resolves to a path in the "Mapping" domain; otherwise the
    // earlier name stays and no error is raised.
    if (m && store && m->GetDomainPath("Mapping", text.c_str(), path, sizeof path, 0) == noErr)
      store->WriteString("Options", "NamesFileName", text.c_str());
    return;
  }
  auto it = Attributes().find(n);
  // An unknown name is refused: a misspelt preference would otherwise be
  // lost without a word.
  if (it == Attributes().end()) ThrowRuntime("class Options has no attribute " + n);
  OPTIONS& o = Record();
  const OptField& f = it->second;
  switch (f.kind) {
    case OptKind::kInt32:
      FieldAt<int32_t>(o, f) = PlainInt(v);
      break;
    case OptKind::kInt16:
      // Values too large for a narrow field are not refused but keep their low bits: 70000 is
      // stored as 4464 here, and 300 as 44 in a one-byte field.
      FieldAt<int16_t>(o, f) = static_cast<int16_t>(PlainInt(v));
      break;
    case OptKind::kUInt16:
      FieldAt<uint16_t>(o, f) = static_cast<uint16_t>(PlainInt(v));
      break;
    case OptKind::kUInt8:
      FieldAt<uint8_t>(o, f) = static_cast<uint8_t>(PlainInt(v));
      break;
    case OptKind::kColor:
      // The cast to unsigned turns the negative numbers GetAttr gives for opaque colours back into
      // their ARGB bits.
      FieldAt<OPTIONCOLOR>(o, f) = OPTIONCOLOR::FromARGB(static_cast<uint32_t>(PlainInt(v)));
      break;
    case OptKind::kCode:
      FieldAt<OSType>(o, f) = static_cast<OSType>(PlainInt(v));
      break;
    case OptKind::kReal:
      // Requires a Python float: the integer 2 raises a type error where 2.0 is accepted. The test
      // comes first so that a wrong value leaves the field as it was.
      if (!v || !PyFloat_Check(v)) ThrowType(kCxxTypeError);
      FieldAt<double>(o, f) = PyFloat_AsDouble(v);
      break;
    case OptKind::kText:
    case OptKind::kPassword: {
      std::string text = TextFromObject(v);
      // Cut to the capacity at a character boundary.
      const size_t n = vx::Utf8Prefix(text, f.capacity - 1).size();
      char* field = &FieldAt<char>(o, f);
      std::memcpy(field, text.data(), n);
      // Zeroing the whole remainder both terminates the text and wipes the tail of a longer
      // earlier value.
      std::memset(field + n, 0, f.capacity - n);
      break;
    }
    case OptKind::kDict: {
      if (!v || !PyDict_Check(v)) ThrowRuntime("Only dictionary object can be assigned to \"customdict\"");
      std::string stored = DumpCustomDict(value);  // a failing pickle raises, the old text stays
      // The limit applies to the pickled text without its terminator, and it is tested before the
      // old value is touched.
      if (stored.size() > static_cast<size_t>(OPTIONS::kCustomDictMax))
        ThrowRuntime("customdict: the pickled dictionary is too long to keep among the preferences");
      // A reference to the pointer itself, since the record owns this text and has to end up with
      // the new address. The text is allocated with new[] and must be released with delete[].
      char*& field = FieldAt<char*>(o, f);
      char* copy = new char[stored.size() + 1];
      std::memcpy(copy, stored.c_str(), stored.size() + 1);
      // The old text goes only after the copy is complete, so a failed allocation leaves the
      // record with its earlier dictionary. Deleting a null field does nothing.
      delete[] field;
      field = copy;
      break;
    }
  }
  // Runs after the write, so the hook receives the step as stored, already cut to 16 bits. It is
  // called even if the value did not change, and the read relies on both grid fields being
  // int16_t. Other preferences call no hook when set.
  if ((n == "EditGridX" || n == "EditGridY") && GridHook())
    GridHook()(n == "EditGridX" ? 0 : 1, FieldAt<int16_t>(o, f));
}

// The hook runs after the defaults are in place, so whoever listens reads the new values. It takes
// no arguments, so a listener has to look at the record itself.
Py::Object VX_Options::Init(const Py::Tuple&) {
  Record().SetDefaults();
  if (ChangedHook()) ChangedHook()();
  return Py::None();
}

// Reloads the one shared record, so the loaded values show in every Options object and not just
// the one it was called on.
Py::Object VX_Options::Load(const Py::Tuple&) {
  Record().Load();
  if (ChangedHook()) ChangedHook()();
  return Py::None();
}

// Writes out the current record, including what scripts set through attributes. Unlike Init and
// Load, it calls no hook.
Py::Object VX_Options::Save(const Py::Tuple&) {
  Record().Save();
  return Py::None();
}

}  // namespace vx::script
