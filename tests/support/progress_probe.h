// A progress dialog for tests: records what the display was told and
// presses Cancel when events are let through for the n-th time. The global
// dialog, its observer and its pump are reset when the probe goes away.
#pragma once

#include <string>
#include <vector>

#include "framework/progress/status_dlg.h"

class ProgressProbe {
 public:
  explicit ProgressProbe(int cancelAtPump = 0) {
    Active() = this;
    cancelAt_ = cancelAtPump;
    CStatusDlg::Create();
    CStatusDlg::SetObserver([](CStatusDlg::Event e, const CStatusDlg& d) {
      ProgressProbe* p = Active();
      if (e == CStatusDlg::evOpened) ++p->opened;
      if (e == CStatusDlg::evTitle) p->title = d.title;
      if (e == CStatusDlg::evPercent) p->percents.push_back(d.percent);
    });
    CStatusDlg::SetPump([] {
      ProgressProbe* p = Active();
      if (++p->pumps == p->cancelAt_) CStatusDlg::OnCancel();
    });
  }
  ~ProgressProbe() {
    CStatusDlg::Close();
    CStatusDlg::SetObserver(nullptr);
    CStatusDlg::SetPump(nullptr);
    Active() = nullptr;
  }
  ProgressProbe(const ProgressProbe&) = delete;
  ProgressProbe& operator=(const ProgressProbe&) = delete;

  // Open levels left behind (0 when every Begin had its End).
  static int Levels() { return CStatusDlg::Instance() ? CStatusDlg::Instance()->count : 0; }

  int opened = 0;
  int pumps = 0;
  std::string title;
  std::vector<int> percents;

 private:
  static ProgressProbe*& Active() {
    static ProgressProbe* active = nullptr;
    return active;
  }
  int cancelAt_ = 0;
};
