// Lookups that call themselves, directly or through other lookups: the
// search over a graph of calls, and the graph of a binary GSUB or GPOS
// table's contextual lookups. A layout with such a cycle never ends, so
// neither the feature compiler's text nor a stored table may carry one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

// The names along the first cycle found in the calls (caller -> callees),
// the first name repeated at the end ("L -> M -> L"), or an empty text.
std::string CallCycle(const std::map<std::string, std::set<std::string>>& calls);

// The first cycle among the lookups of a binary GSUB or GPOS table, by
// lookup index ("3 -> 3"), or an empty text. Offsets that leave the table
// are not followed: a damaged part calls nothing.
std::string BinaryLookupCycle(const uint8_t* table, size_t size, bool gpos);
