/*
 * Calls the four registration functions in turn, the panels by kind first, so a single call covers
 * every one.
 */
#include "transform/windows/transform_windows.h"

#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "transform/windows/transform_editor.h"
#include "transform/windows/transformation_panel.h"

void RegisterTransformWindows() {
  RegisterActionPanels();
  RegisterOneActionDialog();
  RegisterTransformationPanel();
  RegisterTransformEditor();
}
