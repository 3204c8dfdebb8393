// The program's application object.
#include "app/veltrax_app.h"

#include "app/fmain.h"

CVeltraxApp::CVeltraxApp() = default;
CVeltraxApp::CVeltraxApp(const std::filesystem::path& settingsFile) : AFXApplication(settingsFile) {}
CVeltraxApp::~CVeltraxApp() { records_.clear(); }

int CVeltraxApp::AddMainFrameString(const char* text) {
  // Without a main frame or with null text, nothing is queued; the result is 0 in either case.
  if (FMAIN* frame = AfxGetMainFrame(); frame && text) frame->QueueDocuments({text});
  return 0;
}
