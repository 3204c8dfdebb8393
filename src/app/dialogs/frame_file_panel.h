// The file panels of the main frame (Open, Save As, Generate): the
// framework's file dialog that tells its observer (the dialogs' state
// record's filePanelStarted) when it shows, and keeps the install box of
// the Generate options view. A later library gives the Open, Save As and
// Generate panels their font-specific behaviour through a registered maker.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/file_dialog.h"

class CFramePanel : public CFileDialogEx {
 public:
  using CFileDialogEx::CFileDialogEx;
  void OnStarted(NavCBRecPtr params) override;
  // Each click of the install box (item 4 of the Generate view) turns it over.
  int OnCustomItemHit(int32_t item, NavCBRecPtr params) override;
  bool install = false;

 protected:
  // Tells the observer that the panel started, with its window.
  static void TellStarted(NavCBRecPtr params);
};

// The Generate view: its label, the format pop-up, a spacer, the
// preferences button and the install box, counted from its first item.
inline constexpr ResIDT kGenerateOptionsView = 27377;
inline constexpr int32_t kGenerateInstallItem = 4;

// The frame's panels that a later library may make.
enum class FramePanelKind : int32_t { kOpenFont, kGenerateFont, kSaveDocument };
using FramePanelMaker = std::unique_ptr<CFramePanel> (*)(FramePanelKind kind, bool open, const char* defaultExtension,
                                                         const char* fileName, uint32_t flags, const char* filter,
                                                         AFXHost* parent);
void RegisterFramePanelMaker(FramePanelMaker maker);
// The registered maker's panel, or a plain frame panel without one.
std::unique_ptr<CFramePanel> MakeFramePanel(FramePanelKind kind, bool open, const char* defaultExtension,
                                            const char* fileName, uint32_t flags, const char* filter, AFXHost* parent);
