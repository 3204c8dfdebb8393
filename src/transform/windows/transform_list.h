// The glyph-list dialog of the program editor: the list typed by hand (in
// the glyph-text syntax) or taken from a class of the font, opened from and
// saved to a text file.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class FONT;

class CTransformList : public AFXDialog {
 public:
  static constexpr int32_t kLayout = 298;
  CTransformList(AFXHost* parent, FONT* font);

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnOpenList();
  virtual void OnSaveList();
  virtual void OnClassChosen();

  // The list file's whole content becomes the list (an empty or unreadable
  // file changes nothing); false when nothing was taken.
  bool ReadList(const std::string& path);
  // The list written to `path` completely or not at all; false (after a
  // message) when it could not be written.
  bool WriteList(const std::string& path);

  CRefString text;
  int32_t classChoice = 0;
  CComboBox classes;

 private:
  FONT* font_;
};
