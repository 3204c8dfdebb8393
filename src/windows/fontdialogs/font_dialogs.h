// RegisterFontDialogs hands the font window the commands and questions
// whose dialogs live in this library (Change Weight, Add Suffix To Name,
// the parts of Paste Special, the custom mark, Assign Names), and gives the
// main frame its Find Font Files, rendering test, Merge Fonts, Assign Mask
// and batch generate dialogs, the classes panel and the Masters, Layers and
// code-point map panels.
#pragma once

void RegisterFontDialogs();
