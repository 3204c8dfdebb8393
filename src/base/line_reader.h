// Bounded reading of the text files that users hand the program (pair
// lists, pair files, class files, templates): lines read under a length
// limit. A CR, an LF, a CR LF or an LF CR ends a line (after a CR every
// following LF belongs to the line end, after an LF every CR). A line longer than the limit is skipped
// whole, never cut into pieces that would read as other lines.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The next line of at most `max` bytes, without its line end; longer
// lines are skipped. False when the stream ends before a line begins.
bool ReadBoundedLine(std::istream& in, std::string& line, size_t max);
// The lines of a text, as ReadBoundedLine gives them; empty lines are
// left out when `skipEmpty` is set.
std::vector<std::string_view> SplitBoundedLines(std::string_view text, size_t max, bool skipEmpty);
