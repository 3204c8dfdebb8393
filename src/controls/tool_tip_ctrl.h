// CToolTipCtrl: the tooltip object of dialog code. It only hands each
// control the tip text of a string key (the control's pane shows it as any
// pane shows its tip); the rest of the Windows interface does nothing.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "framework/afx_host.h"

class CToolTipCtrl {
 public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl() = default;
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  void Create(AFXHost* parent) { parent_ = parent; }
  void Activate(bool flag) { active_ = flag; }
  // The host's pane gets the text of the string key as its tip.
  void AddTool(AFXHost* host, STRINGID id) {
    if (host) host->SetToolTipFromId(id);
  }
  // Tips are the panes' own: these have nothing to do.
  void DelTool(AFXHost*, uint32_t = 0) {}
  void RelayEvent(const void*) {}
  void SetDelayTime(uint32_t, int32_t = 0) {}

  AFXHost* GetParent() const { return parent_; }
  bool IsActive() const { return active_; }

 private:
  AFXHost* parent_ = nullptr;
  bool active_ = false;
};
