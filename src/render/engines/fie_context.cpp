/*
 * Turns flat calls on a context into virtual calls on the one engine that is current in it.
 * FIE_CreateContext builds the engines and keeps those that constructed without error,
 * FIE_SelectEngine makes one of them current by ID, and the forwarding calls then reach it through
 * VX_ENGINE_CALL, which also stores the answer in the context. An engine therefore has to be
 * selected before a font is opened, set or rendered. The context owns its engines until
 * FIE_DisposeContext, while the system version and the colour table are shared by all contexts of
 * the process.
 */
#include "render/engines/fie_context.h"

#include "render/engines/atsui_engine.h"
#include "render/engines/engine_bitmap.h"
#include "render/engines/ft_engine.h"
#include "render/engines/ms_engine.h"

namespace {

// Both values stay 0 and false until the first FIE_CreateContext sets them.
uint16_t g_systemVersion = 0;
bool g_macOSX = false;

// Clears the current index before calling Close, so the context has no current engine even when
// Close fails; that failure is left in lastError for the caller to test. Without a current engine
// lastError is not touched.
void CloseCurrent(FIEContext* context) {
  if (context->currentEngine < 0) return;
  CFIEEngine* engine = context->engines[context->currentEngine];
  context->currentEngine = -1;
  context->lastError = engine->Close();
}

}  // namespace

uint16_t FIESystemVersion() { return g_systemVersion; }
bool FIEIsMacOSX() { return g_macOSX; }

FIEContextRef FIE_CreateContext() {
  auto* context = new FIEContext;
  // The version and its flag are set before the engines are constructed, so a constructor that
  // asks for them gets the final values.
  g_systemVersion = 0x1040;
  g_macOSX = g_systemVersion >= 0x1000;
  CFIEEngine* made[3] = {new CFIEATSUIEngine, new CFIEFTEngine, new CFIEMSScalerEngine};
  for (CFIEEngine* engine : made) {
    // A constructor reports failure through its error field. A refused engine leaves no gap in the
    // list: if the second of the three fails, the third gets index 1 instead of 2. Indices are
    // thus no substitute for engine IDs.
    if (engine->error != 0)
      delete engine;
    else
      context->engines.Add(engine);
  }
  context->lastError = 0;
  FIEColorTableSpec standard;
  // 72 is 64 + 8, the standard table for depth 8. The table is process-wide, so creating another
  // context also resets a table chosen earlier through 'colr'.
  standard.id = 72;
  SetCurrentColorTable(standard);
  return context;
}

void FIE_DisposeContext(FIEContextRef context) {
  if (!context) return;
  // Close has to run while the engine still exists, so it comes before the deletions. Its error is
  // lost with the context.
  CloseCurrent(context);
  for (int32_t i = 0; i < context->engines.GetCount(); ++i) delete context->engines[i];
  delete context;
}

int16_t FIE_CountEngines(FIEContextRef context) { return context ? int16_t(context->engines.GetCount()) : 0; }

// A query only: lastError keeps its value, and a null context simply has no engines.
int32_t FIE_HasEngine(FIEContextRef context, uint32_t engineID) {
  if (!context) return 0;
  for (int32_t i = 0; i < context->engines.GetCount(); ++i)
    if (context->engines[i]->id == engineID) return 1;
  return 0;
}

// The index is a position in the context's list, from 0 to FIE_CountEngines - 1. No engine needs
// to be current, but the context must not be null.
int32_t FIE_GetEngineInfo(FIEContextRef context, int16_t index, FIEInfo* info) {
  if (index < 0 || index >= context->engines.GetCount()) return context->lastError = kFIEBadEngine;
  return context->lastError = context->engines[index]->GetInfo(info);
}

int32_t FIE_SelectEngine(FIEContextRef context, uint32_t engineID) {
  int32_t found = -1;
  // ID 0 is what an engine has before its constructor sets one, so it never matches. Asking for 0
  // answers kFIEBadEngine and leaves the current engine open.
  for (int32_t i = 0; engineID != 0 && found < 0 && i < context->engines.GetCount(); ++i)
    if (context->engines[i]->id == engineID) found = i;
  // An unknown engine is refused before anything is closed.
  if (found < 0) return context->lastError = kFIEBadEngine;
  // Selecting the engine that is already current also passes here, so it is closed and opened
  // again. If Close fails, the call ends with no engine current, and a repeated call goes straight
  // on to Open.
  if (context->currentEngine >= 0) {
    CloseCurrent(context);
    if (context->lastError != 0) return context->lastError;
  }
  // The index is recorded before Open runs, so an engine whose Open fails is still current, and
  // the next selection closes it first.
  context->currentEngine = int16_t(found);
  return context->lastError = context->engines[found]->Open();
}

// A forwarded call: 1 without a current engine, else the engine's answer.
#define VX_ENGINE_CALL(call)                                                \
  if (context->currentEngine < 0) return context->lastError = kFIENoEngine; \
  CFIEEngine* engine = context->engines[context->currentEngine];            \
  return context->lastError = engine->call;

