// CSaveEncodingDialog: the save dialog of an encoding file, with a text
// field below the file list for the encoding's name. A name that is not
// valid UTF-8 shows a warning tag at the field and cannot be saved; an
// empty name cannot be saved either.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "framework/file_dialog.h"

// The custom area: the file-format pop-up, then the name field and its
// labels (items 1649 to 1653; the name field is item 1652).
inline constexpr int32_t kEncodingNameLayout = 28405;
inline constexpr int32_t kEncodingNameField = 1652;

class CSaveEncodingDialog : public CFileDialogEx {
 public:
  CSaveEncodingDialog(const char* defaultExtension, uint32_t flags, const char* filter, AFXHost* parent);

  // The text of a custom item (the name field is item 1652).
  virtual void GetItemText(int32_t item, CRefString& text);
  virtual void SetItemText(int32_t item, const char* text);
  // Shows or hides the warning tag as the name is valid or not, and lets
  // the dialog save only a valid, non-empty name; true while the warning
  // shows.
  bool CheckName();

  void OnCustomize(NavCBRecPtr params) override;
  void OnStarted(NavCBRecPtr params) override;
  void OnEvent(NavCBRecPtr params) override;
  int OnAccept() override;

  bool areaAdded = false;
  CRefString name;
  // The name entered, read when the dialog is accepted.
  CRefString encodingName;

 private:
  NavDialogRef context_ = nullptr;
  WindowRef window_ = nullptr;
};

// Whether the warning tag of a wrong encoding name shows now.
bool EncodingNameWarningShown();
