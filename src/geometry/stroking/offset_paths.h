// Parallel paths and offset strokes: single contours run through the
// outline stroker with mitred joins. A parallel path is one contour moved
// sideways; an offset stroke replaces contours by the outline of a stroke of
// a given half-width drawn along them (a closed contour gives its two
// parallels, an open one a closed outline around it).
#pragma once

#include <cstdint>

class CONTOUR;

// The parallel of the contour holding node `node`, in layer `layer`, moved
// by the packed offset (x in the low half, y in the high half; the
// stroker's horizontal and vertical widths). Flag value 2 reverses the
// contour first (the other side). A new one-layer contour owned by the
// caller.
CONTOUR* ParallelPath(const CONTOUR* contour, int layer, int node, uint32_t offset, int flags);
// The offset-stroke outline of the contours of one layer, with the packed
// half widths. Flag value 1 strokes every contour; otherwise, when any node
// is selected, only contours holding a selected node, the others copied
// unchanged. Contours of a single node are kept as they are. A new
// one-layer contour owned by the caller.
CONTOUR* OffsetStroke(const CONTOUR* contour, int layer, uint32_t halfWidths, int flags);
