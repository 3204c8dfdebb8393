// CGenerateInstanceDlg: the position on each axis of a multiple-master
// font (in design units, within the axis) at which a single-master instance
// is made, and the style name that instance takes when one is given.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/font_command_dialog.h"
#include "base/weight_vector.h"

class FONT;

class CGenerateInstanceDlg : public CFontCommandDialog {
 public:
  explicit CGenerateInstanceDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // Refuses a position that is no number; one outside the axis is moved
  // to its nearer end.
  void OnOK() override;

  FONT* font = nullptr;  // not owned
  // After OK: the weights of the positions, and the name and its use.
  WEIGHTVECTOR weights;
  int32_t useName = 0;
  std::string name;  // at most 255 bytes

 private:
  std::string positions_[4];
};
