// The main frame's message boxes: a bold message, a question or detail
// below it and up to two buttons, with their texts taken from the string
// tables by key.
#pragma once

#include <string>

class AFXHost;

// The localised text of a key (the key itself when there is none).
std::string FrameText(const char* key);
// The text of a key with "%s" replaced by the argument.
std::string FrameFormat(const char* key, const std::string& argument);
// Shows the box modally: 900 for the first button, 901 for the second. A
// null second key shows one button.
int FrameMessage(AFXHost* parent, const std::string& message, const std::string& question, const char* firstKey,
                 const char* secondKey);
// Every box shown is told to the dialogs' state record's messageShown
// (tests).
