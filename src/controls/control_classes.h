// Registration of the controls' pane classes with the kit's registrar, done
// once at start-up before the first window is built; it also starts the
// tool-tip timer and gives the framework's hosts their way to pane tips.
#pragma once

// Registers 'CCEt' (CComboEditText), 'C32K' (LCustomTE32KView), 'e32k'
// (CTE32KField), 'v32k' (CTE32KView) and 'AmEd' (LAMEEditText), in the
// order of the full list; registering again replaces.
void RegisterVeltraxPaneClasses();
