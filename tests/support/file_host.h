// A host that keeps the paths of the files dropped on it and answers the
// drop with `answer` (0 refuses the files).
#pragma once

#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/application.h"

class FileHost : public AFXHost {
 public:
  using AFXHost::AFXHost;
  std::vector<std::string> paths;
  LRESULT answer = 1;
  LRESULT WindowProc(uint32_t m, WPARAM w, LPARAM l) override {
    if (m == WM_OPENDOCUMENTS) {
      for (const AFXFileFlavor& f : *reinterpret_cast<std::vector<AFXFileFlavor>*>(l)) paths.push_back(f.path);
      return answer;
    }
    return AFXHost::WindowProc(m, w, l);
  }
};
