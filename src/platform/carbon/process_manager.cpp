// The Process Manager and Notification Manager stand-ins.
#include "platform/carbon/process_manager.h"

#include <algorithm>
#include <vector>

namespace {

// Serial numbers: the program's own, and the one that stands for any other
// application in front.
constexpr uint32_t kOwnProcessLow = 0x5678;
constexpr uint32_t kOtherProcessLow = 0x9ABC;

// The list holds the callers' own pointers and frees none of them. A request is read only while
// NMInstall runs and is afterwards matched by address.
struct ProcessState {
  bool otherFrontmost = false;
  int32_t frontRequests = 0;
  std::function<void()> raise;
  std::vector<NMRec*> notifications;
  std::string lastText;
  std::function<void(const std::string&)> attention;
};

// Built on the first call, so code that runs during static initialization can already use it.
ProcessState& P() {
  static ProcessState state;
  return state;
}

// The first byte is the length: the bytes 3, 'a', 'b', 'c' give "abc". Null gives an empty string.
std::string PascalText(const unsigned char* text) {
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  *psn = {0, kOwnProcessLow};
  return noErr;
}

OSErr GetFrontProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  *psn = {0, P().otherFrontmost ? kOtherProcessLow : kOwnProcessLow};
  return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result) {
  if (!a || !b || !result) return paramErr;
  // The constant {0, kCurrentProcess} is an alias for the program itself, so it is mapped to the
  // real serial before comparing: {0, 2} and {0, 0x5678} count as the same process. With any other
  // high part the low part is compared as it stands.
  auto low = [](const ProcessSerialNumber* p) {
    return p->highLongOfPSN == 0 && p->lowLongOfPSN == kCurrentProcess ? kOwnProcessLow : p->lowLongOfPSN;
  };
  *result = a->highLongOfPSN == b->highLongOfPSN && low(a) == low(b);
  return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  const bool own =
      psn->highLongOfPSN == 0 && (psn->lowLongOfPSN == kOwnProcessLow || psn->lowLongOfPSN == kCurrentProcess);
  if (!own) return procNotFound;
  // The state changes before the hook runs, so a hook that asks for the front process already gets
  // this program.
  P().otherFrontmost = false;
  ++P().frontRequests;
  if (P().raise) P().raise();
  return noErr;
}

void SetOtherProcessFrontmost(bool other) { P().otherFrontmost = other; }
bool IsOtherProcessFrontmost() { return P().otherFrontmost; }
void SetFrontProcessHook(std::function<void()> raise) { P().raise = std::move(raise); }
int32_t FrontProcessRequests() { return P().frontRequests; }

OSErr NMInstall(NMRec* request) {
  if (!request) return paramErr;
  if (request->qType != nmType) return nmTypErr;
  auto& list = P().notifications;
  // Installing a request twice keeps one entry, so a single NMRemove takes it out. The text and
  // the hook below are still renewed each time.
  if (std::find(list.begin(), list.end(), request) == list.end()) list.push_back(request);
  P().lastText = PascalText(request->nmStr);
  if (P().attention) P().attention(P().lastText);
  return noErr;
}

OSErr NMRemove(NMRec* request) {
  auto& list = P().notifications;
  auto it = std::find(list.begin(), list.end(), request);
  if (it == list.end()) return nmTypErr;
  list.erase(it);
  // While other requests remain the hook is not called, and the last text stays readable after its
  // request is gone.
  if (list.empty() && P().attention) P().attention(std::string());
  return noErr;
}

void SetNotificationHook(std::function<void(const std::string&)> attention) { P().attention = std::move(attention); }
int32_t InstalledNotificationCount() { return int32_t(P().notifications.size()); }
std::string LastNotificationText() { return P().lastText; }

// This drops both hooks as well, so a back end has to set them again.
void ResetProcessManager() { P() = ProcessState(); }
