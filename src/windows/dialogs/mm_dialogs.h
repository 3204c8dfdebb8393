// The multiple-master panel and dialogs of the main frame, registered once
// at start: the Axis panel, the axis graph, Blend Fonts and
// Rearrange Masters.
#pragma once

void RegisterMultipleMasterDialogs();
