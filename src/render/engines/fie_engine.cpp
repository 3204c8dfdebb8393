/*
 * Implements the shared behaviour of engines and scalers. An engine owns a list of scalers and an
 * index to the current one; nearly every operation fetches that scaler through Current, calls its
 * method of the same name and copies the answer into the engine's own error. Subclasses set the
 * list up with AdoptScaler, and SelectScaler moves the index later. The scaler base itself does
 * real work only for its description and for a few parameters, of which the colour table is
 * process-wide.
 */
#include "render/engines/fie_engine.h"

#include <cstring>

#include "render/engines/engine_bitmap.h"

namespace {

// The name is a Pascal string, so its length byte plus that many characters are copied: a name of
// 3 letters moves 4 bytes, and the longest, 255, fills the 256 bytes exactly. Bytes beyond the
// name keep what the caller had there.
void FillInfo(FIEInfo* info, uint32_t id, uint32_t features, uint32_t render, const Str255 name) {
  info->id = id;
  info->featureFlags = features;
  info->renderFlags = render;
  std::memcpy(info->name, name, size_t(name[0]) + 1);
}

// Apart from 'colr' the tags form pairs: 'frac', 'otln' and 'shap' store a switch, and 'gfrc',
// 'gotl' and 'gshp' read the same switch back.
constexpr uint32_t kColr = FourCC("colr"), kFrac = FourCC("frac"), kOtln = FourCC("otln"), kShap = FourCC("shap"),
                   kGfrc = FourCC("gfrc"), kGotl = FourCC("gotl"), kGshp = FourCC("gshp");

}  // namespace

// A code of 0 means that no subclass has set the scaler up. A null info is accepted and only asks
// whether the scaler is described.
int32_t CFIEScaler::GetInfo(FIEInfo* info) {
  if (code == 0) return error = kFIEBadScaler;
  if (info) FillInfo(info, code, featureFlags, renderFlags, name);
  return error = kFIENoError;
}

// Works in both directions, so data is input for some tags and output for others. For example,
// 'frac' with count 1 and a byte of 0 clears fractionalWidths, and 'gfrc' with count 1 then writes
// 0 into the caller's byte.
int32_t CFIEScaler::SetParameter(uint32_t tag, uint32_t count, void* data) {
  error = 0;
  uint8_t* byte = static_cast<uint8_t*>(data);
  // Both tags of a pair lead to the same field; null stands for a tag without a switch, 'colr'
  // included.
  uint8_t* stored = tag == kFrac || tag == kGfrc   ? &fractionalWidths
                    : tag == kOtln || tag == kGotl ? &outlinePreferred
                    : tag == kShap || tag == kGshp ? &preserveShape
                                                   : nullptr;
  // The count must equal the packed record's size, 2 bytes plus a pointer (10 with 8-byte
  // pointers). A 'colr' with another size or null data falls through to the next test and is
  // refused there, as it has no stored switch.
  if (tag == kColr && count == sizeof(FIEColorTableSpec) && data) {
    FIEColorTableSpec tableSpec;
    // Copied because the caller's bytes need not be aligned.
    std::memcpy(&tableSpec, data, sizeof tableSpec);
    SetCurrentColorTable(tableSpec);
    return error;
  }
  if (!stored || count != 1 || !data) return error = kFIEUnsupported;
  // The stored pointer is not null here, so a tag that is none of these three must be one of the
  // reading tags.
  if (tag == kFrac || tag == kOtln || tag == kShap)
    *stored = *byte;
  else
    *byte = *stored;
  return error;
}

// The engine owns its scalers, so nothing else may delete one that was adopted.
CFIEEngine::~CFIEEngine() {
  for (int32_t i = 0; i < scalers.GetCount(); ++i) delete scalers[i];
}

// Index 0 becomes current whatever the list held before, and Activate is not called. Because error
// is cleared, a constructor that fails must not end with this call.
void CFIEEngine::AdoptScaler(CFIEScaler* scaler) {
  scalers.Add(scaler);
  error = 0;
  currentScaler = 0;
}

// The range test also covers the initial -1, so an engine that has adopted nothing gets null.
CFIEScaler* CFIEEngine::Current() {
  if (currentScaler < 0 || currentScaler >= scalers.GetCount()) {
    error = kFIENoScaler;
    return nullptr;
  }
  return scalers[currentScaler];
}

int32_t CFIEEngine::GetInfo(FIEInfo* info) {
  if (id == 0) return error = kFIEBadEngine;
  if (info) FillInfo(info, id, featureFlags, renderFlags, name);
  return error = kFIENoError;
}

// Answers the index, not the scaler's code, and leaves error alone when there is one.
int16_t CFIEEngine::GetCurrentScaler() {
  if (currentScaler < 0) {
    error = kFIENoScaler;
    return -1;
  }
  return currentScaler;
}

int32_t CFIEEngine::GetScalerInfo(int16_t index, FIEInfo* info) {
  if (index < 0 || index >= CountScalers()) return error = kFIEBadScaler;
  return error = scalers[index]->GetInfo(info);
}

