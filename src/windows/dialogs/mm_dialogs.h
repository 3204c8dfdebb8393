// The multiple-master panel and dialogs of the main frame, registered once
// at start: the Axis panel and the axis graph.
#pragma once

void RegisterMultipleMasterDialogs();
