// Registers the macro environment's windows with the main frame.
#include "scripting/macro/macro_parts.h"

#include "app/frame_objects.h"
#include "scripting/macro/macro_editor.h"
#include "scripting/macro/output_panel.h"

void RegisterMacroEnvironment() {
  RegisterFrameObject(FrameObjectKind::kOutputBar, MakeOutputBar);
  RegisterFrameObject(FrameObjectKind::kMacroFrame, MakeMacroFrame);
}
