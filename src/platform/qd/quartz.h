// Antialiased drawing in a port: the part of Core Graphics the drawing
// layer calls, drawn by Cairo. QDBeginCGContext gives a context on a port
// whose y axis points up from the port's bottom edge (in points of the
// port's local size; the port scale applies); SyncCGContextOriginWithPort
// moves its origin to follow the port's local coordinates. On a port that
// keeps its 32-bit pixels in the processor's order Cairo draws in place;
// on any other port it draws on a converted copy of the visible area,
// written back when the context is synchronised or ended (only the pixels
// it changed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/qd/port.h"

using CGFloat = double;
struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
};
struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return CGRect{{x, y}, {w, h}}; }
inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }

struct CGContext;
using CGContextRef = CGContext*;
struct CGImage;
using CGImageRef = CGImage*;

enum CGPathDrawingMode { kCGPathFill, kCGPathEOFill, kCGPathStroke, kCGPathFillStroke, kCGPathEOFillStroke };
enum CGInterpolationQuality {
  kCGInterpolationDefault,
  kCGInterpolationNone,
  kCGInterpolationLow,
  kCGInterpolationHigh
};

// paramErr without a port or pixels; the context belongs to the port until
// QDEndCGContext.
OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* context);
OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context);
OSStatus SyncCGContextOriginWithPort(CGContextRef context, CGrafPtr port);
// Makes what was drawn so far visible in the port's pixels.
void CGContextSynchronize(CGContextRef context);
void CGContextFlush(CGContextRef context);

void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);
void CGContextSetShouldAntialias(CGContextRef context, bool on);
void CGContextSetLineWidth(CGContextRef context, CGFloat width);
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetAlpha(CGContextRef context, CGFloat alpha);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality);

void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextClipToRects(CGContextRef context, const CGRect* rects, size_t count);

void CGContextBeginPath(CGContextRef context);
void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(CGContextRef context, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x,
                              CGFloat y);
void CGContextAddQuadCurveToPoint(CGContextRef context, CGFloat cx, CGFloat cy, CGFloat x, CGFloat y);
void CGContextClosePath(CGContextRef context);
void CGContextAddRect(CGContextRef context, CGRect rect);
void CGContextAddEllipseInRect(CGContextRef context, CGRect rect);
bool CGContextIsPathEmpty(CGContextRef context);
void CGContextStrokePath(CGContextRef context);
void CGContextFillPath(CGContextRef context);
void CGContextEOFillPath(CGContextRef context);
void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextStrokeRect(CGContextRef context, CGRect rect);

// An image of width x height pixels 0xAARRGGBB (straight alpha), top row
// first; drawn upright into a rectangle by CGContextDrawImage.
CGImageRef CGImageCreateFromARGB(const uint32_t* argb, int32_t width, int32_t height);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
