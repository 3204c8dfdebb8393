// Editing commands of the glyph view that change several nodes at once:
// smoothing, right angles, snapping to the grid, hints and guides, moving
// the nodes on a dragged guide, aligning the selection, fitting the
// background image onto the outline and finding the contour near a click.
// Those that move nodes go through the node-move protocol (MoveNode,
// MoveNodeTo), so handles follow their nodes exactly as with the mouse.
#pragma once

#include <cstdint>

#include "model/glyph/glyph_hints.h"

class DRAWPARAMS;
class FONT;
class GLYPH;

// Makes the two handles of smooth node i collinear in the parameters'
// layer; with `axis`, horizontal or vertical and the node fixed. Non-zero
// when the node is of a kind that has handles to align.
int SmoothNode(GLYPH* g, DRAWPARAMS* params, int i, int axis);
// SmoothNode in every layer in turn; the parameters' layer is restored.
int SmoothNodeAllLayers(GLYPH* g, DRAWPARAMS* params, int i, int axis);
// Turns the outgoing leg of node i so that the corner becomes a right
// angle. 1 when the corner would change (and, with apply, did).
int SquareCorner(GLYPH* g, DRAWPARAMS* params, int i, int apply);
// Snaps every node to the grid, hint edges and guides within tol font units,
// as the parameters' snap word (value1: 1 hints, 2 guides, 8 grid) and
// option bits ask.
void SnapNodes(GLYPH* g, DRAWPARAMS* params, int tol);
// Moves each node of the parameters' layer lying within `distance` font
// units of one of the glyph's guides onto the nearest of them, whatever
// the view shows and the snap word asks.
void SnapNodesToGuides(GLYPH* g, const DRAWPARAMS* params, int distance);
// Moves the nodes lying on guide `oldGuide` along to `newGuide` (axis 1 a
// horizontal guide, 2 a vertical one). 1 when a node lies on the old guide.
int MoveNodesOnGuide(GLYPH* g, DRAWPARAMS* params, SHINT oldGuide, SHINT newGuide, int axis, int tol, int apply);
// Gives the selected nodes the lowest y (a wide selection) or the lowest x
// (a tall one). 0 when nothing is selected.
int AlignSelectedNodes(GLYPH* g, DRAWPARAMS* params);
// Scales and places the background image so that its ink fits the outline
// box of the layer (or, without an outline, `height` units tall at 0, 0).
void FitBackgroundToOutline(GLYPH* g, int layer, const FONT* font, int height);
// The contour whose flattened outline passes nearest the point (the
// parameters' units), -1 when none comes within 178 units.
int FindNearestContour(const GLYPH* g, const DRAWPARAMS* params, uint32_t point);
