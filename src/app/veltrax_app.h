// CVeltraxApp: the program's application object. It holds the settings
// store (through AFXApplication) and passes texts to the main frame's
// string list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "framework/application.h"

class CVeltraxApp : public AFXApplication {
 public:
  CVeltraxApp();
  explicit CVeltraxApp(const std::filesystem::path& settingsFile);
  ~CVeltraxApp() override;
  int AddMainFrameString(const char* text) override;

 private:
  std::vector<int32_t> records_;
};
