// The parts of the window program that live above the main frame and are
// registered with it at start (the font, glyph and property windows, the
// font-level dialogs and panels, the tools, the partner server's name-clash
// question and the scripting hooks). The editor's entry calls it; so do the
// tests that check which parts have no maker yet.
#pragma once

void RegisterWindowParts();
