/*
 * Keeps the state of one progress display behind file-level pointers and tells an attached
 * observer what changed. Create makes the instance, Begin and End count nested levels on it, and
 * most calls in between go through Level, which yields null unless a level is open. Positions
 * become percentages in ShowPosition and reach the observer through ShowPercent. Cancelling runs
 * the other way: OnCancel writes through the cancel pointer, and IsCancelled and ProgressCallback
 * read it back.
 */
#include "framework/progress/status_dlg.h"

#include <memory>

namespace {

std::unique_ptr<CStatusDlg> g_instance;
CStatusDlg::Observer g_observer = nullptr;
CStatusDlg::Notifier g_notifier = nullptr;
void (*g_pump)() = nullptr;

void Tell(CStatusDlg::Event event) {
  if (g_observer && g_instance) g_observer(event, *g_instance);
}

CStatusDlg* Level() { return g_instance && g_instance->count > 0 ? g_instance.get() : nullptr; }

}  // namespace

void CStatusDlg::Create() { g_instance = std::make_unique<CStatusDlg>(); }

void CStatusDlg::Close() {
  // An End that closed the window has already cleared windowShown, so evClosed is not told twice.
  // Tell must run before the reset because the observer receives a reference to the instance.
  if (g_instance && g_instance->windowShown) {
    g_instance->windowShown = false;
    Tell(evClosed);
  }
  g_instance.reset();
}

CStatusDlg* CStatusDlg::Instance() { return g_instance.get(); }

void CStatusDlg::SetObserver(Observer observer) { g_observer = observer; }
void CStatusDlg::SetNotifier(Notifier notifier) { g_notifier = notifier; }
void CStatusDlg::SetPump(void (*pump)()) { g_pump = pump; }

void CStatusDlg::Begin(int32_t* cancelFlag) {
  CStatusDlg* d = g_instance.get();
  if (!d) return;
  if (d->count == 0) {
    d->windowShown = true;
    // No real percentage equals -1, so the ShowPercent(0) below counts as a change and a new
    // window gets its first evPercent.
    d->percent = -1;
    Tell(evOpened);
  }
  ++d->count;
  // The flag is kept by pointer, so it must stay valid until another Begin replaces it or the
  // outermost End points back at ownCancel.
  if (cancelFlag) d->cancel = cancelFlag;
  *d->cancel = 0;
  d->ShowPercent(0);
  d->low = 0;
  d->high = 100;
  if (g_notifier) g_notifier(true, d);
}

void CStatusDlg::End() {
  CStatusDlg* d = g_instance.get();
  if (!d || d->count == 0) return;
  if (d->count <= 1 && d->windowShown) {
    d->windowShown = false;
    Tell(evClosed);
    d->cancel = &d->ownCancel;
  }
  --d->count;
  if (g_notifier) g_notifier(false, nullptr);
}

void CStatusDlg::SetTextId(const char* id) { SetTitle(id); }

void CStatusDlg::SetTitle(const char* text) {
  CStatusDlg* d = Level();
  if (!d) return;
  d->title = text ? text : "";
  Tell(evTitle);
}

void CStatusDlg::SetText2Id(const char* id) { SetText2(id); }

void CStatusDlg::SetText2(const char* text) {
  CStatusDlg* d = Level();
  if (!d) return;
  d->text = text ? text : "";
  Tell(evText);
}

void CStatusDlg::ShowPercent(int value) {
  if (value < 0) value = 0;
  if (value > 100) value = 100;
  if (value == percent) return;
  percent = value;
  Tell(evPercent);
}

// A wider intermediate keeps positions far from the low end exact.
void CStatusDlg::ShowPosition(int32_t position) {
  if (high == low) {
    ShowPercent(0);
    return;
  }
  // Range 200 to 600 at position 300 gives 100 * 100 / 400 = 25. A downward range works too, since
  // both differences are negative: from 100 to 0, position 75 gives -2500 / -100 = 25.
  int64_t p = (int64_t(position) - low) * 100 / (int64_t(high) - low);
  ShowPercent(p < 0 ? 0 : p > 100 ? 100 : int(p));
}

void CStatusDlg::SetRange(int32_t lo, int32_t hi) {
  CStatusDlg* d = Level();
  if (!d) return;
  d->low = lo;
  d->high = hi;
  d->ShowPosition(lo);
}

void CStatusDlg::SetPos(int32_t position) {
  if (CStatusDlg* d = Level()) d->ShowPosition(position);
}

void CStatusDlg::SetIndeterminate(int flag) {
  CStatusDlg* d = Level();
  if (!d) return;
  d->indeterminate = flag != 0;
  Tell(evIndeterminate);
}

void CStatusDlg::SetPercentAndPump(int value) {
  CStatusDlg* d = Level();
  if (!d) return;
  d->ShowPercent(value);
  PumpEvents();
}

void CStatusDlg::Finish() {
  CStatusDlg* d = Level();
  if (!d) return;
  d->ShowPercent(100);
  PumpEvents();
}

void CStatusDlg::PumpEvents() {
  if (!Level()) return;
  Tell(evPump);
  if (g_pump) g_pump();
}

int CStatusDlg::IsCancelled() {
  CStatusDlg* d = Level();
  return d && *d->cancel ? 1 : 0;
}

void CStatusDlg::OnCancel() {
  if (g_instance) *g_instance->cancel = 1;
}

// Mode 0 answers at once. The other modes pump events first, so a cancel raised during the pump is
// already in the returned flag. In mode 2 a null pointer leaves the range as it was.
int32_t CStatusDlg::ProgressCallback(int32_t mode, intptr_t data) {
  CStatusDlg* d = Level();
  if (!d) return 0;
  switch (mode) {
    case 0:
      return *d->cancel;
    case 1:
      d->ShowPosition(int32_t(data));
      break;
    case 2: {
      const int32_t* range = reinterpret_cast<const int32_t*>(data);
      if (range) {
        d->low = range[0];
        d->high = range[1];
        d->ShowPosition(range[0]);
      }
      break;
    }
    default:
      break;
  }
  PumpEvents();
  return *d->cancel;
}
