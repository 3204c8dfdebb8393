/*
 * Calls the registration function of each multiple-master panel and dialog in turn. It keeps no
 * state of its own, so a further dialog needs only its own call here.
 */
#include "windows/dialogs/mm_dialogs.h"

#include "windows/dialogs/assign_master_dlg.h"
#include "windows/dialogs/axis_graph_dlg.h"
#include "windows/dialogs/blend_fonts_dlg.h"
#include "windows/dialogs/design_vector.h"
#include "windows/dialogs/generate_instance_dlg.h"
#include "windows/dialogs/rearrange_masters_dlg.h"

void RegisterMultipleMasterDialogs() {
  RegisterDesignVectorPanel();
  RegisterAxisGraphDialog();
  RegisterBlendFontsDialog();
  RegisterGenerateInstanceDialog();
  RegisterAssignMasterDialog();
  RegisterRearrangeMastersDialog();
}
