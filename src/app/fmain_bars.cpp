// The main window's bars at its creation: the stored layout when there is
// one, else the default bars of the default workspace, titled and stored
// as the default records that later shows of a bar start from.
#include <fstream>
#include <iterator>

#include "app/fmain.h"
#include "app/frame_messages.h"
#include "framework/workspace.h"
#include "platform/data_dir.h"
#include "toolbars/toolbar_manager.h"

namespace {

// The default bars in the order they are titled, with their title keys.
struct DefaultBar {
  uint32_t number;
  const char* titleKey;
};
constexpr DefaultBar kDefaultBars[] = {
    {26059, "IDSD_14"},
    {26080, "IDSD_PANELS"},
    {26040, "IDSD_PAINT"},
    {26037, "IDSD_TOOLS"},
    {26039, "IDS_TRANSFORM_PANEL"},
    {26038, "IDSD_SKETCH"},
    {26052, "IDSD_TYPE_1_HINTING"},
    {26107, "IDSD_TRUETYPE_HINTING"},
    {26053, "IDSD_SKETCH"},
    {26058, "IDSD_MACRO"},
    {208, "IDSD_STATUS_BAR"},
    {26083, "IDSD_METRICS_WINDOW"},
    {26064, "IDSD_METRICS_TOOLS"},
    {224, "IDSD_BACKGROUND"},
    {26075, "IDSD_SHOW_LAYERS"},
    {26118, "IDSD_LOCK_LAYERS"},
    {222, "IDSD_HINTS_AND_GUIDES"},
    {223, "IDSD_MASK"},
    {217, "IDSD_MULTIPLE_MASTER"},
    {219, "IDSD_MARK2"},
    {209, "IDS_METER_PANEL"},
    {210, "IDSD_GLYPH_WINDOW"},
    {211, "IDSD_GLYPH_WINDOW"},
};

}  // namespace

void FMAIN::CreateMainWindow() {
  VXFrameWnd::CreateMainWindow();
  CreateMainWindowBars();
}

bool FMAIN::CreateMainWindowBars() {
  AFXToolbarServices* services = AfxGetToolbarServices();
  if (services && services->LoadLayout()) return true;
  // Before the run the workspace is not read yet: the default script's
  // bars are what get titled.
  if (!workspace_->FindMenu(kMainMenuBarID)) {
    std::ifstream in(vx::ApplicationDataDir() / "workspaces" / "VX5.rc", std::ios::binary);
    WORKSPACE_HEADER header;
    WORKSPACE::Reset(header);
    if (in) workspace_->ReadFile(header, in);
  }
  for (const DefaultBar& bar : kDefaultBars) TitleToolbar(bar.number);
  return false;
}

bool FMAIN::TitleToolbar(uint32_t number) {
  CToolbarObject* bar = workspace_->FindToolbar(number);
  if (!bar) return true;
  bar->title.clear();
  for (const DefaultBar& known : kDefaultBars)
    if (known.number == number) bar->title = FrameText(known.titleKey);
  if (number == kStatusBarNumber) bar->type &= ~uint32_t(2);
  bar->SaveToPrefs(true);
  return true;
}
