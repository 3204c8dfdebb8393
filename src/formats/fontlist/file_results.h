// Result codes of the open and generate procedures and the message each
// stands for (the string key the main frame shows, and its English text).
#pragma once

#include <string>

enum : int {
  kOpenOk = 0,
  kOpenNoKind = -1,
  kOpenFileError = -10,
  kOpenNativeError = -11,
  kOpenType1Error = -12,
  kOpenCidError = -13,
  kOpenSfntError = -14,
  kOpenIntermediateMasters = -15,
  kOpenNoCid = -16,
  kOpenNoTtc = -17,
  kOpenIkError = -18,
  kGenerateNoFont = -1,
  kGenerateCancelled = -19,
  kGenerateBadPath = -21,
  kGenerateOpenFontInfo = -22,
  kOpenInkvaleError = -23,
  kNotSupported = -32,
  kOpenHandled = -64,
  kGenerateFailed = -128,
};

// The string key of a code of the open procedure ("" for none).
const char* OpenResultKey(int code);
// The same for the generate procedure.
const char* GenerateResultKey(int code);
// The English text of a key.
const char* ResultText(const char* key);
// The text of a key followed by the detail a reader or writer gave, when
// there is one: "The Type 1 font cannot be read: the file holds no Type 1
// font." A key without text gives the text of an unexpected error.
std::string FailureText(const char* key, const std::string& detail);
