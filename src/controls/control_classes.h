// Registration of the controls' pane classes with the kit's registrar, done
// once at start-up before the first window is built, and the start of the
// tool-tip timer.
#pragma once

// Registers 'v32k' (CTE32KView), 'C32K' (LCustomTE32KView), 'e32k'
// (CTE32KField) and 'AmEd' (LAMEEditText); registering again replaces.
void RegisterVeltraxPaneClasses();
