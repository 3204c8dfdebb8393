// The multiple-master panel and dialogs of the main frame, registered once
// at start: the Axis panel, the axis graph, Blend Fonts, Generate Instance,
// Assign Master and Rearrange Masters.
#pragma once

void RegisterMultipleMasterDialogs();
