// The start-up and run sequence of the desktop application.
#include "app/window_app.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "app/veltrax_app.h"
#include "controls/text/te32k.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/resource_flippers.h"
#include "framework/settings/profile_store.h"
#include "graphics/afxdc.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/start/platform_start.h"
#include "platform/signal_cleanup.h"

namespace {

// The size of the program's window in points, kept between runs.
constexpr const char* kScreenWidthKey = "ScreenWidth";
constexpr const char* kScreenHeightKey = "ScreenHeight";

struct ScreenshotJob {
  vx::display::Backend* backend = nullptr;
  FMAIN* frame = nullptr;
  std::string path;
  int status = 0;
  bool written = false;
  EventLoopTimerRef timer = nullptr;
};

// The job of the run, for the message boxes' observer (a plain function).
ScreenshotJob* runningJob = nullptr;

// The screen, once the window program is done: the process ends next and
// takes the window and the X connections along, where closing them first
// would wait on the X server for a few milliseconds that no one sees.
vx::display::Backend* screenLeftToExit = nullptr;

// Nobody answers a message box in a screenshot run: its text goes to
// stderr, and the run ends with a failure once the box is in the picture.
void ReportMessage(const std::string& message, const std::string& question) {
  std::fprintf(stderr, "veltrax: %s%s%s\n", message.c_str(), question.empty() ? "" : " ", question.c_str());
  if (runningJob) runningJob->status = 1;
}

// Ends the modal loop that runs now, if any, and the application's loop
// below it.
void EndRun() {
  if (WindowRef modal = GetModalWindow()) QuitAppModalLoopForWindow(modal);
  QuitApplicationEventLoop();
}

// Fires until the queued documents are open, nothing waits in the queue
// and no idle work is pending, or until a modal window waits for an answer,
// then writes the screen once and ends the loops. It keeps firing after
// that, ending whatever modal loop the code after the first one starts.
void TakeScreenshotWhenIdle(EventLoopTimerRef, void* data) {
  auto* job = static_cast<ScreenshotJob*>(data);
  if (job->written) return EndRun();
  const bool waiting = GetModalWindow() != nullptr;
  if (GetNumEventsInQueue(GetMainEventQueue()) > 0) return;
  if (!waiting && !job->frame->pendingDocuments.empty()) return;
  // The loop's own idle pass comes a twelfth of a second after the last
  // event: the pass that settles the windows (their command states, the
  // menus) runs here at once, and the picture waits only for what it
  // starts in turn.
  if (!waiting && AfxIdlePending()) {
    if (AFXMainFrameWndHandler* app = AfxGetAppObject()) app->IdlePass();
    if (GetNumEventsInQueue(GetMainEventQueue()) > 0 || AfxIdlePending()) return;
  }
  UpdateAndPresent();
  std::string error;
  if (!job->backend->Screenshot(job->path, &error)) {
    std::fprintf(stderr, "veltrax: %s: the screenshot cannot be written: %s\n", job->path.c_str(), error.c_str());
    job->status = 1;
  }
  job->written = true;
  // A dialog that asks (not a message, which said its text already) is
  // named, so that the failed run says why.
  if (waiting && job->status == 0)
    std::fprintf(stderr, "veltrax: the screenshot shows a dialog that waits for an answer\n");
  if (waiting) job->status = 1;
  EndRun();
}

}  // namespace

int RunWindowApplication(const WindowAppOptions& options) {
  FlipperRegistry* flippers = InstallResourceFlippers();
  std::srand(unsigned(std::clock()));
  vx::WindowPlatformOptions platform;
  platform.display = options.display;
  platform.scale = options.scale;
  std::string error;
  std::unique_ptr<vx::display::Backend> backend = vx::StartWindowPlatform(platform, &error);
  if (!backend) {
    std::fprintf(stderr, "veltrax: the window cannot be opened: %s\n", error.c_str());
    RemoveResourceFlippers(flippers);
    return 1;
  }
  // A signal that ends the program takes its temporary files, its private
  // folders and the partner socket along; where the window library turns
  // the signal into a quit request (SDL's), the quit removes them itself.
  vx::RemoveTemporariesOnSignals(true);
  CreateSharedOffscreenWorld();
  AfxSetSystemIs104OrLater(true);  // the platform answers as 10.5 would
  int status = 0;
  {
    CVeltraxApp app;
    InitKit();
    AfxSetTextScrapInit(TE32KInitScrap);
    if (InitStartupPaths(&app.GetProfileStore())) {
      // The window as the person last left it; a first start fills the
      // desktop's work area.
      CProfileStore& store = app.GetProfileStore();
      backend->PlaceWindow(store.GetInt("General", kScreenWidthKey, 0), store.GetInt("General", kScreenHeightKey, 0));
      FMAIN mainFrame;
      mainFrame.QueueDocuments(options.documents);
      ScreenshotJob job;
      job.backend = backend.get();
      job.frame = &mainFrame;
      job.path = options.screenshot;
      if (!job.path.empty()) {
        mainFrame.holdWorkAfterStart = true;
        runningJob = &job;
        TheAppDialogsState().messageShown = ReportMessage;
        mainFrame.onLoopStarted = [&job] {
          // Every 2 ms: the picture follows the last drawing closely (the
          // test is a glance at the queue and the idle flag).
          InstallEventLoopTimer(GetMainEventLoop(), 0.002, 0.002, TakeScreenshotWhenIdle, &job, &job.timer);
        };
      }
      RunMainWindow(&app, &mainFrame);
      if (job.timer) RemoveEventLoopTimer(job.timer);
      if (runningJob) TheAppDialogsState().messageShown = nullptr;
      runningJob = nullptr;
      status = job.status;
      store.WriteInt("General", kScreenWidthKey, backend->GetScreen().Width());
      store.WriteInt("General", kScreenHeightKey, backend->GetScreen().Height());
      store.Flush();
    }
  }
  DisposeSharedOffscreenWorld();
  vx::StopWindowPlatform();
  RemoveResourceFlippers(flippers);
  screenLeftToExit = backend.release();
  return status;
}

int RunWindowCommand(int argc, char** argv) {
  WindowAppOptions options;
  if (argc >= 2) {
    if (argc < 3 || argv[2][0] == 0) {
      std::fprintf(stderr, "veltrax: --screenshot needs the file name of the picture\n");
      return 2;
    }
    options.screenshot = argv[2];
    for (int i = 3; i < argc; ++i) {
      std::error_code ec;
      std::filesystem::path path = std::filesystem::absolute(argv[i], ec);
      if (ec || !std::filesystem::exists(path, ec)) {
        std::fprintf(stderr, "veltrax: %s: no such file\n", argv[i]);
        return 2;
      }
      options.documents.push_back(path.string());
    }
  }
  return RunWindowApplication(options);
}
