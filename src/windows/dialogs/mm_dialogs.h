// The multiple-master panel and dialogs of the main frame, registered once
// at start: the Axis panel, the axis graph and Blend Fonts.
#pragma once

void RegisterMultipleMasterDialogs();
