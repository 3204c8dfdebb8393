// CFileDialogEx: a Windows-style file dialog over the platform's open and
// save dialogs. Construct it with the kind (open or save), a default
// extension, a file name, option flags and a filter-set number (as text),
// run it modally, and read back the path, the extension and the chosen
// file kind. The filter set decides which files are offered, what kind a
// chosen file is and which extension a saved file gets; its groups show in
// a pop-up below the file list.
//     CFileDialogEx dialog(false, "kzd", "", 0, "129", nullptr);
//     if (dialog.DoModal() == 900) Save(dialog.GetPathName(), dialog.GetFileKind());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/settings/file_filters.h"
#include "platform/kit/nav_services.h"

class LPopupButton;

class CFileDialogEx : public AFXHost {
 public:
  // Option flag: several files may be chosen.
  static constexpr uint32_t kAllowMultiSelect = 0x200;
  // The custom layout that holds the filter pop-up when the caller gives none.
  static constexpr ResIDT kFilterLayout = 32110;
  static constexpr PaneIDT kFilterPopup = 32112;

  CFileDialogEx(bool open, const char* defaultExtension, const char* fileName, uint32_t flags, const char* filter,
                AFXHost* parent);
  ~CFileDialogEx() override;

  // 900 (OK) or 901 (Cancel). Menu commands are disabled meanwhile.
  virtual int DoModal();
  // After OK: the first chosen file (open), the full path (save).
  std::string GetPathName() const;
  // After OK: the chosen file's extension (open), that of the chosen
  // filter's first pattern (save); without the dot.
  std::string GetFileExt() const;
  int32_t GetFileKind() const { return fileKind; }
  int32_t GetCount() const { return int32_t(paths_.size()); }
  // Path number `position` (1-based); position becomes the next, or 0 after
  // the last or when out of range.
  std::string GetNextPathName(int32_t& position) const;
  bool IsOK() const { return ok_; }

  // Hooks of the dialog's run.
  // The person accepted (not called on cancel); 0 lets the dialog close.
  virtual int OnAccept() { return 0; }
  virtual void OnStarted(NavCBRecPtr params);
  virtual void OnCustomize(NavCBRecPtr params);
  virtual void OnEvent(NavCBRecPtr params);
  virtual void OnTerminate(NavCBRecPtr params);
  // An item of the caller's custom layout other than the pop-up (its
  // number counted from the first custom item).
  virtual int OnCustomItemHit(int32_t item, NavCBRecPtr params) {
    (void)item, (void)params;
    return 0;
  }
  virtual void OnFilterChanged(int32_t oldIndex, int32_t newIndex, NavCBRecPtr params);
  virtual int OnAdjustRect(NavCBRecPtr params) {
    (void)params;
    return 0;
  }
  virtual void OnSelectionChanged(NavCBRecPtr params);
  // Whether a shown file passes the current filter (recording its kind).
  virtual bool FilterAccepts(const std::string& path);

  // The one file chosen in the dialog's list while it runs; empty for none
  // or several.
  std::string SelectedPath(NavCBRecPtr params) const;
  // The pane of custom item `item` (counted from the first) while the
  // dialog runs; null when there is none.
  LPane* CustomItemPane(NavCBRecPtr params, int32_t item) const;

  // Fields a caller may set before DoModal.
  bool openFlag;
  uint32_t flags;
  std::string title;
  std::string initialFolder;
  ResIDT customLayout = 0;
  OSType saveFileType = 0;
  OSType saveFileCreator = 0;
  NavPreviewUPP previewProc = nullptr;
  // The filter set and the choice.
  const FILTER_GROUP* filters = nullptr;
  int32_t filterCount = 0;
  int16_t currentFilter = 0;
  int32_t fileKind = -1;
  std::string fileName;  // at most 1,024 bytes; for a save dialog the full path after OK
  // A save dialog whose typed name decides the file kind: an extension of
  // another group than the chosen one chooses that group; one that no group
  // has is refused with a message, and the dialog shows again.
  bool extensionChoosesFilter = false;

 private:
  static void EventCallback(NavEventCallbackMessage message, NavCBRecPtr params, void* self);
  static Boolean FilterCallback(AEDesc* item, void* info, void* self, NavFilterModes mode);
  int RunOpen();
  int RunSave();
  void ApplyDefaultExtension(const std::string& extension);
  // For extensionChoosesFilter: takes the group the name's extension
  // names; false (after the message) when no group names it.
  bool TakeTypedExtension(const std::string& name);
  int32_t FirstCode(int32_t index) const;

  std::vector<std::string> paths_;
  bool ok_ = false;
  NavDialogRef dialog_ = nullptr;
  LPopupButton* popup_ = nullptr;
  UInt16 firstCustomItem_ = 0;
};

// The part of a file name that is its extension: from the last dot, unless
// that dot is the first character; npos for none.
size_t FileExtensionDot(const std::string& name);
