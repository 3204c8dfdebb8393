// Number ranges, stored folders, the event pump and the clamp.
#include "controls/panels/field_helpers.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "platform/carbon/carbon_events.h"

namespace {

constexpr const char* kDirectoriesSection = "Directories";

// Reads a decimal integer as atoi does (leading blanks, an optional sign,
// digits up to the first other character); false when no digit stands.
// Long digit runs saturate instead of overflowing.
bool ReadInteger(const char* text, long& value) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) v = v > 100000 ? v : v * 10 + (*text - '0');
  value = negative ? -v : v;
  return true;
}

}  // namespace

uint8_t* ParseNumberRanges(int32_t* count, const char* text) {
  if (count) *count = 0;
  if (!text) return nullptr;
  std::string buffer(text, strnlen(text, 2047));
  // Normalise: blanks between two numbers become a comma, others vanish,
  // and only digits, ',' and '-' stay.
  std::string normal;
  bool blankSeen = false, digitSeen = false;
  for (char c : buffer) {
    if (c == '-') {
      normal += c;
      blankSeen = digitSeen = false;
    } else if (c == ',') {
      normal += c;
      blankSeen = false;
    } else if (c == ' ') {
      blankSeen = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      if (blankSeen && digitSeen) normal += ',';
      normal += c;
      blankSeen = false;
      digitSeen = true;
    }
  }
  bool marks[256] = {};
  size_t start = 0;
  while (start <= normal.size()) {
    size_t end = normal.find(',', start);
    if (end == std::string::npos) end = normal.size();
    const std::string token = normal.substr(start, end - start);
    start = end + 1;
    if (token.empty()) continue;
    const size_t dash = token.find('-');
    long first = 0, last = 0;
    if (dash != std::string::npos) {
      if (!ReadInteger(token.substr(0, dash).c_str(), first) || !ReadInteger(token.c_str() + dash + 1, last)) continue;
    } else {
      if (!ReadInteger(token.c_str(), first)) continue;
      last = first;
    }
    if (first < 0 || last > 255 || last < first) continue;
    for (long n = first; n <= last; ++n) marks[n] = true;
  }
  std::vector<uint8_t> list;
  for (int n = 0; n < 256; ++n)
    if (marks[n]) list.push_back(uint8_t(n));
  if (list.empty()) return nullptr;
  auto* result = new uint8_t[list.size()];
  std::memcpy(result, list.data(), list.size());
  if (count) *count = int32_t(list.size());
  return result;
}

CRefString FormatNumberRanges(const uint8_t* numbers, int32_t count) {
  CRefString result;
  // -1 marks that no run is open, so a list may start at 0.
  int32_t runStart = -1, runLast = -1;
  auto close = [&] {
    if (runStart < 0) return;
    CRefString part;
    part.Format(result.IsEmpty() ? "%d" : ", %d", int(runStart));
    result += part;
    if (runLast != runStart) {
      part.Format("-%d", int(runLast));
      result += part;
    }
  };
  for (int32_t i = 0; numbers && i < count; ++i) {
    const int32_t v = numbers[i];
    if (runStart >= 0 && v == runLast + 1) {
      runLast = v;
      continue;
    }
    close();
    runStart = runLast = v;
  }
  close();
  return result;
}

void SetStoredDirectory(const char* path, const char* key) {
  if (CProfileStore* store = AfxGetProfileStore()) store->WriteString(kDirectoriesSection, key, path ? path : "");
}

const char* GetStoredDirectory(const char* key) {
  // One buffer for every answer, so an earlier answer's pointer stays
  // valid (holding the latest folder) instead of pointing at freed text.
  static char last[PATH_MAX + 1];
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return nullptr;
  const CRefString text = store->GetString(kDirectoriesSection, key, "");
  // A longer text is no folder: none, never a cut path naming another.
  if (text.IsEmpty() || text.GetLength() > PATH_MAX) return nullptr;
  std::memcpy(last, static_cast<const char*>(text), size_t(text.GetLength()) + 1);
  return last;
}

void PumpPendingEvent() {
  // Input still waiting at the screen's back end counts too: receiving
  // pulls it into the queue.
  if (!EventAvail()) return;
  EventRef event = nullptr;
  if (ReceiveNextEvent(0, nullptr, 0, true, &event) != noErr || !event) return;
  bool drop = false;
  if (GetEventClass(event) == kEventClassMouse &&
      (GetEventKind(event) == kEventMouseDown || GetEventKind(event) == kEventMouseUp)) {
    EventMouseButton button = 0;
    if (GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button) ==
            noErr &&
        button == 2)
      drop = true;
  }
  if (!drop) SendEventToEventTarget(event, GetEventDispatcherTarget());
  ReleaseEvent(event);
}

int ClampToRange(int32_t minimum, int32_t maximum, int32_t* value) {
  if (!value) return 0;
  int changed = 0;
  if (*value < minimum) {
    *value = minimum;
    changed = 1;
  }
  if (*value > maximum) {
    *value = maximum;
    changed = 1;
  }
  return changed;
}
