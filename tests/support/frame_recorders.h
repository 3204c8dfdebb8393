// The main frame's message and file-panel hooks as its tests use them: each
// message shown is kept as "message | question", and the test's script runs
// once a file panel shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/l_window.h"

inline std::vector<std::string>& ShownFrameMessages() {
  static std::vector<std::string> shown;
  return shown;
}

inline void RecordFrameMessage(const std::string& message, const std::string& question) {
  ShownFrameMessages().push_back(message + " | " + question);
}

// What the test does once a file panel shows.
inline std::function<void(LWindow*)>& FilePanelScript() {
  static std::function<void(LWindow*)> script;
  return script;
}

inline void RunFilePanelScript(LWindow* window) {
  if (FilePanelScript()) FilePanelScript()(window);
}
