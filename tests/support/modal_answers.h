// Answers to the main frame's modal dialogs in its tests: each answer runs
// once inside the next modal loop, writes a screenshot of the screen (into
// the folder VX_DIALOG_SHOTS names, when it is set), types its text and
// presses its keys.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialogs.h"
#include "framework/event_loop.h"
#include "platform/carbon/carbon_events.h"
#include "support/app_harness.h"

struct ModalStep {
  AppHarness* h = nullptr;
  std::string shot;
  std::vector<uint16_t> keys;
  std::string text;  // typed before the keys
  // Run first, inside the modal run: sets controls that keys do not reach.
  std::function<void()> action;
  EventLoopTimerRef timer = nullptr;
  bool ran = false;
};

inline void RunModalStep(EventLoopTimerRef, void* data) {
  auto* step = static_cast<ModalStep*>(data);
  if (step->ran) return;
  step->ran = true;
  UpdateAndPresent();
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder && !step->shot.empty())
    step->h->screen->Screenshot((std::filesystem::path(folder) / step->shot).string());
  if (step->action) step->action();
  if (!step->text.empty()) step->h->Type(step->text);
  for (uint16_t key : step->keys) step->h->Key(key);
}

// The answers of one test; the timers of those not run go with it.
class ModalAnswers {
 public:
  explicit ModalAnswers(AppHarness& h) : h_(h) {}
  ~ModalAnswers() { Clear(); }
  // The next modal dialog (`after` seconds into its run) is shot and
  // answered with the text and the keys.
  void Answer(const std::string& shot, std::vector<uint16_t> keys, const std::string& text = "", double after = 0.2,
              std::function<void()> action = nullptr) {
    steps_.push_back(ModalStep{&h_, shot, std::move(keys), text, std::move(action)});
    ModalStep& s = steps_.back();
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), after, 0, RunModalStep, &s, &s.timer);
  }
  void Clear() {
    for (ModalStep& s : steps_)
      if (s.timer) RemoveEventLoopTimer(s.timer);
    steps_.clear();
  }

 private:
  AppHarness& h_;
  std::list<ModalStep> steps_;
};

// The newest open dialog of a class (the innermost modal one first), or
// null.
template <class T>
T* OpenDialogOf() {
  const auto& open = AfxOpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (auto* d = dynamic_cast<T*>(*it)) return d;
  return nullptr;
}
