// CStatusDlg: the one progress display of long operations, in nested
// levels. All calls are static over one global instance and do nothing
// while no instance exists (and, except Create, Close and Begin, while no
// level is open). Readers and writers get ProgressCallback as their
// progress callback: mode 0 asks, 1 reports a position, 2 passes a range
// (two 32-bit words); a non-zero answer means cancelled.
//
// This is the headless core: the state, the percentages and the cancel
// flag. A display (the dialog window, or the command line's progress line)
// attaches as an observer and is told what to show.
#pragma once

#include <cstdint>
#include <string>

class CStatusDlg {
 public:
  // What an observer is told.
  enum Event { evOpened, evClosed, evTitle, evText, evPercent, evIndeterminate, evPump };
  using Observer = void (*)(Event event, const CStatusDlg& dialog);
  // The program's hook of the progress levels: told with true and the
  // dialog when a level opens, with false and null when one closes (while
  // a level is open, the program refuses to close fonts).
  using Notifier = void (*)(bool levelOpened, const CStatusDlg* dialog);

  static void Create();
  static void Close();
  static CStatusDlg* Instance();

  static void Begin(int32_t* cancelFlag = nullptr);
  static void End();
  static void SetTextId(const char* id);
  static void SetTitle(const char* text);
  static void SetText2Id(const char* id);
  static void SetText2(const char* text);
  static void SetRange(int32_t low, int32_t high);
  static void SetPos(int32_t position);
  static void SetIndeterminate(int flag);
  static void SetPercentAndPump(int percent);
  static void Finish();
  static void PumpEvents();
  static int IsCancelled();
  static int32_t ProgressCallback(int32_t mode, intptr_t data);
  // The Cancel button.
  static void OnCancel();

  static void SetObserver(Observer observer);
  static void SetNotifier(Notifier notifier);
  // Lets one pending event run; the framework installs its own.
  static void SetPump(void (*pump)());

  int count = 0;
  bool windowShown = false;
  std::string title;
  std::string text;
  int32_t low = 0, high = 100;
  int percent = -1;
  bool indeterminate = false;
  int32_t ownCancel = 0;
  int32_t* cancel = &ownCancel;

 private:
  void ShowPercent(int value);
  void ShowPosition(int32_t position);
};