// The first scaler with the code decides. The index moves only after Activate succeeds, so a
// failed activation or an unknown code leaves the previous scaler current.
int32_t CFIEEngine::SelectScaler(uint32_t code) {
  for (int16_t i = 0; i < CountScalers(); ++i) {
    if (scalers[i]->code != code) continue;
    error = scalers[i]->Activate();
    if (error == 0) currentScaler = i;
    return error;
  }
  return error = kFIEBadScaler;
}

// Each forwarded operation: error 6 without a current scaler, else the
// scaler's answer.
#define VX_FORWARD(call)       \
  CFIEScaler* s = Current();   \
  if (!s) return kFIENoScaler; \
  return error = s->call;

// Current has already stored error 6 when the macro returns early. Otherwise the scaler's answer
// ends up in both its own error field and the engine's.
int32_t CFIEEngine::UseInstalledFonts(){
    VX_FORWARD(UseInstalledFonts())} int32_t CFIEEngine::OpenFontMemory(const void* data, uint32_t count,
                                                                        uint32_t format){
    VX_FORWARD(OpenFontMemory(data, count, format))} int32_t CFIEEngine::OpenFontHandle(Handle h, uint32_t format){
    VX_FORWARD(OpenFontHandle(h, format))} int32_t CFIEEngine::OpenFontFile(const FSSpec* fileSpec, uint8_t flag,
                                                                            uint32_t format){
    VX_FORWARD(OpenFontFile(fileSpec, flag, format))} int32_t CFIEEngine::ReleaseFont(){
    VX_FORWARD(ReleaseFont())} int16_t CFIEEngine::CountFonts() {
  CFIEScaler* s = Current();
  if (!s) return kFIENoScaler;
  int16_t n = s->CountFonts();
  error = n;
  return n;
}
int32_t CFIEEngine::GetFontRef(int16_t index, uint32_t* ref, uint8_t* flag){
    VX_FORWARD(GetFontRef(index, ref, flag))} int32_t CFIEEngine::GetFontName(int16_t index, Str255 name,
                                                                              uint8_t* style){
    VX_FORWARD(GetFontName(index, name, style))} int32_t CFIEEngine::SetFontID(uint32_t fontID, uint8_t style,
                                                                               int16_t size){
    VX_FORWARD(SetFontID(fontID, style, size))} int32_t CFIEEngine::SetFont(const Str255 fontName, uint8_t style,
                                                                            int16_t size){
    VX_FORWARD(SetFont(fontName, style, size))} int32_t CFIEEngine::SetSize(int16_t size){
    VX_FORWARD(SetSize(size))} int32_t CFIEEngine::SetParameter(uint32_t tag, uint32_t count, void* data){
    // The tag is not examined here, so even 'colr', which changes no scaler, needs a current one.
    VX_FORWARD(SetParameter(tag, count, data))} int32_t CFIEEngine::CountGlyphs(uint32_t* count){
    VX_FORWARD(CountGlyphs(count))} int32_t CFIEEngine::CharToGlyph(uint16_t c, uint32_t* glyph){
    VX_FORWARD(CharToGlyph(c, glyph))} int32_t CFIEEngine::Reserved19(uint8_t a, int16_t b, uint32_t c){
    VX_FORWARD(Reserved19(a, b, c))} int32_t CFIEEngine::BuildUnicodeMap(uint16_t** table){
    VX_FORWARD(BuildUnicodeMap(table))} int32_t CFIEEngine::SetOutlineFormat(int16_t format){
    VX_FORWARD(SetOutlineFormat(format))} int32_t CFIEEngine::GetCharCodeOutline(uint8_t code, int16_t encoding,
                                                                                 Handle* outline){
    VX_FORWARD(GetCharCodeOutline(code, encoding, outline))} int32_t CFIEEngine::GetGlyphIndexOutline(uint32_t glyph,
                                                                                                      Handle* outline){
    VX_FORWARD(GetGlyphIndexOutline(glyph, outline))} int32_t CFIEEngine::GetUnicodeOutline(uint16_t c,
                                                                                            Handle* outline){
    VX_FORWARD(GetUnicodeOutline(c, outline))} int32_t CFIEEngine::SetBitDepth(int16_t depth){
    VX_FORWARD(SetBitDepth(depth))} int32_t CFIEEngine::SetAntiAlias(uint8_t on){
    VX_FORWARD(SetAntiAlias(on))} int32_t CFIEEngine::SetHinting(uint8_t on){
    VX_FORWARD(SetHinting(on))} int32_t CFIEEngine::RenderCharCode(uint8_t code, int16_t encoding, PixMap** bitmap,
                                                                   FIEGlyphMetrics* metrics){
    // Without a current scaler this returns before bitmap or metrics are touched, as the other
    // render calls do, so a caller has to go by the returned code and not by the pointer.
    VX_FORWARD(RenderCharCode(code, encoding, bitmap,
                              metrics))} int32_t CFIEEngine::RenderGlyphIndex(uint32_t glyph, PixMap** bitmap,
                                                                              FIEGlyphMetrics* metrics){
    VX_FORWARD(RenderGlyphIndex(glyph, bitmap, metrics))} int32_t CFIEEngine::RenderUnicode(uint16_t c, PixMap** bitmap,
                                                                                            FIEGlyphMetrics* metrics) {
  VX_FORWARD(RenderUnicode(c, bitmap, metrics))
}

#undef VX_FORWARD
