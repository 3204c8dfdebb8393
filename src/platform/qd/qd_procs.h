// The bottleneck procedures of a port: every drawing call of QuickDraw goes
// through the port's procedure record when it has one (SetPortGrafProcs),
// else through the standard procedure. Pictures record at this level, and
// a caller can watch or replace what a picture draws.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

struct FontInfo {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t widMax = 0;
  int16_t leading = 0;
};

using GrafVerb = int16_t;
enum : int16_t {
  kQDGrafVerbFrame = 0,
  kQDGrafVerbPaint = 1,
  kQDGrafVerbErase = 2,
  kQDGrafVerbInvert = 3,
  kQDGrafVerbFill = 4,
};

using PolyHandle = MacPolygon*;

using QDTextUPP = void (*)(int16_t byteCount, const void* text, Point numer, Point denom);
using QDLineUPP = void (*)(QDLongPoint newPt);
using QDRectUPP = void (*)(GrafVerb verb, const Rect* r);
using QDRRectUPP = void (*)(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
using QDOvalUPP = void (*)(GrafVerb verb, const Rect* r);
using QDArcUPP = void (*)(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
using QDPolyUPP = void (*)(GrafVerb verb, PolyHandle poly);
using QDRgnUPP = void (*)(GrafVerb verb, RgnHandle rgn);
using QDBitsUPP = void (*)(const PixMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                           RgnHandle maskRgn);
using QDCommentUPP = void (*)(int16_t kind, int16_t dataSize, const void* data);
using QDTxMeasUPP = int16_t (*)(int16_t byteCount, const void* text, Point* numer, Point* denom, FontInfo* info);
// Compressed images (QuickTime): pictures made here never hold one, so
// the procedure is only kept and called by nobody.
using QDCompressedUPP = void (*)(const void* data);

struct CQDProcs {
  QDTextUPP textProc = nullptr;
  QDLineUPP lineProc = nullptr;
  QDRectUPP rectProc = nullptr;
  QDRRectUPP rRectProc = nullptr;
  QDOvalUPP ovalProc = nullptr;
  QDArcUPP arcProc = nullptr;
  QDPolyUPP polyProc = nullptr;
  QDRgnUPP rgnProc = nullptr;
  QDBitsUPP bitsProc = nullptr;
  QDCommentUPP commentProc = nullptr;
  QDTxMeasUPP txMeasProc = nullptr;
  QDCompressedUPP newProc1 = nullptr;
};

// Fills the record with the standard procedures.
void SetStdCProcs(CQDProcs* procs);
void SetPortGrafProcs(CGrafPtr port, CQDProcs* procs);
CQDProcs* GetPortGrafProcs(CGrafPtr port);

void StdText(int16_t byteCount, const void* text, Point numer, Point denom);
void StdLine(QDLongPoint newPt);
void StdRect(GrafVerb verb, const Rect* r);
void StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void StdOval(GrafVerb verb, const Rect* r);
void StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
void StdPoly(GrafVerb verb, PolyHandle poly);
void StdRgn(GrafVerb verb, RgnHandle rgn);
void StdBits(const PixMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn);
void StdComment(int16_t kind, int16_t dataSize, const void* data);
int16_t StdTxMeas(int16_t byteCount, const void* text, Point* numer, Point* denom, FontInfo* info);
