#include "model/font/mac_time.h"

// Seconds from 1904-01-01 to 1970-01-01, plus the local zone's offset east of
// UTC, so that the Mac date shows the local wall-clock time.
uint32_t MacTimeOffset() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  long east = long(timegm(&local) - now);
  return uint32_t(2082844800L + east);
}

uint32_t MacTimeToUnix(const uint32_t* date) {
  if (!date || date[0] == 0) return 0;
  return date[0] - MacTimeOffset();
}

void SetMacTimeNow(uint32_t date[2], time_t seconds) {
  date[0] = uint32_t(seconds) + MacTimeOffset();
  date[1] = 0;
}
