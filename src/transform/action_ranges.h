// The ranges the parameter panels allow for each action kind's values,
// checked where values come from outside a panel: the lines of a
// transformation program and the arguments of a script's effect calls. A
// value outside its range is refused with a message that names the action,
// the parameter and the value, before it can reach the arithmetic of an
// effect (which works in 16- and 32-bit integers).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One value's name and range. A null name marks a field that is not
// checked (flags, which act only as zero or non-zero, and hexadecimal masks).
struct ACTIONPARAMRANGE {
  const char* name;
  double low, high;
};

// The ranges of a kind's values in the order its parameter text writes
// them; empty for kinds whose values are not checked.
std::vector<ACTIONPARAMRANGE> ActionParameterRanges(int kind);

// The fields of a parameter text: the runs between white space, where
// white space is every character isspace() takes in the C locale (vertical
// tab and form feed too). The range check and the kinds' readers both cut
// the text here, so no separator can pass one and reach the other.
std::vector<std::string_view> ActionParameterFields(std::string_view text);

// Reads a parameter text as sscanf would with a format of " %f", " %d" and
// " %x" conversions only, but over ActionParameterFields: each conversion
// takes one whole field (a field with anything after its number ends the
// reading there). The count of values stored.
int ScanActionParameters(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// "" when every number of a kind's parameter text lies in its range (fields
// taken in the order the text writes them); else the message for the first
// one that does not. A field that is not a number ends the check, as it
// ends the kinds' reading.
std::string ActionParameterError(int kind, const char* actionName, const char* text);

// The message for one value outside low..high: "<action>: <parameter> <value>
// is outside <low>..<high>"; "" when it lies inside.
std::string ParameterRangeError(const char* action, const char* parameter, double value, double low, double high);
