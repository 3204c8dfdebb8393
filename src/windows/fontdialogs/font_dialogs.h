// RegisterFontDialogs hands the font window the commands and questions
// whose dialogs live in this library (Change Weight, Add Suffix To Name,
// the parts of Paste Special, the custom mark, Assign Names), and gives the main frame
// its Find Font Files, rendering test, Merge Fonts and Assign Mask dialogs
// and the classes panel.
#pragma once

void RegisterFontDialogs();
