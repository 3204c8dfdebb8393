// The kerning and metrics-class panels as the main frame runs them: the
// class kerning panel, the metrics classes panel and the pair kerning
// editor, registered as the frame's dialogs of the Font menu.
#pragma once

void RegisterKerningPanels();
