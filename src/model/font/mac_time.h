// Mac dates (seconds since 1904-01-01 in local time) of the font's records.
#pragma once

#include <cstdint>
#include <ctime>

// The number that turns seconds since 1970 into the Mac date of the local time.
uint32_t MacTimeOffset();
// 0 for the date 0, else the date minus MacTimeOffset.
uint32_t MacTimeToUnix(const uint32_t* date);
// date[0] = seconds + MacTimeOffset, date[1] = 0.
void SetMacTimeNow(uint32_t date[2], time_t seconds);