// The macro declares a local and returns on both paths, so it has to be the whole body of a
// function. The code given here is a scaler's code, not its index.
int32_t FIE_SetEngineOption(FIEContextRef context, uint32_t scalerCode){VX_ENGINE_CALL(SelectScaler(scalerCode))}

// Written out because the macro would answer 1 without an engine, which would read as scaler index
// 1; here -1 marks that case.
int32_t FIE_GetCurrentScaler(FIEContextRef context) {
  if (context->currentEngine < 0) {
    context->lastError = kFIENoEngine;
    return -1;
  }
  return context->lastError = context->engines[context->currentEngine]->GetCurrentScaler();
}

// The index counts the current engine's scalers from 0, so a caller can step upwards until
// kFIEBadScaler comes back.
int32_t FIE_GetScalerInfo(FIEContextRef context, int16_t index,
                          FIEInfo* info){VX_ENGINE_CALL(GetScalerInfo(index, info))} int32_t
    FIE_UseInstalledFonts(FIEContextRef context){VX_ENGINE_CALL(UseInstalledFonts())} int32_t
    FIE_OpenFontFile(FIEContextRef context, const FSSpec* fileSpec, uint8_t flag) {
  // The short form passes a format of 0 and leaves the engine check and lastError to the longer
  // call.
  return FIE_OpenFontFileEx(context, fileSpec, flag, 0);
}
// The wrappers from here on hand their arguments over unchecked, some to a method of another name:
// FIE_SetFlag reaches SetAntiAlias, FIE_RenderGlyph reaches RenderCharCode, and FIE_ResetEngine
// reaches ReleaseFont, which leaves the engine current.
int32_t FIE_OpenFontFileEx(FIEContextRef context, const FSSpec* fileSpec, uint8_t flag,
                           uint32_t format){VX_ENGINE_CALL(OpenFontFile(fileSpec, flag, format))} int32_t
    FIE_OpenFontMemory(FIEContextRef context, const void* data, uint32_t count,
                       uint32_t format){VX_ENGINE_CALL(OpenFontMemory(data, count, format))} int32_t
    FIE_GetFontName(FIEContextRef context, int16_t index, Str255 name,
                    uint8_t* style){VX_ENGINE_CALL(GetFontName(index, name, style))} int32_t
    FIE_SetFont(FIEContextRef context, const Str255 name, uint8_t style,
                int16_t size){VX_ENGINE_CALL(SetFont(name, style, size))} int32_t
    FIE_SetFontID(FIEContextRef context, uint32_t fontID, uint8_t style,
                  int16_t size){VX_ENGINE_CALL(SetFontID(fontID, style, size))} int32_t
    FIE_SetSize(FIEContextRef context, int16_t size){VX_ENGINE_CALL(SetSize(size))} int32_t
    FIE_SetBitDepth(FIEContextRef context, int16_t depth){VX_ENGINE_CALL(SetBitDepth(depth))} int32_t
    FIE_SetFlag(FIEContextRef context, uint8_t antiAlias){VX_ENGINE_CALL(SetAntiAlias(antiAlias))} int32_t
    FIE_SetHinting(FIEContextRef context, uint8_t hinting){VX_ENGINE_CALL(SetHinting(hinting))} int32_t
    FIE_SetOutlineFormat(FIEContextRef context, int16_t format){VX_ENGINE_CALL(SetOutlineFormat(format))} int32_t
    FIE_SetParameter(FIEContextRef context, uint32_t tag, uint32_t count,
                     void* data){VX_ENGINE_CALL(SetParameter(tag, count, data))} int32_t
    FIE_RenderGlyph(FIEContextRef context, uint8_t code, int16_t encoding, PixMap** bitmap,
                    FIEGlyphMetrics* metrics){VX_ENGINE_CALL(RenderCharCode(code, encoding, bitmap, metrics))} int32_t
    FIE_RenderGlyphIndex(FIEContextRef context, uint32_t glyph, PixMap** bitmap,
                         FIEGlyphMetrics* metrics){VX_ENGINE_CALL(RenderGlyphIndex(glyph, bitmap, metrics))} int32_t
    FIE_RenderUnicode(FIEContextRef context, uint16_t c, PixMap** bitmap,
                      FIEGlyphMetrics* metrics){VX_ENGINE_CALL(RenderUnicode(c, bitmap, metrics))} int32_t
    FIE_GetGlyphIndexOutline(FIEContextRef context, uint32_t glyph,
                             Handle* outline){VX_ENGINE_CALL(GetGlyphIndexOutline(glyph, outline))} int32_t
    FIE_GetUnicodeOutline(FIEContextRef context, uint16_t c,
                          Handle* outline){VX_ENGINE_CALL(GetUnicodeOutline(c, outline))} int32_t
    FIE_ResetEngine(FIEContextRef context){VX_ENGINE_CALL(ReleaseFont())}
#undef VX_ENGINE_CALL

// Needs no context, so no lastError changes, and the answer is 0 for a null bitmap too.
int32_t FIE_DisposeBitmap(PixMap* bitmap) {
  DisposeEngineBitmap(bitmap);
  return 0;
}
