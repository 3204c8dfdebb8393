// The font file panels of the main frame. CFontFileDialog: Open (the font
// name of the chosen file, a sample set in it, a button to the Type 1
// import preferences) and Generate (the Type 1 export preferences and the
// install box). CKZDFileDialog: Save As of native documents (the font name
// of the chosen file). Selected files are only looked at: through the
// bounded readers, so that a damaged file shows no name and no sample.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/dialogs/frame_file_panel.h"

class CPixMap;

class CFontFileDialog : public CFramePanel {
 public:
  // Items of the options views, counted from their first item.
  static constexpr int32_t kPreferencesItem = 3;
  static constexpr int32_t kNameItem = 4;
  static constexpr ResIDT kOpenOptionsView = 32120;
  static constexpr PaneIDT kOpenNameText = 32124;

  CFontFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags, const char* filter,
                  AFXHost* parent);
  ~CFontFileDialog() override;

  void OnCustomize(NavCBRecPtr params) override;
  void OnStarted(NavCBRecPtr params) override;
  void OnSelectionChanged(NavCBRecPtr params) override;
  int OnCustomItemHit(int32_t item, NavCBRecPtr params) override;
  // The Preferences at the Type 1 import (open) or export (save) page.
  virtual void OnPreferences();

  // Shows the font name of the file (read once per file).
  void ShowFontName(const std::string& path);
  const std::string& ShownPath() const { return shownPath_; }
  const std::string& ShownName() const { return shownName_; }
  int32_t NameReads() const { return nameReads_; }
  // The sample of the shown file at the panel's sample size, for a
  // preview of the size given; null when the file shows none.
  std::unique_ptr<CPixMap> RenderPreview(int32_t width, int32_t height) const;

  // The program-wide options of the panels.
  static std::string& SampleText();
  static int32_t sampleSize;
  static int32_t previewOn;
  // When set, a selection is not looked at: the panel shows no name and
  // no sample.
  static int32_t noSelectionInfo;

 private:
  static Boolean DrawPreview(NavCBRecPtr params, void* self);
  // The selected file the panel looks at (none without selection info).
  std::string LookedAtPath(NavCBRecPtr params) const;
  std::string shownPath_, shownName_;
  int32_t nameReads_ = 0;
  bool saveMode_;
  WindowRef window_ = nullptr;
};

class CKZDFileDialog : public CFramePanel {
 public:
  static constexpr ResIDT kSaveOptionsView = 32126;
  static constexpr PaneIDT kNameText = 1153;
  CKZDFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags, const char* filter,
                 AFXHost* parent);
  void OnSelectionChanged(NavCBRecPtr params) override;
  const std::string& ShownName() const { return shownName_; }

 private:
  std::string shownPath_, shownName_;
};

// The font name a panel shows for a file: empty when it has none or
// cannot be read.
std::string FontNameOfFile(const std::string& path);

// Makes the frame's Open, Generate and Save As panels these.
void RegisterFontFilePanels();
