// The editor's entry: `veltrax` hands its window cases (no command,
// --screenshot, font files to open), `script` and the batch transformations
// whose steps need drawing (the automatic spacing) to this program
// (veltrax-editor, beside it), which alone links the window, PDF, drawing
// and sound libraries and the glyph and font objects scripts see. Opening,
// converting and the other transformations stay in `veltrax`, whose start
// is the loader's work for far fewer libraries.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/about_box.h"
#include "app/fmain.h"
#include "app/window_app.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "platform/file_access.h"
#include "platform/large_page_heap.h"
#include "platform/signal_cleanup.h"
#include "programs/window_parts.h"
#include "scripting/element_ops.h"
#include "scripting/objects/objects_module.h"
#include "scripting/runtime/interpreter_hinter.h"
#include "scripting/runtime/script_command.h"
#include "scripting/runtime/script_runtime.h"
#include "transform/metric_services.h"
#include "transform/transform_command.h"

namespace {

// Scripts run in the window program see the glyph and font objects, and a
// glyph list they change reaches the windows; the About box names the
// Python the program runs.
void PrepareWindowProgram() {
  vx::script::RegisterObjectTypes();
  vx::script::g_scriptingChangeHook = MainFrameScriptChangedFont;
  RegisterWindowParts();
  AddAboutBoxLibrary("Python", vx::script::PythonVersion());
}

// The window is gone and what was to be saved is saved: the fonts still
// open (a screenshot's, or ones the person chose not to save) go with the
// process, whose end frees them at once, instead of piece by piece; the
// exit handlers (temporary files, hinting children) still run.
int LeaveFontsToExit(int status) {
  LeaveFontListToExit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Opening a font fills tens of megabytes of heap at once: in large pages,
  // a few faults instead of thousands.
  vx::GrowHeapInLargePages();
  // The transformations' automatic spacing draws the glyphs.
  InstallMetricServices();
  // A save past the file-size limit fails with a message and removes its
  // temporary file, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Glyphs without hints are hinted in the embedded interpreter (started
  // only when one needs it) while the job is small.
  vx::script::InstallInterpreterHinter();
  if (argc < 2 || std::strcmp(argv[1], "--screenshot") == 0) {
    PrepareWindowProgram();
    return LeaveFontsToExit(RunWindowCommand(argc, argv));
  }
  // An interrupted transformation or script leaves no temporary file
  // beside its outputs (the window's case installs this once it shows).
  if (std::strcmp(argv[1], "transform") == 0 || std::strcmp(argv[1], "script") == 0) vx::RemoveTemporariesOnSignals();
  if (std::strcmp(argv[1], "transform") == 0) return TransformCommand(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "script") == 0 && argc >= 3) {
    vx::script::RegisterObjectTypes();
    return vx::script::RunScriptCommand(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  }
  // `veltrax FILE…`: the window program opens the files once it shows.
  if (argv[1][0] != '-' && vx::FileExists(argv[1])) {
    PrepareWindowProgram();
    WindowAppOptions options;
    options.documents.assign(argv + 1, argv + argc);
    return LeaveFontsToExit(RunWindowApplication(options));
  }
  std::fprintf(stderr, "veltrax: unknown option or command '%s' (see veltrax --help)\n", argv[1]);
  return 2;
}
