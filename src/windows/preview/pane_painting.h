// Painting a preview control through a drawing context attached to its
// pane: the context puts the pane's top-left at (0, 0) and clips to it by
// moving the port's origin and clip; the kit draws in port coordinates, so
// both are given back when the painting ends.
#pragma once

class LPane;

// The port of the pane current again with its origin at (0, 0) and the
// kit's focus on the pane.
void RestorePaneFocus(LPane* pane);
