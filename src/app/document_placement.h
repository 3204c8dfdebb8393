// Where the main frame's document windows open. A font window opens where
// its document's window was when it last closed (kept in the settings by
// the document's path); a window without a place of its own (a new font, a
// glyph window) opens at a size that uses the frame: the free desktop area
// less a margin, cascaded below the front document window. A window that
// opens zoomed keeps its zoom.
#pragma once

class AFXHost;

// Places a new document window before it shows; `documentPath` names the
// document whose place is looked up (null or empty: none).
void PlaceDocumentWindow(AFXHost* window, const char* documentPath);
// Keeps the window's place for the next opening of the document.
void RememberDocumentPlacement(AFXHost* window, const char* documentPath);
