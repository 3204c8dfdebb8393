// The controls' one door to the clipboard's text: what the text panes cut,
// copy and paste goes through these calls, over the framework's clipboard
// connection.
#pragma once

#include <cstdint>
#include <string>

// Empties the clipboard and puts the text on it (bytes that are not UTF-8
// become U+FFFD first).
void WriteClipboardText(const std::string& utf8);
// The clipboard's text, valid UTF-8 (invalid bytes become U+FFFD); false
// when it holds no text or cannot be read.
bool ReadClipboardText(std::string* utf8);
// The byte length of the clipboard's text, 0 for none.
int32_t ClipboardTextSize();
