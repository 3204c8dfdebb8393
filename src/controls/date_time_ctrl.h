// CDateTimeCtrl: the wrapper of a dialog's clock pane (the kit's LClock).
// It binds to the pane of its ID like every wrapper and has no operations
// of its own: dialogs move its time with DDX_DateTime and use the host's
// operations (enable, show, focus) on it.
#pragma once

#include "framework/afx_host.h"

class CDateTimeCtrl : public AFXHost {
 public:
  CDateTimeCtrl() = default;
  ~CDateTimeCtrl() override = default;
};
